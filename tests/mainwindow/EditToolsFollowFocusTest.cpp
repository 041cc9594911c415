// The Edit menu, the main bar and the editors' own bars enable and carry
// out Cut, Copy, Paste and Undo in the text control the user is in, never in
// a box the user is not in.
#include "support/EditKeysFixture.h"

#include <QLineEdit>
#include <QMenu>

namespace {

enum class Place { Notes, Keywords, FreeFormItem, Biography };

const char* nameOf(Place p)
{
    switch (p) {
    case Place::Notes: return "Notes";
    case Place::Keywords: return "Keywords";
    case Place::FreeFormItem: return "FreeFormItem";
    case Place::Biography: return "Biography";
    }
    return "";
}

class EditToolsFollowFocusTest : public EditKeysFixture {
protected:
    // The day shown first, as the user's day starts; then the focus put in
    // `place`, which holds "Garden" and nothing to undo, the caret at its end.
    QWidget* focusIn(Place place)
    {
        showDay(QStringLiteral("Garden"), QStringLiteral("Garden"));
        QWidget* field = nullptr;
        switch (place) {
        case Place::Notes: field = main->rtfDiaryBottom; break;
        case Place::Keywords: field = main->txtDiaryBottom[0]; break;
        case Place::FreeFormItem: field = show(Editor::FreeForm, QStringLiteral("Garden")); break;
        case Place::Biography: field = showBiography(QStringLiteral("Garden")); break;
        }
        if (!field) return nullptr;
        QTest::mouseClick(field, Qt::LeftButton);
        field->setFocus();
        press(Qt::Key_End, Qt::ControlModifier);
        return field;
    }

    // The day 2026-12-01 of the diary shown, with these notes and keywords.
    ui::RichTextBox* showDay(const QString& notes, const QString& keywords = {})
    {
        const QDate day(2026, 12, 1);
        addDay(daily, day, QStringLiteral("A day in the diary."), false, keywords);
        database().execute(QStringLiteral("UPDATE ddJournal SET Notes = ?"), {richText(notes)});
        change(2, daily);
        open(day);
        return focusOn(main->txtDiary);
    }

    // The states of Cut, Copy, Paste and Undo in the Edit menu, opened as
    // the user opens it, and afterwards on the main bar: "cut copy paste
    // undo" with a "-" for each one disabled.
    QString editMenuStates()
    {
        QMenu* menu = openEditMenu();
        EXPECT_NE(menu, nullptr);
        if (!menu) return {};
        const auto in = [menu](const char* name, const char* shown) {
            return QString::fromLatin1(enabledIn(menu, name) ? shown : "-");
        };
        const QString inMenu = QStringList{in("mnuCut", "cut"), in("mnuCopy", "copy"), in("mnuPaste", "paste"),
                                           in("mnuUndo", "undo")}
                                   .join(QLatin1Char(' '));
        menu->hide();
        const auto onBar = [this](const char* name, const char* shown) {
            return QString::fromLatin1(enabledOnMainBar(name) ? shown : "-");
        };
        const QString onMainBar = QStringList{onBar("mnuCut", "cut"), onBar("mnuCopy", "copy"),
                                              onBar("mnuPaste", "paste"), onBar("mnuUndo", "undo")}
                                      .join(QLatin1Char(' '));
        EXPECT_EQ(onMainBar, inMenu) << "the main bar shows what the menu showed";
        return inMenu;
    }
};

class EditMenuInFieldTest : public EditToolsFollowFocusTest, public testing::WithParamInterface<Place> {};

// In each place, the Edit menu and the main bar enable Cut and Copy over a
// selection there, Paste while the clipboard holds text, Undo once there is
// typing to undo; and Edit › Copy copies that selection.
TEST_P(EditMenuInFieldTest, CutCopyPasteAndUndoFollowTheFieldTheUserIsIn)
{
    QWidget* field = focusIn(GetParam());
    ASSERT_NE(field, nullptr);
    ASSERT_EQ(main->focusWidget(), field);
    QApplication::clipboard()->clear();
    EXPECT_EQ(editMenuStates(), "- - - -") << "a caret, an empty clipboard, nothing typed";

    typeHere(QStringLiteral(" roses"));
    selectLeft(5);
    EXPECT_EQ(editMenuStates(), "cut copy - undo") << "a selection and typing to undo";

    QApplication::clipboard()->setText(QStringLiteral("tulips"));
    press(Qt::Key_End);
    EXPECT_EQ(editMenuStates(), "- - paste undo");

    selectLeft(5);
    QMenu* menu = openEditMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(clickPopupItem(menu, QStringLiteral("mnuCopy")));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("roses"));
    EXPECT_EQ(main->txtDiary->Text().trimmed(), "A day in the diary.");
}

