#include "FindFixture.h"

#include "platform/ui/Twips.h"

#include <QApplication>
#include <QLabel>
#include <functional>

namespace {

class FindDialogTest : public FindFixture {
protected:
    // The biography's box in front, holding `text`, the caret at `caret`.
    ui::RichTextBox& editor(const QString& text, int caret = 0)
    {
        inFront(5);
        ui::RichTextBox& box = *main->rtfBio;
        box.SetText(text);
        box.SetSelStart(caret);
        box.SetSelLength(0);
        return box;
    }
};

// Find Next with the caret at the top selects each occurrence in turn, case
// ignored, Enter pressing it from the find box; past the last it tells the
// user, keeps the last match selected and does not wrap.
TEST_F(FindDialogTest, FindNextStepsThroughTheTextThenTellsNothingIsLeft)
{
    ui::RichTextBox& box = editor(QStringLiteral("The cat sat.\nA CAT ran. Cat."));
    frmFind& find = open(1);
    type(find.txtFind, QStringLiteral("cat"));

    QStringList selections;
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(find.txtFind, Qt::Key_Return);
        selections << selection(box);
        EXPECT_EQ(box.SelText().toLower(), QStringLiteral("cat"));
        EXPECT_EQ(find.txtFind->selectedText(), QStringLiteral("cat")) << "the find box's text is selected again";
    }
    // The line break counts two characters, as the box's offsets do.
    EXPECT_EQ(selections, (QStringList{QStringLiteral("4+3"), QStringLiteral("16+3"), QStringLiteral("25+3")}));
    EXPECT_TRUE(takeMessages().isEmpty());

    click(find.cmdAction[0]);
    EXPECT_EQ(takeMessages(), QStringList{kNotFound});
    EXPECT_EQ(selection(box), QStringLiteral("25+3")) << "the last match stays selected";
    EXPECT_TRUE(find.isVisible()) << "the dialog is shown again after the message";
    EXPECT_EQ(box.Text(), QStringLiteral("The cat sat.\r\nA CAT ran. Cat.")) << "finding changes nothing";
}

