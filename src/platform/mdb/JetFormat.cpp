#include "platform/mdb/JetFormat.h"

#include "platform/rtf/CodePage.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <cstring>
#include <iconv.h>
#include <unordered_map>

namespace mdb::jet {

const Format& format(JetVersion version)
{
    static const Format jet3{false, 2048, 10, 8, 128, 512};
    static const Format jet4{true, 4096, 14, 12, 64, 1024};
    return version == JetVersion::Jet3 ? jet3 : jet4;
}

void putDouble(char* p, double v)
{
    quint64 bits;
    std::memcpy(&bits, &v, 8);
    put32(p, quint32(bits & 0xffffffffu));
    put32(p + 4, quint32(bits >> 32));
}

double getDouble(const char* p)
{
    const quint64 bits = quint64(get32(p)) | (quint64(get32(p + 4)) << 32);
    double v;
    std::memcpy(&v, &bits, 8);
    return v;
}

QByteArray encodeJet4Text(const QString& text, bool mayCompress)
{
    QByteArray wide(text.size() * 2, '\0');
    bool compressible = mayCompress && !text.isEmpty();
    for (int i = 0; i < text.size(); ++i) {
        const char16_t u = text.at(i).unicode();
        put16(wide.data() + 2 * i, u);
        // A low byte of 0 would read as a mode switch.
        if ((u & 0xff) == 0) compressible = false;
    }
    if (!compressible) return wide;

    QByteArray packed;
    packed.reserve(text.size() + 2);
    packed.append('\xff').append('\xfe');
    bool single = true;
    for (int i = 0; i < text.size(); ++i) {
        const char16_t u = text.at(i).unicode();
        const bool fits = u < 0x100;
        if (fits != single) {
            packed.append('\0');
            single = fits;
        }
        if (single) {
            packed.append(char(u));
        } else {
            packed.append(char(u & 0xff)).append(char(u >> 8));
        }
        if (packed.size() >= wide.size()) return wide;
    }
    return packed;
}

QString decodeJet4Text(const char* data, int length)
{
    QString out;
    if (length >= 2 && uchar(data[0]) == 0xff && uchar(data[1]) == 0xfe) {
        out.reserve(length);
        bool single = true;
        int i = 2;
        while (i < length) {
            if (data[i] == 0) {
                single = !single;
                ++i;
            } else if (single) {
                out.append(QChar(char16_t(uchar(data[i]))));
                ++i;
            } else {
                if (i + 1 >= length) break;
                out.append(QChar(get16(data + i)));
                i += 2;
            }
        }
        return out;
    }
    out.resize(length / 2);
    for (int i = 0; i < length / 2; ++i) out[i] = QChar(get16(data + 2 * i));
    return out;
}

namespace {

const std::unordered_map<char16_t, uchar>& reverseCodePage(int codePage)
{
    thread_local std::unordered_map<int, std::unordered_map<char16_t, uchar>> maps;
    auto found = maps.find(codePage);
    if (found != maps.end()) return found->second;
    const rtf::CodePage& page = rtf::CodePage::get(codePage);
    std::unordered_map<char16_t, uchar> map;
    for (int b = 255; b >= 1; --b) {
        const char16_t c = page.single(uchar(b));
        if (c != 0xfffd && !page.isLead(uchar(b))) map[c] = uchar(b);
    }
    return maps.emplace(codePage, std::move(map)).first->second;
}

} // namespace

std::optional<QByteArray> encodeCodePage(const QString& text, int codePage, QChar* bad)
{
    const auto& map = reverseCodePage(codePage);
    QByteArray out(text.size(), '\0');
    for (int i = 0; i < text.size(); ++i) {
        const char16_t u = text.at(i).unicode();
        // The Windows code pages all keep ASCII as it is.
        if (u < 0x80 && u != 0) {
            out[i] = char(u);
            continue;
        }
        const auto it = map.find(u);
        if (it == map.end()) {
            if (bad) *bad = text.at(i);
            return std::nullopt;
        }
        out[i] = char(it->second);
    }
    return out;
}

QString decodeCodePage(const char* data, int length, int codePage)
{
    const rtf::CodePage& page = rtf::CodePage::get(codePage);
    QString out;
    out.reserve(length);
    for (int i = 0; i < length; ++i) out.append(QChar(page.single(uchar(data[i]))));
    return out;
}

bool usableCodePage(int codePage)
{
    if (codePage == 1252) return true;
    const QByteArray name = "CP" + QByteArray::number(codePage);
    const iconv_t probe = iconv_open("UTF-16LE", name.constData());
    if (probe == reinterpret_cast<iconv_t>(-1)) return false;
    iconv_close(probe);
    const rtf::CodePage& page = rtf::CodePage::get(codePage);
    for (int b = 0; b < 256; ++b)
        if (page.isLead(uchar(b))) return false;
    return true;
}

void rc4(const uchar* key, int keyLength, uchar* data, int length)
{
    uchar s[256];
    for (int i = 0; i < 256; ++i) s[i] = uchar(i);
    for (int i = 0, j = 0; i < 256; ++i) {
        j = (j + s[i] + key[i % keyLength]) & 0xff;
        std::swap(s[i], s[j]);
    }
    int i = 0, j = 0;
    for (int n = 0; n < length; ++n) {
        i = (i + 1) & 0xff;
        j = (j + s[i]) & 0xff;
        std::swap(s[i], s[j]);
        data[n] ^= s[(s[i] + s[j]) & 0xff];
    }
}

void toggleHeaderBlock(QByteArray& page0, bool jet4)
{
    static const uchar key[4] = {0xc7, 0xda, 0x39, 0x6b};
    const int length = jet4 ? 128 : 126;
    if (page0.size() < HeaderBlockStart + length) return;
    rc4(key, 4, reinterpret_cast<uchar*>(page0.data()) + HeaderBlockStart, length);
}

namespace {

constexpr char kSignature[] = "Standard Jet DB";

// Jet 4 masks the password field with the creation day: the day number's
// four little-endian bytes, repeated. A damaged header's day, outside what
// the whole number holds (or not a number at all), masks with its nearest
// bound rather than with an undefined conversion.
void maskWithDate(QByteArray& field, double created)
{
    constexpr double lowest = std::numeric_limits<qint32>::min();
    constexpr double highest = std::numeric_limits<qint32>::max();
    const double day = std::isnan(created) ? 0.0 : std::clamp(created, lowest, highest);
    char mask[4];
    put32(mask, quint32(qint32(day)));
    for (int i = 0; i < field.size(); ++i) field[i] = char(field[i] ^ mask[i % 4]);
}

} // namespace

std::optional<QByteArray> passwordField(JetVersion version, const QString& password, int codePage, double created)
{
    if (password.size() > 20) return std::nullopt;
    if (version == JetVersion::Jet3) {
        const auto bytes = encodeCodePage(password, codePage);
        if (!bytes) return std::nullopt;
        QByteArray field(20, '\0');
        std::memcpy(field.data(), bytes->constData(), bytes->size());
        return field;
    }
    QByteArray field(40, '\0');
    for (int i = 0; i < password.size(); ++i) put16(field.data() + 2 * i, password.at(i).unicode());
    maskWithDate(field, created);
    return field;
}

QByteArray headerPage(JetVersion version, int codePage, const QByteArray& passwordBytes, double created)
{
    const Format& f = format(version);
    QByteArray page(f.pageSize, '\0');
    char* p = page.data();
    put32(p, 0x00000100);
    std::memcpy(p + 4, kSignature, sizeof kSignature);
    put32(p + 0x14, f.jet4 ? 1 : 0);
    if (f.jet4) {
        put16(p + HeaderCodePage, 1252);
        put32(p + HeaderSortJet4, GeneralSortOrder);
        putDouble(p + HeaderCreated, created);
    } else {
        put16(p + HeaderSortJet3, GeneralSortOrder);
        put16(p + HeaderCodePage, quint16(codePage));
    }
    put32(p + HeaderDbKey, 0); // no page encryption
    std::memcpy(p + HeaderPassword, passwordBytes.constData(), passwordBytes.size());
    toggleHeaderBlock(page, f.jet4);
    return page;
}

std::optional<HeaderInfo> readHeader(const QByteArray& page0In)
{
    if (page0In.size() < 0x100) return std::nullopt;
    if (page0In.at(0) != 0 || std::memcmp(page0In.constData() + 4, kSignature, sizeof kSignature) != 0)
        return std::nullopt;
    const quint32 ver = get32(page0In.constData() + 0x14);
    HeaderInfo info;
    info.formatVersion = ver;
    if (ver > 1) return info;
    info.version = ver == 1 ? JetVersion::Jet4 : JetVersion::Jet3;
    QByteArray page0 = page0In;
    toggleHeaderBlock(page0, ver == 1);
    const char* p = page0.constData();
    info.codePage = get16(p + HeaderCodePage);
    info.dbKey = get32(p + HeaderDbKey);
    if (ver == 1) {
        info.sortOrder = int(get32(p + HeaderSortJet4) & 0xffff);
        info.created = getDouble(p + HeaderCreated);
        QByteArray field(p + HeaderPassword, 40);
        maskWithDate(field, info.created);
        for (int i = 0; i < 20; ++i) {
            const char16_t u = get16(field.constData() + 2 * i);
            if (u == 0) break;
            info.password.append(QChar(u));
        }
    } else {
        info.sortOrder = get16(p + HeaderSortJet3);
        const int length = int(qstrnlen(p + HeaderPassword, 20));
        info.password = decodeCodePage(p + HeaderPassword, length, info.codePage ? info.codePage : 1252);
    }
    return info;
}

} // namespace mdb::jet
