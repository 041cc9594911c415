#include "platform/rtf/CodePage.h"

#include "platform/os/AnsiText.h"
#include "platform/rtf/CodePageTables.h"

#include <QByteArray>
#include <QString>
#include <cerrno>
#include <iconv.h>
#include <unordered_map>
#include <unordered_set>

namespace rtf {

namespace {

constexpr char16_t kReplacement = 0xFFFD;
constexpr int kIncomplete = -1;
constexpr int kNone = -2;
// Numbers of pages the system could not open that are remembered, so that
// input naming many of them does not make us try each again.
constexpr std::size_t kMaxUnknown = 256;

// The C library's converter of a page. The double-byte Mac pages are read
// as the Windows pages they extend; Mac Hebrew and Thai, which it lacks, as
// the Windows pages with the same letters.
QByteArray converterName(int number)
{
    switch (number) {
    case 10000: return QByteArrayLiteral("MACINTOSH");
    case 10001: return QByteArrayLiteral("CP932");
    case 10002: return QByteArrayLiteral("CP950");
    case 10003: return QByteArrayLiteral("CP949");
    case 10005: return QByteArrayLiteral("CP1255");
    case 10007: return QByteArrayLiteral("MAC-CYRILLIC");
    case 10008: return QByteArrayLiteral("CP936");
    case 10017: return QByteArrayLiteral("MACUKRAINIAN");
    case 10021: return QByteArrayLiteral("CP874");
    case 10029: return QByteArrayLiteral("MAC-CENTRALEUROPE");
    case 10079: return QByteArrayLiteral("MAC-IS");
    case 1361: return QByteArrayLiteral("JOHAB");
    default: return "CP" + QByteArray::number(number);
    }
}

iconv_t handle(void* converter) { return static_cast<iconv_t>(converter); }

} // namespace

CodePage::CodePage(void* converter) : converter_(converter) {}

CodePage::~CodePage()
{
    if (converter_) iconv_close(handle(converter_));
    if (encoder_ && encoder_ != reinterpret_cast<void*>(-1)) iconv_close(handle(encoder_));
}

// The program's own Windows-1252, which also decodes the five bytes the code
// page leaves unassigned.
std::unique_ptr<CodePage> CodePage::windows1252()
{
    std::unique_ptr<CodePage> page(new CodePage(nullptr));
    QByteArray all(256, '\0');
    for (int i = 0; i < 256; ++i) all[i] = static_cast<char>(i);
    const QString text = os::fromAnsi(all);
    for (int i = 0; i < 256; ++i) page->single_[i] = text.at(i).unicode();
    return page;
}

// Pages read through the program's own tables; null for others.
std::unique_ptr<CodePage> CodePage::builtIn(int number)
{
    std::unique_ptr<CodePage> page;
    if (number == kUtf8CodePage) {
        page.reset(new CodePage(nullptr));
        page->utf8_ = true;
        for (int b = 0; b < 256; ++b) page->single_[b] = b < 0x80 ? static_cast<char16_t>(b) : kReplacement;
    } else if (number == kSymbolFontCodePage || number == kSymbolCodePage) {
        page.reset(new CodePage(nullptr));
        page->keepsAscii_ = false;
        page->privateUse_ = number == kSymbolCodePage;
        for (int b = 0; b < 256; ++b) {
            if (b <= 0x20) page->single_[b] = static_cast<char16_t>(b);
            else page->single_[b] = number == kSymbolCodePage ? kSymbolFont[b - 0x20] : static_cast<char16_t>(0xF000 + b);
        }
    } else if (const ByteTable* high = builtInHighHalf(number)) {
        page.reset(new CodePage(nullptr));
        for (int b = 0; b < 256; ++b) page->single_[b] = b < 0x80 ? static_cast<char16_t>(b) : (*high)[b - 0x80];
    }
    return page;
}

const CodePage& CodePage::get(int number)
{
    thread_local std::unordered_map<int, std::unique_ptr<CodePage>> pages;
    thread_local std::unordered_set<int> unknown;
    thread_local const CodePage* western = nullptr;
    if (!western) western = pages.emplace(1252, windows1252()).first->second.get();

    const auto found = pages.find(number);
    if (found != pages.end()) return *found->second;
    if (std::unique_ptr<CodePage> own = builtIn(number)) return *pages.emplace(number, std::move(own)).first->second;
    if (number <= 0 || unknown.count(number)) return *western;

    const QByteArray name = converterName(number);
    const iconv_t cd = iconv_open("UTF-16LE", name.constData());
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        if (unknown.size() < kMaxUnknown) unknown.insert(number);
        return *western;
    }
    std::unique_ptr<CodePage> page(new CodePage(cd));
    page->name_ = name;
    for (int b = 0; b < 256; ++b) {
        const char byte = static_cast<char>(b);
        const int c = page->decode(&byte, 1);
        page->lead_[b] = c == kIncomplete;
        page->single_[b] = c >= 0 ? static_cast<char16_t>(c) : (b < 0x20 ? static_cast<char16_t>(b) : kReplacement);
    }
    return *pages.emplace(number, std::move(page)).first->second;
}

