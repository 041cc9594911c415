/*
 * Shrinks a connection's cache in order: the limit is lowered, SQLite frees its pages, then the
 * heap returns them.
 */
#include "platform/db/PageCache.h"

#include "platform/db/Database.h"
#include "platform/os/FreeMemory.h"

#include <sqlcipher/sqlite3.h>

namespace db {

void releasePageCache(Database& database)
{
    // The engine's own default: 2,000 KiB.
    database.execute(QStringLiteral("PRAGMA cache_size = -2000"));
    sqlite3_db_release_memory(database.handle());
    os::ReturnFreeMemory();
}

} // namespace db
