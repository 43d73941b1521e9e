/*
 * Moves a fake clock over midnight, the end of a month or a gap between runs, and checks that the
 * engine rolls its day and billing period counters exactly once. A test stores its starting
 * values, drives the engine through tick() or CheckLastRun(), then compares the settings, the logs
 * and what the recording windows were told. Two stored values decide the outcome: LastExecDate is
 * the day already rolled to, and WarnedFlag 1 means that this month's billing period has begun. A
 * change of month puts the flag back to 0, and the period then begins at the first tick on or
 * after the billing day. Each test builds its own store and engine, so their order does not
 * matter.
 */
#include "EngineFixture.h"
#include "EngineStory.h"

#include <QtTest>

#include <sqlite3.h>

#include <algorithm>

using namespace EngineStory;

namespace {
const QString B = QStringLiteral("Beta");
} // namespace

// Qt Test runs the private slots in the order declared here, and a slot whose name ends in _data
// fills the table for the slot of the same name without that ending. A new test must therefore be
// declared here as well as defined below, or it is never run.
class tst_Rollover : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rollLeavesDefaultsAbsent();
    void everyKeyOfThePeriodRolls_data();
    void everyKeyOfThePeriodRolls();
    void acrossMidnight();
    void dayRollMovesEveryPair();
    void pairsNoLongerListedAreNotRolled();
    void billingDayPastTheEndOfAShortMonth_data();
    void billingDayPastTheEndOfAShortMonth();
    void billingPeriodAcrossItsDayWhileTimed();
    void twoIspsOnTheSameBillingDay();
    void newPeriodMessageKeepsCounting();
    void firstRunWritesDefaults();
    void catchUpAtStart_data();
    void catchUpAtStart();
    void monthChangeWhileStoppedClearsWarnedFlags();
    void sameDayRestartRollsNothing();
    void repairsTooltipAndPosition_data();
    void repairsTooltipAndPosition();
    void unreadableLastExecDateIsReplaced();
    void clockSetBackRollsNothingTwice_data();
    void clockSetBackRollsNothingTwice();
    void quitDuringNewPeriodMessage_data();
    void quitDuringNewPeriodMessage();
    void dayRollWithTheUserListUnreadable();
    void foldMakesNoRowsOfDefaults_data();
    void foldMakesNoRowsOfDefaults();
};

// A connection timed over midnight is split between two days in the counters but stays one
// connection in the session and in the log. The billing period is not split, as 10 March to 11
// March is no change of month.
void tst_Rollover::acrossMidnight()
{
    // Starting two seconds before midnight gives each day two of the four firings, so the expected
    // day values are 2 and 2 while the session and the billing period both reach 4.
    EngineFixture f(at(2026, 3, 10, 23, 59, 58));
    f.addIsp(A);
    f.probe.up(A);
    f.ticks(4); // 23:59:58, 23:59:59, 00:00:00, 00:00:01
    QCOMPARE(f.engine.state().SessionSeconds, 4);
    QCOMPARE(f.pair(&Settings::GetLastDayTime, S, A), 2);
    QCOMPARE(f.pair(&Settings::GetDayTime, S, A), 2);
    QCOMPARE(f.isp(&Settings::GetLastTotalDayTime, A), 2);
    QCOMPARE(f.isp(&Settings::GetTotalDayTime, A), 2);
    // A connection belongs to the day on which it began: the count of 1 moves to the last day, and
    // the new day stays at 0 although two of its seconds are timed.
    QCOMPARE(f.pair(&Settings::GetLastDayNbConnect, S, A), 1);
    QCOMPARE(f.pair(&Settings::GetDayNbConnect, S, A), 0);
    QCOMPARE(f.pair(&Settings::GetBillingPeriodTime, S, A), 4);
    QCOMPARE(f.settings.GetLastExecDate().value(), QStringLiteral("2026-03-11"));
    // The fourth firing was at 00:00:01 and the clock then moved on a second, so the tick that
    // finds the line down runs at 00:00:02. That is the end time in the log line.
    f.probe.down();
    f.ticks(1);
    // Dated with the day it ended, starting at the time it had before midnight.
    QCOMPARE(f.logLines(S, A),
             QStringList{QStringLiteral("- 3/11/26   11:59:58 PM   12:00:02 AM  4 seconds. ")});
}

// The roll walks every listed user with every listed ISP, whether or not anything is connected.
// The only tick comes at 01:00 on 11 March, so the engine must already hold 10 March as its day
// from its start.
void tst_Rollover::dayRollMovesEveryPair()
{
    EngineFixture f(at(2026, 3, 10, 22));
    f.addUser(QStringLiteral("Ann"));
    f.addIsp(A);
    f.addIsp(B);
    for (const QString &user : {S, QStringLiteral("Ann")}) {
        for (const QString &isp : {A, B}) {
            // The value depends on the lengths of both names, so that a value moved to the wrong
            // pair tends to show: Ann with Alpha gets 108, Ann with Beta gets 107.
            f.settings.SetDayTime(user, isp, qint32(100 + user.size() + isp.size()));
            f.settings.SetDayNbConnect(user, isp, 3);
            f.settings.SetElapsedDayTime(user, isp, 1);
        }
    }
    // The ISP total is deliberately not the sum of its pairs. Finding 555 in the last total
    // afterwards proves that the roll moves the stored total and does not add it up again from the
    // users.
    f.settings.SetTotalDayTime(B, 555);
    f.clock.advance(3 * 3600);
    f.engine.tick();
    for (const QString &user : {S, QStringLiteral("Ann")}) {
        for (const QString &isp : {A, B}) {
            QCOMPARE(f.pair(&Settings::GetLastDayTime, user, isp),
                     qint32(100 + user.size() + isp.size()));
            // The current value must read 0 as well as the last one being filled: a roll that only
            // copied would count the old day again at the next midnight.
            QCOMPARE(f.pair(&Settings::GetDayTime, user, isp), 0);
            QCOMPARE(f.pair(&Settings::GetElapsedDayTime, user, isp), 0);
            QCOMPARE(f.pair(&Settings::GetLastDayNbConnect, user, isp), 3);
            QCOMPARE(f.pair(&Settings::GetDayNbConnect, user, isp), 0);
        }
    }
    QCOMPARE(f.isp(&Settings::GetLastTotalDayTime, B), 555);
    QCOMPARE(f.isp(&Settings::GetTotalDayTime, B), 0);
    QCOMPARE(f.windows.rows[1], QStringLiteral("000:00:00"));
    // Same month: no billing period begins.
    QVERIFY(f.windows.newPeriodMessages.isEmpty());
}

