// The live connection's row: its statements, made from LiveConnection's tables, and the values
// its counters give while it runs.
#include "settings/SettingsStore.h"

#include "settings/SettingsBase.h"
#include "settings/StoreSql.h"
#include "settings/StoreStatement.h"

#include <sqlite3.h>

namespace {

// The row's columns in one order for every statement: its texts, its last tick, its amounts,
// its counters' bases.
constexpr const char *TextColumns[] = {"user", "isp", "start_date", "start_time"};
// One index runs over all integers: 0 is the last tick, then come the amounts, then the counters'
// bases. With three amounts, index 4 would be the first base, as 4 - 1 - 3 = 0.
constexpr int IntegerCount =
    1 + int(LiveConnection::AmountColumns.size()) + int(LiveConnection::Counters.size());

// integerColumn, integerValue and integerSlot must split the index in the same way, or values end
// up under the wrong column.
QByteArray integerColumn(int index)
{
    if (index == 0)
        return "last_tick";
    if (index <= int(LiveConnection::AmountColumns.size()))
        return LiveConnection::AmountColumns[std::size_t(index - 1)];
    return LiveConnection::Counters[std::size_t(index - 1 -
                                                int(LiveConnection::AmountColumns.size()))]
        .column;
}

// Splits by the size of counts.amounts where integerColumn uses AmountColumns, so the two must be
// of equal length.
qint64 integerValue(const LiveConnection::Counts &counts, int index)
{
    if (index == 0)
        return counts.lastTick;
    if (index <= int(counts.amounts.size()))
        return counts.amounts[std::size_t(index - 1)];
    return counts.bases[std::size_t(index - 1 - int(counts.amounts.size()))];
}

// Gives the place a read value goes to. The last tick goes to the caller's 64-bit variable instead
// of counts, because it has to be limited before it is narrowed.
qint64 &integerSlot(LiveConnection::Counts &counts, int index, qint64 &lastTick)
{
    if (index == 0)
        return lastTick;
    if (index <= int(counts.amounts.size()))
        return counts.amounts[std::size_t(index - 1)];
    return counts.bases[std::size_t(index - 1 - int(counts.amounts.size()))];
}

// Owns the texts whose constData pointers are handed out, so it has to outlive their users; the
// static in liveSql sees to that.
struct LiveSql
{
    QByteArray insert;
    QByteArray update;
    QByteArray select;
};

// Built on the first call and kept from then on.
const LiveSql &liveSql()
{
    static const LiveSql sql = [] {
        QByteArray columns;
        QByteArray values;
        QByteArray sets;
        int parameter = 0;
        for (const char *column : TextColumns) {
            columns += QByteArray(column) + ", ";
            // The INSERT numbers its texts ?1 to ?4 and goes on with the integers from ?5. The
            // UPDATE leaves the texts alone and numbers the integers from ?1, so last_tick is ?5
            // in the one and ?1 in the other.
            values += "?" + QByteArray::number(++parameter) + ", ";
        }
        for (int i = 0; i < IntegerCount; ++i) {
            const QByteArray column = integerColumn(i);
            // The texts always end in a comma because integers follow them; the last integer must
            // not.
            const QByteArray separator = i + 1 < IntegerCount ? ", " : "";
            columns += column + separator;
            values += "?" + QByteArray::number(++parameter) + separator;
            sets += column + " = ?" + QByteArray::number(i + 1) + separator;
        }
        const QByteArray table = StoreSql::LiveTable;
        return LiveSql{"INSERT OR REPLACE INTO " + table + "(id, " + columns + ") VALUES(1, " +
                           values + ")",
                       "UPDATE " + table + " SET " + sets + " WHERE id = 1",
                       "SELECT " + columns + " FROM " + table + " WHERE id = 1"};
    }();
    return sql;
}

// A pair counter is kept under the user and the ISP together, the others under the ISP alone. The
// row holds the token already, so it must not be made a second time.
QString counterSection(const LiveConnection &row, const LiveConnection::Counter &counter)
{
    return counter.kind == LiveConnection::Kind::Pair
               ? SettingsBase::pairSectionOfToken(row.user, row.ispToken)
               : SettingsBase::ispSectionOfToken(row.ispToken);
}

} // namespace

