#include "app/QuorvelApp.h"

#include "accounts/Accounts.h"
#include "accounts/Removal.h"
#include "app/AutostartSwitch.h"
#include "app/HelpOpener.h"
#include "app/ProgramPaths.h"
#include "app/SessionHooks.h"
#include "app/SingleInstance.h"
#include "app/TrayFollower.h"
#include "base/Clock.h"
#include "blackbox/BlackBox.h"
#include "engine/Engine.h"
#include "platform/Autostart.h"
#include "platform/DataFolder.h"
#include "platform/ProbeClient.h"
#include "settings/NameLists.h"
#include "settings/Settings.h"
#include "settings/SettingsStore.h"
#include "ui/common/Artwork.h"
#include "ui/common/Messages.h"
#include "ui/common/WindowServices.h"
#include "ui/main/frmAboutBox.h"
#include "ui/main/frmHelp.h"
#include "ui/main/frmQuorvel.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>

namespace {

// The probe library keeps the connection it last found for the hang-up, and must stay loaded
// for the life of the process (unloading it would strand that allocation): it is bound once and
// never let go.
ProbeClient &processProbe()
{
    static DialProbeLibrary *const library = new DialProbeLibrary(ProgramPaths::ProbeLibrary());
    return *library;
}

QSize screenTwips()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QSize pixels = screen ? screen->geometry().size() : QSize(1024, 768);
    return pixels * TwipsPerPixel;
}

} // namespace

QuorvelApp::QuorvelApp(Options options, QObject *parent)
    : QObject(parent), m_options(std::move(options))
{
    if (m_options.dataFolder.isEmpty())
        m_options.dataFolder = DefaultDataFolder();
    if (m_options.configHome.isEmpty())
        m_options.configHome = Autostart::DefaultConfigHome();
    if (m_options.program.isEmpty())
        m_options.program = QCoreApplication::applicationFilePath();
    if (m_options.helpPage.isEmpty())
        m_options.helpPage = ProgramPaths::HelpPage(m_options.locale);
    if (!m_options.clock) {
        m_ownClock = std::make_unique<Clock>();
        m_options.clock = m_ownClock.get();
    }
    if (!m_options.probe)
        m_options.probe = &processProbe();

    m_store = std::make_unique<SettingsStore>();
    m_settings = std::make_unique<Settings>(*m_store);
    m_names = std::make_unique<NameLists>(*m_settings);
    m_blackBox = std::make_unique<BlackBox>(*m_settings, *m_names,
                                            m_options.dataFolder + QStringLiteral("/blackbox"),
                                            m_options.locale);
    m_engine = std::make_unique<Engine>(*m_settings, *m_names, *m_blackBox, *m_options.clock,
                                        *m_options.probe);
    m_instance = std::make_unique<SingleInstance>(m_options.dataFolder, m_options.runtimeFolder);
    connect(m_instance.get(), &SingleInstance::showRequested, this,
            &QuorvelApp::showForSecondStart);
    m_help = std::make_unique<HelpOpener>(m_options.helpPage, m_options.openUrl);
    m_autostart = std::make_unique<AutostartSwitch>(m_options.configHome, m_options.program);
}

QuorvelApp::~QuorvelApp()
{
    m_help.reset();
    // The windows go before the engine they point to.
    m_tray.reset();
    m_main.reset();
}

frmHelp *QuorvelApp::helpWindow() const
{
    return m_help->window();
}

TrayWatcher *QuorvelApp::trayWatcher() const
{
    return m_tray ? m_tray->watcher() : nullptr;
}

QMessageBox *QuorvelApp::noTrayNotice() const
{
    return m_tray ? m_tray->notice() : nullptr;
}

QString QuorvelApp::lockFileName() const
{
    return m_instance->lockFileName();
}

QString QuorvelApp::socketName() const
{
    return m_instance->socketName();
}

QString QuorvelApp::settingsFileName() const
{
    return m_options.dataFolder + QStringLiteral("/settings.sqlite");
}

