/*
 * Drives the engine firing by firing against a fake clock, a fake link and scripted windows, then
 * compares the stored counters, the Black box lines and what the windows were told. A test sets
 * its users, ISPs and limits first, brings the link up, fires, drops the link, and needs one more
 * firing before the connection's line exists, since the engine learns of the change only when it
 * fires. The firing that detects a link already charges one second, so a link seen on n firings
 * counts n seconds. Code hung on the windows' whileModal runs while a firing is held inside a
 * question, login or prompt, which is how firings, hang-ups and quits are made to overlap it.
 */
#include "CommitObserver.h"
#include "EngineFixture.h"
#include "LiveRow.h"
#include "OtherConnection.h"
#include "base/DurationFormat.h"
#include "base/TrimTrailing.h"
#include "engine/AccessRule.h"
#include "engine/LimitNotices.h"
#include "engine/PairEdits.h"

#include <QtTest>

using Warning = EngineWindows::Warning;
// The limit tests carry both types as columns of their data tables, and QTest::addColumn and
// QFETCH work through Qt's meta-type system.
Q_DECLARE_METATYPE(QList<Warning>)
Q_DECLARE_METATYPE(Warning)

namespace {
// Used by the link switch, last session and quit tests near the end; the tests before them spell
// their names out.
const QString S = SupervisorName;
const QString A = QStringLiteral("Alpha");
const QString B = QStringLiteral("Beta");
} // namespace

// Qt Test runs each private slot as a test, and a slot with the same name plus _data fills its
// table first. The engine tests each build their own fixture, so no counter, line or open
// connection passes from one test or row to the next.
class tst_Engine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void trimTrailing_data();
    void trimTrailing();
    void secondsSinceStart_data();
    void secondsSinceStart();

    void connectionStory_data();
    void connectionStory();
    void firstTimedTickShowsOneSecond();
    void oneCharacterEntryNameSurvives();
    void blankEntryNameKeepsTheIspListWalkable();
    void questionBlocksFirings();
    void declinedConnectionAsksAgainOnlyForTheNext();
    void newIspPromptKeepsCounting();
    void newIspPromptWhenConnectionEndsMeanwhile();
    void newIspPromptClosedWithoutADayAsksAgain();
    void refusedLoginAsksAgainAndLogsNothing();
    void loginTimesTheChosenUser();
    void limits_data();
    void limits();
    void limitHoldsForARedial_data();
    void limitHoldsForARedial();
    void linkGoneDuringTheLogin_data();
    void linkGoneDuringTheLogin();
    void userListUnreadableAsksForALogin();
    void dayWarningOncePerDay();
    void quitWritesStarLine();
    void refreshCaptionAndTooltip_data();
    void refreshCaptionAndTooltip();
    void idleTicksWriteNothing();
    void unreadableValueSkipsOnlyItsStep();
    void firingsWithoutWindowsAnswerNo();
    void linkSwitchBetweenTicks_data();
    void linkSwitchBetweenTicks();
    void lastSessionTimeGoesToItsOwnPair_data();
    void lastSessionTimeGoesToItsOwnPair();
    void quitWhileTheTickWaits_data();
    void quitWhileTheTickWaits();
};

// Blanks and NULs go from the end only. The one-letter row guards against a trim that stops short
// or eats the last remaining character, and the rows with a blank or a NUL inside against one that
// cuts at the first it meets.
void tst_Engine::trimTrailing_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("trimmed");
    QTest::newRow("name and one NUL") << QStringLiteral("MyISP") + QChar(0) << "MyISP";
    QTest::newRow("two letters, two blanks") << "ab  "
                                             << "ab";
    QTest::newRow("one letter stays") << "X"
                                      << "X";
    QTest::newRow("blanks and NULs only")
        << QStringLiteral(" ") + QChar(0) + QStringLiteral(" ") << "";
    QTest::newRow("blank between words stays") << "My ISP"
                                               << "My ISP";
    QTest::newRow("NUL inside stays") << QStringLiteral("a") + QChar(0) + QStringLiteral("b")
                                      << QStringLiteral("a") + QChar(0) + QStringLiteral("b");
    QTest::newRow("empty") << ""
                           << "";
}

void tst_Engine::trimTrailing()
{
    QFETCH(QString, text);
    QFETCH(QString, trimmed);
    QCOMPARE(TrimTrailing(text), trimmed);
}

void tst_Engine::secondsSinceStart_data()
{
    // Milliseconds since boot become whole seconds by rounding to the nearest, with an exact half
    // going to the even neighbour: 1500 lies between 1 and 2 and gives 2, while 2500 lies between
    // 2 and 3 and also gives 2.
    QTest::addColumn<qint64>("milliseconds");
    QTest::addColumn<qint64>("seconds");
    QTest::newRow("zero") << qint64(0) << qint64(0);
    QTest::newRow("below half") << qint64(1499) << qint64(1);
    QTest::newRow("half to even, down") << qint64(2500) << qint64(2);
    QTest::newRow("half to even, up") << qint64(1500) << qint64(2);
    QTest::newRow("above half") << qint64(2501) << qint64(3);
    // Past 2^31 milliseconds (24.9 days) and past 2^32 (49.7 days): no saturation, no wrap.
    QTest::newRow("25 days up") << qint64(2147483648) << qint64(2147484);
    // 60 days are 5184000000 milliseconds, more than 32 bits hold, so both the factor and the
    // result have to stay qint64 all the way.
    QTest::newRow("60 days up") << qint64(60) * 86400 * 1000 << qint64(60) * 86400;
}