const char *SettingsStore::liveSelectSql()
{
    return liveSql().select.constData();
}

// Reached only for a schema that has the live table; otherwise the four members stay null, which
// the methods below test for.
bool SettingsStore::prepareLiveStatements()
{
    const struct
    {
        const char *sql;
        std::unique_ptr<StoreStatement> *target;
    } statements[] = {
        {liveSql().insert.constData(), &m_liveInsert},
        {liveSql().update.constData(), &m_liveUpdate},
        {liveSql().select.constData(), &m_liveSelect},
        {StoreSql::DeleteLive, &m_liveDelete},
    };
    for (const auto &entry : statements) {
        const int rc =
            StoreStatement::prepare(m_db, entry.sql, SQLITE_PREPARE_PERSISTENT, entry.target);
        if (rc != SQLITE_OK) {
            setError(QStringLiteral("Preparing a statement"), rc, entry.sql);
            return false;
        }
    }
    return true;
}

// Entry i belongs to Counters[i], and liveValue passes that same index to m_live->value, so the
// order must be kept.
void SettingsStore::liveAddresses()
{
    m_liveFolded.clear();
    if (!m_live)
        return;
    for (const LiveConnection::Counter &counter : LiveConnection::Counters)
        m_liveFolded.emplace_back(counterSection(*m_live, counter).toCaseFolded(),
                                  QString::fromLatin1(counter.key).toCaseFolded());
}

// Expects both texts case-folded already. nullopt means that no live counter has this address.
// m_liveFolded is filled only while m_live is set, so the dereference in the loop needs no check
// of its own.
std::optional<qint64> SettingsStore::liveValue(const QString &sectionFolded,
                                               const QString &keyFolded) const
{
    for (std::size_t i = 0; i < m_liveFolded.size(); ++i) {
        if (m_liveFolded[i].second == keyFolded && m_liveFolded[i].first == sectionFolded)
            return m_live->value(i);
    }
    return std::nullopt;
}

void SettingsStore::StartLive(const LiveConnection &row)
{
    m_live = row;
    m_liveInFile = false;
    liveAddresses();
}

// Touches memory only: a row in the file stays there until DeleteLive.
void SettingsStore::ForgetLive()
{
    m_live.reset();
    m_liveFolded.clear();
    m_liveInFile = false;
}

// Tries the short UPDATE when the row should be in the file, and falls through to the full INSERT
// when it is not there.
bool SettingsStore::WriteLive(const LiveConnection::Counts &counts)
{
    if (!m_live || !m_liveUpdate) {
        setPlainError(QStringLiteral("Storing the connection being timed failed: %1")
                          .arg(m_live ? QStringLiteral("the settings store is not open. Open it "
                                                       "first.")
                                      : QStringLiteral("no connection was started. This is a "
                                                       "fault in Quorvel; please report it.")));
        return false;
    }
    // Taken over before writing, so the row in memory has the new counts even if the write fails.
    m_live->counts = counts;
    int rc = SQLITE_OK;
    if (m_liveInFile) {
        StoreStatement::ResetOnExit resetter(m_liveUpdate.get());
        for (int i = 0; i < IntegerCount && rc == SQLITE_OK; ++i)
            rc = m_liveUpdate->bindInteger(i + 1, integerValue(counts, i));
        if (rc == SQLITE_OK) {
            rc = m_liveUpdate->step();
            // An UPDATE that matches no row still ends in SQLITE_DONE; only the change count shows
            // that nothing was stored.
            if (rc == SQLITE_DONE && sqlite3_changes(m_db) == 1)
                return true;
        }
        if (rc != SQLITE_DONE) {
            setError(QStringLiteral("Storing the connection being timed"), rc, m_liveUpdate->sql());
            // After a failure the file's state is not relied on: the next call writes the whole
            // row.
            m_liveInFile = false;
            noteFailedWrite();
            return false;
        }
        // The row is gone from the file (a roll-back took it): written whole below.
    }
    rc = SQLITE_OK;
    {
        StoreStatement::ResetOnExit resetter(m_liveInsert.get());
        // In the order of TextColumns; the column "isp" takes the token, not the name.
        const QString texts[] = {m_live->user, m_live->ispToken, m_live->startDate,
                                 m_live->startTime};
        int parameter = 0;
        for (const QString &text : texts) {
            if (rc == SQLITE_OK)
                rc = m_liveInsert->bind(++parameter, text);
        }
        for (int i = 0; i < IntegerCount && rc == SQLITE_OK; ++i)
            rc = m_liveInsert->bindInteger(++parameter, integerValue(counts, i));
        if (rc == SQLITE_OK) {
            rc = m_liveInsert->step();
            if (rc == SQLITE_DONE) {
                // Set before the caller commits. Should the transaction be rolled back, the next
                // UPDATE changes 0 rows and the INSERT follows.
                m_liveInFile = true;
                return true;
            }
        }
        setError(QStringLiteral("Storing the connection being timed"), rc, m_liveInsert->sql());
    }
    noteFailedWrite();
    return false;
}

