/*
 * Pulls what the parser needs out of raw picture and object groups, and builds the group that
 * embeds a file. One token walker, walk(), scans a group and reports control words, data bytes and
 * characters with their depth and destination; the readers pick out what they want by testing
 * those two. Object data then goes through packageNativeSize(), which finds the native block
 * behind the object header, and readNative(), which takes the file's name and contents from it.
 * Writing runs the same layout the other way, from packageData() through appendHex() to
 * packageGroup(), so a change to the layout has to be made on both sides.
 */
#include "platform/rtf/Embedded.h"

#include "platform/os/AnsiText.h"

#include <QtEndian>
#include <algorithm>
#include <climits>

namespace rtf {

namespace {

// Gives -1 for a character that is no hex digit, which lets callers test and convert in one step.
int hexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Walks the tokens of one group. For each control word it calls
// word(depth, destination, name, value, hasValue); for data bytes (hex pairs
// and \bin contents) data(depth, destination, pointer, length); for plain text
// text(depth, destination, character). `destination` is the first control
// word of the innermost group.
template <typename Word, typename Data, typename Text>
void walk(const QByteArray& group, Word word, Data data, Text text)
{
    const char* p = group.constData();
    const qsizetype n = group.size();
    // Holds one entry per open group, so its size is the depth: 1 inside the outermost group, 2
    // inside a group nested in it.
    std::vector<QByteArray> dest;
    dest.reserve(8);
    // True from an opening brace until something claims the group; a control word met while it is
    // true names the destination.
    bool fresh = false;
    // The high half of a hex pair, or -1. It outlives line breaks and control words, so a pair may
    // be split across two lines, but a brace drops it.
    int pendingHex = -1;
    qsizetype i = 0;
    while (i < n) {
        const char c = p[i];
        if (c == '{') {
            dest.emplace_back();
            fresh = true;
            pendingHex = -1;
            ++i;
            continue;
        }
        if (c == '}') {
            // A closing brace with no group open is passed over instead of popping an empty stack.
            if (!dest.empty()) dest.pop_back();
            fresh = false;
            pendingHex = -1;
            ++i;
            continue;
        }
        const int depth = static_cast<int>(dest.size());
        const QByteArray current = dest.empty() ? QByteArray() : dest.back();
        if (c == '\\') {
            ++i;
            if (i >= n) break;
            if (isLetter(p[i])) {
                const qsizetype start = i;
                while (i < n && isLetter(p[i])) ++i;
                // The scan has already passed the whole word; cutting the copy at 32 bytes just
                // bounds it, since the names compared against are far shorter.
                const QByteArray name(p + start, std::min<qsizetype>(i - start, 32));
                bool negative = false, has = false;
                long long v = 0;
                if (i < n && p[i] == '-') negative = true, ++i;
                while (i < n && p[i] >= '0' && p[i] <= '9') {
                    has = true;
                    // Digits past this limit are read but no longer added, so a very long number
                    // cannot overflow before it is clamped to int.
                    if (v < 100000000000LL) v = v * 10 + (p[i] - '0');
                    ++i;
                }
                if (i < n && p[i] == ' ') ++i;
                v = std::clamp<long long>(negative ? -v : v, INT_MIN + 1, INT_MAX);
                // Binary contents are raw bytes that may hold braces and backslashes, so they are
                // handed over by count and jumped, never scanned. The count is cut to what is left
                // of the group, and a negative one counts as 0.
                if (name == "bin") {
                    const qsizetype count = std::min<qsizetype>(std::max<long long>(v, 0), n - i);
                    data(depth, current, p + i, count);
                    i += count;
                    continue;
                }
                if (fresh && !dest.empty()) dest.back() = name;
                fresh = false;
                word(depth, dest.empty() ? QByteArray() : dest.back(), name, static_cast<int>(v), has);
                continue;
            }
            if (p[i] == '\'' && i + 2 < n && hexValue(p[i + 1]) >= 0 && hexValue(p[i + 2]) >= 0) {
                text(depth, current, os::fromAnsi(QByteArray(1, static_cast<char>(hexValue(p[i + 1]) * 16 + hexValue(p[i + 2])))).at(0));
                i += 3;
                continue;
            }
            // A star leaves the group fresh, so in "{\*\objdata" the destination becomes objdata.
            if (p[i] != '*') fresh = false;
            ++i;
            continue;
        }
        ++i;
        if (c == '\r' || c == '\n') continue;
        fresh = false;
        // A hex digit counts both as half a data byte and as a character, because walk() does not
        // know which one a destination holds. The callbacks sort that out by destination.
        const int h = hexValue(c);
        if (h >= 0) {
            if (pendingHex < 0) {
                pendingHex = h;
            } else {
                const char byte = static_cast<char>(pendingHex * 16 + h);
                pendingHex = -1;
                data(depth, current, &byte, 1);
            }
        }
        text(depth, current, QChar(static_cast<unsigned char>(c)));
    }
}

// Once ok is false this returns 0 and leaves the position alone, so a caller may chain several
// reads and test ok once at the end.
quint32 readU32(const QByteArray& b, qsizetype& at, bool& ok)
{
    if (!ok || at + 4 > b.size()) {
        ok = false;
        return 0;
    }
    const quint32 v = qFromLittleEndian<quint32>(b.constData() + at);
    at += 4;
    return v;
}

// Returns the bytes up to the next zero byte and moves past that byte; without a terminator it
// clears ok and leaves the position where it was.
QByteArray readZString(const QByteArray& b, qsizetype& at, bool& ok)
{
    if (!ok) return {};
    const qsizetype end = b.indexOf('\0', at);
    if (end < 0) {
        ok = false;
        return {};
    }
    QByteArray s = b.mid(at, end - at);
    at = end + 1;
    return s;
}

void appendU32(QByteArray& b, quint32 v)
{
    char buf[4];
    qToLittleEndian<quint32>(v, buf);
    b.append(buf, 4);
}

void appendU16(QByteArray& b, quint16 v)
{
    char buf[2];
    qToLittleEndian<quint16>(v, buf);
    b.append(buf, 2);
}

void appendHex(QByteArray& out, const QByteArray& bytes)
{
    static const char digits[] = "0123456789abcdef";
    out.reserve(out.size() + bytes.size() * 2 + bytes.size() / 64 + 2);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        // Breaks the line after 64 bytes, which is 128 digits. walk() skips line breaks, so they
        // do not disturb the pairs when the data is read back.
        if (i > 0 && i % 64 == 0) out.append('\n');
        const auto b = static_cast<unsigned char>(bytes[i]);
        out.append(digits[b >> 4]);
        out.append(digits[b & 15]);
    }
}

} // namespace

