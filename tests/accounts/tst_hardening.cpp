#include "CoreFixture.h"
#include "Mounts.h"
#include "platform/DataFolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QtTest>

#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using Problem = EngineWindows::Problem;

namespace {
const QString S = SupervisorName;
const QString A = QStringLiteral("Alpha");
const QString B = QStringLiteral("Beta");
const QSize Screen(1920 * 15, 1080 * 15);
const QSize Window(224 * 15, 88 * 15);
constexpr int Killed = 42;

QDateTime at(int y, int m, int d, int h = 12, int min = 0, int s = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min, s));
}

QString storePath(const CoreFixture &f)
{
    return f.dir.path() + QStringLiteral("/settings.sqlite");
}

// Runs story in a child process that dies without any clean-up (as kill -9 or a power loss
// would leave it) when it calls `die`; the parent goes on afterwards as a fresh start over the
// same store and Black box. The child reopens the store first, so the two processes never
// share one SQLite connection.
bool runKilled(CoreFixture &f, const std::function<void()> &story)
{
    const pid_t child = ::fork();
    if (child == 0) {
        if (f.store.open(storePath(f)) == SettingsStore::OpenResult::Failed)
            ::_exit(2);
        story();
        ::_exit(3); // the story ended without dying
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child)
        return false;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != Killed)
        return false;
    return f.store.open(storePath(f)) != SettingsStore::OpenResult::Failed;
}

[[noreturn]] void die()
{
    ::_exit(Killed);
}

// The engine over the real probe library loader, with the fixture's store and windows.
struct LibraryEngine
{
    DialProbeLibrary library;
    Engine engine;
    LibraryEngine(CoreFixture &f, const QString &file)
        : library(file), engine(f.settings, f.names, f.blackBox, f.clock, library)
    {
        engine.setWindows(&f.windows);
        engine.BeginStartup();
    }
    void ticks(CoreFixture &f, int n)
    {
        for (int i = 0; i < n; ++i) {
            engine.tick();
            f.clock.advance(1);
        }
    }
};

} // namespace

class tst_Hardening : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void linkSwitchBetweenTicks_data();
    void linkSwitchBetweenTicks();
    void lastSessionTimeGoesToItsOwnPair();
    void quitWhileTheTickWaits_data();
    void quitWhileTheTickWaits();
    void quitDuringNewPeriodMessage_data();
    void quitDuringNewPeriodMessage();
    void killDuringNewPeriodMessageRollsOnce();
    void killDuringTimingLeavesStarLine();
    void unloadableLibraryIsToldOnceAndRetried_data();
    void unloadableLibraryIsToldOnceAndRetried();
    void fullStoreIsToldAndTheCountStoredLater();
    void storeFullAtAConnectionsEnd_data();
    void storeFullAtAConnectionsEnd();
    void periodBeginsOnceItsRollIsStored();
    void midnightWhileTheStoreIsFull();
    void twoInvalidUtf8Names();
    void dayRollWithTheUserListUnreadable();
};

// Two links one after the other, the second seen on the tick after the first was: two
// connections, each with its own counts, start values and line.
void tst_Hardening::linkSwitchBetweenTicks_data()
{
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("secondAddress");
    QTest::newRow("another link") << B << QStringLiteral("192.0.2.1");
    QTest::newRow("the same link dialled again") << A << QStringLiteral("192.0.2.9");
}

