// The SQL functions that read part of a long text and keep text packed.
#include "DatabaseFixture.h"
#include "platform/db/TextPack.h"
#include "platform/os/TextCut.h"

#include <QString>
#include <thread>

namespace {

using TextFunctionsTest = DatabaseTest;

// Mixes characters that take one, two, three and four bytes in UTF-8. The counter keeps the
// entries from being identical, and the loop stops once the text has at least 100000 UTF-16 units.
QString longText()
{
    QString text;
    for (int i = 0; text.size() < 100000; ++i) text += QStringLiteral("Day %1: caf\u00e9, \u65e5\u8a18, \U0001F600; ").arg(i);
    return text;
}

TEST_F(TextFunctionsTest, PackedTextUnpacksToExactlyWhatWasPacked)
{
    // Original and Packed have no declared type, so SQLite stores each value with the type it was
    // given and typeof can report it faithfully.
    database_.execute(QStringLiteral("CREATE TABLE Packed (ID INTEGER PRIMARY KEY, Original, Packed)"));
    // Four texts, then a null, an integer and a blob. Rows get IDs 1 to 7 in this order, so the
    // long text is ID 4, which the size check below relies on.
    const db::Value values[] = {db::Value(QStringLiteral("By the river")),
                                db::Value(QString(QLatin1String(""))),
                                db::Value(QStringLiteral("Caf\u00e9 \u65e5\u8a18 \U0001F600\r\nline two")),
                                db::Value(longText()),
                                db::Value(),
                                db::Value(qint64(42)),
                                db::Value(QByteArray("\x1bZ not packed", 13))};
    for (const db::Value& value : values)
        database_.execute(QStringLiteral("INSERT INTO Packed (Original, Packed) VALUES (?1, PACK_TEXT(?1))"), {value});
    // IS is used because = would give null for the null row. The casts to BLOB make length count
    // bytes, where for text it would count characters.
    auto rows = open(QStringLiteral("SELECT typeof(Original) AS Kind, typeof(Packed) AS PackedKind, "
                                    "Original IS UNPACK_TEXT(Packed) AS Same, typeof(UNPACK_TEXT(Packed)) AS Back, "
                                    "length(CAST(Packed AS BLOB)) AS PackedSize, "
                                    "length(CAST(Original AS BLOB)) AS Size FROM Packed ORDER BY ID"),
                     db::RecordsetKind::Snapshot);
    int row = 0;
    for (; !rows->IsEOF(); rows->MoveNext(), ++row) {
        SCOPED_TRACE(row);
        const QString kind = rows->Fields(QStringLiteral("Kind")).asText();
        EXPECT_EQ(rows->Fields(QStringLiteral("Same")).toLong(), 1);
        EXPECT_EQ(rows->Fields(QStringLiteral("Back")).asText(), kind);
        // Text is packed; anything else is kept as it is.
        EXPECT_EQ(rows->Fields(QStringLiteral("PackedKind")).asText(),
                  kind == QLatin1String("text") ? QStringLiteral("blob") : kind);
    }
    // Guards against the loop passing without having looked at every inserted row.
    EXPECT_EQ(row, 7);
    // A long text takes far less room packed.
    auto large = open(QStringLiteral("SELECT length(CAST(Packed AS BLOB)) * 3 < length(CAST(Original AS BLOB)) "
                                     "AS Smaller FROM Packed WHERE ID = 4"),
                      db::RecordsetKind::Snapshot);
    EXPECT_EQ(large->Fields(QStringLiteral("Smaller")).toLong(), 1);
    // Plain text stored where packed text is usually is read as it is.
    EXPECT_EQ(database_.scalar(QStringLiteral("SELECT UNPACK_TEXT('plain')")).asText(), QStringLiteral("plain"));
    // Damaged packed data gives null, while a packed empty text gives an empty but non-null
    // result. Callers can therefore tell a failure from an empty text.
    EXPECT_TRUE(db::unpackText(QByteArrayView("\x1bZ\x28\xb5\x2f\xfd garbage", 14)).isNull());
    EXPECT_FALSE(db::unpackText(db::packText("")).isNull());
}

// Text packed ahead is what PACK_TEXT stores for those very bytes, on the
// thread that packed it ahead and only while that lasts; any other text is
// packed as ever.
TEST_F(TextFunctionsTest, TextPackedAheadIsStoredForThoseBytesOnly)
{
    const QByteArray text = QStringLiteral("Caf\u00e9 by the river \U0001F600").toUtf8();
    const QByteArray other = QByteArray("Caf\xc3\xa9 by the river");
    // A stand-in the engine could never make, to show where it came from.
    const QByteArray marker("\x1bZ made ahead");
    // Runs PACK_TEXT through the database, so the test sees what a statement would store and not
    // what packText returns when called directly.
    const auto packedBy = [&](const QByteArray& utf8) {
        return database_.scalar(QStringLiteral("SELECT PACK_TEXT(?)"), {QString::fromUtf8(utf8)}).toBytes();
    };
    {
        db::PackedAhead ahead;
        // Having the object alive changes nothing until expect has named a text.
        EXPECT_EQ(packedBy(text), db::packText(text));
        ahead.expect(text, marker);
        EXPECT_EQ(packedBy(text), marker);
        EXPECT_EQ(packedBy(other), db::packText(other));
        QByteArray sameSize = text;
        // Same length, one different byte: a match on size alone would wrongly return the marker.
        sameSize[0] = 'K';
        EXPECT_EQ(packedBy(sameSize), db::packText(sameSize));
        // A statement stepped on another thread packs for itself.
        QByteArray elsewhere;
        // The expectation is still in force on the first thread, so this shows that it is bound to
        // that thread. Joining at once keeps the two threads from using the connection together
        // and makes the result ready to compare.
        std::thread([&] { elsewhere = packedBy(text); }).join();
        EXPECT_EQ(elsewhere, db::packText(text));
    }
    EXPECT_EQ(packedBy(text), db::packText(text));
}

// TEXT_FROM starts at the first match of the wanted text, or at the beginning when there is none,
// and returns at most the given count.
TEST_F(TextFunctionsTest, TextFromGivesThePartAPreviewShows)
{
    const struct {
        const char* what;
        db::Value text;
        QString wanted;
        // Counted in UTF-16 units, so an emoji outside the basic plane takes two. A cut that would
        // split a character moves back: three units of "ab" plus an emoji give "ab", and four of
        // "Cafe" plus a combining accent give "Caf".
        int count;
        db::Value expected;
    } cases[] = {
        {"found, in another case", db::Value(QStringLiteral("We walked By The River today")), QStringLiteral("the river"),
         9, db::Value(QStringLiteral("The River"))},
        {"found, accented letters in another case", db::Value(QStringLiteral("un CAF\u00c9 noir")),
         QStringLiteral("caf\u00e9"), 6, db::Value(QStringLiteral("CAF\u00c9 n"))},
        {"found near the end", db::Value(QStringLiteral("abc river")), QStringLiteral("river"), 25,
         db::Value(QStringLiteral("river"))},
        {"nowhere: the beginning", db::Value(QStringLiteral("quiet morning")), QStringLiteral("zeppelin"), 5,
         db::Value(QStringLiteral("quiet"))},
        {"nothing wanted: the beginning", db::Value(QStringLiteral("quiet morning")), QString(), 5,
         db::Value(QStringLiteral("quiet"))},
        {"characters beyond the basic plane", db::Value(QStringLiteral("a \U0001F600 smile")), QStringLiteral("\U0001F600"),
         4, db::Value(QStringLiteral("\U0001F600 s"))},
        {"a plain text that begins as rich text does", db::Value(QStringLiteral("{\\rtf1 river bank}")),
         QStringLiteral("bank"), 4, db::Value(QStringLiteral("bank"))},
        {"no text", db::Value(), QStringLiteral("x"), 4, db::Value()},
        {"an emoji across the count", db::Value(QStringLiteral("ab\U0001F600c")), QString(), 3,
         db::Value(QStringLiteral("ab"))},
        {"a joined emoji across the count", db::Value(QStringLiteral("see x👩\u200d💻y")), QStringLiteral("X"), 4,
         db::Value(QStringLiteral("x"))},
        {"an accent across the count", db::Value(QStringLiteral("un Cafe\u0301 noir")), QStringLiteral("caf"), 4,
         db::Value(QStringLiteral("Caf"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const db::Value got = database_.scalar(QStringLiteral("SELECT TEXT_FROM(?, ?, ?)"),
                                               {c.text, db::Value(c.wanted), db::Value(qint64(c.count))});
        // Nullness is compared separately because asText gives an empty string for null too.
        EXPECT_EQ(got.isNull(), c.expected.isNull());
        EXPECT_EQ(got.asText(), c.expected.asText());
        // The same as the preview's own cut of the whole text.
        if (!c.text.isNull() && !c.text.asText().startsWith(QLatin1String("{\\rtf"))) {
            const QString whole = c.text.asText();
            // Works out the start independently of the SQL function. In "We walked By The River
            // today" the match is at 13, and nine units from there give "The River"; -1 stands for
            // no match and becomes 0 below.
            const qsizetype at = c.wanted.isEmpty() ? -1 : whole.indexOf(c.wanted, 0, Qt::CaseInsensitive);
            EXPECT_EQ(got.asText(), os::cutToLength(QStringView(whole).sliced(at < 0 ? 0 : at), c.count));
        }
    }
}

} // namespace
