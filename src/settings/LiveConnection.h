#pragma once

#include <QString>

#include <array>
#include <limits>
#include <string_view>

// The two periods the counters run over.
enum class CountedPeriod { Day, BillingPeriod };

// The connection being timed, as one row of the store's table `live`. The tick rewrites only its
// integers; its texts are written once, when the connection starts. While the row exists, the
// counters it names are its own: their value is the row's amount plus the counter's base, and
// the counter's stored text waits to be folded (written) from the row at the connection's end, a
// roll-over or the quit; after a crash, the next start folds it.
//
// A counter's base is the value it had at the amount's zero: the value it started from less the
// amount already counted when it started (a counter restarted by a roll-over mid-connection has a
// negative base). So a tick binds the amounts and the bases, all integers, and nothing else.
struct LiveConnection
{
    // What a connection counts up, one column each.
    enum class Amount { Seconds };
    static constexpr std::array<const char *, 1> AmountColumns = {"seconds"};

    enum class Kind { Pair, Isp };
    struct Counter
    {
        const char *column; // its base's column
        Kind kind;          // a pair's key (Users\{user}\{isp}) or an ISP's (ISP\{isp})
        const char *key;
        CountedPeriod period;
        Amount amount;
    };
    static constexpr std::array<Counter, 4> Counters = {{
        {"day_time_base", Kind::Pair, "DayTime", CountedPeriod::Day, Amount::Seconds},
        {"period_time_base", Kind::Pair, "BillingPeriodTime", CountedPeriod::BillingPeriod,
         Amount::Seconds},
        {"isp_day_total_base", Kind::Isp, "TotalDayTime", CountedPeriod::Day, Amount::Seconds},
        {"isp_period_total_base", Kind::Isp, "TotalBillingPeriodTime", CountedPeriod::BillingPeriod,
         Amount::Seconds},
    }};

    // The integers a tick writes.
    struct Counts
    {
        qint32 lastTick = 0; // the time of day of the last tick, in seconds since midnight
        std::array<qint64, AmountColumns.size()> amounts{};
        std::array<qint64, Counters.size()> bases{};
    };

    QString user;
    QString ispToken;
    QString startDate; // ISO 8601
    QString startTime; // HH:mm:ss
    Counts counts;

    // What the store holds for the counter while the row exists, and what the fold writes: the
    // one place both come from, so that they agree to the second.
    qint32 value(std::size_t counter) const
    {
        const Counter &c = Counters[counter];
        const qint64 sum =
            counts.bases[counter] + counts.amounts[static_cast<std::size_t>(c.amount)];
        if (sum > std::numeric_limits<qint32>::max())
            return std::numeric_limits<qint32>::max();
        if (sum < 0)
            return 0;
        return static_cast<qint32>(sum);
    }

    // The index of a counter by its key, for the tables of other layers; checked at compile time.
    static constexpr std::size_t counterOf(std::string_view key)
    {
        for (std::size_t i = 0; i < Counters.size(); ++i) {
            if (key == Counters[i].key)
                return i;
        }
        return Counters.size();
    }
};