Embedded readPicture(const QByteArray& group)
{
    Embedded e;
    e.raw = group;
    int picw = 0, pich = 0, goalw = 0, goalh = 0, scalex = 100, scaley = 100;
    QByteArray bytes;
    walk(
        group,
        [&](int depth, const QByteArray&, const QByteArray& name, int v, bool) {
            // Size and kind words count just at the picture's own level; words in groups nested
            // inside it are ignored.
            if (depth != 1) return;
            if (name == "pngblip") e.kind = Embedded::Png;
            else if (name == "jpegblip") e.kind = Embedded::Jpeg;
            else if (name == "picw") picw = v;
            else if (name == "pich") pich = v;
            else if (name == "picwgoal") goalw = v;
            else if (name == "pichgoal") goalh = v;
            else if (name == "picscalex") scalex = v;
            else if (name == "picscaley") scaley = v;
        },
        [&](int depth, const QByteArray& dest, const char* b, qsizetype len) {
            // Takes bytes lying directly in the picture group, so hex digits in nested groups do
            // not get mixed into the image.
            if (depth == 1 && dest == "pict") bytes.append(b, len);
        },
        [](int, const QByteArray&, QChar) {});
    // For other kinds the bytes are not passed on, and the whole group in raw is what remains of
    // the picture.
    if (e.kind == Embedded::Png || e.kind == Embedded::Jpeg) e.data = bytes;
    // Without a goal size, PNG and JPEG take their pixel size at 96 dpi, where a pixel is 15
    // twips: 200 pixels become 3000. The cap keeps the product within int.
    if (goalw <= 0 && picw > 0 && e.kind != Embedded::OtherPicture) goalw = std::min(picw, 100000) * 15;
    if (goalh <= 0 && pich > 0 && e.kind != Embedded::OtherPicture) goalh = std::min(pich, 100000) * 15;
    // A PNG holds its width and height as big-endian numbers at bytes 16 and 20, so 24 bytes must
    // be present. Both sides are set from there.
    if (goalw <= 0 && e.kind == Embedded::Png && bytes.size() >= 24) {
        goalw = static_cast<int>(std::min<quint32>(qFromBigEndian<quint32>(bytes.constData() + 16), 100000)) * 15;
        goalh = static_cast<int>(std::min<quint32>(qFromBigEndian<quint32>(bytes.constData() + 20), 100000)) * 15;
    }
    scalex = std::clamp(scalex, 1, 1000);
    scaley = std::clamp(scaley, 1, 1000);
    // A goal of 3000 at 50 percent gives 1500 twips. The product is formed in 64 bits, and the
    // result is held to between 0 and 22 inches.
    e.widthTwips = std::clamp(static_cast<int>(static_cast<long long>(goalw) * scalex / 100), 0, 31680);
    e.heightTwips = std::clamp(static_cast<int>(static_cast<long long>(goalh) * scaley / 100), 0, 31680);
    return e;
}

