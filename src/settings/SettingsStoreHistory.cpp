/*
 * Writes finished connections to the history table and reads them back for one user and ISP. Both
 * directions build the search key with userFold and ispFold, so a row is found under the same key
 * it was stored with. Every method first checks for an open store, then for its prepared
 * statement, which is null when the file has no history yet. VisitHistory does the reading row by
 * row, and HistoryBetween only collects what it hands over.
 */
#include "settings/SettingsStore.h"

#include "base/IspName.h"
#include "settings/StoreStatement.h"

#include <sqlite3.h>

namespace {

// The history finds a pair as the table setting does: the user's name and the ISP's token,
// case-folded (so users that differ only in case are one user, ISPs are told apart by case).
QString userFold(const QString &user)
{
    return user.toCaseFolded();
}

// The token is made from the name as given and folded afterwards. Folding the name first would
// give ISPs that differ only in case the same token.
QString ispFold(const QString &isp)
{
    return IspToken(isp).toCaseFolded();
}

int bindInteger(const StoreStatement &statement, int index, qint64 value)
{
    return sqlite3_bind_int64(statement.handle(), index, value);
}

// An absent amount is stored as NULL, which keeps "not known" apart from a count of 0.
int bindOptional(const StoreStatement &statement, int index, const std::optional<qint64> &value)
{
    return value ? bindInteger(statement, index, *value)
                 : sqlite3_bind_null(statement.handle(), index);
}

// The type is asked first because SQLite reads a NULL column as the integer 0.
std::optional<qint64> optionalInteger(const StoreStatement &statement, int column)
{
    if (sqlite3_column_type(statement.handle(), column) == SQLITE_NULL)
        return std::nullopt;
    return statement.integer(column);
}

Outcome noHistory(const QString &what)
{
    return Outcome::Failed(QStringLiteral("%1 failed: this settings database was written by an "
                                          "older Quorvel and has no connection history yet. "
                                          "Start Quorvel once to bring it up to date.")
                               .arg(what));
}

} // namespace

// The names are stored twice, as spelled for showing and folded for searching. Success returns
// from inside the block; the lines after it serve failures alone.
Outcome SettingsStore::AppendHistory(const HistoryRow &row)
{
    const QString what = QStringLiteral("Adding the connection of \"%1\" on \"%2\" to the history")
                             .arg(row.user, row.isp);
    if (!m_db)
        return Outcome::Failed(
            QStringLiteral("%1 failed: the settings store is not open. Open it first.").arg(what));
    if (!m_appendHistory)
        return noHistory(what);
    int rc = SQLITE_OK;
    {
        const StoreStatement &s = *m_appendHistory;
        StoreStatement::ResetOnExit resetter(&s);
        // All the binds run, whatever the earlier ones return; the loop below keeps the first code
        // that is not SQLITE_OK, and the step is then left out.
        const int codes[] = {
            s.bind(1, row.user),
            s.bind(2, row.isp),
            s.bind(3, userFold(row.user)),
            s.bind(4, ispFold(row.isp)),
            bindInteger(s, 5, row.start),
            bindInteger(s, 6, row.end),
            bindInteger(s, 7, row.utcOffset),
            bindInteger(s, 8, row.seconds),
            bindOptional(s, 9, row.bytesReceived),
            bindOptional(s, 10, row.bytesSent),
            s.bind(11, row.mark),
        };
        for (const int code : codes) {
            if (code != SQLITE_OK && rc == SQLITE_OK)
                rc = code;
        }
        if (rc == SQLITE_OK) {
            rc = s.step();
            if (rc == SQLITE_DONE)
                return Outcome::Ok();
        }
        setError(what, rc, s.sql());
    }
    // The block has ended, so the statement is already reset here, after setError took its
    // message.
    noteFailedWrite();
    return Outcome::Failed(m_lastError);
}