void tst_Hardening::linkSwitchBetweenTicks()
{
    QFETCH(QString, second);
    QFETCH(QString, secondAddress);
    CoreFixture f;
    f.addIsp(A);
    f.addIsp(B);
    f.settings.SetDayTime(S, B, 100);
    f.settings.SetBillingPeriodTime(S, B, 1000);
    f.settings.SetTotalDayTime(B, 500);
    f.settings.SetDayNbConnect(S, B, 3);

    f.probe.up(A, QStringLiteral("192.0.2.1"));
    f.ticks(5);
    f.probe.up(second, secondAddress);
    f.ticks(3);
    f.probe.down();
    f.ticks(1);

    const QStringList firstLine{QStringLiteral("- 3/10/26   9:15:02 AM   9:15:07 AM  5 seconds. ")};
    const QString secondLine = QStringLiteral("- 3/10/26   9:15:07 AM   9:15:10 AM  3 seconds. ");
    if (second == B) {
        QCOMPARE(f.logLines(S, A), firstLine);
        QCOMPARE(f.logLines(S, B), QStringList{secondLine});
        QCOMPARE(f.pair(&Settings::GetDayTime, S, A), 5);
        QCOMPARE(f.pair(&Settings::GetDayNbConnect, S, A), 1);
        // B's stored counters are kept and grow by its own connection only.
        QCOMPARE(f.pair(&Settings::GetDayTime, S, B), 103);
        QCOMPARE(f.pair(&Settings::GetBillingPeriodTime, S, B), 1003);
        QCOMPARE(f.isp(&Settings::GetTotalDayTime, B), 503);
        QCOMPARE(f.pair(&Settings::GetDayNbConnect, S, B), 4);
    } else {
        QCOMPARE(f.logLines(S, A), firstLine + QStringList{secondLine});
        QCOMPARE(f.pair(&Settings::GetDayTime, S, A), 8);
        QCOMPARE(f.pair(&Settings::GetDayNbConnect, S, A), 2);
    }
    QCOMPARE(f.pair(&Settings::GetLastSessionTime, S, second), second == A ? 5 : 0);
    QVERIFY(f.windows.setupEnabled);
}

void tst_Hardening::lastSessionTimeGoesToItsOwnPair()
{
    CoreFixture f;
    f.addIsp(A);
    f.addIsp(B);
    f.probe.up(A);
    f.ticks(7);
    f.probe.down();
    f.ticks(1);
    f.probe.up(B);
    f.ticks(2);
    QCOMPARE(f.pair(&Settings::GetLastSessionTime, S, A), 7);
    QCOMPARE(f.pair(&Settings::GetLastSessionTime, S, B), 0);
}

// The program ends while the tick waits on the timing question or the login of a second
// connection: nothing is counted for it, and no "*" line carries the first connection's length.
void tst_Hardening::quitWhileTheTickWaits_data()
{
    QTest::addColumn<bool>("question");
    QTest::newRow("at the timing question") << true;
    QTest::newRow("at the login") << false;
}

void tst_Hardening::quitWhileTheTickWaits()
{
    QFETCH(bool, question);
    CoreFixture f;
    const QString user = question ? S : QStringLiteral("Ann");
    if (question)
        f.settings.SetAskBeforeTiming(1);
    else
        f.addUser(user);
    f.addIsp(A);
    f.windows.loginAs = user;
    f.probe.up(A);
    f.ticks(7);
    f.probe.down();
    f.ticks(1);
    const QStringList oneLine = f.logLines(user, A);
    QCOMPARE(oneLine.size(), 1);

    f.windows.whileModal = [&] { f.engine.EndTimingForQuit(); };
    f.probe.up(A);
    f.ticks(1);
    f.windows.whileModal = nullptr;
    f.ticks(3); // firings that come before the program has gone do nothing

    QCOMPARE(question ? f.windows.questions.size() : f.windows.logins, 2);
    QCOMPARE(f.logLines(user, A), oneLine);
    QCOMPARE(f.pair(&Settings::GetDayNbConnect, user, A), 1);
    QCOMPARE(f.pair(&Settings::GetDayTime, user, A), 7);
    QCOMPARE(f.isp(&Settings::GetTotalDayTime, A), 7);
    QCOMPARE(f.settings.GetTimedUser().value(), QString());
}

void tst_Hardening::quitDuringNewPeriodMessage_data()
{
    QTest::addColumn<bool>("timedBefore");
    QTest::newRow("a connection timed across the new period") << true;
    QTest::newRow("a connection whose first tick brings the message") << false;
}