// What Replace and Replace All change and report, from the caret or the
// selection: the occurrence shown is replaced; those before the caret stay.
TEST_F(FindDialogTest, ReplaceAndReplaceAllFromTheCaretOrTheOccurrenceShown)
{
    const struct {
        const char* what;
        const char* text;
        int selStart;
        int selLength;
        const char* find;
        const char* replace;
        int button;  // 2 Replace, 3 Replace All
        const char* after;
        const char* selected;  // the box's selection afterwards
        const char* message;   // "" for none
    } cases[] = {
        {"all: three after the caret, one before", "cat dog cat cat Cat", 4, 0, "cat", "emu", 3,
         "cat dog emu emu emu", "16+3", "Replace All: 3 replacements were made."},
        {"all: exactly one", "a cat", 0, 0, "CAT", "dog", 3, "a dog", "2+3", "Replace All: 1 replacement was made."},
        {"all: none", "a dog", 0, 0, "cat", "emu", 3, "a dog", "0+0", "Replace All: 0 replacements were made."},
        {"all: from the end of a selection that is no occurrence", "cat cat cat", 0, 5, "cat", "x", 3, "cat cat x",
         "8+1", "Replace All: 1 replacement was made."},
        {"all: from the occurrence shown", "cat cat cat", 4, 3, "cat", "x", 3, "cat x x", "6+1",
         "Replace All: 2 replacements were made."},
        {"all: a text that holds the find text", "ab ab", 0, 0, "ab", "abab", 3, "abab abab", "5+4",
         "Replace All: 2 replacements were made."},
        {"all: replaced by nothing", "a-b-c", 0, 0, "-", "", 3, "abc", "2+0", "Replace All: 2 replacements were made."},
        {"one: the next after the caret, left selected", "cat cat", 1, 0, "cat", "tiger", 2, "cat tiger", "4+5", ""},
        {"one: the occurrence shown", "cat cat", 0, 3, "CAT", "dog", 2, "dog cat", "0+3", ""},
        {"one: caret after the last", "cat cat", 7, 0, "cat", "dog", 2, "cat cat", "7+0", "Find: Search text was not found."},
        {"one: empty find text", "cat", 0, 0, "", "dog", 2, "cat", "0+0", "Find: Search text was not found."},
        {"all: empty find text", "cat", 0, 0, "", "dog", 3, "cat", "0+0", "Replace All: 0 replacements were made."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ui::RichTextBox& box = editor(QString::fromUtf8(c.text), c.selStart);
        box.SetSelLength(c.selLength);
        frmFind& find = open(2);
        type(find.txtFind, QString::fromUtf8(c.find));
        type(find.txtReplace, QString::fromUtf8(c.replace));
        click(find.cmdAction[c.button]);
        EXPECT_EQ(box.Text(), QString::fromUtf8(c.after));
        EXPECT_EQ(selection(box), QString::fromUtf8(c.selected));
        const QString message = QString::fromUtf8(c.message);
        EXPECT_EQ(takeMessages(), message.isEmpty() ? QStringList() : QStringList{message});
        EXPECT_TRUE(find.isVisible());
    }
}

// Find Next shows an occurrence, Replace replaces that one and leaves the
// new text selected; pressed again it goes on to the next, even when the
// new text reads as the find text.
TEST_F(FindDialogTest, ReplaceAfterFindNextReplacesTheOneShownThenGoesOn)
{
    ui::RichTextBox& box = editor(QStringLiteral("x cat y cat z cat"));
    frmFind& find = open(2);
    type(find.txtFind, QStringLiteral("cat"));
    type(find.txtReplace, QStringLiteral("CAT"));
    click(find.cmdAction[0]);
    ASSERT_EQ(selection(box), QStringLiteral("2+3"));
    click(find.cmdAction[2]);
    EXPECT_EQ(box.Text(), QStringLiteral("x CAT y cat z cat"));
    EXPECT_EQ(selection(box), QStringLiteral("2+3"));
    click(find.cmdAction[2]);
    EXPECT_EQ(box.Text(), QStringLiteral("x CAT y CAT z cat"));
    click(find.cmdAction[2]);
    click(find.cmdAction[2]);
    EXPECT_EQ(box.Text(), QStringLiteral("x CAT y CAT z CAT"));
    EXPECT_EQ(takeMessages(), QStringList{kNotFound});
}

// Replace All is one edit: one undo brings the text back; protected text
// is passed over.
TEST_F(FindDialogTest, ReplaceAllIsOneUndoStepAndLeavesProtectedTextAlone)
{
    ui::RichTextBox& box = editor(QStringLiteral("one cat two cat three cat"));
    box.SetSelStart(8);
    box.SetSelLength(7);
    box.SetSelProtected(true);  // "two cat"
    box.SetSelStart(0);
    box.SetSelLength(0);
    frmFind& find = open(2);
    type(find.txtFind, QStringLiteral("cat"));
    type(find.txtReplace, QStringLiteral("owl"));
    click(find.cmdAction[3]);
    EXPECT_EQ(box.Text(), QStringLiteral("one owl two cat three owl"));
    EXPECT_EQ(takeMessages(), QStringList{QStringLiteral("Replace All: 2 replacements were made.")});
    box.Undo();
    EXPECT_EQ(box.Text(), QStringLiteral("one cat two cat three cat"));
}

// Each editor panel's own box is searched and changed; the list panels are
// searched but never changed; home, the public diary and the bin do nothing.
TEST_F(FindDialogTest, EachPanelWorksOnItsOwnControl)
{
    const struct {
        long code;
        ui::RichTextBox* frmContainer::*box;
    } editors[] = {{1, &frmContainer::txtDiary},
                   {5, &frmContainer::rtfBio},
                   {6, &frmContainer::rtfScrapbook},
                   {7, &frmContainer::rtfLists},
                   {8, &frmContainer::rtfFreeForm}};
    for (const auto& e : editors) (main->*e.box)->SetText(QStringLiteral("a cat"));
    for (const auto& e : editors) {
        SCOPED_TRACE(e.code);
        inFront(e.code);
        ui::RichTextBox& box = *(main->*e.box);
        box.SetSelStart(0);
        frmFind& find = open(2);
        type(find.txtFind, QStringLiteral("cat"));
        type(find.txtReplace, QStringLiteral("dog"));
        click(find.cmdAction[0]);
        EXPECT_EQ(selection(box), QStringLiteral("2+3"));
        click(find.cmdAction[3]);
        EXPECT_EQ(box.Text(), QStringLiteral("a dog"));
        EXPECT_EQ(takeMessages(), QStringList{QStringLiteral("Replace All: 1 replacement was made.")})
            << "the occurrence shown by Find Next is replaced";
    }
    for (const auto& e : editors)
        EXPECT_EQ((main->*e.box)->Text(), QStringLiteral("a dog")) << "each box changed once, by its own panel";

    // No control, or a list that is never changed.
    for (long code : {0L, 2L, 9L, 3L, 4L, 10L, 11L}) {
        SCOPED_TRACE(code);
        inFront(code);
        frmFind& find = open(2);
        type(find.txtFind, QStringLiteral("dog"));
        click(find.cmdAction[2]);
        click(find.cmdAction[3]);
        EXPECT_TRUE(takeMessages().isEmpty());
        if (code == 0 || code == 2 || code == 9) {
            click(find.cmdAction[0]);
            EXPECT_TRUE(takeMessages().isEmpty());
        }
    }
    for (const auto& e : editors) EXPECT_EQ((main->*e.box)->Text(), QStringLiteral("a dog"));
    // Cancel closes it on every panel.
    frmFind& find = open(1);
    click(find.cmdAction[1]);
    EXPECT_EQ(ui::loadedInstance<frmFind>(), nullptr);
}

// A box not open for editing (no entry open) is searched but keeps its text.
TEST_F(FindDialogTest, ALockedBoxIsNotChanged)
{
    ui::RichTextBox& box = editor(QStringLiteral("a cat"));
    box.SetLocked(true);
    frmFind& find = open(2);
    type(find.txtFind, QStringLiteral("cat"));
    type(find.txtReplace, QStringLiteral("dog"));
    click(find.cmdAction[0]);
    EXPECT_EQ(selection(box), QStringLiteral("2+3"));
    click(find.cmdAction[2]);
    click(find.cmdAction[3]);
    EXPECT_EQ(box.Text(), QStringLiteral("a cat"));
    EXPECT_TRUE(takeMessages().isEmpty());
    box.SetLocked(false);
}

// The two layouts: the find layout hides the replace box, its label and the
// two replace buttons, and is shorter; the mode can change while it is open.
TEST_F(FindDialogTest, TheFindAndTheReplaceLayouts)
{
    inFront(5);
    frmFind& find = open(1);
    auto shown = [&] {
        QStringList names;
        for (QWidget* w : std::initializer_list<QWidget*>{find.lblCaptions[0], find.txtFind, find.lblCaptions[1],
                                                          find.txtReplace, find.cmdAction[0], find.cmdAction[1],
                                                          find.cmdAction[2], find.cmdAction[3]})
            if (w->isVisibleTo(&find)) names << w->objectName();
        return names;
    };
    EXPECT_EQ(find.Caption(), QStringLiteral("Find"));
    EXPECT_EQ(shown(), (QStringList{"lblCaptions0", "txtFind", "cmdAction0", "cmdAction1"}));
    EXPECT_NEAR(find.Height() + frmFind::kFrameAllowance, frmFind::kFindHeight, 20);
    EXPECT_TRUE(find.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(find.lblCaptions[0]->text(), QStringLiteral("Fi&nd What:"));
    EXPECT_EQ(find.cmdAction[0]->text(), QStringLiteral("&Find Next"));

    open(2);
    EXPECT_EQ(ui::loadedInstance<frmFind>(), &find) << "one instance";
    EXPECT_EQ(find.Caption(), QStringLiteral("Find/Replace"));
    EXPECT_EQ(shown().size(), 8);
    EXPECT_NEAR(find.Height() + frmFind::kFrameAllowance, frmFind::kReplaceHeight, 20);
    EXPECT_EQ(find.lblCaptions[1]->text(), QStringLiteral("Re&place With:"));
    EXPECT_EQ(find.cmdAction[2]->text(), QStringLiteral("&Replace"));
    EXPECT_EQ(find.cmdAction[3]->text(), QStringLiteral("Replace &All"));
    // Every control lies inside the window.
    for (QWidget* w : find.findChildren<QWidget*>()) {
        if (w->isVisibleTo(&find)) {
            EXPECT_TRUE(find.rect().contains(w->geometry())) << w->objectName().toStdString();
        }
    }
}

// The dialog opens with the focus in the find box; each box selects its
// whole text when it gets the focus, so typing replaces it.
TEST_F(FindDialogTest, EachBoxSelectsItsTextWhenItGetsTheFocus)
{
    ui::RichTextBox& box = editor(QStringLiteral("one two"));
    frmFind& first = open(2);
    type(first.txtFind, QStringLiteral("one"));
    type(first.txtReplace, QStringLiteral("1"));
    click(first.cmdAction[1]);

    frmFind& find = open(2);
    find.activateWindow();
    QApplication::setActiveWindow(&find);
    QCoreApplication::processEvents();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&find));
    EXPECT_EQ(QApplication::focusWidget(), find.txtFind);
    EXPECT_EQ(find.txtFind->selectedText(), QStringLiteral("one"));
    QTest::keyClick(find.txtFind, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), find.txtReplace);
    EXPECT_EQ(find.txtReplace->selectedText(), QStringLiteral("1"));
    QTest::keyClicks(find.txtReplace, QStringLiteral("2"));
    QTest::keyClick(find.txtReplace, Qt::Key_Tab, Qt::ShiftModifier);
    QTest::keyClicks(find.txtFind, QStringLiteral("two"));
    click(find.cmdAction[3]);
    EXPECT_EQ(box.Text(), QStringLiteral("one 2"));
    EXPECT_EQ(takeMessages(), QStringList{QStringLiteral("Replace All: 1 replacement was made.")});
}

