/*
 * Saves entries with clsIO::SaveFile under its format codes and checks the result from outside:
 * the bytes on disk, the rows mdbtools read from an Access file, or the TEMPLATES table for the
 * template type. Entries go in through rich() or plain(), which say whether a text may be read as
 * RTF. SaveFile gives 0 or an error number, and the tests look at the log, the messages and the
 * folder's listing to see that a failure stays silent and leaves no stray file. Some tests change
 * the clock, the current folder or a process limit and must put it back themselves.
 */
#include "core/Globals.h"
#include "core/clsDBC.h"
#include "core/clsUserOptions.h"
#include "core/modDeclarationsText.h"
#include "exchange/clsIO.h"
#include "platform/os/Clock.h"
#include "platform/os/DateText.h"
#include "platform/ui/RichTextBox.h"
#include "support/AccountFixture.h"
#include "MdbRead.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <sys/resource.h>

namespace {

// The entries as the caller says they are: rich texts (their RTF) or plain.
IOData rich(std::variant<QString, QStringList> entries) { return {TextKind::Rich, std::move(entries)}; }
// A text marked plain is never read as RTF, even when it begins with "{\rtf1". The variant tells
// one entry from a list, and the writers lay the two out differently.
IOData plain(std::variant<QString, QStringList> entries) { return {TextKind::Plain, std::move(entries)}; }

// "Café", bold "mañana" and a second paragraph, as an editor hands its text over.
const QString kEntry = QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Caf\\'e9 "
                                      "\\b ma\\'f1ana\\b0\\par second line}");

// A logged-in account and a folder to save into.
class SaveFileTest : public AccountFixture {
protected:
    void SetUp() override
    {
        AccountFixture::SetUp();
        user = addAccount({QStringLiteral("ann")});
        // Templates are stored under the logged-in account, so the template test needs this.
        gUserOptions->UserID(user);
        out = temp_.path() + QStringLiteral("/out");
        ASSERT_TRUE(QDir().mkpath(out));
    }

