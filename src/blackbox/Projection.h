#pragma once

#include <QDate>
#include <QTime>

#include <optional>

// Where a billing period is heading at the rate used so far. Days are calendar days of 24 hours;
// the rate is the time used divided by the time since the period's first midnight.
struct Projection
{
    enum class Limit {
        None,         // no limit is set
        Reached,      // the time used is at the limit already
        WithinPeriod, // the limit would be reached on `limitDay`
        AfterPeriod,  // the period ends first
        NoUsage       // nothing used yet: no rate to go by
    };

    qint64 projectedTotal = 0; // seconds used by the period's end at that rate
    qint64 perDay = 0;         // that rate, in seconds a day
    Limit limit = Limit::None;
    QDate limitDay; // WithinPeriod and Reached: the day

    // used: seconds so far in the period that began on periodStart and ends before nextStart;
    // now: the date and time of day; limit: seconds, negative for none.
    static Projection Of(qint64 used, QDate periodStart, QDate nextStart, QDate today,
                         QTime timeOfDay, qint64 limit);
};