// The texts last used come back at the next opening; an empty box leaves
// the text kept before, whether the dialog is closed by Cancel, Esc or the
// close box.
TEST_F(FindDialogTest, TheLastTextsAreKeptForTheNextOpening)
{
    inFront(5);
    const std::function<void(frmFind&)> closers[] = {
        [](frmFind& f) { click(f.cmdAction[1]); },
        [](frmFind& f) { QTest::keyClick(f.txtFind, Qt::Key_Escape); },
        [](frmFind& f) { f.close(); },
    };
    for (const auto& close : closers) {
        frmFind& find = open(2);
        type(find.txtFind, QStringLiteral("needle"));
        type(find.txtReplace, QStringLiteral("thread"));
        close(find);
        ASSERT_EQ(ui::loadedInstance<frmFind>(), nullptr);

        frmFind& again = open(1);
        EXPECT_EQ(again.txtFind->text(), QStringLiteral("needle"));
        EXPECT_EQ(again.txtReplace->text(), QStringLiteral("thread"));
        type(again.txtFind, QString());
        type(again.txtReplace, QStringLiteral("yarn"));
        close(again);

        frmFind& third = open(2);
        EXPECT_EQ(third.txtFind->text(), QStringLiteral("needle")) << "an empty box keeps the last text";
        EXPECT_EQ(third.txtReplace->text(), QStringLiteral("yarn"));
        type(third.txtFind, QStringLiteral("other"));
        close(third);
    }
}

} // namespace
