#include "core/Globals.h"
#include "core/clsDBC.h"
#include "exchange/clsIO.h"
#include "exchange/clsIORows.h"
#include "platform/db/Database.h"
#include "support/AccountFixture.h"
#include "MdbRead.h"

#include <QDir>
#include <QFile>
#include <csignal>
#include <sys/resource.h>

namespace {

// The exported files of rows that hold every kind of text an entry can be,
// byte for byte as kept in tests/fixtures/export (written by the export as
// it was before its rows were streamed; a deliberate change to the plain
// text of rich text shows here too, and the kept files are then renewed): the rich texts of the
// reader's own fixtures (code pages, pictures, tables, fields), plain texts
// with each kind of line end, empty and Null values, characters beyond the
// basic plane, markup characters and quotes, a text that only starts like
// rich text, and one entry far larger than any write buffer.
class ExportBytesTest : public AccountFixture {
protected:
    void SetUp() override
    {
        AccountFixture::SetUp();
        out = temp_.path() + QStringLiteral("/out");
        ASSERT_TRUE(QDir().mkpath(out));
        db().execute(QStringLiteral("CREATE TABLE Days (ID INTEGER PRIMARY KEY, Caption TEXT, DiaryEntry TEXT, "
                                    "Amount INTEGER, Done BOOLEAN)"));
    }
    static db::Database& db() { return *gDBC->Database(); }
    void add(const db::Value& caption, const db::Value& entry, const db::Value& amount = {}, const db::Value& done = {})
    {
        db().execute(QStringLiteral("INSERT INTO Days (Caption, DiaryEntry, Amount, Done) VALUES (?, ?, ?, ?)"),
                     {caption, entry, amount, done});
    }
    static QByteArray bytesOf(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing ") + file.toUtf8() + '>';
    }
    static QString fixture(const QString& name)
    {
        return QStringLiteral(QUILLORY_SOURCE_DIR "/tests/fixtures/") + name;
    }

    // A long entry: paragraphs of formatted words, escaped characters and
    // a picture, well over 64 KB of rich text.
    static QString longEntry()
    {
        QString rtf = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Arial;}{\\f1 Times New Roman;}}"
                                     "{\\colortbl;\\red192\\green0\\blue0;}\\f0\\fs20 ");
        for (int i = 0; rtf.size() < 150000; ++i) {
            rtf += QStringLiteral("Day %1 by the river, {\\b caf\\'e9} and {\\i \\u8364? %2} ").arg(i).arg(i * 7);
            if (i % 9 == 0) rtf += QStringLiteral("\\tab \"quoted\" <tag> & more\\line ");
            if (i % 13 == 0) rtf += QStringLiteral("\\par ");
            if (i == 400) rtf += QStringLiteral("{\\pict\\pngblip\\picw10\\pich10 89504e470d0a1a0a}");
        }
        return rtf + QStringLiteral("\\par}");
    }

    void addRows()
    {
        const char* documents[] = {"chinese-936.rtf",   "codepage.rtf",     "cyrillic-1251.rtf", "japanese-932.rtf",
                                   "mail-html.rtf",     "mixed-charsets.rtf", "richbox.rtf",     "stray-list.rtf",
                                   "symbol-formula.rtf", "textedit-mac.rtf", "utf8.rtf",          "wordprocessor.rtf"};
        int amount = 0;
        for (const char* name : documents) {
            QFile f(fixture(QStringLiteral("rtf/") + QLatin1String(name)));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << name;
            ++amount;
            add(QString::fromLatin1(name), QString::fromLatin1(f.readAll()), amount, amount % 2 == 0);
        }
        add(QStringLiteral("a<b & \"c\" >"), QStringLiteral("{\\rtf1\\ansi one\\par two\\line three\\tab four}"), -5, true);
        add(QStringLiteral("line ends"), QStringLiteral("crlf\r\ncr\rlf\nend"), qint64(1) << 40, false);
        add(db::Value(), db::Value(), db::Value(), db::Value());
        add(QString(), QString(), 0, db::Value());
        add(QStringLiteral("empty rich text"), QStringLiteral("{\\rtf1\\ansi }"));
        add(QStringLiteral("NULL"), QStringLiteral("  {\\rtf1 starts with blanks}"));
        add(QStringLiteral("\u0395\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac \u65e5\u672c \U0001F600"),
            QStringLiteral("{\\rtf1\\ansi \\u1045?\\u955? \\u-10179?\\u-8704? \u65e5 \u00e9}"));
        add(QStringLiteral("unclosed"), QStringLiteral("{\\rtf1\\ansi unclosed {\\b bold"));
        add(QStringLiteral("controls\x01\t\"\""), QStringLiteral("\"\"\x01\x7f,\","));
        add(QStringLiteral("long"), longEntry(), 7, true);
        add(QStringLiteral("after the long one"), QStringLiteral("{\\rtf1\\ansi last\\par}"));
    }

    QString out;
};

