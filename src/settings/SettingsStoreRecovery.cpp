/*
 * Judges whether the open database can serve as the settings store, and moves an unusable file out
 * of the way. Two channels carry the outcome: damage leaves its reason in m_damageReason, while
 * other errors leave a full message in m_lastError. The difference decides what happens to the
 * user's file, since open() renames it away only after a Damaged verdict. The checks need the open
 * m_db; the renaming works on file names alone and runs after tryOpen() has closed the connection.
 */
#include "settings/SettingsStore.h"

#include "platform/ErrnoText.h"
#include "platform/FileOps.h"
#include "settings/StoreSql.h"
#include "settings/StoreStatement.h"

#include <QDateTime>
#include <QFile>

#include <sqlite3.h>

#include <cerrno>
#include <initializer_list>
#include <iterator>

namespace {

bool isDamageCode(int rc)
{
    // The connection is opened with extended result codes, which keep the primary code in the low
    // byte. SQLITE_CORRUPT_VTAB, for example, is 267, and 267 & 0xff gives 11, SQLITE_CORRUPT.
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

} // namespace

// Reads the first column of the first row. A query without a row ends in SQLITE_DONE and counts as
// a failure. The verdict is written only on failure, so callers set its starting value, and *value
// is meaningful only when true is returned. On damage m_lastError is not set here; openReadOnly()
// builds its own message from m_damageReason.
bool SettingsStore::queryInteger(const char *sql, const char *what, qint64 *value, Verdict *verdict)
{
    const auto fail = [&](int rc) {
        if (isDamageCode(rc)) {
            m_damageReason = QStringLiteral("%1: %2").arg(QString::fromUtf8(what),
                                                          QString::fromUtf8(sqlite3_errmsg(m_db)));
            *verdict = Verdict::Damaged;
        } else {
            setError(QString::fromUtf8(what), rc, sql);
            *verdict = Verdict::Failed;
        }
        return false;
    };
    std::unique_ptr<StoreStatement> query;
    int rc = StoreStatement::prepare(m_db, sql, 0, &query);
    if (rc != SQLITE_OK)
        return fail(rc);
    rc = query->step();
    if (rc != SQLITE_ROW)
        return fail(rc);
    *value = query->integer(0);
    query->reset();
    rc = query->finalize();
    if (rc != SQLITE_OK)
        return fail(rc);
    return true;
}

// Goes from the general to the particular: page integrity, schema version, then the shape of each
// table. Busy, I/O and similar errors must end as Failed, because Damaged makes open() set the
// file aside. m_foundVersion stays 0 unless the version lies between 1 and SchemaVersion, and
// createSchema() later starts from it.
SettingsStore::Verdict SettingsStore::examine()
{
    Verdict verdict = Verdict::Usable;
    m_foundVersion = 0;
    const auto damaged = [this](const QString &reason) {
        m_damageReason = reason;
        return Verdict::Damaged;
    };

    {
        std::unique_ptr<StoreStatement> check;
        int rc = StoreStatement::prepare(m_db, StoreSql::QuickCheck, 0, &check);
        // Each step runs only if the one before succeeded, so a single rc reaches the test below.
        // The check reports problems as ordinary rows, not as error codes, so the text must be
        // compared too; one row other than "ok" settles the verdict.
        if (rc == SQLITE_OK) {
            rc = check->step();
            if (rc == SQLITE_ROW) {
                const QString result = check->text(0);
                check->reset();
                rc = check->finalize();
                if (rc == SQLITE_OK && result != QLatin1String("ok"))
                    return damaged(QStringLiteral("integrity check: %1").arg(result));
            }
        }
        if (rc != SQLITE_OK) {
            if (isDamageCode(rc))
                return damaged(QString::fromUtf8(sqlite3_errmsg(m_db)));
            setError(QStringLiteral("Checking the settings database"), rc, StoreSql::QuickCheck);
            return Verdict::Failed;
        }
    }

    qint64 version = 0;
    if (!queryInteger(StoreSql::UserVersion, "Reading the schema version", &version, &verdict))
        return verdict;
    // A newer store is intact, so it is refused as Failed and stays in place for the program that
    // wrote it.
    if (version > SchemaVersion) {
        setPlainError(QStringLiteral("Opening the settings database %1 failed: it has schema "
                                     "version %2, written by a newer Quorvel, and this one knows "
                                     "only version %3. Run that newer Quorvel, or move the file "
                                     "away to start with fresh settings.")
                          .arg(m_fileName)
                          .arg(version)
                          .arg(SchemaVersion));
        return Verdict::Failed;
    }
    if (version < 0)
        return damaged(QStringLiteral("schema version %1 is not one of Quorvel's").arg(version));

    if (version == 0) {
        // Version 0 is only ours while the file holds nothing at all.
        qint64 objects = 0;
        if (!queryInteger(StoreSql::ObjectCount, "Reading the schema", &objects, &verdict))
            return verdict;
        if (objects != 0)
            return damaged(QStringLiteral("it holds tables that are not Quorvel's"));
        return Verdict::Empty;
    }

    // The tests above leave only 1 to SchemaVersion, so the narrowing loses nothing.
    m_foundVersion = static_cast<int>(version);
    // A table of another shape would fail at the first read or write, long after start-up.
    struct Column
    {
        const char *name;
        const char *type;
        // Counted from 1 within the primary key, 0 for a column outside it: section_fold 1 and
        // key_fold 2 together form the key of "setting".
        int primaryKeyPosition;
    };
    struct Table
    {
        int since; // the schema version that made it
        const char *name;
        std::initializer_list<Column> columns;
    };
    // Columns are compared by position, so their order here must match the order in which the
    // table reports them.
    static const Table expected[] = {
        {1,
         "setting",
         {{"section", "TEXT", 0},
          {"key", "TEXT", 0},
          {"value", "TEXT", 0},
          {"section_fold", "TEXT", 1},
          {"key_fold", "TEXT", 2}}},
        {2,
         "connection_history",
         {{"user", "TEXT", 0},
          {"isp", "TEXT", 0},
          {"user_fold", "TEXT", 0},
          {"isp_fold", "TEXT", 0},
          {"start_utc", "INTEGER", 0},
          {"end_utc", "INTEGER", 0},
          {"utc_offset", "INTEGER", 0},
          {"seconds", "INTEGER", 0},
          {"bytes_received", "INTEGER", 0},
          {"bytes_sent", "INTEGER", 0},
          {"mark", "TEXT", 0}}},
        {2, "history_coverage", {{"complete_since", "INTEGER", 0}}},
    };
    for (const Table &table : expected) {
        // A version 1 store is checked for "setting" alone; the tables of version 2 are made
        // afterwards by the upgrade.
        if (table.since > version)
            continue;
        std::unique_ptr<StoreStatement> shape;
        int rc = StoreStatement::prepare(m_db, StoreSql::TableShape, 0, &shape);
        if (rc == SQLITE_OK)
            rc = shape->bind(1, QString::fromLatin1(table.name));
        if (rc != SQLITE_OK) {
            if (isDamageCode(rc))
                return damaged(QString::fromUtf8(sqlite3_errmsg(m_db)));
            setError(QStringLiteral("Reading the table's columns"), rc, StoreSql::TableShape);
            return Verdict::Failed;
        }
        std::size_t seen = 0;
        bool matches = true;
        while ((rc = shape->step()) == SQLITE_ROW) {
            // One row more than expected, such as a sixth for "setting", ends the loop with rc
            // still SQLITE_ROW, which is why the error test below lets that code pass.
            if (seen >= table.columns.size()) {
                matches = false;
                break;
            }
            const Column &column = table.columns.begin()[seen++];
            if (shape->text(0) != QLatin1String(column.name) ||
                shape->text(1).compare(QLatin1String(column.type), Qt::CaseInsensitive) != 0 ||
                shape->integer(2) != column.primaryKeyPosition)
                matches = false;
        }
        if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
            if (isDamageCode(rc))
                return damaged(QString::fromUtf8(sqlite3_errmsg(m_db)));
            setError(QStringLiteral("Reading the table's columns"), rc, StoreSql::TableShape);
            return Verdict::Failed;
        }
        shape->reset();
        rc = shape->finalize();
        if (rc != SQLITE_OK) {
            setError(QStringLiteral("Reading the table's columns"), rc, StoreSql::TableShape);
            return Verdict::Failed;
        }
        // Too few rows leave matches true, so the count is compared as well; no rows at all leave
        // seen at 0.
        if (!matches || seen != table.columns.size())
            return damaged(QStringLiteral("its table \"%1\" is missing or has other columns")
                               .arg(QLatin1String(table.name)));
    }
    if (version >= 2) {
        // The live row's statements read and write every column it must have.
        std::unique_ptr<StoreStatement> live;
        // Preparing is enough: SQLite resolves table and column names then, and an unknown one
        // gives SQLITE_ERROR. The statement is never stepped, so no row is read.
        const int rc = StoreStatement::prepare(m_db, liveSelectSql(), 0, &live);
        if (rc != SQLITE_OK) {
            if ((rc & 0xff) == SQLITE_ERROR || isDamageCode(rc))
                return damaged(QStringLiteral("its table \"live\" is missing or has other "
                                              "columns (%1)")
                                   .arg(QString::fromUtf8(sqlite3_errmsg(m_db))));
            setError(QStringLiteral("Reading the table's columns"), rc, liveSelectSql());
            return Verdict::Failed;
        }
    }
    return Verdict::Usable;
}

