/*
 * Tests JetWriter from the outside: what it refuses, when it touches the target file, and whether
 * its output reads back. Most tests follow one path: set JetOptions, construct the writer on a
 * path in a temporary folder, add tables, add rows, then finish(). Results are read through
 * mdbtools, through MdbDatabase, or both, so an error shared by the project's own writer and
 * reader can still show. The date and creation-day tests call the conversion and header functions
 * directly, without a file.
 */
#include "JetFiles.h"
#include "platform/mdb/JetFormat.h"
#include "platform/mdb/JetWriter.h"
#include "platform/mdb/MdbDatabase.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <limits>

using mdb::JetColumn;
using mdb::JetError;
using mdb::JetVersion;
using mdb::JetWriter;

namespace {

// Runs f and turns a JetError into its message, so tests can search the text. Other exceptions
// pass through and fail the test. The marker for "nothing thrown" contains none of the fragments
// the tests look for, so a missing refusal fails too.
QString errorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const JetError& e) {
        return e.message();
    }
    return QStringLiteral("<no error>");
}

} // namespace

// Names the format cannot hold, and tables it cannot lay out, are refused
// with the name in the message; the writer stays usable.
TEST(JetWriterRules, BadTablesAreRefused)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.mdb"));
    JetWriter w(path);
    // Has to exist before the cases run: "entries" is refused only because this table is already
    // there under another case.
    w.addTable(QStringLiteral("Entries"), {JetColumn::text(QStringLiteral("Name"), 10)});
    struct Case {
        QString table;
        QList<JetColumn> columns;
        QString expected;
    };
    // A valid column list, so that in the cases using it only the table name can be the reason for
    // the refusal.
    const QList<JetColumn> one{JetColumn::text(QStringLiteral("A"), 5)};
    // Each case breaks one rule. Names compare without regard to case, for tables ("entries") and
    // for columns ("X" and "x"). Lengths are probed just outside the range: 65 characters for a
    // name limited to 64, and 0 and 256 for a text column limited to 1 to 255.
    const QList<Case> cases{
        {QString(), one, QStringLiteral("empty")},
        {QStringLiteral("a.b"), one, QStringLiteral("\".\"")},
        {QStringLiteral("wow!"), one, QStringLiteral("\"!\"")},
        {QStringLiteral("[x]"), one, QStringLiteral("\"[\"")},
        {QStringLiteral(" lead"), one, QStringLiteral("blank")},
        {QString(65, QLatin1Char('n')), one, QStringLiteral("64")},
        {QStringLiteral("entries"), one, QStringLiteral("already exists")},
        {QStringLiteral("msysobjects"), one, QStringLiteral("already exists")},
        {QStringLiteral("NoColumns"), {}, QStringLiteral("1 to 255 columns")},
        {QStringLiteral("Zero"), {JetColumn::text(QStringLiteral("T"), 0)}, QStringLiteral("1 to 255")},
        {QStringLiteral("Wide"), {JetColumn::text(QStringLiteral("T"), 256)}, QStringLiteral("1 to 255")},
        {QStringLiteral("Twice"), {JetColumn::memo(QStringLiteral("X")), JetColumn::integer(QStringLiteral("x"))}, QStringLiteral("named twice")},
        {QStringLiteral("BadCol"), {JetColumn::memo(QStringLiteral("a.b"))}, QStringLiteral("\"a.b\"")},
    };
    for (const Case& c : cases) {
        const QString message = errorOf([&] { w.addTable(c.table, c.columns); });
        EXPECT_TRUE(message.contains(c.expected)) << qPrintable(c.table) << ": " << qPrintable(message);
    }
    // Names its table explicitly and in another case, showing that row lookup ignores case as
    // well. The listing after finish() then proves that no refused table left an entry behind.
    w.addRow(QStringLiteral("ENTRIES"), {QStringLiteral("still")});
    w.finish();
    EXPECT_EQ(jetfiles::listTables(path), QStringList{QStringLiteral("Entries")});
}

