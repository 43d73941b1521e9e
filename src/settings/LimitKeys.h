#pragma once

#include "settings/Settings.h"

#include <array>

// The store's keys of the three limits of a user on an ISP, in the order of the timer rows:
// session, day, billing period (the "month"). The session's counter is the connection's own,
// counted while it runs, and it has no flag: its warning comes on every tick over the limit.
struct LimitKeys
{
    using PairGetter = std::optional<qint32> (Settings::*)(const QString &, const QString &) const;
    using PairSetter = bool (Settings::*)(const QString &, const QString &, qint32);
    using TextGetter = std::optional<QString> (Settings::*)() const;
    using TextSetter = bool (Settings::*)(const QString &);

    PairGetter max;
    PairSetter setMax;
    const char *maxKey;
    PairGetter counter; // nullptr: the session's, which is not stored
    const char *counterKey;
    PairGetter elapsed; // the flag set once the limit's warning was shown; nullptr: none
    PairSetter setElapsed;
    const char *elapsedKey;
    TextGetter warningText; // the Supervisor's text of the limit's warning
    TextSetter setWarningText;
    const char *warningKey;
};

inline constexpr std::array<LimitKeys, 3> Limits = {{
    {&Settings::GetMaxSessionTime, &Settings::SetMaxSessionTime, "MaxSessionTime", nullptr,
     nullptr, nullptr, nullptr, nullptr, &Settings::GetSessionWarning,
     &Settings::SetSessionWarning, "SessionWarning"},
    {&Settings::GetMaxDayTime, &Settings::SetMaxDayTime, "MaxDayTime", &Settings::GetDayTime,
     "DayTime", &Settings::GetElapsedDayTime, &Settings::SetElapsedDayTime, "ElapsedDayTime",
     &Settings::GetDayWarning, &Settings::SetDayWarning, "DayWarning"},
    {&Settings::GetMaxBillingPeriodTime, &Settings::SetMaxBillingPeriodTime,
     "MaxBillingPeriodTime", &Settings::GetBillingPeriodTime, "BillingPeriodTime",
     &Settings::GetElapsedBillingPeriodTime, &Settings::SetElapsedBillingPeriodTime,
     "ElapsedBillingPeriodTime", &Settings::GetBillingPeriodWarning,
     &Settings::SetBillingPeriodWarning, "BillingPeriodWarning"},
}};
