#pragma once

#include "base/Outcome.h"
#include "settings/HistoryRow.h"
#include "settings/LiveConnection.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct sqlite3;
class StoreStatement;

// The per-user settings store: text values addressed by a backslash-separated section path and a
// key, both matched without regard to case (Unicode case folding). One SQLite database file.
//
// Every operation reports its outcome; nothing throws. Statements are prepared once and reused.
class SettingsStore
{
public:
    enum class OpenResult { Opened, Created, RecoveredFromDamage, Failed };

    SettingsStore();
    ~SettingsStore();
    SettingsStore(const SettingsStore &) = delete;
    SettingsStore &operator=(const SettingsStore &) = delete;

    // Opens (or creates, private to the OS user) the database at fileName. A file that is not a
    // usable settings database is kept beside under a new name (damagedCopyName() tells which)
    // and a fresh store starts; lastError() then says why it was set aside. A newer schema than
    // this program knows is refused (Failed).
    OpenResult open(const QString &fileName);
    // Opens an existing store for reading only, beside a running Quorvel: nothing is created,
    // chmod'ed, judged damaged or set aside, no symbolic link is followed, and every write
    // fails. False (lastError() says why) when there is no usable store at fileName.
    bool openReadOnly(const QString &fileName);
    // Read-only stores: every read from now until the store closes sees the store as it is now,
    // whatever another connection commits meanwhile (an export is one consistent picture).
    bool HoldSnapshot();
    bool isOpen() const { return m_db != nullptr; }
    QString lastError() const { return m_lastError; }
    QString damagedCopyName() const { return m_damagedCopy; }

    // The stored text, or defaultValue when the key or its section is absent; nullopt when the
    // store itself cannot be read.
    std::optional<QString> GetValue(const QString &section, const QString &key,
                                    const QString &defaultValue) const;
    // Stores the text exactly, replacing an earlier value of the same (case-folded) address.
    bool PutValue(const QString &section, const QString &key, const QString &value);
    // While one lives, a PutValue of "0" replaces a stored value but makes no row where the key
    // is absent: for the writers of counters, whose absent keys read 0 already (the fold of the
    // connection being timed, the values waiting to be stored), so that they leave no row that
    // holds only the default.
    class ZeroMakesNoRow
    {
    public:
        explicit ZeroMakesNoRow(SettingsStore &store) : m_store(store)
        {
            ++m_store.m_zeroMakesNoRow;
        }
        ~ZeroMakesNoRow() { --m_store.m_zeroMakesNoRow; }
        ZeroMakesNoRow(const ZeroMakesNoRow &) = delete;
        ZeroMakesNoRow &operator=(const ZeroMakesNoRow &) = delete;

    private:
        SettingsStore &m_store;
    };
    // Removes the section and every section inside it. An absent section is a failure.
    bool DeleteSection(const QString &section);
    // Removes one key; an absent one is no failure.
    bool DeleteValue(const QString &section, const QString &key);

    // Runs one statement of the store's own, binding the texts to ?1, ?2, … (as many as it
    // takes); for statements run rarely (a roll-over), so prepared each time.
    bool RunWithTexts(const char *sql, const QStringList &texts);

    // The connection being timed (LiveConnection). While the store holds one, GetValue gives
    // its counters' values from it, without a read of the file.
    //
    // Starts one in memory; the next WriteLive writes its row whole, later ones its integers.
    void StartLive(const LiveConnection &row);
    // Writes the live row, inside the caller's transaction.
    bool WriteLive(const LiveConnection::Counts &counts);
    // Writes each counter's value from the row as its stored text (the row stays), inside the
    // caller's transaction.
    bool FoldLive();
    // Deletes the row from the file, inside the caller's transaction.
    bool DeleteLive();
    // Forgets the row in memory: its counters read their stored texts again.
    void ForgetLive();
    const std::optional<LiveConnection> &live() const { return m_live; }
    // The row the file holds (none: nullopt), for the start after a crash and the snapshot.
    Result<std::optional<LiveConnection>> ReadLive();

    // Groups writes into one durable commit. Rolls back unless commit() is called. Nested
    // transactions join the outer one: only the outermost commits.
    class Transaction
    {
    public:
        explicit Transaction(SettingsStore &store);
        ~Transaction();
        Transaction(const Transaction &) = delete;
        Transaction &operator=(const Transaction &) = delete;
        bool commit();

