/*
 * Drives the main window's panel switcher and checks what each switch leaves behind: caption,
 * title, visible tools, the conductor's function and history, the edit-tools calls and the
 * splitter cells. The panel tests call change() with a panel number and perhaps a diary ID, then
 * read the result from main, gConductor, hook_ and the error log. A switch is a series of steps,
 * so several tests spoil one step beforehand (a hidden area, a removed tool, a deleted file) and
 * tell from what is left which steps ran. The last two tests turn to the diary manager: its side
 * bar items and its remembered list of names.
 */
#include "core/Globals.h"
#include "core/clsDBC.h"
#include "core/clsProgramInfo.h"
#include "core/clsUserOptions.h"
#include "diary/clsDiaryMgr.h"
#include "diary/clsEdit.h"
#include "mainwindow/clsConductor.h"
#include "mainwindow/clsPanels.h"
#include "mainwindow/frmContainer.h"
#include "panels/clsContacts.h"
#include "panels/clsFreeForm.h"
#include "panels/clsGoals.h"
#include "panels/clsHoardbox.h"
#include "panels/clsLists.h"
#include "panels/clsNotes.h"
#include "panels/clsPublic.h"
#include "panels/clsRecycleBin.h"
#include "platform/ui/CommandBar.h"
#include "platform/ui/CommandBarTool.h"
#include "platform/ui/ListView.h"
#include "platform/ui/RichTextBox.h"
#include "platform/ui/SideBar.h"
#include "platform/ui/SplitFrame.h"
#include "platform/ui/TabStrip.h"
#include "support/MainWindowFixture.h"

#include <QDir>
#include <QFile>
#include <QLabel>

