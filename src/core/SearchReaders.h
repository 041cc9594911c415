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

// The memory the readers together keep pages of the file in. They read the
// side tables' rows once into copies of their own (the memory used follows
// the text: a hundred years of diary prose take about 55 MiB) and search
// those; the file's pages are needed only while a copy is made.
inline constexpr qint64 kCacheBytes = 8LL * 1024 * 1024;

// Each of `count` readers' share of kCacheBytes.
constexpr qint64 CacheBytesEach(int count) { return kCacheBytes / (count > 0 ? count : 1); }

// The readers of the program's open database; nullptr when none is open.
db::ReaderPool* Get();
// Closes the readers and gives their memory back.
void Close();
// Closes them, and the program's own connection goes back to the page cache
// it opened with, the memory of the pages beyond it given back.
void ReleaseMemory();

} // namespace SearchReaders