QString QuorvelApp::AnotherInstanceText()
{
    return tr("Only one instance of Quorvel\r\ncan be run at the same time.");
}

QString QuorvelApp::ShownRunningText()
{
    return tr("Quorvel is already running; its window has been brought forward.");
}

bool QuorvelApp::letEventsRun()
{
    QCoreApplication::processEvents();
    return !m_ended;
}

QuorvelApp::StartResult QuorvelApp::start()
{
    // Every window of the program, message boxes included, shows the one icon.
    Artwork::UseStopwatchAsApplicationIcon();
    // 1 and 3: the state every tick relies on, set before the main window (and its timer) exist.
    m_engine->BeginStartup();

    // 4: one instance per store, before any setting is touched.
    if (const StartResult refused = takeLock(); refused != StartResult::Running)
        return refused;
    m_session = new SessionHooks(m_options.watchSignals, this);
    connect(m_session, &SessionHooks::endRequested, this, &QuorvelApp::endForSession);

    if (!openStore())
        return StartResult::Failed;

    // 5 and 6.
    if (!letEventsRun() || !letEventsRun())
        return StartResult::Ended;
    if (EnsureSupervisorAccount(*m_settings, *m_blackBox)) {
        ShowMessage(nullptr, QMessageBox::Information, tr("Information"),
                    tr("Quorvel has created the Supervisor account. Currently, the account has "
                       "no password but you can add one by clicking on Password in the main "
                       "window"));
    }
    // A deletion that the end of the last run stopped half-way is finished now.
    if (const QStringList problems = FinishInterruptedDeletions(*m_engine); !problems.isEmpty())
        ShowMessage(nullptr, QMessageBox::Warning, tr("Warning"),
                    problems.join(QStringLiteral("\n\n")));
    if (!letEventsRun())
        return StartResult::Ended;

    // 7: the main window exists, hidden, from here on, and with it the tick.
    m_main = std::make_unique<frmQuorvel>(*m_engine);
    TrayWatcher::Probe trayProbe = m_options.trayProbe;
    if (!trayProbe && m_options.trayAvailable)
        trayProbe = [fixed = *m_options.trayAvailable] { return fixed; };
    m_tray = std::make_unique<TrayFollower>(*m_main, *m_engine, *m_settings, trayProbe);
    m_main->setTrayAvailable(m_options.trayAvailable.value_or(m_tray->watcher()->available()));
    m_main->setHelpOpener([this] { m_help->open(); });
    m_main->setAutostartSwitch([this] { return m_autostart->isOn(); },
                               [this](bool on) { m_autostart->turn(on); });
    connect(m_main.get(), &frmQuorvel::programEnded, this, &QuorvelApp::onProgramEnded);
    m_engine->ShowStartDisplay();

    // 8.
    const QSize windowTwips = m_main->frameGeometry().size() * TwipsPerPixel;
    if (m_engine->CheckLastRun(screenTwips(), windowTwips)) {
        // Starting with the session is left off: it is the person's own choice, made in the
        // File menu or in Setup's Misc tab, never one made for them.
        m_main->mnuAbout->setEnabled(false);
        {
            frmAboutBox about(*m_engine);
            about.exec();
        }
        m_main->mnuAbout->setEnabled(true);
        if (m_ended)
            return StartResult::Ended;
        m_help->open();
    }

    // 9 to 11.
    if (!letEventsRun())
        return StartResult::Ended;
    m_engine->SetInitialTooltipText();
    if (!letEventsRun() || !letEventsRun())
        return StartResult::Ended;

    // 12 and 13.
    m_main->RecordNormalSize();
    const qint32 x = m_settings->GetXPos().value_or(0);
    const qint32 y = m_settings->GetYPos().value_or(0);
    m_main->move(qRound(x / double(TwipsPerPixel)), qRound(y / double(TwipsPerPixel)));

    // 14 to 16. The icon is made whether or not a notification area is there yet: a panel that
    // starts later takes it in, and the watcher moves the window into it then. (Where making it
    // would settle for the whole run that there is none, it waits for the panel.)
    if (m_main->trayAvailable() || !TrayWatcher::TrayDecidedOnce())
        m_main->AddTrayIcon(m_main->windowTitle());
    if (m_main->trayAvailable()) {
        m_engine->RefreshCaptionAndTooltip();
        m_main->hide();
    } else {
        // Without a notification area the window is the only way to the program: it stays on
        // the screen, and the person learns why.
        m_engine->SetTimerInCaption(false);
        m_engine->RefreshCaptionAndTooltip();
        m_main->show();
        m_tray->showNotice();
    }
    m_tray->follow([this] { return m_ended; });
    return m_ended ? StartResult::Ended : StartResult::Running;
}