// Only the clock is under test here, so no fixture or engine is built.
void tst_Engine::secondsSinceStart()
{
    QFETCH(qint64, milliseconds);
    QFETCH(qint64, seconds);
    FakeClock clock;
    clock.setBootMilliseconds(milliseconds);
    QCOMPARE(clock.SecondsSinceStart(), seconds);
}

// A line seen for some ticks, then dropped; the stored counters and the Black box afterwards.
void tst_Engine::connectionStory_data()
{
    // An askBeforeTiming of 1 makes the engine ask before it times, and answerYes is what the
    // scripted window replies. An empty expectedLine stands for no Black box line at all, not for
    // a blank one.
    QTest::addColumn<int>("askBeforeTiming");
    QTest::addColumn<bool>("answerYes");
    QTest::addColumn<int>("ticksUp");
    QTest::addColumn<int>("expectedSeconds");
    QTest::addColumn<int>("expectedConnections");
    QTest::addColumn<QString>("expectedLine");

    // Found by the firing at 9:15:02 and missed by the one at 9:15:03: the line spans those two
    // instants and one firing was charged, so length and instants agree. The line ends in a blank,
    // after which quitWritesStarLine expects its star.
    QTest::newRow("one tick is one second")
        << 0 << true << 1 << 1 << 1 << "- 3/10/26   9:15:02 AM   9:15:03 AM  1 second. ";
    QTest::newRow("seen 42 ticks")
        << 0 << true << 42 << 42 << 1 << "- 3/10/26   9:15:02 AM   9:15:44 AM  42 seconds. ";
    QTest::newRow("asked and timed")
        << 1 << true << 60 << 60 << 1
        << "- 3/10/26   9:15:02 AM   9:16:02 AM  1 minute and 0 second. ";
    // A refusal leaves nothing behind: 30 firings with the link up add no second, no connection
    // and no line.
    QTest::newRow("declined at the question") << 1 << false << 30 << 0 << 0 << "";
}

void tst_Engine::connectionStory()
{
    QFETCH(int, askBeforeTiming);
    QFETCH(bool, answerYes);
    QFETCH(int, ticksUp);
    QFETCH(int, expectedSeconds);
    QFETCH(int, expectedConnections);
    QFETCH(QString, expectedLine);

    EngineFixture f;
    f.addIsp(QStringLiteral("MyISP"));
    f.settings.SetAskBeforeTiming(askBeforeTiming);
    f.windows.answerYes = answerYes;

    f.probe.up(QStringLiteral("MyISP"));
    f.ticks(ticksUp);
    f.probe.down();
    // The first firing finds the link gone and closes the connection; the second runs idle and
    // must add neither a second nor another line.
    f.ticks(2);

    const QString s = SupervisorName;
    const QString isp = QStringLiteral("MyISP");
    QCOMPARE(f.windows.questions.size(), askBeforeTiming == 1 ? 1 : 0);
    // A connection is charged in four places, the day and billing period of the user and ISP pair
    // and the same two totals of the ISP, and with a single user they must agree.
    QCOMPARE(f.pair(&Settings::GetDayTime, s, isp), expectedSeconds);
    QCOMPARE(f.pair(&Settings::GetBillingPeriodTime, s, isp), expectedSeconds);
    QCOMPARE(f.isp(&Settings::GetTotalDayTime, isp), expectedSeconds);
    QCOMPARE(f.isp(&Settings::GetTotalBillingPeriodTime, isp), expectedSeconds);
    QCOMPARE(f.pair(&Settings::GetDayNbConnect, s, isp), expectedConnections);
    QCOMPARE(f.pair(&Settings::GetBillingPeriodNbConnect, s, isp), expectedConnections);
    QCOMPARE(f.logLines(s, isp),
             expectedLine.isEmpty() ? QStringList() : QStringList{expectedLine});
    // Back to idle.
    QVERIFY(!f.engine.state().TimingActive);
    QVERIFY(!f.engine.state().ConnectionStarted);
    QVERIFY(f.engine.state().NewConnectionPending);
    QVERIFY(f.windows.setupEnabled);
    // The idle state differs in one point: a timed connection clears CurrentIsp when it ends,
    // while a declined one leaves the name there.
    QCOMPARE(f.engine.state().CurrentIsp, expectedConnections ? QString() : isp);
}

// The three rows show session, day and billing period in that order. With 100 seconds stored for
// the day, the first firing gives 101, shown as 000:01:41, while the other two start from nothing
// and show one second. Setup is locked as soon as timing runs.
void tst_Engine::firstTimedTickShowsOneSecond()
{
    EngineFixture f;
    f.addIsp(QStringLiteral("MyISP"));
    f.settings.SetDayTime(SupervisorName, QStringLiteral("MyISP"), 100);
    f.probe.up(QStringLiteral("MyISP"));
    f.engine.tick();
    QCOMPARE(f.windows.rows[0], QStringLiteral("000:00:01"));
    QCOMPARE(f.windows.rows[1], QStringLiteral("000:01:41"));
    QCOMPARE(f.windows.rows[2], QStringLiteral("000:00:01"));
    QVERIFY(!f.windows.setupEnabled);
}

