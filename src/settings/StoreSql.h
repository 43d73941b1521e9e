#pragma once

#include "settings/SettingsStore.h"

#include <cstddef>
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
// The same for a key that is there; an absent one stays absent.
inline constexpr const char *Update =
    "UPDATE setting SET section = ?1, key = ?2, value = ?3 WHERE section_fold = ?4 AND "
    "key_fold = ?5";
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
#define QUORVEL_SETTING_SHAPE                                                                      \
    "(section TEXT, key TEXT, value TEXT, section_fold TEXT, key_fold TEXT, "                      \
    "PRIMARY KEY(section_fold, key_fold)) WITHOUT ROWID"
inline constexpr const char *CreateTable = "CREATE TABLE setting" QUORVEL_SETTING_SHAPE;
// The connection history: one row per connection ended (and per refused login), written with
// the counters' last values. user and isp as given; user_fold and isp_fold as the table setting
// folds them (the user's name, and the ISP's token, case-folded), which is what rows are looked
// up by. Instants are UTC seconds since the epoch; utc_offset is the local offset at the start
// in seconds; bytes NULL when the link did not say; mark as the Black box line has it.
inline constexpr const char *CreateHistory =
    "CREATE TABLE connection_history(user TEXT NOT NULL, isp TEXT NOT NULL, "
    "user_fold TEXT NOT NULL, isp_fold TEXT NOT NULL, start_utc INTEGER NOT NULL, "
    "end_utc INTEGER NOT NULL, utc_offset INTEGER NOT NULL, seconds INTEGER NOT NULL, "
    "bytes_received INTEGER, bytes_sent INTEGER, mark TEXT NOT NULL)";
inline constexpr const char *CreateHistoryIndex =
    "CREATE INDEX connection_history_pair ON connection_history(user_fold, isp_fold, start_utc)";
// The instant from which every connection is in the history: when the table was made.
inline constexpr const char *CreateHistoryCoverage =
    "CREATE TABLE history_coverage(complete_since INTEGER NOT NULL)";
inline constexpr const char *RecordHistoryCoverage =
    "INSERT INTO history_coverage(complete_since) VALUES(CAST(strftime('%s', 'now') AS INTEGER))";

// The schema, version by version: a new store runs every step, an older one the steps after its
// version, all in one transaction with the version set at its end. One statement a table or
// index, so that steps written apart can be joined. A step's statement that takes ?1 gets the
// periods' keys (see CopyKeptSettings).
inline constexpr const char *CreateLive =
    "CREATE TABLE live(id INTEGER PRIMARY KEY CHECK(id = 1), user TEXT NOT NULL, "
    "isp TEXT NOT NULL, start_date TEXT NOT NULL, start_time TEXT NOT NULL, "
    "last_tick INTEGER NOT NULL, seconds INTEGER NOT NULL, day_time_base INTEGER NOT NULL, "
    "period_time_base INTEGER NOT NULL, isp_day_total_base INTEGER NOT NULL, "
    "isp_period_total_base INTEGER NOT NULL, received INTEGER NOT NULL, sent INTEGER NOT NULL, "
    "day_received_base INTEGER NOT NULL, day_sent_base INTEGER NOT NULL, "
    "period_received_base INTEGER NOT NULL, period_sent_base INTEGER NOT NULL, "
    "isp_day_received_base INTEGER NOT NULL, isp_day_sent_base INTEGER NOT NULL, "
    "isp_period_received_base INTEGER NOT NULL, isp_period_sent_base INTEGER NOT NULL)";
// The rows the first schema's roll-over left holding nothing but the default of a period's key:
// it wrote every counter and flag of the periods for every listed pair and ISP, 0 included, so
// a store of many users and ISPs held mostly such rows, and every later roll moved them all.
// The getters give 0 for an absent key, so every value read stays the same without them. The
// table is made again from the other rows rather than those deleted: one read of the table and
// a write of what stays, instead of a rewrite of nearly every page. ?1: the periods' keys,
// case-folded, as a JSON array (PeriodKeysJson()); only the exact text "0" is a default here.
inline constexpr const char *CreateKeptSettings = "CREATE TABLE setting_kept" QUORVEL_SETTING_SHAPE;
inline constexpr const char *CopyKeptSettings =
    "INSERT INTO setting_kept(section, key, value, section_fold, key_fold) "
    "SELECT section, key, value, section_fold, key_fold FROM setting WHERE NOT (value = '0' "
    "AND key_fold IN (SELECT value FROM json_each(?1)) "
    "AND (section_fold >= 'users\\' AND section_fold < 'users]' "
    "OR section_fold >= 'isp\\' AND section_fold < 'isp]'))";
inline constexpr const char *DropSettings = "DROP TABLE setting";
inline constexpr const char *RenameKeptSettings = "ALTER TABLE setting_kept RENAME TO setting";
#undef QUORVEL_SETTING_SHAPE

inline constexpr const char *const SchemaSteps1[] = {CreateTable};
inline constexpr const char *const SchemaSteps2[] = {
    CreateLive,
    CreateHistory,
    CreateHistoryIndex,
    CreateHistoryCoverage,
    RecordHistoryCoverage,
    CreateKeptSettings,
    CopyKeptSettings,
    DropSettings,
    RenameKeptSettings,
};
struct SchemaStep
{
    int version; // the version the store has once the step ran
    const char *const *statements;
    std::size_t count;
};
inline constexpr SchemaStep SchemaStepsByVersion[] = {
    {1, SchemaSteps1, std::size(SchemaSteps1)},
    {2, SchemaSteps2, std::size(SchemaSteps2)},
};
static_assert(std::size(SchemaStepsByVersion) == SettingsStore::SchemaVersion,
              "one schema step per version");

// PRAGMA takes no bound parameters; the version is a constant of this file, checked below.
inline constexpr const char *SetVersion = "PRAGMA user_version = 2";
static_assert(SettingsStore::SchemaVersion == 2,
              "update StoreSql::SetVersion with the schema version");

// The live connection's statements, made from LiveConnection's tables (liveSql()).
inline constexpr const char *LiveTable = "live";
inline constexpr const char *DeleteLive = "DELETE FROM live";
inline constexpr const char *LiveExists =
    "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'live'";

inline constexpr const char *AppendHistory =
    "INSERT INTO connection_history(user, isp, user_fold, isp_fold, start_utc, end_utc, "
    "utc_offset, seconds, bytes_received, bytes_sent, mark) "
    "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)";
// One range of the index: the pair's rows that started in [?3, ?4), oldest first.
inline constexpr const char *HistoryBetween =
    "SELECT user, isp, start_utc, end_utc, utc_offset, seconds, bytes_received, bytes_sent, mark "
    "FROM connection_history WHERE user_fold = ?1 AND isp_fold = ?2 AND start_utc >= ?3 AND "
    "start_utc < ?4 ORDER BY start_utc, rowid";
inline constexpr const char *HistoryCompleteSince =
    "SELECT min(complete_since) FROM history_coverage";

inline constexpr const char *Vacuum = "VACUUM";
inline constexpr const char *QuickCheck = "PRAGMA quick_check";
inline constexpr const char *UserVersion = "PRAGMA user_version";
inline constexpr const char *ObjectCount = "SELECT count(*) FROM sqlite_master";
// ?1: the table's name (a constant of the store's own, bound all the same).
inline constexpr const char *TableShape =
    "SELECT name, type, pk FROM pragma_table_info(?1) ORDER BY cid";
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
