#include "platform/db/LikeMatch.h"

#include <QChar>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <sqlcipher/sqlite3.h>
#include <utility>

namespace db {

namespace {

// One character of the folded text; ASCII without a table look-up, as most
// diary text is.
inline char32_t foldChar(char32_t c)
{
    if (c < 0x80) return (c >= U'A' && c <= U'Z') ? c + 32 : c;
    return QChar::toCaseFolded(c);
}

// Composes `text` (NFC) and folds it into `out`, one code point a cell.
// Text that is already composed (nearly all) is not copied; with `wipe` a
// composed copy is cleared before it is freed.
void foldInto(QStringView text, std::vector<char32_t>& out, bool wipe = false)
{
    const QString raw = QString::fromRawData(text.data(), text.size());
    QString composed = raw.normalized(QString::NormalizationForm_C);
    struct Wiper {
        QString& text;
        bool on;
        ~Wiper()
        {
            if (on && !text.isEmpty()) std::fill_n(text.data(), text.size(), QChar(0));
        }
    } wiper{composed, wipe && composed.constData() != raw.constData()};
    const QChar* p = composed.constData();
    const qsizetype n = composed.size();
    out.clear();
    out.reserve(static_cast<size_t>(n));
    for (qsizetype i = 0; i < n; ++i) {
        char32_t c = p[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < n && p[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(p[i].unicode(), p[i + 1].unicode());
            ++i;
        }
        out.push_back(foldChar(c));
    }
}

// The folded ASCII characters.
constexpr std::array<char32_t, 128> kAsciiFolded = [] {
    std::array<char32_t, 128> table{};
    for (char32_t c = 0; c < 128; ++c) table[c] = (c >= U'A' && c <= U'Z') ? c + 32 : c;
    return table;
}();

// Characters that composing (NFC) leaves as they are whatever stands around
// them: Latin, Cyrillic letters, the usual punctuation, currency signs and
// pictographs. Text of these alone needs no composing.
inline bool composesAlone(char32_t c)
{
    return c < 0x300 || (c >= 0x400 && c <= 0x482) || (c >= 0x48A && c <= 0x52F) || (c >= 0x2010 && c <= 0x2027) ||
           (c >= 0x2030 && c <= 0x205E) || (c >= 0x20A0 && c <= 0x20BF) || (c >= 0x1F300 && c <= 0x1FAFF);
}

// One code point of UTF-8 at `p` (before `end`); `length` gets its bytes. A
// malformed sequence reads as U+FFFD, one byte long.
inline char32_t decodeUtf8(const unsigned char* p, const unsigned char* end, int& length)
{
    const unsigned char lead = p[0];
    auto continuation = [&](int i) { return p + i < end && (p[i] & 0xC0) == 0x80; };
    if (lead >= 0xC2 && lead <= 0xDF && continuation(1)) {
        length = 2;
        return (char32_t(lead & 0x1F) << 6) | (p[1] & 0x3F);
    }
    if (lead >= 0xE0 && lead <= 0xEF && continuation(1) && continuation(2)) {
        const char32_t c = (char32_t(lead & 0x0F) << 12) | (char32_t(p[1] & 0x3F) << 6) | (p[2] & 0x3F);
        if (c >= 0x800 && (c < 0xD800 || c > 0xDFFF)) {
            length = 3;
            return c;
        }
    }
    if (lead >= 0xF0 && lead <= 0xF4 && continuation(1) && continuation(2) && continuation(3)) {
        const char32_t c = (char32_t(lead & 0x07) << 18) | (char32_t(p[1] & 0x3F) << 12) |
                           (char32_t(p[2] & 0x3F) << 6) | (p[3] & 0x3F);
        if (c >= 0x10000 && c <= 0x10FFFF) {
            length = 4;
            return c;
        }
    }
    length = 1;
    return 0xFFFD;
}

// Folds UTF-8 text straight into `out` (room for `size` cells); the number
// of characters, or -1 when the text holds a character that composing might
// change (the caller then takes the slow road through QString).
std::ptrdiff_t foldUtf8(const unsigned char* p, size_t size, char32_t* out)
{
    const unsigned char* end = p + size;
    char32_t* o = out;
    while (p < end) {
        // Runs of ASCII eight bytes at a time.
        while (end - p >= 8) {
            std::uint64_t word;
            std::memcpy(&word, p, 8);
            if (word & 0x8080808080808080ULL) break;
            for (int k = 0; k < 8; ++k) o[k] = kAsciiFolded[p[k]];
            o += 8;
            p += 8;
        }
        if (p >= end) break;
        if (*p < 0x80) {
            *o++ = kAsciiFolded[*p++];
            continue;
        }
        int length = 1;
        const char32_t c = decodeUtf8(p, end, length);
        if (!composesAlone(c)) return -1;
        *o++ = foldChar(c);
        p += length;
    }
    return o - out;
}

} // namespace

struct LikePattern::Compiled {
    enum class Kind { Char, Any, Digit, Set };
    struct Token {
        Kind kind = Kind::Char;
        char32_t ch = 0;  // Char: the folded character; Set: the set's index
    };
    struct CharSet {
        bool negated = false;
        std::vector<std::pair<char32_t, char32_t>> ranges;  // folded, inclusive
    };
    using Segment = std::vector<Token>;

