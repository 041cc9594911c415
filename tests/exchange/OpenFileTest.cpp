#include "core/ErrorInfo.h"
#include "exchange/clsIO.h"
#include "platform/ui/RichTextBox.h"
#include "support/ServicesFixture.h"
#include "support/EveryScriptTexts.h"
#include "support/FakeWordConverter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <vector>

namespace {

QString fixture(const QString& name)
{
    return QStringLiteral(QUILLORY_SOURCE_DIR "/tests/fixtures/insert/") + name;
}

QString plainOf(const QString& rtf)
{
    ui::RichTextBox box;
    box.SetTextRTF(rtf);
    return box.Text();
}

class OpenFileTest : public ServicesFixture {
protected:

    // A script in front of the search path standing in for the Word converter.
    void fakeConverter(const QByteArray& script) { converter_.install(path(QStringLiteral("fakebin")), script); }

    // The number of the error ReadFile throws, or 0.
    long readError(long format, const QString& file)
    {
        try {
            clsIO().ReadFile(format, file);
        } catch (const std::exception& e) {
            return ErrorInfo::from(e).number;
        }
        return 0;
    }

    FakeWordConverter converter_;
};

// Plain text: every line of the user's file, "//" lines too, each with CR
// LF, in UTF-8 when valid and else in the Windows code page.
TEST_F(OpenFileTest, TextFilesAreReadLineByLineInTheirEncoding)
{
    const struct {
        const char* what;
        QByteArray bytes;
        QString expected;
    } cases[] = {
        {"line ends", "one\r\ntwo\nthree", QStringLiteral("one\r\ntwo\r\nthree\r\n")},
        {"slash lines kept", "//a\n//\n/ /b\n c //d\n", QStringLiteral("//a\r\n//\r\n/ /b\r\n c //d\r\n")},
        {"empty lines kept", "\n\nx\n", QStringLiteral("\r\n\r\nx\r\n")},
        {"empty file", "", QString()},
        {"utf-8", "gr\xc3\xbc\xc3\x9f" "e \xf0\x9f\x98\x80\n", QStringLiteral("gr\u00fc\u00dfe \U0001F600\r\n")},
        {"utf-8 mark", "\xef\xbb\xbf//x\ny\n", QStringLiteral("//x\r\ny\r\n")},
        {"windows-1252", "na\xefve \x80\x85\n", QStringLiteral("na\u00efve \u20ac\u2026\r\n")},
        // One stray byte makes the whole file Windows-1252.
        {"mixed", "\xc3\xa9 \xe9\n", QStringLiteral("\u00c3\u00a9 \u00e9\r\n")},
        // A last letter whose byte begins a UTF-8 sequence is no cut-off
        // UTF-8: the file is Windows-1252, and the letter is kept.
        {"windows-1252 ending in a letter", "Caf\xe9", QStringLiteral("Caf\u00e9\r\n")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(QStringLiteral("in.txt"), c.bytes);
        EXPECT_EQ(clsIO().OpenFile(clsIO::ioPlainText, path(QStringLiteral("in.txt"))), c.expected);
    }
    EXPECT_EQ(clsIO().OpenFile(clsIO::ioPlainText, QString()), QString());
    EXPECT_TRUE(hook_.messages.empty());
}

// The program's own files (contact.dat, chgtb.dat) leave out their "//"
// comment lines; a line with blanks before its "//" is kept. Read as UTF-8
// when the file is valid UTF-8 (a byte-order mark is no part of the first
// line), else in the Windows code page, as older files are.
TEST_F(OpenFileTest, OwnFilesLeaveOutTheirCommentLinesAndKeepEveryLetter)
{
    struct Case {
        QString what;
        QByteArray bytes;
        QString expected;
    };
    std::vector<Case> cases = {
        {QStringLiteral("every line a comment"), "//one\r\n//two\r\n", QString()},
        {QStringLiteral("comments among lines"), "//note\r\nmail: a@b\r\n  //kept\r\nCaf\xe9\n",
         QStringLiteral("mail: a@b\r\n  //kept\r\nCaf\u00e9\r\n")},
        {QStringLiteral("code page"), "//x\r\nna\xefve \x80\x85", QStringLiteral("na\u00efve \u20ac\u2026\r\n")},
    };
    for (const QString& text : everyScriptTexts()) {
        const QByteArray lines = "//note " + text.toUtf8() + "\r\n" + text.toUtf8() + "\r\n//" + text.toUtf8() + "\n";
        cases.push_back({text, lines, text + QStringLiteral("\r\n")});
        cases.push_back({text + QStringLiteral(" after a mark"), "\xef\xbb\xbf" + lines, text + QStringLiteral("\r\n")});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what.toStdString());
        writeFile(QStringLiteral("contact.dat"), c.bytes);
        EXPECT_EQ(clsIO().ReadTextFile(path(QStringLiteral("contact.dat"))), c.expected);
    }
}

// Binary and missing files are errors: ReadFile throws, OpenFile tells the
// user and gives nothing.
TEST_F(OpenFileTest, BinaryAndMissingFilesAreRefused)
{
    writeFile(QStringLiteral("zero.txt"), QByteArray("text\0more", 9));
    writeFile(QStringLiteral("controls.htm"), "\x01\x02\x03\x04\x05\x06 <p>x</p>");
    const struct {
        long format;
        QString file;
        long number;
    } cases[] = {
        {clsIO::ioPlainText, path(QStringLiteral("zero.txt")), 321},
        {clsIO::ioPlainText, fixture(QStringLiteral("letter.docx")), 321},
        {clsIO::ioPlainText, fixture(QStringLiteral("letter.doc")), 321},
        {clsIO::ioHtml, path(QStringLiteral("controls.htm")), 321},
        {clsIO::ioPlainText, path(QStringLiteral("none.txt")), 53},
        {clsIO::ioWordDocument, path(QStringLiteral("none.doc")), 53},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        EXPECT_EQ(readError(c.format, c.file), c.number);
        hook_.messages.clear();
        EXPECT_EQ(clsIO().OpenFile(c.format, c.file), QString());
        ASSERT_EQ(hook_.messages.size(), 1u);
        EXPECT_TRUE(hook_.messages[0].prompt.contains(QFileInfo(c.file).fileName()));
    }
    EXPECT_THROW(clsIO().ReadRichTextFile(path(QStringLiteral("zero.txt"))), NumberedError);
    // A rich-text file may hold any bytes in its pictures.
    writeFile(QStringLiteral("pic.rtf"), QByteArray("{\\rtf1 a\\bin2 \0\0}", 17));
    EXPECT_EQ(clsIO().ReadRichTextFile(path(QStringLiteral("pic.rtf"))),
              QString::fromLatin1("{\\rtf1 a\\bin2 \0\0}", 17));
}

// HTML: its plain text, without the marks of its pictures.
TEST_F(OpenFileTest, HtmlIsReducedToPlainText)
{
    writeFile(QStringLiteral("hide.css"), ".secret { display: none }\n");
    const QString sheet = QUrl::fromLocalFile(path(QStringLiteral("hide.css"))).toString();
    writeFile(QStringLiteral("page.html"),
              "<html><head><title>T</title><link rel=\"stylesheet\" type=\"text/css\" href=\"" + sheet.toUtf8() +
                  "\"></head><body><p>Caf&eacute; &amp; <b>tea</b>&nbsp;time</p>"
                  "<p class=\"secret\">Kept</p><img src=\"" + sheet.toUtf8() + "\"></body></html>");
    const QString text = clsIO().OpenFile(clsIO::ioHtml, path(QStringLiteral("page.html")));
    EXPECT_EQ(text, QStringLiteral("Caf\u00e9 & tea time\r\nKept"));
    EXPECT_FALSE(QString(text).remove(QStringLiteral("\r\n")).contains(QLatin1Char('\n')))
        << "lines end with CR LF";
}

// Word documents: converted by the separate program to rich text; one that
// is rich text inside is read as it stands.
TEST_F(OpenFileTest, WordDocumentsBecomeRichText)
{
    const QString rtf = clsIO().OpenFile(clsIO::ioWordDocument, fixture(QStringLiteral("letter.doc")));
    ASSERT_TRUE(rtf.startsWith(QStringLiteral("{\\rtf"))) << rtf.left(80).toStdString();
    const QString text = plainOf(rtf);
    EXPECT_TRUE(text.startsWith(QStringLiteral("Dear diary,\r\nCaf\u00e9 day: one & two.\r\nWe walked along the river"
                                               " at dusk and counted the boats that came in, line 1.\r\n")))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("line 6."))) << text.toStdString();

    QFile inside(fixture(QStringLiteral("rich-inside.doc")));
    ASSERT_TRUE(inside.open(QIODevice::ReadOnly));
    EXPECT_EQ(clsIO().OpenFile(clsIO::ioWordDocument, inside.fileName()), QString::fromLatin1(inside.readAll()));
    EXPECT_TRUE(hook_.messages.empty());
}

