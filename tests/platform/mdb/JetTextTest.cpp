/*
 * Pins the exact bytes text turns into on disk, and checks that the same bytes read back as the
 * same text. The Jet 4 and Jet 3 tests run tables of cases through an encoder, compare the result
 * with hand-written hex, then feed it to the matching decoder. The last test goes through a whole
 * file instead: JetWriter produces it and the mdb-ver command has to name its version.
 */
#include "MdbTools.h"
#include "platform/mdb/JetFormat.h"
#include "platform/mdb/JetWriter.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace mdb;

// Jet 4 text is compressed (FF FE, a byte a character, 0 switching to and
// from two-byte characters) only where that is shorter and no character has
// a low byte of 0; otherwise it is plain UTF-16LE.
TEST(JetText, Jet4StoredBytes)
{
    struct Case {
        QString text;
        bool mayCompress;
        const char* hex;
    };
    // The lengths decide most cases. "abcd日" compresses to 2 + 4 + 1 + 2 = 9 bytes against 10
    // plain, so it is compressed. "日abcd" needs a second switch back, 2 + 1 + 2 + 1 + 4 = 10
    // against 10, and a tie stays plain.
    const QList<Case> cases{
        {QString(), true, ""},
        {QStringLiteral("abc"), true, "fffe616263"},
        {QStringLiteral("abc"), false, "610062006300"},
        {QStringLiteral("Grüße"), true, "fffe4772fcdf65"},
        {QStringLiteral("Ѐ"), true, "0004"},                          // U+0400: low byte 0
        {QStringLiteral("abcdЀ"), true, "61006200630064000004"},      // one such character anywhere
        {QStringLiteral("日本"), true, "e5652c67"},                    // compressing would not be shorter
        {QStringLiteral("a日"), true, "6100e565"},
        {QStringLiteral("abcd日"), true, "fffe6162636400e565"},
        {QStringLiteral("日abcd"), true, "e56561006200630064 00"},   // as long compressed: kept plain
        {QStringLiteral("日abcde"), true, "fffe00e56500616263 6465"},
        {QStringLiteral("ab日cde"), true, "fffe616200e56500 636465"},
    };
    for (const Case& c : cases) {
        const QByteArray expected = QByteArray::fromHex(QByteArray(c.hex).replace(' ', ""));
        const QByteArray stored = jet::encodeJet4Text(c.text, c.mayCompress);
        EXPECT_EQ(stored.toHex(), expected.toHex()) << qPrintable(c.text);
        // The decoder is not told whether compression was allowed; it has to tell the two forms
        // apart from the bytes alone.
        EXPECT_EQ(jet::decodeJet4Text(stored.constData(), int(stored.size())), c.text) << qPrintable(c.text);
    }
}

TEST(JetText, Jet3CodePages)
{
    struct Case {
        QString text;
        int codePage;
        const char* hex; // nullptr: refused
    };
    const QList<Case> cases{
        {QStringLiteral("Plain ASCII 123"), 1252, "506c61696e2041534349492031323"
                                                   "3"},
        {QStringLiteral("Grüße €"), 1252, "4772fcdf652080"},
        {QStringLiteral("Привет Ёё"), 1251, "cff0e8e2e5f220a8b8"},
        {QStringLiteral("Łódź"), 1250, "a3f3649f"},
        {QStringLiteral("Привет"), 1252, nullptr},
        {QStringLiteral("日本"), 1251, nullptr},
    };
    for (const Case& c : cases) {
        QChar bad;
        // On refusal the result is empty and bad receives a character, so the caller can name what
        // the code page lacks.
        const auto stored = jet::encodeCodePage(c.text, c.codePage, &bad);
        if (!c.hex) {
            EXPECT_FALSE(stored.has_value()) << qPrintable(c.text);
            EXPECT_FALSE(bad.isNull());
            continue;
        }
        // Has to be an ASSERT, since the lines below dereference the optional.
        ASSERT_TRUE(stored.has_value()) << qPrintable(c.text);
        EXPECT_EQ(stored->toHex(), QByteArray(c.hex)) << qPrintable(c.text);
        EXPECT_EQ(jet::decodeCodePage(stored->constData(), int(stored->size()), c.codePage), c.text);
    }
}

// mdb-ver reads the version the header gives.
TEST(JetText, HeaderVersionSeenByMdbVer)
{
    QTemporaryDir dir;
    for (const auto& [version, name] : {std::pair{JetVersion::Jet3, "JET3"}, std::pair{JetVersion::Jet4, "JET4"}}) {
        const QString path = dir.filePath(QString::fromLatin1(name) + QStringLiteral(".mdb"));
        JetOptions o;
        o.version = version;
        JetWriter w(path, o);
        w.addTable(QStringLiteral("T"), {JetColumn::longInteger(QStringLiteral("Id"))});
        // The target file does not exist before finish(), so mdb-ver can only run after it.
        w.finish();
        EXPECT_EQ(runMdbTool(QStringLiteral("mdb-ver"), {path}).out.trimmed(), QString::fromLatin1(name));
    }
}