QuorvelApp::StartResult QuorvelApp::takeLock()
{
    const Result<SingleInstance::Claim> claim = m_instance->claim();
    if (!claim) {
        ShowMessage(nullptr, QMessageBox::Critical, tr("Error"), claim.problem());
        return StartResult::Failed;
    }
    switch (*claim) {
    case SingleInstance::Claim::Ours:
        return StartResult::Running;
    case SingleInstance::Claim::ShownRunning:
        return StartResult::ShownRunning;
    case SingleInstance::Claim::Refused:
        break;
    }
    // Only when the running one does not answer is the refusal said in a window.
    ShowMessage(nullptr, QMessageBox::Warning, tr("Warning"), AnotherInstanceText());
    return StartResult::AnotherInstance;
}

void QuorvelApp::showForSecondStart()
{
    if (m_ended)
        return;
    // A dialog of the program is open (and the main window may be hidden under it): that dialog
    // is what the person must answer first.
    if (QWidget *modal = QApplication::activeModalWidget()) {
        modal->show();
        modal->raise();
        modal->activateWindow();
        return;
    }
    if (m_main)
        m_main->showWindow();
}

bool QuorvelApp::openStore()
{
    if (!MakePrivateFolder(m_options.dataFolder)) {
        ShowMessage(nullptr, QMessageBox::Critical, tr("Error"),
                    tr("Couldn't create the data folder %1.\n\nCheck that the folder "
                       "can be created, then start Quorvel again.")
                        .arg(QDir::toNativeSeparators(m_options.dataFolder)));
        return false;
    }
    switch (m_store->open(settingsFileName())) {
    case SettingsStore::OpenResult::Opened:
    case SettingsStore::OpenResult::Created:
        return true;
    case SettingsStore::OpenResult::RecoveredFromDamage:
        ShowMessage(nullptr, QMessageBox::Warning, tr("Warning"),
                    tr("The settings file %1 was damaged and could not be read.\n\n"
                       "It has been kept as %2, and Quorvel starts with fresh "
                       "settings: the stored times and options begin again.")
                        .arg(QDir::toNativeSeparators(settingsFileName()),
                             QDir::toNativeSeparators(m_store->damagedCopyName())));
        return true;
    case SettingsStore::OpenResult::Failed:
        break;
    }
    ShowMessage(nullptr, QMessageBox::Critical, tr("Error"),
                tr("Couldn't open the settings file %1:\n%2\n\nQuorvel cannot keep "
                   "times without it. Check that the file and its folder are yours "
                   "and writable, then start Quorvel again.")
                    .arg(QDir::toNativeSeparators(settingsFileName()), m_store->lastError()));
    return false;
}

void QuorvelApp::endForSession()
{
    if (m_ended)
        return;
    if (m_main) {
        m_main->Quit(frmQuorvel::QuitCause::SessionEnd);
    } else {
        // Before the main window exists nothing is being timed; the program just ends.
        onProgramEnded();
    }
}

void QuorvelApp::onProgramEnded()
{
    if (m_ended)
        return;
    m_ended = true;
    // Leaves every event loop, the nested ones of open dialogs included.
    QCoreApplication::exit(0);
}