// The roll goes by the user and ISP lists and not by the keys in the store. Values left behind by
// a name in neither list keep their place, here 50 and 60, even when the other half of the pair is
// still listed.
void tst_Rollover::pairsNoLongerListedAreNotRolled()
{
    EngineFixture f(at(2026, 3, 10, 22));
    f.addIsp(A);
    f.settings.SetDayTime(QStringLiteral("Gone"), A, 50);
    f.settings.SetDayTime(S, QStringLiteral("Removed ISP"), 60);
    f.clock.advance(3 * 3600);
    f.engine.tick();
    QCOMPARE(f.pair(&Settings::GetDayTime, QStringLiteral("Gone"), A), 50);
    QCOMPARE(f.pair(&Settings::GetDayTime, S, QStringLiteral("Removed ISP")), 60);
}

// The day expected is the billing day brought into the range from 1 to the length of the month. So
// 31 becomes 30 in April and 28 in February 2026, 40 becomes 30 in April, and both 0 and -7 become
// 1.
void tst_Rollover::billingDayPastTheEndOfAShortMonth_data()
{
    QTest::addColumn<QDate>("month");
    QTest::addColumn<int>("resetDate");
    QTest::addColumn<int>("periodBeginsOn");
    QTest::newRow("31 in April") << QDate(2026, 4, 1) << 31 << 30;
    QTest::newRow("31 in February") << QDate(2026, 2, 1) << 31 << 28;
    QTest::newRow("29 in a leap February") << QDate(2028, 2, 1) << 29 << 29;
    QTest::newRow("30 in February") << QDate(2026, 2, 1) << 30 << 28;
    QTest::newRow("31 in March") << QDate(2026, 3, 1) << 31 << 31;
    QTest::newRow("15 in any month") << QDate(2026, 4, 1) << 15 << 15;
    QTest::newRow("0 read as 1") << QDate(2026, 4, 1) << 0 << 1;
    QTest::newRow("negative read as 1") << QDate(2026, 4, 1) << -7 << 1;
    QTest::newRow("40 in April") << QDate(2026, 4, 1) << 40 << 30;
}

// The program runs every day of a month at noon; the period begins once, on the day it should,
// and never runs over into the next month.
void tst_Rollover::billingDayPastTheEndOfAShortMonth()
{
    QFETCH(QDate, month);
    QFETCH(int, resetDate);
    QFETCH(int, periodBeginsOn);

    // The engine starts on the last day of the month before, so that day 1 of the tested month is
    // reached by a real change of month, which is what clears the warned flag.
    EngineFixture f(QDateTime(month.addDays(-1), QTime(12, 0)));
    f.addIsp(A, resetDate);
    // With the flag at 1 the earlier month's period counts as begun. At 0, the row "31 in April"
    // would begin a period at the very first tick, on 31 March, and the message list would hold
    // one entry too many.
    f.settings.SetWarnedFlag(A, 1);
    f.engine.tick();
    int begunOn = 0;
    for (int day = 1; day <= month.daysInMonth(); ++day) {
        f.clock.advance(86400);
        // Storing the day's number just before its tick marks which tick did the roll: if the
        // period begins on day 30, the last period's time must be 30 and the current one 0.
        f.settings.SetBillingPeriodTime(S, A, day);
        f.engine.tick();
        // Only the first day with a message is kept. A second period in the same month would not
        // change begunOn, which is why the whole message list is compared after the loop.
        if (!f.windows.newPeriodMessages.isEmpty() && begunOn == 0) {
            begunOn = day;
            QCOMPARE(f.pair(&Settings::GetLastBillingPeriodTime, S, A), day);
            QCOMPARE(f.pair(&Settings::GetBillingPeriodTime, S, A), 0);
        }
    }
    QCOMPARE(begunOn, periodBeginsOn);
    QCOMPARE(f.windows.newPeriodMessages,
             QStringList{QStringLiteral("A new billing period for Alpha has began")});
}

// The roll must first put the seconds counted so far into the ending period and then let the same
// tick count into the new one. The pair and the ISP total start from different values, 1000 and
// 2000, so that neither can be mistaken for the other.
void tst_Rollover::billingPeriodAcrossItsDayWhileTimed()
{
    // Billing day 1: the period begins at midnight of the change of month.
    EngineFixture f(at(2026, 3, 31, 23, 59, 58));
    f.addIsp(A, 1);
    f.settings.SetBillingPeriodTime(S, A, 1000);
    f.settings.SetTotalBillingPeriodTime(A, 2000);
    f.probe.up(A);
    f.ticks(2); // 23:59:58, 23:59:59
    f.ticks(3); // 00:00:00 rolls, then counts into the new period
    QCOMPARE(f.windows.newPeriodMessages.size(), 1);
    // Two seconds before midnight end the old period at 1000 + 2 and 2000 + 2. The three firings
    // from 00:00:00 on make the new period 3, and the session goes on over the change to 5.
    QCOMPARE(f.pair(&Settings::GetLastBillingPeriodTime, S, A), 1002);
    QCOMPARE(f.isp(&Settings::GetLastTotalBillingPeriodTime, A), 2002);
    QCOMPARE(f.pair(&Settings::GetBillingPeriodTime, S, A), 3);
    QCOMPARE(f.isp(&Settings::GetTotalBillingPeriodTime, A), 3);
    QCOMPARE(f.engine.state().SessionSeconds, 5);
    // The change of month clears the flag and the beginning of the period sets it again within the
    // same tick. Left at 0, it would let the next tick begin the period once more.
    QCOMPARE(f.isp(&Settings::GetWarnedFlag, A), 1);
    f.probe.down();
    f.ticks(1);
    // The rotation happened at midnight, before the line of this connection was written.
    QCOMPARE(f.logLines(S, A).size(), 1);
    QVERIFY(f.logLines(S, A, true).isEmpty());
}

