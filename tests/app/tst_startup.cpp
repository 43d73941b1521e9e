#include "FakeClock.h"
#include "FakeProbe.h"
#include "ModalAnswerer.h"
#include "ShownDigits.h"
#include "app/ProgramInfo.h"
#include "app/QuorvelApp.h"
#include "base/IspName.h"
#include "blackbox/BlackBox.h"
#include "engine/Engine.h"
#include "platform/InstanceLock.h"
#include "settings/NameLists.h"
#include "settings/Settings.h"
#include "ui/common/Artwork.h"
#include "ui/common/Messages.h"
#include "ui/main/DigitImage.h"
#include "ui/main/TrayWatcher.h"
#include "ui/main/frmAboutBox.h"
#include "ui/main/frmQuorvel.h"

#include <QCheckBox>
#include <QFile>
#include <QMenu>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>

// The program's start-up and end, on a real store in a temporary data folder, with a fake clock
// and probe, and the help viewer replaced by a recorder.
class tst_Startup : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void firstRun();
    void laterRunShowsNothing();
    void startLoadsOnlyWhatTheTrayNeeds();
    void onePairShowsItsTotals();
    void offScreenPositionIsCentred();
    void secondInstanceRefused();
    void secondLaunchShowsTheFirst();
    void oneInstancePerStore_data();
    void oneInstancePerStore();
    void secondLaunchBringsAnOpenDialogForward();
    void damagedStoreIsKeptAndReported();
    void quitWithTimedConnection();
    void quitAnsweredNo();
    void signalEndsWithoutQuestion_data();
    void signalEndsWithoutQuestion();
    void signalDuringFirstRunAboutBox();
    void noNotificationArea();
    void windowFollowsTheTray_data();
    void windowFollowsTheTray();
    void noTrayNoticeCanBeSilenced();
    void missingHelpPageIsReported();
    void programNames();
    void firstRunLeavesAutostartOff();

private:
    QuorvelApp::Options options(bool watchSignals = false);
    QuorvelApp::Options followingTray(const bool &tray);
    void seedKnownRun(const QString &isp);
    // The main window as it stands with a notification area, and without one.
    static void expectInTray(QuorvelApp &app);
    static void expectWithoutTray(QuorvelApp &app);

    std::unique_ptr<QTemporaryDir> m_dir;
    FakeClock m_clock;
    FakeProbe m_probe;
    QStringList m_events; // what was shown and opened, in order
    QString m_longData;   // a data folder of its own, when set
};

namespace {
const QString Isp = QStringLiteral("Demo ISP");
const QString Sup = QStringLiteral("Supervisor");
// How often the program's tray watcher asks the desktop in the tests that change the answer: its
// own timer, only sooner than a running program's.
constexpr int PollForTests = 20;
} // namespace

void tst_Startup::init()
{
    // A program that ended made every event loop leave; until the application's own loop has
    // run again, a new dialog's loop would leave at once too.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
    m_dir = std::make_unique<QTemporaryDir>();
    m_clock = FakeClock(QDateTime(QDate(2026, 3, 10), QTime(9, 15, 2)));
    m_probe = FakeProbe();
    m_events.clear();
    m_longData.clear();
    QFile help(m_dir->filePath(QStringLiteral("help.html")));
    QVERIFY(help.open(QIODevice::WriteOnly));
    help.write("<html></html>");
}

QuorvelApp::Options tst_Startup::options(bool watchSignals)
{
    QuorvelApp::Options o;
    o.dataFolder = m_longData.isEmpty() ? m_dir->filePath(QStringLiteral("data")) : m_longData;
    o.runtimeFolder = m_dir->filePath(QStringLiteral("run"));
    o.clock = &m_clock;
    o.probe = &m_probe;
    o.helpPage = m_dir->filePath(QStringLiteral("help.html"));
    o.openUrl = [this](const QUrl &url) {
        m_events << QStringLiteral("help ") + url.toLocalFile();
        return true;
    };
    o.trayAvailable = true;
    o.watchSignals = watchSignals;
    o.configHome = m_dir->filePath(QStringLiteral("config"));
    o.program = QStringLiteral("/usr/bin/quorvel");
    o.locale = QLocale(QLocale::English, QLocale::UnitedStates);
    return o;
}