// Opened from the keyboard, the menu bar takes the focus while the menu
// shows: the Edit menu still judges, and acts in, the field the user was in.
TEST_P(EditMenuInFieldTest, TheEditMenuOpenedWithAltEFollowsTheFieldToo)
{
    QWidget* field = focusIn(GetParam());
    ASSERT_NE(field, nullptr);
    typeHere(QStringLiteral(" roses"));
    selectLeft(5);

    QTest::keyClick(field, Qt::Key_E, Qt::AltModifier);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(enabledIn(menu, "mnuCut"));
    EXPECT_TRUE(enabledIn(menu, "mnuCopy"));
    EXPECT_TRUE(enabledOnMainBar("mnuCopy"));
    QApplication::clipboard()->clear();
    // Down to Copy, and Enter.
    for (int i = 0; i < 8 && !(menu->activeAction() && menu->activeAction()->data() == QStringLiteral("mnuCopy")); ++i)
        QTest::keyClick(menu, Qt::Key_Down);
    ASSERT_TRUE(menu->activeAction());
    QTest::keyClick(menu, Qt::Key_Return);
    QCoreApplication::processEvents();

    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("roses"));
    EXPECT_EQ(main->txtDiary->Text().trimmed(), "A day in the diary.");
}

INSTANTIATE_TEST_SUITE_P(NotesKeywordsFreeFormBiography, EditMenuInFieldTest,
                         testing::Values(Place::Notes, Place::Keywords, Place::FreeFormItem, Place::Biography),
                         [](const testing::TestParamInfo<Place>& info) { return std::string(nameOf(info.param)); });

// With the cursor in the day's notes, the diary's editing bar cuts, copies,
// pastes and undoes in the notes; the entry keeps its text, its selection
// and its history, and the focus stays in the notes.
TEST_F(EditToolsFollowFocusTest, TheEditingBarsEditToolsActOnTheNotesTheUserIsIn)
{
    ui::RichTextBox* diary = showDay(QStringLiteral("Buy bread."));
    diary->setFocus();
    press(Qt::Key_End, Qt::ControlModifier);
    typeHere(QStringLiteral(" Read two chapters."));
    const QString entry = diary->TextRTF();
    const int history = diary->document()->availableUndoSteps();
    ui::RichTextBox* notes = main->rtfDiaryBottom;
    const auto entryLeftAlone = [&](const char* after) {
        EXPECT_EQ(diary->TextRTF(), entry) << after;
        EXPECT_EQ(diary->document()->availableUndoSteps(), history) << after;
        EXPECT_EQ(main->focusWidget(), notes) << after;
    };

    QTest::mouseClick(notes, Qt::LeftButton);
    notes->setFocus();
    press(Qt::Key_End, Qt::ControlModifier);
    typeHere(QStringLiteral(" Also milk."));
    clickTool(QStringLiteral("mnuUndo"));
    EXPECT_EQ(notes->Text().trimmed(), "Buy bread.");
    entryLeftAlone("Undo");

    QApplication::clipboard()->setText(QStringLiteral(" Eggs."));
    clickTool(QStringLiteral("mnuPaste"));
    EXPECT_EQ(notes->Text().trimmed(), "Buy bread. Eggs.");
    entryLeftAlone("Paste");

    // The bar's Cut and Copy are enabled by the selection in the notes.
    EXPECT_FALSE(barButton(main->abEdit, QStringLiteral("mnuCopy"))->isEnabled());
    selectLeft(5);
    EXPECT_TRUE(barButton(main->abEdit, QStringLiteral("mnuCopy"))->isEnabled());
    EXPECT_TRUE(barButton(main->abEdit, QStringLiteral("mnuCut"))->isEnabled());
    clickTool(QStringLiteral("mnuCopy"));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Eggs."));
    press(Qt::Key_Left, Qt::ShiftModifier);
    clickTool(QStringLiteral("mnuCut"));
    EXPECT_EQ(notes->Text().trimmed(), "Buy bread.");
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral(" Eggs."));
    entryLeftAlone("Cut");

    // Back in the entry, its own Undo still takes back its own typing.
    diary->setFocus();
    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(diary->Text().trimmed(), "A day in the diary.");

    gEditDiary->SaveData(true, false);
    EXPECT_EQ(stored(Editor::DailyDiary), "A day in the diary.");
    EXPECT_TRUE(database()
                    .scalar(QStringLiteral("SELECT Notes FROM ddJournal"))
                    .asText()
                    .contains(QStringLiteral("Buy bread.")));
}

// In the keywords too; and with the focus back in the entry, the bar acts on
// the entry again.
TEST_F(EditToolsFollowFocusTest, TheEditingBarActsOnTheKeywordsThenOnTheEntryAgain)
{
    ui::RichTextBox* diary = showDay(QString());
    QLineEdit* keywords = main->txtDiaryBottom[0];
    QTest::mouseClick(keywords, Qt::LeftButton);
    keywords->setFocus();
    typeHere(QStringLiteral("rain"));
    QApplication::clipboard()->setText(QStringLiteral(" wind"));
    clickTool(QStringLiteral("mnuPaste"));
    EXPECT_EQ(keywords->text(), "rain wind");
    clickTool(QStringLiteral("mnuUndo"));
    EXPECT_EQ(keywords->text(), "rain");
    EXPECT_EQ(diary->Text().trimmed(), "A day in the diary.");

    diary->setFocus();
    press(Qt::Key_End, Qt::ControlModifier);
    clickTool(QStringLiteral("mnuPaste"));
    EXPECT_EQ(diary->Text().trimmed(), "A day in the diary. wind");
    EXPECT_EQ(keywords->text(), "rain");
    EXPECT_EQ(main->focusWidget(), diary);
}

} // namespace
