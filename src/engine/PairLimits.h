#pragma once

#include "engine/EngineWindows.h"
#include "settings/LimitKeys.h"

#include <array>
#include <optional>

// Every limit of a pair in one table, in the order of the warnings (EngineWindows::Warning): the
// time limits (Limits' rows: session, day, billing period), then the volume limits
// (VolumeLimits' rows: day, billing period). The engine tests, notices and shows them all in one
// loop; a time limit's counter and maximum are seconds, a volume limit's bytes, both held in 64
// bits.
struct PairLimit
{
    EngineWindows::Warning which;
    bool volume;                           // bytes received + sent; else seconds
    size_t index;                          // its row in VolumeLimits, else in Limits
    const PeriodKeys *period;              // nullptr: the session's
    PeriodKeys::PairKey PeriodKeys::*flag; // set once its warning was shown; nullptr: none

    // The limit as stored for a pair (negative or absent: none).
    std::optional<qint64> max(const Settings &settings, const QString &user,
                              const QString &isp) const
    {
        if (volume)
            return (settings.*VolumeLimits[index].max)(user, isp);
        return (settings.*Limits[index].max)(user, isp);
    }
};

inline constexpr std::array<PairLimit, EngineWindows::WarningCount> PairLimits = [] {
    std::array<PairLimit, EngineWindows::WarningCount> rows{};
    size_t row = 0;
    for (size_t i = 0; i < Limits.size(); ++i, ++row)
        rows[row] = {EngineWindows::Warning(row), false, i, Limits[i].period, Limits[i].flag};
    for (size_t i = 0; i < VolumeLimits.size(); ++i, ++row)
        rows[row] = {EngineWindows::Warning(row), true, i, VolumeLimits[i].period,
                     VolumeLimits[i].flag};
    return rows;
}();

// The warnings name the limits in the tables' order: the time limits, then the volume limits.
static_assert(Limits.size() + VolumeLimits.size() == EngineWindows::WarningCount);
static_assert(PairLimits[0].which == EngineWindows::Warning::Session && !PairLimits[0].volume &&
              PairLimits[1].which == EngineWindows::Warning::Day && !PairLimits[1].volume &&
              PairLimits[2].which == EngineWindows::Warning::Month && !PairLimits[2].volume &&
              PairLimits[3].which == EngineWindows::Warning::DayVolume && PairLimits[3].volume &&
              PairLimits[4].which == EngineWindows::Warning::MonthVolume && PairLimits[4].volume);

// Each limit's counter, or its maximum, by its row in PairLimits (nullopt: unknown, or none).
using LimitValues = std::array<std::optional<qint64>, EngineWindows::WarningCount>;