void tst_Hardening::quitDuringNewPeriodMessage()
{
    QFETCH(bool, timedBefore);
    CoreFixture f(at(2026, 5, 31, 23, 59, 58));
    f.addIsp(A, 1);
    if (timedBefore)
        f.probe.up(A);
    f.ticks(2); // 23:59:58 and 23:59:59
    f.probe.up(A);
    f.windows.whileModal = [&] { f.engine.EndTimingForQuit(); };
    f.ticks(1); // midnight: the new period's message, and the program ends meanwhile
    f.windows.whileModal = nullptr;
    f.ticks(3);

    QCOMPARE(f.windows.newPeriodMessages.size(), 1);
    // Rolled once, before the message; nothing counted into the new period.
    QCOMPARE(f.pair(&Settings::GetBillingPeriodTime, S, A), 0);
    QCOMPARE(f.pair(&Settings::GetLastBillingPeriodTime, S, A), timedBefore ? 2 : 0);
    QCOMPARE(f.pair(&Settings::GetBillingPeriodNbConnect, S, A), 0);
    QCOMPARE(f.isp(&Settings::GetTotalBillingPeriodTime, A), 0);
    // The new period's log: the "*" line of the counted connection only.
    const QStringList expected =
        timedBefore
            ? QStringList{QStringLiteral("- 6/1/26   11:59:58 PM   12:00:00 AM  2 seconds. *")}
            : QStringList{};
    QCOMPARE(f.logLines(S, A), expected);
    QVERIFY(f.logLines(S, A, true).isEmpty());
}

// Killed while the new-period message is open, then started again the same night: nothing is
// rolled a second time, and last period's log survives.
void tst_Hardening::killDuringNewPeriodMessageRollsOnce()
{
    CoreFixture f(at(2026, 5, 31, 23, 59, 59));
    f.addIsp(A, 1);
    f.settings.SetLastExecDate(QStringLiteral("2026-05-31"));
    f.settings.SetDayTime(S, A, 100);
    f.settings.SetBillingPeriodTime(S, A, 1000);
    f.settings.SetTotalBillingPeriodTime(A, 1000);
    f.blackBox.WriteBlackBoxLine(S, A, QDate(2026, 5, 20), QTime(8, 0), QTime(8, 1), 60, QString());
    const QStringList mayLines = f.logLines(S, A);

    QVERIFY(runKilled(f, [&] {
        f.windows.whileModal = [] { die(); };
        f.ticks(1);
        f.ticks(1); // midnight: the day rolls, the period begins, the message opens
    }));

    f.clock.setNow(at(2026, 6, 1, 0, 5, 0));
    f.engine.BeginStartup();
    f.engine.CheckLastRun(Screen, Window);

    QVERIFY(f.windows.newPeriodMessages.isEmpty());
    QCOMPARE(f.pair(&Settings::GetLastDayTime, S, A), 100);
    QCOMPARE(f.pair(&Settings::GetDayTime, S, A), 0);
    QCOMPARE(f.pair(&Settings::GetLastBillingPeriodTime, S, A), 1000);
    QCOMPARE(f.pair(&Settings::GetBillingPeriodTime, S, A), 0);
    QCOMPARE(f.isp(&Settings::GetLastTotalBillingPeriodTime, A), 1000);
    QCOMPARE(f.logLines(S, A, true), mayLines);
    QCOMPARE(f.settings.GetLastExecDate().value(), QStringLiteral("2026-06-01"));
}

// Killed while a connection is timed: the next start writes its line, once, marked "*".
void tst_Hardening::killDuringTimingLeavesStarLine()
{
    CoreFixture f;
    f.addIsp(A);
    QVERIFY(runKilled(f, [&] {
        f.probe.up(A);
        f.ticks(5); // 9:15:02 to 9:15:06
        die();
    }));
    const QStringList star{QStringLiteral("- 3/10/26   9:15:02 AM   9:15:06 AM  5 seconds. *")};

    f.clock.setNow(at(2026, 3, 10, 9, 30, 0));
    f.engine.BeginStartup();
    f.engine.CheckLastRun(Screen, Window);
    QCOMPARE(f.logLines(S, A), star);
    QCOMPARE(f.pair(&Settings::GetDayTime, S, A), 5);
    QCOMPARE(f.pair(&Settings::GetDayNbConnect, S, A), 1);
    QCOMPARE(f.pair(&Settings::GetLastSessionTime, S, A), 5);

    // A second start (or a clean one) writes nothing more.
    f.engine.CheckLastRun(Screen, Window);
    QCOMPARE(f.logLines(S, A), star);
}