    // The pattern cut at each "*": the first segment is held at the start of
    // the value, the last at its end, those between are looked for in turn.
    std::vector<Segment> segments;
    std::vector<CharSet> sets;

    bool tokenMatches(const Token& t, char32_t c) const
    {
        switch (t.kind) {
        case Kind::Char: return c == t.ch;
        case Kind::Any: return true;
        case Kind::Digit: return QChar::isDigit(c);
        case Kind::Set: {
            const CharSet& set = sets[t.ch];
            bool in = false;
            for (const auto& [low, high] : set.ranges)
                if (c >= low && c <= high) {
                    in = true;
                    break;
                }
            return in != set.negated;
        }
        }
        return false;
    }

    // `segment` at `at`; the caller has checked that the value is long enough.
    bool segmentAt(const Segment& segment, const char32_t* at) const
    {
        for (size_t i = 0; i < segment.size(); ++i)
            if (!tokenMatches(segment[i], at[i])) return false;
        return true;
    }

    // The first place in [from, to) where `segment` starts, or -1.
    std::ptrdiff_t find(const Segment& segment, const char32_t* text, size_t from, size_t to) const
    {
        if (to < from + segment.size()) return -1;
        const size_t last = to - segment.size();
        const Token& head = segment.front();
        for (size_t p = from; p <= last; ++p) {
            if (head.kind == Kind::Char) {
                const char32_t* hit = std::find(text + p, text + last + 1, head.ch);
                if (hit == text + last + 1) return -1;
                p = static_cast<size_t>(hit - text);
            }
            if (segmentAt(segment, text + p)) return static_cast<std::ptrdiff_t>(p);
        }
        return -1;
    }

    bool matches(const std::vector<char32_t>& value) const { return matches(value.data(), value.size()); }

