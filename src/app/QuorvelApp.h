#pragma once

#include "app/QuorvelOptions.h"

#include <QMessageBox>
#include <QObject>

#include <memory>

class AutostartSwitch;
class BlackBox;
class Clock;
class Engine;
class HelpOpener;
class NameLists;
class SessionHooks;
class Settings;
class SettingsStore;
class SingleInstance;
class TrayFollower;
class TrayWatcher;
class frmHelp;
class frmQuorvel;

// The program put together: the store, the Black box, the engine and the main window, started
// in their sixteen steps, and the end of the program (from the tray's Quit, a signal, or the
// end of the desktop session). The single instance, the session hooks, the help, the autostart
// switch and the tray's comings and goings are each a class of their own beside it.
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
    frmHelp *helpWindow() const;
    TrayWatcher *trayWatcher() const;
    // The notice shown while the desktop has no notification area, while it is open.
    QMessageBox *noTrayNotice() const;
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
    void showForSecondStart();
    bool openStore();
    // Lets waiting events run; false when the program was ended meanwhile.
    bool letEventsRun();
    void onProgramEnded();

    Options m_options;
    std::unique_ptr<Clock> m_ownClock;
    std::unique_ptr<SettingsStore> m_store;
    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<NameLists> m_names;
    std::unique_ptr<BlackBox> m_blackBox;
    std::unique_ptr<Engine> m_engine;
    std::unique_ptr<SingleInstance> m_instance;
    std::unique_ptr<HelpOpener> m_help;
    std::unique_ptr<AutostartSwitch> m_autostart;
    std::unique_ptr<frmQuorvel> m_main;
    // Follows the main window, and goes before it.
    std::unique_ptr<TrayFollower> m_tray;
    SessionHooks *m_session = nullptr;
    bool m_ended = false;
};
