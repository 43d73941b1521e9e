/*
 * Compiles SQL text into a StoreStatement that owns the handle; out is assigned only on success,
 * so after an error code it still holds what it held before.
 */
#include "settings/StoreStatement.h"

int StoreStatement::prepare(sqlite3 *db, const char *sql, unsigned int flags,
                            std::unique_ptr<StoreStatement> *out)
{
    sqlite3_stmt *statement = nullptr;
    const int rc = sqlite3_prepare_v3(db, sql, -1, flags, &statement, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(statement);
        return rc;
    }
    if (!statement)
        return SQLITE_MISUSE; // the text held no statement
    *out = std::make_unique<StoreStatement>(statement, sql);
    return SQLITE_OK;
}
