/*
 * Exercises the helpers that forms share: sounds, link labels, window placement, text selection,
 * clipboard edits and carrying formatting from one selection to another. The tests call them on
 * real Qt widgets and read the outcome back from the widget, the return value, the sounds recorded
 * in hook_ or error.log. Two helpers depend on state outside their arguments: PlaySound obeys
 * gUserOptions, and ResetRTFState applies the style that RecordRTFState last saved.
 */
#include "core/Globals.h"
#include "core/clsErrors.h"
#include "core/clsUserOptions.h"
#include "core/modDeclarationsForms.h"
#include "editor/clsTextStyle.h"
#include "platform/ui/RichTextBox.h"
#include "platform/ui/OleColor.h"
#include "support/ServicesFixture.h"

#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

using namespace modDeclarations;

namespace {

class FormHelpersTest : public ServicesFixture {
protected:
    void SetUp() override
    {
        ServicesFixture::SetUp();
        // Its failures are read from the error log.
        makeAnInstallation();
    }
    static QColor fore(const QLabel& l) { return l.palette().color(QPalette::WindowText); }
};

} // namespace

TEST_F(FormHelpersTest, SoundsPlayOnlyWhenTheAccountWantsThem)
{
    PlaySound(SoundStart);
    PlaySound(SoundClick, QStringLiteral("/x.wav"));
    EXPECT_TRUE(hook_.sounds.empty());

    gUserOptions->EnableSounds(true);
    PlaySound(SoundStart);
    PlaySound(SoundDelete);
    PlaySound(SoundClick, QStringLiteral("/x.wav"));
    // With no path given, code 5 still reaches the hook, as the empty last entry of the list
    // below.
    PlaySound(5);
    EXPECT_EQ(hook_.sounds, (std::vector<QString>{folder_ + "/def_st.wav", folder_ + "/def_x.wav", "/x.wav", ""}));
    EXPECT_EQ(SoundFile(SoundGroupClick), folder_ + "/def_grp.wav");
    EXPECT_EQ(SoundFile(SoundDrop), folder_ + "/def_drop.wav");
    EXPECT_EQ(SoundFile(SoundMenu), folder_ + "/def_m.wav");
}

TEST_F(FormHelpersTest, LinkLabelsHoverAndRest)
{
    QLabel label(QStringLiteral("www"));
    QPalette red = label.palette();
    // Red differs from both the hover and the resting colour, so each change shows. OLE colours
    // hold blue in the high byte, which makes 0xFF0000 blue.
    red.setColor(QPalette::WindowText, Qt::red);
    label.setPalette(red);
    HighlightLabel(&label);
    EXPECT_EQ(fore(label), ui::oleColor(0xFF0000));
    EXPECT_TRUE(label.font().underline());

    // Already in the hover colour: nothing changes, not even the underline.
    QFont plain = label.font();
    // The underline is taken off by hand so that a second highlight, if it restyled the label,
    // would put it back.
    plain.setUnderline(false);
    label.setFont(plain);
    HighlightLabel(&label);
    EXPECT_FALSE(label.font().underline());

    ResetLabel(&label);
    EXPECT_EQ(fore(label), ui::oleColor(ui::kSystemWindowText));
    EXPECT_FALSE(label.font().underline());

    QLabel onBlue;
    QPalette blue = onBlue.palette();
    // The background equals the usual hover colour, so the text would vanish; another colour is
    // expected instead.
    blue.setColor(QPalette::Window, ui::oleColor(0xFF0000));
    onBlue.setPalette(blue);
    HighlightLabel(&onBlue);
    EXPECT_EQ(fore(onBlue), ui::oleColor(static_cast<qint32>(0x80000002u)));

    QPushButton button;
    const QPalette before = button.palette();
    HighlightLabel(&button);
    EXPECT_EQ(button.palette(), before);
}

TEST_F(FormHelpersTest, WindowsTextsAndFontSize)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QWidget window;
    window.resize(200, 100);
    CenterForm(&window);
    // Each half is rounded down separately: a screen of 800 and a frame of 201 give 400 - 100 =
    // 300, while (800 - 201) / 2 would give 299.
    EXPECT_EQ(window.frameGeometry().x(), screen.width() / 2 - window.frameGeometry().width() / 2);
    QWidget huge;
    huge.resize(screen.width() * 2, screen.height() * 2);
    CenterForm(&huge);
    EXPECT_LT(huge.frameGeometry().x(), 0);
    EXPECT_LT(huge.frameGeometry().y(), 0);

    QLineEdit text(QStringLiteral("hello"));
    SelectAllText(&text);
    EXPECT_EQ(text.selectedText(), "hello");

    // Not a plain threshold: 12 counts as large fonts, while the values on either side do not.
    EXPECT_FALSE(IsLargeFonts(15.0));
    EXPECT_TRUE(IsLargeFonts(12.0));
    EXPECT_FALSE(IsLargeFonts(10.0));
}

TEST_F(FormHelpersTest, EditActionsReachTheTextBox)
{
    QLineEdit line(QStringLiteral("hello world"));
    line.setSelection(0, 6);
    ClipboardFunctions(EditCut, &line);
    EXPECT_EQ(line.text(), "world");
    ClipboardFunctions(EditUndo, &line);
    EXPECT_EQ(line.text(), "hello world");
    line.setSelection(0, 6);
    // The selection is still in place, so a code that cut or cleared would change the text.
    // EditClear below relies on it too.
    ClipboardFunctions(0, &line);
    ClipboardFunctions(6, &line);
    EXPECT_EQ(line.text(), "hello world");
    ClipboardFunctions(EditClear, &line);
    EXPECT_EQ(line.text(), "world");
    line.setSelection(0, 5);
    ClipboardFunctions(EditCopy, &line);
    // Moving the cursor drops the selection; otherwise the paste would replace "world" with
    // itself.
    line.setCursorPosition(5);
    ClipboardFunctions(EditPaste, &line);
    EXPECT_EQ(line.text(), "worldworld");
}

TEST_F(FormHelpersTest, SelectionFormattingIsSavedAndAppliedWithoutProtection)
{
    ui::RichTextBox box;
    box.SetText(QStringLiteral("styled plain"));
    // The saved style outlives a box, so it is dropped first to make the next reset find none.
    ReleaseTextStyleState();
    box.SetSelStart(0);
    box.SetSelLength(6);
    box.SetSelProtected(true);
    ResetRTFState(box);  // nothing saved: only the protection goes
    EXPECT_EQ(box.SelProtected(), std::optional<bool>(false));
    EXPECT_TRUE(readFile(QStringLiteral("error.log")).contains(QStringLiteral("modDeclarations.ResetRTFState")));

    box.SetSelBold(true);
    box.SetSelColor(0x0000FF);
    box.SetSelProtected(true);
    RecordRTFState(box);
    ASSERT_NE(SavedTextStyle(), nullptr);
    EXPECT_TRUE(SavedTextStyle()->FontBold);
    // The protection is saved with the style, yet the reset below must not apply it.
    EXPECT_TRUE(SavedTextStyle()->Protected);

    // Selects "plain", characters 7 to 11, which has not been made bold or coloured.
    box.SetSelStart(7);
    box.SetSelLength(5);
    ResetRTFState(box);
    EXPECT_EQ(box.SelBold(), std::optional<bool>(true));
    EXPECT_EQ(box.SelColor(), std::optional<qint32>(0x0000FF));
    EXPECT_EQ(box.SelProtected(), std::optional<bool>(false));
    ReleaseTextStyleState();
    EXPECT_EQ(SavedTextStyle(), nullptr);
}