void tst_Hardening::unloadableLibraryIsToldOnceAndRetried_data()
{
    QTest::addColumn<QString>("broken");
    QTest::newRow("missing file") << QString();
    QTest::newRow("no exports") << QStringLiteral(FAKE_NOEXPORTS_PATH);
}

void tst_Hardening::unloadableLibraryIsToldOnceAndRetried()
{
    QFETCH(QString, broken);
    CoreFixture f;
    qputenv("FAKE_PROBE_ENTRY", "MyISP");
    const QString file = f.dir.path() + QStringLiteral("/libdialprobe.so.3");
    if (!broken.isEmpty())
        QVERIFY(QFile::copy(broken, file));
    LibraryEngine e(f, file);
    e.ticks(f, 3);
    QCOMPARE(f.windows.problems, QList<Problem>{Problem::ProbeLibrary});
    // The loader's own words, which name the file and why (tests/platform/tst_probeclient.cpp).
    QCOMPARE(f.windows.problemTexts.value(0), e.library.loadError());
    QVERIFY2(f.windows.problemTexts.value(0).contains(file),
             qPrintable(f.windows.problemTexts.value(0)));

    // Repaired while the program runs: the next probe binds it and the line is timed.
    QFile::remove(file);
    QVERIFY(QFile::copy(QStringLiteral(FAKE_PROBE_PATH), file));
    e.ticks(f, 2);
    qunsetenv("FAKE_PROBE_ENTRY");
    QCOMPARE(f.isp(&Settings::GetTotalDayTime, QStringLiteral("MyISP")), 2);
    QCOMPARE(f.windows.problems.size(), 1);
}

// The disk holding the store fills up while a connection is timed: told once; the connection's
// count and its seconds are stored as soon as there is room again.
void tst_Hardening::fullStoreIsToldAndTheCountStoredLater()
{
    CoreFixture f;
    SmallDisk disk(f.dir.path() + QStringLiteral("/small"));
    if (!disk.mounted())
        QSKIP(qPrintable(disk.why()));
    QVERIFY(f.store.open(f.dir.path() + QStringLiteral("/small/settings.sqlite")) ==
            SettingsStore::OpenResult::Created);
    EnsureSupervisorAccount(f.settings, f.blackBox);
    f.addIsp(A);
    f.engine.tick(); // an idle tick: nothing to store

    QVERIFY(disk.fill());
    f.probe.up(A);
    f.ticks(3);
    QCOMPARE(f.windows.problems, QList<Problem>{Problem::StoreWrite});
    QVERIFY2(f.windows.problemTexts.value(0).contains(QStringLiteral("full")),
             qPrintable(f.windows.problemTexts.value(0)));
    QCOMPARE(f.pair(&Settings::GetDayNbConnect, S, A), 0);

    disk.makeRoom();
    f.ticks(1);
    QCOMPARE(f.pair(&Settings::GetDayNbConnect, S, A), 1);
    QCOMPARE(f.pair(&Settings::GetBillingPeriodNbConnect, S, A), 1);
    QCOMPARE(f.pair(&Settings::GetDayTime, S, A), 4);
    QCOMPARE(f.isp(&Settings::GetTotalDayTime, A), 4);
    QCOMPARE(f.windows.problems.size(), 1);
    f.probe.down();
    f.ticks(1);
    QCOMPARE(f.logLines(S, A).size(), 1);
}

void tst_Hardening::storeFullAtAConnectionsEnd_data()
{
    QTest::addColumn<QString>("story");
    QTest::addColumn<QString>("mark");
    QTest::addColumn<bool>("recordLeft");
    QTest::newRow("room again while the program runs") << "room"
                                                       << "" << false;
    QTest::newRow("killed before there is room") << "kill"
                                                 << "" << true;
    QTest::newRow("quit while timed, then killed") << "quit"
                                                   << "*" << true;
    QTest::newRow("another connection before there is room") << "another"
                                                             << "" << false;
}

