#pragma once

#include <QDate>
#include <QTime>

#include <optional>

// Where a billing period is heading at the rate used so far, for an amount of anything counted
// (seconds of connection time, bytes of data volume). Days are calendar days of 24 hours; the
// rate is the amount used divided by the time since the period's first midnight.
struct Projection
{
    enum class Limit {
        None,         // no limit is set
        Reached,      // the amount used is at the limit already
        WithinPeriod, // the limit would be reached on `limitDay`
        AfterPeriod,  // the period ends first
        NoUsage       // nothing used yet: no rate to go by
    };

    qint64 projectedTotal = 0; // the amount used by the period's end at that rate
    qint64 perDay = 0;         // that rate, a day
    Limit limit = Limit::None;
    QDate limitDay; // WithinPeriod and Reached: the day

    // used: the amount so far in the period that began on periodStart and ends before nextStart;
    // now: the date and time of day; limit: in the amount's unit, negative for none.
    static Projection Of(qint64 used, QDate periodStart, QDate nextStart, QDate today,
                         QTime timeOfDay, qint64 limit);

    // a × b / c, rounded as asked (Nearest: halves up), for amounts whose product passes 64 bits
    // (bytes times seconds); the largest qint64 where the quotient does too, 0 for a, b or c not
    // above 0.
    enum class Rounding { Down, Nearest, Up };
    static qint64 Scaled(qint64 a, qint64 b, qint64 c, Rounding rounding);
};
