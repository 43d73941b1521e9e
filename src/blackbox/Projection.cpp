#include "blackbox/Projection.h"

#include <algorithm>

namespace {
constexpr qint64 SecondsPerDay = 24 * 3600;
}

Projection Projection::Of(qint64 used, QDate periodStart, QDate nextStart, QDate today,
                          QTime timeOfDay, qint64 limit)
{
    Projection p;
    used = std::max<qint64>(used, 0);
    const qint64 periodLength = std::max<qint64>(periodStart.daysTo(nextStart), 1) * SecondsPerDay;
    // At least one second has passed: the first second of the period already counts.
    const qint64 elapsed = std::clamp<qint64>(periodStart.daysTo(today) * SecondsPerDay +
                                                  timeOfDay.msecsSinceStartOfDay() / 1000,
                                              1, periodLength);

    // used × length / elapsed, rounded to the nearest second (halves up). Both factors stay
    // below 2^31 and 2^22, so the product fits.
    p.projectedTotal = (used * periodLength * 2 + elapsed) / (elapsed * 2);
    p.perDay = (used * SecondsPerDay * 2 + elapsed) / (elapsed * 2);

    if (limit < 0)
        return p;
    if (used >= limit) {
        p.limit = Limit::Reached;
        p.limitDay = today;
        return p;
    }
    if (used == 0) {
        p.limit = Limit::NoUsage;
        return p;
    }
    // The limit is met elapsed × limit / used seconds after the period began, in the second
    // that ends `at` seconds after it (rounded up); that second's day is the day.
    const qint64 at = (elapsed * limit + used - 1) / used;
    if (at > periodLength) {
        p.limit = Limit::AfterPeriod;
        return p;
    }
    p.limit = Limit::WithinPeriod;
    p.limitDay = periodStart.addDays((at - 1) / SecondsPerDay);
    return p;
}