// The link reports the name with a NUL at its end. The engine must trim that before using the name
// as a key, and must keep the single letter that remains.
void tst_Engine::oneCharacterEntryNameSurvives()
{
    EngineFixture f;
    f.probe.up(QStringLiteral("X") + QChar(0));
    f.engine.tick();
    QCOMPARE(f.engine.state().CurrentIsp, QStringLiteral("X"));
    QCOMPARE(f.isp(&Settings::GetTotalDayTime, QStringLiteral("X")), 1);
}

// A name of blanks only is trimmed to the empty name, and its two seconds are stored under that.
// Its entry in the ISP list must still be a token that is not empty, because the walk takes an
// empty token for the end and would not reach Last.
void tst_Engine::blankEntryNameKeepsTheIspListWalkable()
{
    EngineFixture f;
    f.addIsp(QStringLiteral("First"));
    f.probe.up(QStringLiteral("   "));
    f.ticks(2);
    f.probe.down();
    f.ticks(1);
    f.probe.up(QStringLiteral("Last"));
    f.ticks(1);
    // Every ISP is still reached by a walk of the list.
    const QString list = f.settings.GetIspList().value();
    QStringList walked;
    // Asking with an empty list first starts the walk over. NextName keeps its place between
    // calls, and the result of this call is of no use.
    f.names.NextName(QString());
    for (QString t = f.names.NextName(list); !t.isEmpty(); t = f.names.NextName(list))
        walked << IspNameFromToken(t);
    QCOMPARE(walked, (QStringList{QStringLiteral("First"), QString(), QStringLiteral("Last")}));
    QCOMPARE(f.isp(&Settings::GetTotalDayTime, QString()), 2);
}

void tst_Engine::questionBlocksFirings()
{
    EngineFixture f;
    f.addIsp(QStringLiteral("MyISP"));
    f.settings.SetAskBeforeTiming(1);
    // The user takes three seconds to answer; the timer fires meanwhile.
    f.windows.whileModal = [&] {
        for (int i = 0; i < 3; ++i) {
            f.clock.advance(1);
            f.engine.tick();
            QCOMPARE(f.pair(&Settings::GetDayTime, SupervisorName, QStringLiteral("MyISP")), 0);
        }
    };
    f.probe.up(QStringLiteral("MyISP"));
    f.engine.tick();
    QCOMPARE(f.windows.questions.size(), 1);
    // The time spent answering counts: the connection started at the tick that detected it.
    QCOMPARE(f.engine.state().SessionSeconds, 4);
    QCOMPARE(f.pair(&Settings::GetDayNbConnect, SupervisorName, QStringLiteral("MyISP")), 1);
}

// The answer holds as long as the link stays up: five firings, one question. Only a firing that
// sees the link down makes the engine ready to ask again, so the drop needs its own tick before
// the redial.
void tst_Engine::declinedConnectionAsksAgainOnlyForTheNext()
{
    EngineFixture f;
    f.addIsp(QStringLiteral("MyISP"));
    f.settings.SetAskBeforeTiming(1);
    f.windows.answerYes = false;
    f.probe.up(QStringLiteral("MyISP"));
    f.ticks(5);
    QCOMPARE(f.windows.questions.size(), 1);
    f.probe.down();
    f.ticks(1);
    f.probe.up(QStringLiteral("MyISP"));
    f.ticks(1);
    QCOMPARE(f.windows.questions.size(), 2);
    QVERIFY(f.logLines(SupervisorName, QStringLiteral("MyISP")).isEmpty());
}

// An ISP missing from the list opens the billing date prompt from inside the tick. Unlike the
// timing question, this prompt does not stop the count: one second is written before it opens, and
// three firings inside it bring the day to 4.
void tst_Engine::newIspPromptKeepsCounting()
{
    EngineFixture f;
    const QString isp = QStringLiteral("New ISP");
    int dayTimeWhenPromptOpened = -1;
    // Plays the part of the user picking a day in the prompt: it stores 17 as the reset date under
    // the name the engine passes in.
    f.windows.onBillingDate = [&](const QString &name) { f.settings.SetResetDate(name, 17); };
    f.windows.whileModal = [&] {
        dayTimeWhenPromptOpened = f.pair(&Settings::GetDayTime, SupervisorName, isp);
        for (int i = 0; i < 3; ++i) {
            f.clock.advance(1);
            f.engine.tick();
        }
    };
    f.probe.up(isp);
    f.engine.tick();

    // Counters were written before the prompt; firings inside it went on counting but did not
    // prompt again.
    QCOMPARE(dayTimeWhenPromptOpened, 1);
    QCOMPARE(f.windows.billingPrompts, QStringList{isp});
    QCOMPARE(f.windows.billingLabels.first(),
             QStringLiteral("You have never used New ISP with Quorvel before. Please select the "
                            "date when this ISP starts billing you."));
    QCOMPARE(f.pair(&Settings::GetDayTime, SupervisorName, isp), 4);
    // The tick that opened the prompt shows the counts as they are when it closes, not as they
    // were when it opened.
    QCOMPARE(f.windows.rows[0], QStringLiteral("000:00:04"));
    QCOMPARE(f.windows.rows[1], QStringLiteral("000:00:04"));
    // Choosing a day is also what puts the ISP on the list, as its token followed by a backslash.
    // Once it is there, the three later firings open no further prompt.
    QCOMPARE(f.settings.GetIspList().value(), IspToken(isp) + QLatin1Char('\\'));
    QCOMPARE(f.isp(&Settings::GetResetDate, isp), 17);
    f.ticks(3);
    QCOMPARE(f.windows.billingPrompts.size(), 1);
}