// As options(), but whether the desktop offers a notification area is `tray` as it is whenever
// the program's tray watcher asks.
QuorvelApp::Options tst_Startup::followingTray(const bool &tray)
{
    auto o = options();
    o.trayAvailable.reset();
    o.trayProbe = [&tray] { return tray; };
    return o;
}

// A store as a previous run today left it: the Supervisor, one known ISP, nothing to show.
void tst_Startup::seedKnownRun(const QString &isp)
{
    ModalAnswerer answers;
    answers.thenPress(QMessageBox::Ok);
    answers.thenClick("cmdOK");
    QuorvelApp first(options());
    QCOMPARE(first.start(), QuorvelApp::StartResult::Running);
    first.settings()->SetIspList(NameLists::Appended(QString(), IspToken(isp)));
    first.settings()->SetResetDate(isp, 1);
    m_events.clear();
}

void tst_Startup::firstRun()
{
    ModalAnswerer answers;
    answers.then([&](QWidget *w) {
        m_events << QStringLiteral("message ") + w->windowTitle();
        qobject_cast<QMessageBox *>(w)->button(QMessageBox::Ok)->click();
    });
    QuorvelApp *appPtr = nullptr;
    answers.then([&](QWidget *w) {
        m_events << QStringLiteral("about ") + w->windowTitle();
        QVERIFY(!appPtr->mainWindow()->mnuAbout->isEnabled());
        QVERIFY(!appPtr->mainWindow()->isVisible());
        // The tick runs while the about box is open.
        QVERIFY(appPtr->mainWindow()->tmrTimer->isActive());
        static_cast<frmAboutBox *>(w)->cmdOK->click();
    });
    QuorvelApp app(options());
    appPtr = &app;
    QCOMPARE(app.start(), QuorvelApp::StartResult::Running);

    QCOMPARE(answers.seen.size(), 2);
    QCOMPARE(answers.seen[0].icon, QMessageBox::Information);
    QCOMPARE(answers.seen[0].text,
             QStringLiteral("Quorvel has created the Supervisor account. Currently, the account "
                            "has no password but you can add one by clicking on Password in the "
                            "main window"));
    QCOMPARE(m_events, (QStringList{QStringLiteral("message Information"),
                                    QStringLiteral("about About Quorvel 3.0"),
                                    QStringLiteral("help ") + options().helpPage}));

    Settings &s = *app.settings();
    QCOMPARE(s.GetUserList().value(), QStringLiteral("Supervisor\\"));
    QVERIFY(QFileInfo(m_dir->filePath(QStringLiteral("data/blackbox/Supervisor"))).isDir());
    QCOMPARE(s.GetLastExecDate().value(), QStringLiteral("2026-03-10"));
    QCOMPARE(s.GetBlackbox().value(), 1);
    QCOMPARE(s.GetTooltip().value(), 1);
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size() * 15;
    const QSize window = app.mainWindow()->frameGeometry().size() * 15;
    QCOMPARE(s.GetXPos().value(), qRound(screen.width() / 2.0 - window.width() / 2.0));
    QCOMPARE(s.GetYPos().value(), qRound(screen.height() / 2.0 - window.height() / 2.0));
    QCOMPARE(app.mainWindow()->pos(),
             QPoint(qRound(s.GetXPos().value() / 15.0), qRound(s.GetYPos().value() / 15.0)));

    frmQuorvel *w = app.mainWindow();
    QVERIFY(!w->isVisible());
    QVERIFY(w->mnuAbout->isEnabled());
    QCOMPARE(w->windowTitle(), QStringLiteral("S: 000:00:00"));
    QCOMPARE(w->trayIcon()->toolTip(), QStringLiteral("S: 000:00:00"));
    QCOMPARE(app.engine()->state().TooltipText, QStringLiteral("S: 000:00:00"));
    // Resting in the tray, the window has made no controls yet; they show what the start set.
    QVERIFY(!w->built());
    w->ensureBuilt();
    QCOMPARE(w->imgNum[20]->digit(), 0);
    QCOMPARE(w->NormalHeight(), 88 * 15);
}

