#pragma once

namespace db {

class Database;

// Puts the connection back to the page cache it opened with (the engine's
// default) and gives the memory of the pages beyond it back to the system.
void releasePageCache(Database& database);

} // namespace db
