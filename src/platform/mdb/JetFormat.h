#pragma once

#include "platform/mdb/JetWriter.h"

#include <QByteArray>
#include <QString>

#include <optional>

// Layout facts of Access-format files shared by the writer and the reader.
namespace mdb::jet {

enum TypeCode : quint8 {
    TBool = 0x01,
    TByte = 0x02,
    TInt = 0x03,
    TLong = 0x04,
    TDouble = 0x07,
    TDate = 0x08,
    TText = 0x0A,
    TOle = 0x0B,
    TMemo = 0x0C,
};

struct Format {
    bool jet4;
    int pageSize;
    int dataHeader;     // bytes before a data page's row offsets
    int rowCountOffset; // where a data page keeps its row count
    int mapBytes;       // bitmap bytes of an in-row page usage map
    // A memo is kept inside its row up to this many stored bytes.
    int inlineMemoMax;
    // The longest row a data page takes (one offset entry included).
    int maxRow() const { return pageSize - dataHeader - 2; }
    // A long value on one page of its own, and a chained page's share.
    int singlePageMemoMax() const { return maxRow(); }
    int chainChunk() const { return maxRow() - 4; }
    // Pages one usage-map page (type 5) covers.
    int mapPageCover() const { return (pageSize - 4) * 8; }
    // Pointers an indirect usage map row holds.
    int mapPointers() const { return mapBytes / 4 + 1; }
};

const Format& format(JetVersion version);

inline void put16(char* p, quint16 v) { p[0] = char(v & 0xff); p[1] = char(v >> 8); }
inline void put32(char* p, quint32 v)
{
    for (int i = 0; i < 4; ++i) p[i] = char((v >> (8 * i)) & 0xff);
}
inline quint16 get16(const char* p) { return quint16(uchar(p[0]) | (uchar(p[1]) << 8)); }
inline quint32 get32(const char* p)
{
    return quint32(uchar(p[0])) | (quint32(uchar(p[1])) << 8) | (quint32(uchar(p[2])) << 16)
        | (quint32(uchar(p[3])) << 24);
}
void putDouble(char* p, double v);
double getDouble(const char* p);

// Jet 4 text: UTF-16LE, or the compressed form (FF FE, single bytes for
// characters below U+0100, a 0 byte switching modes) when that is shorter
// and `mayCompress`.
QByteArray encodeJet4Text(const QString& text, bool mayCompress);
QString decodeJet4Text(const char* data, int length);

// Jet 3 text in a single-byte Windows code page; nullopt when a character
// has no byte there (the first such character in *bad).
std::optional<QByteArray> encodeCodePage(const QString& text, int codePage, QChar* bad = nullptr);
QString decodeCodePage(const char* data, int length, int codePage);
// Whether text can be kept in `codePage`: a single-byte Windows code page
// the system converts.
bool usableCodePage(int codePage);

// The header page: its obscured block runs from 0x18 for 126 (Jet 3) or 128
// (Jet 4) bytes, RC4 with a fixed key.
constexpr int HeaderBlockStart = 0x18;
constexpr int HeaderCodePage = 0x3C;
constexpr int HeaderDbKey = 0x3E;
constexpr int HeaderPassword = 0x42;
constexpr int HeaderSortJet3 = 0x3A;
constexpr int HeaderSortJet4 = 0x6E;
constexpr int HeaderCreated = 0x72;
constexpr int GeneralSortOrder = 0x409;

void rc4(const uchar* key, int keyLength, uchar* data, int length);
// Toggles the header page's obscured block (the same call hides and shows).
void toggleHeaderBlock(QByteArray& page0, bool jet4);

QByteArray headerPage(JetVersion version, int codePage, const QByteArray& passwordField, double created);
// The password field's stored bytes for a password; nullopt when it does not
// fit (20 characters) or a character has no byte in the code page.
std::optional<QByteArray> passwordField(JetVersion version, const QString& password, int codePage, double created);

struct HeaderInfo {
    quint32 formatVersion = 1; // 0 Jet 3, 1 Jet 4, 2 and up later formats
    JetVersion version = JetVersion::Jet4;
    int codePage = 1252;
    int sortOrder = GeneralSortOrder;
    quint32 dbKey = 0;
    double created = 0;
    QString password;
};
// Reads page 0; nullopt when it is not an Access-format header. Formats
// after Jet 4 come back with only formatVersion set.
std::optional<HeaderInfo> readHeader(const QByteArray& page0);

} // namespace mdb::jet
