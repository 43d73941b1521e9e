#include "app/QuorvelApp.h"

#include "accounts/Accounts.h"
#include "accounts/Removal.h"
#include "app/ProgramPaths.h"
#include "base/Clock.h"
#include "blackbox/BlackBox.h"
#include "engine/Engine.h"
#include "platform/Autostart.h"
#include "platform/DataFolder.h"
#include "platform/ProbeClient.h"
#include "platform/SignalWatcher.h"
#include "settings/NameLists.h"
#include "settings/Settings.h"
#include "settings/SettingsStore.h"
#include "ui/common/Messages.h"
#include "ui/common/WindowServices.h"
#include "ui/main/TrayWatcher.h"
#include "ui/main/frmAboutBox.h"
#include "ui/main/frmQuorvel.h"

#include <QApplication>
#include <QCheckBox>
#include <QCryptographicHash>
#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QScreen>
#include <QSessionManager>
#include <QStandardPaths>
#include <QSystemTrayIcon>
#include <QTimer>

#include <cstdio>
#include <sys/un.h>

namespace {

// The probe library keeps the connection it last found for the hang-up, and must stay loaded
// for the life of the process (unloading it would strand that allocation): it is bound once and
// never let go.
ProbeClient &processProbe()
{
    static DialProbeLibrary *const library = new DialProbeLibrary(ProgramPaths::ProbeLibrary());
    return *library;
}

// xdg-open hands a page to the desktop's chosen program for HTML, and with none set up it fails
// only after QDesktopServices has reported success: so the choice is asked for first.
bool BrowserOpens(const QUrl &url)
{
    if (qEnvironmentVariableIsEmpty("BROWSER")) {
        const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
        if (xdgMime.isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty())
            return false;
        QProcess query;
        query.start(xdgMime, {QStringLiteral("query"), QStringLiteral("default"),
                              QStringLiteral("text/html")});
        if (query.waitForFinished(3000) && query.exitStatus() == QProcess::NormalExit &&
            query.readAllStandardOutput().trimmed().isEmpty())
            return false;
    }
    return QDesktopServices::openUrl(url);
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
    if (!m_options.openUrl)
        m_options.openUrl = [](const QUrl &url) { return BrowserOpens(url); };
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
}

QuorvelApp::~QuorvelApp()
{
    delete m_help.data();
    // The windows go before the engine they point to.
    m_main.reset();
}

QString QuorvelApp::lockFileName() const
{
    return InstanceLock::FileName(m_options.dataFolder);
}

QString QuorvelApp::socketName() const
{
    if (!m_socketName.isEmpty())
        return m_socketName;
    const QString beside = m_options.dataFolder + QStringLiteral("/quorvel.socket");
    if (QFile::encodeName(beside).size() < qsizetype(sizeof(sockaddr_un::sun_path))) {
        m_socketName = beside;
        return m_socketName;
    }
    // Too long for a socket's address: the runtime folder, under a name of this data folder.
    QString runtime = m_options.runtimeFolder;
    if (runtime.isEmpty()) {
        runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        const QString asked = qEnvironmentVariable("XDG_RUNTIME_DIR");
        if (asked.isEmpty() || QDir::cleanPath(runtime) != QDir::cleanPath(asked)) {
            // Qt falls back to a folder of its own in /tmp when XDG_RUNTIME_DIR is unset or
            // unusable: said, since a start from a session with a usable one looks elsewhere.
            std::fprintf(stderr, "quorvel: %s\n",
                         qPrintable(tr("XDG_RUNTIME_DIR (%1) cannot be used; a second start "
                                       "finds this Quorvel through %2 instead.")
                                        .arg(asked.isEmpty() ? tr("not set") : asked,
                                             QDir::toNativeSeparators(runtime))));
        }
    }
    const QByteArray key = QCryptographicHash::hash(QFile::encodeName(m_options.dataFolder),
                                                    QCryptographicHash::Sha256)
                               .toHex()
                               .left(16);
    m_socketName = runtime + QStringLiteral("/quorvel-") + QString::fromLatin1(key) +
                   QStringLiteral(".socket");
    return m_socketName;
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
    // 1 and 3: the state every tick relies on, set before the main window (and its timer) exist.
    m_engine->BeginStartup();

    // 4: one instance per store, before any setting is touched.
    if (const StartResult refused = takeLock(); refused != StartResult::Running)
        return refused;
    listenForSecondStarts();

    if (m_options.watchSignals) {
        m_signals = new SignalWatcher(this);
        connect(m_signals, &SignalWatcher::endRequested, this, [this] { endForSession(); });
    }
    if (auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        // The desktop session asks to save before it ends: nothing is asked, the line is
        // written, the icon goes.
        // The autostart entry starts the program at the next login; a session that also
        // restored it would start it twice (and the second would be refused with a message).
        connect(app, &QGuiApplication::saveStateRequest, this, [](QSessionManager &manager) {
            manager.setRestartHint(QSessionManager::RestartNever);
        });
        connect(app, &QGuiApplication::commitDataRequest, this, [this](QSessionManager &manager) {
            manager.setRestartHint(QSessionManager::RestartNever);
            endForSession();
        });
        connect(app, &QCoreApplication::aboutToQuit, this, [this] { endForSession(); });
    }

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
    m_trayWatcher = new TrayWatcher(trayProbe, this);
    m_main->setTrayAvailable(m_options.trayAvailable.value_or(m_trayWatcher->available()));
    m_main->setHelpOpener([this] { openHelp(); });
    m_main->setAutostartSwitch([this] { return Autostart(m_options.configHome).isEnabled(); },
                               [this](bool on) { setAutostart(on); });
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
        openHelp();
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
        showNoTrayNotice();
    }
    connect(m_trayWatcher, &TrayWatcher::availabilityChanged, this,
            &QuorvelApp::onTrayAvailability);
    return m_ended ? StartResult::Ended : StartResult::Running;
}

