/*
 * Writes databases with JetWriter and checks that names and values come back through MdbDatabase
 * and the mdbtools commands, or that the writer refuses text and code pages it cannot store. Tests
 * on the JetVersions fixture run for both file versions, while those about a text encoding are
 * tied to one. Files that are read back are written in an inner scope and completed with finish()
 * first. Where the two readers differ, as with empty text, the value expected from mdb-export is
 * adjusted and our reader is held to the original.
 */
#include "JetFiles.h"
#include "platform/mdb/JetWriter.h"
#include "platform/mdb/MdbDatabase.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using mdb::JetColumn;
using mdb::JetOptions;
using mdb::JetVersion;
using mdb::JetWriter;

namespace {

// The 1252 default serves the tests that run on both versions; the Jet 3 tests pass the code page
// they are about.
JetOptions optionsFor(JetVersion version, int codePage = 1252)
{
    JetOptions o;
    o.version = version;
    o.codePage = codePage;
    return o;
}

const char* versionName(JetVersion v) { return v == JetVersion::Jet3 ? "Jet3" : "Jet4"; }

// Copies the rows out so that no reader object outlives the call. The table is declared after the
// database and is therefore destroyed before it. A Null arrives as an invalid QVariant.
QList<QList<QVariant>> readAll(const QString& path, const QString& table)
{
    auto db = mdb::MdbDatabase::open(path);
    auto t = db->table(table);
    QList<QList<QVariant>> rows;
    while (t->next()) rows.append(t->row());
    return rows;
}

// GoogleTest builds a new fixture object for each test and parameter, so every run has its own
// empty directory, removed afterwards, and file names can repeat between tests.
class JetVersions : public ::testing::TestWithParam<JetVersion> {
protected:
    QTemporaryDir dir;
    QString file(const QString& name) const { return dir.filePath(name); }
};

INSTANTIATE_TEST_SUITE_P(Both, JetVersions, ::testing::Values(JetVersion::Jet3, JetVersion::Jet4),
                         [](const auto& info) { return std::string(versionName(info.param)); });

} // namespace

// Every column type with values, with Null, and with empty text, read back
// by our reader and by mdb-export.
TEST_P(JetVersions, ValuesNullsAndEmptiesReadBack)
{
    const QString path = file(QStringLiteral("values.mdb"));
    const QDateTime when(QDate(2001, 2, 3), QTime(4, 5, 6));
    // A Jet date counts whole days from 1899-12-30 and keeps the time as a fraction that is added
    // without regard to sign. One day before is -1 and 06:00 is .25, giving -1.25, where plain
    // arithmetic would give -0.75.
    const QDateTime early(QDate(1899, 12, 29), QTime(6, 0));
    {
        JetWriter w(path, optionsFor(GetParam()));
        w.addTable(QStringLiteral("Values"),
                   {JetColumn::longInteger(QStringLiteral("Id")), JetColumn::integer(QStringLiteral("Small")),
                    JetColumn::byte(QStringLiteral("Tiny")), JetColumn::boolean(QStringLiteral("Flag")),
                    JetColumn::real(QStringLiteral("Amount")), JetColumn::date(QStringLiteral("When")),
                    JetColumn::text(QStringLiteral("Name"), 40), JetColumn::memo(QStringLiteral("Notes"))});
        // Rows 0 and 2 carry the ends of the integer and byte ranges. 1.5 and -0.25 have exact
        // binary forms, so they can be compared for equality.
        w.addRow({1, -32768, 255, true, 1.5, when, QStringLiteral("Ann"), QStringLiteral("a memo")});
        w.addRow({2, QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()});
        // Written as a subtraction because 2147483648 does not fit an int, so negating it would
        // not give an int value.
        w.addRow({-2147483647 - 1, 32767, 0, false, -0.25, early, QString(), QString()});
        w.addRow({2147483647}); // the rest left out: Null
        w.addRow({5, QVariant(), QVariant(), QVariant(), QVariant(), QDateTime()}); // an invalid date: Null
        w.finish();
    }

    const auto rows = readAll(path, QStringLiteral("Values"));
    ASSERT_EQ(rows.size(), 5);
    // The reader returns a date as its double, so the expected row holds toJetDate(when) and not
    // the QDateTime.
    const QList<QVariant> first{1, -32768, 255, true, 1.5, mdb::toJetDate(when), QStringLiteral("Ann"), QStringLiteral("a memo")};
    EXPECT_EQ(rows[0], first);
    EXPECT_EQ(rows[1][0], QVariant(2));
    // Column 3 is left out because a Yes/No column has no Null; the line after the next checks it.
    for (int c : {1, 2, 4, 5, 6, 7}) EXPECT_FALSE(rows[1][c].isValid()) << "column " << c << " should be Null";
    EXPECT_EQ(rows[1][3], QVariant(false)) << "a Yes/No without a value is No";
    EXPECT_EQ(rows[2][0], QVariant(-2147483647 - 1));
    EXPECT_DOUBLE_EQ(rows[2][5].toDouble(), -1.25) << "before 1899-12-30 the time still counts up";
    EXPECT_EQ(mdb::fromJetDate(rows[2][5].toDouble()), early);
    for (int c : {6, 7}) {
        ASSERT_TRUE(rows[2][c].isValid()) << "empty text is not Null, column " << c;
        EXPECT_EQ(rows[2][c].toString(), QString());
    }
    EXPECT_EQ(rows[3][0], QVariant(2147483647));
    EXPECT_FALSE(rows[3][7].isValid());
    EXPECT_FALSE(rows[4][5].isValid());

    const auto exported = jetfiles::exportRows(path, QStringLiteral("Values"));
    // If mdb-export failed, row 0 is the error text from exportRows, and printing it here shows
    // the cause. value(0) also copes with an empty list.
    ASSERT_EQ(exported.size(), 5) << qPrintable(exported.value(0).join(QLatin1Char('|')));
    EXPECT_EQ(exported[0].mid(0, 4), (QStringList{"1", "-32768", "255", "1"}));
    EXPECT_EQ(exported[0].value(5), QStringLiteral("2001-02-03 04:05:06"));
    EXPECT_EQ(exported[0].mid(6), (QStringList{"Ann", "a memo"}));
    EXPECT_EQ(exported[1].value(6), QStringLiteral("<NULL>"));
    EXPECT_EQ(exported[1].value(7), QStringLiteral("<NULL>"));
    // mdb-export prints any zero-length value as Null; our reader (above)
    // keeps the two apart by the null mask.
    EXPECT_EQ(exported[2].value(6), QStringLiteral("<NULL>"));
    EXPECT_EQ(exported[2].value(7), QStringLiteral("<NULL>"));
    EXPECT_EQ(exported[2].value(4), QStringLiteral("-0.25"));
    EXPECT_EQ(exported[3].value(0), QStringLiteral("2147483647"));
}