// The disk holding the store fills up during the last seconds of a connection, and the
// connection ends (or the program quits) before there is room again; then a start. The
// connection has one line, and every second of it is stored.
void tst_Hardening::storeFullAtAConnectionsEnd()
{
    QFETCH(QString, story);
    QFETCH(QString, mark);
    QFETCH(bool, recordLeft);
    CoreFixture f;
    SmallDisk disk(f.dir.path() + QStringLiteral("/small"));
    if (!disk.mounted())
        QSKIP(qPrintable(disk.why()));
    const QString store = f.dir.path() + QStringLiteral("/small/settings.sqlite");
    QVERIFY(f.store.open(store) == SettingsStore::OpenResult::Created);
    EnsureSupervisorAccount(f.settings, f.blackBox);
    f.addIsp(A);
    f.settings.SetDayTime(S, A, 100);
    f.settings.SetTotalDayTime(A, 200);
    f.settings.SetBillingPeriodTime(S, A, 1000);
    f.settings.SetTotalBillingPeriodTime(A, 2000);

    const pid_t child = ::fork();
    if (child == 0) {
        if (f.store.open(store) == SettingsStore::OpenResult::Failed)
            ::_exit(2);
        f.probe.up(A);
        f.ticks(5); // 9:15:02 to 9:15:06, stored
        if (!disk.fill())
            ::_exit(4);
        f.ticks(3); // to 9:15:09, not stored
        if (story == QLatin1String("quit")) {
            f.engine.EndTimingForQuit();
        } else {
            f.probe.down();
            f.ticks(1);
        }
        if (story == QLatin1String("another")) {
            f.probe.up(A);
            f.ticks(2); // 9:15:11 and 9:15:12
            f.probe.down();
            f.ticks(1);
        }
        disk.makeRoom();
        if (story == QLatin1String("room") || story == QLatin1String("another"))
            f.ticks(1);
        die();
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), Killed);
    QVERIFY(f.store.open(store) != SettingsStore::OpenResult::Failed);
    QCOMPARE(f.settings.GetTimedUser().value_or(QString()), recordLeft ? S : QString());

    f.clock.setNow(at(2026, 3, 10, 9, 30, 0));
    f.engine.BeginStartup();
    f.engine.CheckLastRun(Screen, Window);
    QStringList lines{QStringLiteral("- 3/10/26   9:15:02 AM   9:15:10 AM  8 seconds. ") + mark};
    qint32 seconds = 8;
    if (story == QLatin1String("another")) {
        lines << QStringLiteral("- 3/10/26   9:15:11 AM   9:15:13 AM  2 seconds. ");
        seconds += 2;
    }
    QCOMPARE(f.logLines(S, A), lines);
    QCOMPARE(f.pair(&Settings::GetDayTime, S, A), 100 + seconds);
    QCOMPARE(f.isp(&Settings::GetTotalDayTime, A), 200 + seconds);
    QCOMPARE(f.pair(&Settings::GetBillingPeriodTime, S, A), 1000 + seconds);
    QCOMPARE(f.isp(&Settings::GetTotalBillingPeriodTime, A), 2000 + seconds);
    QCOMPARE(f.pair(&Settings::GetDayNbConnect, S, A), qint32(lines.size()));
    QCOMPARE(f.settings.GetTimedUser().value_or(QStringLiteral("?")), QString());

    // Another start, and a connection after it, go on from there.
    f.engine.BeginStartup();
    f.engine.CheckLastRun(Screen, Window);
    f.probe.up(A);
    f.ticks(2);
    f.probe.down();
    f.ticks(1);
    QCOMPARE(f.logLines(S, A).size(), lines.size() + 1);
    QCOMPARE(f.pair(&Settings::GetDayTime, S, A), 100 + seconds + 2);
    QCOMPARE(f.isp(&Settings::GetTotalBillingPeriodTime, A), 2000 + seconds + 2);
}

