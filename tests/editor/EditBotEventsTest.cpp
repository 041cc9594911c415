#include "EditBotFixture.h"

#include <QApplication>
#include <QFocusEvent>


namespace {

class EditBotEventsTest : public EditBotFixture {};

// The shortcuts act on key release with exactly the modifiers of the table;
// other modifier combinations leave the selection alone.
TEST_F(EditBotEventsTest, KeyTableTogglesAttributesOnExactModifiers)
{
    using Getter = std::optional<bool> (ui::RichTextBox::*)() const;
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        Getter attribute;
        const char* tool;
        bool toggles;
    } cases[] = {
        {Qt::Key_B, Qt::ControlModifier, &ui::RichTextBox::SelBold, "mnuBold", true},
        {Qt::Key_I, Qt::ControlModifier, &ui::RichTextBox::SelItalic, "mnuItalics", true},
        {Qt::Key_U, Qt::ControlModifier, &ui::RichTextBox::SelUnderline, "mnuUnderline", true},
        {Qt::Key_T, Qt::ControlModifier, &ui::RichTextBox::SelStrikeThru, "mnuStrikethru", true},
        {Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier, &ui::RichTextBox::SelBold, "mnuBold", false},
        {Qt::Key_U, Qt::ControlModifier | Qt::ShiftModifier, &ui::RichTextBox::SelUnderline, "mnuUnderline", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tool << " modifiers " << c.modifiers.toInt());
        box->SetText(QStringLiteral("Plain words"));
        select(0, 11);
        box->SetSelBold(false);
        box->SetSelItalic(false);
        box->SetSelUnderline(false);
        box->SetSelStrikeThru(false);
        select(0, 5);
        tool(c.tool)->SetChecked(false);
        QTest::keyClick(box, c.key, c.modifiers);
        EXPECT_EQ((box->*c.attribute)(), std::optional<bool>(c.toggles));
        EXPECT_EQ(tool(c.tool)->Checked(), c.toggles);
        EXPECT_EQ(box->Text(), QStringLiteral("Plain words")) << "the key types nothing";
    }
}

// Ctrl let go before the letter, as a quick hand does: the key still counts
// with the Ctrl it was pressed with, and typing goes on in bold.
TEST_F(EditBotEventsTest, CtrlLetGoBeforeTheLetterStillToggles)
{
    box->setFocus();
    QTest::keyClicks(box, QStringLiteral("a"));
    QTest::keyPress(box, Qt::Key_Control);
    QTest::keyPress(box, Qt::Key_B, Qt::ControlModifier);
    QTest::keyRelease(box, Qt::Key_Control, Qt::ControlModifier);
    QTest::keyRelease(box, Qt::Key_B);
    QTest::keyClicks(box, QStringLiteral("bc"));
    EXPECT_EQ(box->Text(), QStringLiteral("abc"));
    select(1, 2);
    EXPECT_EQ(box->SelBold(), std::optional<bool>(true));
    select(0, 1);
    EXPECT_EQ(box->SelBold(), std::optional<bool>(false));
}

