#pragma once

#include <array>
#include <memory>

namespace rtf {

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

private:
    using Row = std::array<char16_t, 256>;

    explicit CodePage(void* converter);
    static std::unique_ptr<CodePage> windows1252();
    // The one character `bytes` decode to; -1 when they are the start of a
    // longer sequence, 0 when they make no character.
    int decode(const char* bytes, int length) const;

    void* converter_;   // iconv_t; null for the built-in Windows-1252
    std::array<char16_t, 256> single_{};
    std::array<bool, 256> lead_{};
    mutable std::array<std::unique_ptr<Row>, 256> rows_;
};

// The code page of the RTF character set `charset`; `fallback` for the
// default set and for sets without a code page of their own.
int codePageOfCharset(int charset, int fallback);

} // namespace rtf
