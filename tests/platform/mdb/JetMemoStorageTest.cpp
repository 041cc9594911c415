#include "JetFiles.h"
#include "platform/mdb/JetWriter.h"
#include "platform/mdb/MdbDatabase.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using mdb::JetColumn;
using mdb::JetVersion;

namespace {

// A memo of `chars` characters of `fill`, and the pages its storage should
// add to the file: 0 kept in its row, 1 on a long-value page of its own,
// more when chained over pages.
struct MemoCase {
    const char* label;
    JetVersion version;
    char16_t fill;
    int chars;
    int extraPages;
};

// Jet 4 keeps up to 1024 stored bytes in the row (Latin text of up to 1024
// characters is stored compressed: FF FE and a byte each), 4080 bytes on one
// page and 4076 on each chained page; Jet 3 512, 2036 and 2032 bytes.
const MemoCase kCases[] = {
    {"Jet4InlineBelow", JetVersion::Jet4, u'a', 1021, 0},
    {"Jet4InlineAtLimit", JetVersion::Jet4, u'a', 1022, 0},
    {"Jet4InlineAbove", JetVersion::Jet4, u'a', 1023, 1},
    {"Jet4CyrillicInlineAtLimit", JetVersion::Jet4, u'ж', 512, 0},
    {"Jet4CyrillicInlineAbove", JetVersion::Jet4, u'ж', 513, 1},
    {"Jet4OnePageBelow", JetVersion::Jet4, u'a', 2039, 1},
    {"Jet4OnePageAtLimit", JetVersion::Jet4, u'a', 2040, 1},
    {"Jet4OnePageAbove", JetVersion::Jet4, u'a', 2041, 2},
    {"Jet4TwoChainedAtLimit", JetVersion::Jet4, u'ж', 4076, 2},
    {"Jet4ThreeChained", JetVersion::Jet4, u'ж', 4077, 3},
    {"Jet4PastBindBuffer", JetVersion::Jet4, u'z', 40000, 20},
    {"Jet3InlineBelow", JetVersion::Jet3, u'a', 511, 0},
    {"Jet3InlineAtLimit", JetVersion::Jet3, u'a', 512, 0},
    {"Jet3InlineAbove", JetVersion::Jet3, u'a', 513, 1},
    {"Jet3OnePageBelow", JetVersion::Jet3, u'a', 2035, 1},
    {"Jet3OnePageAtLimit", JetVersion::Jet3, u'a', 2036, 1},
    {"Jet3OnePageAbove", JetVersion::Jet3, u'a', 2037, 2},
    {"Jet3TwoChainedAtLimit", JetVersion::Jet3, u'a', 4064, 2},
    {"Jet3ThreeChained", JetVersion::Jet3, u'a', 4065, 3},
    {"Jet3PastBindBuffer", JetVersion::Jet3, u'z', 40000, 20},
};

class MemoStorage : public ::testing::TestWithParam<MemoCase> {};

INSTANTIATE_TEST_SUITE_P(Limits, MemoStorage, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.label); });

// The text varies along its length so a page put back in the wrong order shows.
QString memoText(char16_t fill, int chars)
{
    QString s(chars, QChar(fill));
    for (int i = 0; i < chars; i += 97) s[i] = QChar(u'0' + (i / 97) % 10);
    return s;
}

qint64 writeOne(const QString& path, JetVersion version, const QVariant& memo)
{
    mdb::JetOptions o;
    o.version = version;
    mdb::JetWriter w(path, o);
    w.addTable(QStringLiteral("Memos"), {JetColumn::longInteger(QStringLiteral("Id")), JetColumn::memo(QStringLiteral("Body")),
                                         JetColumn::text(QStringLiteral("After"), 10)});
    w.addRow({7, memo, QStringLiteral("tail")});
    w.finish();
    return jetfiles::pageCount(path, version == JetVersion::Jet3 ? 2048 : 4096);
}

} // namespace

TEST_P(MemoStorage, StoredAtItsLimitAndReadBackWhole)
{
    const MemoCase& c = GetParam();
    QTemporaryDir dir;
    const QString bare = dir.filePath(QStringLiteral("bare.mdb"));
    const QString path = dir.filePath(QStringLiteral("memo.mdb"));
    const QString text = memoText(c.fill, c.chars);
    const qint64 without = writeOne(bare, c.version, QVariant());
    const qint64 with = writeOne(path, c.version, text);
    EXPECT_EQ(with - without, c.extraPages) << "pages the memo took";

    auto db = mdb::MdbDatabase::open(path);
    auto t = db->table(QStringLiteral("Memos"));
    ASSERT_TRUE(t->next());
    EXPECT_EQ(t->value(0), QVariant(7));
    const QString back = t->value(1).toString();
    EXPECT_EQ(back.size(), text.size());
    EXPECT_TRUE(back == text) << "the memo read back differs";
    EXPECT_EQ(t->value(2), QVariant(QStringLiteral("tail")));
    EXPECT_FALSE(t->next());

    // mdb-export binds memos into a fixed buffer; check it up to that size.
    if (c.chars <= 4096) {
        const auto exported = jetfiles::exportRows(path, QStringLiteral("Memos"));
        ASSERT_EQ(exported.size(), 1);
        EXPECT_TRUE(exported[0].value(1) == text) << "mdb-export's memo differs";
        EXPECT_EQ(exported[0].value(2), QStringLiteral("tail"));
    }
}

// Several memos in a row and several rows on a page, each stored
// differently, keep their own values (long-value reads must not disturb the
// data page being read).
TEST(MemoStorageMixed, RowsOfMixedStorageReadBackInOrder)
{
    for (JetVersion version : {JetVersion::Jet3, JetVersion::Jet4}) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("mixed.mdb"));
        const QList<int> sizes{0, 10, 600, 1500, 2100, 5000, 9000, 3, 700};
        {
            mdb::JetOptions o;
            o.version = version;
            mdb::JetWriter w(path, o);
            w.addTable(QStringLiteral("Mixed"), {JetColumn::longInteger(QStringLiteral("Id")), JetColumn::memo(QStringLiteral("A")),
                                                 JetColumn::memo(QStringLiteral("B"))});
            for (int i = 0; i < sizes.size(); ++i)
                w.addRow({i, memoText(u'a' + i, sizes[i]), memoText(u'q', sizes[sizes.size() - 1 - i])});
            w.finish();
        }
        auto db = mdb::MdbDatabase::open(path);
        auto t = db->table(QStringLiteral("Mixed"));
        for (int i = 0; i < sizes.size(); ++i) {
            ASSERT_TRUE(t->next()) << "row " << i;
            EXPECT_EQ(t->value(0), QVariant(i));
            EXPECT_TRUE(t->value(1).toString() == memoText(u'a' + i, sizes[i])) << "row " << i;
            EXPECT_TRUE(t->value(2).toString() == memoText(u'q', sizes[sizes.size() - 1 - i])) << "row " << i;
        }
        EXPECT_FALSE(t->next());
    }
}
