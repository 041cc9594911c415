/*
 * Drives the style editor's tool bar with real clicks and keys, then checks the working sample's
 * formatting, the bar's marks and combo texts, and what reached the database or the error log.
 * Each test works inside open(), whose lambda runs while the form is shown modally; there select()
 * picks a style, tool clicks or pick() change the sample, and clickOK() ends the session. Stored
 * fields are read after open() returns. Styles, options and layout files that the editor should
 * start from are set up before open().
 */
#include "EditStylesFixture.h"

#include "core/ProgramFolder.h"

#include <QFile>
#include <QLineEdit>

namespace {

class EditStylesBarTest : public EditStylesFixture {
protected:
    // The working sample's formatting, read over its whole text.
    template <class Get>
    static auto whole(frmEditStyles& d, Get get)
    {
        // The getters read the current selection, so the whole text is selected for the call and
        // the old selection is put back. Without that, the colour test's check that the sample is
        // left unselected would see this helper's selection. The getters' results are compared
        // with a filled std::optional, so one that comes back empty fails the check too.
        ui::RichTextBox& s = *d.rtfEdit;
        const int start = s.SelStart();
        const int length = s.SelLength();
        s.SetSelStart(0);
        s.SetSelLength(s.Text().size());
        auto value = (s.*get)();
        s.SetSelStart(start);
        s.SetSelLength(length);
        return value;
    }

    // A plain substring search of the log: it shows that the source was named, not how often or by
    // which click.
    bool logged(const char* source) const { return readFile(QStringLiteral("error.log")).contains(source); }
};

} // namespace

// Every colour tool gives the sample its own colour; the last one is stored.
TEST_F(EditStylesBarTest, ColourToolsColourTheWholeSample)
{
    // Red is in the lowest byte, then green, then blue: 255 is pure red, 16711680 (0xFF0000) pure
    // blue, and 4227072 (0x408000) is green 128 with blue 64.
    const struct {
        const char* tool;
        qint32 value;
    } colours[] = {
        {"mnuAquaText", 16776960},   {"mnuBlackText", 0},         {"mnuBlueText", 16711680},
        {"mnuFusciaText", 16711935}, {"mnuGreenText", 4227072},   {"mnuGreyText", 8421504},
        {"mnuMaroonText", 128},      {"mnuNavyText", 10485760},   {"mnuNeonGreenText", 65280},
        {"mnuOliveText", 32896},     {"mnuPurpleText", 8388736},  {"mnuRedText", 255},
        {"mnuSilverText", 12632256}, {"mnuTealText", 8421440},    {"mnuWhiteText", 16777215},
        {"mnuYellowText", 65535},
    };
    open([&](frmEditStyles& d) {
        select(d, "Title");
        for (const auto& c : colours) {
            SCOPED_TRACE(c.tool);
            clickTool(d, QString::fromLatin1(c.tool));
            EXPECT_EQ(whole(d, &ui::RichTextBox::SelColor), std::optional<qint32>(c.value));
            EXPECT_EQ(d.rtfEdit->SelLength(), 0) << "the sample is left unselected";
            EXPECT_EQ(d.rtfSample->TextRTF(), d.rtfEdit->TextRTF()) << "the visible sample follows";
        }
        clickOK(d);
    });
    // The clicks all recolour the same sample and OK comes once, after the loop, so the row holds
    // the table's last entry: yellow, 255 + 255 * 256 = 65535.
    EXPECT_EQ(field("Title", "FontColor"), "65535");
}

// The colour dialog: cancelled, nothing changes but the style counts as
// changed; a chosen colour colours the sample.
TEST_F(EditStylesBarTest, TheColourDialogColoursTheSampleUnlessCancelled)
{
    open([&](frmEditStyles& d) {
        select(d, "Quote");
        // Selecting a style must not mark it changed, or the check after the cancelled dialog
        // would prove nothing.
        ASSERT_FALSE(d.StyleChangedIs());
        // The answer is queued before the click because the dialog runs within it; nullopt stands
        // for Cancel.
        hook_.colorAnswers.push_back(std::nullopt);
        clickTool(d, "mnuOtherColor");
        // 8421504 is 0x808080, the grey Quote had before the click.
        EXPECT_EQ(whole(d, &ui::RichTextBox::SelColor), std::optional<qint32>(8421504));
        EXPECT_TRUE(d.StyleChangedIs());
        hook_.colorAnswers.push_back(0x123456);
        clickTool(d, "mnuFontColor");
        EXPECT_EQ(whole(d, &ui::RichTextBox::SelColor), std::optional<qint32>(0x123456));
        clickOK(d);
    });
    // The column holds the colour as a decimal number, here 1193046.
    EXPECT_EQ(field("Quote", "FontColor"), QString::number(0x123456));
}