// The connection both goes on and ends inside the prompt. The detecting firing and the first
// nested one charge a second each, the second nested one finds the link down and writes the line.
// The outer tick then resumes with no connection left, and must not write the line again.
void tst_Engine::newIspPromptWhenConnectionEndsMeanwhile()
{
    EngineFixture f;
    const QString isp = QStringLiteral("Short");
    f.windows.whileModal = [&] {
        f.clock.advance(1);
        f.engine.tick();
        f.probe.down();
        f.clock.advance(1);
        f.engine.tick();
    };
    f.probe.up(isp);
    f.engine.tick();
    // The name taken when the prompt opened is listed; the connection's line was written once.
    QCOMPARE(f.settings.GetIspList().value(), IspToken(isp) + QLatin1Char('\\'));
    QCOMPARE(f.logLines(SupervisorName, isp).size(), 1);
    QVERIFY(f.windows.warnings.isEmpty());
    QCOMPARE(f.pair(&Settings::GetDayTime, SupervisorName, isp), 2);
}

// Closing the prompt without a day leaves the ISP off the list, so the next firing meets an
// unknown ISP again and asks. Of the two later firings only the first prompts, since its answer
// lists the ISP: two prompts in all.
void tst_Engine::newIspPromptClosedWithoutADayAsksAgain()
{
    EngineFixture f;
    const QString isp = QStringLiteral("Unasked");
    f.windows.billingDayChosen = false;
    f.probe.up(isp);
    f.engine.tick();
    QCOMPARE(f.settings.GetIspList().value(), QString());
    QVERIFY(!f.engine.state().BillingDateDialogOpen);
    f.windows.billingDayChosen = true;
    f.ticks(2);
    QCOMPARE(f.windows.billingPrompts, (QStringList{isp, isp}));
    QCOMPARE(f.settings.GetIspList().value(), IspToken(isp) + QLatin1Char('\\'));
}

// With a second user a login is needed. Refused, it leaves the connection pending, so each firing
// that still sees the link asks again: two firings, two logins. Neither the drop nor the quit may
// then write a line, as timing never began.
void tst_Engine::refusedLoginAsksAgainAndLogsNothing()
{
    EngineFixture f;
    f.addUser(QStringLiteral("Ann"));
    f.addIsp(QStringLiteral("MyISP"));
    f.windows.loginAs = NoUserName;
    f.probe.up(QStringLiteral("MyISP"));
    f.ticks(2);
    QCOMPARE(f.windows.logins, 2);
    QVERIFY(f.engine.state().NewConnectionPending);
    QVERIFY(!f.engine.state().TimingActive);
    f.probe.down();
    f.ticks(1);
    f.engine.EndTimingForQuit();
    QVERIFY(f.logLines(NoUserName, QStringLiteral("MyISP")).isEmpty());
    QVERIFY(f.logLines(SupervisorName, QStringLiteral("MyISP")).isEmpty());
    QCOMPARE(f.pair(&Settings::GetDayNbConnect, NoUserName, QStringLiteral("MyISP")), 0);
}

// One login covers the whole connection, and its seconds, count and line go to the user it
// returned. The Supervisor, who would be timed if no login were needed, gets nothing.
void tst_Engine::loginTimesTheChosenUser()
{
    EngineFixture f;
    f.addUser(QStringLiteral("Ann"));
    f.addIsp(QStringLiteral("MyISP"));
    f.windows.loginAs = QStringLiteral("Ann");
    f.probe.up(QStringLiteral("MyISP"));
    f.ticks(3);
    f.probe.down();
    f.ticks(1);
    QCOMPARE(f.windows.logins, 1);
    QCOMPARE(f.pair(&Settings::GetDayTime, QStringLiteral("Ann"), QStringLiteral("MyISP")), 3);
    QCOMPARE(f.pair(&Settings::GetDayTime, SupervisorName, QStringLiteral("MyISP")), 0);
    QCOMPARE(f.logLines(QStringLiteral("Ann"), QStringLiteral("MyISP")).size(), 1);
}

void tst_Engine::limits_data()
{
    // A limit is reached when the counter equals it, and a negative limit means none. A limit of 0
    // is therefore a real one, already passed by the second that the first firing charges.
    QTest::addColumn<int>("maxSession");
    QTest::addColumn<int>("maxDay");
    QTest::addColumn<int>("maxMonth");
    QTest::addColumn<int>("storedDay");
    QTest::addColumn<int>("ticks");
    QTest::addColumn<bool>("refused"); // the system refuses to hang up
    QTest::addColumn<QList<Warning>>("warnings");
    QTest::addColumn<int>("hangUps");

    QTest::newRow("no limits") << -1 << -1 << -1 << 0 << 3 << false << QList<Warning>{} << 0;
    QTest::newRow("any negative is no limit")
        << -5 << -2 << -100 << 0 << 3 << false << QList<Warning>{} << 0;
    QTest::newRow("session 0 on the first tick, the line cut")
        << 0 << -1 << -1 << 0 << 2 << false << QList<Warning>{Warning::Session} << 1;
    // The session warning has no stored flag to hold it back, so it returns on each firing while
    // the link stays up, unlike the day's warning below.
    QTest::newRow("session shown and tried every tick while the line stays up")
        << 0 << -1 << -1 << 0 << 2 << true << QList<Warning>{Warning::Session, Warning::Session}
        << 2;
    QTest::newRow("session reached at its second")
        << 3 << -1 << -1 << 0 << 4 << false << QList<Warning>{Warning::Session} << 1;
    QTest::newRow("day once") << -1 << 2 << -1 << 0 << 4 << false << QList<Warning>{Warning::Day}
                              << 1;
    // Reached on the second of four firings. The window shows once, but the hang-up is tried on
    // the second, third and fourth, hence 3.
    QTest::newRow("day shown once, tried every tick while the line stays up")
        << -1 << 2 << -1 << 0 << 4 << true << QList<Warning>{Warning::Day} << 3;
    // 99 seconds stored plus the one of the first firing make 100, which meets the limit.
    QTest::newRow("day counts what was stored before")
        << -1 << 100 << -1 << 99 << 1 << false << QList<Warning>{Warning::Day} << 1;
    QTest::newRow("month once") << -1 << -1 << 1 << 0 << 3 << false
                                << QList<Warning>{Warning::Month} << 1;
    // The three warnings come in the fixed order session, day, month, and they share a single
    // hang-up instead of asking for one each.
    QTest::newRow("all three on one tick, one hang-up")
        << 0 << 0 << 0 << 0 << 1 << false
        << QList<Warning>{Warning::Session, Warning::Day, Warning::Month} << 1;
}

