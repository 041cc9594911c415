#include "core/Globals.h"
#include "core/ProgramFlags.h"
#include "core/clsUserOptions.h"
#include "editor/clsAutoCorrect.h"
#include "editor/clsTextStyles.h"
#include "editor/modRTFHyperLinks.h"
#include "panels/frmNotes.h"
#include "platform/ui/RichTextBox.h"
#include "platform/ui/Twips.h"
#include "support/EventSenders.h"
#include "support/ServicesFixture.h"

#include <QCoreApplication>
#include <QTextCursor>
#include <QtTest>
#include <functional>

namespace {

constexpr qint32 kBlue = 0xFF0000;
constexpr qint32 kStyleColor = 0x123456;

// The note window as the notes panel uses it: set up, shown modally while
// the user types, clicks and closes it, then read back through Results.
class NoteDialogTest : public ServicesFixture {
protected:
    void SetUp() override
    {
        ServicesFixture::SetUp();
        modRTFHyperLinks::WordUnderMouse.clear();
        gTextStyles = std::make_shared<clsTextStyles>();
        gTextStyles->Add(false, 0, false, false, false, false, kStyleColor, 14, QStringLiteral("Courier New"), 1,
                         QStringLiteral("Normal"), 0, false, QStringLiteral("Normal"));
    }

    void TearDown() override
    {
        ui::UnloadEveryForm();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        gTextStyles.reset();
        gAutoCorrect.reset();
        modRTFHyperLinks::WordUnderMouse.clear();
        ServicesFixture::TearDown();
    }

    // A new note: Mode 1, Clear, shown modally; `user` acts while it is
    // open and closes it with the close box unless it did so itself.
    frmNotes& newNote(const std::function<void(frmNotes&)>& user)
    {
        frmNotes& dialog = ui::defaultInstance<frmNotes>();
        dialog.SetMode(1);
        dialog.Clear();
        hook_.modalScripts[QStringLiteral("frmNotes")] = [&](ui::Form& form) {
            auto& note = static_cast<frmNotes&>(form);
            EXPECT_TRUE(note.isVisible());
            note.rtfNotes->setFocus();
            user(note);
            if (note.isVisible()) note.close();
        };
        dialog.Show(ui::vbModal);
        EXPECT_EQ(hook_.modalForms.back(), QStringLiteral("frmNotes"));
        return dialog;
    }

    // A point over the character at a Text offset of the note box.
    static QPoint over(ui::RichTextBox* box, int offset)
    {
        QTextCursor c(box->document());
        c.setPosition(box->documentPosition(offset));
        const QRect left = box->cursorRect(c);
        c.setPosition(box->documentPosition(offset) + 1);
        const QRect right = box->cursorRect(c);
        return QPoint((left.x() + right.x()) / 2, left.center().y());
    }