// A value that does not fit its column is refused with the table, column
// and row named; the row is not written and later rows still are.
TEST(JetWriterRules, BadValuesAreRefusedAndSkipped)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("v.mdb"));
    JetWriter w(path);
    // The cases below address columns by position in this order: a value for "L" needs three nulls
    // before it.
    w.addTable(QStringLiteral("T"), {JetColumn::text(QStringLiteral("Name"), 5), JetColumn::byte(QStringLiteral("B")),
                                     JetColumn::integer(QStringLiteral("I")), JetColumn::longInteger(QStringLiteral("L")),
                                     JetColumn::date(QStringLiteral("D")), JetColumn::real(QStringLiteral("R"))});
    // This accepted row is number 1, which is why the refused ones below report row 2.
    w.addRow({QStringLiteral("ok")});
    struct Case {
        QList<QVariant> row;
        QString column;
    };
    // Numbers sit one step outside their column: 256 and -1 for a byte, 32768 for a 16-bit
    // integer, 2147483648 for a 32-bit one. That last value is shifted as qint64 because an int
    // cannot hold it. Text is refused where it does not convert as a whole, as "12x". A row may be
    // shorter than the table, but not longer.
    const QList<Case> cases{
        {{QStringLiteral("sixsix")}, QStringLiteral("\"Name\"")},
        {{QVariant(), 256}, QStringLiteral("\"B\"")},
        {{QVariant(), -1}, QStringLiteral("\"B\"")},
        {{QVariant(), QVariant(), 32768}, QStringLiteral("\"I\"")},
        {{QVariant(), QVariant(), QVariant(), qint64(1) << 31}, QStringLiteral("\"L\"")},
        {{QVariant(), QVariant(), QVariant(), QStringLiteral("12x")}, QStringLiteral("\"L\"")},
        {{QVariant(), QVariant(), QVariant(), QVariant(), QStringLiteral("yesterday")}, QStringLiteral("\"D\"")},
        {{QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), std::numeric_limits<double>::infinity()}, QStringLiteral("\"R\"")},
        {{1, 2, 3, 4, 5, 6, 7}, QStringLiteral("7 values for 6 columns")},
    };
    for (const Case& c : cases) {
        const QString message = errorOf([&] { w.addRow(c.row); });
        EXPECT_TRUE(message.contains(c.column)) << qPrintable(message);
        EXPECT_TRUE(message.contains(QStringLiteral("Table \"T\""))) << qPrintable(message);
        // The number stays 2 through the whole loop, because a refused row does not advance the
        // count.
        EXPECT_TRUE(message.contains(QStringLiteral("row 2"))) << qPrintable(message);
    }
    w.addRow({QStringLiteral("last"), 1, 2, 3, QDate(2020, 5, 6), 0.5});
    // Only "ok" and "last" count; the nine refusals in between leave no trace.
    EXPECT_EQ(w.rowCount(QStringLiteral("T")), 2);
    w.finish();
    const auto rows = jetfiles::exportRows(path, QStringLiteral("T"));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].value(0), QStringLiteral("ok"));
    // Compares the first five columns only, leaving out the real number, whose printed form is up
    // to the tool.
    EXPECT_EQ(rows[1].mid(0, 5), (QStringList{"last", "1", "2", "3", "2020-05-06 00:00:00"}));
    EXPECT_THROW(w.addRow({QStringLiteral("late")}), JetError) << "a finished file takes no rows";
    EXPECT_THROW(w.addRow(QStringLiteral("MSysObjects"), {}), JetError);
}

