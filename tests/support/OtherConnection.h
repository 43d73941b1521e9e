#pragma once

#include "EngineFixture.h"

#include <sqlite3.h>

// Runs sql on the fixture's store through a second connection of its own, as another program
// would change the file under the one the test drives.
inline bool RunOnStore(const EngineFixture &f, const char *sql)
{
    sqlite3 *other = nullptr;
    const QByteArray file = (f.dir.path() + QStringLiteral("/settings.sqlite")).toUtf8();
    const bool ok = sqlite3_open(file.constData(), &other) == SQLITE_OK &&
                    sqlite3_exec(other, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(other);
    return ok;
}