void QuorvelApp::setAutostart(bool on)
{
    const Autostart autostart(m_options.configHome);
    if (!autostart.setEnabled(on, m_options.program)) {
        ShowMessage(nullptr, QMessageBox::Critical, tr("Error"),
                    (on ? tr("Couldn't write the file %1, which starts Quorvel when "
                             "you log in.")
                        : tr("Couldn't remove the file %1, which starts Quorvel when "
                             "you log in."))
                            .arg(QDir::toNativeSeparators(autostart.userEntryPath())) +
                        tr("\n\nCheck that the folder is yours and writable, then "
                           "try again."));
    }
}

void QuorvelApp::showNoTrayNotice()
{
    if (m_noTrayNotice || m_settings->GetHideNoTrayNotice().value_or(0) == 1)
        return;
    QMessageBox *box = ShowMessageModeless(
        QMessageBox::Information, tr("Quorvel"),
        tr("This desktop has no notification area (system tray), so Quorvel "
           "keeps its window on the screen instead of an icon. If a panel with a "
           "notification area starts later, Quorvel moves into it.\n\n"
           "Closing the window minimises it; to quit, press Ctrl+Q or choose "
           "File > Quit (F10 shows the menu bar)."));
    auto *dontShow = new QCheckBox(tr("Don't show this again"), box);
    dontShow->setObjectName(QStringLiteral("chkDontShowAgain"));
    box->setCheckBox(dontShow);
    // Stored at once, so that the choice holds however the box goes away.
    connect(dontShow, &QCheckBox::toggled, this,
            [this](bool checked) { m_settings->SetHideNoTrayNotice(checked ? 1 : 0); });
    m_noTrayNotice = box;
}

void QuorvelApp::onTrayAvailability(bool available)
{
    if (m_ended || !m_main || m_main->ending())
        return;
    m_main->setTrayAvailable(available);
    if (available) {
        if (m_noTrayNotice)
            m_noTrayNotice->close();
        m_main->AddTrayIcon(m_engine->state().TooltipText);
        // Into the tray, as the close box would; not while a dialog of the program is open,
        // which would lose the window it returns to.
        if (m_main->isVisible() && m_engine->state().OpenWindowCount == 0)
            m_main->putAway();
    } else if (!m_main->isVisible() || m_main->isMinimized()) {
        // The way back to the program went with the panel: the window comes back.
        m_main->showWindow();
    }
}

