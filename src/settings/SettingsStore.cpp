#include "settings/SettingsStore.h"

#include "platform/ErrnoText.h"

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char *kGetSql =
    "SELECT value FROM setting WHERE section_fold = ?1 AND key_fold = ?2";
constexpr const char *kPutSql =
    "INSERT INTO setting(section, key, value, section_fold, key_fold) VALUES(?1, ?2, ?3, ?4, ?5) "
    "ON CONFLICT(section_fold, key_fold) DO UPDATE SET "
    "section = excluded.section, key = excluded.key, value = excluded.value";
// A range rather than LIKE or GLOB: section names may hold % _ * ? and must stay literal.
constexpr const char *kDeleteSectionSql =
    "DELETE FROM setting WHERE section_fold = ?1 OR (section_fold >= ?2 AND section_fold < ?3)";
constexpr const char *kBeginSql = "BEGIN IMMEDIATE";
constexpr const char *kCommitSql = "COMMIT";
constexpr const char *kRollbackSql = "ROLLBACK";
// No NOT NULL on the columns before the key: SQLite 3.40's quick_check reports such columns of
// a WITHOUT ROWID table as NULL in every row, which would make every store look damaged. The
// key columns are NOT NULL anyway in a WITHOUT ROWID table, and only bound texts are written.
constexpr const char *kCreateTableSql =
    "CREATE TABLE setting(section TEXT, key TEXT, value TEXT, section_fold TEXT, key_fold TEXT, "
    "PRIMARY KEY(section_fold, key_fold)) WITHOUT ROWID";
// PRAGMA takes no bound parameters; the version is a constant of this file, checked below.
constexpr const char *kSetVersionSql = "PRAGMA user_version = 1";
static_assert(SettingsStore::SchemaVersion == 1, "update kSetVersionSql with the schema version");
constexpr const char *kQuickCheckSql = "PRAGMA quick_check";
constexpr const char *kUserVersionSql = "PRAGMA user_version";
constexpr const char *kObjectCountSql = "SELECT count(*) FROM sqlite_master";
constexpr const char *kTableShapeSql =
    "SELECT name, type, pk FROM pragma_table_info('setting') ORDER BY cid";
constexpr const char *kJournalModeSql = "PRAGMA journal_mode = WAL";
constexpr const char *kSynchronousSql = "PRAGMA synchronous = FULL";

// Long enough to ride out a short checkpoint by another connection (the sqlite3 shell, a
// backup), short enough not to freeze the window for long: the store runs on the GUI thread.
constexpr int kBusyTimeoutMs = 2000;

const char *const kCompanionSuffixes[] = {"-wal", "-shm", "-journal"};

QString fold(const QString &text)
{
    return text.toCaseFolded();
}

bool isDamageCode(int rc)
{
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

QString adviceFor(int rc, const QString &fileName)
{
    const QString file = fileName.isEmpty() ? QStringLiteral("the settings database") : fileName;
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

bool pathExists(const QByteArray &path)
{
    struct stat st;
    return ::lstat(path.constData(), &st) == 0;
}

// Renames without ever replacing an existing file: a kept copy must not overwrite another.
int renameNoReplace(const QByteArray &from, const QByteArray &to)
{
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // Some file systems do not support RENAME_NOREPLACE; only one instance of Quorvel runs,
    // so a check before the rename is good enough there.
    if (pathExists(to))
        return EEXIST;
    return ::rename(from.constData(), to.constData()) == 0 ? 0 : errno;
}

// Opens the file without following a link (and without blocking on a FIFO), checks that it is a
// plain file and sets its mode to 0600 through the descriptor. 0, or the errno (EINVAL for
// anything but a plain file); an absent file is 0 when mayBeAbsent.
int makeFilePrivate(const QByteArray &path, bool mayBeAbsent)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return mayBeAbsent && errno == ENOENT ? 0 : errno;
    struct stat st;
    int error = 0;
    if (::fstat(fd, &st) != 0)
        error = errno;
    else if (!S_ISREG(st.st_mode))
        error = EINVAL;
    else if ((st.st_mode & 07777) != (S_IRUSR | S_IWUSR) && ::fchmod(fd, S_IRUSR | S_IWUSR) != 0)
        error = errno;
    ::close(fd);
    return error;
}

} // namespace