namespace {

class PanelsTest : public MainWindowFixture {};

// Kept means the switch leaves the tool alone, so the expected state is whatever it was just
// before and depends on the row above.
enum class Tool { Shown, Hidden, Kept };

// One row holds the panel to switch to and everything expected afterwards. The split value decides
// which of the cell members may be used.
struct PanelCase {
    long panel;
    bool useFreeForm;  // the diary ID passed: the free-form diary, else the daily one
    QString caption;   // the window caption before the program's name
    QString title;
    // edit has to be Shown or Hidden. Its check has no earlier state to compare with, so Kept
    // would count as Hidden there.
    Tool edit, undo, replace;
    // This numbering is not the panel's own: panel 3 gives function 4 and panel 4 gives function
    // 3.
    long function;
    bool editTools;
    // The panel cell: one area in cell 4, or cell 4 divided top/bottom or
    // left/right into cells 5 and 6.
    int split;  // 0 none, 1 top/bottom, 2 left/right
    // Pointers to members let the table name the window's areas and have them looked up later with
    // main->*. With split 0 only cell4 is set; otherwise only cell5 and cell6 are, and the unset
    // ones must not be followed.
    QWidget* frmContainer::*cell4;
    QWidget* frmContainer::*cell5;
    QWidget* frmContainer::*cell6;
};

// Every panel in turn, each left for the next; the diaries are switched to
// with their own IDs.
TEST_F(PanelsTest, EachPanelSetsCaptionsToolsFunctionEditToolsAndCells)
{
    // The biography has text, so its edit tools are on.
    gDBC->Database()->execute(QStringLiteral("INSERT INTO BIOGRAPHY (UserID, Entry, CleanText) VALUES (?, ?, ?)"),
                              {user, QStringLiteral("{\\rtf1 Born in May.}"), QStringLiteral("Born in May.")});
    using F = frmContainer;
    // The order of the rows matters because of Kept. The recycle bin follows Tallyforge, so Undo
    // stays visible there; the closing Home row follows Contacts, which hid Undo, so it stays
    // hidden. Home stands at both ends so that it is also checked when coming from another panel.
    const PanelCase cases[] = {
        {1, false, "[HOME]   ", "Home", Tool::Hidden, Tool::Kept, Tool::Kept, 0, true, 0, &F::pnlWelcome, nullptr,
         nullptr},
        {6, false, "[BIOGRAPHY]   ", "Biography", Tool::Shown, Tool::Shown, Tool::Shown, 5, true, 0, &F::pnlBio,
         nullptr, nullptr},
        {5, false, "[PUBLIC DIARY]   ", "Public Diary", Tool::Hidden, Tool::Kept, Tool::Kept, 2, false, 2, nullptr,
         &F::pnlTree, &F::pnlPublicDiary},
        {3, false, "[GOAL MANAGER]   ", "Goal Manager", Tool::Shown, Tool::Hidden, Tool::Hidden, 4, false, 0,
         &F::pnlGrid, nullptr, nullptr},
        {2, false, "[Journal]   ", "Journal", Tool::Shown, Tool::Shown, Tool::Shown, 1, false, 1, nullptr,
         &F::pnlDiary, &F::pnlDiaryBottom},
        {8, true, "[Notebook]   ", "Notebook", Tool::Shown, Tool::Shown, Tool::Shown, 8, false, 2, nullptr,
         &F::pnlFreeFormTree, &F::pnlFreeForm},
        {4, false, "[HOARDBOX]   ", "Hoardbox", Tool::Shown, Tool::Hidden, Tool::Hidden, 3, false, 0, &F::pnlSafe,
         nullptr, nullptr},
        {7, false, "[TALLYFORGE]   ", "Tallyforge", Tool::Shown, Tool::Shown, Tool::Shown, 7, false, 2, nullptr,
         &F::pnlListsTree, &F::pnlLists},
        {10, false, "[RECYCLE BIN]   ", "Recycle Bin", Tool::Hidden, Tool::Kept, Tool::Kept, 9, false, 0,
         &F::pnlBin, nullptr, nullptr},
        {9, false, "[SCRAPBOOK]   ", "Scrapbook", Tool::Shown, Tool::Shown, Tool::Shown, 6, false, 0,
         &F::pnlScrapbook, nullptr, nullptr},
        {11, false, "[STICKY NOTES]   ", "Sticky Notes", Tool::Shown, Tool::Hidden, Tool::Hidden, 10, false, 0,
         &F::pnlNotes, nullptr, nullptr},
        {12, false, "[CONTACTS]   ", "Contacts", Tool::Shown, Tool::Hidden, Tool::Hidden, 11, false, 0,
         &F::pnlContacts, nullptr, nullptr},
        {1, false, "[HOME]   ", "Home", Tool::Hidden, Tool::Kept, Tool::Kept, 0, true, 0, &F::pnlWelcome, nullptr,
         nullptr},
    };
    // Empty for the first row, which therefore has no earlier areas to check for hiding.
    std::vector<QWidget*> placedBefore;
    for (const PanelCase& c : cases) {
        SCOPED_TRACE(c.panel);
        // Both states have to be read before the switch, as the Kept rows compare against them.
        const bool undoBefore = toolVisible("mnuUndo");
        const bool replaceBefore = toolVisible("mnuReplace");
        // Emptied so that the list holds only what this switch reports.
        editTools.clear();

        // Only panels 2 and 8 are given a diary ID; the others get 0.
        change(c.panel, c.panel == 2 ? daily : c.panel == 8 ? freeForm : 0);

        EXPECT_EQ(main->Caption(), c.caption + clsProgramInfo::ProgramName());
        EXPECT_EQ(main->lblTitle->text(), c.title);
        EXPECT_EQ(toolVisible("mnuEdit"), c.edit == Tool::Shown);
        EXPECT_EQ(toolVisible("mnuUndo"), c.undo == Tool::Kept ? undoBefore : c.undo == Tool::Shown);
        EXPECT_EQ(toolVisible("mnuReplace"), c.replace == Tool::Kept ? replaceBefore : c.replace == Tool::Shown);
        EXPECT_EQ(gConductor->CurrentFunction(), c.function);
        // Comparing the whole list checks the number of calls too: a switch that set the edit
        // tools twice would fail even if the last value were right.
        EXPECT_EQ(editTools, std::vector<bool>{c.editTools});

        ui::SplitFrame& frame = *main->splMain;
        // The counts are of parts, so an undivided direction gives 1. A top/bottom split gives 2
        // here and 1 on the next line, a left/right split the reverse.
        EXPECT_EQ(frame.SplitTopBottom(4), c.split == 1 ? 2 : 1);
        EXPECT_EQ(frame.SplitLeftRight(4), c.split == 2 ? 2 : 1);
        std::vector<QWidget*> placed;
        if (c.split == 0) {
            EXPECT_EQ(frame.CellControl(4), main->*(c.cell4));
            placed = {main->*(c.cell4)};
        } else {
            EXPECT_EQ(frame.CellControl(5), main->*(c.cell5));
            EXPECT_EQ(frame.CellControl(6), main->*(c.cell6));
            EXPECT_EQ(frame.CellOption(4), 1);
            placed = {main->*(c.cell5), main->*(c.cell6)};
        }
        // Being in a cell is not enough: an area hidden by an earlier switch must also have been
        // shown again.
        for (QWidget* area : placed) EXPECT_FALSE(area->isHidden()) << area->objectName().toStdString();
        // What the last panel placed and this one did not is hidden.
        for (QWidget* area : placedBefore) {
            // An area that both panels place is left out, since it has to stay visible.
            if (std::find(placed.begin(), placed.end(), area) == placed.end()) {
                EXPECT_TRUE(area->isHidden()) << area->objectName().toStdString();
            }
        }
        // The flag must be down again once a switch is over, whichever panel was chosen.
        EXPECT_FALSE(gUserOptions->SplitHoldIs());
        EXPECT_EQ(main->Panels->CurrentPanelNumber(), c.panel);
        placedBefore = placed;
    }
    EXPECT_TRUE(hook_.messages.empty());
}

// The title names a diary as written: a name that looks like markup is none.
TEST_F(PanelsTest, TheTitleShowsTheDiarysNameAsWritten)
{
    // Tags, an entity and Cyrillic letters in one name: read as rich text, the label would lose
    // the tags and show the entity as a plain ampersand.
    const QString name = QStringLiteral("<b>y</b> Дневник &amp; <i>x</i>");
    gDBC->Database()->execute(QStringLiteral("UPDATE DIARY_MANAGER SET DiaryName = ? WHERE DiaryID = ?"),
                              {name, static_cast<qint64>(freeForm)});
    // A new manager has nothing remembered from before the update, so the old name cannot come
    // from an earlier read.
    gDiaryMgr = std::make_unique<clsDiaryMgr>();
    change(8, freeForm);
    // text() returns the string as it was set in any format, so this check is the one that rules
    // out the tags being interpreted.
    EXPECT_EQ(main->lblTitle->textFormat(), Qt::PlainText);
    EXPECT_EQ(main->lblTitle->text(), name);
}

TEST_F(PanelsTest, TheSamePanelAgainRunsEverythingButTheLayout)
{
    // Home comes first so that the history ends up as Home, Goals, Goals.
    change(1);
    change(3);
    // The goals panel stores its list's layout as it sets the list up: start
    // again without it.
    gDBC->Database()->execute(QStringLiteral("DELETE FROM ListViews WHERE ListViewName = 'lvUse'"));
    // With no row left, the one found after the second switch can only have been stored by it.
    EXPECT_EQ(listLayouts(QStringLiteral("lvUse")), 0);
    // Changes made behind the switcher's back show what the second switch redoes.
    main->pnlGrid->hide();
    // A wrong title shows whether the second switch writes it again, just as the hidden grid shows
    // whether the splitter step runs again.
    main->lblTitle->setText(QStringLiteral("stale"));
    editTools.clear();

    change(3);

    EXPECT_EQ(main->lblTitle->text(), QStringLiteral("Goal Manager"));
    EXPECT_EQ(editTools, std::vector<bool>{false});
    EXPECT_EQ(listLayouts(QStringLiteral("lvUse")), 1) << "the list's layout is stored when it is chosen again";
    EXPECT_TRUE(main->pnlGrid->isHidden()) << "the splitter is left alone";
    EXPECT_EQ(main->splMain->CellControl(4), main->pnlGrid);

    // The second choice is in the history: Back shows the goals once more.
    gConductor->GoBack();
    // The first step back goes from the second Goals entry to the first, so the title stays the
    // same; the next one reaches Home. Had the repeated choice not been recorded, the first step
    // would already show Home.
    EXPECT_EQ(main->lblTitle->text(), QStringLiteral("Goal Manager"));
    gConductor->GoBack();
    EXPECT_EQ(main->lblTitle->text(), QStringLiteral("Home"));
}

TEST_F(PanelsTest, LeavingAListPanelStoresItsListLayout)
{
    using F = frmContainer;
    const struct {
        long panel;
        ui::ListView* F::*list;
        long storedOnEntry;  // a panel that sets up its list reads (and so stores) its layout at once
    } cases[] = {{12, &F::lvwContacts, 1}, {3, &F::lvUse, 1},    {7, &F::lvwLists, 1}, {11, &F::lvwNotes, 1},
                 {5, &F::lvwPublic, 1},    {10, &F::lvwBin, 1}, {4, &F::lvwSafe, 1}};
    change(1);
    for (const auto& c : cases) {
        // The control's own name is the key its layout is stored under.
        const QString name = (main->*(c.list))->Name();
        SCOPED_TRACE(name.toStdString());
        change(c.panel);
        EXPECT_EQ(listLayouts(name), c.storedOnEntry);
        change(6);  // the biography has no list
        // Still one row after leaving: storing the layout again must not add a second one for the
        // same list.
        EXPECT_EQ(listLayouts(name), 1);
    }
}

TEST_F(PanelsTest, UnknownPanelNumbersOnlyShowTheMessage)
{
    // A known panel to stay on: the checks below expect its title, its function 4 and its number 3
    // to survive each bad number.
    change(3);
    const QString caption = main->Caption();
    // One past the last panel, zero and a negative number.
    for (long number : {13L, 0L, -1L}) {
        hook_.messages.clear();
        editTools.clear();
        change(number);
        // This has to stop the test on failure, as the next lines read the first message.
        ASSERT_EQ(hook_.messages.size(), 1u);
        EXPECT_EQ(hook_.messages[0].prompt, QStringLiteral("Unhandled ChangePanel ") + QString::number(number));
        EXPECT_EQ(hook_.messages[0].style, ui::vbOKOnly);
        EXPECT_EQ(main->Caption(), caption);
        EXPECT_EQ(main->lblTitle->text(), QStringLiteral("Goal Manager"));
        EXPECT_EQ(gConductor->CurrentFunction(), 4);
        EXPECT_TRUE(editTools.empty());
        EXPECT_EQ(main->Panels->CurrentPanelNumber(), 3);
    }
    // Nothing was recorded: Back goes straight to the panel before the goals.
    change(1);
    // Had a bad number been recorded, Back from Home would land on that entry instead of on the
    // goals.
    gConductor->GoBack();
    EXPECT_EQ(main->lblTitle->text(), QStringLiteral("Goal Manager"));
}

TEST_F(PanelsTest, AnotherDiaryOfTheSameKindKeepsTheLayout)
{
    // A second daily diary, so the panel number stays 2 while the diary changes.
    const long second = addDiary(QStringLiteral("Travel"), true);
    change(1);
    change(2, daily);
    // Hidden by hand as a marker: a switch that ran the splitter step would show it again.
    main->pnlDiary->hide();
    change(2, second);
    EXPECT_EQ(main->Caption(), QStringLiteral("[Travel]   ") + clsProgramInfo::ProgramName());
    EXPECT_EQ(main->lblTitle->text(), QStringLiteral("Travel"));
    EXPECT_EQ(gConductor->CurrentDiaryID(), second);
    EXPECT_TRUE(main->pnlDiary->isHidden()) << "the layout stops before the splitter";
}

TEST_F(PanelsTest, TheDailyDiaryNamesTheOpenDayInTheCaptionStrip)
{
    change(1);
    main->tabDiary->AddTab(QStringLiteral("12/25/2026"));
    // Tabs count from 1, so the count is also the number of the last tab. It is selected before
    // the switch because the title is made from the open tab.
    main->tabDiary->SelectTab(main->tabDiary->TabCount());

    change(2, daily);

    // The tab's month/day/year caption is written out with its weekday and put after the diary's
    // name.
    EXPECT_EQ(main->lblTitle->text(), QStringLiteral("Journal -- Friday, December 25, 2026"));
}

TEST_F(PanelsTest, TheDailyDiaryWithNoDayOpenKeepsTheDiaryName)
{
    change(1);
    change(2, daily);
    // The selected tab carries the fixed caption for no open entries, which is not a date, so
    // nothing is added to the name.
    EXPECT_EQ(main->tabDiary->TabCaption(main->tabDiary->SelectedIndex()), clsEdit::kNoOpenEntries);
    EXPECT_EQ(main->lblTitle->text(), QStringLiteral("Journal"));
}

TEST_F(PanelsTest, AnUnknownDiaryGivesAnEmptyNameAndTheSwitchGoesOn)
{
    change(1);
    // No diary has this ID. The function and the cell checked below belong to later steps, so they
    // show that the switch did not stop at the name.
    change(8, 4242);
    EXPECT_EQ(main->Caption(), QStringLiteral("[]   ") + clsProgramInfo::ProgramName());
    EXPECT_EQ(main->lblTitle->text(), QString());
    EXPECT_EQ(gConductor->CurrentFunction(), 8);
    EXPECT_EQ(main->splMain->CellControl(6), main->pnlFreeForm);
    EXPECT_TRUE(hook_.messages.empty()) << "the failed look-up is only logged";
    EXPECT_TRUE(readFile(QStringLiteral("error.log")).contains("Cannot find Diary_ID 4242"));
}

// The editors record the switch before they are activated; home, the list
// panels and the recycle bin after. Both steps log a failure (the main bar
// lacks its Back tool, the panel's layout file is missing), so the error log
// shows the order.
TEST_F(PanelsTest, HistoryIsRecordedBeforeOrAfterTheActivation)
{
    const struct {
        long panel;
        const char* layout;
        const char* activation;
        bool historyFirst;
    } cases[] = {
        {2, "d_diary.tb", "DiaryPanel_Activate", true},  {8, "fform.tb", "FreeFormPanel_Activate", true},
        {6, "bio.tb", "BioPanel_Activate", true},        {7, "lists.tb", "ListsPanel_Activate", true},
        {9, "scraps.tb", "Scrapbook_Activate", true},    {3, "goals.tb", "GoalsPanel_Activate", false},
        {4, "safe.tb", "HBoxPanel_Activate", false},     {10, "rbin.tb", "RecycleBin_Activate", false},
        {11, "notes.tb", "NotesPanel_Activate", false},  {12, "contact.tb", "ContactsPanel_Activate", false},
    };
    // Without this tool, recording the history fails and logs its source on every switch.
    main->abMainCoolbar->RemoveTool(QStringLiteral("mnuBack"));
    for (const auto& c : cases) QFile::remove(gUserOptions->ToolbarPath() + QString::fromLatin1(c.layout));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.activation);
        // A fresh log for each row, so that both positions found below come from this switch.
        QFile::remove(path(QStringLiteral("error.log")));
        change(c.panel, c.panel == 2 ? daily : c.panel == 8 ? freeForm : 0);
        const QString log = readFile(QStringLiteral("error.log"));
        const auto history = log.indexOf(QStringLiteral("Source: clsConductor.RecordHistory"));
        const auto activation = log.indexOf(QStringLiteral("Source: clsPanelEvents.") + QString::fromLatin1(c.activation));
        // indexOf gives -1 for a missing entry, which would pass as coming first in the
        // comparison, so both entries must be there before they are compared.
        ASSERT_GE(history, 0);
        ASSERT_GE(activation, 0);
        EXPECT_EQ(history < activation, c.historyFirst);
    }
}

