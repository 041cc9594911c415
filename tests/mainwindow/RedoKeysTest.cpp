// The platform's Redo keys do again, step by step, what Undo took back, in
// every rich text box, until the user changes the text again.
#include "support/EditKeysFixture.h"

namespace {

enum class RedoKey { CtrlY, CtrlShiftZ };

const char* nameOf(RedoKey k) { return k == RedoKey::CtrlY ? "CtrlY" : "CtrlShiftZ"; }

class RedoKeysTest : public EditKeysFixture {
protected:
    void redo(RedoKey key)
    {
        if (key == RedoKey::CtrlY) press(Qt::Key_Y, Qt::ControlModifier);
        else press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    }
};

class EditorRedoTest : public RedoKeysTest, public testing::WithParamInterface<std::tuple<Editor, RedoKey>> {};

// Typing, a paste and a format change, undone to the loaded text, come back
// one by one with the redo key, each to the very text it made; Ctrl+Z and the
// redo key then go back and forth; a new change ends what is left to redo.
TEST_P(EditorRedoTest, RedoBringsBackTypingPasteAndFormatStepByStepUntilTheTextChanges)
{
    const auto [editor, key] = GetParam();
    ui::RichTextBox* box = show(editor, QStringLiteral("Stored words"));
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(main->focusWidget(), box);
    std::vector<QString> states{box->TextRTF()};
    press(Qt::Key_End, Qt::ControlModifier);
    typeHere(QStringLiteral(" first"));
    typeHere(QStringLiteral(" second"));
    states.push_back(box->TextRTF());
    QApplication::clipboard()->setText(QStringLiteral("PASTED"));
    press(Qt::Key_V, Qt::ControlModifier);
    states.push_back(box->TextRTF());
    selectLeft(6);
    press(Qt::Key_B, Qt::ControlModifier);
    ASSERT_TRUE(tailBold(box, 6));
    states.push_back(box->TextRTF());
    ASSERT_EQ(box->Text().trimmed(), "Stored words first secondPASTED");

    for (int i = 3; i > 0; --i) press(Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(box->TextRTF(), states[0]);

    for (size_t i = 1; i < states.size(); ++i) {
        redo(key);
        EXPECT_EQ(box->TextRTF(), states[i]) << "redo " << i;
    }
    redo(key);
    EXPECT_EQ(box->TextRTF(), states.back()) << "nothing more to redo";

    // Back and forth over the paste.
    press(Qt::Key_Z, Qt::ControlModifier);
    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(box->TextRTF(), states[1]);
    redo(key);
    EXPECT_EQ(box->TextRTF(), states[2]);
    press(Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(box->TextRTF(), states[1]);

    // A caret move keeps what is left to redo; typing ends it.
    press(Qt::Key_Home);
    press(Qt::Key_End, Qt::ControlModifier);
    redo(key);
    EXPECT_EQ(box->TextRTF(), states[2]);
    press(Qt::Key_Z, Qt::ControlModifier);
    typeHere(QStringLiteral("!"));
    const QString typed = box->TextRTF();
    redo(key);
    redo(key);
    EXPECT_EQ(box->TextRTF(), typed);
    EXPECT_EQ(box->Text().trimmed(), "Stored words first second!");

    // What is on screen is what is saved.
    if (editor == Editor::DailyDiary)
        gEditDiary->SaveData(true, false);
    else
        gFreeForm->SaveData();
    EXPECT_EQ(stored(editor), "Stored words first second!");
    EXPECT_TRUE(hook_.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(BothEditorsBothKeys, EditorRedoTest,
                         testing::Combine(testing::Values(Editor::DailyDiary, Editor::FreeForm),
                                          testing::Values(RedoKey::CtrlY, RedoKey::CtrlShiftZ)),
                         [](const testing::TestParamInfo<std::tuple<Editor, RedoKey>>& info) {
                             return std::string(nameOf(std::get<0>(info.param))) + "_" +
                                    nameOf(std::get<1>(info.param));
                         });

// The day's notes, a rich text box without an editing bar, redo too.
TEST_F(RedoKeysTest, TheNotesRedoWhatWasUndone)
{
    show(Editor::DailyDiary, QStringLiteral("The entry"));
    ui::RichTextBox* notes = main->rtfDiaryBottom;
    QTest::mouseClick(notes, Qt::LeftButton);
    notes->setFocus();
    typeHere(QStringLiteral("Buy bread."));
    QApplication::clipboard()->setText(QStringLiteral(" Eggs."));
    press(Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(notes->Text().trimmed(), "Buy bread. Eggs.");
    press(Qt::Key_Z, Qt::ControlModifier);
    press(Qt::Key_Z, Qt::ControlModifier);
    ASSERT_EQ(notes->Text().trimmed(), "");
    redo(RedoKey::CtrlY);
    EXPECT_EQ(notes->Text().trimmed(), "Buy bread.");
    redo(RedoKey::CtrlShiftZ);
    EXPECT_EQ(notes->Text().trimmed(), "Buy bread. Eggs.");
    EXPECT_EQ(main->txtDiary->Text().trimmed(), "The entry");
}

} // namespace