void tst_Startup::laterRunShowsNothing()
{
    seedKnownRun(Isp);
    m_clock.advance(3600);
    ModalAnswerer answers;
    QuorvelApp app(options());
    QCOMPARE(app.start(), QuorvelApp::StartResult::Running);
    QCOMPARE(answers.seen.size(), 0);
    QVERIFY(m_events.isEmpty());
}

// Printing and its CUPS chain are loaded at the first print, and nothing maps Qt Network: a
// started program holds neither. Every window, the tray icon and message boxes show the one
// application icon, made at the desktop's sizes.
void tst_Startup::startLoadsOnlyWhatTheTrayNeeds()
{
    seedKnownRun(Isp);
    QuorvelApp app(options());
    QCOMPARE(app.start(), QuorvelApp::StartResult::Running);
    QFile maps(QStringLiteral("/proc/self/maps"));
    QVERIFY(maps.open(QIODevice::ReadOnly));
    const QByteArray mapped = maps.readAll();
    QVERIFY(mapped.contains("libQt6Widgets"));
    for (const char *library :
         {"libQt6PrintSupport", "libcups", "quorvel-print", "libQt6Network", "libproxy"})
        QVERIFY2(!mapped.contains(library), library);

    const qint64 icon = Artwork::StopwatchIcon().cacheKey();
    QCOMPARE(QApplication::windowIcon().cacheKey(), icon);
    QCOMPARE(app.mainWindow()->windowIcon().cacheKey(), icon);
    QCOMPARE(app.mainWindow()->trayIcon()->icon().cacheKey(), icon);
    const QList<QSize> sizes = Artwork::StopwatchIcon().availableSizes();
    QVERIFY(sizes.contains(QSize(16, 16)) && sizes.contains(QSize(22, 22)) &&
            sizes.contains(QSize(48, 48)));
    for (const QSize &size : sizes)
        QVERIFY2(size.width() <= 64, qPrintable(QString::number(size.width())));
}

void tst_Startup::onePairShowsItsTotals()
{
    seedKnownRun(Isp);
    {
        QuorvelApp app(options());
        QCOMPARE(app.start(), QuorvelApp::StartResult::Running);
        app.settings()->SetDayTime(Sup, Isp, 3 * 3600 + 25 * 60 + 7);
        app.settings()->SetBillingPeriodTime(Sup, Isp, 123 * 3600 + 45 * 60 + 6);
    }
    QuorvelApp app(options());
    QCOMPARE(app.start(), QuorvelApp::StartResult::Running);
    app.mainWindow()->ensureBuilt();
    QCOMPARE(ShownDigits(*app.mainWindow(), 0), QStringLiteral("0000000"));
    QCOMPARE(ShownDigits(*app.mainWindow(), 1), QStringLiteral("0032507"));
    QCOMPARE(ShownDigits(*app.mainWindow(), 2), QStringLiteral("1234506"));
}

void tst_Startup::offScreenPositionIsCentred()
{
    seedKnownRun(Isp);
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size() * 15;
    {
        QuorvelApp app(options());
        QCOMPARE(app.start(), QuorvelApp::StartResult::Running);
        app.settings()->SetXPos(screen.width() + 15);
        app.settings()->SetYPos(300);
    }
    QuorvelApp app(options());
    QCOMPARE(app.start(), QuorvelApp::StartResult::Running);
    const QSize window = app.mainWindow()->frameGeometry().size() * 15;
    QCOMPARE(app.settings()->GetXPos().value(),
             qRound(screen.width() / 2.0 - window.width() / 2.0));
    QCOMPARE(app.mainWindow()->x(), qRound(app.settings()->GetXPos().value() / 15.0));
}

