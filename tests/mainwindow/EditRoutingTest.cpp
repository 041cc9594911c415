/*
 * Checks how the DoEdit functions pick their target from the panel code last recorded on the
 * conductor. A text panel's code leads to its rich text box, a list panel's to its list view and
 * the callbacks held in PanelCommands, and the remaining codes tried here to almost nothing. A
 * copy also leaves its panel code and any selected tags in gClipboard, which the tests read beside
 * the system clipboard. Conductor, clipboard record and panel callbacks are globals, so the
 * fixture sets them up before a test and resets the callbacks after it.
 */
#include "core/Globals.h"
#include "core/clsProgramInfo.h"
#include "core/clsUserOptions.h"
#include "core/modDeclarationsEdit.h"
#include "exchange/frmFind.h"
#include "mainwindow/clsClipboard.h"
#include "mainwindow/clsConductor.h"
#include "mainwindow/frmContainer.h"
#include "platform/ui/CommandBar.h"
#include "platform/ui/CommandBarTool.h"
#include "platform/ui/ControlError.h"
#include "platform/ui/ListItem.h"
#include "platform/ui/ListItems.h"
#include "platform/ui/ListView.h"
#include "platform/ui/RichTextBox.h"
#include "platform/ui/ScreenPointer.h"
#include "support/AccountFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>

namespace {

using namespace modDeclarations;

// The main window with its main bar; the panel in front is set straight on
// the conductor, and the list panels' classes are stood in for.
class EditRoutingTest : public AccountFixture {
protected:
    // The base fixture goes first because the account and gUserOptions are used straight after it.
    // The callbacks are installed after ResetPanelCommands, which would otherwise wipe them. A new
    // clsClipboard starts with source function 0, which the test of panels without edits relies
    // on.
    void SetUp() override
    {
        AccountFixture::SetUp();
        gProgramInfo = std::make_unique<clsProgramInfo>();
        gUserOptions->UserID(addAccount({QStringLiteral("ann")}));
        gConductor = std::make_unique<clsConductor>();
        gClipboard = std::make_unique<clsClipboard>();
        main = &ui::defaultInstance<frmContainer>();
        main->abMainCoolbar->LoadLayout(path(QStringLiteral("Bin/Default/quilry.tb")));
        ResetPanelCommands();
        for (long code : {3L, 4L, 10L, 11L}) {
            PanelCommands& panel = PanelCommandsOf(code);
            // Records the call and removes no rows, so a list still has its three items after a
            // cut.
            panel.DoDelete = [this, code] { deletes.push_back(code); };
            panel.GetSelectedItemsArray = [this, code] {
                QStringList texts;
                for (const QString& tag : GetSelectedListItems(*ListViewOf(code))) texts << QStringLiteral("item ") + tag;
                return texts;
            };
            // Installed for all four codes but reads the contacts list whichever panel asks; the
            // copy expected for panel 11 shows that its text comes from here and not from
            // GetSelectedItemsArray.
            panel.GetContactsArray = [this] {
                std::vector<ContactText> contacts;
                for (const QString& tag : GetSelectedListItems(*main->lvwContacts))
                    contacts.push_back({QStringLiteral("Full Name: ") + tag, QStringLiteral("{\\rtf1 x}")});
                return contacts;
            };
        }
        // A known starting text: a test that still finds "before" knows that nothing wrote to the
        // clipboard.
        QApplication::clipboard()->setText(QStringLiteral("before"));
    }

    void TearDown() override
    {
        // The callbacks capture this fixture, so they must be gone before it is destroyed.
        ResetPanelCommands();
        AccountFixture::TearDown();
    }

    // Changes the recorded code without showing the panel; the routing goes by that code, not by
    // what is visible or has the focus.
    void inFront(long code) { gConductor->RecordHistory(code); }

    // A list of three items tagged 11, 12 and 13.
    static void fill(ui::ListView& list)
    {
        // Without multiple selection, neither the two-row copy nor Select All over three rows
        // could be checked.
        list.SetMultiSelect(true);
        list.ListItems().Clear();
        for (int i = 1; i <= 3; ++i) list.ListItems().Add(0, QString(), QStringLiteral("Row %1").arg(i))->SetTag(QString::number(10 + i));
    }

    static QString clipboardText() { return QApplication::clipboard()->text(); }

