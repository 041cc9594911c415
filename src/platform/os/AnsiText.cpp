#include "platform/os/AnsiText.h"

#include <algorithm>
#include <array>

namespace os {

namespace {
// 0x80–0x9F of Windows-1252; 0 marks the five unassigned bytes.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
} // namespace

QString fromAnsi(const QByteArray& bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        if (b >= 0x80 && b < 0xA0 && kHigh[b - 0x80] != 0)
            out.append(QChar(kHigh[b - 0x80]));
        else
            out.append(QChar(b));
    }
    return out;
}

QByteArray toAnsi(const QString& text)
{
    // This runs over every rich text read. A text without the characters
    // where the code page and Latin-1 differ is its Latin-1.
    const auto differs = [](QChar c) { return (c.unicode() >= 0x80 && c.unicode() < 0xA0) || c.unicode() > 0xFF; };
    if (std::none_of(text.cbegin(), text.cend(), differs)) return text.toLatin1();
    QByteArray out(text.size(), Qt::Uninitialized);
    char* to = out.data();
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            *to++ = static_cast<char>(u);
            continue;
        }
        char mapped = '?';
        for (size_t i = 0; i < kHigh.size(); ++i)
            if (kHigh[i] == u && u != 0) mapped = static_cast<char>(0x80 + i);
        *to++ = mapped;
    }
    return out;
}

} // namespace os