    // The name may lead through a folder: "missing/list.csv" gives a path whose folder does not
    // exist, which the failure tests use.
    QString target(const QString& name) const { return out + QLatin1Char('/') + name; }
    static QByteArray bytesOf(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // ASSERT_TRUE needs a function that returns void. When it fails it leaves this helper alone,
    // and the calling test goes on. The file is closed when f goes out of scope, so the bytes are
    // on disk for the caller.
    static void write(const QString& file, const QByteArray& bytes)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Includes hidden files, so that a scratch file left beside the target is seen. Folders are
    // left out.
    QStringList filesInOut() const { return QDir(out).entryList(QDir::Files | QDir::Hidden | QDir::System); }
    // Counts the rows of all accounts and of the recycle bin.
    long templateRows() const
    {
        return static_cast<long>(gDBC->Database()->scalar(QStringLiteral("SELECT COUNT(*) FROM TEMPLATES")).toLong());
    }

    long user = 0;
    QString out;
};

TEST_F(SaveFileTest, PlainTextIsTheEntriesTextInUtf8WithLf)
{
    // SaveFile puts one LF after the whole text. A list already ends its items with a blank line,
    // so "three" is followed by three LFs: two of its own and the final one. An empty text leaves
    // the final LF alone.
    const struct {
        const char* name;
        IOData data;
        QByteArray expected;
    } cases[] = {
        {"one rich text", rich(kEntry), "Caf\xC3\xA9 ma\xC3\xB1" "ana\nsecond line\n"},
        {"a list: each item then a blank line",
         rich(QStringList{QStringLiteral("{\\rtf1\\ansi one}"), QStringLiteral("{\\rtf1\\ansi two}"),
                     QStringLiteral("{\\rtf1\\ansi three}")}),
         "one\n\ntwo\n\nthree\n\n\n"},
        {"an empty text", plain(QString()), "\n"},
    };
    for (const auto& c : cases) {
        // The cases share one file, so the single LF of the last case also shows that nothing
        // remains of the longer text before it.
        const QString file = target(QStringLiteral("plain.txt"));
        EXPECT_EQ(clsIO().SaveFile(clsIO::ioPlainText, file, c.data, true), 0) << c.name;
        EXPECT_EQ(bytesOf(file), c.expected) << c.name;
    }
    EXPECT_TRUE(hook_.messages.empty());
}

// Codes 3 and 9 write the entries' plain texts on one line joined by ","; an
// item holding a comma, a quote or a line break goes between quotes with its
// own quotes doubled; a write that fails returns its number and leaves
// nothing.
TEST_F(SaveFileTest, CommaSeparatedIsOneLineOfTheEntriesPlainTexts)
{
    // Traced for the first case: "one" needs no quotes; the second item has a comma and quotes, so
    // it is wrapped and each inner quote doubled; the third is wrapped for its line break, which
    // becomes LF. The second and third are marked rich but hold no RTF, and are taken as the text
    // they are. The last case has percent signs that must come out unchanged.
    const struct {
        const char* name;
        IOData data;
        QByteArray expected;
    } cases[] = {
        {"a list", rich(QStringList{QStringLiteral("{\\rtf1\\ansi one}"), QStringLiteral("two, \"2\""),
                               QStringLiteral("three\r\nlines")}),
         "one,\"two, \"\"2\"\"\",\"three\nlines\"\n"},
        {"three letters", plain(QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}), "a,b,c\n"},
        {"a quote alone", plain(QStringList{QStringLiteral("say \"hi\""), QStringLiteral("x")}), "\"say \"\"hi\"\"\",x\n"},
        {"one entry", rich(kEntry), "\"Caf\xC3\xA9 ma\xC3\xB1" "ana\nsecond line\"\n"},
        {"one empty item", plain(QStringList{QString()}), "\n"},
        {"plain texts that begin as rich text does",
         plain(QStringList{QStringLiteral("{\\rtf1 x} <b>y</b>"), QStringLiteral("\u03a9 %s %n")}),
         "{\\rtf1 x} <b>y</b>,\xCE\xA9 %s %n\n"},
    };
    for (const long code : {3L, 9L}) {
        for (const auto& c : cases) {
            const QString file = target(QStringLiteral("list.csv"));
            EXPECT_EQ(clsIO().SaveFile(code, file, c.data, true), 0) << c.name << code;
            EXPECT_EQ(bytesOf(file), c.expected) << c.name << code;
        }
    }
    EXPECT_TRUE(hook_.messages.empty());

    // The folder is missing, so the file can't be created.
    const QString unwritable = target(QStringLiteral("missing/list.csv"));
    EXPECT_NE(clsIO().SaveFile(clsIO::ioCommaSeparated, unwritable, plain(QStringList{QStringLiteral("x")})), 0);
    EXPECT_FALSE(QFile::exists(unwritable));
    EXPECT_TRUE(readFile(QStringLiteral("error.log")).contains(QStringLiteral("clsIO.SaveToDelimitted")));
}

