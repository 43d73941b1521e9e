#pragma once

#include "engine/EngineWindows.h"

#include <QPointer>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>

#include <array>
#include <functional>

class DesktopNotice;
class DigitImage;
class TimerRow;
class Engine;
class frmWarning;
class frmSwitchUser;
class QMessageBox;
class QAction;
class QFrame;
class QLabel;
class QMenu;
class QMenuBar;
class QPushButton;
class QTimer;

// The main window: the three digit rows, the four buttons, the menu bar that appears at the top
// edge, the tray icon, and the windows the engine opens from its tick. It holds no rules of its
// own: every decision is the engine's.
class frmQuorvel : public QWidget, public EngineWindows
{
    Q_OBJECT
public:
    static constexpr int ClientWidth = 224;
    static constexpr int ClientHeight = 88;

    explicit frmQuorvel(Engine &engine, QWidget *parent = nullptr);
    ~frmQuorvel() override;

    // EngineWindows
    bool AskTimingQuestion() override;
    QString LoginAtConnection() override;
    void WithdrawConnectionQuestion() override;
    bool AskBillingDate(const QString &isp, const QString &label) override;
    void ShowNewPeriodMessage(const QString &text) override;
    void ShowWarning(Warning which) override;
    void ShowLimitNotice(Warning which, const QString &text) override;
    void ShowLimitReached(Warning which, const QString &text) override;
    void ShowTimerDigits(const QString &text, int row) override;
    void SetCaptionAndTooltip(const QString &text) override;
    void SetSetupEnabled(bool enabled) override;
    void ShowProblem(Problem cause, const QString &text) override;

    // How Help > Contents opens the help page.
    void setHelpOpener(std::function<void()> opener) { m_openHelp = std::move(opener); }
    // What File > "Start Quorvel when I log in" reads and does; the item shows once given.
    void setAutostartSwitch(std::function<bool()> isOn, std::function<void(bool)> turn)
    {
        m_autostartOn = std::move(isOn);
        m_setAutostart = std::move(turn);
        mnuAutostart->setVisible(bool(m_autostartOn));
    }

    // The tray icon. Without a notification area the window stays reachable instead: it is
    // shown, and its close box minimises it.
    void setTrayAvailable(bool available) { m_trayAvailable = available; }
    bool trayAvailable() const { return m_trayAvailable; }
    void AddTrayIcon(const QString &tooltip);
    void UpdateTrayIcon(const QString &tooltip);
    void DeleteTrayIcon();
    QSystemTrayIcon *trayIcon() const { return m_tray; }
    // The way out of every notice; made at the first one.
    DesktopNotice *notice() const { return m_notice; }
    QMenu *trayMenu() const { return m_trayMenu; }
    bool TrayBusy() const { return m_trayBusy; }
    // The icon's clicks, as the notification area reports them.
    void trayActivated(QSystemTrayIcon::ActivationReason reason);
    // What the icon's left click does: the window shown with the product caption, in front.
    void showWindow();
    // What the close box does: into the tray, or minimised while there is none.
    void putAway();

    // The menu bar on demand. Heights in twips; Normal* are the client area's size without it.
    void RecordNormalSize();
    qint32 NormalHeight() const { return m_normalHeight; }
    qint32 NormalWidth() const { return m_normalWidth; }
    void ShowMenuBar();
    void HideMenuBar();
    qint32 MenuBarHeight() const;
    bool menuBarShown() const;
    // A pointer move over fraFrame, y in pixels from the frame's top edge.
    void frameMouseMove(int y);

    // The menu bar from the keyboard (F10, Alt, or a menu's Alt+letter): shown with the menu
    // open; it goes again once the keyboard leaves it.
    void openMenuBarFromKeyboard(QMenu *menu);
    // The Setup button: the Supervisor's password once two users exist, then the Setup dialog
    // with this window hidden meanwhile.
    void openSetup();

    void showAboutFromButton();
    void showAboutFromMenu();

