/*
 * Converts text to and from the bytes of a named encoding. The constructor picks the route once:
 * Qt for UTF-8 and Latin-1, a pair of iconv handles, one per direction, for other names. Encoding
 * reports failure to the caller, while decoding falls back to reading the bytes as UTF-8.
 */
#include "platform/spell/Codec.h"

#include <QStringDecoder>
#include <cerrno>
#include <iconv.h>

namespace spell {

namespace {

// `iconv_open` signals failure with -1, not null.
const iconv_t kNoIconv = reinterpret_cast<iconv_t>(-1);

// Runs one whole conversion; false when the input cannot be converted.
bool convert(void* handle, const char* data, size_t size, std::string& out)
{
    auto cd = static_cast<iconv_t>(handle);
    // The handle is reused and may hold state from an earlier, failed run, so it is reset first.
    // For the same reason two threads must not convert through one codec at once.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    out.clear();
    char* in = const_cast<char*>(data);
    size_t inLeft = size;
    char buffer[512];
    while (inLeft > 0) {
        char* outPtr = buffer;
        size_t outLeft = sizeof buffer;
        const size_t done = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer, size_t(outPtr - buffer));
        // E2BIG only means that the buffer is full: it has just been emptied into `out`, so the
        // loop goes on. On any other error `out` keeps the part converted so far.
        if (done == size_t(-1) && errno != E2BIG) return false;
    }
    char* outPtr = buffer;
    size_t outLeft = sizeof buffer;
    // Stateful encodings may need closing bytes that return to the initial state.
    iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
    out.append(buffer, size_t(outPtr - buffer));
    return true;
}

} // namespace

// Maps spellings to names iconv knows: "microsoft-cp1251" becomes "CP1251", "ISO8859-15" becomes
// "ISO-8859-15".
QByteArray iconvName(const QString& name)
{
    QString upper = name.trimmed().toUpper();
    if (upper.startsWith(QLatin1String("MICROSOFT-"))) upper = upper.mid(10);
    if (upper.startsWith(QLatin1String("ISO8859-"))) upper = QStringLiteral("ISO-8859-") + upper.mid(8);
    if (upper == QLatin1String("TIS620-2533")) upper = QStringLiteral("TIS-620");
    return upper.toLatin1();
}

Codec::Codec(const QString& name) : name_(name.trimmed())
{
    const QByteArray iconv = iconvName(name_);
    if (iconv.isEmpty() || iconv == "UTF-8" || iconv == "UTF8") {
        kind_ = Kind::Utf8;
    } else if (iconv == "ISO-8859-1" || iconv == "LATIN1") {
        kind_ = Kind::Latin1;
    } else {
        iconv_t to = iconv_open(iconv.constData(), "UTF-8");
        iconv_t from = iconv_open("UTF-8", iconv.constData());
        // Both directions must open; a single handle is closed again.
        if (to != kNoIconv && from != kNoIconv) {
            toBytes_ = to;
            toText_ = from;
            kind_ = Kind::Iconv;
        } else {
            if (to != kNoIconv) iconv_close(to);
            if (from != kNoIconv) iconv_close(from);
        }
    }
}

Codec::~Codec()
{
    if (toBytes_) iconv_close(static_cast<iconv_t>(toBytes_));
    if (toText_) iconv_close(static_cast<iconv_t>(toText_));
}

bool Codec::Encode(const QString& text, std::string& out) const
{
    switch (kind_) {
    case Kind::Utf8: {
        const QByteArray bytes = text.toUtf8();
        out.assign(bytes.constData(), size_t(bytes.size()));
        return true;
    }
    case Kind::Latin1:
        out.clear();
        out.reserve(size_t(text.size()));
        for (QChar c : text) {
            // On failure `out` holds the characters before this one.
            if (c.unicode() > 0xFF) return false;
            out.push_back(char(c.unicode()));
        }
        return true;
    case Kind::Iconv: {
        const QByteArray utf8 = text.toUtf8();
        return convert(toBytes_, utf8.constData(), size_t(utf8.size()), out);
    }
    case Kind::Unknown:
        break;
    }
    return false;
}

QString Codec::Decode(const char* data, qsizetype size) const
{
    switch (kind_) {
    case Kind::Utf8:
        return QString::fromUtf8(data, size);
    case Kind::Latin1:
        return QString::fromLatin1(data, size);
    case Kind::Iconv: {
        std::string utf8;
        if (convert(toText_, data, size_t(size), utf8)) return QString::fromStdString(utf8);
        return QString::fromUtf8(data, size);
    }
    case Kind::Unknown:
        break;
    }
    return QString::fromUtf8(data, size);
}

} // namespace spell