// Alignment tools: the value stored, and only the chosen tool checked.
TEST_F(EditStylesBarTest, AlignmentToolsSetTheValueAndTheirCheckMarks)
{
    const struct {
        const char* tool;
        int value;
    } cases[] = {{"mnuLeftJustify", 0}, {"mnuRightJustify", 1}, {"mnuCenterJustify", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tool);
        // One opening per case, since each value has to be stored by its own OK; a single session
        // would leave just the last one in the row.
        open([&](frmEditStyles& d) {
            select(d, "Title");  // centred
            // Right first, so that every case changes the alignment twice.
            clickTool(d, "mnuRightJustify");
            clickTool(d, QString::fromLatin1(c.tool));
            EXPECT_EQ(whole(d, &ui::RichTextBox::SelAlignment), std::optional<int>(c.value));
            // Compares addresses, so exactly the clicked entry expects a check mark. Both loops
            // must take references into the same array; a copy in either would match no entry.
            for (const auto& other : cases) EXPECT_EQ(checked(d, other.tool), &other == &c) << other.tool;
            clickOK(d);
        });
        EXPECT_EQ(field("Title", "FontAlign"), QString::number(c.value));
    }
}

// Indent moves in steps of 500 twips and never below 0.
TEST_F(EditStylesBarTest, IndentToolsStepByFiveHundredTwipsNotBelowZero)
{
    // Less than one step, so that the first decrease would give 300 - 500 = -200 and has to stop
    // at 0.
    gTextStyles->Item("Normal")->SelIndent = 300;
    open([&](frmEditStyles& d) {
        // Nothing has been selected yet: the editor opens on Normal.
        EXPECT_EQ(whole(d, &ui::RichTextBox::SelIndent), std::optional<int>(300));
        clickTool(d, "mnuDecrease");
        EXPECT_EQ(whole(d, &ui::RichTextBox::SelIndent), std::optional<int>(0));
        clickTool(d, "mnuDecrease");
        EXPECT_EQ(whole(d, &ui::RichTextBox::SelIndent), std::optional<int>(0));
        select(d, "Heading");
        clickTool(d, "mnuIncrease");
        clickTool(d, "mnuIncrease");
        // Heading starts without an indent, so two steps make 0 + 500 + 500.
        EXPECT_EQ(whole(d, &ui::RichTextBox::SelIndent), std::optional<int>(1000));
        clickOK(d);
    });
    EXPECT_EQ(field("Normal", "SelIndent"), "0");
    EXPECT_EQ(field("Heading", "SelIndent"), "1000");
}