TEST_F(ExportBytesTest, EveryFormatWritesTheKeptBytes)
{
    addRows();
    const QString sql = QStringLiteral("SELECT Caption, DiaryEntry, Amount, Done FROM Days ORDER BY ID");
    const struct {
        long code;
        const char* name;
    } formats[] = {{clsIO::ioQlx, "days.qlx"}, {clsIO::ioXml, "days.xml"}, {clsIO::ioCommaSeparated, "days.csv"},
                   {clsIO::ioAccess, "days.mdb"}};
    for (const auto& f : formats) {
        const QString name = QString::fromLatin1(f.name);
        const QString file = out + QLatin1Char('/') + name;
        // DiaryEntry is the rich column: a value there that is no RTF goes
        // out as the plain text it reads as (lines as CR LF, no controls).
        IORows rows(db(), sql, {TextKind::Plain, TextKind::Rich, TextKind::Plain, TextKind::Plain});
        ASSERT_EQ(clsIO().SaveFileFromRS(f.code, file, rows, QStringLiteral("Days")), 0) << f.name;
        EXPECT_TRUE(rows.IsEOF()) << f.name;
        // The database's own bytes hold its creation time: its rows are
        // compared as the mdb tools read them back.
        const QByteArray written =
            f.code == clsIO::ioAccess ? mdbExport(file, QStringLiteral("QuilloryExport")).toUtf8() : bytesOf(file);
        const QString kept = fixture(QStringLiteral("export/") + (f.code == clsIO::ioAccess ? name + ".csv" : name));
        const QByteArray expected = bytesOf(kept);
        qsizetype first = 0;
        while (first < written.size() && first < expected.size() && written[first] == expected[first]) ++first;
        EXPECT_TRUE(written == expected) << f.name << ": " << written.size() << " bytes written, " << expected.size()
                                         << " kept, first difference at " << first << ": "
                                         << written.mid(first, 80).toStdString();
    }
    EXPECT_TRUE(hook_.messages.empty());
}

// The rows go to the file in large writes: one that falls short (the file
// may not grow past the limit) fails the export, whether it is the first
// write or one after a write that went through, and the file that was
// there stays. The rows twelve times over make about 1.3 MB.
TEST_F(ExportBytesTest, AWriteThatFallsShortFailsTheExportAndKeepsTheOldFile)
{
    addRows();
    const QString file = out + QStringLiteral("/days.out");
    for (const long code : {clsIO::ioQlx, clsIO::ioXml, clsIO::ioCommaSeparated}) {
        for (const rlim_t limit : {rlim_t(64 * 1024), rlim_t(1200 * 1024)}) {
            {
                QFile old(file);
                ASSERT_TRUE(old.open(QIODevice::WriteOnly));
                old.write("old");
            }
            IORows rows(db(), QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 12) "
                                             "SELECT Caption, DiaryEntry FROM n, Days ORDER BY i, ID"),
                        {TextKind::Plain, TextKind::Rich});
            rlimit saved{};
            ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
            const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
            rlimit small = saved;
            small.rlim_cur = limit;
            ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
            const long result = clsIO().SaveFileFromRS(code, file, rows, QStringLiteral("Days"));
            setrlimit(RLIMIT_FSIZE, &saved);
            std::signal(SIGXFSZ, previousHandler);
            EXPECT_NE(result, 0) << code << " " << limit;
            EXPECT_EQ(bytesOf(file), QByteArray("old")) << code << " " << limit;
            EXPECT_EQ(QDir(out).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("days.out")})
                << code << " " << limit;
        }
    }
    EXPECT_TRUE(readFile(QStringLiteral("error.log")).contains(QStringLiteral("Device I/O error")));
}

} // namespace