TEST_F(SaveFileTest, RichTextIsWrittenAsGivenOrNormalisedWhenAsked)
{
    const QString asGiven = target(QStringLiteral("given.rtf"));
    EXPECT_EQ(clsIO().SaveFile(clsIO::ioRichText, asGiven, rich(kEntry), false), 0);
    // The entry's own text is pure ASCII, its accented letters being RTF escapes, so toLatin1
    // loses nothing.
    EXPECT_EQ(bytesOf(asGiven), kEntry.toLatin1() + "\n");

    // Normalised: the box's own RTF document of the same text and formatting.
    const QString normalised = target(QStringLiteral("normalised.rtf"));
    EXPECT_EQ(clsIO().SaveFile(clsIO::ioRichText, normalised, rich(kEntry), true), 0);
    const QByteArray written = bytesOf(normalised);
    EXPECT_TRUE(written.startsWith("{\\rtf1")) << written.constData();
    // Two LFs close the normalised document, where the text written as given has one.
    EXPECT_TRUE(written.endsWith("}\n\n")) << written.constData();
    EXPECT_FALSE(written.contains('\r')) << written.constData();
    // Guards against a normalising that merely copies its input; the next check shows that bold
    // and the accented letters came through the rewriting.
    EXPECT_NE(written, kEntry.toLatin1() + "\n");
    EXPECT_TRUE(written.contains("Caf\\'e9 \\b ma\\'f1ana")) << written.constData();
    EXPECT_TRUE(written.contains("second line")) << written.constData();

    // A list as one rich-text document: every item, each followed by a blank line.
    const QString list = target(QStringLiteral("list.rtf"));
    const QStringList items{QStringLiteral("{\\rtf1\\ansi \\b first\\b0}"), QStringLiteral("{\\rtf1\\ansi second}")};
    EXPECT_EQ(clsIO().SaveFile(clsIO::ioRichText, list, rich(items), true), 0);
    const QByteArray listed = bytesOf(list);
    ASSERT_TRUE(listed.startsWith("{\\rtf1") && listed.endsWith("\n")) << listed.constData();
    EXPECT_TRUE(listed.contains("\\b first")) << listed.constData();
    // The last LF is the one SaveFile adds after the document, so it is cut off before the RTF is
    // read back. The paragraphs come back with CR LF.
    EXPECT_EQ(modDeclarations::StripRTF(QString::fromLatin1(listed.chopped(1))),
              QStringLiteral("first\r\n\r\nsecond\r\n\r\n"));
    // Without normalising, a list is its items' texts one per line.
    const QString raw = target(QStringLiteral("raw.rtf"));
    // The items give "a\nb\n", and the LF that ends the file makes the second one at the end.
    clsIO().SaveFile(clsIO::ioRichText, raw, plain(QStringList{QStringLiteral("a"), QStringLiteral("b")}), false);
    EXPECT_EQ(bytesOf(raw), QByteArray("a\nb\n\n"));
}

TEST_F(SaveFileTest, SavingOverAFileReplacesItAndLeavesNoScratchFile)
{
    const QString file = target(QStringLiteral("entry.txt"));
    // The old text is longer than the new, so anything that wrote over its start without cutting
    // the rest would show.
    write(file, "old contents\r\n");
    EXPECT_EQ(clsIO().SaveFile(clsIO::ioPlainText, file, plain(QStringLiteral("new")), true), 0);
    EXPECT_EQ(bytesOf(file), QByteArray("new\n"));
    EXPECT_EQ(filesInOut(), QStringList{QStringLiteral("entry.txt")});
}

TEST_F(SaveFileTest, AFailedWriteKeepsTheOldFileAndReturnsTheErrorSilently)
{
    const QString file = target(QStringLiteral("entry.rtf"));
    write(file, "old contents\r\n");
    // Files may not grow past 8 KB: the new file cannot be written whole.
    rlimit saved{};
    // The limit holds for the whole process, so the old value is kept and put back right after the
    // one call under test.
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Going past the limit raises SIGXFSZ, which ends the process by default. With the signal
    // ignored, the write fails with an error that SaveFile can return.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered. The hard one stays, so the process may raise the soft limit
    // again without special rights.
    small.rlim_cur = 8192;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // 100000 characters at one byte each are well past the 8192 allowed. They are not normalised,
    // so that size reaches the disk.
    const long result = clsIO().SaveFile(clsIO::ioRichText, file, rich(QString(100000, QLatin1Char('x'))), false);
    // Restored ahead of the checks, since a failing check ends up writing output of its own.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_NE(result, 0);
    EXPECT_EQ(bytesOf(file), QByteArray("old contents\r\n"));
    // The half-written new file must be gone as well, not just kept away from the old one.
    EXPECT_EQ(filesInOut(), QStringList{QStringLiteral("entry.rtf")});
    EXPECT_TRUE(hook_.messages.empty()) << "the failure is logged; the caller tells the user";
    EXPECT_TRUE(readFile(QStringLiteral("error.log")).contains(QStringLiteral("clsIO.DoFileSave")));

    // A folder that does not exist: nothing written, the number returned.
    EXPECT_NE(clsIO().SaveFile(clsIO::ioPlainText, target(QStringLiteral("missing/entry.txt")), rich(kEntry), true), 0);
    // Saving does not create the folder it lacks.
    EXPECT_FALSE(QFileInfo::exists(target(QStringLiteral("missing"))));
    EXPECT_TRUE(hook_.messages.empty());
}