// Another process holds the store's lock but cannot be reached to come forward: the refusal
// is said, and nothing is touched.
void tst_Startup::secondInstanceRefused()
{
    InstanceLock running;
    const Result<InstanceLock::State> taken = running.take(options().dataFolder);
    QVERIFY2(taken.ok(), qPrintable(taken.problem()));
    QCOMPARE(*taken, InstanceLock::State::Held);
    {
        ModalAnswerer answers;
        answers.thenPress(QMessageBox::Ok);
        const int beeps = SystemBeep::Count();
        QuorvelApp app(options());
        QCOMPARE(app.start(), QuorvelApp::StartResult::AnotherInstance);
        QCOMPARE(answers.seen.size(), 1);
        QCOMPARE(answers.seen[0].title, QStringLiteral("Warning"));
        QCOMPARE(answers.seen[0].icon, QMessageBox::Warning);
        QCOMPARE(answers.seen[0].text,
                 QStringLiteral("Only one instance of Quorvel\r\ncan be run at the same time."));
        QCOMPARE(SystemBeep::Count(), beeps + 1);
        // Nothing was touched: no store, no main window.
        QVERIFY(!QFile::exists(app.settingsFileName()));
        QVERIFY(!app.mainWindow());
    }
    running.release();
    // Once the first instance is gone, the program starts.
    ModalAnswerer more;
    more.thenPress(QMessageBox::Ok);
    more.thenClick("cmdOK");
    QuorvelApp next(options());
    QCOMPARE(next.start(), QuorvelApp::StartResult::Running);
}

// A second launch brings the running one forward and says nothing more in a window.
void tst_Startup::secondLaunchShowsTheFirst()
{
    seedKnownRun(Isp);
    QuorvelApp first(options());
    QCOMPARE(first.start(), QuorvelApp::StartResult::Running);
    QVERIFY(!first.mainWindow()->isVisible());
    QVERIFY(QFileInfo(first.socketName()).exists());
    QCOMPARE(QFileInfo(first.socketName()).path(), options().dataFolder);

    ModalAnswerer answers;
    QuorvelApp second(options());
    QCOMPARE(second.start(), QuorvelApp::StartResult::ShownRunning);
    QCOMPARE(answers.seen.size(), 0);
    QVERIFY(first.mainWindow()->isVisible());
    QVERIFY(!first.engine()->state().TimerInCaption);
    QCOMPARE(first.mainWindow()->windowTitle(), QStringLiteral("Quorvel 3.0"));
    QVERIFY(!second.mainWindow());
}

void tst_Startup::oneInstancePerStore_data()
{
    QTest::addColumn<QString>("secondRuntime"); // the second start's runtime folder
    QTest::addColumn<bool>("longDataPath");     // too long for a socket beside the lock
    QTest::addColumn<int>("result");
    QTest::newRow("another runtime folder")
        << QStringLiteral("other-run") << false << int(QuorvelApp::StartResult::ShownRunning);
    QTest::newRow("a runtime folder that cannot be made")
        << QStringLiteral("help.html/run") << false << int(QuorvelApp::StartResult::ShownRunning);
    // The socket goes to the runtime folder: the same one finds it, another cannot, and the
    // lock still refuses the second start.
    QTest::newRow("long data path, the same runtime folder")
        << QStringLiteral("run") << true << int(QuorvelApp::StartResult::ShownRunning);
    QTest::newRow("long data path, another runtime folder")
        << QStringLiteral("other-run") << true << int(QuorvelApp::StartResult::AnotherInstance);
}

