#pragma once

#include "base/Clock.h"

#include <QElapsedTimer>

// A clock that stands still until the test moves it. advance() moves the date and time of day
// and the seconds since start together, as a real clock does.
class FakeClock : public Clock
{
public:
    explicit FakeClock(QDateTime start = QDateTime(QDate(2026, 3, 10), QTime(9, 15, 2)),
                       qint64 bootMilliseconds = 3600 * 1000)
        : m_now(std::move(start)), m_bootMs(bootMilliseconds)
    {
    }

    // From now on the clock also moves with real time, for tests that run the real one-second
    // timer: the date, the time of day and the seconds since start all follow it.
    void followRealTime() { m_real.start(); }

    void advance(qint64 seconds)
    {
        m_now = m_now.addSecs(seconds);
        m_bootMs += seconds * 1000;
    }
    // A new date and time without time passing for the tick counter (the program was not
    // running meanwhile, or the system restarted).
    void setNow(const QDateTime &now) { m_now = now; }
    void setBootMilliseconds(qint64 ms) { m_bootMs = ms; }
    QDateTime now() const { return localNow(); }

protected:
    QDateTime localNow() const override { return m_now.addMSecs(realMilliseconds()); }
    qint64 bootMilliseconds() const override { return m_bootMs + realMilliseconds(); }

private:
    qint64 realMilliseconds() const { return m_real.isValid() ? m_real.elapsed() : 0; }

    QDateTime m_now;
    qint64 m_bootMs;
    QElapsedTimer m_real;
};
