#include "EditBotFixture.h"

#include <QFile>
#include <QTextCursor>

namespace {

class EditBotToolsTest : public EditBotFixture {
protected:
    // Two paragraphs: "Left line" left-aligned and "Centre line" centred.
    void twoParagraphs()
    {
        box->SetText(QStringLiteral("Left line\r\nCentre line"));
        select(0, 0);
        box->SetSelAlignment(ui::RichTextBox::rtfLeft);
        select(11, 0);
        box->SetSelAlignment(ui::RichTextBox::rtfCenter);
    }
};

TEST_F(EditBotToolsTest, CutAndCopyFollowTheSelection)
{
    box->SetText(QStringLiteral("abc"));
    select(1, 0);
    EXPECT_FALSE(tool("mnuCut")->Enabled());
    EXPECT_FALSE(tool("mnuCopy")->Enabled());
    box->SetSelLength(1);
    EXPECT_TRUE(tool("mnuCut")->Enabled());
    EXPECT_TRUE(tool("mnuCopy")->Enabled());
}

TEST_F(EditBotToolsTest, AlignmentMarksFollowTheParagraphAndAMixedSelectionKeepsThem)
{
    twoParagraphs();
    const auto marks = [this] {
        return QString::fromLatin1("%1%2%3")
            .arg(tool("mnuLeftJustify")->Checked() ? 'L' : '-')
            .arg(tool("mnuCenterJustify")->Checked() ? 'C' : '-')
            .arg(tool("mnuRightJustify")->Checked() ? 'R' : '-');
    };
    select(13, 0);
    EXPECT_EQ(marks(), QStringLiteral("-C-"));
    select(2, 0);
    EXPECT_EQ(marks(), QStringLiteral("L--"));
    select(0, 20);
    EXPECT_EQ(marks(), QStringLiteral("L--")) << "a selection over both keeps the marks as they were";

    select(13, 0);
    box->SetSelAlignment(ui::RichTextBox::rtfRight);
    select(14, 0);
    EXPECT_EQ(marks(), QStringLiteral("--R"));
}

TEST_F(EditBotToolsTest, AttributeMarksAreCheckedOnlyWhenTheWholeSelectionHasThem)
{
    box->SetText(QStringLiteral("bold plain"));
    select(0, 4);
    box->SetSelBold(true);
    box->SetSelBullet(true);
    box->SetSelProtected(true);
    select(1, 1);
    EXPECT_TRUE(tool("mnuBold")->Checked());
    EXPECT_TRUE(tool("mnuBullets")->Checked());
    EXPECT_TRUE(tool("mnuProtected")->Checked());
    EXPECT_FALSE(tool("mnuItalics")->Checked());
    select(2, 5);
    EXPECT_FALSE(tool("mnuBold")->Checked()) << "partly bold";
    EXPECT_FALSE(tool("mnuProtected")->Checked()) << "partly protected";
    select(7, 1);
    EXPECT_FALSE(tool("mnuBold")->Checked());
}

// The font and size combos are written only when the font or the size
// changes; each change empties the style combo.
TEST_F(EditBotToolsTest, FontCombosChangeOnlyWithTheFont)
{
    box->SetText(QStringLiteral("small BIG"));
    select(0, 5);
    box->SetSelFontName(QStringLiteral("Arial"));
    box->SetSelFontSize(10);
    select(6, 3);
    box->SetSelFontName(QStringLiteral("Arial"));
    box->SetSelFontSize(12);
    select(1, 0);
    tool("cboTextStyle")->SetText(QStringLiteral("Normal"));

    select(7, 0);
    EXPECT_EQ(tool("cboSizes")->Text(), QStringLiteral("12"));
    EXPECT_EQ(tool("cboFonts")->Text(), QStringLiteral("Arial"));
    EXPECT_EQ(tool("cboTextStyle")->Text(), QString());

    tool("cboTextStyle")->SetText(QStringLiteral("Heading"));
    select(8, 0);
    EXPECT_EQ(tool("cboTextStyle")->Text(), QStringLiteral("Heading")) << "same font: nothing rewritten";
}

// Where the caret's font or size changes, the style combo names the first
// style whose formatting the text at the caret has (font, size, colour and
// the attributes), and is empty for text in no style's formatting; inside
// one font and size it keeps what it shows.
TEST_F(EditBotToolsTest, TheStyleComboNamesTheStyleOfTheTextAtTheCaret)
{
    addStyle(QStringLiteral("Heading"), QStringLiteral("Georgia"), 14)->FontBold = true;
    box->SetText(QStringLiteral("aaaa bbbb cccc dddd"));
    const auto format = [this](int start, const char* font, int size, bool bold, qint32 color) {
        select(start, 4);
        box->SetSelFontName(QString::fromLatin1(font));
        box->SetSelFontSize(size);
        box->SetSelBold(bold);
        box->SetSelColor(color);
    };
    format(0, "Georgia", 14, true, 0);     // Heading
    format(5, "Arial", 10, false, 0);      // Normal
    format(10, "Georgia", 14, false, 0);   // Heading's font, not bold
    format(15, "Arial", 10, false, 0xFF);  // Normal's font, red
    box->setFocus();
    const struct {
        int word;
        const char* style;
    } clicks[] = {{0, "Heading"}, {1, "Normal"}, {2, ""}, {0, ""}, {3, ""}, {0, "Heading"}, {1, "Normal"}};
    for (const auto& click : clicks) {
        SCOPED_TRACE(click.word);
        // A click into the word, after its second letter.
        QTextCursor at(box->document());
        at.setPosition(click.word * 5 + 2);
        QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, box->cursorRect(at).center());
        ASSERT_EQ(box->SelStart(), click.word * 5 + 2);
        EXPECT_EQ(tool("cboTextStyle")->Text(), QString::fromLatin1(click.style));
    }
}