// Nothing reaches the target before finish(): an unfinished writer leaves an
// existing file as it was, and a target that cannot be written is reported.
TEST(JetWriterFiles, OldFileKeptUntilFinished)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("keep.mdb"));
    {
        // The inner block closes the file, so its bytes are on disk before the writer is built on
        // the same path.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("the old file");
    }
    {
        JetWriter w(path);
        w.addTable(QStringLiteral("T"), {JetColumn::longInteger(QStringLiteral("Id"))});
        // 5000 four-byte values need at least 20000 bytes, several pages' worth, so the writer is
        // dropped with far more than one page of data behind it.
        for (int i = 0; i < 5000; ++i) w.addRow({i});
        // dropped unfinished
    }
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("the old file"));
    }
    // Lists the whole folder rather than checking one name, so a leftover beside the target shows
    // whatever it is called.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("keep.mdb")}) << "no temporary file left";

    JetWriter w(path);
    w.addTable(QStringLiteral("T"), {JetColumn::longInteger(QStringLiteral("Id"))});
    w.addRow({1});
    w.finish();
    EXPECT_EQ(jetfiles::listTables(path), QStringList{QStringLiteral("T")});

    // Constructing the writer on a path whose folder is missing does not throw; the failure is
    // reported by tryFinish(), with the path in the message. After that failed attempt the writer
    // takes no more tables.
    JetWriter nowhere(dir.filePath(QStringLiteral("missing/folder/x.mdb")));
    QString error;
    EXPECT_FALSE(nowhere.tryFinish(&error));
    EXPECT_TRUE(error.contains(QStringLiteral("missing/folder/x.mdb"))) << qPrintable(error);
    EXPECT_THROW(nowhere.addTable(QStringLiteral("T"), {JetColumn::longInteger(QStringLiteral("Id"))}), JetError);
}

// The password the header keeps is read back; a Jet 3 header also matches
// the widely published fixed pattern such files are read with.
TEST(JetWriterPassword, HeaderPasswordReadsBack)
{
    struct Case {
        JetVersion version;
        int codePage;
        QString password;
    };
    // Covers both versions, with passwords inside and outside Latin script. The Jet 3 Cyrillic
    // case needs code page 1251, since 1252 has no such letters. "exactly20characters!" sits right
    // at the length limit.
    const QList<Case> cases{
        {JetVersion::Jet4, 1252, QString()},
        {JetVersion::Jet4, 1252, QStringLiteral("secret")},
        {JetVersion::Jet4, 1252, QStringLiteral("Пароль_日本_twenty!!")},
        {JetVersion::Jet3, 1252, QString()},
        {JetVersion::Jet3, 1252, QStringLiteral("Ledger97pw")},
        {JetVersion::Jet3, 1251, QStringLiteral("пароль")},
        {JetVersion::Jet3, 1252, QStringLiteral("exactly20characters!")},
    };
    QTemporaryDir dir;
    int n = 0;
    for (const Case& c : cases) {
        const QString path = dir.filePath(QStringLiteral("p%1.mdb").arg(++n));
        mdb::JetOptions o;
        o.version = c.version;
        o.codePage = c.codePage;
        o.password = c.password;
        // A fixed creation time keeps the files repeatable; for Jet 4 it also matters to the
        // password, whose mask is made from the creation day.
        o.created = QDateTime(QDate(2003, 4, 5), QTime(6, 7, 8));
        JetWriter w(path, o);
        w.addTable(QStringLiteral("T"), {JetColumn::longInteger(QStringLiteral("Id"))});
        w.finish();
        auto db = mdb::MdbDatabase::open(path);
        EXPECT_EQ(db->password(), c.password) << n;
        EXPECT_EQ(db->version(), c.version);
        EXPECT_EQ(jetfiles::listTables(path), QStringList{QStringLiteral("T")}) << "mdbtools open it, " << n;
        // Limited to code page 1252 because the comparison below reads the bytes as Latin-1, which
        // suits the plain ASCII passwords of these cases but not the Cyrillic one.
        if (c.version == JetVersion::Jet3 && c.codePage == 1252) {
            static const uchar pattern[13] = {0x86, 0xfb, 0xec, 0x37, 0x5d, 0x44, 0x9c, 0xfa, 0xc6, 0x5e, 0x28, 0xe6, 0x13};
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            // The password field starts at offset 0x42; reading up to its end and cutting off the
            // front leaves the 13 bytes the pattern covers.
            const QByteArray head = f.read(0x42 + 13).mid(0x42);
            QByteArray plain;
            for (int i = 0; i < 13; ++i) plain.append(char(uchar(head[i]) ^ pattern[i]));
            // Building the string from constData() stops at the first zero byte, which drops the
            // padding after a short password. A longer one is compared only as far as the pattern
            // reaches: "exactly20characters!" has to show "exactly20char".
            EXPECT_EQ(QString::fromLatin1(plain.constData()), c.password.left(13)) << n;
        }
    }
    // One character over the limit of 20. The constructor accepts the options, and the refusal
    // comes with the first addTable(), before anything appears at the target path.
    for (const QString& tooLong : {QString(21, QLatin1Char('x'))}) {
        mdb::JetOptions o;
        o.password = tooLong;
        JetWriter w(dir.filePath(QStringLiteral("long.mdb")), o);
        EXPECT_THROW(w.addTable(QStringLiteral("T"), {JetColumn::longInteger(QStringLiteral("Id"))}), JetError);
        EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("long.mdb"))));
    }
}

