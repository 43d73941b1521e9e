#pragma once

#include "settings/PeriodKeys.h"

#include "settings/HistoryRow.h"

#include <QList>
#include <QString>

#include <optional>
#include <type_traits>

class Settings;

// Connection counts, LastSessionTime, the seconds and the bytes of a connection that the store
// could not take yet: the value each key must get, written again on every tick until a commit
// takes them. The deletion of the live row (the crash record) waits here too, so that it goes in
// the same commit as the values: the next start must neither log the connection a second time
// nor lose its seconds. So do the rows of the connection history that ended with those values:
// each is added once, with the first commit that takes it.
class PendingCounts
{
public:
    // The accessor types of the settings' period tables, whose values are kept here.
    template <typename Value> using PairGetterOf = PeriodKeys::PairGetterOf<Value>;
    template <typename Value> using PairSetterOf = PeriodKeys::PairSetterOf<Value>;
    template <typename Value> using IspGetterOf = PeriodKeys::IspGetterOf<Value>;
    template <typename Value> using IspSetterOf = PeriodKeys::IspSetterOf<Value>;

    using PairGetter = PairGetterOf<qint32>;
    using PairSetter = PairSetterOf<qint32>;
    using IspGetter = IspGetterOf<qint32>;
    using IspSetter = IspSetterOf<qint32>;

    // The period a value belongs to: a roll of that period drops it, having moved it on.
    enum class Period { Day, BillingPeriod, None };
    template <typename Value> struct CountOf
    {
        PairSetterOf<Value> set;   // a pair's value; nullptr for an ISP's
        IspSetterOf<Value> ispSet; // an ISP's value; nullptr for a pair's
        QString user;
        QString isp;
        Value value;
        Period period;
    };
    // Seconds and counts are 32-bit, bytes 64-bit.
    using Count = CountOf<qint32>;
    using BytesCount = CountOf<qint64>;

    explicit PendingCounts(Settings &settings);

    // What a pair's last session leaves: its LastSessionTime, and its LastSessionReceived and
    // LastSessionSent where the link gave them (negative: it did not), each handed to keep (a
    // Count, then the BytesCounts). Nothing for a session of no seconds.
    template <typename Keep>
    static void LastSession(const QString &user, const QString &isp, qint32 seconds,
                            qint64 received, qint64 sent, Keep &&keep)
    {
        if (seconds <= 0)
            return;
        keep(Count{&Settings::SetLastSessionTime, nullptr, user, isp, seconds, Period::None});
        if (received >= 0)
            keep(BytesCount{&Settings::SetLastSessionReceived, nullptr, user, isp, received,
                            Period::None});
        if (sent >= 0)
            keep(BytesCount{&Settings::SetLastSessionSent, nullptr, user, isp, sent, Period::None});
    }

    // Adds a value after those waiting (written after them, so it wins over one for its key).
    void append(const Count &count);
    void append(const BytesCount &count);
    // Keeps a value to be stored, in place of one waiting for the same key.
    void keep(const Count &count);
    void keep(const BytesCount &count);
    // One more for a pair's count: the waiting value, else the stored one, plus one. A stored
    // value that cannot be read counts nothing.
    void countUp(PairGetter get, PairSetter set, const QString &user, const QString &isp,
                 Period period);
    // The live row is to be deleted with the values waiting.
    void clearRecord() { m_clearRecord = true; }
    // A row of the connection history, added with the values waiting.
    void appendHistory(const HistoryRow &row) { m_history.append({row, false}); }

    // Nothing waits to be written.
    bool empty() const
    {
        return m_counts.isEmpty() && m_bytes.isEmpty() && m_history.isEmpty() && !m_clearRecord;
    }
    // Writes every value waiting and the record's clearing, inside the caller's transaction;
    // false when a store failed.
    bool write();
    // Forgets them all, once a commit took what write() stored.
    void forget();
    // Writes and commits them in a transaction of their own; forgotten once that commit works.
    void store();

    // Drops the values of a period that has rolled (of one ISP, when isp is given).
    void drop(Period period, const std::optional<QString> &isp = std::nullopt);

    // A pair's (an ISP's) value: the one waiting to be stored, else the stored one.
    template <typename Value>
    std::optional<Value> pairValue(PairGetterOf<Value> get, PairSetterOf<Value> set,
                                   const QString &user, const QString &isp) const
    {
        if (const std::optional<Value> value =
                waiting<Value>(list<Value>(), set, nullptr, user, isp))
            return value;
        return (m_settings.*get)(user, isp);
    }
    template <typename Value>
    std::optional<Value> ispValue(IspGetterOf<Value> get, IspSetterOf<Value> set,
                                  const QString &isp) const
    {
        if (const std::optional<Value> value =
                waiting<Value>(list<Value>(), nullptr, set, QString(), isp))
            return value;
        return (m_settings.*get)(isp);
    }

private:
    template <typename Value> const QList<CountOf<Value>> &list() const
    {
        if constexpr (std::is_same_v<Value, qint32>)
            return m_counts;
        else
            return m_bytes;
    }
    template <typename Value>
    static std::optional<Value> waiting(const QList<CountOf<Value>> &counts,
                                        PairSetterOf<Value> set, IspSetterOf<Value> ispSet,
                                        const QString &user, const QString &isp)
    {
        for (const CountOf<Value> &count : counts) {
            if (count.set == set && count.ispSet == ispSet && count.isp == isp &&
                (!set || count.user == user))
                return count.value;
        }
        return std::nullopt;
    }

    struct WaitingRow
    {
        HistoryRow row;
        // Added by an earlier write whose commit may have taken it: looked for before it is
        // added again, so that no connection is in the history twice.
        bool tried;
    };
    bool inHistory(const HistoryRow &row) const;

    Settings &m_settings;
    QList<Count> m_counts;
    QList<BytesCount> m_bytes;
    QList<WaitingRow> m_history;
    bool m_clearRecord = false;
};