Embedded readObject(const QByteArray& group)
{
    Embedded e;
    e.kind = Embedded::Object;
    e.raw = group;
    int w = 0, h = 0, sx = 100, sy = 100;
    QByteArray objectData;
    walk(
        group,
        [&](int depth, const QByteArray&, const QByteArray& name, int v, bool) {
            if (depth != 1) return;
            if (name == "objw") w = v;
            else if (name == "objh") h = v;
            else if (name == "objscalex") sx = v;
            else if (name == "objscaley") sy = v;
        },
        [&](int depth, const QByteArray& dest, const char* b, qsizetype len) {
            // The object's data and class sit in groups directly inside the object group, hence
            // depth 2; a picture of the result lies in another destination and is left out.
            if (depth == 2 && dest == "objdata") objectData.append(b, len);
        },
        [&](int depth, const QByteArray& dest, QChar c) {
            if (depth == 2 && dest == "objclass" && e.objectClass.size() < 256) e.objectClass.append(c);
        });
    e.objectClass = e.objectClass.trimmed();
    // Stays empty unless the data is that of an embedded file, as for an object that belongs to
    // some other program.
    e.label = packageLabel(objectData);
    sx = std::clamp(sx, 1, 1000);
    sy = std::clamp(sy, 1, 1000);
    e.widthTwips = std::clamp(static_cast<int>(static_cast<long long>(w) * sx / 100), 0, 31680);
    e.heightTwips = std::clamp(static_cast<int>(static_cast<long long>(h) * sy / 100), 0, 31680);
    return e;
}

namespace {

// A name or path in the code page of the ANSI fields: what the code page
// lacks becomes '_', which, unlike '?', any file system takes in a name.
QByteArray ansiFallback(const QString& text)
{
    QString kept;
    kept.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Steps over the second half of a surrogate pair, so one character outside the 16-bit
        // range becomes one '_' and not two.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) ++i;
        // A character fits if it survives the trip to the code page and back unchanged; a mere
        // look-alike substitute fails this test.
        const bool fits = !c.isSurrogate() && os::fromAnsi(os::toAnsi(QString(c))) == QString(c);
        kept.append(fits ? c : QLatin1Char('_'));
    }
    return os::toAnsi(kept);
}

// Writes the length in 16-bit units, not bytes, and no terminator; readUtf16() relies on both.
void appendUtf16(QByteArray& b, const QString& text)
{
    appendU32(b, static_cast<quint32>(text.size()));
    for (const QChar c : text) appendU16(b, c.unicode());
}

QString readUtf16(const QByteArray& b, qsizetype& at, bool& ok)
{
    const quint32 length = readU32(b, at, ok);
    // The bytes left are halved, instead of the length being doubled, so a huge length cannot wrap
    // around and pass.
    if (!ok || length > static_cast<quint32>((b.size() - at) / 2)) {
        ok = false;
        return {};
    }
    QString s(static_cast<qsizetype>(length), Qt::Uninitialized);
    for (qsizetype i = 0; i < s.size(); ++i) s[i] = QChar(qFromLittleEndian<quint16>(b.constData() + at + 2 * i));
    at += 2 * static_cast<qsizetype>(length);
    return s;
}

// The name and contents in the native data of an embedded file. The ANSI
// fields come first; packagers that know Unicode add the temporary path, the
// name and the original path in UTF-16 after the contents, and that name is
// the true one. Older data ends with the contents.
struct NativeParts {
    QString label;
    // Unset when the data breaks off before the contents are complete, which differs from an
    // embedded file that is empty.
    std::optional<QByteArray> contents;
};

NativeParts readNative(const QByteArray& native)
{
    NativeParts parts;
    bool ok = native.size() >= 2;
    qsizetype at = 2;                           // signature
    const QByteArray label = readZString(native, at, ok);
    if (!ok) return {};
    parts.label = os::fromAnsi(label);
    readZString(native, at, ok);                // original path
    at += 4;                                    // two fields we do not use
    const quint32 tempLength = readU32(native, at, ok);
    // From here on damage costs the contents but not the name, which was already read.
    if (!ok || tempLength > static_cast<quint32>(native.size() - at)) return parts;
    at += tempLength;
    const quint32 size = readU32(native, at, ok);
    if (!ok || size > static_cast<quint32>(native.size() - at)) return parts;
    parts.contents = native.mid(at, size);
    at += size;
    readUtf16(native, at, ok);                  // temporary path
    const QString unicodeLabel = readUtf16(native, at, ok);
    readUtf16(native, at, ok);                  // original path
    // The three UTF-16 fields count together: if one of them is cut short, ok is false and the
    // name from the code page stays.
    if (ok && !unicodeLabel.isEmpty()) parts.label = unicodeLabel;
    return parts;
}

} // namespace

