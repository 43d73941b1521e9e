/*
 * Picks the latest start that is not after the day, then steps a month either way.
 */
#include "base/BillingPeriods.h"

#include <algorithm>

QDate BillingPeriods::StartInMonth(qint32 resetDate, QDate month)
{
    const QDate first(month.year(), month.month(), 1);
    const int day = std::clamp<qint32>(resetDate, 1, 31);
    return QDate(first.year(), first.month(), std::min(day, first.daysInMonth()));
}

BillingPeriods BillingPeriods::Around(qint32 resetDate, QDate today)
{
    QDate current = StartInMonth(resetDate, today);
    if (today < current)
        current = StartInMonth(resetDate, today.addMonths(-1));
    // Reapplying resetDate restores a clipped day: with 31, a period from 28 February is followed
    // by one from 31 March.
    return {StartInMonth(resetDate, current.addMonths(-1)), current,
            StartInMonth(resetDate, current.addMonths(1))};
}
