#include "EditBotFixture.h"

#include "exchange/clsIO.h"
#include "support/FakeWordConverter.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

namespace {

const QString kLoadError = QStringLiteral("There was an error loading the file: ");

// A rich-text file: a bold word in the first paragraph, a centred second
// paragraph in another font and size.
const QByteArray kRichFile = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}}\\f0\\fs20 File \\b bold\\b0  "
                             "line\\par\\qc\\f1\\fs30 Second\\par}";

// The Word document the fixtures hold, as its converted text starts.
const QString kLetterStart = QStringLiteral("Dear diary,\r\nCaf\u00e9 day: one & two.\r\nWe walked along the river at "
                                            "dusk and counted the boats that came in, line 1.\r\n");

QString fixture(const QString& name)
{
    return QStringLiteral(QUILLORY_SOURCE_DIR "/tests/fixtures/insert/") + name;
}

// The biography's editor inserting files through its bar's Insert Text File
// command, with the file chosen in a scripted open dialog.
class LoadTextFileTest : public EditBotFixture {
protected:

    // Chooses the file in the open dialog of the bar's command.
    void insertThroughBar(const QString& file)
    {
        hook_.messages.clear();
        hook_.fileAnswers = {ui::FileDialogAnswer{file, 1}};
        click(QStringLiteral("mnuInsertText"));
    }

    void undo() { click(QStringLiteral("mnuUndo")); }

    bool loadErrorShown(const QString& file) const
    {
        for (const auto& m : hook_.messages)
            if (m.prompt.contains(kLoadError + file + QStringLiteral(" Please make sure that the file was either"))
                && m.prompt.contains(QStringLiteral("binary files cannot be loaded into Quillory directly.")))
                return true;
        return false;
    }

    // Puts scripts in front of the search path as the Word converter.
    void fakeConverter(const QByteArray& script) { converter_.install(path(QStringLiteral("fakebin")), script); }

    void setEntry(const QString& text, int selStart, int selLength)
    {
        box->SetText(text);
        select(selStart, selLength);
        bot->DropUndoSnapshot();
    }

    FakeWordConverter converter_;
};

