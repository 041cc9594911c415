/*
 * Holds one shared pool of database readers, made by the first Get that finds a database open.
 */
#include "core/SearchReaders.h"

#include "core/Globals.h"
#include "core/clsDBC.h"
#include "core/clsProgramInfo.h"
#include "platform/db/Identifier.h"
#include "platform/db/PageCache.h"
#include "platform/db/ReaderPool.h"

#include <memory>

namespace SearchReaders {

namespace {

std::unique_ptr<db::ReaderPool>& pool()
{
    static std::unique_ptr<db::ReaderPool> readers;
    return readers;
}

} // namespace

db::ReaderPool* Get()
{
    db::Database* database = gDBC ? gDBC->Database() : nullptr;
    if (!database) return nullptr;
    // An existing pool is returned whatever database is open now, so Close must come before a
    // change of database.
    if (!pool()) {
        const clsProgramInfo info;
        const int count = db::ReaderPool::defaultCount();
        // Four readers would get 8 MiB / 4 = 2 MiB of cache each.
        pool() = std::make_unique<db::ReaderPool>(database->path(), db::passwordFromConnect(info.DatabasePassword()),
                                                  count, CacheBytesEach(count));
    }
    return pool().get();
}

void Close() { pool().reset(); }

void ReleaseMemory()
{
    Close();
    if (db::Database* database = gDBC ? gDBC->Database() : nullptr) db::releasePageCache(*database);
}

} // namespace SearchReaders