    frmContainer* main = nullptr;
    // Panel codes in the order their DoDelete ran; it grows through a whole test.
    std::vector<long> deletes;
};

TEST_F(EditRoutingTest, TextPanelsCutCopyPasteUndoAndSelectInTheirOwnBox)
{
    const struct {
        long code;
        // A pointer to member lets the table name a box per panel; main->*c.box then finds the
        // real one.
        ui::RichTextBox* frmContainer::*box;
    } cases[] = {{1, &frmContainer::txtDiary},
                 {5, &frmContainer::rtfBio},
                 {6, &frmContainer::rtfScrapbook},
                 {7, &frmContainer::rtfLists},
                 {8, &frmContainer::rtfFreeForm}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        inFront(c.code);
        ui::RichTextBox& box = *(main->*c.box);
        EXPECT_EQ(TextBoxOf(c.code), &box);
        box.SetText(QStringLiteral("Hello world"));
        // Offset 6 and length 5 pick "world" out of "Hello world".
        box.SetSelStart(6);
        box.SetSelLength(5);

        DoEditCopy();
        EXPECT_EQ(clipboardText(), QStringLiteral("world"));
        EXPECT_EQ(gClipboard->SourceFunction(), c.code);

        // Cut keeps the text on the clipboard and removes it.
        QApplication::clipboard()->setText(QStringLiteral("other"));
        // DoEditDelete is the cut. The clipboard held "other" just before, so finding "world"
        // proves that this call copied it.
        DoEditDelete();
        EXPECT_EQ(box.Text(), QStringLiteral("Hello "));
        EXPECT_EQ(clipboardText(), QStringLiteral("world"));

        DoEditUndo();
        EXPECT_EQ(box.Text(), QStringLiteral("Hello world"));

        DoEditSelectAll();
        EXPECT_EQ(box.SelStart(), 0);
        EXPECT_EQ(box.SelText(), QStringLiteral("Hello world"));

        // Moving the start to 11 drops the full selection and puts the caret at the end; otherwise
        // the paste would replace the text instead of adding the "world" left by the cut.
        box.SetSelStart(11);
        DoEditPaste();
        EXPECT_EQ(box.Text(), QStringLiteral("Hello worldworld"));

        // Cut with nothing selected changes nothing.
        box.SetSelStart(0);
        DoEditDelete();
        EXPECT_EQ(box.Text(), QStringLiteral("Hello worldworld"));
    }
    EXPECT_TRUE(deletes.empty());
}

TEST_F(EditRoutingTest, ListPanelsCopyTheirItemsAndCutToTheBin)
{
    const struct {
        long code;
        ui::ListView* frmContainer::*list;
    } cases[] = {{3, &frmContainer::lvwSafe},
                 {4, &frmContainer::lvUse},
                 {10, &frmContainer::lvwNotes},
                 {11, &frmContainer::lvwContacts}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        inFront(c.code);
        ui::ListView& list = *(main->*c.list);
        EXPECT_EQ(ListViewOf(c.code), &list);
        fill(list);
        // Items count from 1, so rows 1 and 3 carry tags 11 and 13. The gap at 12 shows that the
        // copy takes the selected rows and not a range.
        list.ListItems().Item(1)->SetSelected(true);
        list.ListItems().Item(3)->SetSelected(true);

        DoEditCopy();
        EXPECT_EQ(gClipboard->SourceFunction(), c.code);
        ASSERT_TRUE(gClipboard->SourceSelection().has_value());
        EXPECT_EQ(*gClipboard->SourceSelection(), (QStringList{QStringLiteral("11"), QStringLiteral("13")}));
        // A blank line follows each item, the last one included.
        const QString expected = c.code == 11 ? QStringLiteral("Full Name: 11\r\n\r\nFull Name: 13\r\n\r\n")
                                              : QStringLiteral("item 11\r\n\r\nitem 13\r\n\r\n");
        EXPECT_EQ(clipboardText(), expected);

        // Undo does nothing on a list; Cut copies, then the panel deletes.
        QApplication::clipboard()->setText(QStringLiteral("other"));
        DoEditUndo();
        EXPECT_EQ(clipboardText(), QStringLiteral("other"));
        DoEditDelete();
        EXPECT_EQ(deletes.back(), c.code);
        EXPECT_EQ(clipboardText(), expected);

        DoEditSelectAll();
        EXPECT_EQ(GetSelectedListItems(list), (QStringList{QStringLiteral("11"), QStringLiteral("12"), QStringLiteral("13")}));
    }
    // One delete per list panel, as the vector is not cleared between turns.
    EXPECT_EQ(deletes.size(), 4u);
}

TEST_F(EditRoutingTest, ACopyWithNothingSelectedTakesNoKeys)
{
    inFront(3);
    fill(*main->lvwSafe);
    DoEditCopy();
    EXPECT_EQ(gClipboard->SourceFunction(), 3);
    // The selection is present but empty, which differs from the unset optional; the copy still
    // records its panel and replaces "before" with empty text.
    EXPECT_EQ(gClipboard->SourceSelection(), std::optional<QStringList>(QStringList()));
    EXPECT_EQ(clipboardText(), QString());

    main->lvwSafe->ListItems().Clear();
    EXPECT_TRUE(GetSelectedListItems(*main->lvwSafe).isEmpty());
}

TEST_F(EditRoutingTest, WelcomePublicDiaryAndBinTakeNoEditsButSelectAllInTheBin)
{
    fill(*main->lvwBin);
    // Bin, code 9, must come last: its Select All leaves three rows selected, and the other codes
    // expect none.
    for (long code : {0L, 2L, 9L}) {
        SCOPED_TRACE(code);
        inFront(code);
        DoEditCopy();
        DoEditDelete();
        DoEditPaste();
        DoEditUndo();
        EXPECT_EQ(gClipboard->SourceFunction(), 0);
        EXPECT_EQ(clipboardText(), QStringLiteral("before"));
        DoEditSelectAll();
        EXPECT_EQ(GetSelectedListItems(*main->lvwBin).size(), code == 9 ? 3 : 0);
    }
    EXPECT_TRUE(deletes.empty());
}

TEST_F(EditRoutingTest, FindAndReplaceOpenTheFindWindowForEveryPanel)
{
    for (long code : {0L, 2L, 5L, 10L}) {
        inFront(code);
        DoEditFind();
        // The window stays open between turns, so from the second turn on DoEditFind must also
        // turn the caption back from "Find/Replace". The same pointer is read after DoEditReplace,
        // which therefore has to reuse this window.
        frmFind* find = ui::loadedInstance<frmFind>();
        ASSERT_NE(find, nullptr);
        EXPECT_TRUE(find->isVisible());
        EXPECT_FALSE(find->IsModalShown());
        EXPECT_EQ(find->Caption(), QStringLiteral("Find"));
        DoEditReplace();
        EXPECT_EQ(find->Caption(), QStringLiteral("Find/Replace"));
        EXPECT_EQ(ui::screenPointer(), ui::Pointer::Default);
    }
}

TEST_F(EditRoutingTest, EnableEditToolsSetsPasteOnlyForTheDiaries)
{
    ui::CommandBar& bar = *main->abMainCoolbar;
    const QStringList tools = {QStringLiteral("mnuPrint"),   QStringLiteral("mnuPrintPreview"), QStringLiteral("mnuCut"),
                               QStringLiteral("mnuCopy"),    QStringLiteral("mnuFind"),         QStringLiteral("mnuUndo"),
                               QStringLiteral("mnuReplace"), QStringLiteral("mnuSelectAll"),    QStringLiteral("mnuSaveAs")};
    // Panel 7 is a text panel but not a diary: switching the tools off there leaves Paste as it
    // was.
    inFront(7);
    EnableEditTools(false);
    for (const QString& name : tools) EXPECT_FALSE(bar.Tool(name)->Enabled()) << name.toStdString();
    EXPECT_TRUE(bar.Tool(QStringLiteral("mnuPaste"))->Enabled()) << "kept for the lists";

    for (long code : {1L, 8L}) {
        inFront(code);
        EnableEditTools(false);
        EXPECT_FALSE(bar.Tool(QStringLiteral("mnuPaste"))->Enabled());
        EnableEditTools(true);
        EXPECT_TRUE(bar.Tool(QStringLiteral("mnuPaste"))->Enabled());
        for (const QString& name : tools) EXPECT_TRUE(bar.Tool(name)->Enabled()) << name.toStdString();
    }

    // A tool missing from the layout is the caller's failure.
    bar.RemoveTool(QStringLiteral("mnuReplace"));
    // Kept to the end because the bar has lost a tool that EnableEditTools needs.
    EXPECT_THROW(EnableEditTools(true), std::exception);
}

} // namespace