// The native data of an embedded file, in the layout object packagers use:
// an object header naming the class "Package", then the name shown, the
// original path, the temporary path and the file's contents, each name in
// the code page as well as it goes and then all three whole in UTF-16.
QByteArray packageData(const QString& label, const QString& sourcePath, const QByteArray& contents)
{
    const QByteArray name = ansiFallback(label);
    const QByteArray path = ansiFallback(sourcePath);
    QByteArray native;
    appendU16(native, 2);
    native.append(name).append('\0');
    native.append(path).append('\0');
    appendU16(native, 0);
    appendU16(native, 3);
    // This length includes the terminating zero, which is why it is one more than the path;
    // readNative() skips the field by it.
    appendU32(native, static_cast<quint32>(path.size() + 1));
    native.append(path).append('\0');
    appendU32(native, static_cast<quint32>(contents.size()));
    native.append(contents);
    appendUtf16(native, sourcePath);            // temporary path
    appendUtf16(native, label);
    appendUtf16(native, sourcePath);

    QByteArray out;
    appendU32(out, 0x00000501);   // object format version
    appendU32(out, 2);            // embedded
    // The 8 that follows is the length of the class name with its terminating zero, the same way
    // packageNativeSize() reads it.
    appendU32(out, 8);
    out.append("Package", 7).append('\0');
    appendU32(out, 0);            // topic
    appendU32(out, 0);            // item
    appendU32(out, static_cast<quint32>(native.size()));
    out.append(native);
    appendU32(out, 0x00000501);
    appendU32(out, 0);            // no presentation
    return out;
}

namespace {

// The size of an embedded package's native data, with `at` set where that
// data starts in the object data (after the header, the class name and the
// topic and item names); none for other objects and damaged data.
std::optional<qsizetype> packageNativeSize(const QByteArray& data, qsizetype& at)
{
    bool ok = true;
    at = 0;
    readU32(data, at, ok);                      // version
    const quint32 format = readU32(data, at, ok);
    const quint32 classLength = readU32(data, at, ok);
    // Format 2 marks an embedded object. A class name of no length is refused before its length is
    // reduced by one to leave out the terminator.
    if (!ok || format != 2 || classLength == 0 || classLength > 256 || at + classLength > data.size()) return {};
    if (data.mid(at, classLength - 1) != "Package") return {};
    at += classLength;
    for (int i = 0; i < 2 && ok; ++i) {         // topic and item names
        const quint32 len = readU32(data, at, ok);
        if (!ok || len > static_cast<quint32>(data.size() - at)) return {};
        at += len;
    }
    const quint32 nativeSize = readU32(data, at, ok);
    if (!ok || nativeSize > static_cast<quint32>(data.size() - at)) return {};
    // The size has been checked against the bytes left, so callers can cut the native data out at
    // this position directly.
    return nativeSize;
}

// Joins the data bytes of the object's objdata group, whether written as hex or as binary, and is
// empty when there are none.
QByteArray objectDataOf(const QByteArray& group)
{
    QByteArray data;
    walk(
        group, [](int, const QByteArray&, const QByteArray&, int, bool) {},
        [&](int depth, const QByteArray& dest, const char* b, qsizetype len) {
            if (depth == 2 && dest == "objdata") data.append(b, len);
        },
        [](int, const QByteArray&, QChar) {});
    return data;
}

} // namespace

QString packageLabel(const QByteArray& data)
{
    qsizetype at = 0;
    const std::optional<qsizetype> nativeSize = packageNativeSize(data, at);
    return nativeSize ? readNative(data.mid(at, *nativeSize)).label : QString();
}

std::optional<Package> readPackage(const QByteArray& group)
{
    const QByteArray data = objectDataOf(group);
    qsizetype at = 0;
    const std::optional<qsizetype> nativeSize = packageNativeSize(data, at);
    if (!nativeSize) return {};
    NativeParts parts = readNative(data.mid(at, *nativeSize));
    // Data holding a readable name but incomplete contents yields no package here, though
    // packageLabel() still gives its name.
    if (!parts.contents) return {};
    return Package{parts.label, *parts.contents};
}

QByteArray packageGroup(const QString& label, const QString& sourcePath, const QByteArray& contents,
                        int widthTwips, int heightTwips)
{
    // The class and data go into nested groups of their own because the readers look for them at
    // depth 2, while the size words stay at the object's level.
    QByteArray out = "{\\object\\objemb{\\*\\objclass Package}\\objw";
    out.append(QByteArray::number(widthTwips)).append("\\objh").append(QByteArray::number(heightTwips));
    out.append("{\\*\\objdata\n");
    appendHex(out, packageData(label, sourcePath, contents));
    out.append("\n}}");
    return out;
}

} // namespace rtf
