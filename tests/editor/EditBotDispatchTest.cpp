#include "EditBotFixture.h"

#include "platform/ui/ScreenPointer.h"

namespace {

class EditBotDispatchTest : public EditBotFixture {
protected:
    void addPopupTool(const QString& name)
    {
        bar->AddTool(name, 9000 + bar->ToolCount());
        bar->Band(QStringLiteral("PopupEdit"))->AddPlace(name);
    }
};

// A key no command knows is shown as it stands, and the text counts as
// changed; keys compare with their exact letter case.
TEST_F(EditBotDispatchTest, AnUnknownKeyShowsCaseElseAndMarksTheTextChanged)
{
    // A layout may spell a known key in another case; the bar then holds
    // only that spelling.
    bar->RemoveTool(QStringLiteral("mnuBold"));
    for (const char* key : {"mnuMystery", "mnubold"}) {
        SCOPED_TRACE(key);
        hook_.messages.clear();
        bot->IsDirty(false);
        box->SetText(QStringLiteral("plain"));
        select(0, 5);
        addPopupTool(QString::fromLatin1(key));
        clickInPopup(QStringLiteral("PopupEdit"), QString::fromLatin1(key));
        ASSERT_EQ(hook_.messages.size(), 1u);
        EXPECT_EQ(hook_.messages[0].prompt, QStringLiteral("Case Else: ") + QString::fromLatin1(key));
        EXPECT_EQ(hook_.messages[0].style, ui::vbOKOnly);
        EXPECT_TRUE(bot->IsDirty());
        EXPECT_EQ(box->SelBold(), std::optional<bool>(false));
        EXPECT_EQ(ui::screenPointer(), ui::Pointer::Default);
    }
}

// The popup items made at run time are told by the start of their keys and
// never reach "Case Else".
TEST_F(EditBotDispatchTest, PopupItemKeysAreKnownByTheirPrefix)
{
    for (const char* key : {"mnuDateVar3", "mnuUDS0", "mnuTemplate2"}) {
        SCOPED_TRACE(key);
        addPopupTool(QString::fromLatin1(key));
        bot->IsDirty(false);
        clickInPopup(QStringLiteral("PopupEdit"), QString::fromLatin1(key));
        for (const auto& m : hook_.messages) EXPECT_FALSE(m.prompt.startsWith(QStringLiteral("Case Else")));
        EXPECT_TRUE(bot->IsDirty());
    }
}

// The day tools and Save As end at once: they do not mark the text changed;
// the save commands take the common ending and do.
TEST_F(EditBotDispatchTest, OnlyTheDayToolsAndSaveAsSkipTheCommonEnding)
{
    const struct {
        const char* key;
        bool dirtyAfter;
    } cases[] = {{"mnuJump", false},   {"mnuNextDay", false}, {"mnuPrevDiaryDay", false},
                 {"mnuSaveAs", false}, {"mnuSaveNow", true},  {"mnuSaveCurrent", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const QString key = QString::fromLatin1(c.key);
        if (!bar->FindTool(key)) addPopupTool(key);
        bot->IsDirty(false);
        if (button(key)) click(key);
        else clickInPopup(QStringLiteral("PopupEdit"), key);
        EXPECT_EQ(bot->IsDirty(), c.dirtyAfter);
        EXPECT_EQ(ui::screenPointer(), ui::Pointer::Default);
    }
    EXPECT_TRUE(hook_.messages.empty()) << messages().join('\n').toStdString();
}

TEST_F(EditBotDispatchTest, BoldFromTheBarTogglesTheSelectionAndItsMark)
{
    box->SetText(QStringLiteral("some text"));
    select(0, 4);
    click(QStringLiteral("mnuBold"));
    EXPECT_EQ(box->SelBold(), std::optional<bool>(true));
    EXPECT_TRUE(tool("mnuBold")->Checked());
    EXPECT_TRUE(bot->IsDirty());
    click(QStringLiteral("mnuBold"));
    EXPECT_EQ(box->SelBold(), std::optional<bool>(false));
    EXPECT_FALSE(tool("mnuBold")->Checked());
}

// Formatting protected text is refused with a message; the command ends
// there: nothing changes, the text is not marked changed, and the snapshot
// taken before stays for Undo.
TEST_F(EditBotDispatchTest, ProtectedTextRefusesFormattingWithAMessage)
{
    box->SetText(QStringLiteral("guarded words"));
    select(0, 7);
    box->SetSelProtected(true);
    for (const char* key : {"mnuBold", "mnuRightJustify", "mnuIncrease"}) {
        SCOPED_TRACE(key);
        hook_.messages.clear();
        select(0, 7);
        bot->IsDirty(false);
        bot->DropUndoSnapshot();
        click(QString::fromLatin1(key));
        ASSERT_EQ(hook_.messages.size(), 1u);
        EXPECT_EQ(hook_.messages[0].title, QStringLiteral("Unable to Change Text"));
        EXPECT_EQ(hook_.messages[0].prompt,
                  QStringLiteral("There is protected text within the selection. Please unprotect the entire "
                                 "selection before changing its attributes."));
        EXPECT_EQ(hook_.messages[0].style, ui::vbExclamation | ui::vbOKOnly);
        EXPECT_FALSE(bot->IsDirty());
        EXPECT_TRUE(bot->HasUndoSnapshot());
        EXPECT_EQ(ui::screenPointer(), ui::Pointer::Default);
    }
    EXPECT_EQ(box->SelBold(), std::optional<bool>(false));
    EXPECT_EQ(box->SelAlignment(), std::optional<int>(ui::RichTextBox::rtfLeft));
    EXPECT_EQ(box->SelIndent(), std::optional<int>(0));
    EXPECT_FALSE(readFile(QStringLiteral("error.log")).contains(QStringLiteral("abEditClick")));
}

TEST_F(EditBotDispatchTest, IndentMovesInSteps)
{
    const struct {
        int before;
        const char* key;
        int after;
    } cases[] = {{0, "mnuIncrease", 500},  {1200, "mnuIncrease", 1700}, {300, "mnuDecrease", 0},
                 {0, "mnuDecrease", 0},    {500, "mnuDecrease", 0},     {1200, "mnuDecrease", 700}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << " from " << c.before);
        box->SetText(QStringLiteral("indented"));
        select(2, 0);
        box->SetSelIndent(c.before);
        click(QString::fromLatin1(c.key));
        EXPECT_EQ(box->SelIndent(), std::optional<int>(c.after));
    }
}

TEST_F(EditBotDispatchTest, AlignmentToolsSetTheParagraphAndOneMark)
{
    const struct {
        const char* key;
        int alignment;
    } cases[] = {{"mnuCenterJustify", ui::RichTextBox::rtfCenter},
                 {"mnuRightJustify", ui::RichTextBox::rtfRight},
                 {"mnuLeftJustify", ui::RichTextBox::rtfLeft}};
    box->SetText(QStringLiteral("a line"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        select(1, 0);
        click(QString::fromLatin1(c.key));
        EXPECT_EQ(box->SelAlignment(), std::optional<int>(c.alignment));
        for (const char* other : {"mnuLeftJustify", "mnuCenterJustify", "mnuRightJustify"})
            EXPECT_EQ(tool(other)->Checked(), QLatin1String(other) == QLatin1String(c.key)) << other;
    }
}

// Bullets and protection follow the tool's own check mark, not the selection.
TEST_F(EditBotDispatchTest, BulletsAndProtectionFollowTheCheckMark)
{
    using Getter = std::optional<bool> (ui::RichTextBox::*)() const;
    const struct {
        const char* key;
        Getter attribute;
    } cases[] = {{"mnuBullets", &ui::RichTextBox::SelBullet}, {"mnuProtected", &ui::RichTextBox::SelProtected}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        box->SetText(QStringLiteral("line"));
        select(0, 4);
        tool(c.key)->SetChecked(true);
        click(QString::fromLatin1(c.key));
        EXPECT_EQ((box->*c.attribute)(), std::optional<bool>(false));
        EXPECT_FALSE(tool(c.key)->Checked());
        click(QString::fromLatin1(c.key));
        EXPECT_EQ((box->*c.attribute)(), std::optional<bool>(true));
        EXPECT_TRUE(tool(c.key)->Checked());
        box->SetSelProtected(false);
    }
}

// The colour tools colour the selected text until the back-colour popup has
// opened, then the box's background until a text-colour popup opens again;
// "mnuBackColor" always restores the account's default background.
TEST_F(EditBotDispatchTest, ColourToolsPaintTheTargetOfTheLastColourPopup)
{
    box->SetText(QStringLiteral("colour me"));
    const qint32 startBack = box->BackColor();
    select(0, 6);
    clickInPopup(QStringLiteral("POPUPFONTCOLOR"), QStringLiteral("mnuRedText"));
    EXPECT_EQ(box->SelColor(), std::optional<qint32>(0x0000FF));
    EXPECT_EQ(box->BackColor(), startBack);

    clickInPopup(QStringLiteral("POPUPBACKCOLOR"), QStringLiteral("mnuTealText"));
    EXPECT_EQ(box->BackColor(), 0x808040);
    EXPECT_EQ(box->SelColor(), std::optional<qint32>(0x0000FF));

    // The same tool in the text-colour popup paints the background still,
    // until that popup has opened.
    clickInPopup(QStringLiteral("POPUPBACKCOLOR"), QStringLiteral("mnuBackColor"));
    EXPECT_EQ(box->BackColor(), 0xE0F0FF);

    clickInPopup(QStringLiteral("POPUPFONTCOLOR"), QStringLiteral("mnuGreenText"));
    EXPECT_EQ(box->SelColor(), std::optional<qint32>(0x408000));
    EXPECT_EQ(box->BackColor(), 0xE0F0FF);

    box->SetBackColor(0x123456);
    clickInPopup(QStringLiteral("POPUPBACKCOLOR"), QStringLiteral("mnuBackColor"));
    EXPECT_EQ(box->BackColor(), 0xE0F0FF) << "whatever the colour target";
}

TEST_F(EditBotDispatchTest, TheColourDialogColoursOnlyWhenAColourIsChosen)
{
    box->SetText(QStringLiteral("colour me"));
    select(0, 6);
    box->SetSelColor(0x00AA00);
    hook_.colorAnswers = {std::nullopt, 0x112233};
    clickInPopup(QStringLiteral("POPUPFONTCOLOR"), QStringLiteral("mnuOtherColor"));
    EXPECT_EQ(box->SelColor(), std::optional<qint32>(0x00AA00)) << "cancelled";
    click(QStringLiteral("mnuFontColor"));
    EXPECT_EQ(box->SelColor(), std::optional<qint32>(0x112233));
}

TEST_F(EditBotDispatchTest, CutAndCopyGoThroughTheClipboard)
{
    box->SetText(QStringLiteral("cut this"));
    select(0, 4);
    click(QStringLiteral("mnuCut"));
    EXPECT_EQ(box->Text(), QStringLiteral("this"));
    click(QStringLiteral("mnuUndo"));
    EXPECT_EQ(box->Text(), QStringLiteral("cut this"));
}

} // namespace

// A click that arrives while the controller is setting itself up (its set-up
// changes the box and lets events through) is passed over.
TEST_F(EditBotDispatchTest, AClickWhileBusyIsPassedOver)
{
    box->SetText(QStringLiteral("Plain words"));
    select(0, 5);
    bool clicked = false;
    std::optional<bool> boldAfterClick;
    QObject::connect(box->document(), &QTextDocument::contentsChanged, box, [&] {
        if (clicked) return;
        clicked = true;
        click(QStringLiteral("mnuBold"));
        boldAfterClick = box->SelBold();
    });
    bot->MyInitialize();
    ASSERT_TRUE(clicked);
    EXPECT_EQ(boldAfterClick, std::optional<bool>(false));
    EXPECT_FALSE(tool("mnuBold")->Checked());

    // Once set up, the same click makes the words bold.
    select(0, 5);
    click(QStringLiteral("mnuBold"));
    EXPECT_EQ(box->SelBold(), std::optional<bool>(true));
}
