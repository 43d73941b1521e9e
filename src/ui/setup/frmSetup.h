#pragma once

#include "ui/common/WindowServices.h"

#include <QDialog>

#include <array>
#include <optional>

class Engine;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;

// Where the Supervisor administers Quorvel. The options (tabs Options and Misc) are stored only
// by Save; the buttons of the Admin tab act on the user and ISP selected in its lists and store
// what they do at once, whatever Save or Cancel comes after. The selection is the dialog's own:
// it never changes the user or ISP being timed.
class frmSetup : public QDialog
{
    Q_OBJECT
public:
    // mainWindow: the window that AlwaysOnTop keeps above the others.
    frmSetup(Engine &engine, QWidget *mainWindow, QWidget *parent = nullptr);

    std::optional<QString> selectedUser() const;
    std::optional<QString> selectedIsp() const;

    QTabWidget *tabSetup = nullptr;
    QPushButton *cmdEnregistrer = nullptr;
    QPushButton *cmdAnnuler = nullptr;
    // Options
    QGroupBox *fraConnections = nullptr;
    QCheckBox *chkBlackBox = nullptr;
    QPushButton *cmdVoir = nullptr;
    QGroupBox *fraCompteurs = nullptr;
    QRadioButton *optToujours = nullptr;
    QRadioButton *optDemander = nullptr;
    // Admin
    QLabel *lblHeader = nullptr;
    QListWidget *lstUsers = nullptr;
    QListWidget *lstISP = nullptr;
    QPushButton *cmdAddUsr = nullptr;
    QPushButton *cmdDelete = nullptr;
    QPushButton *cmdLimit = nullptr;
    QPushButton *cmdAdjust = nullptr;
    QPushButton *cmdReset = nullptr;
    QPushButton *cmdSetBill = nullptr;
    QPushButton *cmdRemISP = nullptr;
    // Misc
    QCheckBox *chkTop = nullptr;
    // Whether the desktop starts Quorvel when the person logs in (their own autostart entry).
    QCheckBox *chkAutostart = nullptr;
    QLabel *lblSW = nullptr;
    QLineEdit *txtSW = nullptr;
    QPushButton *cmdSDef = nullptr;
    QLabel *lblDW = nullptr;
    QLineEdit *txtDW = nullptr;
    QPushButton *cmdDDef = nullptr;
    QLabel *lblMW = nullptr;
    QLineEdit *txtMW = nullptr;
    QPushButton *cmdMDef = nullptr;
    QGroupBox *fraQVL = nullptr;
    // How many minutes before a limit the desktop notice comes; 0 shows "Off".
    QLabel *lblNotice = nullptr;
    QSpinBox *spnNotice = nullptr;
    // At what share of a volume limit its notice comes; 0 shows "Off".
    QLabel *lblVolumeNotice = nullptr;
    QSpinBox *spnVolumeNotice = nullptr;
    std::array<QRadioButton *, 4> optTimer{};

    // The outer size of the window in twips, as a client area in pixels (at least this big).
    static constexpr int ClientWidth = 403;
    static constexpr int ClientHeight = 266;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildOptionsTab();
    QWidget *buildAdminTab();
    QWidget *buildMiscTab();
    void load();
    void save();
    void fillUsers();
    void fillIsps();
    void warningBoxFocused(QLineEdit *focused);

    // The Admin buttons.
    void addUser();
    void deleteUser();
    void setLimit();
    void adjustTime();
    void resetTime();
    void setBillingDate();
    void removeIsp();
    void viewBlackBoxes();
    // The selection checks: a warning naming what is missing, and the focus to its list.
    std::optional<QString> needUser(const QString &message);
    std::optional<QString> needIsp(const QString &message);
    // A dialog on the selected user and ISP (time limit, adjustment, reset), after both checks.
    template <class PairDialog> void openForPair(const QString &noUser, const QString &noIsp);

    Engine &m_engine;
    QWidget *m_mainWindow;
    OpenWindowTicket m_ticket;
    // Set while the warning boxes are being examined, so that the focus moves and the messages
    // of one check never start another.
    bool m_checkingWarnings = false;
};
