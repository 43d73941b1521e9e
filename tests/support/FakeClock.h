#pragma once

#include "Clock.h"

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

    void advance(qint64 seconds)
    {
        m_now = m_now.addSecs(seconds);
        m_bootMs += seconds * 1000;
    }
    // A new date and time without time passing for the tick counter (the program was not
    // running meanwhile, or the system restarted).
    void setNow(const QDateTime &now) { m_now = now; }
    void setBootMilliseconds(qint64 ms) { m_bootMs = ms; }
    QDateTime now() const { return m_now; }

protected:
    QDateTime localNow() const override { return m_now; }
    qint64 bootMilliseconds() const override { return m_bootMs; }

private:
    QDateTime m_now;
    qint64 m_bootMs;
};
