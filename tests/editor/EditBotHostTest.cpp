#include "core/clsStatus.h"
#include "editor/clsEditBot.h"
#include "platform/ui/OleColor.h"
#include "platform/ui/RichTextBox.h"
#include "platform/ui/StatusBar.h"
#include "support/BarButtons.h"
#include "support/MainWindowFixture.h"

#include <QEvent>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

namespace {

// The controller as the biography and the scrapbook bind it in the main
// window.
class EditBotHostTest : public MainWindowFixture {
protected:
    void TearDown() override
    {
        gStatus.reset();
        MainWindowFixture::TearDown();
    }

    QString accountLayout(const QString& name) const
    {
        QFile file(gUserOptions->ToolbarPath() + name);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    void writeAccountLayout(const QString& name, const QByteArray& bytes) const
    {
        QFile file(gUserOptions->ToolbarPath() + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    QToolButton* button(ui::CommandBar* bar, const QString& name) const { return barButton(bar, name); }
};

TEST_F(EditBotHostTest, ThePagesBindTheirControllerAndTakeTheirDirtyFlagFromIt)
{
    const struct {
        long panel;
        std::unique_ptr<clsEdit>* editor;
        ui::RichTextBox* frmContainer::*box;
        ui::CommandBar* frmContainer::*bar;
    } cases[] = {{6, &gEditBio, &frmContainer::rtfBio, &frmContainer::abBio},
                 {9, &gEditScrapbook, &frmContainer::rtfScrapbook, &frmContainer::abScrapbook}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.panel);
        change(c.panel);
        clsEdit& editor = **c.editor;
        ASSERT_NE(editor.EditBot, nullptr);
        ui::RichTextBox* box = main->*(c.box);
        EXPECT_EQ(editor.EditBot->rtfEdit(), box);
        EXPECT_EQ(editor.EditBot->abEdit(), main->*(c.bar));
        EXPECT_FALSE(editor.IsDirty());
        EXPECT_FALSE(editor.EditBot->HasUndoSnapshot()) << "a freshly loaded page has nothing to undo";

        QTest::keyClick(box, Qt::Key_Right);
        EXPECT_TRUE(editor.IsDirty()) << "any key counts";
        editor.SaveData(false, false);
        EXPECT_FALSE(editor.IsDirty());
        EXPECT_FALSE(editor.EditBot->IsDirty());

        // The bar's commands reach the page's box.
        box->SetText(QStringLiteral("page text"));
        box->SetSelStart(0);
        box->SetSelLength(4);
        QTest::mouseClick(button(main->*(c.bar), QStringLiteral("mnuBold")), Qt::LeftButton);
        EXPECT_EQ(box->SelBold(), std::optional<bool>(true));
        EXPECT_TRUE(editor.IsDirty());
    }
}

// Loading the page again forgets the undo snapshot of the text before.
TEST_F(EditBotHostTest, ReloadingThePageDropsTheUndoSnapshot)
{
    change(6);
    ui::RichTextBox* box = main->rtfBio;
    QTest::keyClicks(box, QStringLiteral("typed"));
    ASSERT_TRUE(gEditBio->EditBot->HasUndoSnapshot());
    gEditBio->MyInitialize();
    EXPECT_FALSE(gEditBio->EditBot->HasUndoSnapshot());
    const QString shown = box->Text();
    QTest::mouseClick(button(main->abBio, QStringLiteral("mnuUndo")), Qt::LeftButton);
    EXPECT_EQ(box->Text(), shown);
}

// Forbidding editing greys the box; only the daily diary's controller
// shows or hides the insert strip under the daily diary.
TEST_F(EditBotHostTest, CanEditGreysTheBoxAndOnlyTheDailyDiaryTogglesItsStrip)
{
    change(6);
    main->picDiaryBottomInsert->setVisible(true);
    clsEditBot& bio = *gEditBio->EditBot;
    bio.CanEdit(false);
    EXPECT_FALSE(main->rtfBio->isEnabled());
    EXPECT_EQ(main->rtfBio->BackColor(), ui::kSystemButtonFace);
    EXPECT_FALSE(main->picDiaryBottomInsert->isHidden()) << "not the biography's to hide";
    bio.CanEdit(true);
    EXPECT_TRUE(main->rtfBio->isEnabled());
    EXPECT_EQ(main->rtfBio->BackColor(), ui::kSystemWindow);

    clsEditBot daily;
    daily.rtfEdit(main->txtDiary);
    daily.DailyDiaryHost(true);
    daily.CanEdit(false);
    EXPECT_TRUE(main->picDiaryBottomInsert->isHidden());
    EXPECT_FALSE(main->txtDiary->isEnabled());
    daily.CanEdit(true);
    EXPECT_FALSE(main->picDiaryBottomInsert->isHidden());
}

// A reset copies the shipped layout of the host's own bar over the
// account's copy and loads it, whatever panel is in front.
TEST_F(EditBotHostTest, ResetRestoresTheHostsOwnShippedLayout)
{
    change(6);
    ui::CommandBar* bar = main->abBio;
    bar->RemoveTool(QStringLiteral("mnuBold"));
    writeAccountLayout(QStringLiteral("bio.tb"), "changed by the user");
    change(3);

    bar->RequestReset();
    EXPECT_NE(bar->FindTool(QStringLiteral("mnuBold")), nullptr);
    QFile shipped(path(QStringLiteral("Bin/Default/bio.tb")));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    EXPECT_EQ(accountLayout(QStringLiteral("bio.tb")), QString::fromUtf8(shipped.readAll()));
    EXPECT_FALSE(readFile(QStringLiteral("error.log")).contains(QStringLiteral("OpenToolbarFile")));
}

// A host that names no layout gets the layout of the panel in front; on a
// panel without an editing bar the reset does nothing.
TEST_F(EditBotHostTest, ResetWithoutAHostLayoutFollowsThePanelInFront)
{
    ui::CommandBar bar;
    clsEditBot bot;
    bot.abEdit(&bar);
    writeAccountLayout(QStringLiteral("scraps.tb"), "kept");

    change(0);
    bar.RequestReset();
    EXPECT_EQ(bar.ToolCount(), 0);
    EXPECT_EQ(accountLayout(QStringLiteral("scraps.tb")), QStringLiteral("kept"));

    change(9);
    bar.RequestReset();
    EXPECT_NE(bar.FindTool(QStringLiteral("mnuBold")), nullptr);
    EXPECT_NE(accountLayout(QStringLiteral("scraps.tb")), QStringLiteral("kept"));

    EXPECT_EQ(clsEditBot::LayoutFileForFunction(1), QStringLiteral("diary.tb"));
    EXPECT_EQ(clsEditBot::LayoutFileForFunction(11), QStringLiteral("csedit.tb"));
    EXPECT_EQ(clsEditBot::LayoutFileForFunction(4), QString());
}

// The pointer on a tool shows its description in the status bar; leaving
// it clears the text.
TEST_F(EditBotHostTest, ToolDescriptionsShowInTheStatusBar)
{
    change(6);
    gUserOptions->ShowIconDescriptionsSB(true);
    gStatus = std::make_unique<clsStatus>();
    gStatus->AttachStatusBar(main->stbMain);
    QToolButton* bold = button(main->abBio, QStringLiteral("mnuBold"));
    ASSERT_NE(bold, nullptr);
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(bold, &enter);
    EXPECT_EQ(main->stbMain->PanelText(1), main->abBio->Tool(QStringLiteral("mnuBold"))->Description());
    EXPECT_FALSE(main->stbMain->PanelText(1).isEmpty());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(bold, &leave);
    EXPECT_EQ(main->stbMain->PanelText(1), QString());
}

// Emptying the box disables the main window's edit tools on the selection
// change that follows; typing enables them again.
TEST_F(EditBotHostTest, EmptyingTheBoxDisablesTheMainEditTools)
{
    change(6);
    ui::RichTextBox* box = main->rtfBio;
    box->SetText(QString());
    QTest::keyClick(box, Qt::Key_X);
    EXPECT_TRUE(main->abMainCoolbar->Tool(QStringLiteral("mnuPrint"))->Enabled());
    QTest::keyClick(box, Qt::Key_Backspace);
    EXPECT_FALSE(main->abMainCoolbar->Tool(QStringLiteral("mnuPrint"))->Enabled());
    EXPECT_FALSE(main->abMainCoolbar->Tool(QStringLiteral("mnuSelectAll"))->Enabled());
    QTest::keyClick(box, Qt::Key_Y);
    EXPECT_TRUE(main->abMainCoolbar->Tool(QStringLiteral("mnuPrint"))->Enabled());
}

} // namespace
