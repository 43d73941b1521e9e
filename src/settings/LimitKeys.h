#pragma once

#include "settings/PeriodKeys.h"
#include "settings/Settings.h"

#include <array>

// The store's keys of the three limits of a user on an ISP, in the order of the timer rows:
// session, day, billing period (the "month"). The day's and the period's counter and flag are
// their period's (PeriodKeys): its time, and the flag set once the limit's warning was shown. The
// session's counter is the connection's own, counted while it runs, and it has no flag: its
// warning comes on every tick over the limit.
struct LimitKeys
{
    using PairGetter = std::optional<qint32> (Settings::*)(const QString &, const QString &) const;
    using PairSetter = bool (Settings::*)(const QString &, const QString &, qint32);
    using TextGetter = std::optional<QString> (Settings::*)() const;
    using TextSetter = bool (Settings::*)(const QString &);

    PairGetter max;
    PairSetter setMax;
    const char *maxKey;
    const PeriodKeys *period; // nullptr: the session's, which is not stored and has no flag
    TextGetter warningText;   // the Supervisor's text of the limit's warning
    TextSetter setWarningText;
    const char *warningKey;
};

inline constexpr std::array<LimitKeys, 3> Limits = {{
    {&Settings::GetMaxSessionTime, &Settings::SetMaxSessionTime, "MaxSessionTime", nullptr,
     &Settings::GetSessionWarning, &Settings::SetSessionWarning, "SessionWarning"},
    {&Settings::GetMaxDayTime, &Settings::SetMaxDayTime, "MaxDayTime",
     &PeriodOf(CountedPeriod::Day), &Settings::GetDayWarning, &Settings::SetDayWarning,
     "DayWarning"},
    {&Settings::GetMaxBillingPeriodTime, &Settings::SetMaxBillingPeriodTime, "MaxBillingPeriodTime",
     &PeriodOf(CountedPeriod::BillingPeriod), &Settings::GetBillingPeriodWarning,
     &Settings::SetBillingPeriodWarning, "BillingPeriodWarning"},
}};
