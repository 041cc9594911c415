/*
 * Tests how clsIO writes the rows of a query to QLX, XML, CSV and Access files, without the
 * dialog. A test fills the table Things, wraps a SELECT on it in an IORows through rows() and
 * passes that to SaveFileFromRS with a format code and a file name; 0 means success. The files are
 * then compared byte by byte or read back. A source is read to its end by a save, so each save
 * gets a new one.
 */
#include "core/Globals.h"
#include "core/clsDBC.h"
#include "exchange/clsIO.h"
#include "exchange/clsIORows.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/os/DateText.h"
#include "support/AccountFixture.h"
#include "MdbRead.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

namespace {

// A table of every kind of value an export meets, read through the rows of
// a query as the export dialog hands them over.
class ExportRowsTest : public AccountFixture {
protected:
    void SetUp() override
    {
        AccountFixture::SetUp();
        out = temp_.path() + QStringLiteral("/out");
        ASSERT_TRUE(QDir().mkpath(out));
        // The columns cover plain text, rich text, a date, a yes/no value and a number. ID is
        // there to fix the order of the rows.
        db().execute(QStringLiteral("CREATE TABLE Things (ID INTEGER PRIMARY KEY, Caption TEXT, Info TEXT, Due DATETEXT, "
                                    "Done BOOLEAN, Amount INTEGER)"));
    }
    static db::Database& db() { return *gDBC->Database(); }
    // Values left out are stored as empty ones. ID is not given, so the rows are numbered from 1
    // in the order they are added, which addTwoRows relies on when it changes row 2.
    void add(const db::Value& caption, const db::Value& info, const db::Value& due = {}, const db::Value& done = {},
             const db::Value& amount = {})
    {
        db().execute(QStringLiteral("INSERT INTO Things (Caption, Info, Due, Done, Amount) VALUES (?, ?, ?, ?, ?)"),
                     {caption, info, due, done, amount});
    }
    // The two rows of the format tests: every value kind, then every kind
    // of empty value.
    void addTwoRows()
    {
        // The plain text holds the characters that XML escapes and the quotes that CSV doubles;
        // the rich text has one paragraph break; the date stands at midnight and so comes out
        // without a time.
        add(QStringLiteral("a<b & \"c\" >"), QStringLiteral("{\\rtf1\\ansi one\\par two}"), QDateTime(QDate(2026, 3, 4), QTime()),
            true, 42);
        add(db::Value(), QString(), QDateTime(QDate(2026, 3, 5), QTime(14, 30, 5)), false, db::Value());
        // Row 2 now holds rich text that has markup but no words. It must come out as "NULL" like
        // a NULL column, so the test for emptiness has to follow the conversion to plain text.
        db().execute(QStringLiteral("UPDATE Things SET Info = '{\\rtf1\\ansi }' WHERE ID = 2"));
    }
    // Info is the one rich-text column.
    std::unique_ptr<IORows> rows(const QString& fields = QStringLiteral("Things.Caption, Info, Due, Done, Amount"))
    {
        std::vector<TextKind> kinds;
        // One kind per column, in the order of the SELECT. The list is parted at every comma and
        // only the bare name Info counts as rich, so a field given as Things.Info or an expression
        // with a comma in it would get wrong kinds.
        for (const QString& field : fields.split(QLatin1Char(',')))
            kinds.push_back(field.trimmed() == QLatin1String("Info") ? TextKind::Rich : TextKind::Plain);
        return std::make_unique<IORows>(db(), QStringLiteral("SELECT ") + fields + QStringLiteral(" FROM Things ORDER BY ID"),
                                        kinds);
    }
    QString target(const QString& name) const { return out + QLatin1Char('/') + name; }
    static QByteArray bytesOf(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // Lists hidden and system files as well, so that work files left behind by a failed save are
    // noticed.
    QStringList filesInOut() const { return QDir(out).entryList(QDir::Files | QDir::Hidden | QDir::System); }
    // The expected dates come from the same function as the export's format, so the tests settle
    // which moment is written and not how dates look on this machine.
    static QByteArray date(const QDateTime& value) { return os::generalDate(value).toUtf8(); }

    QString out;
};

// Both formats share their record body and differ in tag names and root, so the expected bytes are
// built once by a lambda and filled with two sets of names.
TEST_F(ExportRowsTest, QlxAndXmlHoldOneRecordPerRowWithEscapedPlainValues)
{
    addTwoRows();
    const QByteArray firstDate = date(QDateTime(QDate(2026, 3, 4), QTime()));
    const QByteArray secondDate = date(QDateTime(QDate(2026, 3, 5), QTime(14, 30, 5)));
    // Checks the fixture's assumption before it is used: a colon here would mean that a time had
    // been added to the first date.
    ASSERT_FALSE(firstDate.contains(':')) << "a date at midnight is the short date";
    const auto records = [&](const QList<QByteArray>& names) {
        // The line break comes before the value, inside the element, and the closing tag follows
        // the value directly. A reader therefore sees each value with one leading line break.
        const auto field = [&](int i, const QByteArray& value) {
            return "<" + names[i] + ">\r\n" + value + "</" + names[i] + ">\r\n";
        };
        // Only <, & and > are escaped; the quotes stay as they are. The second record shows its
        // three kinds of nothing alike: a NULL caption, rich text without words and a NULL number.
        return "<record>" + field(0, "a&lt;b &amp; \"c\" &gt;") + field(1, "one\r\ntwo") + field(2, firstDate) +
               field(3, "True") + field(4, "42") + "</record>\r\n" + "<record>" + field(0, "NULL") + field(1, "NULL") +
               field(2, secondDate) + field(3, "False") + field(4, "NULL") + "</record>\r\n";
    };
    const QByteArray qlx = "<?xml version=\"1.0\"?>\r\n<Things>" +
                           records({"Caption", "Info", "Due", "Done", "Amount"}) + "</Things>\r\n";
    const QByteArray xml = "<?xml version=\"1.0\"?>\r\n<datafile>" +
                           records({"Field1", "Field2", "Field3", "Field4", "Field5"}) + "</datafile>\r\n";

    const struct {
        long code;
        const char* name;
        QByteArray expected;
    } cases[] = {{clsIO::ioQlx, "things.qlx", qlx}, {clsIO::ioXml, "things.xml", xml}};
    for (const auto& c : cases) {
        const QString file = target(QString::fromLatin1(c.name));
        auto source = rows();
        EXPECT_EQ(clsIO().SaveFileFromRS(c.code, file, *source, QStringLiteral("Things")), 0) << c.name;
        EXPECT_TRUE(source->IsEOF()) << c.name;
        EXPECT_EQ(bytesOf(file), c.expected) << c.name;

        // Well-formed: a reader gets the values back as they were.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QXmlStreamReader reader(&f);
        QStringList values;
        while (!reader.atEnd()) {
            // The root and the records are stepped over because readElementText reports an error
            // when it meets a child element. For a field it reads on to the closing tag, and the
            // loop continues from there.
            if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() != QLatin1String("record") &&
                reader.name() != QLatin1String("Things") && reader.name() != QLatin1String("datafile"))
                values << reader.readElementText();
        }
        EXPECT_FALSE(reader.hasError()) << c.name << reader.errorString().toStdString();
        // Each value starts on the line after its opening tag; a reader sees
        // the line breaks as LF.
        EXPECT_EQ(values.value(0), QStringLiteral("\na<b & \"c\" >")) << c.name;
        EXPECT_EQ(values.value(1), QStringLiteral("\none\ntwo")) << c.name;
        // Two records of five fields.
        EXPECT_EQ(values.size(), 10) << c.name;
    }
    EXPECT_TRUE(hook_.messages.empty());
}

// Unlike the XML formats, CSV leaves < and & alone and turns the rich text's paragraph break into
// a bare LF inside the quotes: "one", LF, "two". Numbers and truth values are quoted too.
TEST_F(ExportRowsTest, CsvQuotesEveryValueDoublesInnerQuotesAndEndsWithAnEmptyLine)
{
    addTwoRows();
    const QString file = target(QStringLiteral("things.csv"));
    auto source = rows();
    EXPECT_EQ(clsIO().SaveFileFromRS(clsIO::ioCommaSeparated, file, *source, QStringLiteral("Things")), 0);
    EXPECT_EQ(bytesOf(file), "\"a<b & \"\"c\"\" >\",\"one\ntwo\",\"" +
                                 date(QDateTime(QDate(2026, 3, 4), QTime())) + "\",\"True\",\"42\"\n" +
                                 "\"NULL\",\"NULL\",\"" + date(QDateTime(QDate(2026, 3, 5), QTime(14, 30, 5))) +
                                 "\",\"False\",\"NULL\"\n\n");

    // One row, one field: one record line.
    auto one = rows(QStringLiteral("Amount"));
    EXPECT_EQ(clsIO().SaveFileFromRS(clsIO::ioCommaSeparated, file, *one, QString()), 0);
    // Both rows of Things are written with their single field, 42 and then NULL, followed by the
    // empty line. The file of the first half is replaced whole; nothing of it remains.
    EXPECT_EQ(bytesOf(file), QByteArray("\"42\"\n\"NULL\"\n\n"));
}

// The CSV file is UTF-8 without a byte order mark, LF line ends, whatever
// its values hold. XML and QLX are UTF-8.
TEST_F(ExportRowsTest, CsvIsUtf8WithLfLineEnds)
{
    // In UTF-8 the accented letter takes two bytes, C3 A9, and the euro sign three, E2 82 AC. The
    // Cyrillic row lies outside the Western code pages, and the plain row after it shows that the
    // encoding does not change on the way.
    add(QStringLiteral("Caf\u00e9 \u20ac"), QStringLiteral("x"));
    add(QStringLiteral("\u041f\u0440\u0438\u0432\u0435\u0442"), QStringLiteral("y"));
    add(QStringLiteral("last"), QStringLiteral("z"));
    const QString file = target(QStringLiteral("things.csv"));
    auto beyond = rows(QStringLiteral("Caption"));
    EXPECT_EQ(clsIO().SaveFileFromRS(clsIO::ioCommaSeparated, file, *beyond, QString()), 0);
    // The comparison starts with the opening quote, so a byte order mark would fail it.
    EXPECT_EQ(bytesOf(file), "\"Caf\xC3\xA9 \xE2\x82\xAC\"\n\"" +
                                 QStringLiteral("\u041f\u0440\u0438\u0432\u0435\u0442").toUtf8() +
                                 "\"\n\"last\"\n\n");

    auto xml = rows(QStringLiteral("Caption"));
    EXPECT_EQ(clsIO().SaveFileFromRS(clsIO::ioQlx, target(QStringLiteral("t.qlx")), *xml, QStringLiteral("Things")), 0);
    EXPECT_TRUE(bytesOf(target(QStringLiteral("t.qlx"))).contains("<Caption>\r\nCaf\xC3\xA9 \xE2\x82\xAC</Caption>"));
}

// A row that cannot be read stops the export before a file appears; a file
// that was there stays as it was. A file that cannot be written is logged
// and its number returned.
TEST_F(ExportRowsTest, AReadFailureLeavesNoFileAndAWriteFailureIsReturned)
{
    // Five rows with the failure at the third: two have been read by then, so a save that wrote as
    // it went would leave a partial file.
    for (int i = 0; i < 5; ++i) add(QStringLiteral("row %1").arg(i), QStringLiteral("x"));
    const QString kept = target(QStringLiteral("kept.qlx"));
    {
        QFile f(kept);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    // Each code is tried against a file that exists and one that does not. The source is new in
    // every round, as a failed one has already moved on.
    for (const long code : {8L, 9L, 11L, 12L}) {
        for (const QString& file : {kept, target(QStringLiteral("new.out"))}) {
            auto source = rows(QStringLiteral("Caption"));
            int read = 0;
            source->SetReader([&](int, const db::Value& stored) -> db::Value {
                // The query has one column, so the third value read is the third row. The error
                // has to leave SaveFileFromRS as an exception, unlike a failed write, which comes
                // back as a number.
                if (++read == 3) throw db::Error(db::GenericFailure, QStringLiteral("Disk I/O error"));
                return stored;
            });
            if (code == clsIO::ioAccess && file == kept) continue;  // refused before any row is read
            EXPECT_THROW(clsIO().SaveFileFromRS(code, file, *source, QStringLiteral("Things")), db::Error) << code;
        }
        EXPECT_EQ(bytesOf(kept), QByteArray("old")) << code;
        // Only the old file is there: neither new.out nor a hidden work file has been left.
        EXPECT_EQ(filesInOut(), QStringList{QStringLiteral("kept.qlx")}) << code;
    }
    EXPECT_TRUE(hook_.messages.empty());

    // A folder bearing the file's name makes the write fail while every row can still be read,
    // which separates this case from the one above.
    ASSERT_TRUE(QDir().mkpath(target(QStringLiteral("folder.xml"))));
    for (const long code : {9L, 11L, 12L}) {
        auto source = rows(QStringLiteral("Caption"));
        EXPECT_NE(clsIO().SaveFileFromRS(code, target(QStringLiteral("folder.xml")), *source, QStringLiteral("Things")), 0)
            << code;
    }
    EXPECT_TRUE(QFileInfo(target(QStringLiteral("folder.xml"))).isDir());
    EXPECT_TRUE(readFile(QStringLiteral("error.log")).contains(QStringLiteral("clsIO.DoXMLSave")));
}

// Access: a new database whose one memo field holds each row's CSV line;
// an existing file is refused with the database's message and kept.
TEST_F(ExportRowsTest, AccessHoldsEachRowsCsvLineAndRefusesAnExistingFile)
{
    addTwoRows();
    const QString file = target(QStringLiteral("things.mdb"));
    auto source = rows(QStringLiteral("Caption, Info, Amount"));
    EXPECT_EQ(clsIO().SaveFileFromRS(clsIO::ioAccess, file, *source, QStringLiteral("Things")), 0);
    EXPECT_TRUE(hook_.messages.empty());
    EXPECT_EQ(mdbTables(file), QStringLiteral("QuilloryExport"));
    // The stored line is CSV, and mdbExport quotes it once more: the two quotes before c in the
    // stored line become four. The paragraph break is CR LF in this format, where the CSV file has
    // a bare LF.
    EXPECT_EQ(mdbExport(file, QStringLiteral("QuilloryExport")),
              QStringLiteral("Field1\n\"\"\"a<b & \"\"\"\"c\"\"\"\" >\"\",\"\"one\r\ntwo\"\",\"\"42\"\"\"\n"
                             "\"\"\"NULL\"\",\"\"NULL\"\",\"\"NULL\"\"\"\n"));

    // Kept for a comparison byte by byte: the refusal must come before the existing database is
    // touched in any way.
    const QByteArray before = bytesOf(file);
    auto again = rows(QStringLiteral("Caption"));
    EXPECT_NE(clsIO().SaveFileFromRS(clsIO::ioAccess, file, *again, QStringLiteral("Things")), 0);
    ASSERT_EQ(hook_.messages.size(), 1u);
    // Only the start is compared, because the text after the colon is the database's own message.
    EXPECT_TRUE(hook_.messages[0].prompt.startsWith(
        QStringLiteral("There was an error writing this information to the new Access database: ")));
    EXPECT_EQ(hook_.messages[0].title, QStringLiteral("Error"));
    EXPECT_EQ(hook_.messages[0].style, ui::vbOKOnly | ui::vbCritical);
    EXPECT_EQ(bytesOf(file), before);
    EXPECT_EQ(filesInOut(), QStringList{QStringLiteral("things.mdb")});
}

} // namespace
