#include "EngineFixture.h"
#include "EngineStory.h"
#include "KilledChild.h"
#include "base/IspName.h"

#include <QtTest>

#include <utility>

using namespace EngineStory;

namespace {
// Leaves the store as a first run left it while it timed the Supervisor's connection on A from
// 9:15:02 to 9:15:06; false when it could not.
using LeaveRecord = bool (*)(EngineFixture &f);

// Killed while the connection was timed (the store keeps its live row).
bool killedWhileTimedOnA(EngineFixture &f)
{
    return killedWhileTimed(f, A); // 9:15:02 to 9:15:06
}

// An earlier version kept the connection being timed as keys of Setup, beside the counters it
// had already added it to; the first start of this one still writes its line, then drops the
// keys.
bool keptByAnEarlierVersion(EngineFixture &f)
{
    f.settings.SetDayTime(S, A, 5);
    f.settings.SetDayNbConnect(S, A, 1);
    f.settings.SetTotalDayTime(A, 5);
    const QString setup = QStringLiteral("Setup");
    for (const auto &[key, value] : {std::pair{"TimedUser", S}, std::pair{"TimedIsp", IspToken(A)},
                                     std::pair{"TimedDate", QStringLiteral("2026-03-10")},
                                     std::pair{"TimedStart", QStringLiteral("09:15:02")},
                                     std::pair{"TimedEnd", QStringLiteral("09:15:06")},
                                     std::pair{"TimedSeconds", QStringLiteral("5")}})
        if (!f.store.PutValue(setup, QLatin1String(key), value))
            return false;
    return true;
}
} // namespace
Q_DECLARE_METATYPE(LeaveRecord)

// The program killed in the middle of a story (as kill -9 or a power loss would leave it), then
// started again over the same store and Black box.
class tst_Killed : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void killDuringNewPeriodMessageRollsOnce();
    void recordIsLoggedOnceAtTheNextStart_data();
    void recordIsLoggedOnceAtTheNextStart();
};

// Killed while the new-period message is open, then started again the same night: nothing is
// rolled a second time, and last period's log survives.
void tst_Killed::killDuringNewPeriodMessageRollsOnce()
{
    EngineFixture f(at(2026, 5, 31, 23, 59, 59));
    f.addIsp(A, 1);
    f.settings.SetLastExecDate(QStringLiteral("2026-05-31"));
    f.settings.SetDayTime(S, A, 100);
    f.settings.SetBillingPeriodTime(S, A, 1000);
    f.settings.SetTotalBillingPeriodTime(A, 1000);
    QVERIFY(f.blackBox.WriteBlackBoxLine(S, A, QDate(2026, 5, 20), QTime(8, 0), QTime(8, 1), 60,
                                         QString()));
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

void tst_Killed::recordIsLoggedOnceAtTheNextStart_data()
{
    QTest::addColumn<LeaveRecord>("leave");
    QTest::newRow("killed while timed") << LeaveRecord(killedWhileTimedOnA);
    QTest::newRow("kept by an earlier version") << LeaveRecord(keptByAnEarlierVersion);
}

// A connection timed from 9:15:02 to 9:15:06 and left unfinished: the next start writes its
// line, once, marked "*", and counts its seconds and the connection once; no record of it stays.
void tst_Killed::recordIsLoggedOnceAtTheNextStart()
{
    QFETCH(LeaveRecord, leave);
    EngineFixture f;
    f.addIsp(A);
    QVERIFY(leave(f));
    const QStringList star{QStringLiteral("- 3/10/26   9:15:02 AM   9:15:06 AM  5 seconds. *")};

    f.clock.setNow(at(2026, 3, 10, 9, 30, 0));
    f.engine.BeginStartup();
    f.engine.CheckLastRun(Screen, Window);
    QCOMPARE(f.logLines(S, A), star);
    QCOMPARE(f.pair(&Settings::GetDayTime, S, A), 5);
    QCOMPARE(f.pair(&Settings::GetDayNbConnect, S, A), 1);
    QCOMPARE(f.pair(&Settings::GetLastSessionTime, S, A), 5);
    QCOMPARE(f.store.GetValue(QStringLiteral("Setup"), QStringLiteral("TimedUser"),
                              QStringLiteral("<absent>")),
             QStringLiteral("<absent>"));

    // A second start (or a clean one) writes nothing more.
    f.engine.CheckLastRun(Screen, Window);
    QCOMPARE(f.logLines(S, A), star);
}

QTEST_GUILESS_MAIN(tst_Killed)
#include "tst_killed.moc"
