#include "engine/TickTimer.h"

#include <QEventLoop>
#include <QStringList>
#include <QtTest>

// The tick's timer: the tick after the firing's other slots, and firings that go on while a
// tick waits in a nested event loop.
class tst_TickTimer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tickFollowsTheTimeoutSlots();
    void firesInsideAWaitTheTickEnters_data();
    void firesInsideAWaitTheTickEnters();
    void stoppedDuringAWaitStaysStopped();
    void waitOutsideATickLeavesTheTimerAlone();
};

namespace {

// Runs an event loop that waits for milliseconds, as a modal window's does; woken every
// wakeEvery milliseconds by a timer of its own (0: never), as by a window's own timers.
void waitInside(int milliseconds, int wakeEvery = 0)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    QTimer wake;
    if (wakeEvery > 0)
        wake.start(wakeEvery);
    loop.exec();
}

} // namespace

void tst_TickTimer::tickFollowsTheTimeoutSlots()
{
    QStringList order;
    TickTimer timer([&] { order << QStringLiteral("tick"); });
    connect(&timer, &QTimer::timeout, [&] { order << QStringLiteral("timeout"); });
    timer.start(5);
    QVERIFY(QTest::qWaitFor([&] { return order.size() >= 6; }));
    timer.stop();
    for (int i = 0; i + 1 < order.size(); i += 2) {
        QCOMPARE(order[i], QStringLiteral("timeout"));
        QCOMPARE(order[i + 1], QStringLiteral("tick"));
    }
}

// depth: how many waits are nested, each entered by a tick inside the one before.
void tst_TickTimer::firesInsideAWaitTheTickEnters_data()
{
    QTest::addColumn<int>("depth");
    QTest::addColumn<int>("wakeEvery");
    QTest::newRow("a wait") << 1 << 0;
    QTest::newRow("a wait inside a wait") << 2 << 0;
    // Woken far more often than the tick's interval: each wake must not start it again.
    QTest::newRow("a wait woken every 2 ms") << 1 << 2;
}

void tst_TickTimer::firesInsideAWaitTheTickEnters()
{
    QFETCH(int, depth);
    QFETCH(int, wakeEvery);
    int level = 0;
    QList<int> ticksAtLevel(depth + 1, 0);
    int ticksAfter = 0;
    bool waited = false;
    TickTimer timer([&] {
        if (waited) {
            ++ticksAfter;
            return;
        }
        ++ticksAtLevel[level];
        if (ticksAtLevel[level] == 1 && level < depth) {
            ++level;
            waitInside(300, wakeEvery);
            --level;
            if (level == 0)
                waited = true;
        }
    });
    timer.setInterval(20);
    timer.start();
    QVERIFY(QTest::qWaitFor([&] { return ticksAfter >= 3; }, 5000));
    timer.stop();
    // Each wait but the innermost was entered by a tick of its own; the innermost, 300 ms at
    // 20 ms, saw about 15 firings (fewer on a loaded machine, never none).
    for (int l = 1; l < depth; ++l)
        QVERIFY(ticksAtLevel[l] >= 1);
    QVERIFY2(ticksAtLevel[depth] >= 3, qPrintable(QString::number(ticksAtLevel[depth])));
    QCOMPARE(timer.interval(), 20);
}

void tst_TickTimer::stoppedDuringAWaitStaysStopped()
{
    int ticks = 0;
    TickTimer *held = nullptr;
    TickTimer timer([&] {
        ++ticks;
        if (ticks == 1) {
            held->stop();
            waitInside(200);
        }
    });
    held = &timer;
    timer.start(10);
    QVERIFY(QTest::qWaitFor([&] { return ticks >= 1; }));
    QTest::qWait(300);
    QCOMPARE(ticks, 1);
    QVERIFY(!timer.isActive());
}

// A wait that no tick entered (another timer's slot, say) must not move the tick's phase.
void tst_TickTimer::waitOutsideATickLeavesTheTimerAlone()
{
    int ticks = 0;
    TickTimer timer([&] { ++ticks; });
    timer.start(50);
    const int id = timer.timerId();
    bool waited = false;
    QTimer::singleShot(10, [&] {
        waitInside(200);
        waited = true;
    });
    QVERIFY(QTest::qWaitFor([&] { return waited; }));
    QCOMPARE(timer.timerId(), id);
    QVERIFY(ticks >= 2); // its firings came inside the other wait
}

QTEST_GUILESS_MAIN(tst_TickTimer)
#include "tst_ticktimer.moc"