TEST_F(EditBotToolsTest, ASelectionOfTwoFontsAndSizesLeavesTheCombos)
{
    box->SetText(QStringLiteral("one two"));
    select(0, 3);
    box->SetSelFontName(QStringLiteral("Courier New"));
    box->SetSelFontSize(8);
    select(4, 3);
    box->SetSelFontName(QStringLiteral("Georgia"));
    box->SetSelFontSize(20);
    select(5, 0);
    ASSERT_EQ(tool("cboFonts")->Text(), QStringLiteral("Georgia"));
    tool("cboTextStyle")->SetText(QStringLiteral("Quote"));

    QTest::keyClick(box, Qt::Key_Home, Qt::ShiftModifier);
    ASSERT_EQ(box->SelLength(), 5);
    EXPECT_EQ(tool("cboFonts")->Text(), QStringLiteral("Georgia"));
    EXPECT_EQ(tool("cboSizes")->Text(), QStringLiteral("20"));
    EXPECT_EQ(tool("cboTextStyle")->Text(), QStringLiteral("Quote"));
}

// A list-only size combo that does not list the size refuses it quietly:
// no message, and the font combo and the style combo are still brought up
// to date.
TEST_F(EditBotToolsTest, AListOnlySizeComboRefusesAnUnlistedSizeQuietly)
{
    ui::CommandBarTool* sizes = tool("cboSizes");
    sizes->MakeCombo(ui::CommandBarTool::ComboStyle::ListOnly);
    sizes->SetList({QStringLiteral("10"), QStringLiteral("12")});
    box->SetText(QStringLiteral("odd size"));
    select(0, 8);
    box->SetSelFontName(QStringLiteral("Verdana"));
    box->SetSelFontSize(13);
    tool("cboTextStyle")->SetText(QStringLiteral("Normal"));

    select(2, 0);
    EXPECT_EQ(tool("cboFonts")->Text(), QStringLiteral("Verdana"));
    EXPECT_NE(sizes->Text(), QStringLiteral("13"));
    EXPECT_EQ(tool("cboTextStyle")->Text(), QString());
    EXPECT_TRUE(hook_.messages.empty()) << messages().join('\n').toStdString();

    // The refused size counts as shown: moving on in it asks nothing again.
    tool("cboTextStyle")->SetText(QStringLiteral("Normal"));
    select(4, 0);
    EXPECT_EQ(tool("cboTextStyle")->Text(), QStringLiteral("Normal"));
}

// The refresh of a bar without some of the tools goes on with the others.
TEST_F(EditBotToolsTest, AMissingToolIsLoggedAndTheOthersStillFollow)
{
    bar->RemoveTool(QStringLiteral("mnuCut"));
    box->SetText(QStringLiteral("bold"));
    select(0, 4);
    box->SetSelBold(true);
    select(1, 2);
    EXPECT_TRUE(tool("mnuCopy")->Enabled());
    EXPECT_TRUE(tool("mnuBold")->Checked());
    EXPECT_TRUE(readFile(QStringLiteral("error.log")).contains(QStringLiteral("clsEditBot.UpdateTools")));
    EXPECT_TRUE(hook_.messages.empty()) << messages().join('\n').toStdString();
}