// One prepared statement, finalized when it goes. Values are only ever bound, never formatted
// into the SQL text.
class SettingsStore::Statement
{
public:
    Statement(sqlite3_stmt *statement, const char *sql) : m_statement(statement), m_sql(sql) {}
    ~Statement()
    {
        if (m_statement)
            sqlite3_finalize(m_statement);
    }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    static int prepare(sqlite3 *db, const char *sql, unsigned int flags,
                       std::unique_ptr<Statement> *out)
    {
        sqlite3_stmt *statement = nullptr;
        const int rc = sqlite3_prepare_v3(db, sql, -1, flags, &statement, nullptr);
        if (rc != SQLITE_OK) {
            sqlite3_finalize(statement);
            return rc;
        }
        if (!statement)
            return SQLITE_MISUSE; // the text held no statement
        *out = std::make_unique<Statement>(statement, sql);
        return SQLITE_OK;
    }

    int finalize()
    {
        const int rc = sqlite3_finalize(m_statement);
        m_statement = nullptr;
        return rc;
    }

    const char *sql() const { return m_sql; }

    int bind(int index, const QString &text) const
    {
        const QByteArray utf8 = text.toUtf8();
        return sqlite3_bind_text64(m_statement, index, utf8.constData(),
                                   static_cast<sqlite3_uint64>(utf8.size()), SQLITE_TRANSIENT,
                                   SQLITE_UTF8);
    }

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

    class ResetOnExit
    {
    public:
        explicit ResetOnExit(const Statement *statement) : m_statement(statement) {}
        ~ResetOnExit() { m_statement->reset(); }
        ResetOnExit(const ResetOnExit &) = delete;
        ResetOnExit &operator=(const ResetOnExit &) = delete;

    private:
        const Statement *m_statement;
    };

private:
    sqlite3_stmt *m_statement;
    const char *m_sql;
};

SettingsStore::SettingsStore() = default;

SettingsStore::~SettingsStore()
{
    close();
}

void SettingsStore::setError(const QString &what, int rc, const char *sql) const
{
    const QString message = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db))
                                 : QString::fromUtf8(sqlite3_errstr(rc));
    m_lastError = QStringLiteral("%1 failed: SQLite error %2 (%3): %4. Statement: %5. %6")
                      .arg(what)
                      .arg(rc)
                      .arg(QString::fromUtf8(sqlite3_errstr(rc)), message,
                           sql ? QString::fromUtf8(sql) : QStringLiteral("(none)"),
                           adviceFor(rc, m_fileName));
}