void tst_Engine::limits()
{
    QFETCH(int, maxSession);
    QFETCH(int, maxDay);
    QFETCH(int, maxMonth);
    QFETCH(int, storedDay);
    QFETCH(int, ticks);
    QFETCH(bool, refused);
    QFETCH(QList<Warning>, warnings);
    QFETCH(int, hangUps);

    EngineFixture f;
    f.probe.refuseHangUp(refused);
    const QString s = SupervisorName;
    const QString isp = QStringLiteral("MyISP");
    f.addIsp(isp);
    f.settings.SetMaxSessionTime(s, isp, maxSession);
    f.settings.SetMaxDayTime(s, isp, maxDay);
    f.settings.SetMaxBillingPeriodTime(s, isp, maxMonth);
    f.settings.SetDayTime(s, isp, storedDay);
    f.probe.up(isp);
    f.ticks(ticks);
    QCOMPARE(f.windows.warnings, warnings);
    QCOMPARE(f.probe.hangUps(), hangUps);
    // A refused hang-up is told once for the connection, however often it is tried.
    QCOMPARE(f.windows.problems.count(EngineWindows::Problem::HangUp), refused ? 1 : 0);
    // The elapsed flags are stored when a day or month warning is shown. They keep that warning
    // from coming back on a later connection; the session limit has none.
    QCOMPARE(f.pair(&Settings::GetElapsedDayTime, s, isp), warnings.contains(Warning::Day) ? 1 : 0);
    QCOMPARE(f.pair(&Settings::GetElapsedBillingPeriodTime, s, isp),
             warnings.contains(Warning::Month) ? 1 : 0);
}

// The limit of 2 is met on the second firing and the link is cut. The redial on the same day
// passes the limit at once, at 3 seconds, yet brings no second window, because the stored flag
// outlives the connection.
void tst_Engine::dayWarningOncePerDay()
{
    EngineFixture f;
    const QString isp = QStringLiteral("MyISP");
    f.addIsp(isp);
    f.settings.SetMaxDayTime(SupervisorName, isp, 2);
    f.probe.up(isp);
    f.ticks(3);
    f.probe.down();
    f.ticks(1);
    f.probe.up(isp);
    f.ticks(3);
    QCOMPARE(f.windows.warnings, QList<Warning>{Warning::Day});
    // The next day the flag is cleared and the warning comes again.
    f.probe.down();
    // The firing after this jump runs on the new date with the link down, before the redial. The
    // limit is then lowered to 1 so that a single second reaches it.
    f.clock.advance(86400);
    f.ticks(1);
    f.settings.SetMaxDayTime(SupervisorName, isp, 1);
    f.probe.up(isp);
    f.ticks(1);
    QCOMPARE(f.windows.warnings, (QList<Warning>{Warning::Day, Warning::Day}));
}

void tst_Engine::quitWritesStarLine()
{
    EngineFixture f;
    const QString isp = QStringLiteral("MyISP");
    f.addIsp(isp);
    f.probe.up(isp);
    f.ticks(5);
    f.engine.EndTimingForQuit();
    // A second call must find no timing left to end, or the Black box would hold two star lines
    // for one connection.
    f.engine.EndTimingForQuit();
    QCOMPARE(f.logLines(SupervisorName, isp),
             QStringList{QStringLiteral("- 3/10/26   9:15:02 AM   9:15:07 AM  5 seconds. *")});
    // Quitting stores the session's length at once. After an ordinary drop it waits until the next
    // connection begins, as lastSessionTimeGoesToItsOwnPair shows.
    QCOMPARE(f.pair(&Settings::GetLastSessionTime, SupervisorName, isp), 5);
    // The totals stay as the last tick wrote them.
    QCOMPARE(f.pair(&Settings::GetDayTime, SupervisorName, isp), 5);
}

void tst_Engine::refreshCaptionAndTooltip_data()
{
    // The tooltip setting chooses which counter is shown: 1 the session, 2 the day, 3 the billing
    // period; 0 and 4 leave the program's name. After three firings the stored 100 has become 103,
    // or 1:43, and the stored 3600 has become 3603, or 1:00:03.
    QTest::addColumn<int>("tooltip");
    QTest::addColumn<bool>("timerInCaption");
    QTest::addColumn<QString>("caption");
    QTest::newRow("session") << 1 << true << "S: 000:00:03";
    QTest::newRow("day") << 2 << true << "D: 000:01:43";
    QTest::newRow("month") << 3 << true << "M: 001:00:03";
    QTest::newRow("none") << 4 << true << "Quorvel 3.0";
    QTest::newRow("absent") << 0 << true << "Quorvel 3.0";
    QTest::newRow("window shown") << 1 << false << "Quorvel 3.0";
}