// A list layout that cannot be stored is logged; the user still gets the
// panel asked for.
TEST_F(PanelsTest, AListLayoutThatCannotBeStoredDoesNotBlockTheSwitch)
{
    // The table has the right name but none of the columns a layout needs, so storing one fails.
    gDBC->Database()->execute(QStringLiteral("CREATE TABLE ListViews (Unrelated INTEGER)"));
    change(3);
    change(1);
    EXPECT_EQ(main->lblTitle->text(), QStringLiteral("Home"));
    EXPECT_EQ(main->splMain->CellControl(4), main->pnlWelcome);
    EXPECT_EQ(main->Panels->CurrentPanelNumber(), 1);
    EXPECT_TRUE(readFile(QStringLiteral("error.log")).contains("Source: clsPanels.ChangePanel"));
    EXPECT_TRUE(hook_.messages.empty());
}

// A failing step ends the switch (logged, no message) and leaves the last
// completed switch in place; Home goes on past the same failure.
TEST_F(PanelsTest, AFailureEndsTheSwitchButHomeGoesOn)
{
    // Contacts is the last completed switch: its function 11 and panel number 12 are what must
    // remain after the failure.
    change(12);
    // The goals panel sets this tool's visibility after the title and before the history, so its
    // absence splits the switch into steps that ran and steps that did not.
    main->abMainCoolbar->RemoveTool(QStringLiteral("mnuEdit"));
    editTools.clear();

    change(3);
    EXPECT_EQ(main->lblTitle->text(), QStringLiteral("Goal Manager")) << "what ran before the failure stays";
    // The goals object is still empty, so the panel was never activated.
    EXPECT_FALSE(gGoals) << "no activation";
    EXPECT_EQ(gConductor->CurrentFunction(), 11) << "no history";
    EXPECT_TRUE(editTools.empty());
    EXPECT_EQ(main->splMain->CellControl(4), main->pnlContacts);
    EXPECT_EQ(main->Panels->CurrentPanelNumber(), 12);
    EXPECT_TRUE(readFile(QStringLiteral("error.log")).contains("Source: clsPanels.ChangePanel"));

    // Home has to hide the same missing tool, yet it reaches its function, edit tools and cell.
    change(1);
    EXPECT_EQ(gConductor->CurrentFunction(), 0);
    EXPECT_EQ(editTools, std::vector<bool>{true});
    EXPECT_EQ(main->splMain->CellControl(4), main->pnlWelcome);
    EXPECT_EQ(main->Panels->CurrentPanelNumber(), 1);
    EXPECT_TRUE(hook_.messages.empty());
}