int CodePage::decode(const char* bytes, int length) const
{
    const iconv_t cd = handle(converter_);
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char* in = const_cast<char*>(bytes);
    std::size_t inLeft = static_cast<std::size_t>(length);
    char out[8];
    char* outAt = out;
    std::size_t outLeft = sizeof out;
    if (iconv(cd, &in, &inLeft, &outAt, &outLeft) == static_cast<std::size_t>(-1))
        return errno == EINVAL ? kIncomplete : kNone;
    // Pages that combine accents with the letter before them hold a letter
    // back until they are told the input ended.
    if (iconv(cd, nullptr, nullptr, &outAt, &outLeft) == static_cast<std::size_t>(-1)) return kNone;
    if (sizeof out - outLeft != 2) return kNone;   // no character, or more than one
    return static_cast<unsigned char>(out[0]) | static_cast<unsigned char>(out[1]) << 8;
}

char16_t CodePage::pair(unsigned char lead, unsigned char trail) const
{
    if (!converter_ || !lead_[lead]) return 0;
    std::unique_ptr<Row>& row = rows_[lead];
    if (!row) {
        row = std::make_unique<Row>();
        for (int t = 0; t < 256; ++t) {
            const char bytes[2] = {static_cast<char>(lead), static_cast<char>(t)};
            const int c = decode(bytes, 2);
            (*row)[t] = c > 0 ? static_cast<char16_t>(c) : 0;
        }
    }
    return (*row)[trail];
}

QByteArray CodePage::encode(char16_t c) const
{
    if (!converter_) {
        if (utf8_) return QString(QChar(c)).toUtf8();
        for (int b = 0x20; b < 256; ++b)
            if (single_[b] == c) return QByteArray(1, static_cast<char>(b));
        return {};
    }
    if (!encoder_) encoder_ = iconv_open(name_.constData(), "UTF-16LE");
    if (encoder_ == reinterpret_cast<void*>(-1)) return {};
    const iconv_t cd = handle(encoder_);
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char in[2] = {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
    char* inAt = in;
    std::size_t inLeft = sizeof in;
    char out[8];
    char* outAt = out;
    std::size_t outLeft = sizeof out;
    if (iconv(cd, &inAt, &inLeft, &outAt, &outLeft) == static_cast<std::size_t>(-1)) return {};
    if (iconv(cd, nullptr, nullptr, &outAt, &outLeft) == static_cast<std::size_t>(-1)) return {};
    return QByteArray(out, static_cast<qsizetype>(sizeof out - outLeft));
}

int codePageOfCharset(int charset, int fallback)
{
    switch (charset) {
    case 0: return 1252;      // Western
    case 2: return kSymbolFontCodePage;
    case 77: return 10000;    // Mac Roman
    case 78: return 10001;    // Mac Japanese
    case 79: return 10003;    // Mac Korean
    case 80: return 10008;    // Mac simplified Chinese
    case 81: return 10002;    // Mac traditional Chinese
    case 82: return 1361;     // Mac Korean, Johab
    case 83: return 10005;    // Mac Hebrew
    case 84: return 10004;    // Mac Arabic
    case 85: return 10006;    // Mac Greek
    case 86: return 10081;    // Mac Turkish
    case 87: return 10021;    // Mac Thai
    case 88: return 10029;    // Mac Central European
    case 89: return 10007;    // Mac Cyrillic
    case 128: return 932;     // Japanese
    case 129: return 949;     // Korean
    case 130: return 1361;    // Korean, Johab
    case 134: return 936;     // Simplified Chinese
    case 136: return 950;     // Traditional Chinese
    case 161: return 1253;    // Greek
    case 162: return 1254;    // Turkish
    case 163: return 1258;    // Vietnamese
    case 177: return 1255;    // Hebrew
    case 178: return 1256;    // Arabic
    case 186: return 1257;    // Baltic
    case 204: return 1251;    // Cyrillic
    case 222: return 874;     // Thai
    case 238: return 1250;    // Central European
    case 254: return 437;     // PC
    case 255: return 437;     // OEM
    default: return fallback; // 1 (default) and sets without a code page
    }
}

int symbolCodePageOf(const QString& family)
{
    if (family.compare(QLatin1String("Symbol"), Qt::CaseInsensitive) == 0) return kSymbolCodePage;
    if (family.startsWith(QLatin1String("Wingdings"), Qt::CaseInsensitive)) return kSymbolFontCodePage;
    return 0;
}

} // namespace rtf