TEST(JetDates, DayNumbers)
{
    struct Case {
        QDateTime when;
        double days;
    };
    // Day 0 is 30 December 1899. The whole part counts days and the fraction is the time of day,
    // so 18:00 adds 0.75. Before day 0 the fraction still runs forward in the day but is written
    // away from zero: 29 December at 06:00 is day -1 with a quarter day, stored as -1.25 and not
    // -0.75.
    const QList<Case> cases{
        {QDateTime(QDate(1899, 12, 30), QTime(0, 0)), 0.0},
        {QDateTime(QDate(1899, 12, 31), QTime(12, 0)), 1.5},
        {QDateTime(QDate(1900, 1, 1), QTime(0, 0)), 2.0},
        {QDateTime(QDate(2001, 2, 3), QTime(18, 0)), 36925.75},
        {QDateTime(QDate(1899, 12, 29), QTime(6, 0)), -1.25},
        {QDateTime(QDate(1800, 1, 1), QTime(0, 0)), -36522.0},
        {QDateTime(QDate(9999, 12, 31), QTime(0, 0)), 2958465.0},
    };
    for (const Case& c : cases) {
        // Writing allows the usual few units of rounding in a double, while reading back has to
        // give the exact date and time.
        EXPECT_DOUBLE_EQ(mdb::toJetDate(c.when), c.days) << qPrintable(c.when.toString(Qt::ISODate));
        EXPECT_EQ(mdb::fromJetDate(c.days), c.when) << c.days;
    }
    // The last millisecond of a day: rounding must neither lose it nor carry it into the next day.
    EXPECT_EQ(mdb::fromJetDate(36925.0 + 86399999.0 / 86400000.0).time(), QTime(23, 59, 59, 999));
}

// Enough tables that the catalog's rows and the usage maps spill over more
// than one page each; every table stays listed and readable.
TEST(JetWriterFiles, ManyTablesSpillCatalogAndMapPages)
{
    for (JetVersion version : {JetVersion::Jet3, JetVersion::Jet4}) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("many.mdb"));
        QStringList names;
        {
            // The block ends the writer's life before the file is opened for reading.
            mdb::JetOptions o;
            o.version = version;
            JetWriter w(path, o);
            for (int i = 0; i < 120; ++i) {
                names.append(QStringLiteral("Table number %1 with a longish name").arg(i));
                w.addTable(names.last(), {JetColumn::longInteger(QStringLiteral("Id")), JetColumn::text(QStringLiteral("Name"), 50)});
                // Without a table name the row goes to the table added last, so each table gets
                // exactly one row holding its own number and name.
                w.addRow({i, names.last()});
            }
            w.finish();
        }
        // Compares whole lists, so the tables also have to come back in the order they were added.
        EXPECT_EQ(jetfiles::listTables(path), names);
        auto db = mdb::MdbDatabase::open(path);
        // An ASSERT, because a missing table would make the lookups by name below pointless. The
        // three indexes then sample the first table, one in the middle and the last.
        ASSERT_EQ(db->tables(), names);
        for (int i : {0, 37, 119}) {
            auto t = db->table(names[i]);
            ASSERT_TRUE(t->next());
            EXPECT_EQ(t->row(), (QList<QVariant>{i, names[i]}));
        }
    }
}