// Two starts on the same store from sessions with different runtime folders (another login of
// the account, su, a session without one): the second is refused, and a connection is timed
// and counted once.
void tst_Startup::oneInstancePerStore()
{
    QFETCH(QString, secondRuntime);
    QFETCH(bool, longDataPath);
    QFETCH(int, result);
    if (longDataPath)
        m_longData = m_dir->filePath(QString(120, QLatin1Char('d')));
    seedKnownRun(Isp);
    QuorvelApp first(options());
    QCOMPARE(QFileInfo(first.socketName()).path(),
             longDataPath ? options().runtimeFolder : options().dataFolder);
    QCOMPARE(first.start(), QuorvelApp::StartResult::Running);
    // The real tick runs; the fake clock moves a second for each of its seconds.
    const auto runFor = [this](int seconds) {
        for (int i = 0; i < seconds; ++i) {
            QTest::qWait(1100);
            m_clock.advance(1);
        }
    };
    m_probe.up(Isp);
    runFor(2);

    QuorvelApp::Options elsewhere = options();
    elsewhere.runtimeFolder = m_dir->filePath(secondRuntime);
    ModalAnswerer answers;
    answers.thenPress(QMessageBox::Ok); // the refusal, where the running one cannot be reached
    QuorvelApp second(elsewhere);
    QCOMPARE(int(second.start()), result);
    QCOMPARE(answers.seen.size(), result == int(QuorvelApp::StartResult::ShownRunning) ? 0 : 1);
    QVERIFY(!second.mainWindow());
    if (secondRuntime != QLatin1String("run"))
        QVERIFY(!QFileInfo::exists(elsewhere.runtimeFolder));
    m_longData.clear();

    runFor(2);
    m_probe.down();
    QTRY_VERIFY(!first.engine()->state().TimingActive);
    QCOMPARE(first.settings()->GetDayNbConnect(Sup, Isp).value_or(-1), 1);
    QFile log(first.engine()->blackBox().currentLogPath(Sup, Isp));
    QVERIFY(log.open(QIODevice::ReadOnly));
    QCOMPARE(log.readAll().count("\r\n"), 1);
}

void tst_Startup::secondLaunchBringsAnOpenDialogForward()
{
    seedKnownRun(Isp);
    QuorvelApp first(options());
    QCOMPARE(first.start(), QuorvelApp::StartResult::Running);
    first.mainWindow()->trayActivated(QSystemTrayIcon::Trigger);
    ModalAnswerer answers;
    bool mainHidden = false;
    bool aboutShown = false;
    QuorvelApp::StartResult result = QuorvelApp::StartResult::Running;
    answers.then([&](QWidget *about) {
        // Started from the about box's own event loop, not from inside this answer.
        QTimer::singleShot(0, about, [&, about] {
            QuorvelApp second(options());
            result = second.start();
            // Under the about box the main window stays hidden: the box is what comes forward.
            mainHidden = !first.mainWindow()->isVisible();
            aboutShown = about->isVisible();
            static_cast<frmAboutBox *>(about)->cmdOK->click();
        });
    });
    first.mainWindow()->ensureBuilt();
    first.mainWindow()->cmdAbout->click();
    QCOMPARE(answers.seen.size(), 1);
    QCOMPARE(result, QuorvelApp::StartResult::ShownRunning);
    QVERIFY(mainHidden);
    QVERIFY(aboutShown);
    QVERIFY(first.mainWindow()->isVisible());
}

void tst_Startup::damagedStoreIsKeptAndReported()
{
    QDir().mkpath(options().dataFolder);
    QFile damaged(options().dataFolder + QStringLiteral("/settings.sqlite"));
    QVERIFY(damaged.open(QIODevice::WriteOnly));
    damaged.write(QByteArray(8192, '\x5a'));
    damaged.close();
    ModalAnswerer answers;
    answers.thenPress(QMessageBox::Ok); // the damage
    answers.thenPress(QMessageBox::Ok); // the Supervisor account, made afresh
    answers.thenClick("cmdOK");         // a first run again
    QuorvelApp app(options());
    QCOMPARE(app.start(), QuorvelApp::StartResult::Running);
    QVERIFY(answers.seen.size() >= 1);
    QCOMPARE(answers.seen[0].title, QStringLiteral("Warning"));
    QCOMPARE(answers.seen[0].icon, QMessageBox::Warning);
    QVERIFY(answers.seen[0].text.contains(QStringLiteral("damaged")));
    // The copy is named, and it holds the old bytes.
    const QStringList files = QDir(options().dataFolder).entryList(QDir::Files);
    QString copy;
    for (const QString &name : files) {
        if (name != QLatin1String("settings.sqlite") &&
            name.startsWith(QLatin1String("settings")) && !name.endsWith(QLatin1String("-wal")) &&
            !name.endsWith(QLatin1String("-shm")))
            copy = name;
    }
    QVERIFY2(!copy.isEmpty(), qPrintable(files.join(u',')));
    QVERIFY2(answers.seen[0].text.contains(copy), qPrintable(answers.seen[0].text));
    QFile kept(options().dataFolder + u'/' + copy);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray(8192, '\x5a'));
}