    // Moves the mouse over a character and clicks it.
    static void clickAt(ui::RichTextBox* box, int offset)
    {
        const QPoint at = over(box, offset);
        sendMouse(box->viewport(), QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
        QTest::mouseClick(box->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }

    // The colour and underline of a run of the box's text.
    static std::pair<std::optional<qint32>, std::optional<bool>> lookOf(ui::RichTextBox* box, int start, int length)
    {
        const int caret = box->SelStart();
        box->SetSelStart(start);
        box->SetSelLength(length);
        auto look = std::make_pair(box->SelColor(), box->SelUnderline());
        box->SetSelStart(caret);
        return look;
    }

    QStringList opened() const
    {
        QStringList urls;
        for (const QUrl& url : hook_.openedUrls) urls << url.toString();
        return urls;
    }
};

} // namespace

// The caption is the plain text up to 25 characters; a note that is empty,
// or untouched since Clear, hands back nothing to store.
TEST_F(NoteDialogTest, ResultsGiveTheTextAndACaptionOfAtMost25Characters)
{
    const QString k25 = QStringLiteral("abcdefghijklmnopqrstuvwxy");
    const struct {
        const char* name;
        std::function<void(frmNotes&)> user;
        QString caption;  // "" : nothing to store
    } cases[] = {
        {"25 characters", [&](frmNotes& n) { QTest::keyClicks(n.rtfNotes, k25); }, k25},
        {"26 characters", [&](frmNotes& n) { QTest::keyClicks(n.rtfNotes, k25 + QLatin1Char('z')); }, k25},
        {"a long note over lines",
         [&](frmNotes& n) {
             QTest::keyClicks(n.rtfNotes, QStringLiteral("Buy milk"));
             QTest::keyClick(n.rtfNotes, Qt::Key_Return);
             QTest::keyClicks(n.rtfNotes, QStringLiteral("and bread and more and more"));
         },
         QStringLiteral("Buy milk\r\nand bread and m")},
        {"a short note", [](frmNotes& n) { QTest::keyClicks(n.rtfNotes, QStringLiteral("Hi")); },
         QStringLiteral("Hi")},
        {"closed at once", [](frmNotes&) {}, QString()},
        {"typed and wiped out",
         [](frmNotes& n) {
             QTest::keyClicks(n.rtfNotes, QStringLiteral("ab"));
             QTest::keyClick(n.rtfNotes, Qt::Key_Backspace);
             QTest::keyClick(n.rtfNotes, Qt::Key_Backspace);
         },
         QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        frmNotes& dialog = newNote(c.user);
        const auto results = dialog.Results();
        EXPECT_EQ(results[1], c.caption);
        if (c.caption.isEmpty()) {
            EXPECT_EQ(results[0], QString()) << "an empty note adds nothing";
        } else {
            ASSERT_TRUE(results[0].startsWith(QLatin1String("{\\rtf"))) << results[0].toStdString();
            // The rich text is the note itself: it shows the same plain text.
            ui::RichTextBox check;
            check.SetTextRTF(results[0]);
            EXPECT_EQ(check.Text(), dialog.rtfNotes->Text());
        }
    }
    EXPECT_TRUE(hook_.messages.empty());
}

// An existing note shown again hands back its text once the user touches it.
TEST_F(NoteDialogTest, AnExistingNoteIsHandedBackChanged)
{
    frmNotes& dialog = ui::defaultInstance<frmNotes>();
    dialog.SetMode(2);
    dialog.rtfNotes->SetText(QStringLiteral("Old text"));
    dialog.SetCaption(QStringLiteral("Old text"));
    hook_.modalScripts[QStringLiteral("frmNotes")] = [](ui::Form& form) {
        auto& note = static_cast<frmNotes&>(form);
        EXPECT_EQ(note.Caption(), "Old text");
        note.rtfNotes->setFocus();
        QTest::keyClick(note.rtfNotes, Qt::Key_End);
        QTest::keyClicks(note.rtfNotes, QStringLiteral(" and new"));
        note.close();
    };
    dialog.Show(ui::vbModal);
    EXPECT_EQ(dialog.Results()[1], "Old text and new");
}

// A link word turns blue and underlined when a space follows it; the space
// and what follows stay as they were. Capital prefixes, plain words and a
// link word ended by Enter are left alone.
TEST_F(NoteDialogTest, LinkWordsAreMarkedAfterASpace)
{
    frmNotes& dialog = newNote([](frmNotes& n) {
        QTest::keyClicks(n.rtfNotes, QStringLiteral("see www.x.org now a@b.c HTTP://X.ORG plain www.y.org"));
        QTest::keyClick(n.rtfNotes, Qt::Key_Return);
        QTest::keyClicks(n.rtfNotes, QStringLiteral("end"));
    });
    ui::RichTextBox* box = dialog.rtfNotes;
    const QString text = box->Text();
    const auto look = [&](const QString& part) {
        const int at = text.indexOf(part);
        EXPECT_GE(at, 0) << part.toStdString();
        return lookOf(box, at, part.size());
    };
    const auto marked = std::make_pair(std::optional<qint32>(kBlue), std::optional<bool>(true));
    const auto plain = std::make_pair(std::optional<qint32>(kStyleColor), std::optional<bool>(false));
    EXPECT_EQ(look(QStringLiteral("www.x.org")), marked);
    EXPECT_EQ(look(QStringLiteral("a@b.c")), marked);
    EXPECT_EQ(look(QStringLiteral("see ")), plain);
    EXPECT_EQ(look(QStringLiteral(" now ")), plain) << "the space after a link keeps its look";
    EXPECT_EQ(look(QStringLiteral("HTTP://X.ORG")), plain);
    EXPECT_EQ(look(QStringLiteral("plain")), plain);
    EXPECT_EQ(look(QStringLiteral("www.y.org")), plain) << "Enter does not mark";
    EXPECT_EQ(look(QStringLiteral("end")), plain);
}

// A click on a link opens it as a web page or a mail link through the
// desktop; a file path or any other word opens nothing.
TEST_F(NoteDialogTest, AClickedLinkOpensAsAWebOrMailLinkOnly)
{
    const struct {
        const char* word;
        QStringList opened;
    } cases[] = {
        {"www.x.org", {QStringLiteral("http://www.x.org")}},
        {"https://x.org/a", {QStringLiteral("https://x.org/a")}},
        {"mailto:ann@x.org", {QStringLiteral("mailto:ann@x.org")}},
        {"ann@x.org", {QStringLiteral("mailto:ann@x.org")}},
        {"/etc/passwd", {}},
        {"file:///etc/passwd", {}},
        {"plain", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        hook_.openedUrls.clear();
        const QString word = QString::fromLatin1(c.word);
        newNote([&](frmNotes& n) {
            QTest::keyClicks(n.rtfNotes, QStringLiteral("go ") + word + QStringLiteral(" now"));
            clickAt(n.rtfNotes, 3 + 2);
        });
        EXPECT_EQ(opened(), c.opened);
        EXPECT_TRUE(hook_.started.empty()) << "nothing is started as a program";
    }
}

// The space runs auto-correct on the word before it.
TEST_F(NoteDialogTest, AutoCorrectRunsOnSpace)
{
    gUserOptions->UserID(7);
    gUserOptions->AutoCorrectText(true);
    writeFile(QStringLiteral("Bin/7/auto.dat"), "teh;the\r\n");
    gAutoCorrect = std::make_unique<clsAutoCorrect>();
    frmNotes& dialog = newNote([](frmNotes& n) { QTest::keyClicks(n.rtfNotes, QStringLiteral("teh cat teh")); });
    EXPECT_EQ(dialog.rtfNotes->Text(), "the cat teh") << "only a word followed by a space";
}

// The close box hides the note and keeps it for Results; once the program
// is closing the window unloads instead.
TEST_F(NoteDialogTest, TheCloseBoxHidesUnlessTheProgramIsClosing)
{
    frmNotes& dialog = newNote([](frmNotes& n) { QTest::keyClicks(n.rtfNotes, QStringLiteral("Keep me")); });
    EXPECT_FALSE(dialog.isVisible());
    ASSERT_EQ(ui::loadedInstance<frmNotes>(), &dialog);
    EXPECT_EQ(dialog.Results()[1], "Keep me");

    gFlags.Closing = true;
    dialog.Show();
    dialog.close();
    EXPECT_EQ(ui::loadedInstance<frmNotes>(), nullptr);
}

// The note box writes in the account's "Normal" style on yellow; without
// that style the box keeps its own font and nothing is shown to the user.
TEST_F(NoteDialogTest, TheBoxTakesTheNormalStyleOnYellow)
{
    for (const bool highColor : {true, false}) {
        SCOPED_TRACE(highColor);
        gFlags.HighColor = highColor;
        frmNotes& dialog = newNote([](frmNotes& n) { QTest::keyClicks(n.rtfNotes, QStringLiteral("Hello")); });
        const qint32 yellow = highColor ? 0xC0FFFF : 0xFFFF;
        EXPECT_EQ(dialog.BackColor(), yellow);
        EXPECT_EQ(dialog.rtfNotes->BackColor(), yellow);
        dialog.rtfNotes->SetSelStart(0);
        dialog.rtfNotes->SetSelLength(5);
        EXPECT_EQ(dialog.rtfNotes->SelFontName(), std::optional<QString>(QStringLiteral("Courier New")));
        EXPECT_EQ(dialog.rtfNotes->SelFontSize(), std::optional<double>(14));
        EXPECT_EQ(dialog.rtfNotes->SelColor(), std::optional<qint32>(kStyleColor));
        dialog.Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    gTextStyles->Remove("Normal");
    frmNotes& dialog = newNote([](frmNotes& n) { QTest::keyClicks(n.rtfNotes, QStringLiteral("Hello")); });
    EXPECT_EQ(dialog.Results()[1], "Hello");
    EXPECT_TRUE(hook_.messages.empty()) << "a missing style is logged silently";
}

// The box fills the window from 120 twips in, its right margin 0.89 of its
// width.
TEST_F(NoteDialogTest, ResizingKeepsTheBoxAndItsMargin)
{
    frmNotes& dialog = ui::defaultInstance<frmNotes>();
    dialog.Show();
    dialog.resize(400, 300);
    QCoreApplication::processEvents();
    const double width = dialog.ScaleWidth() - 120;
    EXPECT_EQ(dialog.rtfNotes->x(), ui::twips(120));
    EXPECT_NEAR(dialog.rtfNotes->width(), ui::twips(width), 1);
    EXPECT_NEAR(dialog.rtfNotes->RightMargin(), 0.89 * width, 1);
}