// Each kind of file, told by the ending after the last point, goes in its
// own way; a file that cannot be read changes nothing and says so. Undo
// brings back the entry as it was before a successful insertion.
TEST_F(LoadTextFileTest, InsertsEachKindOfFileAndUndoTakesItOut)
{
    const QString entry = QStringLiteral("aXXb");
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("old.rtf"))));
    const struct {
        const char* name;   // written to the test folder, or a fixture's name
        QByteArray bytes;   // empty: a fixture
        QString expected;   // "": the entry stays as it was and the error is shown
        const char* bold = nullptr;  // a part of the file that keeps its bold
    } cases[] = {
        // Rich text goes after the whole entry, whatever the selection.
        {"LETTER.Rtf", kRichFile, QStringLiteral("aXXb\r\nFile bold line\r\nSecond"), "bold"},
        // Plain text replaces the selection, every line of it, "//" lines too.
        {"notes.txt", "// a note of the user's\none\r\ntwo\n", QStringLiteral("a// a note of the user's\r\none\r\ntwo\r\nb")},
        {"notes", "//kept\n  // kept, not at the start\nlast",
         QStringLiteral("a//kept\r\n  // kept, not at the start\r\nlast\r\nb")},
        {"archive.rtf.txt", "plain\n", QStringLiteral("aplain\r\nb")},
        {"notes_rtf", "plain words\n", QStringLiteral("aplain words\r\nb")},
        {"old.rtf/readme", "inside a folder\n", QStringLiteral("ainside a folder\r\nb")},
        // Encodings: UTF-8 when the file is valid UTF-8, else Windows-1252.
        {"utf8.txt", "Caf\xc3\xa9 \xe2\x82\xac 5 \xe2\x80\x94 \xce\xb1\n",
         QStringLiteral("aCaf\u00e9 \u20ac 5 \u2014 \u03b1\r\nb")},
        {"bom.txt", "\xef\xbb\xbf\xc3\xbc" "ber\n", QStringLiteral("a\u00fcber\r\nb")},
        {"ansi.txt", "Caf\xe9 \x80 5 \x93q\x94\n", QStringLiteral("aCaf\u00e9 \u20ac 5 \u201cq\u201d\r\nb")},
        // HTML: its plain text in place of the selection.
        {"page.htm",
         "<html><head><title>Title</title></head><body><p>Caf&eacute; <b>one</b></p><p>two</p></body></html>",
         QStringLiteral("aCaf\u00e9 one\r\ntwob")},
        {"page.HTML", "<p>\xc3\xa9t\xc3\xa9 &amp; <i>more</i></p>", QStringLiteral("a\u00e9t\u00e9 & moreb")},
        // Word documents: the converted text; a document that is rich text
        // inside is read as rich text.
        {"letter.doc", {}, QString()},
        {"rich-inside.doc", {}, QStringLiteral("aWritten by a word processor as rich text.\r\n\r\n\r\n\r\nb"),
         "rich text"},
        // Binary files and unreadable files are refused.
        {"letter.docx", {}, QString()},
        {"photo.txt", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10", 20), QString()},
        {"picture.rtf", QByteArray("GIF89a\x01\0\x01\0\x80\0\0\0\0\0", 16), QString()},
        {"missing.txt", "<not written>", QString()},
        {"missing.rtf", "<not written>", QString()},
    };
    for (const auto& c : cases) {
        const QString name = QString::fromLatin1(c.name);
        SCOPED_TRACE(c.name);
        QString file = path(name);
        if (c.bytes.isEmpty()) file = fixture(name);
        else if (!name.startsWith(QLatin1String("missing"))) writeFile(name, c.bytes);
        setEntry(entry, 1, 2);

        insertThroughBar(file);

        const bool refused = c.expected.isEmpty() && name != QLatin1String("letter.doc");
        if (refused) {
            EXPECT_EQ(box->Text(), entry) << "nothing changes";
            EXPECT_TRUE(loadErrorShown(file));
            continue;
        }
        EXPECT_TRUE(hook_.messages.empty());
        if (name == QLatin1String("letter.doc")) {
            const QString text = box->Text();
            EXPECT_TRUE(text.startsWith(QStringLiteral("a") + kLetterStart)) << text.toStdString();
            EXPECT_TRUE(text.endsWith(QStringLiteral("line 6.\r\nb"))) << text.toStdString();
        } else {
            EXPECT_EQ(box->Text(), c.expected);
        }
        if (c.bold) {
            const QString bold = QString::fromLatin1(c.bold);
            select(box->Text().indexOf(bold), bold.size());
            EXPECT_EQ(box->SelBold(), std::optional<bool>(true)) << c.bold;
            select(0, 1);
            EXPECT_EQ(box->SelBold(), std::optional<bool>(false));
        }
        EXPECT_TRUE(bot->IsDirty());
        undo();
        EXPECT_EQ(box->Text(), entry) << "Undo restores the entry";
    }
}