// The rows come from one shared prepared statement that stays active while visit runs, so visit
// must not call VisitHistory or HistoryBetween on the same store. The row it gets is reused for
// the next one: copy what has to last.
Outcome SettingsStore::VisitHistory(const QString &user, const QString &isp, qint64 from, qint64 to,
                                    const std::function<bool(const HistoryRow &)> &visit) const
{
    const QString what =
        QStringLiteral("Reading the connection history of \"%1\" on \"%2\"").arg(user, isp);
    if (!m_db)
        return Outcome::Failed(
            QStringLiteral("%1 failed: the settings store is not open. Open it first.").arg(what));
    if (!m_historyBetween)
        return noHistory(what);
    const StoreStatement &s = *m_historyBetween;
    StoreStatement::ResetOnExit resetter(&s);
    // After a bind that fails the remaining ones are skipped, and its code reaches setError at the
    // end.
    int rc = s.bind(1, userFold(user));
    if (rc == SQLITE_OK)
        rc = s.bind(2, ispFold(isp));
    if (rc == SQLITE_OK)
        rc = bindInteger(s, 3, from);
    if (rc == SQLITE_OK)
        rc = bindInteger(s, 4, to);
    if (rc == SQLITE_OK) {
        HistoryRow row;
        // The pair's rows spell its names alike, row after row: decoded again only on a change.
        QByteArray userBytes;
        QByteArray ispBytes;
        // Compares the column's raw UTF-8 with that of the row before. For users "Ann", "Ann",
        // "ann" the first and third are decoded and the second keeps the text in place. An empty
        // name in the first row matches the empty start value, and the text is empty already.
        const auto reuse = [&s](int column, QByteArray &bytes, QString &text) {
            const auto *data =
                reinterpret_cast<const char *>(sqlite3_column_text(s.handle(), column));
            // Asked after sqlite3_column_text, so that it counts the bytes of the UTF-8 form.
            const int size = sqlite3_column_bytes(s.handle(), column);
            if (data && QByteArrayView(data, size) == QByteArrayView(bytes))
                return;
            // A copy, since SQLite's buffer is not valid beyond the next step.
            bytes = QByteArray(data, size);
            text = QString::fromUtf8(bytes);
        };
        while ((rc = s.step()) == SQLITE_ROW) {
            reuse(0, userBytes, row.user);
            reuse(1, ispBytes, row.isp);
            row.start = s.integer(2);
            row.end = s.integer(3);
            row.utcOffset = static_cast<qint32>(s.integer(4));
            row.seconds = s.integer(5);
            row.bytesReceived = optionalInteger(s, 6);
            row.bytesSent = optionalInteger(s, 7);
            row.mark = s.text(8);
            // Stopping early is a success; the resetter ends the unfinished query.
            if (!visit(row))
                return Outcome::Ok();
        }
        if (rc == SQLITE_DONE)
            return Outcome::Ok();
    }
    setError(what, rc, s.sql());
    return Outcome::Failed(m_lastError);
}

// Holds the whole range in memory. If reading fails midway, the rows gathered so far are dropped
// and only the error is returned.
Result<QList<HistoryRow>> SettingsStore::HistoryBetween(const QString &user, const QString &isp,
                                                        qint64 from, qint64 to) const
{
    QList<HistoryRow> rows;
    const Outcome read = VisitHistory(user, isp, from, to, [&rows](const HistoryRow &row) {
        rows.append(row);
        return true;
    });
    if (!read)
        return read;
    return rows;
}

Result<std::optional<qint64>> SettingsStore::HistoryCompleteSince() const
{
    const QString what = QStringLiteral("Reading since when the connection history is complete");
    if (!m_db)
        return Result<std::optional<qint64>>::Failed(
            QStringLiteral("%1 failed: the settings store is not open. Open it first.").arg(what));
    // No history at all is an empty value, not an error.
    if (!m_historyCompleteSince)
        return std::optional<qint64>();
    const StoreStatement &s = *m_historyCompleteSince;
    StoreStatement::ResetOnExit resetter(&s);
    const int rc = s.step();
    if (rc == SQLITE_ROW) {
        if (sqlite3_column_type(s.handle(), 0) == SQLITE_NULL)
            return Result<std::optional<qint64>>::Failed(
                QStringLiteral("%1 failed: the store does not say. It was changed by another "
                               "program; restore it from a copy.")
                    .arg(what));
        return std::optional<qint64>(s.integer(0));
    }
    // Also reached when the query gives no row: SQLITE_DONE is a failure here, as the NULL above
    // is.
    setError(what, rc, s.sql());
    return Result<std::optional<qint64>>::Failed(m_lastError);
}