TEST_F(SaveFileTest, TheTemplateTypeAddsATemplateAndWritesNoFile)
{
    // A file named like the template, in the current folder, stays untouched.
    const QString saved = QDir::currentPath();
    // The template's name has no folder, so code that took it for a file name would write here.
    // The current folder belongs to the whole process and is put back before any check that could
    // leave the test early.
    ASSERT_TRUE(QDir::setCurrent(out));
    write(target(QStringLiteral("Weekly")), "keep");
    write(target(QStringLiteral("Weekly.qlt")), "keep");
    const long result = clsIO().SaveFile(clsIO::ioTemplate, QStringLiteral("Weekly"), rich(kEntry), true, 0x00FFEEDD);
    QDir::setCurrent(saved);

    EXPECT_EQ(result, 0);
    EXPECT_EQ(bytesOf(target(QStringLiteral("Weekly"))), QByteArray("keep"));
    EXPECT_EQ(bytesOf(target(QStringLiteral("Weekly.qlt"))), QByteArray("keep"));
    // The two planted files and no third.
    EXPECT_EQ(filesInOut().size(), 2);
    auto rows = gDBC->ExecuteQuery(QStringLiteral("SELECT * FROM TEMPLATES WHERE UserID = ?"), true, {user});
    ASSERT_TRUE(rows && !rows->IsEOF());
    EXPECT_EQ(rows->Fields(QStringLiteral("TemplateCaption")).asText(), QStringLiteral("Weekly"));
    // The RTF is stored as it was given, although normalising was asked for.
    EXPECT_EQ(rows->Fields(QStringLiteral("TemplateEntry")).asText(), kEntry);
    EXPECT_EQ(rows->Fields(QStringLiteral("BackColor")).toLong(), 0x00FFEEDD);
    EXPECT_FALSE(rows->Fields(QStringLiteral("PendingDelete")).toBool());
    ASSERT_TRUE(gTemplateCaptions.has_value());
    EXPECT_EQ(*gTemplateCaptions, (QStringList{QString(), QStringLiteral("Weekly")}));

    // A template the database refuses is a failure, not a saved file.
    gDBC->Database()->execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON TEMPLATES "
                                             "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    // The trigger aborts any insert into the table, so the error must travel from the database to
    // SaveFile's result.
    EXPECT_NE(clsIO().SaveFile(clsIO::ioTemplate, QStringLiteral("Daily"), rich(kEntry), true, 0), 0);
    // Dropped before the next attempt, so that the list is refused for being a list and not by the
    // trigger.
    gDBC->Database()->execute(QStringLiteral("DROP TRIGGER refuse"));

    // A list of items is no template: nothing is added.
    EXPECT_NE(clsIO().SaveFile(clsIO::ioTemplate, QStringLiteral("Items"), rich(QStringList{QStringLiteral("a")}), true), 0);
    // Of the three attempts only "Weekly" left a row.
    EXPECT_EQ(templateRows(), 1);
    EXPECT_TRUE(hook_.messages.empty());
}

