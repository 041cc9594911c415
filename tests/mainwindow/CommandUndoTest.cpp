// A command from the editing bar - a style, a font, a size, a colour - is one
// step of the box's history: one Ctrl+Z gives back the format it changed.
#include "support/EditKeysFixture.h"

#include "editor/modFonts.h"
#include "platform/ui/CommandBarCombo.h"

#include <QToolBar>

namespace {

class CommandUndoTest : public EditKeysFixture {
protected:
    void SetUp() override
    {
        modFonts::gFontList = QStringList{QStringLiteral("Arial"), QStringLiteral("Georgia"),
                                          QStringLiteral("Times New Roman")};
        EditKeysFixture::SetUp();
        // Georgia 20, bold, italic, underlined, blue, centred, bulleted and
        // indented.
        gTextStyles->Add(true, 2, false, true, true, true, 0xFF0000, 20, QStringLiteral("Georgia"), 2,
                         QStringLiteral("Heading"), 720, false, QStringLiteral("Heading"));
    }

    void TearDown() override
    {
        EditKeysFixture::TearDown();
        modFonts::gFontList.reset();
    }

    ui::CommandBarComboBox* combo(const char* name) const
    {
        return main->abEdit->toolBar(QStringLiteral("tbFormat"))->findChild<ui::CommandBarComboBox*>(name);
    }

    // Picks an entry of one of the editing bar's combos, as the user does.
    void pick(const char* name, const QString& entry)
    {
        ui::CommandBarComboBox* shown = combo(name);
        ASSERT_NE(shown, nullptr) << name;
        ASSERT_TRUE(pickComboEntry(shown, entry)) << entry.toStdString();
    }
};

// A line selected, each command changes its format; one Ctrl+Z gives back
// the box's rich text exactly as it was, and the redo key does the command
// again whole.
TEST_F(CommandUndoTest, OneUndoTakesBackAStyleAFontASizeOrAColour)
{
    const struct {
        const char* what;
        std::function<void()> command;
    } cases[] = {
        {"style", [this] { pick("cboTextStyle", QStringLiteral("Heading")); }},
        {"font", [this] { pick("cboFonts", QStringLiteral("Georgia")); }},
        {"size", [this] { pick("cboSizes", QStringLiteral("20")); }},
        {"colour", [this] { clickTool(QStringLiteral("mnuRedText")); }},
    };
    ui::RichTextBox* box = show(Editor::DailyDiary, QStringLiteral("A line to style"));
    box->setFocus();
    press(Qt::Key_End, Qt::ControlModifier);
    press(Qt::Key_Return);
    typeHere(QStringLiteral("and a line after it"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        box->setFocus();
        press(Qt::Key_Home, Qt::ControlModifier);
        press(Qt::Key_End, Qt::ShiftModifier);
        ASSERT_EQ(box->SelText(), "A line to style");
        const QString before = box->TextRTF();

        c.command();
        const QString after = box->TextRTF();
        ASSERT_NE(after, before) << "the command changed the format";
        box->setFocus();
        press(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(box->TextRTF(), before);
        press(Qt::Key_Y, Qt::ControlModifier);
        EXPECT_EQ(box->TextRTF(), after);
        press(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(box->TextRTF(), before);
    }
    EXPECT_EQ(box->Text().trimmed(), "A line to style\r\nand a line after it");
}

} // namespace