// Text beyond Latin-1 in Jet 4: compressed where every character allows it,
// plain UTF-16 where one does not (a low byte of 0, as in U+0400 or U+4E00).
TEST(JetWriterJet4, NonLatinTextReadsBack)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("utf16.mdb"));
    const QStringList texts{QStringLiteral("Grüße aus Köln"), QStringLiteral("Привет, мир"),
                            QStringLiteral("日本語のテキスト"), QStringLiteral("mixed Ѐ and 一"),
                            QStringLiteral("emoji 😀 pair"), QStringLiteral("abc Привет abc")};
    {
        // No options are given, so this test depends on the writer's default version being Jet 4.
        JetWriter w(path);
        w.addTable(QStringLiteral("Texts"), {JetColumn::text(QStringLiteral("Short"), 60), JetColumn::memo(QStringLiteral("Long"))});
        // Forty repeats take the 13-character "mixed" text to 520 characters, or 1,040 bytes of
        // UTF-16, past the 1,024 bytes Jet 4 keeps in a row. The 8-character Japanese text stays
        // in its row with 640 bytes.
        for (const QString& t : texts) w.addRow({t, t.repeated(40)});
        w.finish();
    }
    const auto rows = readAll(path, QStringLiteral("Texts"));
    ASSERT_EQ(rows.size(), texts.size());
    const auto exported = jetfiles::exportRows(path, QStringLiteral("Texts"));
    ASSERT_EQ(exported.size(), texts.size());
    for (int i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(rows[i][0].toString(), texts[i]);
        EXPECT_EQ(rows[i][1].toString(), texts[i].repeated(40));
        // libmdb converts two bytes at a time (UCS-2), so a surrogate pair
        // comes out of mdb-export as "??"; our reader keeps it.
        const QString viaUcs2 = QString(texts[i]).replace(QStringLiteral("😀"), QStringLiteral("??"));
        EXPECT_EQ(exported[i].value(0), viaUcs2) << "mdb-export, row " << i;
        EXPECT_EQ(exported[i].value(1), viaUcs2.repeated(40)) << "mdb-export, row " << i;
    }
}