void tst_Engine::refreshCaptionAndTooltip()
{
    QFETCH(int, tooltip);
    QFETCH(bool, timerInCaption);
    QFETCH(QString, caption);
    EngineFixture f;
    const QString isp = QStringLiteral("MyISP");
    f.addIsp(isp);
    f.settings.SetDayTime(SupervisorName, isp, 100);
    f.settings.SetBillingPeriodTime(SupervisorName, isp, 3600);
    f.settings.SetTooltip(tooltip);
    f.probe.up(isp);
    f.ticks(2);
    // Switched on after two firings, so the third has to build the caption. The tooltip text
    // follows the same choice and must equal it.
    f.engine.SetTimerInCaption(timerInCaption);
    f.engine.tick();
    QCOMPARE(f.windows.caption, caption);
    QCOMPARE(f.engine.state().TooltipText, caption);
}

// The store's version is read only after the firing that closes the connection, since that one
// still writes. From there on, 20 firings without a link must not commit anything.
void tst_Engine::idleTicksWriteNothing()
{
    EngineFixture f;
    f.addIsp(QStringLiteral("MyISP"));
    f.probe.up(QStringLiteral("MyISP"));
    f.ticks(3);
    f.probe.down();
    f.ticks(1);

    CommitObserver observer(f.storeFile());
    const qint64 before = observer.version();
    QVERIFY(before >= 0);
    f.ticks(20);
    QCOMPARE(observer.version(), before);
    // ...and the observer does see a timed tick's commit.
    f.probe.up(QStringLiteral("MyISP"));
    f.ticks(1);
    QVERIFY(observer.version() != before);
}

// A day or month limit reached, OK, and a redial the same day or period: the redial is hung up at
// its first tick and told why, without the limit's window a second time. A reset brings the
// counter back under its limit and clears the flag, so the limit is warned again when reached.
void tst_Engine::limitHoldsForARedial_data()
{
    QTest::addColumn<Warning>("which");
    QTest::newRow("day") << Warning::Day;
    QTest::newRow("month") << Warning::Month;
}

void tst_Engine::limitHoldsForARedial()
{
    QFETCH(Warning, which);
    EngineFixture f;
    const QString s = SupervisorName;
    const QString isp = QStringLiteral("MyISP");
    f.addIsp(isp);
    // The day and month limits follow the same rules, so the row picks the setter, the counter and
    // the reset to use, and the steps below serve both.
    const bool day = which == Warning::Day;
    (f.settings.*(day ? &Settings::SetMaxDayTime : &Settings::SetMaxBillingPeriodTime))(s, isp, 3);
    const auto counter = day ? &Settings::GetDayTime : &Settings::GetBillingPeriodTime;
    // Counts the notices of this limit only, and only those with the exact text for a limit
    // already reached.
    const auto reachedNotices = [&] {
        int n = 0;
        for (const auto &[kind, text] : std::as_const(f.windows.limitsReached))
            n += kind == which && text == LimitNotices::ReachedText(which);
        return n;
    };
    // The first firing detects the link, charges its second and cuts it; the next one sees it gone
    // and closes the connection, which is when its line is written. Without the second firing the
    // line count below would be one short.
    const auto redial = [&] {
        f.probe.up(isp);
        f.ticks(1);
        QVERIFY2(!f.probe.isUp(), "the redial is hung up at its first tick");
        f.ticks(1);
    };

    f.probe.up(isp);
    f.ticks(4); // reached on the third second: the warning, and the line is cut
    QCOMPARE(f.windows.warnings, QList<Warning>{which});
    QCOMPARE(f.probe.hangUps(), 1);
    QCOMPARE(f.pair(counter, s, isp), 3);

    redial();
    QCOMPARE(f.windows.warnings, QList<Warning>{which}); // the window comes once
    QCOMPARE(reachedNotices(), 1);
    QCOMPARE(f.probe.hangUps(), 2);
    QCOMPARE(f.pair(counter, s, isp), 4); // its detecting second, and no more
    QCOMPARE(f.logLines(s, isp).size(), 2);
    redial(); // each connection is told
    QCOMPARE(reachedNotices(), 2);
    QCOMPARE(f.probe.hangUps(), 3);

    // Resets only the counter in question. The count starts from 0 again, so two firings stay
    // under the limit of 3, and the third warns and cuts.
    QVERIFY(ResetCounters(f.settings, s, isp, day, !day).ok());
    f.probe.up(isp);
    f.ticks(2);
    QVERIFY(f.probe.isUp()); // under the limit again: timed
    f.ticks(2);
    QCOMPARE(f.windows.warnings, (QList<Warning>{which, which}));
    QVERIFY(!f.probe.isUp());
    QCOMPARE(reachedNotices(), 2);
}

// The link goes while the login waits: the next firing closes the login unanswered, and nothing
// is logged, charged or counted for that connection. A refusal or a login given after the link
// went (between two firings) charges nothing either. The link back is a new connection.
void tst_Engine::linkGoneDuringTheLogin_data()
{
    QTest::addColumn<QString>("after");
    QTest::newRow("a firing sees it gone") << "firing";
    QTest::newRow("refused after it went") << "refusal";
    QTest::newRow("logged in after it went") << "login";
}

