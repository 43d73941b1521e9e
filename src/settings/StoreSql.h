#pragma once

#include "settings/SettingsStore.h"

#include <iterator>

// The SQL texts of the settings store. Values are only ever bound (?1, ?2, …), never formatted
// into these texts.
namespace StoreSql {

inline constexpr const char *Get =
    "SELECT value FROM setting WHERE section_fold = ?1 AND key_fold = ?2";
inline constexpr const char *Put =
    "INSERT INTO setting(section, key, value, section_fold, key_fold) VALUES(?1, ?2, ?3, ?4, ?5) "
    "ON CONFLICT(section_fold, key_fold) DO UPDATE SET "
    "section = excluded.section, key = excluded.key, value = excluded.value";
// A range rather than LIKE or GLOB: section names may hold % _ * ? and must stay literal.
inline constexpr const char *DeleteSection =
    "DELETE FROM setting WHERE section_fold = ?1 OR (section_fold >= ?2 AND section_fold < ?3)";
inline constexpr const char *DeleteValue =
    "DELETE FROM setting WHERE section_fold = ?1 AND key_fold = ?2";
inline constexpr const char *Begin = "BEGIN IMMEDIATE";
inline constexpr const char *Commit = "COMMIT";
inline constexpr const char *Rollback = "ROLLBACK";

// No NOT NULL on the columns before the key: SQLite 3.40's quick_check reports such columns of
// a WITHOUT ROWID table as NULL in every row, which would make every store look damaged. The
// key columns are NOT NULL anyway in a WITHOUT ROWID table, and only bound texts are written.
inline constexpr const char *CreateTable =
    "CREATE TABLE setting(section TEXT, key TEXT, value TEXT, section_fold TEXT, key_fold TEXT, "
    "PRIMARY KEY(section_fold, key_fold)) WITHOUT ROWID";

// The steps from one schema version to the next, each a list of statements (one per table or
// index) run in one transaction with the version's update. A new store is made by the first
// table and every step. The live connection's columns follow LiveConnection's tables: its texts,
// its last tick, then its amounts' and its counters' columns in their order.
inline constexpr const char *CreateLive =
    "CREATE TABLE live(id INTEGER PRIMARY KEY CHECK(id = 1), user TEXT NOT NULL, "
    "isp TEXT NOT NULL, start_date TEXT NOT NULL, start_time TEXT NOT NULL, "
    "last_tick INTEGER NOT NULL, seconds INTEGER NOT NULL, day_time_base INTEGER NOT NULL, "
    "period_time_base INTEGER NOT NULL, isp_day_total_base INTEGER NOT NULL, "
    "isp_period_total_base INTEGER NOT NULL)";
inline constexpr const char *const ToVersion2[] = {CreateLive};

struct SchemaStep
{
    int toVersion;
    const char *const *statements;
    std::size_t count;
    // PRAGMA takes no bound parameters; the version is a constant of this file.
    const char *setVersion;
};
inline constexpr SchemaStep SchemaSteps[] = {
    {2, ToVersion2, std::size(ToVersion2), "PRAGMA user_version = 2"},
};
inline constexpr const char *SetVersion1 = "PRAGMA user_version = 1";
static_assert(SettingsStore::SchemaVersion == std::end(SchemaSteps)[-1].toVersion,
              "add the schema's step to StoreSql::SchemaSteps");

// The live connection's statements, made from LiveConnection's tables (liveSql()).
inline constexpr const char *LiveTable = "live";
inline constexpr const char *DeleteLive = "DELETE FROM live";
inline constexpr const char *LiveExists =
    "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'live'";

inline constexpr const char *QuickCheck = "PRAGMA quick_check";
inline constexpr const char *UserVersion = "PRAGMA user_version";
inline constexpr const char *ObjectCount = "SELECT count(*) FROM sqlite_master";
inline constexpr const char *TableShape =
    "SELECT name, type, pk FROM pragma_table_info('setting') ORDER BY cid";
inline constexpr const char *JournalMode = "PRAGMA journal_mode = WAL";
inline constexpr const char *Synchronous = "PRAGMA synchronous = FULL";
// Small, so that the log is checkpointed often and the ticks' commits write over its frames in
// place instead of growing the file (see docs/settings.md).
inline constexpr const char *AutoCheckpoint = "PRAGMA wal_autocheckpoint = 64";
// Above what 64 pages of log take, so the running log is never cut short; with it, the last
// close leaves the kept log empty, so no stale frames lie beside a file put in its place.
inline constexpr const char *JournalSizeLimit = "PRAGMA journal_size_limit = 1048576";

// The read-only store's snapshot: a deferred transaction and its first read.
inline constexpr const char *BeginSnapshot = "BEGIN DEFERRED";
inline constexpr const char *FirstRead = "SELECT count(*) FROM setting";

} // namespace StoreSql
