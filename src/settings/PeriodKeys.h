#pragma once

#include "settings/LiveConnection.h"
#include "settings/Settings.h"

#include <array>

// The store's keys of the two periods the counters run over, the day and the billing period:
// each pair's time, number of connections and bytes received and sent, and each ISP's totals of
// time and bytes, each as the current period's and the last one's; and the flags of the
// period's limits (time and volume). The roll-over moves every current value to its last one and
// starts it again from 0, and clears the flags.
struct PeriodKeys
{
    template <typename Value>
    using PairGetterOf = std::optional<Value> (Settings::*)(const QString &, const QString &) const;
    template <typename Value>
    using PairSetterOf = bool (Settings::*)(const QString &, const QString &, Value);
    template <typename Value>
    using IspGetterOf = std::optional<Value> (Settings::*)(const QString &) const;
    template <typename Value> using IspSetterOf = bool (Settings::*)(const QString &, Value);

    using PairGetter = PairGetterOf<qint32>;
    using PairSetter = PairSetterOf<qint32>;
    using IspGetter = IspGetterOf<qint32>;
    using IspSetter = IspSetterOf<qint32>;

    template <typename Value> struct PairKeyOf
    {
        PairGetterOf<Value> get;
        PairSetterOf<Value> set;
        const char *key;
    };
    template <typename Value> struct IspKeyOf
    {
        IspGetterOf<Value> get;
        IspSetterOf<Value> set;
        const char *key;
    };
    template <typename Key> struct CounterOf
    {
        Key current;
        Key last;
    };

    // Seconds, counts and flags are 32-bit; bytes are 64-bit.
    using PairKey = PairKeyOf<qint32>;
    using IspKey = IspKeyOf<qint32>;
    using PairBytesKey = PairKeyOf<qint64>;
    using IspBytesKey = IspKeyOf<qint64>;
    using PairCounter = CounterOf<PairKey>;
    using IspCounter = CounterOf<IspKey>;
    using PairBytes = CounterOf<PairBytesKey>;
    using IspBytes = CounterOf<IspBytesKey>;

    PairCounter time;
    PairCounter count;
    IspCounter total;
    PairKey elapsed; // set once the period's time limit warning was shown, cleared with the period
    PairBytes received;
    PairBytes sent;
    IspBytes totalReceived;
    IspBytes totalSent;
    PairKey volumeElapsed; // the same for the period's volume limit

    // The key names a roll-over works on, whatever their width: each counter's current and last
    // key, and the flags it clears.
    struct RolledCounter
    {
        const char *current;
        const char *last;
    };
    template <typename Key> static constexpr RolledCounter rolled(const CounterOf<Key> &counter)
    {
        return {counter.current.key, counter.last.key};
    }
    constexpr std::array<RolledCounter, 4> pairCounters() const
    {
        return {{rolled(time), rolled(count), rolled(received), rolled(sent)}};
    }
    constexpr std::array<RolledCounter, 3> ispCounters() const
    {
        return {{rolled(total), rolled(totalReceived), rolled(totalSent)}};
    }
    constexpr std::array<const char *, 2> pairFlags() const
    {
        return {{elapsed.key, volumeElapsed.key}};
    }
};

inline constexpr std::array<PeriodKeys, 2> Periods = {{
    {{{&Settings::GetDayTime, &Settings::SetDayTime, "DayTime"},
      {&Settings::GetLastDayTime, &Settings::SetLastDayTime, "LastDayTime"}},
     {{&Settings::GetDayNbConnect, &Settings::SetDayNbConnect, "DayNbConnect"},
      {&Settings::GetLastDayNbConnect, &Settings::SetLastDayNbConnect, "LastDayNbConnect"}},
     {{&Settings::GetTotalDayTime, &Settings::SetTotalDayTime, "TotalDayTime"},
      {&Settings::GetLastTotalDayTime, &Settings::SetLastTotalDayTime, "LastTotalDayTime"}},
     {&Settings::GetElapsedDayTime, &Settings::SetElapsedDayTime, "ElapsedDayTime"},
     {{&Settings::GetDayReceived, &Settings::SetDayReceived, "DayReceived"},
      {&Settings::GetLastDayReceived, &Settings::SetLastDayReceived, "LastDayReceived"}},
     {{&Settings::GetDaySent, &Settings::SetDaySent, "DaySent"},
      {&Settings::GetLastDaySent, &Settings::SetLastDaySent, "LastDaySent"}},
     {{&Settings::GetTotalDayReceived, &Settings::SetTotalDayReceived, "TotalDayReceived"},
      {&Settings::GetLastTotalDayReceived, &Settings::SetLastTotalDayReceived,
       "LastTotalDayReceived"}},
     {{&Settings::GetTotalDaySent, &Settings::SetTotalDaySent, "TotalDaySent"},
      {&Settings::GetLastTotalDaySent, &Settings::SetLastTotalDaySent, "LastTotalDaySent"}},
     {&Settings::GetElapsedDayVolume, &Settings::SetElapsedDayVolume, "ElapsedDayVolume"}},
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
      "ElapsedBillingPeriodTime"},
     {{&Settings::GetBillingPeriodReceived, &Settings::SetBillingPeriodReceived,
       "BillingPeriodReceived"},
      {&Settings::GetLastBillingPeriodReceived, &Settings::SetLastBillingPeriodReceived,
       "LastBillingPeriodReceived"}},
     {{&Settings::GetBillingPeriodSent, &Settings::SetBillingPeriodSent, "BillingPeriodSent"},
      {&Settings::GetLastBillingPeriodSent, &Settings::SetLastBillingPeriodSent,
       "LastBillingPeriodSent"}},
     {{&Settings::GetTotalBillingPeriodReceived, &Settings::SetTotalBillingPeriodReceived,
       "TotalBillingPeriodReceived"},
      {&Settings::GetLastTotalBillingPeriodReceived, &Settings::SetLastTotalBillingPeriodReceived,
       "LastTotalBillingPeriodReceived"}},
     {{&Settings::GetTotalBillingPeriodSent, &Settings::SetTotalBillingPeriodSent,
       "TotalBillingPeriodSent"},
      {&Settings::GetLastTotalBillingPeriodSent, &Settings::SetLastTotalBillingPeriodSent,
       "LastTotalBillingPeriodSent"}},
     {&Settings::GetElapsedBillingPeriodVolume, &Settings::SetElapsedBillingPeriodVolume,
      "ElapsedBillingPeriodVolume"}},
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