TEST_F(SaveFileTest, FormatsWithoutAWriterTellTheUserAndTouchNothing)
{
    const QString file = target(QStringLiteral("entry.out"));
    write(file, "old");
    for (const long code : {0L, 6L, 7L, 11L, 12L, 13L}) {
        hook_.messages.clear();
        // These codes return 0 although nothing was saved, because the user has already been told.
        // A 0 from SaveFile is therefore no proof that a file was written.
        EXPECT_EQ(clsIO().SaveFile(code, file, rich(kEntry), true), 0) << code;
        ASSERT_EQ(hook_.messages.size(), 1u) << code;
        EXPECT_TRUE(hook_.messages[0].prompt.contains(QStringLiteral("cannot be saved"))) << code;
        EXPECT_EQ(hook_.messages[0].title, QStringLiteral("Save As")) << code;
        EXPECT_EQ(bytesOf(file), QByteArray("old")) << code;
    }
    EXPECT_EQ(filesInOut(), QStringList{QStringLiteral("entry.out")});
    // Shows that none of these codes ended up in the template branch either.
    EXPECT_EQ(templateRows(), 0);
}

// The page is nine fixed lines around the entries' plain text, in which
// nothing can become markup.
TEST_F(SaveFileTest, HtmlIsTheFixedPageAroundTheEscapedPlainText)
{
    // The page's title holds today's date, so the clock is fixed. The expected text below uses
    // os::shortDate as well, which keeps the test independent of the date format in use.
    os::Clock::set(QDateTime(QDate(2026, 3, 4), QTime(10, 0)));
    const QByteArray head = "<HTML>\n<HEAD>\n<meta charset=\"utf-8\">\n<meta name=\"GENERATOR\" content=\"Quillory by Fenmark Software "
                            "Company\">\n<TITLE>" +
                            os::shortDate(QDate(2026, 3, 4)).toLatin1() +
                            " - Saved from Quillory</TITLE>\n</HEAD>\n<BODY BGCOLOR=\"WHITE\">\n<PRE>";
    const QByteArray tail = "</PRE>\n</BODY></HTML>\n";
    // The body stands directly between the PRE tags, with no LF added after it as in a text file:
    // a list ends with the blank line of its last item, and an empty text leaves nothing between
    // the tags. In the second item "<", ">" and "&" turn into entities.
    const struct {
        const char* name;
        IOData data;
        QByteArray body;
    } cases[] = {
        {"one rich text", rich(kEntry), "Caf\xC3\xA9 ma\xC3\xB1" "ana\nsecond line"},
        {"a list: each item then a blank line",
         rich(QStringList{QStringLiteral("{\\rtf1\\ansi one}"), QStringLiteral("<script>a & b</script>")}),
         "one\n\n&lt;script&gt;a &amp; b&lt;/script&gt;\n\n"},
        {"an empty text", plain(QString()), ""},
    };
    for (const auto& c : cases) {
        const QString file = target(QStringLiteral("page.html"));
        EXPECT_EQ(clsIO().SaveFile(clsIO::ioHtml, file, c.data, true), 0) << c.name;
        EXPECT_EQ(bytesOf(file), head + c.body + tail) << c.name;
    }
    // The checks in the loop are not fatal, so this line is reached even when one fails and the
    // fixed time does not leak into other tests.
    os::Clock::reset();
    EXPECT_TRUE(hook_.messages.empty());
}

