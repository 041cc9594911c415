#include "platform/os/UserText.h"

#include "platform/os/AnsiText.h"

#include <QStringDecoder>
#include <cstring>
#include <optional>

namespace os {

QByteArray userTextBytes(const QString& text)
{
    // CR and LF are single bytes in UTF-8: the breaks are mended in the
    // encoded bytes, in place, a stretch between CRs at a time. A CR before
    // an LF goes, any other CR becomes an LF.
    QByteArray bytes = text.toUtf8();
    char* const data = bytes.data();
    const char* const end = data + bytes.size();
    const auto nextCr = [end](const char* from) {
        const void* found = std::memchr(from, '\r', static_cast<size_t>(end - from));
        return found ? static_cast<const char*>(found) : end;
    };
    const char* from = nextCr(data);
    char* to = const_cast<char*>(from);
    while (from != end) {
        // `from` is at a CR.
        if (from + 1 == end || from[1] != '\n') *to++ = '\n';
        ++from;
        const char* const cr = nextCr(from);
        std::memmove(to, from, static_cast<size_t>(cr - from));
        to += cr - from;
        from = cr;
    }
    bytes.truncate(to - data);
    return bytes;
}

namespace {

// The bytes as UTF-8, when they are valid UTF-8.
std::optional<QString> utf8TextOf(const QByteArray& bytes)
{
    // Stateless: a sequence cut off at the end is an error too, not the
    // start of more bytes to come (a code-page file ending in "é").
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError()) return std::nullopt;
    return text;
}

} // namespace

QString userTextOf(const QByteArray& bytes)
{
    if (std::optional<QString> text = utf8TextOf(bytes)) return *std::move(text);
    return fromAnsi(bytes);
}

bool isUtf8Text(const QByteArray& bytes) { return utf8TextOf(bytes).has_value(); }

} // namespace os