TEST_F(EditBotEventsTest, CtrlBOnAPartlyBoldSelectionMakesAllBoldThenNone)
{
    box->SetText(QStringLiteral("half bold"));
    select(0, 4);
    box->SetSelBold(true);
    select(0, 9);
    ASSERT_FALSE(box->SelBold().has_value());

    QTest::keyClick(box, Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(box->SelBold(), std::optional<bool>(true));
    EXPECT_TRUE(tool("mnuBold")->Checked());

    QTest::keyClick(box, Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(box->SelBold(), std::optional<bool>(false));
    EXPECT_FALSE(tool("mnuBold")->Checked());
}

// Ctrl+B on protected text changes nothing and shows nothing.
TEST_F(EditBotEventsTest, ShortcutOnProtectedTextIsQuietlyRefused)
{
    box->SetText(QStringLiteral("locked words"));
    select(0, 6);
    box->SetSelProtected(true);
    tool("mnuBold")->SetChecked(false);
    QTest::keyClick(box, Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(box->SelBold(), std::optional<bool>(false));
    EXPECT_FALSE(tool("mnuBold")->Checked());
    EXPECT_TRUE(hook_.messages.empty()) << messages().join('\n').toStdString();
}

TEST_F(EditBotEventsTest, EveryKeyMarksDirtyAndReplacesTheSnapshot)
{
    box->SetText(QStringLiteral("abc"));
    bot->IsDirty(false);
    bot->DropUndoSnapshot();
    select(3, 0);
    QTest::keyClick(box, Qt::Key_Left);
    EXPECT_TRUE(bot->IsDirty()) << "even a key that changes nothing";
    EXPECT_TRUE(bot->HasUndoSnapshot());
    EXPECT_EQ(box->SelStart(), 2);
}

// In a window of its own (a contact's description, a template), the box's
// Ctrl+Z takes back the user's steps one at a time - a deletion, then a run
// of typing - never stopping at the points the controller takes on each key,
// and never going back past the text the box was given.
TEST_F(EditBotEventsTest, CtrlZInTheBoxTakesBackStepsNotTheControllersPoints)
{
    box->SetTextRTF(QStringLiteral("{\\rtf1\\ansi Start\\par}"));
    box->setFocus();
    QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(box, QStringLiteral(" Hello World"));
    QTest::keyClick(box, Qt::Key_Backspace);
    ASSERT_EQ(box->Text().trimmed(), QStringLiteral("Start Hello Worl"));
    QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(box->Text().trimmed(), QStringLiteral("Start Hello World"));
    QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(box->Text().trimmed(), QStringLiteral("Start"));
    QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(box->Text().trimmed(), QStringLiteral("Start"));
}

// The snapshot is taken on each key press, so Undo takes back only the last
// key; a second Undo brings it back.
TEST_F(EditBotEventsTest, UndoSwapsWithTheSnapshotOfTheLastKey)
{
    box->setFocus();
    QTest::keyClicks(box, QStringLiteral("abc"));
    ASSERT_EQ(box->Text(), QStringLiteral("abc"));

    click(QStringLiteral("mnuUndo"));
    EXPECT_EQ(box->Text(), QStringLiteral("ab"));
    EXPECT_EQ(box->SelStart(), 2);

    click(QStringLiteral("mnuUndo"));
    EXPECT_EQ(box->Text(), QStringLiteral("abc"));
    EXPECT_EQ(box->SelStart(), 3);
}

// Another entry shown: Undo must not bring back the previous entry's text,
// and Undo with no snapshot at all leaves the box alone.
TEST_F(EditBotEventsTest, UndoWithoutASnapshotChangesNothing)
{
    box->setFocus();
    QTest::keyClicks(box, QStringLiteral("first entry"));
    ASSERT_TRUE(bot->HasUndoSnapshot());

    box->SetTextRTF(QStringLiteral("{\\rtf1 second entry}"));
    bot->DropUndoSnapshot();
    click(QStringLiteral("mnuUndo"));
    EXPECT_EQ(box->Text(), QStringLiteral("second entry"));

    click(QStringLiteral("mnuUndo"));
    EXPECT_EQ(box->Text(), QStringLiteral("second entry"));
}

TEST_F(EditBotEventsTest, F7AloneMovesTheCaretToTheEndAndModifiedF7DoesNot)
{
    box->SetText(QStringLiteral("some words here"));
    const struct {
        Qt::KeyboardModifiers modifiers;
        int caretAfter;
    } cases[] = {{Qt::NoModifier, 15}, {Qt::ControlModifier, 4}, {Qt::AltModifier, 4}, {Qt::ShiftModifier, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.modifiers.toInt());
        select(4, 0);
        QTest::keyClick(box, Qt::Key_F7, c.modifiers);
        EXPECT_EQ(box->SelStart(), c.caretAfter);
    }
}

TEST_F(EditBotEventsTest, RightButtonShowsTheEditPopup)
{
    QStringList shown;
    QObject::connect(bar, &ui::CommandBar::PopupShown,
                     [&shown](ui::CommandBarBand* band, const QPoint&) { shown << band->Name(); });
    const QPoint inside(40, 20);
    QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, inside);
    QTest::mouseClick(box->viewport(), Qt::MiddleButton, {}, inside);
    EXPECT_EQ(shown.count(), 0);

    QTest::mouseClick(box->viewport(), Qt::RightButton, {}, inside);
    EXPECT_EQ(shown, QStringList{QStringLiteral("PopupEdit")});
    if (QMenu* menu = bar->ActivePopup()) menu->hide();
}

TEST_F(EditBotEventsTest, TheBoxGivesUpItsTabStopWhenFocused)
{
    box->setFocusPolicy(Qt::StrongFocus);
    QFocusEvent focusIn(QEvent::FocusIn, Qt::MouseFocusReason);
    QApplication::sendEvent(box, &focusIn);
    EXPECT_FALSE(box->focusPolicy() & Qt::TabFocus);
    EXPECT_TRUE(box->focusPolicy() & Qt::ClickFocus);
}

} // namespace