void tst_Engine::linkGoneDuringTheLogin()
{
    QFETCH(QString, after);
    EngineFixture f;
    const QString s = SupervisorName;
    const QString isp = QStringLiteral("MyISP");
    const QString alice = QStringLiteral("alice");
    f.addIsp(isp);
    f.addUser(alice);
    f.settings.SetDayTime(s, isp, 100);
    f.settings.SetDayNbConnect(s, isp, 2);
    std::optional<RefusalOutcome> refusal;
    // Only the login row ends with a user name. In the other two the window comes back with no
    // user, either closed by the engine or refused.
    f.windows.loginAs = after == QLatin1String("login") ? alice : NoUserName;
    // The link drops five seconds into the login. The 20 seconds added at the end make sure that
    // time spent in the window after the drop is not charged to anyone.
    f.windows.whileModal = [&] {
        f.clock.advance(5);
        f.probe.down();
        if (after == QLatin1String("firing")) {
            f.clock.advance(1);
            f.engine.tick();
        } else if (after == QLatin1String("refusal")) {
            refusal = f.engine.RefuseLogin(LoginRefusal::BadPassword, alice);
        }
        f.clock.advance(20);
    };
    f.probe.up(isp);
    f.engine.tick();
    // Cleared so that the login of the later connection does not take the link down again.
    f.windows.whileModal = nullptr;

    // Only a firing can notice the loss while the window is open, so only that row has the login
    // withdrawn. In the other two the engine finds out when the answer reaches it.
    QCOMPARE(f.windows.withdrawals, after == QLatin1String("firing") ? 1 : 0);
    if (after == QLatin1String("refusal"))
        QCOMPARE(refusal, RefusalOutcome::LinkGone);
    QVERIFY(!f.engine.state().TimingActive);
    QCOMPARE(f.probe.hangUps(), 0);
    f.ticks(3);
    QVERIFY(f.logLines(s, isp).isEmpty());
    QVERIFY(f.logLines(alice, isp).isEmpty());
    // The stored 100 seconds and 2 connections were put there so that a charge to the Supervisor
    // shows as a change.
    QCOMPARE(f.pair(&Settings::GetDayTime, s, isp), 100);
    QCOMPARE(f.pair(&Settings::GetDayNbConnect, s, isp), 2);
    QCOMPARE(f.pair(&Settings::GetDayNbConnect, alice, isp), 0);
    QCOMPARE(f.pair(&Settings::GetDayTime, alice, isp), 0);
    QCOMPARE(f.isp(&Settings::GetTotalDayTime, isp), 0);

    // Back up: a new connection, with its own login, timed from its own first tick.
    f.windows.loginAs = alice;
    f.probe.up(isp);
    f.ticks(3);
    QCOMPARE(f.windows.logins, 2);
    QCOMPARE(f.pair(&Settings::GetDayTime, alice, isp), 3);
    QCOMPARE(f.pair(&Settings::GetDayNbConnect, alice, isp), 1);
}

// One rule for whether someone must log in: a user list that cannot be read may hold several
// users, so the tick asks for a login rather than timing the connection as the Supervisor.
void tst_Engine::userListUnreadableAsksForALogin()
{
    EngineFixture f;
    const QString isp = QStringLiteral("MyISP");
    f.addIsp(isp);
    // Sets the baseline: with a readable list holding just the Supervisor no login is needed, so
    // the change below comes from the failed read alone.
    QVERIFY(!LoginRequired(f.names)); // the Supervisor alone
    // The table goes away under the store: every read fails.
    QVERIFY(RunOnStore(f, "ALTER TABLE setting RENAME TO elsewhere"));
    QVERIFY(!f.settings.GetUserList());
    QVERIFY(LoginRequired(f.names));
    f.windows.loginAs = NoUserName;
    f.probe.up(isp);
    f.engine.tick();
    QCOMPARE(f.windows.logins, 1);
    QVERIFY(!f.engine.state().TimingActive);
    QVERIFY(f.engine.state().CurrentUser != SupervisorName);
    // The table has to be back before the counters can be read.
    QVERIFY(RunOnStore(f, "ALTER TABLE elsewhere RENAME TO setting"));
    QCOMPARE(f.pair(&Settings::GetDayNbConnect, SupervisorName, isp), 0);
    QCOMPARE(f.pair(&Settings::GetDayTime, SupervisorName, isp), 0);
}

// A stored text that is not a number fails its read: that one step is skipped, the tick goes on.
void tst_Engine::unreadableValueSkipsOnlyItsStep()
{
    EngineFixture f;
    const QString isp = QStringLiteral("MyISP");
    // The bad texts are put into the store directly under the pair's own key, because the typed
    // setters take numbers.
    const QString pair = QStringLiteral("Users\\Supervisor\\") + IspToken(isp);
    f.addIsp(isp);
    f.store.PutValue(pair, QStringLiteral("DayNbConnect"), QStringLiteral("lots"));
    f.store.PutValue(pair, QStringLiteral("MaxSessionTime"), QStringLiteral("1.5"));
    f.settings.SetMaxDayTime(SupervisorName, isp, 2);
    f.probe.up(isp);
    f.ticks(3);
    // The count that could not be read is left as it stands and not overwritten with 1, while the
    // billing period's count, a step of its own, still goes up.
    QCOMPARE(f.store.GetValue(pair, QStringLiteral("DayNbConnect"), QString()).value(),
             QStringLiteral("lots"));
    QCOMPARE(f.pair(&Settings::GetBillingPeriodNbConnect, SupervisorName, isp), 1);
    // Cut at the day's limit of 2 seconds, whatever the session limit's text says.
    QCOMPARE(f.pair(&Settings::GetDayTime, SupervisorName, isp), 2);
    QCOMPARE(f.windows.warnings, QList<Warning>{Warning::Day});
}