// The entry comes first and the file after it, set off by a line break; the
// file keeps its formatting, the caret stands at the start of the file's
// content, and Undo brings back the entry with its own formatting.
TEST_F(LoadTextFileTest, RichTextFileFollowsTheEntryWithItsFormatting)
{
    writeFile(QStringLiteral("letter.rtf"), kRichFile);
    const struct {
        const char* entry;
        int selStart, selLength;
        const char* expected;
        int caret;
    } cases[] = {
        {"Hello", 0, 0, "Hello\r\nFile bold line\r\nSecond", 7},
        {"Hello", 1, 3, "Hello\r\nFile bold line\r\nSecond", 7},
        {"one\r\ntwo\r\n", 9, 0, "one\r\ntwo\r\n\r\nFile bold line\r\nSecond", 12},
        {"", 0, 0, "\r\nFile bold line\r\nSecond", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        setEntry(QString::fromLatin1(c.entry), c.selStart, c.selLength);
        box->SetSelItalic(true);
        const QString before = box->TextRTF();

        insertThroughBar(path(QStringLiteral("letter.rtf")));

        EXPECT_TRUE(hook_.messages.empty());
        EXPECT_EQ(box->Text(), QString::fromLatin1(c.expected));
        EXPECT_EQ(box->SelStart(), c.caret);
        EXPECT_EQ(box->SelLength(), 0);
        const int file = c.caret;
        select(file + 5, 4);
        EXPECT_EQ(box->SelBold(), std::optional<bool>(true)) << "the file's bold word";
        select(file, 4);
        EXPECT_EQ(box->SelBold(), std::optional<bool>(false));
        EXPECT_EQ(box->SelFontName(), std::optional<QString>(QStringLiteral("Arial")));
        select(file + 16, 6);
        EXPECT_EQ(box->SelFontName(), std::optional<QString>(QStringLiteral("Courier New")));
        EXPECT_EQ(box->SelFontSize(), std::optional<double>(15));
        EXPECT_EQ(box->SelAlignment(), std::optional<int>(ui::RichTextBox::rtfCenter)) << "the last paragraph's own";

        undo();
        EXPECT_EQ(box->Text(), QString::fromLatin1(c.entry));
        EXPECT_EQ(box->TextRTF(), before);
    }
}

// A rich-text file that cannot be read leaves the entry as it was, not twice.
TEST_F(LoadTextFileTest, FailedRichTextLoadLeavesTheEntryOnce)
{
    setEntry(QStringLiteral("Hello"), 2, 0);
    box->SetSelBold(true);
    box->SetSelText(QStringLiteral("B"));
    const QString before = box->TextRTF();
    const QString missing = path(QStringLiteral("gone.rtf"));

    insertThroughBar(missing);

    EXPECT_EQ(box->Text(), QStringLiteral("HeBllo"));
    EXPECT_EQ(box->TextRTF(), before);
    EXPECT_TRUE(loadErrorShown(missing));
}

// A converter that fails, hangs or is missing: the error is shown and the
// entry stays as it was.
TEST_F(LoadTextFileTest, FailingWordConverterChangesNothing)
{
    const QString doc = fixture(QStringLiteral("letter.doc"));
    const struct {
        const char* what;
        QByteArray script;  // empty: no converter on the path at all
    } cases[] = {
        {"exits with an error", "echo 'I cannot read this' >&2\nexit 1\n"},
        {"is killed", "kill -9 $$\n"},
        {"hangs", "exec sleep 20\n"},
        {"is missing", {}},
    };
    clsIO::SetConverterTimeLimit(300);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.script.isEmpty()) qputenv("PATH", path(QStringLiteral("nothing-here")).toLocal8Bit());
        else fakeConverter(c.script);
        setEntry(QStringLiteral("aXXb"), 1, 2);

        QElapsedTimer clock;
        clock.start();
        insertThroughBar(doc);

        // The hanging converter would take 20 s.
        EXPECT_LT(clock.elapsed(), 15000) << "the converter is stopped at its time limit";
        EXPECT_EQ(box->Text(), QStringLiteral("aXXb"));
        EXPECT_EQ(box->SelText(), QStringLiteral("XX"));
        EXPECT_TRUE(loadErrorShown(doc));
    }
}

// The selection's protected text cannot be replaced: the error is shown and
// nothing changes.
TEST_F(LoadTextFileTest, ProtectedSelectionIsNotReplaced)
{
    writeFile(QStringLiteral("notes.txt"), "new\n");
    setEntry(QStringLiteral("keep this"), 0, 4);
    box->SetSelProtected(true);
    select(0, 6);

    insertThroughBar(path(QStringLiteral("notes.txt")));

    EXPECT_EQ(box->Text(), QStringLiteral("keep this"));
    EXPECT_TRUE(loadErrorShown(path(QStringLiteral("notes.txt"))));
}

} // namespace
