#pragma once

#include "DataFolderFixture.h"
#include "RawDb.h"

// Runs sql on the fixture's store through a second connection of its own, as another program
// would change the file under the one the test drives.
inline bool RunOnStore(const DataFolderFixture &f, const char *sql)
{
    return RawDb(f.storeFile()).exec(sql);
}
