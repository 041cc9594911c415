// Undo and the edit keys act where the user types: in the editor, its own
// history back to the text it was given; in a day's notes or keywords, that
// field, leaving the entry alone.
#include "support/EditKeysFixture.h"

namespace {

class EditKeysTest : public EditKeysFixture {};

class EditorUndoTest : public EditKeysTest, public testing::WithParamInterface<std::tuple<Editor, Way>> {};

// Typing, a paste and a formatting change are taken back one by one, back to
// the text the editor was given and no further; what is saved then is that.
TEST_P(EditorUndoTest, UndoTakesBackTypingPasteAndFormatToTheLoadedTextAndNoFurther)
{
    const auto [editor, way] = GetParam();
    ui::RichTextBox* box = show(editor, QStringLiteral("Stored words"));
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(main->focusWidget(), box);
    press(Qt::Key_End, Qt::ControlModifier);
    typeHere(QStringLiteral(" first"));
    typeHere(QStringLiteral(" Second"));
    QApplication::clipboard()->setText(QStringLiteral("PASTED"));
    press(Qt::Key_V, Qt::ControlModifier);
    for (int i = 0; i < 3; ++i) press(Qt::Key_Left, Qt::ShiftModifier);
    press(Qt::Key_B, Qt::ControlModifier);
    ASSERT_EQ(box->Text().trimmed(), "Stored words first SecondPASTED");
    ASSERT_TRUE(tailBold(box, 3));

    undo(way);
    EXPECT_EQ(box->Text().trimmed(), "Stored words first SecondPASTED");
    EXPECT_FALSE(tailBold(box, 3)) << "the formatting goes first";
    undo(way);
    EXPECT_EQ(box->Text().trimmed(), "Stored words first Second") << "then the paste";
    undo(way);
    EXPECT_EQ(box->Text().trimmed(), "Stored words") << "then the typing, as one run";
    for (int i = 0; i < 5; ++i) undo(way);
    EXPECT_EQ(box->Text().trimmed(), "Stored words") << "never past the loaded text";

    // The editor saves what is on screen.
    if (editor == Editor::DailyDiary)
        gEditDiary->SaveData(true, false);
    else
        gFreeForm->SaveData();
    EXPECT_EQ(stored(editor), "Stored words");
    EXPECT_TRUE(hook_.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(BothEditorsEveryWay, EditorUndoTest,
                         testing::Combine(testing::Values(Editor::DailyDiary, Editor::FreeForm),
                                          testing::Values(Way::CtrlZ, Way::EditMenu, Way::MainBar)),
                         [](const testing::TestParamInfo<std::tuple<Editor, Way>>& info) {
                             return std::string(nameOf(std::get<0>(info.param))) + "_" +
                                    nameOf(std::get<1>(info.param));
                         });

// The editing bar's Undo is a one-level swap: three letters typed, it takes
// back the third; a second Undo brings it back. Ctrl+Z meanwhile stays the
// box's own undo.
TEST_F(EditKeysTest, TheEditingBarsUndoSwapsTheLastKeyOnly)
{
    ui::RichTextBox* box = show(Editor::DailyDiary, QStringLiteral("Stored"));
    press(Qt::Key_End, Qt::ControlModifier);
    typeHere(QStringLiteral("abc"));
    clickTool(QStringLiteral("mnuUndo"));
    EXPECT_EQ(box->Text().trimmed(), "Storedab");
    clickTool(QStringLiteral("mnuUndo"));
    EXPECT_EQ(box->Text().trimmed(), "Storedabc");
    main->txtDiary->setFocus();
    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(box->Text().trimmed(), "Stored");
}

// Another day shown: neither undo brings back what the box showed before.
TEST_F(EditKeysTest, NoUndoReachesTheTextOfTheDayShownBefore)
{
    addDay(daily, QDate(2026, 12, 2), QStringLiteral("Second day"));
    ui::RichTextBox* box = show(Editor::DailyDiary, QStringLiteral("First day"));
    open(QDate(2026, 12, 2));
    clickTab(tabCaptions().indexOf(shortDate(QDate(2026, 12, 1))) + 1);
    main->txtDiary->setFocus();
    press(Qt::Key_End, Qt::ControlModifier);
    typeHere(QStringLiteral(" typed"));
    clickTab(tabCaptions().indexOf(shortDate(QDate(2026, 12, 2))) + 1);
    ASSERT_EQ(box->Text().trimmed(), "Second day");

    main->txtDiary->setFocus();
    for (int i = 0; i < 3; ++i) press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(box->Text().trimmed(), "Second day");
    clickTool(QStringLiteral("mnuUndo"));
    EXPECT_EQ(box->Text().trimmed(), "Second day");
}

// ---- edit keys typed in a day's notes or keywords ---------------------------------

enum class Field { Keywords, Notes };
enum class Keys { Cut, Copy, Paste, Undo, SelectAll, SelectAllThenCut };

struct FieldCase {
    Field field;
    Keys keys;
};

const char* nameOf(Field f) { return f == Field::Keywords ? "Keywords" : "Notes"; }
const char* nameOf(Keys k)
{
    switch (k) {
    case Keys::Cut: return "CtrlX";
    case Keys::Copy: return "CtrlC";
    case Keys::Paste: return "CtrlV";
    case Keys::Undo: return "CtrlZ";
    case Keys::SelectAll: return "CtrlA";
    case Keys::SelectAllThenCut: return "CtrlA_CtrlX";
    }
    return "";
}

class FieldKeysTest : public EditKeysTest, public testing::WithParamInterface<FieldCase> {
protected:
    // Types "rain", selects it back to the start, then the keys: into a field
    // of the main window, or into a lone box of the same kind.
    static void typeThenPress(QWidget* target, Keys keys)
    {
        QTest::keyClicks(target, QStringLiteral("rain"));
        QTest::keyClick(target, Qt::Key_Left, Qt::ShiftModifier);
        QTest::keyClick(target, Qt::Key_Left, Qt::ShiftModifier);
        switch (keys) {
        case Keys::Cut: QTest::keyClick(target, Qt::Key_X, Qt::ControlModifier); break;
        case Keys::Copy: QTest::keyClick(target, Qt::Key_C, Qt::ControlModifier); break;
        case Keys::Paste: QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier); break;
        case Keys::Undo: QTest::keyClick(target, Qt::Key_Z, Qt::ControlModifier); break;
        case Keys::SelectAll: QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier); break;
        case Keys::SelectAllThenCut:
            QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(target, Qt::Key_X, Qt::ControlModifier);
            break;
        }
    }
    // The field's text and selection.
    static QString stateOf(QWidget* w)
    {
        if (auto* line = qobject_cast<QLineEdit*>(w)) return line->text() + '|' + line->selectedText();
        auto* box = qobject_cast<ui::RichTextBox*>(w);
        return box->Text().trimmed() + '|' + box->SelText();
    }
};

// Each key acts on the field typed in, as that field's own key does in a box
// of its kind standing alone, and leaves the entry's text, selection and
// history alone: the entry's own Undo still takes back its own typing.
TEST_P(FieldKeysTest, EditKeysActOnTheFieldTypedInAndLeaveTheEntryAlone)
{
    const FieldCase c = GetParam();
    ui::RichTextBox* diary = show(Editor::DailyDiary, QStringLiteral("The ferry left at noon."));
    press(Qt::Key_End, Qt::ControlModifier);
    typeHere(QStringLiteral(" Calm sea."));
    diary->SetSelStart(4);
    diary->SetSelLength(5);
    ASSERT_EQ(diary->SelText(), "ferry");
    const int history = diary->document()->availableUndoSteps();

    QWidget* field = c.field == Field::Keywords ? static_cast<QWidget*>(main->txtDiaryBottom[0])
                                                : static_cast<QWidget*>(main->rtfDiaryBottom);
    QWidget* lone = c.field == Field::Keywords ? static_cast<QWidget*>(new QLineEdit)
                                               : static_cast<QWidget*>(new ui::RichTextBox);
    const std::unique_ptr<QWidget> owner(lone);
    lone->show();

    QApplication::clipboard()->setText(QStringLiteral("sun"));
    typeThenPress(lone, c.keys);
    const QString expected = stateOf(lone);
    const QString expectedClipboard = QApplication::clipboard()->text();

    activate();
    QApplication::clipboard()->setText(QStringLiteral("sun"));
    QTest::mouseClick(field, Qt::LeftButton);
    field->setFocus();
    ASSERT_EQ(main->focusWidget(), field);
    typeThenPress(field, c.keys);

    EXPECT_EQ(stateOf(field), expected);
    EXPECT_EQ(QApplication::clipboard()->text(), expectedClipboard);
    EXPECT_EQ(diary->Text().trimmed(), "The ferry left at noon. Calm sea.");
    EXPECT_EQ(diary->SelText(), "ferry");
    EXPECT_EQ(diary->document()->availableUndoSteps(), history);

    // The entry is saved whole; its own undo still has its own typing.
    gEditDiary->SaveData(true, false);
    EXPECT_EQ(stored(Editor::DailyDiary), "The ferry left at noon. Calm sea.");
    diary->setFocus();
    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(diary->Text().trimmed(), "The ferry left at noon.");
}

INSTANTIATE_TEST_SUITE_P(EveryKeyInBothFields, FieldKeysTest,
                         testing::ValuesIn([] {
                             std::vector<FieldCase> cases;
                             for (Field f : {Field::Keywords, Field::Notes})
                                 for (Keys k : {Keys::Cut, Keys::Copy, Keys::Paste, Keys::Undo, Keys::SelectAll,
                                                Keys::SelectAllThenCut})
                                     cases.push_back({f, k});
                             return cases;
                         }()),
                         [](const testing::TestParamInfo<FieldCase>& info) {
                             return std::string(nameOf(info.param.field)) + "_" + nameOf(info.param.keys);
                         });

// The keys' expectations above come from a lone box; here is what they are,
// so that a lone box doing nothing could not pass them.
TEST_F(EditKeysTest, InTheKeywordsFieldCutAndSelectAllTakeTheFieldsText)
{
    ui::RichTextBox* diary = show(Editor::DailyDiary, QStringLiteral("The ferry left at noon."));
    diary->SetSelStart(4);
    diary->SetSelLength(5);
    QLineEdit* keywords = main->txtDiaryBottom[0];
    QTest::mouseClick(keywords, Qt::LeftButton);
    keywords->setFocus();
    QTest::keyClicks(keywords, QStringLiteral("rain"));
    press(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(keywords->selectedText(), "rain");
    press(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(keywords->text(), "");
    EXPECT_EQ(QApplication::clipboard()->text(), "rain");
    press(Qt::Key_V, Qt::ControlModifier);
    press(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(keywords->text(), "rainrain");
    EXPECT_EQ(diary->Text().trimmed(), "The ferry left at noon.");
}

} // namespace