// Character attributes follow the sample; bullets and protection follow
// the tool's own check mark.
TEST_F(EditStylesBarTest, AttributeToolsToggle)
{
    open([&](frmEditStyles& d) {
        select(d, "Title");  // bold
        ASSERT_TRUE(checked(d, "mnuBold"));
        clickTool(d, "mnuBold");
        EXPECT_EQ(whole(d, &ui::RichTextBox::SelBold), std::optional<bool>(false));
        EXPECT_FALSE(checked(d, "mnuBold"));
        clickTool(d, "mnuBold");
        EXPECT_EQ(whole(d, &ui::RichTextBox::SelBold), std::optional<bool>(true));
        EXPECT_TRUE(checked(d, "mnuBold"));

        for (const char* tool : {"mnuItalics", "mnuUnderline", "mnuStrikethru"}) {
            SCOPED_TRACE(tool);
            EXPECT_FALSE(checked(d, tool));
            clickTool(d, QString::fromLatin1(tool));
            EXPECT_TRUE(checked(d, tool));
        }
        EXPECT_EQ(whole(d, &ui::RichTextBox::SelItalic), std::optional<bool>(true));
        EXPECT_EQ(whole(d, &ui::RichTextBox::SelUnderline), std::optional<bool>(true));
        EXPECT_EQ(whole(d, &ui::RichTextBox::SelStrikeThru), std::optional<bool>(true));

        clickTool(d, "mnuBullets");
        EXPECT_EQ(whole(d, &ui::RichTextBox::SelBullet), std::optional<bool>(true));
        EXPECT_TRUE(checked(d, "mnuBullets"));
        clickTool(d, "mnuBullets");
        EXPECT_EQ(whole(d, &ui::RichTextBox::SelBullet), std::optional<bool>(false));
        EXPECT_FALSE(checked(d, "mnuBullets"));
        // A third click leaves bullets on, for the stored value checked after OK.
        clickTool(d, "mnuBullets");

        // Protection last: a protected sample takes no other change.
        clickTool(d, "mnuProtected");
        EXPECT_EQ(whole(d, &ui::RichTextBox::SelProtected), std::optional<bool>(true));
        EXPECT_TRUE(checked(d, "mnuProtected"));
        clickTool(d, "mnuProtected");
        EXPECT_EQ(whole(d, &ui::RichTextBox::SelProtected), std::optional<bool>(false));
        EXPECT_FALSE(checked(d, "mnuProtected"));
        // On again, so that the bold click that follows meets a protected sample.
        clickTool(d, "mnuProtected");
        clickTool(d, "mnuBold");
        // A working toggle would have turned bold off here; it stays as the second bold click left
        // it.
        EXPECT_EQ(whole(d, &ui::RichTextBox::SelBold), std::optional<bool>(true)) << "refused and logged";
        EXPECT_TRUE(logged("frmEditStyles.abEdit_Click"));
        EXPECT_TRUE(hook_.messages.empty());
        clickOK(d);
    });
    const QStringList fields = {"FontBold", "FontItalics", "FontUnderline", "FontStrike", "FontBullet", "Protected"};
    for (const QString& f : fields) EXPECT_EQ(field("Title", f), "1") << f.toStdString();
    // A protected style shows protected in the sample when shown again.
    open([&](frmEditStyles& d) {
        select(d, "Title");
        EXPECT_EQ(whole(d, &ui::RichTextBox::SelProtected), std::optional<bool>(true));
        // The sample must get Title's own text even though it ends up protected.
        EXPECT_EQ(d.rtfEdit->Text(), "This is how the style 'Title' will appear in Quillory.");
        EXPECT_TRUE(checked(d, "mnuProtected"));
        clickOK(d);
    });
}

// A tool the dialog does not know only marks the style changed.
TEST_F(EditStylesBarTest, AnUnknownToolRunsOnlyTheCommonSteps)
{
    gUserOptions->EnableSounds(true);
    open([&](frmEditStyles& d) {
        // The tool needs a place in a band and a new layout before it has a button that
        // clickTool() can press.
        d.abEdit->AddTool(QStringLiteral("mnuMystery"))->SetCaption(QStringLiteral("Mystery"));
        d.abEdit->Band(QStringLiteral("tbFormat"))->AddPlace(QStringLiteral("mnuMystery"));
        d.abEdit->RecalcLayout();
        select(d, "Quote");
        const QString before = d.rtfEdit->TextRTF();
        // Drops sounds made while opening and selecting, so the count below covers this one click.
        hook_.sounds.clear();
        clickTool(d, "mnuMystery");
        EXPECT_TRUE(d.StyleChangedIs());
        EXPECT_EQ(d.rtfEdit->TextRTF(), before);
        EXPECT_EQ(hook_.sounds.size(), 1u) << "the click sound";
        EXPECT_TRUE(hook_.messages.empty());
        clickOK(d);
    });
    EXPECT_FALSE(logged("frmEditStyles.abEdit_Click"));
}