// Both periods begin within one tick, in the order of the ISP list, and neither may take the
// other's values or log. The different figures 11 and 22 would show a mix-up.
void tst_Rollover::twoIspsOnTheSameBillingDay()
{
    EngineFixture f(at(2026, 5, 14, 12));
    f.addIsp(A, 15);
    f.addIsp(B, 15);
    // At 0 the flag says that May's period is still to begin, so on the 14th only the date holds
    // it back. The first tick checks this: 14 is before 15, and no message comes.
    f.settings.SetWarnedFlag(A, 0);
    f.settings.SetWarnedFlag(B, 0);
    f.settings.SetBillingPeriodTime(S, A, 11);
    f.settings.SetBillingPeriodTime(S, B, 22);
    f.settings.SetBillingPeriodNbConnect(S, B, 4);
    // Each ISP's log has a line of the ending period.
    QVERIFY(f.blackBox.WriteBlackBoxLine(S, A, QDate(2026, 5, 1), QTime(8, 0), QTime(8, 1), 60,
                                         QString()));
    QVERIFY(f.blackBox.WriteBlackBoxLine(S, B, QDate(2026, 5, 2), QTime(9, 0), QTime(9, 1), 60,
                                         QString()));
    f.engine.tick();
    QVERIFY(f.windows.newPeriodMessages.isEmpty());
    f.clock.advance(86400);
    f.engine.tick();
    QCOMPARE(f.windows.newPeriodMessages,
             (QStringList{QStringLiteral("A new billing period for Alpha has began"),
                          QStringLiteral("A new billing period for Beta has began")}));
    QCOMPARE(f.pair(&Settings::GetLastBillingPeriodTime, S, A), 11);
    QCOMPARE(f.pair(&Settings::GetLastBillingPeriodTime, S, B), 22);
    QCOMPARE(f.pair(&Settings::GetLastBillingPeriodNbConnect, S, B), 4);
    QCOMPARE(f.pair(&Settings::GetBillingPeriodNbConnect, S, B), 0);
    // Beginning a period rotates the log: the line of the old period is now read with the last
    // argument true, and the current log has no lines. The current file exists all the same, as
    // the next check shows for Beta.
    QCOMPARE(f.logLines(S, A, true).size(), 1);
    QCOMPARE(f.logLines(S, B, true).size(), 1);
    QVERIFY(f.logLines(S, A).isEmpty());
    QVERIFY(QFile::exists(f.blackBox.currentLogPath(S, B)));
    QCOMPARE(f.windows.rows[2], QStringLiteral("000:00:00"));
    // Once per month.
    f.clock.advance(86400);
    // On the 16th the billing day is still reached, so only the flag set the day before keeps the
    // two periods from beginning again.
    f.engine.tick();
    QCOMPARE(f.windows.newPeriodMessages.size(), 2);
}

// The message runs its own wait inside tick(), and the timer may fire again meanwhile. This test
// makes tick() re-enter itself and checks that the inner calls and the outer one do not count the
// same second twice.
void tst_Rollover::newPeriodMessageKeepsCounting()
{
    EngineFixture f(at(2026, 5, 31, 23, 59, 59));
    f.addIsp(A, 1);
    f.probe.up(A);
    f.engine.tick();
    // The value -1 cannot come from the counter, so the comparison below also fails if the message
    // was never shown and the function never ran.
    qint32 storedDuringMessage = -1;
    // The recording windows call this while the message counts as open. Its two nested ticks stand
    // for 00:00:01 and 00:00:02.
    f.windows.whileModal = [&] {
        f.clock.advance(1);
        f.engine.tick();
        f.clock.advance(1);
        f.engine.tick();
        storedDuringMessage = f.pair(&Settings::GetBillingPeriodTime, S, A);
    };
    f.clock.advance(1);
    f.engine.tick(); // midnight: new month, new period, message
    QCOMPARE(f.windows.newPeriodMessages.size(), 1);
    // The period was rolled before the message waited on the user, and firings while it was
    // open counted into the new period, each second once.
    QCOMPARE(storedDuringMessage, 3);
    // The value is still 3 after the message has closed: 00:00:00, 00:00:01 and 00:00:02. The
    // outer tick adds nothing more when it resumes, and the one second before midnight stays in
    // the last period.
    QCOMPARE(f.pair(&Settings::GetBillingPeriodTime, S, A), 3);
    QCOMPARE(f.pair(&Settings::GetLastBillingPeriodTime, S, A), 1);
}

// CheckLastRun() answers true only while no last date is stored. The first call writes today's
// date with the other defaults, so the second call answers false.
void tst_Rollover::firstRunWritesDefaults()
{
    EngineFixture f(at(2026, 3, 10));
    QVERIFY(f.engine.CheckLastRun(Screen, Window));
    QCOMPARE(f.settings.GetLastExecDate().value(), QStringLiteral("2026-03-10"));
    // The window is centred: half the screen less half the window gives 14400 - 1680 = 12720
    // across and 8100 - 660 = 7440 down.
    QCOMPARE(f.settings.GetXPos().value(), 1920 * 15 / 2 - 224 * 15 / 2);
    QCOMPARE(f.settings.GetYPos().value(), 1080 * 15 / 2 - 88 * 15 / 2);
    QCOMPARE(f.settings.GetBlackbox().value(), 1);
    QCOMPARE(f.settings.GetTooltip().value(), 1);
    QVERIFY(!f.engine.CheckLastRun(Screen, Window));
    f.engine.SetInitialTooltipText();
    QCOMPARE(f.engine.state().TooltipText, QStringLiteral("S: 000:00:00"));
}

