#pragma once

#include <QLocale>
#include <QMessageBox>
#include <QObject>
#include <QPointer>

#include "platform/InstanceLock.h"
#include "ui/main/frmHelp.h"
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class BlackBox;
class Clock;
class Engine;
class NameLists;
class ProbeClient;
class QLocalServer;
class Settings;
class SettingsStore;
class SignalWatcher;
class TrayWatcher;
class frmHelp;
class frmQuorvel;

// What start-up and the quit path reach outside the process. Left empty, each is the real
// one; tests give their own.
struct QuorvelOptions
{
    QString dataFolder;                        // default: DefaultDataFolder()
    QString runtimeFolder; // where the socket that raises a running instance goes when the data
                           // folder's path is too long for a socket; default: the OS user's
                           // runtime folder
    Clock *clock = nullptr;                    // default: the system clock
    ProbeClient *probe = nullptr;              // default: the probe library beside the program
    std::function<bool(const QUrl &)> openUrl; // default: the desktop's web browser, when one is
                                               // set up (false: the program's help window)
    QString helpPage;                          // default: the installed (or build tree) help page
    std::optional<bool> trayAvailable;         // the answer at start; default: ask the desktop
    std::function<bool()> trayProbe;           // asked again as the session goes on; default:
                                               // trayAvailable if given, else the desktop
    bool watchSignals = true;
    // The person's autostart entry, written only when they turn it on: the configuration
    // folder it lives in (default $XDG_CONFIG_HOME) and the program it starts (default: this
    // one).
    QString configHome;
    QString program;
    QLocale locale = QLocale::system();
};

// The program: start-up in its sixteen steps, the one-instance lock (one per data folder) with
// the socket through which a second start raises the running one, and the end of the program
// (from the tray's Quit, a signal, or the end of the desktop session).
class QuorvelApp : public QObject
{
    Q_OBJECT
public:
    enum class StartResult {
        Running,         // the event loop should run now
        ShownRunning,    // another instance runs on this store and has come forward
        AnotherInstance, // refused: another instance runs and could not be brought forward
        Failed,          // the store or the lock could not be set up (the user was told)
        Ended            // the program was ended during start-up
    };

    using Options = QuorvelOptions;

    explicit QuorvelApp(Options options = Options{}, QObject *parent = nullptr);
    ~QuorvelApp() override;

    StartResult start();
    bool ended() const { return m_ended; }

    // The end of the desktop session or a signal: the quit path without a question.
    void endForSession();

    Engine *engine() const { return m_engine.get(); }
    frmQuorvel *mainWindow() const { return m_main.get(); }
    Settings *settings() const { return m_settings.get(); }
    // The program's own help window, while it is open.
    frmHelp *helpWindow() const { return m_help.data(); }
    TrayWatcher *trayWatcher() const { return m_trayWatcher; }
    // The notice shown while the desktop has no notification area, while it is open.
    QMessageBox *noTrayNotice() const { return m_noTrayNotice.data(); }
    QString lockFileName() const;
    // Where a second start asks this one to show itself: beside the lock in the data folder, or
    // in the runtime folder when the data folder's path is too long for a socket.
    QString socketName() const;
    QString settingsFileName() const;

    static QString AnotherInstanceText();
    // The one line a second start prints once the running one has come forward.
    static QString ShownRunningText();

private:
    StartResult takeLock();
    void listenForSecondStarts();
    // A second start: asks the running instance to show its window; false when none answered.
    bool askRunningToShow();
    void showForSecondStart();
    bool openStore();
    void openHelp();
    // Lets waiting events run; false when the program was ended meanwhile.
    bool letEventsRun();
    void onProgramEnded();
    void showNoTrayNotice();
    void onTrayAvailability(bool available);
    void setAutostart(bool on);

    Options m_options;
    std::unique_ptr<Clock> m_ownClock;
    std::unique_ptr<SettingsStore> m_store;
    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<NameLists> m_names;
    std::unique_ptr<BlackBox> m_blackBox;
    std::unique_ptr<Engine> m_engine;
    std::unique_ptr<frmQuorvel> m_main;
    InstanceLock m_lock;
    mutable QString m_socketName;
    QLocalServer *m_server = nullptr;
    SignalWatcher *m_signals = nullptr;
    TrayWatcher *m_trayWatcher = nullptr;
    QPointer<QMessageBox> m_noTrayNotice;
    QPointer<frmHelp> m_help;
    bool m_ended = false;
};
