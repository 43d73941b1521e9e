#include "settings/SettingsStore.h"

#include "platform/FileOps.h"
#include "settings/StoreSql.h"
#include "settings/StoreStatement.h"

#include <QFile>

#include <sqlite3.h>

bool SettingsStore::openReadOnly(const QString &fileName)
{
    close();
    m_damagedCopy.clear();
    m_damageReason.clear();
    m_lastError.clear();
    m_fileName = fileName;
    const QByteArray path = QFile::encodeName(fileName);
    // sqlite3_open_v2 would report a missing file only as "unable to open".
    if (!PathExists(path)) {
        setPlainError(QStringLiteral("There is no settings database at %1: Quorvel has not run "
                                     "for this user, or its data folder is elsewhere "
                                     "($XDG_DATA_HOME/quorvel).")
                          .arg(fileName));
        return false;
    }
    int rc = sqlite3_open_v2(path.constData(), &m_db,
                             SQLITE_OPEN_READONLY | SQLITE_OPEN_NOFOLLOW | SQLITE_OPEN_EXRESCODE,
                             nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_busy_timeout(m_db, BusyTimeoutMs);
    if (rc != SQLITE_OK) {
        setError(QStringLiteral("Opening the settings database %1 for reading").arg(fileName), rc,
                 nullptr);
        close();
        return false;
    }
    qint64 version = 0;
    Verdict verdict = Verdict::Usable;
    if (!queryInteger(StoreSql::UserVersion, "Reading the schema version", &version, &verdict)) {
        if (verdict == Verdict::Damaged)
            setPlainError(QStringLiteral("The settings database %1 cannot be read: %2. Start "
                                         "Quorvel, which keeps it aside and starts afresh.")
                              .arg(fileName, m_damageReason));
        close();
        return false;
    }
    // A store of an older version is read as it is: its settings are there, its history not yet.
    if (version < 1 || version > SchemaVersion) {
        setPlainError(version > SchemaVersion
                          ? QStringLiteral("The settings database %1 has schema version %2, "
                                           "written by a newer Quorvel; this one reads version "
                                           "%3. Use that newer Quorvel.")
                                .arg(fileName)
                                .arg(version)
                                .arg(SchemaVersion)
                          : QStringLiteral("The settings database %1 holds no settings yet (schema "
                                           "version %2). Start Quorvel once first.")
                                .arg(fileName)
                                .arg(version));
        close();
        return false;
    }
    m_foundVersion = static_cast<int>(version);
    if (!prepareStatements()) {
        close();
        return false;
    }
    return true;
}

bool SettingsStore::HoldSnapshot()
{
    if (!m_db) {
        setPlainError(QStringLiteral("Holding a snapshot failed: the settings store is not open."));
        return false;
    }
    // A deferred transaction takes its snapshot at its first read, so one read follows at once.
    if (!exec(StoreSql::BeginSnapshot))
        return false;
    if (!exec(StoreSql::FirstRead)) {
        exec(StoreSql::Rollback);
        return false;
    }
    // The connection the running Quorvel is timing, as of its last tick: its counters are read
    // from it for as long as the snapshot lasts.
    Result<std::optional<LiveConnection>> row = ReadLive();
    if (!row) {
        exec(StoreSql::Rollback);
        return false;
    }
    m_live = std::move(*row);
    liveAddresses();
    return true;
}
