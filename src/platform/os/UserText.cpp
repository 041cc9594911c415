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

namespace {

// The length of the well-formed UTF-8 sequence that starts `bytes` (`left`
// of them), or 0 when none does: no overlong form, no surrogate, nothing
// above U+10FFFF, no sequence cut short.
qsizetype sequenceAt(const unsigned char* bytes, qsizetype left)
{
    const unsigned char lead = bytes[0];
    if (lead < 0x80) return 1;
    qsizetype length = 0;
    // The second byte's range; the others are 0x80–0xBF.
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (left < length || bytes[1] < low || bytes[1] > high) return 0;
    for (qsizetype i = 2; i < length; ++i)
        if (bytes[i] < 0x80 || bytes[i] > 0xBF) return 0;
    return length;
}

} // namespace

QString utf8TextInPlaces(const QByteArray& bytes)
{
    QString text;
    text.reserve(bytes.size());
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype size = bytes.size();
    qsizetype runStart = 0;
    qsizetype at = 0;
    while (at < size) {
        const qsizetype length = sequenceAt(data + at, size - at);
        if (length > 0) {
            at += length;
            continue;
        }
        text += QString::fromUtf8(bytes.constData() + runStart, at - runStart);
        text += fromAnsi(bytes.mid(at, 1));
        runStart = ++at;
    }
    text += QString::fromUtf8(bytes.constData() + runStart, size - runStart);
    return text;
}

} // namespace os
