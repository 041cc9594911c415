#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <memory>

namespace rtf {

// UTF-8, read a character of up to four bytes at a time by the reader itself.
constexpr int kUtf8CodePage = 65001;
// The bytes of a symbol font (Wingdings and the like) as the private-use
// characters U+F000 + byte, the code points of such fonts' glyphs.
constexpr int kSymbolFontCodePage = 42;
// The bytes of the Symbol font as the Greek letters and mathematical signs
// it shows.
constexpr int kSymbolCodePage = -42;

// The characters of the bytes of a Windows or Mac code page (numbered as
// Windows numbers them: 1251, 932, 10000 …), decoded through the C
// library's converters. Single bytes are decoded once when the page is first
// used; the characters of double-byte pages (932, 936, 949, 950, 1361) a row
// of trail bytes at a time, when their lead byte is first met.
class CodePage {
public:
    // The page `number` for the calling thread, kept for later calls.
    // Windows-1252 stands in for a page the system cannot decode.
    static const CodePage& get(int number);

    CodePage(const CodePage&) = delete;
    CodePage& operator=(const CodePage&) = delete;
    ~CodePage();

    // Whether `byte` starts a two-byte character.
    bool isLead(unsigned char byte) const { return lead_[byte]; }
    // The character of a byte that is not a lead byte; U+FFFD when it has none.
    char16_t single(unsigned char byte) const { return single_[byte]; }
    // The character of a lead byte and the byte after it; 0 when the two
    // make none.
    char16_t pair(unsigned char lead, unsigned char trail) const;
    // Whether the bytes 0x00–0x7F are the ASCII characters.
    bool keepsAscii() const { return keepsAscii_; }
    bool isUtf8() const { return utf8_; }
    // Whether the page reads the private-use characters U+F020–U+F0FF as
    // the bytes 0x20–0xFF (the Symbol font's letters written as Unicode).
    bool readsPrivateUse() const { return privateUse_; }
    // The bytes of `c` in this page; empty when it has none.
    QByteArray encode(char16_t c) const;

private:
    using Row = std::array<char16_t, 256>;

    explicit CodePage(void* converter);
    static std::unique_ptr<CodePage> windows1252();
    static std::unique_ptr<CodePage> builtIn(int number);
    // The one character `bytes` decode to; -1 when they are the start of a
    // longer sequence, 0 when they make no character.
    int decode(const char* bytes, int length) const;

    void* converter_;   // iconv_t; null for the built-in pages
    mutable void* encoder_ = nullptr;   // iconv_t from UTF-16, opened when first needed
    QByteArray name_;
    bool keepsAscii_ = true;
    bool utf8_ = false;
    bool privateUse_ = false;
    std::array<char16_t, 256> single_{};
    std::array<bool, 256> lead_{};
    mutable std::array<std::unique_ptr<Row>, 256> rows_;
};

// The code page of the RTF character set `charset`; `fallback` for the
// default set and for sets without a code page of their own.
int codePageOfCharset(int charset, int fallback);
// The symbol page a font is read with by its name, whatever its character
// set says (Symbol, Wingdings); 0 for other fonts.
int symbolCodePageOf(const QString& family);

} // namespace rtf