TEST_F(PanelsTest, TheSideBarListsTheAccountsDiariesThenThePublicDiary)
{
    // Neither this deleted diary nor the other account's one below may appear in the side bar.
    const long gone = addDiary(QStringLiteral("Old"), true);
    gDBC->Database()->execute(QStringLiteral("UPDATE DIARY_MANAGER SET DeletedIs = 1 WHERE DiaryID = ?"), {gone});
    const long other = addAccount({QStringLiteral("bob")});
    gDBC->Database()->execute(QStringLiteral("INSERT INTO DIARY_MANAGER (UserID, DiaryName, TableName, DailyDiary, "
                                             "DeletedIs) VALUES (?, 'Bob''s', 'ddBob', 1, 0)"),
                              {other});
    ui::SideBar bar;
    const int diaries = bar.AddGroup(QStringLiteral("Diaries"), QStringLiteral("DIARY"));
    const int tools = bar.AddGroup(QStringLiteral("Tools"), QStringLiteral("TOOLS"));
    bar.AddItem(tools, QStringLiteral("Hoardbox"), QStringLiteral("HBOX"), QStringLiteral("HBOX"));
    // Keys are compared exactly: an item whose key only looks like a diary's stays.
    bar.AddItem(tools, QStringLiteral("Stale"), QStringLiteral("diary_99"), QStringLiteral("DIARY"));
    // Added before any diary, so the refresh has to put the diaries in front of it rather than at
    // the end of the group.
    bar.AddItem(diaries, QStringLiteral("Public Diary"), QStringLiteral("PUBLIC"), QStringLiteral("PUBLIC"));

    gDiaryMgr->RefreshIcons(bar);
    // The second refresh must replace the items of the first; otherwise each diary would be listed
    // twice.
    gDiaryMgr->RefreshIcons(bar);

    const QString dailyKey = QStringLiteral("DIARY_") + QString::number(daily);
    const QString freeKey = QStringLiteral("FF_") + QString::number(freeForm);
    // The whole list is compared, which checks order, duplicates and the two unwanted diaries at
    // once.
    EXPECT_EQ(bar.ItemKeys(), (QStringList{dailyKey, freeKey, QStringLiteral("PUBLIC"), QStringLiteral("HBOX"),
                                           QStringLiteral("diary_99")}));
    EXPECT_EQ(bar.ItemCaption(dailyKey), QStringLiteral("Journal"));
    EXPECT_EQ(bar.ItemIcon(dailyKey), QStringLiteral("DIARY"));
    EXPECT_EQ(bar.ItemCaption(freeKey), QStringLiteral("Notebook"));
    EXPECT_EQ(bar.ItemIcon(freeKey), QStringLiteral("FREEFORM"));
    EXPECT_EQ(bar.ItemCaption(QStringLiteral("PUBLIC")), QStringLiteral("Public Diary"));
    EXPECT_EQ(bar.ItemGroup(QStringLiteral("PUBLIC")), diaries);

    // The keys lead back to the diaries.
    EXPECT_EQ(clsDiaryMgr::ParseForID(dailyKey), daily);
    EXPECT_EQ(clsDiaryMgr::ParseForID(freeKey), freeForm);
    // A key without a usable number gives 0, whether it has no prefix or has letters after it.
    EXPECT_EQ(clsDiaryMgr::ParseForID(QStringLiteral("PUBLIC")), 0);
    EXPECT_EQ(clsDiaryMgr::ParseForID(QStringLiteral("DIARY_x")), 0);
    EXPECT_TRUE(gDiaryMgr->IsDaily(daily));
    EXPECT_FALSE(gDiaryMgr->IsDaily(freeForm));
    EXPECT_FALSE(gDiaryMgr->IsDaily(4242));
}

TEST_F(PanelsTest, EnumerateDiariesKeepsTheLastReadUntilAskedToRefresh)
{
    // The list opens with an empty name, so two diaries make three entries.
    EXPECT_EQ(gDiaryMgr->EnumerateDiaries(false),
              (QStringList{QString(), QStringLiteral("Journal"), QStringLiteral("Notebook")}));
    addDiary(QStringLiteral("Travel"), true);
    // Still three, as the new diary is not seen until a refresh is asked for.
    EXPECT_EQ(gDiaryMgr->EnumerateDiaries(false)->size(), 3);
    // Daily diaries come before free-form ones.
    EXPECT_EQ(gDiaryMgr->EnumerateDiaries(true),
              (QStringList{QString(), QStringLiteral("Journal"), QStringLiteral("Travel"), QStringLiteral("Notebook")}));

    gDBC->Database()->execute(QStringLiteral("UPDATE DIARY_MANAGER SET DeletedIs = 1"));
    // With every diary deleted the result is no value at all, not a list holding just the empty
    // name, so callers must test it before use.
    EXPECT_FALSE(gDiaryMgr->EnumerateDiaries(true).has_value()) << "no diaries: no value";
}

} // namespace
