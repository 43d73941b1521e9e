#include "settings/SettingsStore.h"

#include "platform/ErrnoText.h"
#include "platform/FileOps.h"
#include "settings/PeriodRoll.h"
#include "settings/StoreSql.h"
#include "settings/StoreStatement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <cerrno>

SettingsStore::OpenResult SettingsStore::open(const QString &fileName)
{
    close();
    m_damagedCopy.clear();
    m_damageReason.clear();
    m_lastError.clear();

    switch (tryOpen(fileName)) {
    case Attempt::Opened:
        return OpenResult::Opened;
    case Attempt::Created:
        return OpenResult::Created;
    case Attempt::Failed:
        return OpenResult::Failed;
    case Attempt::Damaged:
        break;
    }

    const QString reason = m_damageReason;
    if (!setAside(fileName))
        return OpenResult::Failed;
    switch (tryOpen(fileName)) {
    case Attempt::Created:
        m_lastError = QStringLiteral("The settings database %1 was not usable (%2). It was kept "
                                     "unchanged as %3 and a fresh store was started; copy back "
                                     "what you need from the kept file with an SQLite tool.")
                          .arg(fileName, reason, m_damagedCopy);
        return OpenResult::RecoveredFromDamage;
    case Attempt::Failed:
        m_lastError = QStringLiteral("The damaged settings database was kept as %1, but a fresh "
                                     "store could not be started: %2")
                          .arg(m_damagedCopy, m_lastError);
        return OpenResult::Failed;
    case Attempt::Opened:
    case Attempt::Damaged:
        break;
    }
    // The name was free a moment ago; another program must have put a file there.
    close();
    m_lastError = QStringLiteral("The damaged settings database was kept as %1, but another "
                                 "file took the place of %2 before a fresh store could start. "
                                 "Close other programs using it and start Quorvel again.")
                      .arg(m_damagedCopy, fileName);
    return OpenResult::Failed;
}