void tst_Startup::quitWithTimedConnection()
{
    seedKnownRun(Isp);
    QuorvelApp app(options());
    QCOMPARE(app.start(), QuorvelApp::StartResult::Running);
    app.mainWindow()->tmrTimer->stop();
    m_probe.up(Isp);
    for (int i = 0; i < 42; ++i) {
        app.engine()->tick();
        m_clock.advance(1);
    }
    const qint32 day = app.settings()->GetDayTime(Sup, Isp).value();
    QCOMPARE(day, 42);

    ModalAnswerer answers;
    answers.then([&](QWidget *w) {
        // Nothing is ended before the answer: the connection is still being timed.
        QVERIFY(app.engine()->state().TimingActive);
        QVERIFY(!app.ended());
        qobject_cast<QMessageBox *>(w)->button(QMessageBox::Yes)->click();
    });
    app.mainWindow()->mnuQuit->trigger();
    QVERIFY(app.ended());
    QCOMPARE(answers.seen.size(), 1);
    QCOMPARE(answers.seen[0].title, QStringLiteral("Quorvel"));
    QCOMPARE(answers.seen[0].icon, QMessageBox::Question);
    QCOMPARE(answers.seen[0].text,
             QStringLiteral("If you quit, new connections will be no longer timed. Do you want "
                            "to quit ?"));

    QFile log(m_dir->filePath(QStringLiteral("data/blackbox/Supervisor/") + IspFileStem(Isp) +
                              QStringLiteral(".log")));
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = log.readAll().split('\n');
    QCOMPARE(lines.size(), 2); // one line and its end
    QVERIFY2(lines[0].startsWith("- 3/10/26   9:15:02 AM   9:15:44 AM"), lines[0].constData());
    QVERIFY2(lines[0].trimmed().endsWith("42 seconds. *"), lines[0].constData());
    QCOMPARE(app.settings()->GetLastSessionTime(Sup, Isp).value(), 42);
    // The totals stay as the last tick wrote them; the icon is gone; no more ticks.
    QCOMPARE(app.settings()->GetDayTime(Sup, Isp).value(), day);
    QVERIFY(!app.mainWindow()->trayIcon()->isVisible());
    QVERIFY(!app.mainWindow()->tmrTimer->isActive());
    // A second end (the session's, after the menu's) writes nothing more.
    app.endForSession();
    log.seek(0);
    QCOMPARE(log.readAll().count('\n'), 1);
}

void tst_Startup::quitAnsweredNo()
{
    seedKnownRun(Isp);
    QuorvelApp app(options());
    QCOMPARE(app.start(), QuorvelApp::StartResult::Running);
    m_probe.up(Isp);
    app.engine()->tick();
    ModalAnswerer answers;
    answers.thenPress(QMessageBox::No);
    QVERIFY(!app.mainWindow()->Quit(frmQuorvel::QuitCause::Program));
    QVERIFY(!app.ended());
    QVERIFY(app.mainWindow()->tmrTimer->isActive());
    QVERIFY(app.engine()->state().TimingActive);
    QVERIFY(!QFile::exists(m_dir->filePath(QStringLiteral("data/blackbox/Supervisor/") +
                                           IspFileStem(Isp) + QStringLiteral(".log"))));
}

void tst_Startup::signalEndsWithoutQuestion_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGHUP") << SIGHUP;
}

void tst_Startup::signalEndsWithoutQuestion()
{
    QFETCH(int, signalNumber);
    seedKnownRun(Isp);
    QuorvelApp app(options(true));
    QCOMPARE(app.start(), QuorvelApp::StartResult::Running);
    app.mainWindow()->tmrTimer->stop();
    m_probe.up(Isp);
    for (int i = 0; i < 5; ++i) {
        app.engine()->tick();
        m_clock.advance(1);
    }
    ModalAnswerer answers;
    ::raise(signalNumber);
    QTRY_VERIFY(app.ended());
    QCOMPARE(answers.seen.size(), 0);
    QFile log(m_dir->filePath(QStringLiteral("data/blackbox/Supervisor/") + IspFileStem(Isp) +
                              QStringLiteral(".log")));
    QVERIFY(log.open(QIODevice::ReadOnly));
    QVERIFY(log.readAll().trimmed().endsWith("5 seconds. *"));
    QVERIFY(!app.mainWindow()->trayIcon()->isVisible());
}

