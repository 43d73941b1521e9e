#include "EngineFixture.h"
#include "EngineStory.h"
#include "KilledChild.h"
#include "blackbox/HistoryReader.h"
#include "engine/LoginRefusal.h"

#include <QtTest>

using namespace EngineStory;

namespace {
// The row's line as the history's readers make it, beside the line the Black box holds.
void compareWithLine(const EngineFixture &f, const HistoryRow &row, const QString &line)
{
    QCOMPARE(HistoryReader::LineOf(row, f.blackBox).text, line);
}
} // namespace

// Each connection is also one row of the store's history, written with its counters' last
// values: it says what its Black box line says, with its instants in UTC.
class tst_ConnectionHistory : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void normalEndAndLinkSwitch_data();
    void normalEndAndLinkSwitch();
    void quitWritesTheStarRow();
    void crashIsRecordedAtTheNextStart();
    void refusedLoginIsARow_data();
    void refusedLoginIsARow();
    void rowWaitsForTheStore();
};

void tst_ConnectionHistory::normalEndAndLinkSwitch_data()
{
    QTest::addColumn<bool>("switched"); // another link in its place, rather than none
    QTest::newRow("the line drops") << false;
    QTest::newRow("another link takes its place") << true;
}

void tst_ConnectionHistory::normalEndAndLinkSwitch()
{
    QFETCH(bool, switched);
    EngineFixture f(at(2026, 3, 10, 23, 59, 50));
    f.addIsp(A);
    f.probe.up(A);
    f.ticks(20); // across midnight: the line is dated the day it ended
    if (switched)
        f.probe.up(A, QStringLiteral("192.0.2.77"));
    else
        f.probe.down();
    f.ticks(1);

    const QStringList lines = f.logLines(S, A);
    QCOMPARE(lines.size(), 1);
    const QList<HistoryRow> rows = rowsOf(f, S, A);
    QCOMPARE(rows.size(), 1);
    const HistoryRow &row = rows.first();
    QCOMPARE(row.user, S);
    QCOMPARE(row.isp, A);
    QCOMPARE(row.start, at(2026, 3, 10, 23, 59, 50).toSecsSinceEpoch());
    QCOMPARE(row.end, at(2026, 3, 11, 0, 0, 10).toSecsSinceEpoch());
    QCOMPARE(row.utcOffset, at(2026, 3, 10, 23, 59, 50).offsetFromUtc());
    QCOMPARE(row.seconds, 20);
    QCOMPARE(row.mark, QString());
    QVERIFY(!row.bytesReceived && !row.bytesSent); // the fake link gives no byte counts
    compareWithLine(f, row, lines.first());
}

void tst_ConnectionHistory::quitWritesTheStarRow()
{
    EngineFixture f;
    f.addIsp(A);
    f.probe.up(A);
    f.ticks(7);
    f.engine.EndTimingForQuit();

    const QStringList lines = f.logLines(S, A);
    QCOMPARE(lines.size(), 1);
    const QList<HistoryRow> rows = rowsOf(f, S, A);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().mark, QStringLiteral("*"));
    QCOMPARE(rows.first().seconds, 7);
    compareWithLine(f, rows.first(), lines.first());
}

// Killed while timing: the next start writes the "*" line and the row from the live row, once.
void tst_ConnectionHistory::crashIsRecordedAtTheNextStart()
{
    EngineFixture f;
    f.addIsp(A);
    QVERIFY(killedWhileTimed(f, A));
    QVERIFY(rowsOf(f, S, A).isEmpty());

    f.clock.setNow(at(2026, 3, 10, 9, 30, 0));
    f.engine.BeginStartup();
    f.engine.CheckLastRun(Screen, Window);
    const QStringList lines = f.logLines(S, A);
    QCOMPARE(lines.size(), 1);
    const QList<HistoryRow> rows = rowsOf(f, S, A);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().mark, QStringLiteral("*"));
    QCOMPARE(rows.first().seconds, 5);
    QCOMPARE(rows.first().start, at(2026, 3, 10, 9, 15, 2).toSecsSinceEpoch());
    QCOMPARE(rows.first().end, at(2026, 3, 10, 9, 15, 6).toSecsSinceEpoch());
    compareWithLine(f, rows.first(), lines.first());

    f.engine.CheckLastRun(Screen, Window);
    QCOMPARE(rowsOf(f, S, A).size(), 1);
}

void tst_ConnectionHistory::refusedLoginIsARow_data()
{
    QTest::addColumn<int>("refusal");
    QTest::newRow("time-out") << int(LoginRefusal::Timeout);
    QTest::newRow("aborted") << int(LoginRefusal::Aborted);
    QTest::newRow("bad password") << int(LoginRefusal::BadPassword);
}

void tst_ConnectionHistory::refusedLoginIsARow()
{
    QFETCH(int, refusal);
    EngineFixture f;
    const QString ann = QStringLiteral("Ann");
    f.addIsp(A);
    f.addUser(ann);
    f.windows.loginAs = NoUserName;
    f.windows.whileModal = [&] {
        f.clock.advance(40);
        QCOMPARE(f.engine.RefuseLogin(LoginRefusal(refusal), ann), RefusalOutcome::HungUp);
    };
    f.probe.up(A);
    f.ticks(1);
    f.windows.whileModal = nullptr;
    f.ticks(2);

    const QStringList lines = f.logLines(S, A);
    QCOMPARE(lines.size(), 1);
    const QList<HistoryRow> rows = rowsOf(f, S, A);
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().seconds, 15);
    QCOMPARE(rows.first().mark, RefusalMark(LoginRefusal(refusal), ann));
    QCOMPARE(rows.first().end - rows.first().start, 40);
    compareWithLine(f, rows.first(), lines.first());
    QVERIFY(rowsOf(f, ann, A).isEmpty());
}

// A row the store cannot take waits with the counters and goes with the first commit that
// works: once, and with them.
void tst_ConnectionHistory::rowWaitsForTheStore()
{
    EngineFixture f;
    f.addIsp(A);
    f.probe.up(A);
    f.ticks(4);
    // The history refuses rows for a while (as a full disk would refuse the commit).
    QVERIFY(f.store.RunWithTexts("CREATE TRIGGER no_rows BEFORE INSERT ON connection_history "
                                 "BEGIN SELECT RAISE(ABORT, 'refused'); END",
                                 {}));
    f.probe.down();
    f.ticks(3);
    QVERIFY(rowsOf(f, S, A).isEmpty());
    QVERIFY(f.store.RunWithTexts("DROP TRIGGER no_rows", {}));
    f.ticks(1);
    QCOMPARE(rowsOf(f, S, A).size(), 1);
    QCOMPARE(rowsOf(f, S, A).first().seconds, 4);
    f.ticks(3);
    QCOMPARE(rowsOf(f, S, A).size(), 1);
    QCOMPARE(f.pair(&Settings::GetDayTime, S, A), 4);
}

QTEST_GUILESS_MAIN(tst_ConnectionHistory)
#include "tst_connectionhistory.moc"