// Jet 3 keeps text in the header's code page: Cyrillic in 1251, read back
// by our reader from the header and by mdb-export told the character set.
TEST(JetWriterJet3, CyrillicInCodePage1251)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cp1251.mdb"));
    const QString table = QStringLiteral("Дни");
    const QString day = QStringLiteral("Сегодня был хороший день. Ёлка, щи, «кавычки» — тире");
    {
        JetWriter w(path, optionsFor(JetVersion::Jet3, 1251));
        // The table and column names are Cyrillic too, so names in the file go through the code
        // page as well as the values.
        w.addTable(table, {JetColumn::text(QStringLiteral("Заголовок"), 100), JetColumn::memo(QStringLiteral("Текст"))});
        // The text is 52 characters at one byte each. Repeated 30 times it takes 1,560 bytes, past
        // the 512 that Jet 3 keeps in a row, so the memo goes to a page of its own.
        w.addRow({day, day.repeated(30)});
        w.finish();
    }
    auto db = mdb::MdbDatabase::open(path);
    EXPECT_EQ(db->codePage(), 1251);
    EXPECT_EQ(db->tables(), QStringList{table});
    auto t = db->table(table);
    EXPECT_EQ(t->columns().value(0).name, QStringLiteral("Заголовок"));
    ASSERT_TRUE(t->next());
    EXPECT_EQ(t->value(0).toString(), day);
    // The column was written with a capital letter, so this lookup also checks that case is
    // ignored outside ASCII.
    EXPECT_EQ(t->value(QStringLiteral("текст")).toString(), day.repeated(30));
    // The table is released before the database it came from, and both are gone before the
    // mdbtools commands open the file.
    t.reset();
    db.reset();

    // mdb-tables needs the setting as well as mdb-export, because the table name itself is
    // Cyrillic.
    const QStringList env{QStringLiteral("MDB_JET3_CHARSET=CP1251")};
    const ToolRun listed = runMdbTool(QStringLiteral("mdb-tables"), {QStringLiteral("-1"), path}, env);
    EXPECT_EQ(listed.out.trimmed(), table);
    const auto exported = jetfiles::exportRows(path, table, env);
    ASSERT_EQ(exported.size(), 1);
    EXPECT_EQ(exported[0], (QStringList{day, day.repeated(30)}));
}

// Jet 3 text is single bytes: a double-byte or unknown code page is refused
// before anything is written.
TEST(JetWriterJet3, UnusableCodePagesAreRefused)
{
    QTemporaryDir dir;
    // 932 and 936 are double-byte code pages; 9999 and 0 stand for unknown ones. No table is
    // added, so the code page alone must cause the refusal, which tryFinish reports by returning
    // false and filling the message.
    for (int codePage : {932, 936, 9999, 0}) {
        const QString path = dir.filePath(QStringLiteral("cp%1.mdb").arg(codePage));
        JetWriter w(path, optionsFor(JetVersion::Jet3, codePage));
        QString error;
        EXPECT_FALSE(w.tryFinish(&error)) << codePage;
        EXPECT_TRUE(error.contains(QString::number(codePage))) << qPrintable(error);
        EXPECT_FALSE(QFile::exists(path));
    }
    // Single-byte code pages are accepted, and a database without any tables can still be
    // finished.
    for (int codePage : {1250, 1251, 1253, 1257}) {
        const QString path = dir.filePath(QStringLiteral("cp%1.mdb").arg(codePage));
        JetWriter w(path, optionsFor(JetVersion::Jet3, codePage));
        EXPECT_TRUE(w.tryFinish()) << codePage;
    }
}

TEST(JetWriterJet3, CharacterOutsideTheCodePageIsRefused)
{
    QTemporaryDir dir;
    JetWriter w(dir.filePath(QStringLiteral("x.mdb")), optionsFor(JetVersion::Jet3, 1251));
    w.addTable(QStringLiteral("T"), {JetColumn::text(QStringLiteral("Name"), 20)});
    // The refusal comes from addRow itself, not later from finishing the file, and its message
    // must name both the column and the code page. FAIL() returns from the test, so it does not
    // reach the catch.
    try {
        w.addRow({QStringLiteral("日本")});
        FAIL() << "no error";
    } catch (const mdb::JetError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("\"Name\""))) << qPrintable(e.message());
        EXPECT_TRUE(e.message().contains(QStringLiteral("1251"))) << qPrintable(e.message());
    }
    // A refused row must not be counted as part of the table.
    EXPECT_EQ(w.rowCount(QStringLiteral("T")), 0);
}

