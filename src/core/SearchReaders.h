#pragma once

#include <QtGlobal>

namespace db {
class ReaderPool;
}

// The read-only connections to the program's database that a search splits
// its long scans over, one per core. They open in the background when first
// asked for (the search window asks as it opens) and are kept until closed:
// the window closes them as it closes, and any new or closed connection of
// the program does too.
namespace SearchReaders {

// The memory each reader keeps read pages in, enough for its share of the
// packed text of a hundred years of days (about a third of their plain
// text), so a second search deciphers nothing.
inline constexpr qint64 kCacheBytesEach = 6LL * 1024 * 1024;

// The readers of the program's open database; nullptr when none is open.
db::ReaderPool* Get();
// Closes the readers and gives their memory back.
void Close();
// Closes them, and the program's own connection goes back to the page cache
// it opened with, the memory of the pages beyond it given back.
void ReleaseMemory();

} // namespace SearchReaders