    enum class QuitCause { Program, SessionEnd };
    // The quit path: true when the program ends. A quit from the program asks first; the end of
    // the session does not ask.
    bool Quit(QuitCause cause);
    bool ending() const { return m_ending; }

    frmWarning *openWarning(Warning which) const;

    // The controls are made at the window's first showing (a program resting in the
    // notification area never needs them); a caller that reaches them before makes them here.
    // What the engine showed meanwhile (digits, the Setup button's state) is applied then.
    void ensureBuilt();
    bool built() const { return fraFrame != nullptr; }
    void setVisible(bool visible) override;

    // The controls, under their own names (their objectName is the same); null until built.
    QFrame *fraFrame = nullptr;
    QLabel *lblSession = nullptr;
    QLabel *lblJour = nullptr;
    QLabel *lblMois = nullptr;
    std::array<DigitImage *, 21> imgNum{};
    std::array<DigitImage *, 6> imgPT{};
    // The three rows that hold the digits: Session, Day, Month (rowSession, rowJour, rowMois).
    std::array<TimerRow *, 3> rows{};
    QFrame *shpRect1 = nullptr;
    QFrame *shpRect2 = nullptr;
    QFrame *shpRect3 = nullptr;
    QFrame *shpRectangle = nullptr;
    QPushButton *cmdSetup = nullptr;
    QPushButton *cmdBlackBox = nullptr;
    QPushButton *cmdPasswd = nullptr;
    QPushButton *cmdAbout = nullptr;
    QTimer *tmrTimer = nullptr;
    // Made when first shown or measured (ensureMenuBar); null until then.
    QMenuBar *menuBar = nullptr;
    QMenu *mnuFichier = nullptr;
    QMenu *mnuAide = nullptr;
    QAction *mnuAutostart = nullptr;
    // How long the window rests after a move before its place is stored.
    static constexpr int PositionRestMilliseconds = 500;
    // fraFrame's top border lies this far above the client area, out of sight.
    static constexpr int FrameOffset = 6;
    QAction *mnuQuit = nullptr;
    QAction *mnuContenu = nullptr;
    QAction *mnuSeparator = nullptr;
    QAction *mnuAbout = nullptr;

Q_SIGNALS:
    // The quit path has run: the program should end now.
    void programEnded();

protected:
    void closeEvent(QCloseEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    void buildControls();
    void applyRowText(size_t row);
    void buildMenus();
    QMenuBar *ensureMenuBar();
    void applyAlwaysOnTop();
    void storePosition();
    void notifyWithoutWaiting(const QString &title, const QString &text, int milliseconds);
    void openHelp();
    void openBlackBox();

    Engine &m_engine;
    std::function<void()> m_openHelp;
    QSystemTrayIcon *m_tray = nullptr;
    QMenu *m_trayMenu = nullptr;
    bool m_trayAvailable = true;
    std::function<bool()> m_autostartOn;
    std::function<void(bool)> m_setAutostart;
    QTimer m_positionTimer;
    bool m_placed = false;
    DesktopNotice *m_notice = nullptr;
    bool m_trayBusy = false;
    bool m_ending = false;
    bool m_askingToQuit = false;
    bool m_menuFromKeyboard = false;
    std::function<void()> m_leftMenus;
    bool m_altAlone = false; // Alt is down and nothing else was pressed since
    qint32 m_normalHeight = ClientHeight * 15;
    qint32 m_normalWidth = ClientWidth * 15;
    std::array<QPointer<frmWarning>, EngineWindows::WarningCount> m_warnings;
    // The last of the engine's display calls, kept for the controls (made at the first showing)
    // and applied to them from here: each row's duration text and the Setup button's state.
    std::array<QString, 3> m_rowTexts;
    bool m_setupEnabled = true;
    // The timing question and the login at connection, while one is open.
    QPointer<QMessageBox> m_question;
    QPointer<frmSwitchUser> m_login;
};