// Names with blanks and quotes are listed and found as written.
TEST_P(JetVersions, TableNamesWithQuotesAndBlanks)
{
    const QString path = file(QStringLiteral("names.mdb"));
    const QStringList names{QStringLiteral("Diary Days"), QStringLiteral("O'Brien's \"Notes\""),
                            QStringLiteral("Tab #1 & co"), QStringLiteral("trailing ")};
    {
        JetWriter w(path, optionsFor(GetParam()));
        int n = 0;
        for (const QString& name : names) {
            w.addTable(name, {JetColumn::longInteger(QStringLiteral("My Id")), JetColumn::text(QStringLiteral("Who's \"it\""), 20)});
            w.addRow({++n, name});
        }
        w.finish();
    }
    // listTables splits on line breaks and trims nothing, so the blank at the end of "trailing "
    // has to survive in the file and in the output.
    EXPECT_EQ(jetfiles::listTables(path), names);
    auto db = mdb::MdbDatabase::open(path);
    EXPECT_EQ(db->tables(), names);
    // The search ignores case but returns the name as it was stored.
    EXPECT_EQ(db->findTable(QStringLiteral("o'brien's \"NOTES\"")), names[1]);
    EXPECT_TRUE(db->findTable(QStringLiteral("MSysObjects")).isEmpty()) << "system tables are not user tables";
    for (int i = 0; i < names.size(); ++i) {
        auto t = db->table(names[i].toUpper());
        EXPECT_EQ(t->name(), names[i]);
        EXPECT_EQ(t->columnIndex(QStringLiteral("who's \"IT\"")), 1);
        ASSERT_TRUE(t->next());
        EXPECT_EQ(t->row(), (QList<QVariant>{i + 1, names[i]}));
        EXPECT_FALSE(t->next());
        // mdb-export doubles the quotes inside a value, so the second name also exercises
        // parseCsv's handling of them.
        EXPECT_EQ(jetfiles::exportRows(path, names[i]), (QList<QStringList>{{QString::number(i + 1), names[i]}}));
    }
    // findTable answers an unknown name with an empty string, whereas table() throws.
    EXPECT_THROW(db->table(QStringLiteral("Missing")), mdb::ReadError);
}

// Rows of every length from short to several hundred bytes: Jet 3 keeps
// one-byte offsets and a jump entry per 256 bytes, so lengths around each
// multiple of 256 (data ending there, the trailer crossing it) must all
// read back.
TEST_P(JetVersions, EveryRowLengthReadsBack)
{
    const QString path = file(QStringLiteral("lengths.mdb"));
    auto value = [](int i, int part) {
        // The three lengths change at different rates, so row totals vary widely. A grows by 1 a
        // row up to 254, B moves by 7 and wraps at 200, and C grows by 1 every three rows. Row 254
        // has 254, 178 and 84 characters, 516 in all.
        const int length = part == 0 ? i % 255 : (part == 1 ? (i * 7) % 200 : i / 3 % 255);
        // The letter shifts with the part, so a value read from the neighbouring column differs
        // even where the lengths agree.
        return QString(length, QChar(u'a' + (i + part) % 26));
    };
    constexpr int kRows = 700;
    {
        JetWriter w(path, optionsFor(GetParam()));
        w.addTable(QStringLiteral("Lengths"), {JetColumn::longInteger(QStringLiteral("Id")), JetColumn::text(QStringLiteral("A"), 255),
                                               JetColumn::text(QStringLiteral("B"), 255), JetColumn::memo(QStringLiteral("C")),
                                               JetColumn::integer(QStringLiteral("After"))});
        for (int i = 0; i < kRows; ++i) w.addRow({i, value(i, 0), value(i, 1), value(i, 2), i % 300});
        w.finish();
    }
    const auto rows = readAll(path, QStringLiteral("Lengths"));
    ASSERT_EQ(rows.size(), kRows);
    const auto exported = jetfiles::exportRows(path, QStringLiteral("Lengths"));
    ASSERT_EQ(exported.size(), kRows);
    int bad = 0;
    // Stops after five bad rows, since one fault in the row layout could otherwise report
    // hundreds.
    for (int i = 0; i < kRows && bad < 5; ++i) {
        // Zero-length texts come out of mdb-export as Null (see above).
        auto shown = [](const QString& s) { return s.isEmpty() ? QStringLiteral("<NULL>") : s; };
        const QList<QVariant> expected{i, value(i, 0), value(i, 1), value(i, 2), i % 300};
        // Row 0 has three empty texts: our reader must return them as empty strings, while the CSV
        // is expected to show <NULL> for each.
        const QStringList expectedCsv{QString::number(i), shown(value(i, 0)), shown(value(i, 1)), shown(value(i, 2)),
                                      QString::number(i % 300)};
        if (rows[i] != expected || exported[i] != expectedCsv) {
            ++bad;
            ADD_FAILURE() << "row " << i << " differs";
        }
    }
}