// A ".doc" is the rich-text document code 2 writes: word processors open
// it, and inserting it into an editor brings back its formatting.
TEST_F(SaveFileTest, WordDocumentIsTheRichTextDocument)
{
    const QString doc = target(QStringLiteral("entry.doc"));
    const QString rtf = target(QStringLiteral("entry.rtf"));
    const QString coloured = QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red255\\green0\\blue0;}"
                                            "\\f0\\fs20 plain \\cf1\\b red bold\\b0\\cf0\\par}");
    // Covers both ways of writing, normalised and as given; the two formats must agree in each.
    for (const bool richText : {true, false}) {
        EXPECT_EQ(clsIO().SaveFile(clsIO::ioWordDocument, doc, rich(coloured), richText), 0);
        EXPECT_EQ(clsIO().SaveFile(clsIO::ioRichText, rtf, rich(coloured), richText), 0);
        EXPECT_EQ(bytesOf(doc), bytesOf(rtf)) << richText;
    }
    // A list is one document too.
    const QStringList items{QStringLiteral("{\\rtf1\\ansi \\b first\\b0}"), QStringLiteral("second")};
    EXPECT_EQ(clsIO().SaveFile(clsIO::ioWordDocument, doc, rich(items), true), 0);
    EXPECT_EQ(clsIO().SaveFile(clsIO::ioRichText, rtf, rich(items), true), 0);
    EXPECT_EQ(bytesOf(doc), bytesOf(rtf));
    // One header in all: the items are merged into one document, not set one after the other with
    // their own headers.
    EXPECT_EQ(QByteArray(bytesOf(doc)).count("{\\rtf1"), 1);

    // Read back as a Word document: the same rich text, bold and colour kept.
    EXPECT_EQ(clsIO().SaveFile(clsIO::ioWordDocument, doc, rich(coloured), true), 0);
    ui::RichTextBox box;
    // The file has a Word ending but rich text inside, so it is read as it stands and its
    // formatting can be checked in the box.
    box.SetTextRTF(clsIO().ReadFile(clsIO::ioWordDocument, doc));
    EXPECT_EQ(box.Text(), QStringLiteral("plain red bold"));
    // "red bold" begins at position 6, so 7 with length 3 selects "ed ", which lies wholly inside
    // the bold red run. A selection reaching into "plain " would have mixed formatting.
    box.SetSelStart(7);
    box.SetSelLength(3);
    EXPECT_EQ(box.SelBold(), std::optional<bool>(true));
    // Red is in the lowest byte of the colour, so \red255 comes back as 0x0000FF.
    EXPECT_EQ(box.SelColor(), std::optional<qint32>(0x0000FF));
    EXPECT_EQ(filesInOut(), (QStringList{QStringLiteral("entry.doc"), QStringLiteral("entry.rtf")}));
    EXPECT_TRUE(hook_.messages.empty());
}

// Text files are UTF-8 without a byte order mark and with LF line ends,
// whatever the characters and the format: "§" and "€" read back as such
// in the desktop's own tools.
TEST_F(SaveFileTest, TextFilesAreUtf8WithLfAndNoMark)
{
    // All of these characters exist in Windows-1252 too, so the expected bytes show that UTF-8 is
    // written even when the older code page would do.
    const QString fits = QStringLiteral("Caf\u00e9 \u00a7 \u20ac5\r\n\u201cquoted\u201d");
    // Cyrillic, an accented Latin letter and a Han character together, which no single-byte code
    // page can hold.
    const QString beyond = QStringLiteral("\u041f\u0440\u0438\u0432\u0435\u0442 \u00e9 \u6f22");
    const struct {
        long code;
        QString text;
        QByteArray expected;
    } cases[] = {
        {clsIO::ioPlainText, fits, "Caf\xC3\xA9 \xC2\xA7 \xE2\x82\xAC" "5\n\xE2\x80\x9Cquoted\xE2\x80\x9D\n"},
        {clsIO::ioPlainText, beyond, beyond.toUtf8() + "\n"},
        {clsIO::ioCommaSeparated, beyond, beyond.toUtf8() + "\n"},
        {clsIO::ioRichText, beyond, beyond.toUtf8() + "\n"},
    };
    for (const auto& c : cases) {
        const QString file = target(QStringLiteral("text.out"));
        // The text is plain and normalising is off, so even the rich-text format writes the
        // characters themselves and not RTF escapes. The comma-separated one adds no quotes, as
        // the text has neither comma, quote nor line break.
        EXPECT_EQ(clsIO().SaveFile(c.code, file, plain(c.text), false), 0) << c.code;
        EXPECT_EQ(bytesOf(file), c.expected) << c.code;
    }
    // A page says it is UTF-8.
    const QString page = target(QStringLiteral("page.htm"));
    EXPECT_EQ(clsIO().SaveFile(clsIO::ioHtml, page, plain(fits), true), 0);
    const QByteArray bytes = bytesOf(page);
    EXPECT_TRUE(bytes.startsWith("<HTML>\n<HEAD>\n<meta charset=\"utf-8\">\n")) << bytes.constData();
    EXPECT_TRUE(bytes.contains("Caf\xC3\xA9 \xC2\xA7 \xE2\x82\xAC" "5\n")) << bytes.constData();
    // The text's CR LF has become LF on the page as well.
    EXPECT_FALSE(bytes.contains('\r'));
}

