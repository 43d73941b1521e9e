#pragma once

#include "settings/LiveConnection.h"
#include "settings/Settings.h"

#include <array>

// The store's keys of the two periods the counters run over, the day and the billing period:
// each pair's time and number of connections and each ISP's total, each as the current period's
// and the last one's, and the flag of the period's limit. The roll-over moves every current
// value to its last one and starts it again from 0.
struct PeriodKeys
{
    using PairGetter = std::optional<qint32> (Settings::*)(const QString &, const QString &) const;
    using PairSetter = bool (Settings::*)(const QString &, const QString &, qint32);
    using IspGetter = std::optional<qint32> (Settings::*)(const QString &) const;
    using IspSetter = bool (Settings::*)(const QString &, qint32);

    struct PairKey
    {
        PairGetter get;
        PairSetter set;
        const char *key;
    };
    struct IspKey
    {
        IspGetter get;
        IspSetter set;
        const char *key;
    };
    struct PairCounter
    {
        PairKey current;
        PairKey last;
    };
    struct IspCounter
    {
        IspKey current;
        IspKey last;
    };

    PairCounter time;
    PairCounter count;
    IspCounter total;
    PairKey elapsed; // set once the period's limit warning was shown, cleared with the period
};

inline constexpr std::array<PeriodKeys, 2> Periods = {{
    {{{&Settings::GetDayTime, &Settings::SetDayTime, "DayTime"},
      {&Settings::GetLastDayTime, &Settings::SetLastDayTime, "LastDayTime"}},
     {{&Settings::GetDayNbConnect, &Settings::SetDayNbConnect, "DayNbConnect"},
      {&Settings::GetLastDayNbConnect, &Settings::SetLastDayNbConnect, "LastDayNbConnect"}},
     {{&Settings::GetTotalDayTime, &Settings::SetTotalDayTime, "TotalDayTime"},
      {&Settings::GetLastTotalDayTime, &Settings::SetLastTotalDayTime, "LastTotalDayTime"}},
     {&Settings::GetElapsedDayTime, &Settings::SetElapsedDayTime, "ElapsedDayTime"}},
    {{{&Settings::GetBillingPeriodTime, &Settings::SetBillingPeriodTime, "BillingPeriodTime"},
      {&Settings::GetLastBillingPeriodTime, &Settings::SetLastBillingPeriodTime,
       "LastBillingPeriodTime"}},
     {{&Settings::GetBillingPeriodNbConnect, &Settings::SetBillingPeriodNbConnect,
       "BillingPeriodNbConnect"},
      {&Settings::GetLastBillingPeriodNbConnect, &Settings::SetLastBillingPeriodNbConnect,
       "LastBillingPeriodNbConnect"}},
     {{&Settings::GetTotalBillingPeriodTime, &Settings::SetTotalBillingPeriodTime,
       "TotalBillingPeriodTime"},
      {&Settings::GetLastTotalBillingPeriodTime, &Settings::SetLastTotalBillingPeriodTime,
       "LastTotalBillingPeriodTime"}},
     {&Settings::GetElapsedBillingPeriodTime, &Settings::SetElapsedBillingPeriodTime,
      "ElapsedBillingPeriodTime"}},
}};

inline constexpr const PeriodKeys &PeriodOf(CountedPeriod period)
{
    return Periods[static_cast<size_t>(period)];
}

// The live connection's counters are the periods' current time and total.
static_assert(
    LiveConnection::Counters[LiveConnection::counterOf(
                                 PeriodOf(CountedPeriod::Day).time.current.key)]
            .period == CountedPeriod::Day &&
    LiveConnection::Counters[LiveConnection::counterOf(
                                 PeriodOf(CountedPeriod::Day).total.current.key)]
            .period == CountedPeriod::Day &&
    LiveConnection::Counters[LiveConnection::counterOf(
                                 PeriodOf(CountedPeriod::BillingPeriod).time.current.key)]
            .period == CountedPeriod::BillingPeriod &&
    LiveConnection::Counters[LiveConnection::counterOf(
                                 PeriodOf(CountedPeriod::BillingPeriod).total.current.key)]
            .period == CountedPeriod::BillingPeriod);