    private:
        SettingsStore &m_store;
        bool m_owner = false;
        bool m_done = false;
    };

    // The connection history. Appends one row; inside the caller's transaction when one is
    // open (the counters' last values and the row commit together), else on its own.
    Outcome AppendHistory(const HistoryRow &row);
    // The rows of user on isp (matched as the settings match them: the user without regard to
    // case, the ISP exactly) that started at or after `from` and before `to` (UTC seconds),
    // oldest first, each handed to visit as it is read; visit returns false to stop.
    Outcome VisitHistory(const QString &user, const QString &isp, qint64 from, qint64 to,
                         const std::function<bool(const HistoryRow &)> &visit) const;
    Result<QList<HistoryRow>> HistoryBetween(const QString &user, const QString &isp, qint64 from,
                                             qint64 to) const;
    // The instant (UTC seconds) from which every connection is in the history: when the history
    // was made, for a new store or by the migration of an older one. nullopt for a store opened
    // read-only that an older Quorvel wrote and this one has not migrated yet: no history.
    Result<std::optional<qint64>> HistoryCompleteSince() const;

    // 1: the settings; 2: the connection history beside them.
    static constexpr int SchemaVersion = 2;

private:
    enum class Attempt { Opened, Created, Damaged, Failed };
    enum class Verdict { Usable, Empty, Damaged, Failed };

    // Long enough to ride out a short checkpoint by another connection (the sqlite3 shell, a
    // backup), short enough not to freeze the window for long: the store runs on the GUI thread.
    static constexpr int BusyTimeoutMs = 2000;
    // The files SQLite may keep beside the database, which belong to it.
    static constexpr const char *CompanionSuffixes[] = {"-wal", "-shm", "-journal"};

    Attempt tryOpen(const QString &fileName);
    Verdict examine();
    bool queryInteger(const char *sql, const char *what, qint64 *value, Verdict *verdict);
    bool setAside(const QString &fileName);
    bool exec(const char *sql);
    bool run(StoreStatement &statement, const char *what);
    bool createSchema(int fromVersion);
    void liveAddresses();
    bool prepareLiveStatements();
    static const char *liveSelectSql();
    std::optional<qint64> liveValue(const QString &sectionFolded, const QString &keyFolded) const;
    bool prepareStatements();
    void close();
    bool beginOutermost();
    bool commitOutermost();
    void rollbackOutermost();
    void noteFailedWrite();
    void setError(const QString &what, int rc, const char *sql) const;
    void setPlainError(const QString &text) const { m_lastError = text; }

    sqlite3 *m_db = nullptr;
    QString m_fileName;
    std::unique_ptr<StoreStatement> m_get;
    std::unique_ptr<StoreStatement> m_put;
    std::unique_ptr<StoreStatement> m_update;
    std::unique_ptr<StoreStatement> m_deleteSection;
    std::unique_ptr<StoreStatement> m_deleteValue;
    std::unique_ptr<StoreStatement> m_liveInsert;
    std::unique_ptr<StoreStatement> m_liveUpdate;
    std::unique_ptr<StoreStatement> m_liveSelect;
    std::unique_ptr<StoreStatement> m_liveDelete;
    std::unique_ptr<StoreStatement> m_begin;
    std::unique_ptr<StoreStatement> m_commit;
    std::unique_ptr<StoreStatement> m_rollback;
    std::unique_ptr<StoreStatement> m_appendHistory;
    std::unique_ptr<StoreStatement> m_historyBetween;
    std::unique_ptr<StoreStatement> m_historyCompleteSince;
    // The schema version the file had when examine() judged it.
    int m_foundVersion = 0;
    std::optional<LiveConnection> m_live;
    // The case-folded section and key of each of the live row's counters.
    std::vector<std::pair<QString, QString>> m_liveFolded;
    // Whether the file holds m_live's texts (committed, or in the open transaction): false makes
    // the next WriteLive write the whole row.
    bool m_liveInFile = false;
    int m_transactionDepth = 0;
    // How many ZeroMakesNoRow live.
    int m_zeroMakesNoRow = 0;
    // Set when a joined transaction was abandoned: the outermost one may then only roll back.
    bool m_rollbackOnly = false;
    // Set when SQLite itself rolled the open transaction back after a failing write.
    bool m_transactionLost = false;
    mutable QString m_lastError;
    // Why examine() judged the file damaged, for the message after recovery.
    QString m_damageReason;
    QString m_damagedCopy;
};
