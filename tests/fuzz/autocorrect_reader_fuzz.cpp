// Fuzz target for the auto-correct list reader: any bytes must read into a
// list of at least one entry, with both rows of the same length, and the
// list written back must read again to the same pairs.
#include "editor/clsAutoCorrect.h"

#include <cstdint>
#include <cstdlib>

namespace {

// The entries that come back from the file: those whose typed word is not
// empty and whose line is not too long to be read, in the file's encoding.
clsAutoCorrect::WordTable written(const clsAutoCorrect::WordTable& words, bool utf8)
{
    clsAutoCorrect::WordTable kept;
    for (qsizetype i = 0; i < words[0].size(); ++i) {
        if (words[0].at(i).isEmpty()) continue;
        const QString line = words[0].at(i) + QLatin1Char(';') + words[1].at(i);
        if ((utf8 ? line.toUtf8().size() : line.size()) > clsAutoCorrect::kLongestLine) continue;
        kept[0].append(words[0].at(i));
        kept[1].append(words[1].at(i));
    }
    return kept;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QStringList problems;
    const clsAutoCorrect::WordTable words = clsAutoCorrect::ParseWordList(input, &problems);
    if (words[0].isEmpty() || words[0].size() != words[1].size()) std::abort();
    if (problems.size() > 21) std::abort();

    const QByteArray bytes = clsAutoCorrect::WordListBytes(words);
    const bool utf8 = bytes.startsWith("\xEF\xBB\xBF");
    const clsAutoCorrect::WordTable again = clsAutoCorrect::ParseWordList(bytes);
    if (again[0].isEmpty() || again[0].size() != again[1].size()) std::abort();
    // Everything written reads back as it was, and nothing else: no blank
    // entry comes from a written file.
    const clsAutoCorrect::WordTable kept = written(words, utf8);
    if (written(again, utf8) != kept) std::abort();
    if (!kept[0].isEmpty() && again != kept) std::abort();
    return 0;
}
