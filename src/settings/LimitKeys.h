#pragma once

#include "settings/PeriodKeys.h"
#include "settings/Settings.h"

#include <array>

// The store's keys of a user's limits on an ISP. Limits: the three time limits, in the order of
// the timer rows: session, day, billing period (the "month"). The day's and the period's counter
// is their period's time (PeriodKeys), their flag the period's elapsed, set once the limit's
// warning was shown. The session's counter is the connection's own, counted while it runs, and
// it has no flag: its warning comes on every tick over the limit.
//
// VolumeLimits: the day and billing-period volume limits, in bytes of received + sent; their
// counter is their period's received plus its sent, their flag its volumeElapsed. They have no
// warning text of their own.
template <typename Value> struct LimitKeysOf
{
    using PairGetter = PeriodKeys::PairGetterOf<Value>;
    using PairSetter = PeriodKeys::PairSetterOf<Value>;
    using TextGetter = std::optional<QString> (Settings::*)() const;
    using TextSetter = bool (Settings::*)(const QString &);

    PairGetter max;
    PairSetter setMax;
    const char *maxKey;
    const PeriodKeys *period; // nullptr: the session's, which is not stored and has no flag
    TextGetter warningText;   // the Supervisor's text of the limit's warning; nullptr: none
    TextSetter setWarningText;
    const char *warningKey;
    PeriodKeys::PairKey PeriodKeys::*flag; // the limit's flag in its period; nullptr: none
};

using LimitKeys = LimitKeysOf<qint32>;
using VolumeLimitKeys = LimitKeysOf<qint64>;

inline constexpr std::array<LimitKeys, 3> Limits = {{
    {&Settings::GetMaxSessionTime, &Settings::SetMaxSessionTime, "MaxSessionTime", nullptr,
     &Settings::GetSessionWarning, &Settings::SetSessionWarning, "SessionWarning", nullptr},
    {&Settings::GetMaxDayTime, &Settings::SetMaxDayTime, "MaxDayTime",
     &PeriodOf(CountedPeriod::Day), &Settings::GetDayWarning, &Settings::SetDayWarning,
     "DayWarning", &PeriodKeys::elapsed},
    {&Settings::GetMaxBillingPeriodTime, &Settings::SetMaxBillingPeriodTime, "MaxBillingPeriodTime",
     &PeriodOf(CountedPeriod::BillingPeriod), &Settings::GetBillingPeriodWarning,
     &Settings::SetBillingPeriodWarning, "BillingPeriodWarning", &PeriodKeys::elapsed},
}};

// In the order of the periods: day, billing period.
inline constexpr std::array<VolumeLimitKeys, 2> VolumeLimits = {{
    {&Settings::GetMaxDayVolume, &Settings::SetMaxDayVolume, "MaxDayVolume",
     &PeriodOf(CountedPeriod::Day), nullptr, nullptr, nullptr, &PeriodKeys::volumeElapsed},
    {&Settings::GetMaxBillingPeriodVolume, &Settings::SetMaxBillingPeriodVolume,
     "MaxBillingPeriodVolume", &PeriodOf(CountedPeriod::BillingPeriod), nullptr, nullptr, nullptr,
     &PeriodKeys::volumeElapsed},
}};
