/*
 * Keeps one SQLite connection and the statements that live as long as it does. prepareStatements
 * fills the statement members, other methods run them, and close finalizes them before it gives up
 * the connection. A statement member left null means the store is closed or its schema lacks that
 * table. A failing call goes through setError, which leaves one full sentence with advice in
 * m_lastError, and the caller then sees only false.
 */
#include "settings/SettingsStore.h"

#include "settings/StoreSql.h"
#include "settings/StoreStatement.h"

#include <sqlite3.h>

namespace {

QString adviceFor(int rc, const QString &fileName)
{
    const QString file = fileName.isEmpty() ? QStringLiteral("the settings database") : fileName;
    // Extended result codes carry the primary code in their low byte, so the mask lets one case
    // serve a whole family: SQLITE_BUSY_SNAPSHOT is 517, and 517 & 0xff is 5, SQLITE_BUSY.
    switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("Another program is using %1; close it and try again.").arg(file);
    case SQLITE_FULL:
        return QStringLiteral("The disk holding %1 is full; free some space and try again.")
            .arg(file);
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return QStringLiteral("Quorvel may not write %1; check that you own it and its folder "
                              "and that both are writable.")
            .arg(file);
    case SQLITE_CANTOPEN:
        return QStringLiteral("Check that the folder of %1 exists and that you may write in it.")
            .arg(file);
    case SQLITE_IOERR:
        return QStringLiteral("Reading or writing %1 failed; check the disk and its file system.")
            .arg(file);
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return QStringLiteral("%1 is damaged; restart Quorvel, which keeps it aside under a new "
                              "name and starts a fresh store.")
            .arg(file);
    case SQLITE_NOMEM:
        return QStringLiteral("The system is out of memory; close other programs and try again.");
    case SQLITE_TOOBIG:
        return QStringLiteral("The text is too long to store; store a shorter one.");
    default:
        return QStringLiteral("This is a fault in Quorvel; please report it with this message.");
    }
}

} // namespace

SettingsStore::SettingsStore() = default;

// Errors met while closing here end in m_lastError, which goes with the object; a store that holds
// no connection has nothing to close.
SettingsStore::~SettingsStore()
{
    close();
}

// Call it right after the failing call: sqlite3_errmsg tells of the connection's latest call, so
// another one in between would replace the message. It is const, and m_lastError mutable, so that
// reads can report too.
void SettingsStore::setError(const QString &what, int rc, const char *sql) const
{
    const QString message =
        m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString::fromUtf8(sqlite3_errstr(rc));
    // The last four texts go in by a single arg call, so a "%1" inside the message or the SQL is
    // not taken for a place still to be filled.
    m_lastError = QStringLiteral("%1 failed: SQLite error %2 (%3): %4. Statement: %5. %6")
                      .arg(what)
                      .arg(rc)
                      .arg(QString::fromUtf8(sqlite3_errstr(rc)), message,
                           sql ? QString::fromUtf8(sql) : QStringLiteral("(none)"),
                           adviceFor(rc, m_fileName));
}

// For statements run once: prepared, stepped to the end and finalized here, with the code of each
// stage checked.
bool SettingsStore::exec(const char *sql)
{
    std::unique_ptr<StoreStatement> statement;
    int rc = StoreStatement::prepare(m_db, sql, 0, &statement);
    if (rc != SQLITE_OK) {
        setError(QStringLiteral("Preparing a statement"), rc, sql);
        return false;
    }
    // Rows are passed over; what counts is that the statement reaches SQLITE_DONE.
    while ((rc = statement->step()) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) {
        setError(QStringLiteral("Running a statement"), rc, sql);
        return false;
    }
    rc = statement->finalize();
    if (rc != SQLITE_OK) {
        setError(QStringLiteral("Finalizing a statement"), rc, sql);
        return false;
    }
    return true;
}

bool SettingsStore::run(StoreStatement &statement, const char *what)
{
    // Declared first, so the reset happens on leaving, after setError has read the message of the
    // failed step.
    StoreStatement::ResetOnExit resetter(&statement);
    const int rc = statement.step();
    // A statement that yields a row counts as failed too, so only those without results belong
    // here.
    if (rc != SQLITE_DONE) {
        setError(QString::fromUtf8(what), rc, statement.sql());
        return false;
    }
    return true;
}

bool SettingsStore::prepareStatements()
{
    // Each entry pairs the SQL with the address of the member it fills. A member added here also
    // belongs in the list in close, which finalizes them.
    const struct
    {
        const char *sql;
        std::unique_ptr<StoreStatement> *target;
    } statements[] = {
        {StoreSql::Get, &m_get},
        {StoreSql::Put, &m_put},
        {StoreSql::Update, &m_update},
        {StoreSql::DeleteSection, &m_deleteSection},
        {StoreSql::DeleteValue, &m_deleteValue},
        {StoreSql::Begin, &m_begin},
        {StoreSql::Commit, &m_commit},
        {StoreSql::Rollback, &m_rollback},
        {StoreSql::AppendHistory, &m_appendHistory},
        {StoreSql::HistoryBetween, &m_historyBetween},
        {StoreSql::HistoryCompleteSince, &m_historyCompleteSince},
    };
    // The first failure ends the loop and leaves the earlier statements prepared; close finalizes
    // whichever are set.
    for (const auto &entry : statements) {
        // A store an older Quorvel wrote, read without migrating it, has no history.
        if (m_foundVersion < 2 &&
            (entry.target == &m_appendHistory || entry.target == &m_historyBetween ||
             entry.target == &m_historyCompleteSince))
            continue;
        const int rc =
            StoreStatement::prepare(m_db, entry.sql, SQLITE_PREPARE_PERSISTENT, entry.target);
        if (rc != SQLITE_OK) {
            setError(QStringLiteral("Preparing a statement"), rc, entry.sql);
            return false;
        }
    }
    // A store of the first schema is only ever read (beside an older Quorvel): it has no row.
    return m_foundVersion < 2 || prepareLiveStatements();
}

// Does nothing on a closed store, so it may be called again. Failures on the way are recorded but
// do not stop it.
void SettingsStore::close()
{
    if (!m_db)
        return;
    // Autocommit is off while a transaction is open. The roll-back has to come before the loop
    // below, which finalizes m_rollback as well.
    if (!sqlite3_get_autocommit(m_db) && m_rollback)
        run(*m_rollback, "Rolling back the unfinished transaction");
    m_transactionDepth = 0;
    m_rollbackOnly = false;
    m_transactionLost = false;
    ForgetLive();
    m_foundVersion = 0;
    for (std::unique_ptr<StoreStatement> *statement :
         {&m_get, &m_put, &m_update, &m_deleteSection, &m_deleteValue, &m_liveInsert, &m_liveUpdate,
          &m_liveSelect, &m_liveDelete, &m_begin, &m_commit, &m_rollback, &m_appendHistory,
          &m_historyBetween, &m_historyCompleteSince}) {
        if (!*statement)
            continue;
        const char *sql = (*statement)->sql();
        const int rc = (*statement)->finalize();
        if (rc != SQLITE_OK)
            setError(QStringLiteral("Finalizing a statement"), rc, sql);
        statement->reset();
    }
    // The statements are gone by now; with one still unfinalized, sqlite3_close_v2 would put off
    // the real closing until that one went.
    const int rc = sqlite3_close_v2(m_db);
    if (rc != SQLITE_OK)
        setError(QStringLiteral("Closing the settings database"), rc, nullptr);
    m_db = nullptr;
}