void tst_Engine::firingsWithoutWindowsAnswerNo()
{
    EngineFixture f;
    // Without windows nobody can answer the timing question, and the engine takes that as no:
    // nothing is timed over three firings.
    f.engine.setWindows(nullptr);
    f.settings.SetAskBeforeTiming(1);
    f.probe.up(QStringLiteral("MyISP"));
    f.ticks(3);
    QVERIFY(!f.engine.state().TimingActive);
    QCOMPARE(f.isp(&Settings::GetTotalDayTime, QStringLiteral("MyISP")), 0);
}

// Two links one after the other, the second seen on the tick after the first was: two
// connections, each with its own counts, start values and line.
void tst_Engine::linkSwitchBetweenTicks_data()
{
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("secondAddress");
    // A link is told apart by name and address together. The second row keeps the name and changes
    // only the address, which is enough to make it a new connection.
    QTest::newRow("another link") << B << QStringLiteral("192.0.2.1");
    QTest::newRow("the same link dialled again") << A << QStringLiteral("192.0.2.9");
}

void tst_Engine::linkSwitchBetweenTicks()
{
    QFETCH(QString, second);
    QFETCH(QString, secondAddress);
    EngineFixture f;
    f.addIsp(A);
    f.addIsp(B);
    f.settings.SetDayTime(S, B, 100);
    f.settings.SetBillingPeriodTime(S, B, 1000);
    f.settings.SetTotalDayTime(B, 500);
    f.settings.SetDayNbConnect(S, B, 3);

    f.probe.up(A, QStringLiteral("192.0.2.1"));
    f.ticks(5);
    // There is no drop in between, so a single firing has to close the first connection and open
    // the second. That is why the first line ends and the second begins at 9:15:07.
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
        // Both connections belong to one pair here, so its counters add up, 5 and 3 seconds to 8
        // over 2 connections, but the lines stay separate.
        QCOMPARE(f.logLines(S, A), firstLine + QStringList{secondLine});
        QCOMPARE(f.pair(&Settings::GetDayTime, S, A), 8);
        QCOMPARE(f.pair(&Settings::GetDayNbConnect, S, A), 2);
    }
    // The first connection's 5 seconds are its pair's last session time; the second's 3 are not
    // stored yet, as no connection has followed it.
    QCOMPARE(f.pair(&Settings::GetLastSessionTime, S, second), second == A ? 5 : 0);
    QVERIFY(f.windows.setupEnabled);
}

// A connection's length is its pair's last session time once the next connection begins, the
// same ISP's or another's; the other pair's is left alone.
void tst_Engine::lastSessionTimeGoesToItsOwnPair_data()
{
    QTest::addColumn<QString>("second");
    QTest::addColumn<int>("secondTicks");
    QTest::newRow("the same ISP dialled again") << A << 1;
    QTest::newRow("another ISP") << B << 2;
}

void tst_Engine::lastSessionTimeGoesToItsOwnPair()
{
    QFETCH(QString, second);
    QFETCH(int, secondTicks);
    EngineFixture f;
    f.addIsp(A);
    f.addIsp(B);
    f.probe.up(A);
    f.ticks(7);
    f.probe.down();
    f.ticks(1);
    // Still 0 after the drop: the length is held back until another connection begins.
    QCOMPARE(f.pair(&Settings::GetLastSessionTime, S, A), 0);
    f.probe.up(second);
    f.ticks(secondTicks);
    QCOMPARE(f.pair(&Settings::GetLastSessionTime, S, A), 7);
    QCOMPARE(f.pair(&Settings::GetLastSessionTime, S, B), 0);
    QCOMPARE(f.pair(&Settings::GetDayNbConnect, S, A), second == A ? 2 : 1);
    // One firing of the redial adds its second to the 7; a connection to the other ISP leaves them
    // alone.
    QCOMPARE(f.pair(&Settings::GetDayTime, S, A), second == A ? 8 : 7);
}

// The program ends while the tick waits on the timing question or the login of a second
// connection: nothing is counted for it, and no "*" line carries the first connection's length.
void tst_Engine::quitWhileTheTickWaits_data()
{
    QTest::addColumn<bool>("question");
    QTest::newRow("at the timing question") << true;
    QTest::newRow("at the login") << false;
}

void tst_Engine::quitWhileTheTickWaits()
{
    QFETCH(bool, question);
    EngineFixture f;
    // The Supervisor alone needs no login, so that row waits at the question; adding Ann makes the
    // other row wait at the login.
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
    // The finished first connection has left one line, kept here to show that the quit adds none.
    const QStringList oneLine = f.logLines(user, A);
    QCOMPARE(oneLine.size(), 1);

    // The quit arrives from inside the window, while the tick that opened it is still running.
    // When that tick resumes it must not start the connection, even though the scripted answer is
    // a yes or a valid user.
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
    // No live row may remain, since the next start would take one for a connection cut short and
    // record it.
    QCOMPARE(LiveRowUser(f.store), QString());
}

QTEST_GUILESS_MAIN(tst_Engine)
#include "tst_engine.moc"