// Renames the database and its companions together, without replacing an existing file. The
// connection must be closed first. m_damagedCopy is set once the database itself has moved, so it
// can be filled even when false is returned.
bool SettingsStore::setAside(const QString &fileName)
{
    const QByteArray path = QFile::encodeName(fileName);
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    for (int attempt = 1; attempt <= 1000; ++attempt) {
        // The stamp is taken once, so attempts differ only by number: the first name ends in the
        // stamp, the next in "-2", the last in "-1000".
        QString target = fileName + QStringLiteral(".damaged-") + stamp;
        if (attempt > 1)
            target += QLatin1Char('-') + QString::number(attempt);
        const QByteArray targetPath = QFile::encodeName(target);
        bool taken = false;
        // Companion names are tested before anything moves, so that the database does not land
        // under a name whose log cannot follow it.
        for (const char *suffix : CompanionSuffixes)
            taken = taken || PathExists(targetPath + suffix);
        if (taken)
            continue;
        const int error = RenameNoReplace(path, targetPath);
        // The name was taken, so the next number is tried. Other errors would not be cured by
        // another name and end the attempt.
        if (error == EEXIST)
            continue;
        if (error != 0) {
            setPlainError(QStringLiteral("Keeping the damaged settings database %1 as %2 failed: "
                                         "%3. Nothing was changed; move the file away yourself "
                                         "and start Quorvel again.")
                              .arg(fileName, target, ErrnoText(error)));
            return false;
        }
        m_damagedCopy = target;
        // A log left beside the fresh file would be replayed into it, so it must go along.
        for (const char *suffix : CompanionSuffixes) {
            const QByteArray companion = path + suffix;
            if (!PathExists(companion))
                continue;
            // SQLite finds a log by the database name plus the suffix, so the companion takes the
            // new name with its old suffix and stays usable with the kept copy.
            const int companionError = RenameNoReplace(companion, targetPath + suffix);
            if (companionError != 0) {
                setPlainError(QStringLiteral("The damaged settings database was kept as %1, but "
                                             "moving %2 beside it failed: %3. Move that file to "
                                             "%4 yourself and start Quorvel again.")
                                  .arg(target, QFile::decodeName(companion),
                                       ErrnoText(companionError),
                                       QFile::decodeName(targetPath + suffix)));
                return false;
            }
        }
        return true;
    }
    setPlainError(QStringLiteral("Keeping the damaged settings database %1 failed: every name "
                                 "%1.damaged-%2-N is taken. Remove old copies and start Quorvel "
                                 "again.")
                      .arg(fileName, stamp));
    return false;
}
