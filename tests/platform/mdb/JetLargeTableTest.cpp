/*
 * Writes tables too large for an in-row usage map and checks that their rows come back in order.
 * Each test writes its file with JetWriter in an inner scope, uses usageMapKind on the raw bytes
 * to confirm which kind of map was used, then reads the rows with MdbDatabase and again with
 * mdb-export. Reading starts only after finish(). Expected values are computed from the row
 * number, so no copy of the data is kept.
 */
#include "JetFiles.h"
#include "platform/mdb/JetWriter.h"
#include "platform/mdb/MdbDatabase.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using mdb::JetColumn;
using mdb::JetVersion;

namespace {

// The uchar casts keep a byte of 0x80 or more from being sign-extended over the higher bytes.
// Bytes 05 02 00 00 give 0x205. The caller must make sure that at + 3 lies inside the array.
quint32 le32(const QByteArray& b, int at)
{
    return quint32(uchar(b[at])) | (quint32(uchar(b[at + 1])) << 8) | (quint32(uchar(b[at + 2])) << 16)
        | (quint32(uchar(b[at + 3])) << 24);
}

// The kind byte of the usage map of the user table named `name`, found the
// way a reader finds it: the table's definition page from the file's pages,
// its map pointer (page and row), the row on that page.
int usageMapKind(const QString& path, JetVersion version, int tableOrdinal)
{
    const bool jet4 = version == JetVersion::Jet4;
    const int pageSize = jet4 ? 4096 : 2048;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return -1;
    const QByteArray all = f.readAll();
    int seen = 0;
    for (int p = 3; p * pageSize < all.size(); ++p) {
        const QByteArray page = all.mid(p * pageSize, pageSize);
        const int typeAt = jet4 ? 40 : 20;
        if (page[0] != 0x02 || uchar(page[typeAt]) != 0x4e) continue;
        // tableOrdinal counts matching pages from 0 in file order, so callers rely on definition
        // pages lying in the order the tables were added. With too few tables the loop runs out
        // and the result is -1, as for a file that cannot be opened.
        if (seen++ != tableOrdinal) continue;
        // The low byte is the row and the upper three bytes are the page: 0x205 means row 5 on
        // page 2.
        const quint32 pointer = le32(page, jet4 ? 55 : 35);
        const QByteArray mapPage = all.mid(int(pointer >> 8) * pageSize, pageSize);
        const int rowIndex = int(pointer & 0xff);
        const int offsets = jet4 ? 14 : 10;
        // Row offsets are two-byte entries, low byte first, and only the low 13 bits are the
        // position. An entry of 0x4FF0 gives 0x0FF0, so the row starts at byte 4080.
        const int start = (uchar(mapPage[offsets + 2 * rowIndex]) | (uchar(mapPage[offsets + 2 * rowIndex + 1]) << 8)) & 0x1fff;
        return uchar(mapPage[start]);
    }
    return -1;
}

class LargeTable : public ::testing::TestWithParam<JetVersion> {};

INSTANTIATE_TEST_SUITE_P(Both, LargeTable, ::testing::Values(JetVersion::Jet3, JetVersion::Jet4),
                         [](const auto& info) { return std::string(info.param == JetVersion::Jet3 ? "Jet3" : "Jet4"); });

} // namespace