    bool matches(const char32_t* text, size_t length) const
    {
        const Segment& first = segments.front();
        if (segments.size() == 1) return length == first.size() && segmentAt(first, text);
        const Segment& last = segments.back();
        if (length < first.size() + last.size()) return false;
        if (!segmentAt(first, text)) return false;
        size_t position = first.size();
        const size_t end = length - last.size();
        for (size_t i = 1; i + 1 < segments.size(); ++i) {
            const Segment& middle = segments[i];
            if (middle.empty()) continue;
            const std::ptrdiff_t found = find(middle, text, position, end);
            if (found < 0) return false;
            position = static_cast<size_t>(found) + middle.size();
        }
        return segmentAt(last, text + end);
    }
};

LikePattern::LikePattern(const QString& pattern) : compiled_(std::make_unique<Compiled>())
{
    using Kind = Compiled::Kind;
    std::vector<char32_t> p;
    // Read unfolded: the set's "!" and "-" and the wildcards are not letters,
    // and a set's ranges are folded at their ends below.
    {
        const QString composed = pattern.normalized(QString::NormalizationForm_C);
        for (qsizetype i = 0; i < composed.size(); ++i) {
            char32_t c = composed.at(i).unicode();
            if (QChar::isHighSurrogate(c) && i + 1 < composed.size() && composed.at(i + 1).isLowSurrogate()) {
                c = QChar::surrogateToUcs4(composed.at(i).unicode(), composed.at(i + 1).unicode());
                ++i;
            }
            p.push_back(c);
        }
    }
    auto& segments = compiled_->segments;
    segments.emplace_back();
    for (size_t i = 0; i < p.size(); ++i) {
        const char32_t c = p[i];
        if (c == U'*') {
            segments.emplace_back();
        } else if (c == U'?') {
            segments.back().push_back({Kind::Any, 0});
        } else if (c == U'#') {
            segments.back().push_back({Kind::Digit, 0});
        } else if (c == U'[') {
            const auto close = std::find(p.begin() + static_cast<std::ptrdiff_t>(i) + 1, p.end(), U']');
            if (close == p.end()) {
                segments.back().push_back({Kind::Char, U'['});
                continue;
            }
            std::vector<char32_t> content(p.begin() + static_cast<std::ptrdiff_t>(i) + 1, close);
            i = static_cast<size_t>(close - p.begin());
            if (content.empty()) continue;  // "[]" takes no character
            Compiled::CharSet set;
            size_t k = 0;
            if (content.size() > 1 && content[0] == U'!') {
                set.negated = true;
                k = 1;
            }
            for (; k < content.size(); ++k) {
                char32_t low = foldChar(content[k]);
                char32_t high = low;
                if (k + 2 < content.size() && content[k + 1] == U'-') {
                    high = foldChar(content[k + 2]);
                    k += 2;
                    if (high < low) std::swap(low, high);
                }
                set.ranges.emplace_back(low, high);
            }
            compiled_->sets.push_back(std::move(set));
            segments.back().push_back({Kind::Set, static_cast<char32_t>(compiled_->sets.size() - 1)});
        } else {
            segments.back().push_back({Kind::Char, foldChar(c)});
        }
    }
}

LikePattern::~LikePattern() = default;
LikePattern::LikePattern(LikePattern&&) noexcept = default;
LikePattern& LikePattern::operator=(LikePattern&&) noexcept = default;

bool LikePattern::matches(QStringView value) const
{
    thread_local std::vector<char32_t> folded;
    foldInto(value, folded);
    return compiled_->matches(folded);
}

bool LikePattern::matchesWiping(QStringView value) const
{
    std::vector<char32_t> folded;
    foldInto(value, folded, true);
    const bool result = compiled_->matches(folded);
    volatile char32_t* cells = folded.data();
    for (size_t i = 0; i < folded.size(); ++i) cells[i] = 0;
    return result;
}

bool LikePattern::matchesUtf8(QByteArrayView value) const
{
    thread_local std::unique_ptr<char32_t[]> cells;
    thread_local size_t room = 0;
    const size_t size = static_cast<size_t>(value.size());
    if (room < size) {
        room = std::max(size, room * 2);
        cells = std::make_unique_for_overwrite<char32_t[]>(room);
    }
    const std::ptrdiff_t length = foldUtf8(reinterpret_cast<const unsigned char*>(value.data()), size, cells.get());
    if (length >= 0) return compiled_->matches(cells.get(), static_cast<size_t>(length));
    return matches(QString::fromUtf8(value));
}

bool likeMatch(const QString& value, const QString& pattern) { return LikePattern(pattern).matches(value); }

namespace {

QByteArrayView utf8Of(sqlite3_value* value)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
    const int bytes = sqlite3_value_bytes(value);
    if (!text) return QByteArrayView();
    return QByteArrayView(text, bytes);
}

QStringView textOf(sqlite3_value* value)
{
    const auto* text = static_cast<const QChar*>(sqlite3_value_text16(value));
    const int bytes = sqlite3_value_bytes16(value);
    if (!text) return QStringView();
    return QStringView(text, bytes / 2);
}

void jetLike(sqlite3_context* context, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_int(context, 0);
        return;
    }
    // A bound pattern is the same for every row of a statement: it is read
    // at the first row and kept with the statement.
    if (auto* kept = static_cast<LikePattern*>(sqlite3_get_auxdata(context, 1))) {
        sqlite3_result_int(context, kept->matchesUtf8(utf8Of(argv[0])) ? 1 : 0);
        return;
    }
    auto* pattern = new LikePattern(textOf(argv[1]).toString());
    sqlite3_result_int(context, pattern->matchesUtf8(utf8Of(argv[0])) ? 1 : 0);
    // The engine may drop it at once (a pattern that changes row by row).
    sqlite3_set_auxdata(context, 1, pattern, [](void* p) { delete static_cast<LikePattern*>(p); });
}

} // namespace

void registerLikeFunction(sqlite3* handle)
{
    sqlite3_create_function_v2(handle, kLikeFunction, 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, jetLike,
                               nullptr, nullptr, nullptr);
}

} // namespace db