bool SettingsStore::exec(const char *sql)
{
    std::unique_ptr<Statement> statement;
    int rc = Statement::prepare(m_db, sql, 0, &statement);
    if (rc != SQLITE_OK) {
        setError(QStringLiteral("Preparing a statement"), rc, sql);
        return false;
    }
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

bool SettingsStore::run(Statement &statement, const char *what)
{
    Statement::ResetOnExit resetter(&statement);
    const int rc = statement.step();
    if (rc != SQLITE_DONE) {
        setError(QString::fromUtf8(what), rc, statement.sql());
        return false;
    }
    return true;
}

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
    constexpr mode_t privateMode = S_IRUSR | S_IWUSR;

    // Created here, private, before SQLite sees it: SQLite gives its -wal and -shm files the
    // mode of the database file, so they are private too.
    bool createdFile = false;
    const int fd =
        ::open(path.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, privateMode);
    if (fd >= 0) {
        createdFile = true;
        // The umask may have taken bits away; set the mode exactly.
        const bool modeSet = ::fchmod(fd, privateMode) == 0;
        const int modeError = errno;
        ::close(fd);
        if (!modeSet) {
            setPlainError(QStringLiteral("Making the new settings database %1 private (mode "
                                         "0600) failed: %2. Check the file system of its folder.")
                              .arg(fileName, ErrnoText(modeError)));
            return Attempt::Failed;
        }
    } else if (errno == EEXIST) {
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
        if (const int error = makeFilePrivate(path, false); error != 0)
            return refuse(path, error);
        for (const char *suffix : kCompanionSuffixes) {
            const QByteArray companion = path + suffix;
            if (const int error = makeFilePrivate(companion, true); error != 0)
                return refuse(companion, error);
        }
    } else {
        setPlainError(QStringLiteral("Creating the settings database %1 failed: %2. Check that "
                                     "its folder exists and that you may write in it.")
                          .arg(fileName, ErrnoText(errno)));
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
    rc = sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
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
        std::unique_ptr<Statement> journal;
        rc = Statement::prepare(m_db, kJournalModeSql, 0, &journal);
        if (rc != SQLITE_OK) {
            setError(QStringLiteral("Preparing the journal mode"), rc, kJournalModeSql);
            close();
            return Attempt::Failed;
        }
        rc = journal->step();
        if (rc != SQLITE_ROW) {
            setError(QStringLiteral("Switching to the write-ahead log"), rc, kJournalModeSql);
            close();
            return Attempt::Failed;
        }
        const QString mode = journal->text(0);
        journal->reset();
        rc = journal->finalize();
        if (rc != SQLITE_OK) {
            setError(QStringLiteral("Switching to the write-ahead log"), rc, kJournalModeSql);
            close();
            return Attempt::Failed;
        }
        if (mode.compare(QLatin1String("wal"), Qt::CaseInsensitive) != 0) {
            setPlainError(QStringLiteral("Switching %1 to the write-ahead log failed: SQLite kept "
                                         "journal mode \"%2\". Statement: %3. Keep the data "
                                         "folder on a local file system.")
                              .arg(fileName, mode, QString::fromUtf8(kJournalModeSql)));
            close();
            return Attempt::Failed;
        }
    }
    if (!exec(kSynchronousSql)) {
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
    if (empty && !createSchema()) {
        close();
        return Attempt::Failed;
    }
    if (!prepareStatements()) {
        close();
        return Attempt::Failed;
    }
    // An existing but empty file (left by an attempt that failed before the schema) is as new.
    return (createdFile || empty) ? Attempt::Created : Attempt::Opened;
}

bool SettingsStore::queryInteger(const char *sql, const char *what, qint64 *value,
                                 Verdict *verdict)
{
    const auto fail = [&](int rc) {
        if (isDamageCode(rc)) {
            m_damageReason = QStringLiteral("%1: %2")
                                 .arg(QString::fromUtf8(what),
                                      QString::fromUtf8(sqlite3_errmsg(m_db)));
            *verdict = Verdict::Damaged;
        } else {
            setError(QString::fromUtf8(what), rc, sql);
            *verdict = Verdict::Failed;
        }
        return false;
    };
    std::unique_ptr<Statement> query;
    int rc = Statement::prepare(m_db, sql, 0, &query);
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

SettingsStore::Verdict SettingsStore::examine()
{
    Verdict verdict = Verdict::Usable;
    const auto damaged = [this](const QString &reason) {
        m_damageReason = reason;
        return Verdict::Damaged;
    };

    {
        std::unique_ptr<Statement> check;
        int rc = Statement::prepare(m_db, kQuickCheckSql, 0, &check);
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
            setError(QStringLiteral("Checking the settings database"), rc, kQuickCheckSql);
            return Verdict::Failed;
        }
    }

    qint64 version = 0;
    if (!queryInteger(kUserVersionSql, "Reading the schema version", &version, &verdict))
        return verdict;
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
        if (!queryInteger(kObjectCountSql, "Reading the schema", &objects, &verdict))
            return verdict;
        if (objects != 0)
            return damaged(QStringLiteral("it holds tables that are not Quorvel's"));
        return Verdict::Empty;
    }

    // A table of another shape would fail at the first read or write, long after start-up.
    struct Column
    {
        const char *name;
        int primaryKeyPosition;
    };
    static const Column expected[] = {
        {"section", 0}, {"key", 0}, {"value", 0}, {"section_fold", 1}, {"key_fold", 2}};
    std::unique_ptr<Statement> shape;
    int rc = Statement::prepare(m_db, kTableShapeSql, 0, &shape);
    if (rc != SQLITE_OK) {
        if (isDamageCode(rc))
            return damaged(QString::fromUtf8(sqlite3_errmsg(m_db)));
        setError(QStringLiteral("Reading the table's columns"), rc, kTableShapeSql);
        return Verdict::Failed;
    }
    std::size_t seen = 0;
    bool matches = true;
    while ((rc = shape->step()) == SQLITE_ROW) {
        if (seen >= std::size(expected)) {
            matches = false;
            break;
        }
        const Column &column = expected[seen++];
        if (shape->text(0) != QLatin1String(column.name)
            || shape->text(1).compare(QLatin1String("TEXT"), Qt::CaseInsensitive) != 0
            || shape->integer(2) != column.primaryKeyPosition)
            matches = false;
    }
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        if (isDamageCode(rc))
            return damaged(QString::fromUtf8(sqlite3_errmsg(m_db)));
        setError(QStringLiteral("Reading the table's columns"), rc, kTableShapeSql);
        return Verdict::Failed;
    }
    shape->reset();
    rc = shape->finalize();
    if (rc != SQLITE_OK) {
        setError(QStringLiteral("Reading the table's columns"), rc, kTableShapeSql);
        return Verdict::Failed;
    }
    if (!matches || seen != std::size(expected))
        return damaged(QStringLiteral("its table \"setting\" is missing or has other columns"));
    return Verdict::Usable;
}

