#pragma once

#include "FakeClock.h"

#include <QCoreApplication>
#include <QTest>
#include <QTimer>

// The main window's own tick timer, run through the real event loop but fast: each firing moves
// the fake clock on one second before the tick it queued runs. The windows the tick opens run
// their nested loops meanwhile, and the firings go on inside them as they do in the program.
class FastTimer
{
public:
    FastTimer(QTimer *timer, FakeClock &clock) : m_timer(timer), m_clock(clock)
    {
        // Connected after the window's own (queued) connection: when this runs, the firing's
        // tick is already queued, so stopping here leaves no firing without its tick.
        m_connection = QObject::connect(m_timer, &QTimer::timeout, [this] {
            m_clock.advance(1);
            ++m_fired;
            if (m_fired >= m_stopAt)
                m_timer->stop();
        });
    }
    ~FastTimer()
    {
        m_timer->stop();
        QObject::disconnect(m_connection);
    }
    FastTimer(const FastTimer &) = delete;
    FastTimer &operator=(const FastTimer &) = delete;

    // Lets the timer fire n more times, then runs the ticks those firings queued (a window a
    // tick opens is answered inside this call). False if the firings did not come.
    [[nodiscard]] bool run(int n)
    {
        const int target = m_fired + n;
        m_stopAt = target;
        m_timer->start(20);
        const bool fired = QTest::qWaitFor([&] { return m_fired >= target; }, 20000);
        QCoreApplication::sendPostedEvents();
        return fired;
    }
    // As run(), without waiting: the firings come once the caller is back in an event loop.
    void start(int n)
    {
        m_stopAt = m_fired + n;
        m_timer->start(20);
    }
    int fired() const { return m_fired; }

private:
    QTimer *m_timer;
    FakeClock &m_clock;
    QMetaObject::Connection m_connection;
    int m_fired = 0;
    int m_stopAt = 0;
};