// mdb-schema reads the same column types and sizes back.
TEST(JetWriterFiles, SchemaShowsColumnTypes)
{
    for (JetVersion version : {JetVersion::Jet3, JetVersion::Jet4}) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("schema.mdb"));
        {
            mdb::JetOptions o;
            o.version = version;
            JetWriter w(path, o);
            // One column of each kind. The blanks in the table name and in "Yes No" make the tool
            // put brackets around names. Text size counts characters: 77 has to come back from
            // both versions, although plain Jet 4 text takes two bytes for each.
            w.addTable(QStringLiteral("All Types"),
                       {JetColumn::boolean(QStringLiteral("Yes No")), JetColumn::byte(QStringLiteral("B")),
                        JetColumn::integer(QStringLiteral("I")), JetColumn::longInteger(QStringLiteral("L")),
                        JetColumn::real(QStringLiteral("R")), JetColumn::date(QStringLiteral("D")),
                        JetColumn::text(QStringLiteral("T"), 77), JetColumn::memo(QStringLiteral("M"))});
            w.finish();
        }
        const ToolRun r = runMdbTool(QStringLiteral("mdb-schema"), {path, QStringLiteral("access")});
        ASSERT_EQ(r.exitCode, 0) << qPrintable(r.err);
        // Drops whatever the tool prints ahead of the statement. Without a CREATE TABLE, indexOf()
        // gives -1, mid() keeps the whole output and the comparison fails.
        QString body = r.out.mid(r.out.indexOf(QStringLiteral("CREATE TABLE")));
        // Folding runs of white space into one blank keeps the test independent of the tool's line
        // breaks and alignment.
        body.replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "));
        EXPECT_EQ(body.trimmed(),
                  QStringLiteral("CREATE TABLE [All Types] ( [Yes No] Boolean NOT NULL, [B] Byte, [I] Integer, [L] Long Integer, "
                                 "[R] Double, [D] DateTime, [T] Text (77), [M] Memo/Hyperlink (255) );"))
            << qPrintable(r.out);
    }
}

// A damaged header may hold any creation day; the Jet 4 password mask made
// from it stays defined, so the password written under such a day reads
// back, and a day that is no number masks as day 0.
TEST(JetWriterPassword, PasswordUnderAnOutOfRangeCreationDayReadsBack)
{
    // None of these fits a 32-bit int; 2147483648 is the first whole number past its top. In C++
    // converting such a double straight to an int is undefined, so the mask needs a defined rule
    // for them.
    const double days[] = {1e300, -1e300, std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN(), 2147483648.0};
    for (const double day : days) {
        const auto field = mdb::jet::passwordField(JetVersion::Jet4, QStringLiteral("secret"), 1252, day);
        ASSERT_TRUE(field.has_value()) << day;
        // The same day goes into the mask and into the header page. The reader has only the page
        // to work from, so with a different day there it would unmask to other text.
        const auto header = mdb::jet::readHeader(mdb::jet::headerPage(JetVersion::Jet4, 1252, *field, day));
        ASSERT_TRUE(header.has_value()) << day;
        EXPECT_EQ(header->password, QStringLiteral("secret")) << day;
    }
    // Reading back only proves that writer and reader agree with each other. Comparing the raw
    // fields pins the actual rule for a day that is not a number.
    EXPECT_EQ(*mdb::jet::passwordField(JetVersion::Jet4, QStringLiteral("secret"), 1252,
                                       std::numeric_limits<double>::quiet_NaN()),
              *mdb::jet::passwordField(JetVersion::Jet4, QStringLiteral("secret"), 1252, 0.0));
}
