#include "engine/PendingCounts.h"

#include "settings/Settings.h"
#include "settings/SettingsStore.h"

#include <limits>
#include <utility>

namespace {

qint32 plusOne(qint32 value)
{
    return value == std::numeric_limits<qint32>::max() ? value : value + 1;
}

template <typename Count> void keepIn(QList<Count> &counts, const Count &count)
{
    for (Count &waiting : counts) {
        if (waiting.set == count.set && waiting.ispSet == count.ispSet &&
            waiting.isp == count.isp && (!count.set || waiting.user == count.user)) {
            waiting = count;
            return;
        }
    }
    counts.append(count);
}

template <typename Count> bool writeAll(Settings &settings, const QList<Count> &counts)
{
    bool written = true;
    for (const Count &count : counts) {
        const bool stored = count.set ? (settings.*count.set)(count.user, count.isp, count.value)
                                      : (settings.*count.ispSet)(count.isp, count.value);
        written = stored && written;
    }
    return written;
}

} // namespace

PendingCounts::PendingCounts(Settings &settings) : m_settings(settings) {}

void PendingCounts::append(const Count &count)
{
    m_counts.append(count);
}

void PendingCounts::append(const BytesCount &count)
{
    m_bytes.append(count);
}

void PendingCounts::keep(const Count &count)
{
    keepIn(m_counts, count);
}

void PendingCounts::keep(const BytesCount &count)
{
    keepIn(m_bytes, count);
}

void PendingCounts::countUp(PairGetter get, PairSetter set, const QString &user, const QString &isp,
                            Period period)
{
    for (Count &waiting : m_counts) {
        if (waiting.set == set && waiting.user == user && waiting.isp == isp) {
            waiting.value = plusOne(waiting.value);
            return;
        }
    }
    if (const std::optional<qint32> n = (m_settings.*get)(user, isp))
        m_counts.append({set, nullptr, user, isp, plusOne(*n), period});
}

bool PendingCounts::write()
{
    // Every key kept here reads 0 while absent: a 0 for a key that is not there only waited to
    // make a row of its default.
    SettingsStore::ZeroMakesNoRow sparse(m_settings.store());
    bool written = writeAll(m_settings, m_counts);
    written = writeAll(m_settings, m_bytes) && written;
    for (WaitingRow &waiting : m_history) {
        // A row an earlier commit took is not added again; one it did not take (or whose
        // transaction was rolled back since) is looked for again at every write until it is.
        if (waiting.tried && inHistory(waiting.row))
            continue;
        waiting.tried = true;
        written = m_settings.store().AppendHistory(waiting.row).ok() && written;
    }
    if (m_clearRecord)
        written = m_settings.store().DeleteLive() && written;
    return written;
}

bool PendingCounts::inHistory(const HistoryRow &row) const
{
    const Result<QList<HistoryRow>> rows =
        m_settings.store().HistoryBetween(row.user, row.isp, row.start, row.start + 1);
    return rows && rows->contains(row);
}

void PendingCounts::forget()
{
    m_counts.clear();
    m_bytes.clear();
    m_history.clear();
    m_clearRecord = false;
}

void PendingCounts::store()
{
    if (empty())
        return;
    SettingsStore::Transaction transaction(m_settings.store());
    const bool written = write();
    // Kept until a commit takes them all: storing a value twice does no harm.
    if (transaction.commit() && written)
        forget();
}

void PendingCounts::drop(Period period, const std::optional<QString> &isp)
{
    const auto rolled = [&](const auto &c) {
        return c.period == period && (!isp || c.isp == *isp);
    };
    m_counts.removeIf(rolled);
    m_bytes.removeIf(rolled);
}
