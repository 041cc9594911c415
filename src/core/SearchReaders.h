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

// The memory the readers together may keep read pages in: room for the
// packed text of about three hundred years of diary prose (a hundred years
// take about 80 MiB: half of the plain text, with the pages' own
// bookkeeping), so a second search reads and deciphers nothing. A reader holds only the pages it has read, its
// share of the diaries' text: the memory used follows the text.
inline constexpr qint64 kCacheBytes = 256LL * 1024 * 1024;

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
