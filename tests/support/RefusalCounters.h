#pragma once

#include "settings/Settings.h"

// The counters a pair and its ISP hold before a refused login, for the stories that check what
// the refusal charges: day 100 s over 2 connections, period 1000 s over 7, the ISP's day 200 s
// and period 2000 s.
inline void SeedRefusalCounters(Settings &settings, const QString &user, const QString &isp)
{
    settings.SetDayTime(user, isp, 100);
    settings.SetBillingPeriodTime(user, isp, 1000);
    settings.SetDayNbConnect(user, isp, 2);
    settings.SetBillingPeriodNbConnect(user, isp, 7);
    settings.SetTotalDayTime(isp, 200);
    settings.SetTotalBillingPeriodTime(isp, 2000);
}