// 50,000 rows span far more pages than an in-row usage map covers, so the
// table's map goes through map pages; a small table beside it keeps its map
// in the row. Every row comes back, in order, through both readers.
TEST_P(LargeTable, FiftyThousandRowsReadBack)
{
    constexpr int kRows = 50000;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("large.mdb"));
    const QDate start(1990, 1, 1);
    auto note = [](int i) { return QStringLiteral("Note %1: the quick brown fox jumps over the lazy dog").arg(i); };
    {
        mdb::JetOptions o;
        o.version = GetParam();
        mdb::JetWriter w(path, o);
        // Small is added before Days, which makes it ordinal 0 and Days ordinal 1 in the
        // usageMapKind checks below. addRow takes no table name, so Small's row has to be written
        // before the next addTable.
        w.addTable(QStringLiteral("Small"), {JetColumn::text(QStringLiteral("Key"), 10)});
        w.addRow({QStringLiteral("one")});
        w.addTable(QStringLiteral("Days"), {JetColumn::longInteger(QStringLiteral("Id")), JetColumn::date(QStringLiteral("Day")),
                                            JetColumn::text(QStringLiteral("Title"), 30), JetColumn::memo(QStringLiteral("Entry"))});
        for (int i = 0; i < kRows; ++i)
            w.addRow({i, start.addDays(i).startOfDay(), QStringLiteral("Day %1").arg(i), note(i)});
        EXPECT_EQ(w.rowCount(QStringLiteral("Days")), kRows);
        w.finish();
    }
    EXPECT_EQ(usageMapKind(path, GetParam(), 0), 0) << "the small table's map is kept in its row";
    EXPECT_EQ(usageMapKind(path, GetParam(), 1), 1) << "the large table's map goes through map pages";

    auto db = mdb::MdbDatabase::open(path);
    auto t = db->table(QStringLiteral("Days"));
    EXPECT_EQ(t->rowCount(), kRows);
    int n = 0;
    bool inOrder = true;
    while (t->next()) {
        // The reader hands dates out as doubles, so fromJetDate turns them back before comparing.
        // The loop stops at the first wrong row, leaving n at that row's number instead of
        // reporting every later row too.
        if (t->value(0).toInt() != n || t->value(3).toString() != note(n)
            || mdb::fromJetDate(t->value(1).toDouble()).date() != start.addDays(n)) {
            inOrder = false;
            ADD_FAILURE() << "row " << n << " differs";
            break;
        }
        ++n;
    }
    EXPECT_TRUE(inOrder);
    EXPECT_EQ(n, kRows);
    t.reset();
    auto small = db->table(QStringLiteral("Small"));
    ASSERT_TRUE(small->next());
    EXPECT_EQ(small->value(0), QVariant(QStringLiteral("one")));
    EXPECT_FALSE(small->next());

    const ToolRun run = runMdbTool(QStringLiteral("mdb-export"),
                                   {QStringLiteral("-H"), QStringLiteral("-D"), QStringLiteral("%Y-%m-%d %H:%M:%S"),
                                    QStringLiteral("-T"), QStringLiteral("%Y-%m-%d %H:%M:%S"), path, QStringLiteral("Days")});
    EXPECT_EQ(run.err, QString()) << "mdb-export followed the usage map without complaint";
    const auto exported = jetfiles::parseCsv(run.out);
    ASSERT_EQ(exported.size(), kRows);
    EXPECT_EQ(exported.first(), (QStringList{"0", "1990-01-01 00:00:00", "Day 0", note(0)}));
    // The last row has Id 49999 and falls on 2126-11-23, which is 49,999 days after the start.
    EXPECT_EQ(exported.last(), (QStringList{QString::number(kRows - 1), start.addDays(kRows - 1).toString(Qt::ISODate) + QStringLiteral(" 00:00:00"),
                                            QStringLiteral("Day %1").arg(kRows - 1), note(kRows - 1)}));
}

// One map page of a Jet 3 file covers 16,352 pages (32 MB); a table whose
// data pages run past that needs the map's second pointer.
TEST(LargeTableJet3, DataPastOneMapPageReach)
{
    // Four texts of 255 characters and a 4-byte Id come to 1,024 bytes before any row overhead, so
    // two rows cannot share a 2,048-byte page with its header. 17,000 rows therefore need at least
    // 17,000 pages, more than the 16,352 of one map page. Shorter texts or fewer rows would lose
    // the case being tested.
    constexpr int kRows = 17000; // one row a page
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("wide.mdb"));
    // 250 letters and a five-digit row number fill the 255-character column exactly. text(27, 3)
    // is 250 times "e", since 30 % 26 is 4, followed by 00027.
    auto text = [](int i, int c) { return QString(250, QChar(u'a' + (i + c) % 26)) + QString::number(i).rightJustified(5, u'0'); };
    {
        mdb::JetOptions o;
        o.version = JetVersion::Jet3;
        mdb::JetWriter w(path, o);
        w.addTable(QStringLiteral("Wide"), {JetColumn::longInteger(QStringLiteral("Id")), JetColumn::text(QStringLiteral("A"), 255),
                                            JetColumn::text(QStringLiteral("B"), 255), JetColumn::text(QStringLiteral("C"), 255),
                                            JetColumn::text(QStringLiteral("D"), 255)});
        for (int i = 0; i < kRows; ++i) w.addRow({i, text(i, 0), text(i, 1), text(i, 2), text(i, 3)});
        w.finish();
    }
    // Confirms that the file really is past the reach of one map page; otherwise the reads below
    // would pass without using the second pointer.
    EXPECT_GT(jetfiles::pageCount(path, 2048), 16352);
    EXPECT_EQ(usageMapKind(path, JetVersion::Jet3, 0), 1);
    auto db = mdb::MdbDatabase::open(path);
    auto t = db->table(QStringLiteral("Wide"));
    int n = 0;
    while (t->next()) {
        // Id and the last text column are compared, so a row cut short or taken from another page
        // shows.
        if (t->value(0).toInt() != n || t->value(4).toString() != text(n, 3)) {
            ADD_FAILURE() << "row " << n << " differs";
            break;
        }
        ++n;
    }
    EXPECT_EQ(n, kRows);
    const ToolRun run = runMdbTool(QStringLiteral("mdb-export"), {QStringLiteral("-H"), path, QStringLiteral("Wide")});
    EXPECT_EQ(run.err, QString());
    const auto exported = jetfiles::parseCsv(run.out);
    ASSERT_EQ(exported.size(), kRows);
    EXPECT_EQ(exported.last().value(4), text(kRows - 1, 3));
}
