#pragma once

#include "blackbox/Statistics.h"
#include "ui/common/WindowServices.h"

#include <QDialog>

#include <array>

class DaysView;
class Engine;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTabWidget;

// "More statistics": time, number and average of connections and the data received, sent and
// both together, of today, the billing period, the day before and the previous period, for one user
// and for one ISP, each on all ISPs and on the chosen ISP. Shown on behalf of viewingUser: only the
// Supervisor may choose the user.
class frmMoreStats : public QDialog
{
    Q_OBJECT
public:
    // 7485 by 4515 twips; more only where the user's font needs it.
    static constexpr int Width = 499;
    static constexpr int Height = 301;

    frmMoreStats(Engine &engine, const QString &viewingUser, QWidget *parent = nullptr);

    QString selectedUser() const { return m_selectedUser; }
    QString selectedIsp() const { return m_selectedIsp; }

    // Every caption and figure for the selected user and ISP; nothing while either is empty.
    void RefreshStatistics();

    QGroupBox *fraStat = nullptr;
    QLabel *lblUser = nullptr;
    QComboBox *lstUser = nullptr;
    QLabel *lblISP = nullptr;
    QComboBox *lstISP = nullptr;
    QGroupBox *fraUser = nullptr;
    QTabWidget *tabUser = nullptr;
    QGroupBox *fraISP = nullptr;
    QTabWidget *tabISP = nullptr;
    std::array<QGroupBox *, Statistics::PeriodCount> fraThisISP{};
    std::array<QGroupBox *, Statistics::PeriodCount> fraOnlyISP{};
    // Value labels: tab t, row r (time, number, average) is lblUStat 6t+r (the user on all
    // ISPs), lblUStat 6t+3+r (the user on the chosen ISP), lblAllISP 3t+r, lblIStat 3t+r.
    std::array<QLabel *, 6 * Statistics::PeriodCount> lblUStat{};
    std::array<QLabel *, 3 * Statistics::PeriodCount> lblAllISP{};
    std::array<QLabel *, 3 * Statistics::PeriodCount> lblIStat{};
    // The data volume under them, numbered the same way: row r (received, sent, total) is
    // lblUVol 6t+r and 6t+3+r, lblAllISPVol 3t+r, lblIStatVol 3t+r.
    std::array<QLabel *, 6 * Statistics::PeriodCount> lblUVol{};
    std::array<QLabel *, 3 * Statistics::PeriodCount> lblAllISPVol{};
    std::array<QLabel *, 3 * Statistics::PeriodCount> lblIStatVol{};
    QPushButton *cmdOK = nullptr;
    // "Days": the days of the two billing periods and where the current one is heading, shown
    // in the figures' place on demand.
    QPushButton *cmdDays = nullptr;
    // The figures' page and the days' page (fraDays), one in sight at a time.
    QStackedWidget *stkShown = nullptr;
    DaysView *fraDays = nullptr;

private:
    // The rows of a frame: time, number, average, received, sent, total.
    static constexpr int RowCount = 6;
    // One frame of figures on one tab, and where its figures come from.
    struct Block
    {
        QGroupBox *frame = nullptr;
        std::array<QLabel *, RowCount> values{};
        Statistics::Figures Statistics::PeriodFigures::*source = nullptr;
        bool namesIsp = false; // its caption names the chosen ISP
    };
    static constexpr int BlocksPerTab = 4;

    void buildControls();
    QWidget *buildFrame(bool userFrame);
    void fillLists();
    void userChosen();
    void ispChosen();
    void showDays(bool shown);
    void showFigure(QLabel *value, int row, const QString &figure);

    Engine &m_engine;
    const QString m_viewingUser;
    OpenWindowTicket m_ticket;
    std::array<QString, RowCount> m_rowCaptions;
    QString m_selectedUser;
    QString m_selectedIsp;
    std::array<std::array<Block, BlocksPerTab>, Statistics::PeriodCount> m_blocks{};
};