// Fonts and sizes chosen from the combos' lists apply; text typed alone does not.
TEST_F(EditStylesBarTest, FontAndSizeChosenFromTheCombos)
{
    open([&](frmEditStyles& d) {
        select(d, "Quote");
        // Combo boxes from the layout's first build still await deletion; clearing them keeps
        // findChild() from returning a stale one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        auto* fonts = d.abEdit->toolBar(QStringLiteral("tbFormat"))->findChild<ui::CommandBarComboBox*>("cboFonts");
        ASSERT_NE(fonts, nullptr);
        ASSERT_NE(fonts->lineEdit(), nullptr);
        fonts->lineEdit()->setFocus();
        fonts->lineEdit()->clear();
        // Georgia is in the fixture's font list, so the sample keeps its font because nothing was
        // picked, not because the name is unknown.
        QTest::keyClicks(fonts->lineEdit(), "Georgia");
        EXPECT_EQ(whole(d, &ui::RichTextBox::SelFontName), std::optional<QString>("Times New Roman"));

        pick(d, "cboFonts", "Courier New");
        EXPECT_EQ(whole(d, &ui::RichTextBox::SelFontName), std::optional<QString>("Courier New"));
        pick(d, "cboSizes", "24");
        EXPECT_EQ(whole(d, &ui::RichTextBox::SelFontSize), std::optional<double>(24));
        EXPECT_TRUE(d.StyleChangedIs());
        EXPECT_EQ(d.abEdit->Tool("cboSizes")->Text(), "24");
        clickOK(d);
    });
    EXPECT_EQ(field("Quote", "FontName"), "Courier New");
    EXPECT_EQ(field("Quote", "FontSize"), "24");
}

// A size the list-only size combo does not offer is shown without a word;
// a bar without the combo is logged, not shown.
TEST_F(EditStylesBarTest, SizesTheComboRefusesAreQuiet)
{
    gTextStyles->Item("Quote")->FontSize = 13;
    open([&](frmEditStyles& d) {
        // Normal's size, which the combo does list; this is the text that must survive the refused
        // 13.
        EXPECT_EQ(d.abEdit->Tool("cboSizes")->Text(), "10");
        select(d, "Quote");
        EXPECT_EQ(whole(d, &ui::RichTextBox::SelFontSize), std::optional<double>(13));
        EXPECT_EQ(d.abEdit->Tool("cboSizes")->Text(), "10") << "the combo keeps its text";
        EXPECT_TRUE(hook_.messages.empty());
        // Selecting another style refreshes the combos, which now meets the missing tool.
        d.abEdit->RemoveTool(QStringLiteral("cboSizes"));
        select(d, "Title");
        EXPECT_TRUE(hook_.messages.empty());
        clickOK(d);
    });
    EXPECT_TRUE(logged("frmEditStyles.UpdateSelFont"));
}

// An unreadable layout is not reported; the bar's reset brings the default
// layout back into the account's folder and onto the bar.
TEST_F(EditStylesBarTest, AnUnreadableLayoutIsQuietAndTheResetRestoresIt)
{
    const QString account = gUserOptions->ToolbarPath() + QStringLiteral("esedit.tb");
    QFile::remove(account);
    // Written before the editor opens, because the layout is loaded then.
    writeFile(QStringLiteral("Bin/%1/esedit.tb").arg(user), "not a layout");
    open([&](frmEditStyles& d) {
        EXPECT_EQ(d.abEdit->ToolCount(), 0);
        EXPECT_TRUE(hook_.messages.empty());
        // The sample is still filled in when the bar has no tools at all.
        EXPECT_EQ(d.rtfEdit->Text(), "This is how the style 'Normal' will appear in Quillory.  This style cannot be "
                                     "deleted since it is the default style for all edit windows.");
        d.abEdit->RequestReset();
        EXPECT_NE(d.abEdit->FindTool(QStringLiteral("mnuBold")), nullptr);
        // FindTool() shows that the bar knows the tool again, barButton() that it also has a
        // button to click.
        EXPECT_NE(barButton(d.abEdit, QStringLiteral("mnuBold")), nullptr);
        clickTool(d, "mnuBold");
        EXPECT_TRUE(checked(d, "mnuBold"));
        clickOK(d);
    });
    EXPECT_TRUE(logged("frmEditStyles.UpdateTools"));
    QFile shipped(programFolder() + QStringLiteral("/Bin/Default/esedit.tb"));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    // The account's file must match the shipped default byte for byte; the text read back is
    // turned into UTF-8 for that.
    EXPECT_EQ(readFile(QStringLiteral("Bin/%1/esedit.tb").arg(user)).toUtf8(), shipped.readAll());
    // The restored bar is fully wired: its bold click reached the row.
    EXPECT_EQ(field("Normal", "FontBold"), "1");
}