// Saving over a file keeps its permissions; a target the new file cannot
// replace (a folder) is a failure that changes nothing.
TEST_F(SaveFileTest, SavingOverAFileKeepsItsPermissionsAndAFolderIsNotReplaced)
{
    const QString file = target(QStringLiteral("kept.txt"));
    write(file, "old\r\n");
    const auto mode = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(file, mode));
    // The codes save over the same file in turn, so the permissions have to survive five
    // replacements in a row.
    for (const long code : {1L, 2L, 4L, 5L, 9L}) {
        EXPECT_EQ(clsIO().SaveFile(code, file, plain(QStringLiteral("new")), true), 0) << code;
        // Owner, group and others, as the file had them.
        EXPECT_EQ(QFile::permissions(file) & 0x7077, mode & 0x7077) << code;
    }

    const QString folder = target(QStringLiteral("folder.txt"));
    // The inner folder makes the target non-empty and shows afterwards whether it was removed or
    // replaced.
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/inside")));
    for (const long code : {1L, 2L, 3L, 4L, 5L, 8L, 9L}) {
        hook_.messages.clear();
        EXPECT_NE(clsIO().SaveFile(code, folder, plain(QStringLiteral("new")), true), 0) << code;
        EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/inside")).isDir()) << code;
    }
    // The folder itself is not listed, but a scratch file left by one of the seven failed saves
    // would be.
    EXPECT_EQ(filesInOut(), QStringList{QStringLiteral("kept.txt")});
}

// Code 8: a new Access database, table QuilloryExport, one memo row per
// entry's plain text; saving over an existing file replaces it.
TEST_F(SaveFileTest, AccessDatabaseHoldsOneRowPerEntry)
{
    const QString file = target(QStringLiteral("entries.mdb"));
    // The target is no database at first, so the save must put a new file in its place and cannot
    // add to the one there.
    write(file, "not a database");
    // Entries with and without RTF, an empty one and one in Cyrillic; the empty one must still get
    // its row.
    const QStringList items{kEntry, QStringLiteral("two, \"2\""), QString(), QStringLiteral("\u041f\u0440\u0438")};
    EXPECT_EQ(clsIO().SaveFile(clsIO::ioAccess, file, rich(items), true), 0);
    EXPECT_TRUE(hook_.messages.empty());
    EXPECT_EQ(mdbTables(file), QStringLiteral("QuilloryExport"));
    // Four rows below the header. Unlike in the text formats, the paragraphs of the first entry
    // are parted by CR LF. The doubled quotes come from the CSV output, and the empty entry shows
    // as an empty line.
    EXPECT_EQ(mdbExport(file, QStringLiteral("QuilloryExport")),
              QStringLiteral("Field1\n\"Caf\u00e9 ma\u00f1ana\r\nsecond line\"\n\"two, \"\"2\"\"\"\n\n\"\u041f\u0440\u0438\"\n"));
    EXPECT_EQ(filesInOut(), QStringList{QStringLiteral("entries.mdb")});

    // One entry, one row.
    EXPECT_EQ(clsIO().SaveFile(clsIO::ioAccess, file, plain(QStringLiteral("only")), true), 0);
    // The four rows of the first save are gone, so a second save starts a new table and does not
    // append.
    EXPECT_EQ(mdbExport(file, QStringLiteral("QuilloryExport")), QStringLiteral("Field1\n\"only\"\n"));
}

} // namespace