void tst_Startup::signalDuringFirstRunAboutBox()
{
    ModalAnswerer answers;
    answers.thenPress(QMessageBox::Ok);
    answers.then([](QWidget *) { ::raise(SIGTERM); }); // the session ends under the about box
    QuorvelApp app(options(true));
    QCOMPARE(app.start(), QuorvelApp::StartResult::Ended);
    QVERIFY(app.ended());
    QVERIFY(m_events.isEmpty()); // no help opened after the end
}

namespace {
QMessageBox *openNotice()
{
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (auto *b = qobject_cast<QMessageBox *>(top); b && b->isVisible())
            return b;
    }
    return nullptr;
}
} // namespace

// Hidden in the tray, the timer in the caption and the tooltip; the notice about a missing
// notification area gone; the close box hides the window.
void tst_Startup::expectInTray(QuorvelApp &app)
{
    frmQuorvel *w = app.mainWindow();
    QTRY_VERIFY(!w->isVisible());
    QVERIFY(w->trayAvailable());
    QVERIFY(app.engine()->state().TimerInCaption);
    QCOMPARE(w->windowTitle(), QStringLiteral("S: 000:00:00"));
    QCOMPARE(w->trayIcon()->toolTip(), QStringLiteral("S: 000:00:00"));
    QTRY_VERIFY(!app.noTrayNotice()); // the notice is no longer true
    w->trayActivated(QSystemTrayIcon::Trigger);
    QVERIFY(w->isVisible());
    QVERIFY(!w->close());
    QVERIFY(!w->isVisible());
}

// On the screen, the program's name in the caption, the close box minimising the window: the
// window is the only way back to the program.
void tst_Startup::expectWithoutTray(QuorvelApp &app)
{
    frmQuorvel *w = app.mainWindow();
    QTRY_VERIFY(w->isVisible());
    QVERIFY(!w->trayAvailable());
    QCOMPARE(w->windowTitle(), QStringLiteral("Quorvel 3.0"));
    QVERIFY(!w->close());
    QVERIFY(w->isMinimized());
}

void tst_Startup::noNotificationArea()
{
    seedKnownRun(Isp);
    auto o = options();
    o.trayAvailable = false;
    QuorvelApp app(o);
    QCOMPARE(app.start(), QuorvelApp::StartResult::Running);
    QVERIFY(app.mainWindow()->isVisible());
    // The reason is given once, in a box that does not hold the program up.
    QMessageBox *box = openNotice();
    QVERIFY(box);
    QVERIFY(!box->isModal());
    QVERIFY(box->text().contains(QStringLiteral("notification area")));
    box->close();
    expectWithoutTray(app);
}

void tst_Startup::windowFollowsTheTray_data()
{
    QTest::addColumn<bool>("trayAtStart");
    QTest::newRow("the panel starts later") << false;
    QTest::newRow("the panel goes away") << true;
}

// The desktop's answer changes while the program runs, and changes back: the program's own tray
// watcher, on its own timer, moves the window each time.
void tst_Startup::windowFollowsTheTray()
{
    QFETCH(bool, trayAtStart);
    seedKnownRun(Isp);
    bool tray = trayAtStart;
    QuorvelApp app(followingTray(tray));
    QCOMPARE(app.start(), QuorvelApp::StartResult::Running);
    frmQuorvel *w = app.mainWindow();
    // The icon exists from the start, waiting for a panel to take it in.
    QVERIFY(w->trayIcon());
    QCOMPARE(w->isVisible(), !trayAtStart);
    QCOMPARE(app.noTrayNotice() != nullptr, !trayAtStart);
    QCOMPARE(app.trayWatcher()->pollInterval(), TrayWatcher::DefaultPollInterval);
    app.trayWatcher()->setPollInterval(PollForTests);

    QTest::qWait(10 * PollForTests); // nothing changed: nothing moves
    QCOMPARE(w->isVisible(), !trayAtStart);

    for (int change = 0; change < 2; ++change) {
        tray = !tray;
        if (tray)
            expectInTray(app);
        else
            expectWithoutTray(app);
        if (QTest::currentTestFailed())
            return;
    }
}

