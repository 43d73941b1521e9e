#pragma once

#include "blackbox/BlackBoxReader.h"
#include "ui/common/WindowServices.h"

#include <QDialog>

class Engine;
class LogLinesModel;
class QComboBox;
class QLabel;
class QListView;
class QPushButton;
class QTabWidget;

// "Black box": the current and the previous billing period's log of one user on one ISP, each
// followed by the user's stored total for the period. Shown on behalf of viewingUser: the
// Supervisor may choose any user, anyone else sees only their own boxes.
class frmBlackbox : public QDialog
{
    Q_OBJECT
public:
    // 6225 by 4425 twips: the least size, or what the user's font needs when that is more.
    static constexpr int Width = 415;
    static constexpr int Height = 295;
    static constexpr int CurrentMonthTab = 0;
    static constexpr int LastMonthTab = 1;

    frmBlackbox(Engine &engine, const QString &viewingUser, QWidget *parent = nullptr);

    QString viewingUser() const { return m_viewingUser; }
    // The user whose box is shown: the name chosen in lstUser, else the viewer.
    QString shownUser() const;
    // The ISP chosen in lstISP; empty when none is.
    QString shownIsp() const;
    // The items of a tab's list, in order.
    QStringList items(int tab) const;

    // Fills both tabs for one user on one ISP.
    void LoadBlackBox(const QString &user, const QString &isp);
    // Prints the box of the tab in front, after the message that asks for the printer.
    void print();

    QLabel *lblNote = nullptr;
    QLabel *lblNoteSuite = nullptr;
    QLabel *lblUser = nullptr;
    QComboBox *lstUser = nullptr;
    QLabel *lblISP = nullptr;
    QComboBox *lstISP = nullptr;
    QTabWidget *tabBBox = nullptr;
    QLabel *lblHeader = nullptr;
    QListView *lstLog = nullptr;
    QLabel *lblHeader2 = nullptr;
    QListView *lstLog2 = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdMoreStat = nullptr;
    QPushButton *cmdPrint = nullptr;
    QPushButton *cmdExport = nullptr;

protected:
    // Keeps the size the person left the window at, for its next opening.
    void done(int result) override;

private:
    void buildControls();
    void fillLists();
    void selectionChanged();
    void showStatistics();

    Engine &m_engine;
    const QString m_viewingUser;
    OpenWindowTicket m_ticket;
    QSize m_openedSize;
    LogLinesModel *m_current = nullptr;
    LogLinesModel *m_previous = nullptr;
};