void tst_Rollover::catchUpAtStart_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<int>("billingDay");
    QTest::addColumn<bool>("newPeriod");
    // The last run was on 2026-03-10, its period already begun (WarnedFlag 1).
    // Same month: the period that began on the 15th was begun already.
    QTest::newRow("days away in the same month") << at(2026, 3, 20) << 15 << false;
    // Only the year differs here, so a comparison of month and day numbers alone would see no
    // change at all. Twelve months away still begin just one period.
    QTest::newRow("a year later on the same date") << at(2027, 3, 10) << 1 << true;
}

// A start after days away rolls the day once, and begins a new billing period only when one
// began while the program was not running.
void tst_Rollover::catchUpAtStart()
{
    QFETCH(QDateTime, now);
    QFETCH(int, billingDay);
    QFETCH(bool, newPeriod);
    EngineFixture f(now);
    f.addIsp(A, billingDay);
    // The stored date stands for the end of the earlier run. It must be set before CheckLastRun(),
    // which compares it with the clock and then replaces it with today.
    f.settings.SetLastExecDate(QStringLiteral("2026-03-10"));
    f.settings.SetWarnedFlag(A, 1);
    f.settings.SetDayTime(S, A, 100);
    f.settings.SetBillingPeriodTime(S, A, 200);
    QVERIFY(!f.engine.CheckLastRun(Screen, Window));
    // However many days have passed, the day rolls once: the last day is the last one with a run,
    // 100 seconds. A roll for each missed day would have pushed these out and left 0.
    QCOMPARE(f.pair(&Settings::GetLastDayTime, S, A), 100);
    QCOMPARE(f.pair(&Settings::GetDayTime, S, A), 0);
    QCOMPARE(f.windows.newPeriodMessages.size(), newPeriod ? 1 : 0);
    QCOMPARE(f.pair(&Settings::GetLastBillingPeriodTime, S, A), newPeriod ? 200 : 0);
    QCOMPARE(f.pair(&Settings::GetBillingPeriodTime, S, A), newPeriod ? 0 : 200);
    QCOMPARE(f.settings.GetLastExecDate().value(), now.date().toString(Qt::ISODate));
    QCOMPARE(f.engine.state().LastSeenDate, now.date());
}

// Clearing the flag and beginning a period are two steps. On 5 March the new month clears both
// flags, but the billing day, the 10th, is still to come. Five days later each ISP begins its
// period.
void tst_Rollover::monthChangeWhileStoppedClearsWarnedFlags()
{
    EngineFixture f(at(2026, 3, 5));
    f.addIsp(A, 10);
    f.addIsp(B, 10);
    f.settings.SetLastExecDate(QStringLiteral("2026-01-20"));
    f.settings.SetWarnedFlag(A, 1);
    f.settings.SetWarnedFlag(B, 1);
    f.engine.CheckLastRun(Screen, Window);
    QCOMPARE(f.isp(&Settings::GetWarnedFlag, A), 0);
    QCOMPARE(f.isp(&Settings::GetWarnedFlag, B), 0);
    QVERIFY(f.windows.newPeriodMessages.isEmpty());
    f.clock.advance(5 * 86400);
    f.engine.tick();
    QCOMPARE(f.windows.newPeriodMessages.size(), 2);
}

// A second start on the same date must leave the day open, so that the time of both runs adds up
// in it: 42 stays current and nothing reaches the last day.
void tst_Rollover::sameDayRestartRollsNothing()
{
    EngineFixture f(at(2026, 3, 10));
    f.addIsp(A);
    f.settings.SetLastExecDate(QStringLiteral("2026-03-10"));
    f.settings.SetDayTime(S, A, 42);
    f.engine.CheckLastRun(Screen, Window);
    QCOMPARE(f.pair(&Settings::GetDayTime, S, A), 42);
    QCOMPARE(f.pair(&Settings::GetLastDayTime, S, A), 0);
}

// Each row spoils one setting at most. A tooltip value of 0, 5 or no number becomes 1, while 3 is
// kept. A position counts as on the screen up to and including the far edge: 1920 * 15 is kept,
// while one more than 1080 * 15 downwards is not.
void tst_Rollover::repairsTooltipAndPosition_data()
{
    QTest::addColumn<QString>("tooltip");
    QTest::addColumn<int>("expectedTooltip");
    QTest::addColumn<int>("x");
    QTest::addColumn<int>("y");
    QTest::addColumn<bool>("centred");
    QTest::newRow("tooltip 0") << "0" << 1 << 100 << 100 << false;
    QTest::newRow("tooltip 5") << "5" << 1 << 100 << 100 << false;
    QTest::newRow("tooltip 3 kept") << "3" << 3 << 100 << 100 << false;
    QTest::newRow("tooltip unreadable") << "x" << 1 << 100 << 100 << false;
    QTest::newRow("left of the screen") << "1" << 1 << -15 << 100 << true;
    QTest::newRow("below the screen") << "1" << 1 << 100 << 1080 * 15 + 1 << true;
    QTest::newRow("on the right edge") << "1" << 1 << 1920 * 15 << 100 << false;
}