void tst_Startup::noTrayNoticeCanBeSilenced()
{
    seedKnownRun(Isp);
    auto o = options();
    o.trayAvailable = false;
    {
        QuorvelApp app(o);
        QCOMPARE(app.start(), QuorvelApp::StartResult::Running);
        QMessageBox *box = app.noTrayNotice();
        QVERIFY(box);
        QVERIFY(box->checkBox());
        QCOMPARE(box->checkBox()->text(), QStringLiteral("Don't show this again"));
        QCOMPARE(app.settings()->GetHideNoTrayNotice().value(), 0);
        box->checkBox()->click();
        QCOMPARE(app.settings()->GetHideNoTrayNotice().value(), 1);
        box->button(QMessageBox::Ok)->click();
    }
    QTRY_VERIFY(!openNotice());
    QuorvelApp app(o);
    QCOMPARE(app.start(), QuorvelApp::StartResult::Running);
    QVERIFY(app.mainWindow()->isVisible());
    QVERIFY(!app.noTrayNotice());
    QVERIFY(!openNotice());
}

void tst_Startup::missingHelpPageIsReported()
{
    auto o = options();
    o.helpPage = m_dir->filePath(QStringLiteral("nowhere/index.html"));
    ModalAnswerer answers;
    answers.thenPress(QMessageBox::Ok);
    answers.thenClick("cmdOK");
    answers.thenPress(QMessageBox::Ok);
    QuorvelApp app(o);
    QCOMPARE(app.start(), QuorvelApp::StartResult::Running);
    QCOMPARE(answers.seen.size(), 3);
    QCOMPARE(answers.seen[2].title, QStringLiteral("Help"));
    QCOMPARE(answers.seen[2].icon, QMessageBox::Critical);
    QVERIFY(answers.seen[2].text.startsWith(QStringLiteral("Couldn't find the help page")));
    QVERIFY(m_events.isEmpty());
}

void tst_Startup::programNames()
{
    ProgramInfo::Apply();
    QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("quorvel"));
    // No display name of its own (the getter then falls back to the application's name): Qt
    // appends one to every window title, and each window keeps the caption it is given.
    QCOMPARE(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
    QCOMPARE(QCoreApplication::applicationVersion(), QStringLiteral("3.0.0"));
    QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("quorvel"));
}

void tst_Startup::firstRunLeavesAutostartOff()
{
    auto o = options();
    const QString entry = o.configHome + QStringLiteral("/autostart/quorvel.desktop");
    {
        ModalAnswerer answers;
        answers.thenPress(QMessageBox::Ok);
        answers.thenClick("cmdOK");
        QuorvelApp app(o);
        QCOMPARE(app.start(), QuorvelApp::StartResult::Running);
        // Nothing is set up unasked: no entry, and no folder made for one.
        QVERIFY(!QFileInfo::exists(entry));
        QVERIFY(!QFileInfo::exists(o.configHome + QStringLiteral("/autostart")));
        // The icon's menu is Quit alone.
        QCOMPARE(app.mainWindow()->trayMenu()->actions(),
                 QList<QAction *>{app.mainWindow()->mnuQuit});
        // Anyone may turn it on from the File menu, without the Supervisor's password; and off.
        QAction *item = app.mainWindow()->mnuAutostart;
        QVERIFY(item->isVisible());
        item->trigger();
        QVERIFY(item->isChecked());
        QFile file(entry);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().contains("\nExec=/usr/bin/quorvel\n"));
        file.close();
        item->trigger();
        QVERIFY(!QFileInfo::exists(entry));
        item->trigger(); // on again
    }
    // A later run leaves the choice as it was.
    QuorvelApp app(o);
    QCOMPARE(app.start(), QuorvelApp::StartResult::Running);
    QVERIFY(QFileInfo::exists(entry));
}

QTEST_MAIN(tst_Startup)
#include "tst_startup.moc"