class EditBotSetupTest : public EditBotFixture {
protected:
    void bind() override {}

    std::shared_ptr<clsTextStyle> fancyNormal()
    {
        gTextStyles = std::make_shared<clsTextStyles>();
        auto normal = addStyle(QStringLiteral("Normal"), QStringLiteral("Times New Roman"), 12);
        normal->FontColor = 0xFF0000;
        normal->FontBold = true;
        normal->FontAlign = ui::RichTextBox::rtfCenter;
        normal->SelIndent = 720;
        return normal;
    }

    void bindAndType(const QString& text)
    {
        bot->rtfEdit(box);
        bot->abEdit(bar);
        bot->MyInitialize();
        box->setFocus();
        QTest::keyClicks(box, text);
    }
};

TEST_F(EditBotSetupTest, AFreshBoxTypesInTheNormalStyle)
{
    fancyNormal();
    bindAndType(QStringLiteral("Dear diary"));
    select(0, 10);
    EXPECT_EQ(box->SelFontName(), std::optional<QString>(QStringLiteral("Times New Roman")));
    EXPECT_EQ(box->SelFontSize(), std::optional<double>(12));
    EXPECT_EQ(box->SelColor(), std::optional<qint32>(0xFF0000));
    EXPECT_EQ(box->SelBold(), std::optional<bool>(true));
    EXPECT_EQ(box->SelItalic(), std::optional<bool>(false));
    EXPECT_EQ(box->SelAlignment(), std::optional<int>(ui::RichTextBox::rtfCenter));
    EXPECT_EQ(box->SelIndent(), std::optional<int>(720));
    EXPECT_EQ(box->Font().family(), QStringLiteral("Times New Roman"));
    EXPECT_EQ(box->BackColor(), 0xE0F0FF);
    EXPECT_EQ(tool("cboFonts")->Text(), QStringLiteral("Times New Roman"));
    EXPECT_EQ(tool("cboSizes")->Text(), QStringLiteral("12"));
    EXPECT_EQ(tool("cboTextStyle")->Text(), QStringLiteral("Normal"));
}

TEST_F(EditBotSetupTest, AProtectedNormalStyleDoesNotProtectTypedText)
{
    fancyNormal()->Protected = true;
    bindAndType(QStringLiteral("free"));
    select(0, 4);
    EXPECT_EQ(box->SelProtected(), std::optional<bool>(false));
    box->SetSelText(QStringLiteral("still editable"));
    EXPECT_EQ(box->Text(), QStringLiteral("still editable"));
}

// Without a "Normal" style the box keeps its own formatting and gets only
// the account's back colour; the lack is logged once, silently.
TEST_F(EditBotSetupTest, WithoutANormalStyleOnlyTheBackColourIsSet)
{
    gTextStyles = std::make_shared<clsTextStyles>();
    addStyle(QStringLiteral("Heading"), QStringLiteral("Georgia"), 18);
    box->SetFont(QFont(QStringLiteral("Courier New"), 9));
    bindAndType(QStringLiteral("text"));
    select(0, 4);
    EXPECT_EQ(box->Font().family(), QStringLiteral("Courier New"));
    EXPECT_NE(box->SelFontName(), std::optional<QString>(QStringLiteral("Georgia")));
    EXPECT_EQ(box->BackColor(), 0xE0F0FF);
    EXPECT_EQ(readFile(QStringLiteral("error.log")).count(QStringLiteral("clsEditBot.SetupEditBox")), 1);
    EXPECT_TRUE(hook_.messages.empty()) << messages().join('\n').toStdString();

    // No collection at all is handled alike.
    gTextStyles.reset();
    gUserOptions->DefaultBackColor(0x00FFFF);
    bot->SetupEditBox();
    EXPECT_EQ(box->BackColor(), 0x00FFFF);
}

// The set-up records the style's font, so text typed in it rewrites no combo.
TEST_F(EditBotSetupTest, TextInTheNormalFontLeavesTheStyleShown)
{
    fancyNormal();
    bindAndType(QStringLiteral("abc"));
    EXPECT_EQ(tool("cboTextStyle")->Text(), QStringLiteral("Normal"));
}

} // namespace
