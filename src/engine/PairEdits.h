#pragma once

#include "base/Outcome.h"

#include <QString>

#include <optional>

class Settings;
struct EngineState;

// The Supervisor's edits of one user's limits and counters on one ISP (the time limit, timers
// adjustment and reset dialogs). Each edit runs in one transaction: either every store of it
// commits or none does, so a counter never moves without the ISP's totals.

// A duration split into the numbers of an hours / minutes / seconds row.
struct HmsParts
{
    int hours = 0;
    int minutes = 0;
    int seconds = 0;

    qint32 total() const { return 3600 * hours + 60 * minutes + seconds; }
    friend bool operator==(const HmsParts &, const HmsParts &) = default;
};

// The parts of seconds, when a row whose hours reach maxHours can show it (0 to
// maxHours:59:59); nullopt for a negative value or one past the row's largest.
std::optional<HmsParts> SplitSeconds(qint32 seconds, int maxHours);

// The three limits of a pair; nullopt stores -1 (no limit).
struct TimeLimits
{
    std::optional<qint32> session;
    std::optional<qint32> day;
    std::optional<qint32> month;
};
// Stores the three limits. A new day (billing-period) limit above the counter already reached
// clears ElapsedDayTime (ElapsedBillingPeriodTime), so its warning can come again; a row with
// no limit leaves its flag alone.
Outcome SaveTimeLimits(Settings &settings, const QString &user, const QString &isp,
                       const TimeLimits &limits);

// What the person changed on the pair's Day and Month rows: the seconds each row gained (less
// than 0: lost) since the dialog read the counters. nullopt or 0 leaves a counter alone.
struct CounterAdjustment
{
    std::optional<qint64> day;
    std::optional<qint64> month;
};
// Applies the changes to the counters as stored now, so that what was counted meanwhile (a
// connection timed while the dialog was open) stays counted. The Day change first: it moves the
// ISP's TotalDayTime and TotalBillingPeriodTime and the pair's BillingPeriodTime with it. Then
// the Month change, which makes BillingPeriodTime what it was before the Day change plus the
// Month row's change (the Month row then says what the period's counter is), moving
// TotalBillingPeriodTime by the difference. No counter goes below 0. A counter set below its
// limit clears the limit's flag.
Outcome AdjustCounters(Settings &settings, const QString &user, const QString &isp,
                       const CounterAdjustment &adjustment);

// Sets the Day counter (day), the Month counter (month) or both back to 0, with their
// connection counts and flags, and takes the time off the ISP's totals: the day's time off the
// day total, the period total and the pair's period counter; then the period counter as left
// off the period total.
Outcome ResetCounters(Settings &settings, const QString &user, const QString &isp, bool day,
                      bool month);

// Whether the counters of a pair on the ISP can be edited now; not while a connection through
// the ISP is being timed, since the tick writes the ISP's totals from its own start values every
// second, which would undo the edit's share of them. The problem says so.
Outcome CountersFree(const EngineState &state, const QString &isp);
