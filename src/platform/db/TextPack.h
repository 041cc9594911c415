#pragma once

#include <QByteArray>
#include <QString>

struct sqlite3;

namespace db {

// The names of the SQL functions every connection has that keep long text
// packed (compressed) in a column and give it back as it was:
//     PACK_TEXT(text)     a blob of the text packed; any other value as it is
//     UNPACK_TEXT(value)  the text a packed blob holds; any other value as it is
// so UNPACK_TEXT(PACK_TEXT(x)) is x for every x. A table of text that is
// scanned often reads and deciphers a third of the pages it would otherwise.
inline constexpr const char* kPackTextFunction = "PACK_TEXT";
inline constexpr const char* kUnpackTextFunction = "UNPACK_TEXT";

// The packed form of UTF-8 text, and the text of a packed form (a null
// QByteArray when `packed` is not one).
QByteArray packText(QByteArrayView utf8);
QByteArray unpackText(QByteArrayView packed);

// Text packed ahead (with packText, on any thread) of the statement that
// stores it. While one lives, PACK_TEXT on the thread that made it gives, for
// the very bytes last handed to `expect`, the form packed ahead instead of
// packing them again; any other text is packed as ever, so what is stored is
// the same either way.
class PackedAhead {
public:
    PackedAhead();
    ~PackedAhead();
    PackedAhead(const PackedAhead&) = delete;
    PackedAhead& operator=(const PackedAhead&) = delete;

    // `packed` must be packText(text).
    void expect(const QByteArray& text, const QByteArray& packed);
    // The form packed ahead for `text`, or null when there is none.
    const QByteArray* packedFor(QByteArrayView text) const;

private:
    PackedAhead* outer_;
    QByteArray text_;
    QByteArray packed_;
};

void registerTextPackFunctions(sqlite3* handle);

} // namespace db
