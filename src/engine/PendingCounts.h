#pragma once

#include "settings/HistoryRow.h"

#include <QList>
#include <QString>

#include <optional>

class Settings;

// Connection counts, LastSessionTime and the seconds of a connection that the store could not
// take yet: the value each key must get, written again on every tick until a commit takes them.
// The deletion of the live row (the crash record) waits here too, so that it goes in the same
// commit as the values: the next start must neither log the connection a second time nor lose its
// seconds. So do the rows of the connection history that ended with those values: each is added
// once, with the first commit that takes it.
class PendingCounts
{
public:
    using PairGetter = std::optional<qint32> (Settings::*)(const QString &, const QString &) const;
    using PairSetter = bool (Settings::*)(const QString &, const QString &, qint32);
    using IspGetter = std::optional<qint32> (Settings::*)(const QString &) const;
    using IspSetter = bool (Settings::*)(const QString &, qint32);

    // The period a value belongs to: a roll of that period drops it, having moved it on.
    enum class Period { Day, BillingPeriod, None };
    struct Count
    {
        PairSetter set;   // a pair's value; nullptr for an ISP's
        IspSetter ispSet; // an ISP's value; nullptr for a pair's
        QString user;
        QString isp;
        qint32 value;
        Period period;
    };

    explicit PendingCounts(Settings &settings);

    // Adds a value after those waiting (written after them, so it wins over one for its key).
    void append(const Count &count);
    // Keeps a value to be stored, in place of one waiting for the same key.
    void keep(const Count &count);
    // One more for a pair's count: the waiting value, else the stored one, plus one. A stored
    // value that cannot be read counts nothing.
    void countUp(PairGetter get, PairSetter set, const QString &user, const QString &isp,
                 Period period);
    // The live row is to be deleted with the values waiting.
    void clearRecord() { m_clearRecord = true; }
    // A row of the connection history, added with the values waiting.
    void appendHistory(const HistoryRow &row) { m_history.append({row, false}); }
    bool historyWaiting() const { return !m_history.isEmpty(); }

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
    std::optional<qint32> pairValue(PairGetter get, PairSetter set, const QString &user,
                                    const QString &isp) const;
    std::optional<qint32> ispValue(IspGetter get, IspSetter set, const QString &isp) const;

private:
    std::optional<qint32> waiting(PairSetter set, IspSetter ispSet, const QString &user,
                                  const QString &isp) const;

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
    QList<WaitingRow> m_history;
    bool m_clearRecord = false;
};
