#pragma once

#include <QString>

#include <sqlite3.h>

// Watches a store from a second connection: PRAGMA data_version changes there whenever another
// connection commits a change, and only then.
class CommitObserver
{
public:
    explicit CommitObserver(const QString &file)
    {
        sqlite3_open_v2(file.toUtf8().constData(), &m_db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_prepare_v2(m_db, "PRAGMA data_version", -1, &m_stmt, nullptr);
    }
    ~CommitObserver()
    {
        sqlite3_finalize(m_stmt);
        sqlite3_close(m_db);
    }
    CommitObserver(const CommitObserver &) = delete;
    CommitObserver &operator=(const CommitObserver &) = delete;

    // -1 when the store cannot be read.
    qint64 version()
    {
        sqlite3_reset(m_stmt);
        return sqlite3_step(m_stmt) == SQLITE_ROW ? sqlite3_column_int64(m_stmt, 0) : -1;
    }

private:
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_stmt = nullptr;
};
