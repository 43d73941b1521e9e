#pragma once

#include <QDate>

// The calendar days of an ISP's billing periods around a day. A period begins on the billing
// day (ResetDate) of a month; a billing day past the end of a month begins that month's period
// on its last day, as the roll-over does. The roll-over itself begins a period on the first day
// the program runs on or after that day, so the logs of a period that began late may hold a few
// days before `currentStart`.
struct BillingPeriods
{
    QDate previousStart; // first day of the previous period
    QDate currentStart;  // first day of the period that holds `today`
    QDate nextStart;     // first day of the period after it

    // resetDate outside 1 to 31 is taken as the nearest of them.
    static BillingPeriods Around(qint32 resetDate, QDate today);
    // The period's first day in the month of `month` (its day is ignored).
    static QDate StartInMonth(qint32 resetDate, QDate month);
};