void tst_Rollover::repairsTooltipAndPosition()
{
    QFETCH(QString, tooltip);
    QFETCH(int, expectedTooltip);
    QFETCH(int, x);
    QFETCH(int, y);
    QFETCH(bool, centred);
    EngineFixture f(at(2026, 3, 10));
    f.settings.SetLastExecDate(QStringLiteral("2026-03-10"));
    // The tooltip goes in as text through the store itself, because the row with "x" needs a value
    // that cannot be read as a number.
    f.store.PutValue(QStringLiteral("Setup"), QStringLiteral("Tooltip"), tooltip);
    f.settings.SetXPos(x);
    f.settings.SetYPos(y);
    f.engine.CheckLastRun(Screen, Window);
    QCOMPARE(f.settings.GetTooltip().value(), expectedTooltip);
    // One coordinate out of range resets both. With x at -15 and y at a valid 100, the result is
    // 12720 and 7440, so y is not kept either.
    QCOMPARE(f.settings.GetXPos().value(), centred ? 1920 * 15 / 2 - 224 * 15 / 2 : x);
    QCOMPARE(f.settings.GetYPos().value(), centred ? 1080 * 15 / 2 - 88 * 15 / 2 : y);
}

// A date that is not in ISO form tells nothing about how many days have passed. It is replaced
// with today and no day is rolled, so the 42 seconds survive. The answer is still false, since a
// stored date, even an unreadable one, means this is no first run.
void tst_Rollover::unreadableLastExecDateIsReplaced()
{
    EngineFixture f(at(2026, 3, 10));
    f.addIsp(A);
    f.settings.SetLastExecDate(QStringLiteral("10/03/2026"));
    f.settings.SetDayTime(S, A, 42);
    QVERIFY(!f.engine.CheckLastRun(Screen, Window));
    QCOMPARE(f.settings.GetLastExecDate().value(), QStringLiteral("2026-03-10"));
    QCOMPARE(f.pair(&Settings::GetDayTime, S, A), 42);
}

// Both rows cross midnight with billing day 1. The first reaches 1 January and begins a period
// too, over a change of year. The second reaches 11 March, where only the day may roll.
void tst_Rollover::clockSetBackRollsNothingTwice_data()
{
    QTest::addColumn<QDateTime>("beforeMidnight");
    QTest::addColumn<bool>("periodBegins");
    QTest::newRow("back across a month's end") << at(2026, 12, 31, 23, 59, 50) << true;
    QTest::newRow("back across midnight") << at(2026, 3, 10, 23, 59, 50) << false;
}

// Midnight passes with a connection timed across it; at 00:20 the clock is set back an hour, a
// connection is timed, the program is started again, and the clock runs on past midnight once
// more. Only the first midnight and the next real change of date roll anything.
void tst_Rollover::clockSetBackRollsNothingTwice()
{
    QFETCH(QDateTime, beforeMidnight);
    QFETCH(bool, periodBegins);
    // The date that the first midnight leads to. LastExecDate must stay at it while the clock is
    // behind, as that is how the engine knows this day was rolled already.
    const QDate rolledDay = beforeMidnight.date().addDays(1);
    EngineFixture f(beforeMidnight);
    f.addIsp(A, 1);
    f.settings.SetLastExecDate(beforeMidnight.date().toString(Qt::ISODate));
    // The current month's period has begun: the next begins on the 1st of the next month.
    f.settings.SetWarnedFlag(A, 1);
    f.settings.SetDayTime(S, A, 500);
    f.settings.SetTotalDayTime(A, 500);
    f.settings.SetBillingPeriodTime(S, A, 7000);
    f.settings.SetTotalBillingPeriodTime(A, 7000);
    QVERIFY(f.blackBox.WriteBlackBoxLine(S, A, beforeMidnight.date(), QTime(8, 0), QTime(8, 10),
                                         600, QString()));
    const QStringList oldLines = f.logLines(S, A);

    f.probe.up(A);
    f.ticks(20); // 23:59:50 to 00:00:09: 10 seconds on each day
    f.probe.down();
    f.ticks(1);
    // Collects what must hold from the first midnight until the next real date: 500 + 10 seconds
    // in the last day and, if a period began, 7000 + 10 in the last period. QVERIFY2 only leaves
    // this function when it fails, so the test runs on, and the text names the stage that failed.
    const auto checkRolledOnce = [&](const char *when) {
        QVERIFY2(f.pair(&Settings::GetLastDayTime, S, A) == 510, when);
        QVERIFY2(f.isp(&Settings::GetLastTotalDayTime, A) == 510, when);
        QVERIFY2(f.windows.newPeriodMessages.size() == (periodBegins ? 1 : 0), when);
        if (periodBegins) {
            QVERIFY2(f.pair(&Settings::GetLastBillingPeriodTime, S, A) == 7010, when);
            QVERIFY2(f.isp(&Settings::GetLastTotalBillingPeriodTime, A) == 7010, when);
            QVERIFY2(f.logLines(S, A, true) == oldLines, when);
        }
        QVERIFY2(f.settings.GetLastExecDate().value_or(QString()) ==
                     rolledDay.toString(Qt::ISODate),
                 when);
    };
    checkRolledOnce("after midnight");
    QCOMPARE(f.pair(&Settings::GetDayTime, S, A), 10);

    f.clock.advance(20 * 60);
    f.engine.tick(); // 00:20
    f.clock.setNow(QDateTime(beforeMidnight.date(), QTime(23, 20, 0)));
    f.probe.up(A);
    // These 30 seconds carry yesterday's date but are added to the day already opened, giving 10 +
    // 30 = 40. Moving them to the last day would change the 510 checked above.
    f.ticks(30);
    f.probe.down();
    f.ticks(1);
    checkRolledOnce("with the clock set back");
    QCOMPARE(f.pair(&Settings::GetDayTime, S, A), 40);

    // Started again while the clock is behind.
    f.engine.BeginStartup();
    // A start compares the stored date with the clock as well. Here the clock is a day behind the
    // stored date, and that must neither roll the day nor move the stored date back.
    f.engine.CheckLastRun(Screen, Window);
    checkRolledOnce("after a start with the clock set back");
    QCOMPARE(f.pair(&Settings::GetDayTime, S, A), 40);

    f.clock.setNow(QDateTime(beforeMidnight.date(), QTime(23, 59, 58)));
    f.ticks(4); // past midnight a second time
    f.clock.advance(30 * 60);
    f.engine.tick();
    checkRolledOnce("past midnight again");
    QCOMPARE(f.pair(&Settings::GetDayTime, S, A), 40);
    const qint32 periodTime = f.pair(&Settings::GetBillingPeriodTime, S, A);
    // With a new period only the seconds after the first midnight count, 10 + 30 = 40. Without
    // one, all of them do: 7000 + 10 + 10 + 30 = 7050. The logs follow: two connections, and the
    // older line as well where nothing was rotated.
    QCOMPARE(periodTime, periodBegins ? 40 : 7050);
    QCOMPARE(f.logLines(S, A).size(), periodBegins ? 2 : 3);

    // The next real change of date rolls once, and begins no period.
    f.clock.setNow(QDateTime(rolledDay.addDays(1), QTime(0, 0, 5)));
    f.engine.tick();
    f.clock.advance(3600);
    // The second tick an hour later guards against a repeated roll: rolling again would replace
    // the 40 in the last day with the new day's 0.
    f.engine.tick();
    QCOMPARE(f.pair(&Settings::GetLastDayTime, S, A), 40);
    QCOMPARE(f.pair(&Settings::GetDayTime, S, A), 0);
    QCOMPARE(f.windows.newPeriodMessages.size(), periodBegins ? 1 : 0);
    QCOMPARE(f.pair(&Settings::GetBillingPeriodTime, S, A), periodTime);
    QCOMPARE(f.settings.GetLastExecDate().value(), rolledDay.addDays(1).toString(Qt::ISODate));
}