bool SettingsStore::setAside(const QString &fileName)
{
    const QByteArray path = QFile::encodeName(fileName);
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    for (int attempt = 1; attempt <= 1000; ++attempt) {
        QString target = fileName + QStringLiteral(".damaged-") + stamp;
        if (attempt > 1)
            target += QLatin1Char('-') + QString::number(attempt);
        const QByteArray targetPath = QFile::encodeName(target);
        bool taken = false;
        for (const char *suffix : kCompanionSuffixes)
            taken = taken || pathExists(targetPath + suffix);
        if (taken)
            continue;
        const int error = renameNoReplace(path, targetPath);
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
        for (const char *suffix : kCompanionSuffixes) {
            const QByteArray companion = path + suffix;
            if (!pathExists(companion))
                continue;
            const int companionError = renameNoReplace(companion, targetPath + suffix);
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

bool SettingsStore::createSchema()
{
    if (!exec(kBeginSql))
        return false;
    if (!exec(kCreateTableSql) || !exec(kSetVersionSql)) {
        const QString cause = m_lastError;
        exec(kRollbackSql);
        m_lastError = cause;
        return false;
    }
    if (!exec(kCommitSql)) {
        const QString cause = m_lastError;
        exec(kRollbackSql);
        m_lastError = cause;
        return false;
    }
    return true;
}

bool SettingsStore::prepareStatements()
{
    const struct
    {
        const char *sql;
        std::unique_ptr<Statement> *target;
    } statements[] = {
        {kGetSql, &m_get},           {kPutSql, &m_put},       {kDeleteSectionSql, &m_deleteSection},
        {kBeginSql, &m_begin},       {kCommitSql, &m_commit}, {kRollbackSql, &m_rollback},
    };
    for (const auto &entry : statements) {
        const int rc = Statement::prepare(m_db, entry.sql, SQLITE_PREPARE_PERSISTENT, entry.target);
        if (rc != SQLITE_OK) {
            setError(QStringLiteral("Preparing a statement"), rc, entry.sql);
            return false;
        }
    }
    return true;
}

void SettingsStore::close()
{
    if (!m_db)
        return;
    if (!sqlite3_get_autocommit(m_db) && m_rollback)
        run(*m_rollback, "Rolling back the unfinished transaction");
    m_transactionDepth = 0;
    m_rollbackOnly = false;
    m_transactionLost = false;
    for (std::unique_ptr<Statement> *statement :
         {&m_get, &m_put, &m_deleteSection, &m_begin, &m_commit, &m_rollback}) {
        if (!*statement)
            continue;
        const char *sql = (*statement)->sql();
        const int rc = (*statement)->finalize();
        if (rc != SQLITE_OK)
            setError(QStringLiteral("Finalizing a statement"), rc, sql);
        statement->reset();
    }
    const int rc = sqlite3_close_v2(m_db);
    if (rc != SQLITE_OK)
        setError(QStringLiteral("Closing the settings database"), rc, nullptr);
    m_db = nullptr;
}

void SettingsStore::noteFailedWrite()
{
    // Most errors undo only the failing statement, but some (a full disk, I/O errors) make
    // SQLite roll back the whole transaction. The later writes of the group still belong
    // together, so they go into a new one, and the outermost commit reports the loss.
    if (m_transactionDepth == 0 || !m_db || !sqlite3_get_autocommit(m_db))
        return;
    m_transactionLost = true;
    const QString cause = m_lastError;
    const bool began = m_begin && run(*m_begin, "Starting a new transaction");
    m_lastError = cause
                  + (began ? QStringLiteral(" SQLite rolled back the whole transaction, so the "
                                            "writes before this one were lost; the later ones "
                                            "are grouped anew.")
                           : QStringLiteral(" SQLite rolled back the whole transaction, so the "
                                            "writes before this one were lost; the later ones "
                                            "are stored one by one."));
}

std::optional<QString> SettingsStore::GetValue(const QString &section, const QString &key,
                                               const QString &defaultValue) const
{
    if (!m_get) {
        setPlainError(QStringLiteral("Reading key \"%1\" of section \"%2\" failed: the settings "
                                     "store is not open. Open it first.")
                          .arg(key, section));
        return std::nullopt;
    }
    Statement::ResetOnExit resetter(m_get.get());
    int rc = m_get->bind(1, fold(section));
    if (rc == SQLITE_OK)
        rc = m_get->bind(2, fold(key));
    if (rc == SQLITE_OK) {
        rc = m_get->step();
        if (rc == SQLITE_ROW)
            return m_get->text(0);
        if (rc == SQLITE_DONE)
            return defaultValue;
    }
    setError(QStringLiteral("Reading key \"%1\" of section \"%2\"").arg(key, section), rc,
             m_get->sql());
    return std::nullopt;
}

bool SettingsStore::PutValue(const QString &section, const QString &key, const QString &value)
{
    if (!m_put) {
        setPlainError(QStringLiteral("Writing key \"%1\" of section \"%2\" failed: the settings "
                                     "store is not open. Open it first.")
                          .arg(key, section));
        return false;
    }
    int rc = SQLITE_OK;
    {
        Statement::ResetOnExit resetter(m_put.get());
        rc = m_put->bind(1, section);
        if (rc == SQLITE_OK)
            rc = m_put->bind(2, key);
        if (rc == SQLITE_OK)
            rc = m_put->bind(3, value);
        if (rc == SQLITE_OK)
            rc = m_put->bind(4, fold(section));
        if (rc == SQLITE_OK)
            rc = m_put->bind(5, fold(key));
        if (rc == SQLITE_OK) {
            rc = m_put->step();
            if (rc == SQLITE_DONE)
                return true;
        }
        setError(QStringLiteral("Writing key \"%1\" of section \"%2\"").arg(key, section), rc,
                 m_put->sql());
    }
    noteFailedWrite();
    return false;
}

bool SettingsStore::DeleteSection(const QString &section)
{
    if (!m_deleteSection) {
        setPlainError(QStringLiteral("Deleting section \"%1\" failed: the settings store is not "
                                     "open. Open it first.")
                          .arg(section));
        return false;
    }
    if (section.isEmpty()) {
        setPlainError(QStringLiteral("Deleting a section failed: the section path is empty. Name "
                                     "the section to delete."));
        return false;
    }
    // Everything inside "P" starts with "P\"; in byte order those texts are exactly the ones
    // from "P\" up to, not including, "P]" (']' follows '\').
    const QString exact = fold(section);
    const QString insideFrom = exact + QLatin1Char('\\');
    const QString insideTo = exact + QLatin1Char(']');
    int rc = SQLITE_OK;
    {
        Statement::ResetOnExit resetter(m_deleteSection.get());
        rc = m_deleteSection->bind(1, exact);
        if (rc == SQLITE_OK)
            rc = m_deleteSection->bind(2, insideFrom);
        if (rc == SQLITE_OK)
            rc = m_deleteSection->bind(3, insideTo);
        if (rc == SQLITE_OK) {
            rc = m_deleteSection->step();
            if (rc == SQLITE_DONE) {
                if (sqlite3_changes(m_db) > 0)
                    return true;
                setPlainError(QStringLiteral("Deleting section \"%1\" failed: there is no such "
                                             "section. Check the user or ISP name.")
                                  .arg(section));
                return false;
            }
        }
        setError(QStringLiteral("Deleting section \"%1\"").arg(section), rc,
                 m_deleteSection->sql());
    }
    noteFailedWrite();
    return false;
}

bool SettingsStore::beginOutermost()
{
    if (!m_begin) {
        setPlainError(QStringLiteral("Starting a transaction failed: the settings store is not "
                                     "open. Open it first."));
        return false;
    }
    return run(*m_begin, "Starting a transaction");
}

bool SettingsStore::commitOutermost()
{
    if (!m_db) {
        setPlainError(QStringLiteral("Committing the settings failed: the store was closed while "
                                     "the transaction was open; its writes were rolled back."));
        return false;
    }
    if (m_rollbackOnly) {
        rollbackOutermost();
        setPlainError(QStringLiteral("Committing the settings failed: a step inside the "
                                     "transaction gave up without committing, so all its writes "
                                     "were rolled back. See that step's failure."));
        return false;
    }
    if (!sqlite3_get_autocommit(m_db)) {
        if (!run(*m_commit, "Committing the settings")) {
            const QString cause = m_lastError;
            rollbackOutermost();
            m_lastError = cause + QStringLiteral(" The transaction's writes were rolled back.");
            return false;
        }
    }
    // A lost transaction was reported when it happened; that message still stands.
    return !m_transactionLost;
}

void SettingsStore::rollbackOutermost()
{
    if (m_db && m_rollback && !sqlite3_get_autocommit(m_db))
        run(*m_rollback, "Rolling back a transaction");
}

SettingsStore::Transaction::Transaction(SettingsStore &store) : m_store(store)
{
    if (m_store.m_transactionDepth == 0) {
        m_owner = true;
        m_store.m_rollbackOnly = false;
        m_store.m_transactionLost = false;
        // Without a transaction the writes are still made, each on its own; commit() then
        // reports that they were not grouped.
        if (!m_store.beginOutermost())
            m_store.m_transactionLost = true;
    }
    ++m_store.m_transactionDepth;
}

SettingsStore::Transaction::~Transaction()
{
    if (m_done)
        return;
    m_done = true;
    if (m_store.m_transactionDepth > 0)
        --m_store.m_transactionDepth;
    if (m_owner)
        m_store.rollbackOutermost();
    else
        m_store.m_rollbackOnly = true;
}

bool SettingsStore::Transaction::commit()
{
    if (m_done) {
        m_store.setPlainError(QStringLiteral("Committing the settings failed: this transaction "
                                             "was already finished. Commit it only once."));
        return false;
    }
    m_done = true;
    if (m_store.m_transactionDepth > 0)
        --m_store.m_transactionDepth;
    if (!m_owner)
        return true;
    return m_store.commitOutermost();
}

bool SettingsStore::openReadOnly(const QString &fileName)
{
    close();
    m_damagedCopy.clear();
    m_damageReason.clear();
    m_lastError.clear();
    m_fileName = fileName;
    const QByteArray path = QFile::encodeName(fileName);
    // sqlite3_open_v2 would report a missing file only as "unable to open".
    if (!pathExists(path)) {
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
        rc = sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
    if (rc != SQLITE_OK) {
        setError(QStringLiteral("Opening the settings database %1 for reading").arg(fileName), rc,
                 nullptr);
        close();
        return false;
    }
    qint64 version = 0;
    Verdict verdict = Verdict::Usable;
    if (!queryInteger(kUserVersionSql, "Reading the schema version", &version, &verdict)) {
        if (verdict == Verdict::Damaged)
            setPlainError(QStringLiteral("The settings database %1 cannot be read: %2. Start "
                                         "Quorvel, which keeps it aside and starts afresh.")
                              .arg(fileName, m_damageReason));
        close();
        return false;
    }
    if (version != SchemaVersion) {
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
    if (!exec("BEGIN DEFERRED"))
        return false;
    if (!exec("SELECT count(*) FROM setting")) {
        exec(kRollbackSql);
        return false;
    }
    return true;
}
