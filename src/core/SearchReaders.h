#pragma once

#include <QtGlobal>

namespace db {
class ReaderPool;
}

// The read-only connections to the program's database that a search splits
// its long scans over, one per core. They open in the background when first
// asked for (the search window asks as it opens) and are kept, with the
// pages they read, until closed: the window closes them as it closes, and
// any new or closed connection of the program does too.
namespace SearchReaders {

// The memory all readers together keep read pages in: the plain text of a
// long diary, not the rich text beside it.
inline constexpr qint64 kCacheBytes = 112LL * 1024 * 1024;

// The readers of the program's open database; nullptr when none is open.
db::ReaderPool* Get();
// Closes the readers and gives their memory back.
void Close();
// Closes them, and the program's own connection goes back to the page cache
// it opened with, the memory of the pages beyond it given back.
void ReleaseMemory();

} // namespace SearchReaders
