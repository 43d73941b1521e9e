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

// The limits of a pair: three of time in seconds and two of data volume in bytes (received +
// sent); nullopt stores -1 (no limit).
struct TimeLimits
{
    std::optional<qint32> session;
    std::optional<qint32> day;
    std::optional<qint32> month;
    std::optional<qint64> dayVolume;
    std::optional<qint64> monthVolume;
};
// Stores the five limits. A new day (billing-period) limit above the counter already reached
// clears ElapsedDayTime (ElapsedBillingPeriodTime), so its warning can come again, and a volume
// limit above the bytes already counted clears ElapsedDayVolume (ElapsedBillingPeriodVolume); a
// row with no limit leaves its flag alone. A volume limit of 0 bytes or less is refused, and
// nothing is stored then.
Outcome SaveTimeLimits(Settings &settings, const QString &user, const QString &isp,
                       const TimeLimits &limits);

// The units a volume limit is entered in; decimal, as providers bill: 1 MB = 10^6 bytes,
// 1 GB = 10^9 bytes.
enum class VolumeUnit { MB, GB };
inline constexpr qint64 BytesPerUnit(VolumeUnit unit)
{
    return unit == VolumeUnit::GB ? 1000000000 : 1000000;
}
// A volume as its row shows it: an amount in a unit.
struct VolumeAmount
{
    double amount = 0;
    VolumeUnit unit = VolumeUnit::MB;
};
// How a limit of bytes is shown: in GB when that is a whole number, else in MB (with decimals
// when the bytes are not whole MB).
VolumeAmount ShownVolume(qint64 bytes);
// The bytes of an amount, to the nearest byte. Fails, saying why, for an amount that is not
// above 0 or whose bytes are past what a counter holds.
Result<qint64> VolumeBytes(double amount, VolumeUnit unit);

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