QuorvelApp::StartResult QuorvelApp::takeLock()
{
    switch (m_lock.take(m_options.dataFolder)) {
    case InstanceLock::Result::Held:
        return StartResult::Running;
    case InstanceLock::Result::Taken:
        // Whoever starts the program again is looking for it: the running one comes forward,
        // and that is all. Only when it does not answer is the refusal said in a window.
        if (askRunningToShow())
            return StartResult::ShownRunning;
        ShowMessage(nullptr, QMessageBox::Warning, tr("Warning"), AnotherInstanceText());
        return StartResult::AnotherInstance;
    case InstanceLock::Result::Failed:
        break;
    }
    ShowMessage(nullptr, QMessageBox::Critical, tr("Error"),
                tr("Couldn't create the lock file %1, which keeps a second Quorvel "
                   "from running on the same data:\n%2\n\nCheck that the folder is yours and "
                   "writable, then start Quorvel again.")
                    .arg(QDir::toNativeSeparators(lockFileName()), m_lock.error()));
    return StartResult::Failed;
}

void QuorvelApp::listenForSecondStarts()
{
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // The data folder is there already (the lock is in it); a runtime folder may not be.
    MakePrivateFolder(QFileInfo(socketName()).path());
    // The lock is ours, so a socket left where it belongs is a crashed run's.
    if (!m_server->listen(socketName())) {
        QLocalServer::removeServer(socketName());
        if (!m_server->listen(socketName())) {
            // Not fatal: a second start is still refused by the lock, it just cannot show us.
            qWarning("quorvel: cannot listen on %s: %s", qPrintable(socketName()),
                     qPrintable(m_server->errorString()));
            return;
        }
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *peer = m_server->nextPendingConnection()) {
            connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
            connect(peer, &QLocalSocket::readyRead, this, [this, peer] {
                // One short line is all a second start says.
                if (!peer->canReadLine()) {
                    if (peer->bytesAvailable() > 64)
                        peer->abort();
                    return;
                }
                const QByteArray request = peer->readLine().trimmed();
                if (request == "show")
                    showForSecondStart();
                peer->write("shown\n");
                peer->flush();
                peer->disconnectFromServer();
            });
        }
    });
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

bool QuorvelApp::askRunningToShow()
{
    QLocalSocket socket;
    socket.connectToServer(socketName());
    if (!socket.waitForConnected(1000))
        return false;
    socket.write("show\n");
    if (!socket.waitForBytesWritten(1000))
        return false;
    // The answer is awaited in an event loop, not a blocking wait, so that a running instance
    // in this same process (as in tests) can answer too.
    QEventLoop loop;
    QTimer timeout;
    timeout.setSingleShot(true);
    connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    connect(&socket, &QLocalSocket::readyRead, &loop, [&] {
        if (socket.canReadLine())
            loop.quit();
    });
    connect(&socket, &QLocalSocket::disconnected, &loop, &QEventLoop::quit);
    timeout.start(2000);
    if (!socket.canReadLine())
        loop.exec();
    return socket.canReadLine() && socket.readLine().trimmed() == "shown";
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

void QuorvelApp::openHelp()
{
    const QString page = m_options.helpPage;
    if (page.isEmpty() || !QFileInfo(page).isFile()) {
        ShowMessage(
            nullptr, QMessageBox::Critical, tr("Help"),
            tr("Couldn't find the help page of Quorvel. It belongs at %1.\n\n"
               "Install Quorvel again to restore it.")
                .arg(QDir::toNativeSeparators(ProgramPaths::HelpPageCandidates().value(0))));
        return;
    }
    if (m_options.openUrl(QUrl::fromLocalFile(page)))
        return;
    // No web browser: the program shows the page itself.
    if (!m_help)
        m_help = new frmHelp(QUrl::fromLocalFile(page));
    m_help->show();
    m_help->raise();
    m_help->activateWindow();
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