void tst_Rollover::quitDuringNewPeriodMessage_data()
{
    QTest::addColumn<bool>("timedBefore");
    QTest::newRow("a connection timed across the new period") << true;
    QTest::newRow("a connection whose first tick brings the message") << false;
}

// The program can end while tick() is still waiting inside the message. When the message returns,
// the outer tick must find the timing ended and count nothing, and later ticks must not take the
// connection up again although the probe still reports it.
void tst_Rollover::quitDuringNewPeriodMessage()
{
    QFETCH(bool, timedBefore);
    EngineFixture f(at(2026, 5, 31, 23, 59, 58));
    f.addIsp(A, 1);
    if (timedBefore)
        f.probe.up(A);
    f.ticks(2); // 23:59:58 and 23:59:59
    // In the second row the line comes up only now, so the tick at midnight is the connection's
    // first and is interrupted by the message before it has counted anything. In the first row the
    // line is up already.
    f.probe.up(A);
    f.windows.whileModal = [&] { f.engine.EndTimingForQuit(); };
    f.ticks(1); // midnight: the new period's message, and the program ends meanwhile
    // The function is taken away before the ticks that follow, so that they alone show that timing
    // stays ended.
    f.windows.whileModal = nullptr;
    f.ticks(3);

    QCOMPARE(f.windows.newPeriodMessages.size(), 1);
    // Rolled once, before the message; nothing counted into the new period.
    QCOMPARE(f.pair(&Settings::GetBillingPeriodTime, S, A), 0);
    // With the line up before midnight, the two seconds belong to the ended period. In the other
    // row the connection was never counted, so there is no time, no connection count and no log
    // line.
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

namespace {
// Every connection opened while it is registered reads no text longer than 1000 bytes: a long
// stored value then fails its read (SQLITE_TOOBIG), while short ones read as usual.
int limitTextLength(sqlite3 *db, const char **, const sqlite3_api_routines *)
{
    // The limit belongs to the one connection passed in and lasts as long as it does. It therefore
    // still holds for the store after the extension has been cancelled.
    sqlite3_limit(db, SQLITE_LIMIT_LENGTH, 1000);
    return SQLITE_OK;
}
using AutoExtension = void (*)();
} // namespace

// The user list cannot be read at midnight: the ISPs' day totals still roll.
void tst_Rollover::dayRollWithTheUserListUnreadable()
{
    // The engine and its parts are put together by hand here, because the store has to be opened
    // while the length limit is registered.
    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/settings.sqlite");
    {
        // The writer works in a block of its own, so its store is gone before the file is opened
        // again. It needs a connection without the limit, as the user name of 2000 characters
        // would not fit within 1000 bytes.
        SettingsStore writer;
        QCOMPARE(writer.open(file), SettingsStore::OpenResult::Created);
        Settings settings(writer);
        QVERIFY(settings.SetUserList(S + QStringLiteral("\\") + QString(2000, QLatin1Char('u')) +
                                     QStringLiteral("\\")));
        QVERIFY(settings.SetIspList(IspToken(A) + QStringLiteral("\\")));
        QVERIFY(settings.SetTotalDayTime(A, 50));
        QVERIFY(settings.SetDayTime(S, A, 40));
    }
    // SQLite takes the entry point as a function without arguments but calls it with the three of
    // limitTextLength, which is why the cast is needed.
    const auto extension = reinterpret_cast<AutoExtension>(&limitTextLength);
    QCOMPARE(sqlite3_auto_extension(extension), SQLITE_OK);
    SettingsStore store;
    const auto opened = store.open(file);
    // Cancelled as soon as the store is open, before any check that could leave the test, so that
    // connections opened by other tests do not get the limit.
    sqlite3_cancel_auto_extension(extension);
    QCOMPARE(opened, SettingsStore::OpenResult::Opened);
    Settings settings(store);
    // Makes sure that the read really fails. If the limit did not work, the roll would find a
    // readable list and the test would prove nothing.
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

// A key that holds only its default stays absent through a roll: the current values go, and a
// last value whose current one was absent goes too (it reads its default, 0).
void tst_Rollover::rollLeavesDefaultsAbsent()
{
    EngineFixture f(at(2026, 3, 10, 12));
    f.addIsp(A);
    f.addIsp(B);
    f.settings.SetLastExecDate(QStringLiteral("2026-03-10"));
    f.settings.SetDayTime(S, A, 30);
    f.settings.SetElapsedDayTime(S, A, 1);
    f.settings.SetLastDayNbConnect(S, A, 4);
    f.settings.SetLastDayTime(S, B, 8);
    f.clock.advance(86400);
    f.ticks(1);
    // Reads the raw key, since the typed getter gives 0 both for a stored 0 and for no key. The
    // two marker texts keep an absent key apart from a failed read.
    const auto stored = [&](const QString &isp, const char *key) {
        return f.store
            .GetValue(SettingsBase::pairSection(S, isp), QLatin1String(key),
                      QStringLiteral("<absent>"))
            .value_or(QStringLiteral("<unreadable>"));
    };
    QCOMPARE(stored(A, "LastDayTime"), QStringLiteral("30"));
    QCOMPARE(stored(A, "DayTime"), QStringLiteral("<absent>"));
    QCOMPARE(stored(A, "ElapsedDayTime"), QStringLiteral("<absent>"));
    // The day had no connection count of its own, so the old 4 is removed and not kept. Keeping it
    // would show the count of two days ago as yesterday's.
    QCOMPARE(stored(A, "LastDayNbConnect"), QStringLiteral("<absent>"));
    QCOMPARE(stored(B, "LastDayTime"), QStringLiteral("<absent>"));
    QCOMPARE(stored(B, "LastDayNbConnect"), QStringLiteral("<absent>"));
    QCOMPARE(f.pair(&Settings::GetLastDayNbConnect, S, A), 0);
}

void tst_Rollover::everyKeyOfThePeriodRolls_data()
{
    QTest::addColumn<bool>("ofTheIsp");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("last"); // empty: a flag, which only goes back to its default
    QTest::addColumn<QString>("value");
    // A byte count above 4294967295 shows that the roll does not pass volumes through a 32-bit
    // number.
    const QString bytes = QStringLiteral("5000000123"); // past 32 bits
    const QString seconds = QStringLiteral("4321");
    const struct
    {
        const char *name;
        bool ofTheIsp;
        const char *current;
        const char *last;
        bool isBytes;
    } rows[] = {
        {"day time", false, "DayTime", "LastDayTime", false},
        {"day connections", false, "DayNbConnect", "LastDayNbConnect", false},
        {"day received", false, "DayReceived", "LastDayReceived", true},
        {"day sent", false, "DaySent", "LastDaySent", true},
        {"day time flag", false, "ElapsedDayTime", "", false},
        {"day volume flag", false, "ElapsedDayVolume", "", false},
        {"ISP day time", true, "TotalDayTime", "LastTotalDayTime", false},
        {"ISP day received", true, "TotalDayReceived", "LastTotalDayReceived", true},
        {"ISP day sent", true, "TotalDaySent", "LastTotalDaySent", true},
        {"period time", false, "BillingPeriodTime", "LastBillingPeriodTime", false},
        {"period connections", false, "BillingPeriodNbConnect", "LastBillingPeriodNbConnect",
         false},
        {"period received", false, "BillingPeriodReceived", "LastBillingPeriodReceived", true},
        {"period sent", false, "BillingPeriodSent", "LastBillingPeriodSent", true},
        {"period time flag", false, "ElapsedBillingPeriodTime", "", false},
        {"period volume flag", false, "ElapsedBillingPeriodVolume", "", false},
        {"ISP period time", true, "TotalBillingPeriodTime", "LastTotalBillingPeriodTime", false},
        {"ISP period received", true, "TotalBillingPeriodReceived",
         "LastTotalBillingPeriodReceived", true},
        {"ISP period sent", true, "TotalBillingPeriodSent", "LastTotalBillingPeriodSent", true},
    };
    // The value follows from the row: an empty last key marks a flag and stores 1, a byte counter
    // gets the long number, and the others get 4321.
    for (const auto &row : rows) {
        QTest::newRow(row.name) << row.ofTheIsp << QString::fromLatin1(row.current)
                                << QString::fromLatin1(row.last)
                                << (row.last[0] == 0 ? QStringLiteral("1")
                                    : row.isBytes    ? bytes
                                                     : seconds);
    }
}

// Midnight of a billing day rolls the day and the billing period: every counter of both, time
// and volume alike, for every listed pair and ISP, and their flags.
void tst_Rollover::everyKeyOfThePeriodRolls()
{
    QFETCH(bool, ofTheIsp);
    QFETCH(QString, current);
    QFETCH(QString, last);
    QFETCH(QString, value);
    const QString ann = QStringLiteral("Ann");
    EngineFixture f(at(2026, 3, 31, 22));
    f.addUser(ann);
    f.addIsp(A, 1);
    f.addIsp(B, 1);
    f.settings.SetWarnedFlag(A, 1);
    f.settings.SetWarnedFlag(B, 1);
    // This tick, still in March, settles the engine before the values are stored and shows that no
    // period begins early with both flags at 1.
    f.engine.tick();
    QVERIFY(f.windows.newPeriodMessages.isEmpty());
    // The two pairs cross both users with both ISPs, so a roll that stopped after the first user
    // or the first ISP leaves one of them untouched. The pair of the supervisor and Beta stays
    // free for the check of a last value without a current one.
    const QStringList sections =
        ofTheIsp ? QStringList{SettingsBase::ispSection(A), SettingsBase::ispSection(B)}
                 : QStringList{SettingsBase::pairSection(S, A), SettingsBase::pairSection(ann, B)};
    for (const QString &section : sections)
        QVERIFY(f.store.PutValue(section, current, value));
    // A last value whose current one is absent goes too.
    if (!last.isEmpty() && !ofTheIsp)
        QVERIFY(f.store.PutValue(SettingsBase::pairSection(S, B), last, value));

    f.clock.advance(3 * 3600); // 1 April, 01:00
    f.engine.tick();
    // One message for each ISP confirms that the billing period rolled along with the day. Without
    // it, the rows of period keys would test nothing.
    QCOMPARE(f.windows.newPeriodMessages.size(), 2);
    const auto stored = [&](const QString &section, const QString &key) {
        return f.store.GetValue(section, key, QStringLiteral("<absent>"))
            .value_or(QStringLiteral("<unreadable>"));
    };
    for (const QString &section : sections) {
        QCOMPARE(stored(section, current), QStringLiteral("<absent>"));
        if (!last.isEmpty())
            QCOMPARE(stored(section, last), value);
    }
    if (!last.isEmpty() && !ofTheIsp)
        QCOMPARE(stored(SettingsBase::pairSection(S, B), last), QStringLiteral("<absent>"));
}

void tst_Rollover::foldMakesNoRowsOfDefaults_data()
{
    QTest::addColumn<int>("bytes"); // -1: the link gives no counts
    QTest::addColumn<bool>("acrossMidnight");
    QTest::newRow("no counts") << -1 << false;
    QTest::newRow("no counts, across midnight") << -1 << true;
    QTest::newRow("no bytes moved") << 0 << false;
    QTest::newRow("bytes moved, across midnight") << 1000 << true;
}

// The fold of a connection (at its end, and at a roll-over while it is timed) writes the bytes
// it counted, and no row for a byte counter that only holds its default: an absent key reads 0
// already. A stored value it changes is written, 0 or not.
void tst_Rollover::foldMakesNoRowsOfDefaults()
{
    QFETCH(int, bytes);
    QFETCH(bool, acrossMidnight);
    EngineFixture f(at(2026, 3, 10, 23, 59, 53));
    f.addIsp(A);
    const QString pair = SettingsBase::pairSection(S, A);
    const QString isp = SettingsBase::ispSection(A);
    // A stored value the connection must carry on from, and the day's last values to be moved.
    QVERIFY(f.settings.SetBillingPeriodSent(S, A, 40));
    QVERIFY(f.settings.SetLastDayReceived(S, A, 70));
    // Zero counts are set before the line comes up, so the bytes set later appear as growth during
    // the connection. With -1 the probe is given no counts at all.
    if (bytes >= 0)
        f.probe.setBytes(0, 0);
    f.probe.up(A);
    f.ticks(2); // 23:59:54, 23:59:55
    if (bytes >= 0)
        f.probe.setBytes(quint64(bytes), quint64(bytes) / 10);
    f.ticks(acrossMidnight ? 6 : 1); // to 00:00:01, or 23:59:56
    // Checks that the row really did, or did not, cross midnight before its values are judged.
    QCOMPARE(f.settings.GetLastExecDate().value() == QStringLiteral("2026-03-11"), acrossMidnight);
    f.probe.down();
    f.ticks(1);
    QVERIFY(!f.store.live());
    const auto stored = [&](const QString &section, const char *key) {
        return f.store.GetValue(section, QLatin1String(key), QStringLiteral("<absent>"))
            .value_or(QStringLiteral("<unreadable>"));
    };
    // Turns an expected count into what the store should hold: 0 means no key, and another number
    // means its text.
    const auto expected = [](qint64 value) {
        return value == 0 ? QStringLiteral("<absent>") : QString::number(value);
    };
    // A link without counts is expected to store the same as one that moved nothing, so -1 becomes
    // 0. For 1000 received bytes the sent ones are 100.
    const qint64 received = std::max(bytes, 0);
    const qint64 sent = received / 10;
    // Across midnight the day's bytes were counted before it (the link's counts grew at the
    // tick of 23:59:56): they went to the day's last values.
    const qint64 dayReceived = acrossMidnight ? 0 : received;
    const qint64 daySent = acrossMidnight ? 0 : sent;
    QCOMPARE(stored(pair, "DayReceived"), expected(dayReceived));
    QCOMPARE(stored(pair, "DaySent"), expected(daySent));
    QCOMPARE(stored(isp, "TotalDayReceived"), expected(dayReceived));
    QCOMPARE(stored(isp, "TotalDaySent"), expected(daySent));
    QCOMPARE(stored(pair, "BillingPeriodReceived"), expected(received));
    // This key existed before, so it is present in every row: 40 when nothing was sent, 40 + 100 =
    // 140 in the last one. The connection adds to the stored value and does not start from 0.
    QCOMPARE(stored(pair, "BillingPeriodSent"), QString::number(40 + sent));
    QCOMPARE(stored(isp, "TotalBillingPeriodReceived"), expected(received));
    QCOMPARE(stored(isp, "TotalBillingPeriodSent"), expected(sent));
    if (acrossMidnight) {
        // Across midnight the 70 stored at the start is gone in both rows: 1000 takes its place
        // when bytes were counted, and the key is removed when there were none.
        QCOMPARE(stored(pair, "LastDayReceived"), expected(received));
        QCOMPARE(stored(isp, "LastTotalDaySent"), expected(sent));
    } else {
        QCOMPARE(stored(pair, "LastDayReceived"), QStringLiteral("70"));
    }
    // The time is counted as ever.
    QVERIFY(f.pair(&Settings::GetBillingPeriodTime, S, A) >= 3);
    // The typed getter must give 0 for the absent key, which is what allows the row to be left
    // out.
    QCOMPARE(f.settings.GetDayReceived(S, A).value_or(-1), dayReceived);
}

// Builds a main() with no GUI application, so the tests run without a display. The moc file
// included after it is needed because the class with Q_OBJECT is defined in this source file and
// not in a header.
QTEST_GUILESS_MAIN(tst_Rollover)
#include "tst_rollover.moc"