SettingsStore::Attempt SettingsStore::tryOpen(const QString &fileName)
{
    close();
    m_fileName = fileName;
    const QByteArray path = QFile::encodeName(fileName);

    // Created here, private, before SQLite sees it: SQLite gives its -wal and -shm files the
    // mode of the database file, so they are private too.
    bool createdFile = false;
    const int createError = CreatePrivateFile(path, &createdFile);
    if (createdFile) {
        if (createError != 0) {
            setPlainError(QStringLiteral("Making the new settings database %1 private (mode "
                                         "0600) failed: %2. Check the file system of its folder.")
                              .arg(fileName, ErrnoText(createError)));
            return Attempt::Failed;
        }
    } else if (createError == EEXIST) {
        // Also mends a file left readable by others by an earlier version or a copy. The mode
        // is set on what was opened, never through the name: a symbolic link (or a folder, a
        // FIFO) in the place of the database or a companion is refused, not followed.
        const auto refuse = [&](const QByteArray &file, int error) {
            const QString advice =
                error == ELOOP || error == EINVAL || error == EISDIR
                    ? QStringLiteral("It is not a plain file (a symbolic link, a folder or "
                                     "another kind of file); Quorvel does not follow or change "
                                     "such a file. Move it away and start Quorvel again.")
                    : QStringLiteral("Check that you own the file.");
            setPlainError(QStringLiteral("Making %1 private (mode 0600) failed: %2. %3")
                              .arg(QFile::decodeName(file), ErrnoText(error), advice));
            return Attempt::Failed;
        };
        if (const int error = MakeFilePrivate(path, false); error != 0)
            return refuse(path, error);
        for (const char *suffix : CompanionSuffixes) {
            const QByteArray companion = path + suffix;
            if (const int error = MakeFilePrivate(companion, true); error != 0)
                return refuse(companion, error);
        }
    } else {
        setPlainError(QStringLiteral("Creating the settings database %1 failed: %2. Check that "
                                     "its folder exists and that you may write in it.")
                          .arg(fileName, ErrnoText(createError)));
        return Attempt::Failed;
    }

    // NOFOLLOW: a link put in the file's place after the check above is refused too. SQLite
    // refuses a link anywhere in the path then, and the data folder may be one (a user's own
    // choice), so SQLite is given the folder's resolved path.
    const QFileInfo file(fileName);
    const QString folder = file.absoluteDir().canonicalPath();
    const QByteArray resolved =
        folder.isEmpty() ? path : QFile::encodeName(folder + QLatin1Char('/') + file.fileName());
    int rc = sqlite3_open_v2(resolved.constData(), &m_db,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_EXRESCODE | SQLITE_OPEN_NOFOLLOW,
                             nullptr);
    if (rc != SQLITE_OK) {
        setError(QStringLiteral("Opening the settings database %1").arg(fileName), rc, nullptr);
        close();
        return Attempt::Failed;
    }
    rc = sqlite3_busy_timeout(m_db, BusyTimeoutMs);
    if (rc != SQLITE_OK) {
        setError(QStringLiteral("Setting the busy timeout"), rc, nullptr);
        close();
        return Attempt::Failed;
    }
    // While the file is still being judged, closing must not checkpoint a write-ahead log into
    // it: a damaged file is kept exactly as it was found.
    rc = sqlite3_db_config(m_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    if (rc != SQLITE_OK) {
        setError(QStringLiteral("Configuring the connection"), rc, nullptr);
        close();
        return Attempt::Failed;
    }

    const Verdict verdict = examine();
    if (verdict == Verdict::Damaged || verdict == Verdict::Failed) {
        close();
        return verdict == Verdict::Damaged ? Attempt::Damaged : Attempt::Failed;
    }

    {
        std::unique_ptr<StoreStatement> journal;
        rc = StoreStatement::prepare(m_db, StoreSql::JournalMode, 0, &journal);
        if (rc != SQLITE_OK) {
            setError(QStringLiteral("Preparing the journal mode"), rc, StoreSql::JournalMode);
            close();
            return Attempt::Failed;
        }
        rc = journal->step();
        if (rc != SQLITE_ROW) {
            setError(QStringLiteral("Switching to the write-ahead log"), rc, StoreSql::JournalMode);
            close();
            return Attempt::Failed;
        }
        const QString mode = journal->text(0);
        journal->reset();
        rc = journal->finalize();
        if (rc != SQLITE_OK) {
            setError(QStringLiteral("Switching to the write-ahead log"), rc, StoreSql::JournalMode);
            close();
            return Attempt::Failed;
        }
        if (mode.compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0) {
            setPlainError(QStringLiteral("Switching %1 to the write-ahead log failed: SQLite kept "
                                         "journal mode \"%2\". Statement: %3. Keep the data "
                                         "folder on a local file system.")
                              .arg(fileName, mode, QString::fromUtf8(StoreSql::JournalMode)));
            close();
            return Attempt::Failed;
        }
    }
    if (!exec(StoreSql::Synchronous) || !exec(StoreSql::AutoCheckpoint) ||
        !exec(StoreSql::JournalSizeLimit)) {
        close();
        return Attempt::Failed;
    }
    // The log stays between runs (and between the last connection's close and the next open),
    // so that it is not made anew, grown and fsync'd afresh at every start.
    int persist = 1;
    rc = sqlite3_file_control(m_db, "main", SQLITE_FCNTL_PERSIST_WAL, &persist);
    if (rc != SQLITE_OK) {
        setError(QStringLiteral("Keeping the write-ahead log"), rc, nullptr);
        close();
        return Attempt::Failed;
    }
    rc = sqlite3_db_config(m_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    if (rc != SQLITE_OK) {
        setError(QStringLiteral("Configuring the connection"), rc, nullptr);
        close();
        return Attempt::Failed;
    }

    const bool empty = verdict == Verdict::Empty;
    const bool upgrade = !empty && m_foundVersion < SchemaVersion;
    // A new store gets every step of the schema, one of an older Quorvel the steps it lacks.
    if ((empty || upgrade) && !createSchema(empty ? 0 : m_foundVersion)) {
        close();
        return Attempt::Failed;
    }
    // The upgrade leaves the pages of the rows it dropped free, most of the file for a store
    // of many users and ISPs: the file is written again without them, once, so that it gives
    // the space back and later writes find no long list of free pages to take from. A copy
    // that cannot be made (a full disk) leaves the upgraded store as it is, whole.
    if (upgrade) {
        const QString before = m_lastError;
        if (!exec(StoreSql::Vacuum))
            m_lastError = before;
    }
    if (!prepareStatements()) {
        close();
        return Attempt::Failed;
    }
    // An existing but empty file (left by an attempt that failed before the schema) is as new.
    return (createdFile || empty) ? Attempt::Created : Attempt::Opened;
}

bool SettingsStore::createSchema(int fromVersion)
{
    const auto failed = [this, fromVersion] {
        const QString cause = m_lastError;
        exec(StoreSql::Rollback);
        m_lastError =
            fromVersion == 0
                ? cause
                : QStringLiteral("Bringing the settings database %1 from schema version %2 to %3 "
                                 "failed, and it was left as it was: %4")
                      .arg(m_fileName)
                      .arg(fromVersion)
                      .arg(SchemaVersion)
                      .arg(cause);
        return false;
    };
    if (!exec(StoreSql::Begin))
        return false;
    const QStringList texts{PeriodKeysJson()};
    for (const StoreSql::SchemaStep &step : StoreSql::SchemaStepsByVersion) {
        if (step.version <= fromVersion)
            continue;
        for (std::size_t i = 0; i < step.count; ++i) {
            if (!RunWithTexts(step.statements[i], texts))
                return failed();
        }
    }
    if (!exec(StoreSql::SetVersion) || !exec(StoreSql::Commit))
        return failed();
    m_foundVersion = SchemaVersion;
    return true;
}
