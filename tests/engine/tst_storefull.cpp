#include "EngineFixture.h"
#include "EngineStory.h"
#include "KilledChild.h"
#include "LiveRow.h"
#include "Mounts.h"

#include <QtTest>

#include <sys/wait.h>
#include <unistd.h>

using Problem = EngineWindows::Problem;

using namespace EngineStory;

namespace {
// The fixture's store made afresh on the small disk (mounted at small/), with the Supervisor
// written there as at start.
bool storeOnSmallDisk(EngineFixture &f)
{
    if (f.store.open(f.dir.path() + QStringLiteral("/small/settings.sqlite")) !=
        SettingsStore::OpenResult::Created)
        return false;
    f.writeSupervisor();
    return true;
}
} // namespace

// The disk holding the store fills up (a small tmpfs of the test's own): nothing counted is lost,
// nothing rolls or begins twice.
class tst_StoreFull : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fullStoreIsToldAndTheCountStoredLater_data();
    void fullStoreIsToldAndTheCountStoredLater();
    void storeFullAtAConnectionsEnd_data();
    void storeFullAtAConnectionsEnd();
    void periodBeginsOnceItsRollIsStored();
    void midnightWhileTheStoreIsFull();
};

void tst_StoreFull::fullStoreIsToldAndTheCountStoredLater_data()
{
    QTest::addColumn<int>("ticksBefore");
    QTest::newRow("full when the connection starts") << 0;
    // Each tick then writes the live row alone.
    QTest::newRow("full once the connection's count is stored") << 3;
}

// The disk holding the store fills up while a connection is timed: told once; the connection's
// count and its seconds are stored as soon as there is room again.
void tst_StoreFull::fullStoreIsToldAndTheCountStoredLater()
{
    QFETCH(int, ticksBefore);
    EngineFixture f;
    SmallDisk disk(f.dir.path() + QStringLiteral("/small"));
    if (!disk.mounted())
        QSKIP(qPrintable(disk.why()));
    QVERIFY(storeOnSmallDisk(f));
    f.addIsp(A);
    f.engine.tick(); // an idle tick: nothing to store
    f.probe.up(A);
    f.ticks(ticksBefore);
    QCOMPARE(f.pair(&Settings::GetDayNbConnect, S, A), ticksBefore > 0 ? 1 : 0);
    QVERIFY(f.windows.problems.isEmpty());

    QVERIFY(disk.fill());
    f.ticks(3);
    QCOMPARE(f.windows.problems, QList<Problem>{Problem::StoreWrite});
    QVERIFY2(f.windows.problemTexts.value(0).contains(QStringLiteral("full")),
             qPrintable(f.windows.problemTexts.value(0)));
    QCOMPARE(f.pair(&Settings::GetDayNbConnect, S, A), ticksBefore > 0 ? 1 : 0);

    disk.makeRoom();
    f.ticks(1);
    QCOMPARE(f.pair(&Settings::GetDayNbConnect, S, A), 1);
    QCOMPARE(f.pair(&Settings::GetBillingPeriodNbConnect, S, A), 1);
    QCOMPARE(f.pair(&Settings::GetDayTime, S, A), ticksBefore + 4);
    QCOMPARE(f.isp(&Settings::GetTotalDayTime, A), ticksBefore + 4);
    QCOMPARE(f.windows.problems.size(), 1);
    f.probe.down();
    f.ticks(1);
    QCOMPARE(f.logLines(S, A).size(), 1);
    QCOMPARE(f.pair(&Settings::GetDayTime, S, A), ticksBefore + 4);
}

void tst_StoreFull::storeFullAtAConnectionsEnd_data()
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
void tst_StoreFull::storeFullAtAConnectionsEnd()
{
    QFETCH(QString, story);
    QFETCH(QString, mark);
    QFETCH(bool, recordLeft);
    EngineFixture f;
    SmallDisk disk(f.dir.path() + QStringLiteral("/small"));
    if (!disk.mounted())
        QSKIP(qPrintable(disk.why()));
    const QString store = f.dir.path() + QStringLiteral("/small/settings.sqlite");
    QVERIFY(storeOnSmallDisk(f));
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
    QCOMPARE(LiveRowUser(f.store), recordLeft ? S : QString());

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
    QCOMPARE(LiveRowUser(f.store), QString());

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
void tst_StoreFull::periodBeginsOnceItsRollIsStored()
{
    EngineFixture f(at(2026, 6, 1, 23, 59, 59));
    SmallDisk disk(f.dir.path() + QStringLiteral("/small"));
    if (!disk.mounted())
        QSKIP(qPrintable(disk.why()));
    QVERIFY(storeOnSmallDisk(f));
    f.addIsp(A, 2);
    f.settings.SetWarnedFlag(A, 0); // June's period has not begun yet
    f.settings.SetBillingPeriodTime(S, A, 1000);
    QVERIFY(f.blackBox.WriteBlackBoxLine(S, A, QDate(2026, 5, 20), QTime(8, 0), QTime(8, 1), 60,
                                         QString()));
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
void tst_StoreFull::midnightWhileTheStoreIsFull()
{
    EngineFixture f(at(2026, 3, 10, 23, 59, 50));
    SmallDisk disk(f.dir.path() + QStringLiteral("/small"));
    if (!disk.mounted())
        QSKIP(qPrintable(disk.why()));
    QVERIFY(storeOnSmallDisk(f));
    f.addIsp(A);
    f.settings.SetLastExecDate(QStringLiteral("2026-03-10"));
    f.settings.SetDayTime(S, A, 100);
    f.settings.SetTotalDayTime(A, 100);
    f.probe.up(A);
    f.ticks(5); // 23:59:50 to 23:59:54, stored
    QVERIFY(disk.fill());
    f.ticks(10); // 23:59:55 to 00:00:04: nothing stored, not even the roll
    QCOMPARE(f.settings.GetLastExecDate().value(), QStringLiteral("2026-03-10"));
    // The figures go on (from the live row), the file keeps the last stored.
    QCOMPARE(f.pair(&Settings::GetDayTime, S, A), 115);
    QCOMPARE(LiveRowValue(f.store, "DayTime"), 105);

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

QTEST_GUILESS_MAIN(tst_StoreFull)
#include "tst_storefull.moc"