// Must run before ForgetLive: with no row in memory it returns true and writes nothing.
bool SettingsStore::FoldLive()
{
    if (!m_live)
        return true;
    // Counters at 0 whose keys are absent get no row from the loop below.
    ZeroMakesNoRow sparse(*this);
    bool written = true;
    for (std::size_t i = 0; i < LiveConnection::Counters.size(); ++i) {
        const LiveConnection::Counter &counter = LiveConnection::Counters[i];
        // PutValue stands left of the &&, so the remaining counters are still written after one
        // fails; the other way round, the first failure would skip them.
        written = PutValue(counterSection(*m_live, counter), QLatin1String(counter.key),
                           QString::number(m_live->value(i))) &&
                  written;
    }
    return written;
}

bool SettingsStore::DeleteLive()
{
    if (!m_liveDelete) {
        setPlainError(QStringLiteral("Ending the connection being timed failed: the settings "
                                     "store is not open. Open it first."));
        return false;
    }
    // Cleared whether or not the deletion succeeds, so a later WriteLive starts with the whole
    // row. Deleting a row that is not there also succeeds.
    m_liveInFile = false;
    if (run(*m_liveDelete, "Ending the connection being timed"))
        return true;
    noteFailedWrite();
    return false;
}

// Returns what the file holds and leaves m_live as it is. No row is an empty value, not an error.
Result<std::optional<LiveConnection>> SettingsStore::ReadLive()
{
    using Read = Result<std::optional<LiveConnection>>;
    // A store of the first schema, read beside an older Quorvel, has no live row.
    if (m_db && m_foundVersion < 2)
        return Read(std::optional<LiveConnection>());
    if (!m_liveSelect)
        return Read::Failed(QStringLiteral("Reading the connection being timed failed: the "
                                           "settings store is not open. Open it first."));
    StoreStatement::ResetOnExit resetter(m_liveSelect.get());
    const int rc = m_liveSelect->step();
    if (rc == SQLITE_DONE)
        return Read(std::optional<LiveConnection>());
    if (rc != SQLITE_ROW) {
        setError(QStringLiteral("Reading the connection being timed"), rc, m_liveSelect->sql());
        return Read::Failed(m_lastError);
    }
    LiveConnection row;
    // The same order as the SELECT's columns: the texts first, then the integers by index, with
    // column counting on through both loops.
    QString *texts[] = {&row.user, &row.ispToken, &row.startDate, &row.startTime};
    int column = 0;
    for (QString *text : texts)
        *text = m_liveSelect->text(column++);
    qint64 lastTick = 0;
    for (int i = 0; i < IntegerCount; ++i)
        integerSlot(row.counts, i, lastTick) = m_liveSelect->integer(column++);
    // Limited while still 64 bits wide: 90000 becomes 86399 and -5 becomes 0. Narrowed first,
    // 4294967296 would turn into 0 instead of 86399.
    row.counts.lastTick = static_cast<qint32>(qBound(qint64(0), lastTick, qint64(86399)));
    return Read(std::optional<LiveConnection>(std::move(row)));
}
