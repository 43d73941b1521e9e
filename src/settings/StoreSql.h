#pragma once

#include "settings/SettingsStore.h"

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
inline constexpr const char *Begin = "BEGIN IMMEDIATE";
inline constexpr const char *Commit = "COMMIT";
inline constexpr const char *Rollback = "ROLLBACK";

// No NOT NULL on the columns before the key: SQLite 3.40's quick_check reports such columns of
// a WITHOUT ROWID table as NULL in every row, which would make every store look damaged. The
// key columns are NOT NULL anyway in a WITHOUT ROWID table, and only bound texts are written.
inline constexpr const char *CreateTable =
    "CREATE TABLE setting(section TEXT, key TEXT, value TEXT, section_fold TEXT, key_fold TEXT, "
    "PRIMARY KEY(section_fold, key_fold)) WITHOUT ROWID";
// PRAGMA takes no bound parameters; the version is a constant of this file, checked below.
inline constexpr const char *SetVersion = "PRAGMA user_version = 1";
static_assert(SettingsStore::SchemaVersion == 1,
              "update StoreSql::SetVersion with the schema version");

inline constexpr const char *QuickCheck = "PRAGMA quick_check";
inline constexpr const char *UserVersion = "PRAGMA user_version";
inline constexpr const char *ObjectCount = "SELECT count(*) FROM sqlite_master";
inline constexpr const char *TableShape =
    "SELECT name, type, pk FROM pragma_table_info('setting') ORDER BY cid";
inline constexpr const char *JournalMode = "PRAGMA journal_mode = WAL";
inline constexpr const char *Synchronous = "PRAGMA synchronous = FULL";

// The read-only store's snapshot: a deferred transaction and its first read.
inline constexpr const char *BeginSnapshot = "BEGIN DEFERRED";
inline constexpr const char *FirstRead = "SELECT count(*) FROM setting";

} // namespace StoreSql