// The billing day comes while the disk holding the store is full: nothing of the period begins
// (no rotation, no message) until its roll can be stored; then it begins once, and last
// period's log holds the lines of the period that ended.
void tst_Hardening::periodBeginsOnceItsRollIsStored()
{
    CoreFixture f(at(2026, 6, 1, 23, 59, 59));
    SmallDisk disk(f.dir.path() + QStringLiteral("/small"));
    if (!disk.mounted())
        QSKIP(qPrintable(disk.why()));
    QVERIFY(f.store.open(f.dir.path() + QStringLiteral("/small/settings.sqlite")) ==
            SettingsStore::OpenResult::Created);
    EnsureSupervisorAccount(f.settings, f.blackBox);
    f.addIsp(A, 2);
    f.settings.SetWarnedFlag(A, 0); // June's period has not begun yet
    f.settings.SetBillingPeriodTime(S, A, 1000);
    f.blackBox.WriteBlackBoxLine(S, A, QDate(2026, 5, 20), QTime(8, 0), QTime(8, 1), 60, QString());
    const QStringList mayLines = f.logLines(S, A);
    f.ticks(1);

    QVERIFY(disk.fill());
    f.ticks(2); // midnight: the 2nd, the billing day
    QVERIFY(f.windows.newPeriodMessages.isEmpty());
    QCOMPARE(f.logLines(S, A), mayLines);
    QVERIFY(f.logLines(S, A, true).isEmpty());

    disk.makeRoom();
    f.clock.advance(86400);
    f.ticks(1);
    QCOMPARE(f.windows.newPeriodMessages.size(), 1);
    QCOMPARE(f.logLines(S, A, true), mayLines);
    QCOMPARE(f.pair(&Settings::GetLastBillingPeriodTime, S, A), 1000);
    QCOMPARE(f.pair(&Settings::GetBillingPeriodTime, S, A), 0);
    f.clock.advance(86400);
    f.ticks(1);
    QCOMPARE(f.windows.newPeriodMessages.size(), 1);
    QCOMPARE(f.logLines(S, A, true), mayLines);
}

// Midnight passes during a connection while the disk holding the store is full: the day rolls
// at the first tick that can store the roll, with the old day's seconds, counted or not yet
// stored, kept as last day's; the new day counts from there.
void tst_Hardening::midnightWhileTheStoreIsFull()
{
    CoreFixture f(at(2026, 3, 10, 23, 59, 50));
    SmallDisk disk(f.dir.path() + QStringLiteral("/small"));
    if (!disk.mounted())
        QSKIP(qPrintable(disk.why()));
    QVERIFY(f.store.open(f.dir.path() + QStringLiteral("/small/settings.sqlite")) ==
            SettingsStore::OpenResult::Created);
    EnsureSupervisorAccount(f.settings, f.blackBox);
    f.addIsp(A);
    f.settings.SetLastExecDate(QStringLiteral("2026-03-10"));
    f.settings.SetDayTime(S, A, 100);
    f.settings.SetTotalDayTime(A, 100);
    f.probe.up(A);
    f.ticks(5); // 23:59:50 to 23:59:54, stored
    QVERIFY(disk.fill());
    f.ticks(10); // 23:59:55 to 00:00:04: nothing stored, not even the roll
    QCOMPARE(f.settings.GetLastExecDate().value(), QStringLiteral("2026-03-10"));
    QCOMPARE(f.pair(&Settings::GetDayTime, S, A), 105);

    disk.makeRoom();
    f.ticks(2); // 00:00:05 rolls, then counts into the new day
    QCOMPARE(f.settings.GetLastExecDate().value(), QStringLiteral("2026-03-11"));
    QCOMPARE(f.pair(&Settings::GetLastDayTime, S, A), 115);
    QCOMPARE(f.isp(&Settings::GetLastTotalDayTime, A), 115);
    QCOMPARE(f.pair(&Settings::GetDayTime, S, A), 2);
    QCOMPARE(f.isp(&Settings::GetTotalDayTime, A), 2);
    QCOMPARE(f.pair(&Settings::GetBillingPeriodTime, S, A), 17);
    f.probe.down();
    f.ticks(1);
    QCOMPARE(f.logLines(S, A),
             QStringList{QStringLiteral("- 3/11/26   11:59:50 PM   12:00:07 AM  17 seconds. ")});
}

