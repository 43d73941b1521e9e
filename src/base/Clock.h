#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>

// Where the engine reads the time: today, the time of day and the seconds since the system
// started. Tests derive from it and move time by hand.
class Clock
{
public:
    virtual ~Clock() = default;

    QDate today() const { return localNow().date(); }
    // Whole seconds: the milliseconds are dropped so that stored and shown times agree.
    QTime timeOfDay() const;
    // Whole seconds since the system started, counting suspend, rounded half to even. 64 bits
    // wide, so it never saturates or wraps in practice.
    qint64 SecondsSinceStart() const;

protected:
    virtual QDateTime localNow() const;
    // CLOCK_BOOTTIME in milliseconds.
    virtual qint64 bootMilliseconds() const;
};
