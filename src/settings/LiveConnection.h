#pragma once

#include <QString>

#include <array>
#include <limits>
#include <optional>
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
    // What a connection counts up, one column each: its seconds, and the bytes the link received
    // and sent since it came up (-1 while the link has not said: "not available").
    enum class Amount { Seconds, Received, Sent };
    static constexpr std::array<const char *, 3> AmountColumns = {"seconds", "received", "sent"};

    enum class Kind { Pair, Isp };
    struct Counter
    {
        const char *column; // its base's column
        Kind kind;          // a pair's key (Users\{user}\{isp}) or an ISP's (ISP\{isp})
        const char *key;
        CountedPeriod period;
        Amount amount;
    };
    static constexpr std::array<Counter, 12> Counters = {{
        {"day_time_base", Kind::Pair, "DayTime", CountedPeriod::Day, Amount::Seconds},
        {"period_time_base", Kind::Pair, "BillingPeriodTime", CountedPeriod::BillingPeriod,
         Amount::Seconds},
        {"isp_day_total_base", Kind::Isp, "TotalDayTime", CountedPeriod::Day, Amount::Seconds},
        {"isp_period_total_base", Kind::Isp, "TotalBillingPeriodTime", CountedPeriod::BillingPeriod,
         Amount::Seconds},
        {"day_received_base", Kind::Pair, "DayReceived", CountedPeriod::Day, Amount::Received},
        {"day_sent_base", Kind::Pair, "DaySent", CountedPeriod::Day, Amount::Sent},
        {"period_received_base", Kind::Pair, "BillingPeriodReceived", CountedPeriod::BillingPeriod,
         Amount::Received},
        {"period_sent_base", Kind::Pair, "BillingPeriodSent", CountedPeriod::BillingPeriod,
         Amount::Sent},
        {"isp_day_received_base", Kind::Isp, "TotalDayReceived", CountedPeriod::Day,
         Amount::Received},
        {"isp_day_sent_base", Kind::Isp, "TotalDaySent", CountedPeriod::Day, Amount::Sent},
        {"isp_period_received_base", Kind::Isp, "TotalBillingPeriodReceived",
         CountedPeriod::BillingPeriod, Amount::Received},
        {"isp_period_sent_base", Kind::Isp, "TotalBillingPeriodSent", CountedPeriod::BillingPeriod,
         Amount::Sent},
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
    // one place both come from, so that they agree to the second and the byte. Seconds are kept
    // in 32 bits, bytes in 64; a counter is never negative, and an amount not available counts
    // nothing.
    qint64 value(std::size_t counter) const
    {
        const Counter &c = Counters[counter];
        const qint64 amount = counts.amounts[static_cast<std::size_t>(c.amount)];
        qint64 sum = 0;
        if (__builtin_add_overflow(counts.bases[counter], amount < 0 ? 0 : amount, &sum))
            sum = counts.bases[counter] < 0 ? 0 : std::numeric_limits<qint64>::max();
        const qint64 max = c.amount == Amount::Seconds ? std::numeric_limits<qint32>::max()
                                                       : std::numeric_limits<qint64>::max();
        return sum < 0 ? 0 : sum > max ? max : sum;
    }
    // The session's bytes of an amount, nullopt while not available.
    std::optional<qint64> bytes(Amount amount) const
    {
        const qint64 n = counts.amounts[static_cast<std::size_t>(amount)];
        return n < 0 ? std::nullopt : std::optional<qint64>(n);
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
