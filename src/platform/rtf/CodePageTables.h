#pragma once

#include <array>

namespace rtf {

// The characters of the bytes 0x80–0xFF of a single-byte code page.
using ByteTable = std::array<char16_t, 128>;

// The program's own tables of the Mac code pages the C library cannot decode
// (10004 Arabic, 10006 Greek, 10081 Turkish); null for other pages.
const ByteTable* builtInHighHalf(int number);

// The characters the Symbol font shows for the bytes 0x20–0xFF.
extern const std::array<char16_t, 224> kSymbolFont;

} // namespace rtf
