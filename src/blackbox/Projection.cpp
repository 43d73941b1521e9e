#include "blackbox/Projection.h"

#include <algorithm>
#include <limits>

namespace {
constexpr qint64 SecondsPerDay = 24 * 3600;
// Wide enough for a product of two 64-bit amounts. GCC and Clang, the compilers of this
// program's platforms, have it; __extension__ keeps -Wpedantic quiet about it.
__extension__ typedef __int128 Wide;
} // namespace

qint64 Projection::Scaled(qint64 a, qint64 b, qint64 c, Rounding rounding)
{
    if (a <= 0 || b <= 0 || c <= 0)
        return 0;
    const Wide product = Wide(a) * b;
    Wide value = product / c;
    if (rounding == Rounding::Up)
        value = (product + c - 1) / c;
    else if (rounding == Rounding::Nearest)
        value = (product * 2 + c) / (Wide(c) * 2);
    return value > std::numeric_limits<qint64>::max() ? std::numeric_limits<qint64>::max()
                                                      : static_cast<qint64>(value);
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

    // used × length / elapsed, rounded to the nearest unit (halves up).
    p.projectedTotal = Scaled(used, periodLength, elapsed, Rounding::Nearest);
    p.perDay = Scaled(used, SecondsPerDay, elapsed, Rounding::Nearest);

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
    const qint64 at = Scaled(elapsed, limit, used, Rounding::Up);
    if (at > periodLength) {
        p.limit = Limit::AfterPeriod;
        return p;
    }
    p.limit = Limit::WithinPeriod;
    p.limitDay = periodStart.addDays((at - 1) / SecondsPerDay);
    return p;
}
