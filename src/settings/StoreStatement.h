#pragma once

#include <QByteArray>
#include <QString>

#include <sqlite3.h>

#include <memory>

// One prepared statement of the settings store, finalized when it goes. Values are only ever
// bound, never formatted into the SQL text. The store's tick runs these on every second, so the
// small calls stay inline.
class StoreStatement
{
public:
    StoreStatement(sqlite3_stmt *statement, const char *sql) : m_statement(statement), m_sql(sql) {}
    ~StoreStatement()
    {
        if (m_statement)
            sqlite3_finalize(m_statement);
    }
    StoreStatement(const StoreStatement &) = delete;
    StoreStatement &operator=(const StoreStatement &) = delete;

    // SQLITE_OK and the statement in out, or the SQLite result code.
    static int prepare(sqlite3 *db, const char *sql, unsigned int flags,
                       std::unique_ptr<StoreStatement> *out);

    int finalize()
    {
        const int rc = sqlite3_finalize(m_statement);
        m_statement = nullptr;
        return rc;
    }

    const char *sql() const { return m_sql; }
    sqlite3_stmt *handle() const { return m_statement; }

    int bind(int index, const QString &text) const
    {
        const QByteArray utf8 = text.toUtf8();
        return sqlite3_bind_text64(m_statement, index, utf8.constData(),
                                   static_cast<sqlite3_uint64>(utf8.size()), SQLITE_TRANSIENT,
                                   SQLITE_UTF8);
    }

    int bindInteger(int index, qint64 value) const
    {
        return sqlite3_bind_int64(m_statement, index, value);
    }

    int parameterCount() const { return sqlite3_bind_parameter_count(m_statement); }

    int step() const { return sqlite3_step(m_statement); }

    QString text(int column) const
    {
        const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
        const int size = sqlite3_column_bytes(m_statement, column);
        return data ? QString::fromUtf8(data, size) : QString();
    }

    qint64 integer(int column) const { return sqlite3_column_int64(m_statement, column); }

    // The step's outcome was already checked by the caller; reset only makes the statement
    // ready for its next use and drops the bound texts.
    void reset() const
    {
        sqlite3_reset(m_statement);
        sqlite3_clear_bindings(m_statement);
    }

    // Resets the statement when the scope ends, however it ends.
    class ResetOnExit
    {
    public:
        explicit ResetOnExit(const StoreStatement *statement) : m_statement(statement) {}
        ~ResetOnExit() { m_statement->reset(); }
        ResetOnExit(const ResetOnExit &) = delete;
        ResetOnExit &operator=(const ResetOnExit &) = delete;

    private:
        const StoreStatement *m_statement;
    };

private:
    sqlite3_stmt *m_statement;
    const char *m_sql;
};
