#pragma once

#include <QFile>
#include <QStringList>

#include <sqlite3.h>

// A second connection to a store's file, as another program (the previous Quorvel, or the
// sqlite3 shell) has it: what a test plants in the file or reads from it behind the store's back.
// Each failure is also logged with SQLite's own words, so that a test that fails on it says why.
class RawDb
{
public:
    explicit RawDb(const QString &fileName)
    {
        if (sqlite3_open_v2(QFile::encodeName(fileName).constData(), &m_db,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
            qWarning("RawDb: %s", sqlite3_errmsg(m_db));
    }
    ~RawDb() { sqlite3_close_v2(m_db); }
    RawDb(const RawDb &) = delete;
    RawDb &operator=(const RawDb &) = delete;

    bool exec(const char *sql)
    {
        char *message = nullptr;
        const int rc = sqlite3_exec(m_db, sql, nullptr, nullptr, &message);
        if (rc != SQLITE_OK)
            qWarning("RawDb: %s: %s", sql, message ? message : sqlite3_errmsg(m_db));
        sqlite3_free(message);
        return rc == SQLITE_OK;
    }

    // One row into the setting table, as the store's PutValue writes it: the section and key
    // kept as given and matched by their case-folded forms.
    bool put(const QString &section, const QString &key, const QString &value)
    {
        sqlite3_stmt *s = nullptr;
        if (sqlite3_prepare_v2(m_db,
                               "INSERT INTO setting(section, key, value, section_fold, key_fold) "
                               "VALUES(?1, ?2, ?3, ?4, ?5) ON CONFLICT(section_fold, key_fold) DO "
                               "UPDATE SET section = excluded.section, key = excluded.key, "
                               "value = excluded.value",
                               -1, &s, nullptr) != SQLITE_OK) {
            qWarning("RawDb: put: %s", sqlite3_errmsg(m_db));
            return false;
        }
        const QByteArray texts[] = {section.toUtf8(), key.toUtf8(), value.toUtf8(),
                                    section.toCaseFolded().toUtf8(), key.toCaseFolded().toUtf8()};
        for (int i = 0; i < 5; ++i)
            sqlite3_bind_text(s, i + 1, texts[i].constData(), int(texts[i].size()),
                              SQLITE_TRANSIENT);
        const int rc = sqlite3_step(s);
        if (rc != SQLITE_DONE)
            qWarning("RawDb: put: %s", sqlite3_errmsg(m_db));
        sqlite3_finalize(s);
        return rc == SQLITE_DONE;
    }

    // Every row of a query, columns joined by '|'; "<error>" where it could not be read.
    QStringList rows(const char *sql)
    {
        QStringList result;
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr) != SQLITE_OK) {
            qWarning("RawDb: %s: %s", sql, sqlite3_errmsg(m_db));
            return {QStringLiteral("<error>")};
        }
        int rc;
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
            QStringList columns;
            for (int i = 0; i < sqlite3_column_count(statement); ++i)
                columns << QString::fromUtf8(
                    reinterpret_cast<const char *>(sqlite3_column_text(statement, i)));
            result << columns.join(QLatin1Char('|'));
        }
        if (rc != SQLITE_DONE)
            result << QStringLiteral("<error>");
        sqlite3_finalize(statement);
        return result;
    }

private:
    sqlite3 *m_db = nullptr;
};