// Two entry names that are different bytes, neither valid UTF-8: two ISPs.
void tst_Hardening::twoInvalidUtf8Names()
{
    CoreFixture f;
    LibraryEngine e(f, QStringLiteral(FAKE_PROBE_PATH));
    for (const QByteArray &name : {QByteArray("Caf\xe9 1"), QByteArray("Caf\xe8 1")}) {
        qputenv("FAKE_PROBE_ENTRY", name);
        e.ticks(f, 2);
        qunsetenv("FAKE_PROBE_ENTRY");
        e.ticks(f, 1);
    }
    QCOMPARE(int(f.names.CountIsps()), 2);
    const QString first = IspNameFromBytes(QByteArray("Caf\xe9 1"));
    const QString second = IspNameFromBytes(QByteArray("Caf\xe8 1"));
    QVERIFY(first != second);
    QCOMPARE(f.isp(&Settings::GetTotalDayTime, first), 2);
    QCOMPARE(f.isp(&Settings::GetTotalDayTime, second), 2);
    QCOMPARE(f.logLines(S, first).size(), 1);
    QCOMPARE(f.logLines(S, second).size(), 1);
    QCOMPARE(QDir(f.blackBox.userFolder(S)).entryList(QDir::Files).size(), 2);
}

namespace {
// Every connection opened while it is registered reads no text longer than 1000 bytes: a long
// stored value then fails its read (SQLITE_TOOBIG), while short ones read as usual.
int limitTextLength(sqlite3 *db, const char **, const sqlite3_api_routines *)
{
    sqlite3_limit(db, SQLITE_LIMIT_LENGTH, 1000);
    return SQLITE_OK;
}
using AutoExtension = void (*)();
} // namespace

// The user list cannot be read at midnight: the ISPs' day totals still roll.
void tst_Hardening::dayRollWithTheUserListUnreadable()
{
    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/settings.sqlite");
    {
        SettingsStore writer;
        QCOMPARE(writer.open(file), SettingsStore::OpenResult::Created);
        Settings settings(writer);
        QVERIFY(settings.SetUserList(S + QStringLiteral("\\") + QString(2000, QLatin1Char('u')) +
                                     QStringLiteral("\\")));
        QVERIFY(settings.SetIspList(IspToken(A) + QStringLiteral("\\")));
        QVERIFY(settings.SetTotalDayTime(A, 50));
        QVERIFY(settings.SetDayTime(S, A, 40));
    }
    const auto extension = reinterpret_cast<AutoExtension>(&limitTextLength);
    QCOMPARE(sqlite3_auto_extension(extension), SQLITE_OK);
    SettingsStore store;
    const auto opened = store.open(file);
    sqlite3_cancel_auto_extension(extension);
    QCOMPARE(opened, SettingsStore::OpenResult::Opened);
    Settings settings(store);
    QVERIFY(!settings.GetUserList());
    NameLists names(settings);
    BlackBox blackBox(settings, names, dir.path() + QStringLiteral("/blackbox"));
    FakeClock clock(at(2026, 3, 10, 23, 59, 59));
    FakeProbe probe;
    RecordingWindows windows;
    Engine engine(settings, names, blackBox, clock, probe);
    engine.setWindows(&windows);
    engine.BeginStartup();
    engine.tick();
    clock.advance(1);
    engine.tick(); // midnight

    QCOMPARE(settings.GetLastTotalDayTime(A).value_or(-1), 50);
    QCOMPARE(settings.GetTotalDayTime(A).value_or(-1), 0);
    QCOMPARE(settings.GetLastExecDate().value_or(QString()), QStringLiteral("2026-03-11"));
    // The pairs could not be walked: they keep their values for a later roll to find.
    QCOMPARE(settings.GetDayTime(S, A).value_or(-1), 40);
}

QTEST_GUILESS_MAIN(tst_Hardening)
#include "tst_hardening.moc"