// The converter gets the file as one argument of an argument list, never
// through a shell, and its UTF-8 output is read as UTF-8.
TEST_F(OpenFileTest, ConverterGetsAnArgumentListAndGivesUtf8)
{
    fakeConverter("for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > \"$(dirname \"$0\")/args\"\n"
                  "printf 'Gr\\303\\274\\303\\237e \\342\\202\\254\\n\\nzwei\\n'\n");
    const QString name = QStringLiteral("$(touch pwned) `touch pwned2`; -x.doc");
    writeFile(name, "not really a document");

    const QString rtf = clsIO().ReadFile(clsIO::ioWordDocument, path(name));

    EXPECT_EQ(plainOf(rtf), QStringLiteral("Gr\u00fc\u00dfe \u20ac\r\n\r\nzwei"));
    QFile args(path(QStringLiteral("fakebin/args")));
    ASSERT_TRUE(args.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromLocal8Bit(args.readAll()),
              QStringLiteral("[-w]\n[0]\n[-m]\n[UTF-8.txt]\n[") + QFileInfo(path(name)).absoluteFilePath() +
                  QStringLiteral("]\n"));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("pwned"))));
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("pwned")));
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("pwned2")));
}

// A failing or hanging converter is an error; a hanging one is stopped at
// the time limit and does not live on.
TEST_F(OpenFileTest, FailingOrHangingConverterIsAnError)
{
    writeFile(QStringLiteral("a.doc"), "not really a document");
    clsIO::SetConverterTimeLimit(300);

    fakeConverter("echo 'is not a Word Document' >&2\nexit 1\n");
    try {
        clsIO().ReadFile(clsIO::ioWordDocument, path(QStringLiteral("a.doc")));
        ADD_FAILURE() << "no error";
    } catch (const NumberedError& e) {
        EXPECT_EQ(e.number(), 321);
        EXPECT_TRUE(e.description().contains(QStringLiteral("is not a Word Document"))) << e.what();
    }

    fakeConverter("echo $$ > \"$(dirname \"$0\")/pid\"\nexec sleep 30\n");
    EXPECT_EQ(readError(clsIO::ioWordDocument, path(QStringLiteral("a.doc"))), 321);
    QFile pidFile(path(QStringLiteral("fakebin/pid")));
    ASSERT_TRUE(pidFile.open(QIODevice::ReadOnly));
    const pid_t pid = pidFile.readAll().trimmed().toInt();
    ASSERT_GT(pid, 0);
    EXPECT_NE(::kill(pid, 0), 0) << "the converter was left running";

    qputenv("PATH", path(QStringLiteral("empty")).toLocal8Bit());
    EXPECT_EQ(readError(clsIO::ioWordDocument, path(QStringLiteral("a.doc"))), 321);
}

} // namespace
