/*
 * Checks what switching between the main window's panels sets up. The first activation of a panel
 * loads its toolbars, makes its global object unless there is one, and hands it the window's
 * controls; later activations reuse these, and only some panels fetch their contents again. Tests
 * go to panel 1 in between, so that coming back counts as a new activation. Many plant a marker,
 * such as a stale row or an emptied toolbar, and see whether it survives.
 */
#include "core/Globals.h"
#include "core/ProgramFlags.h"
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
#include "platform/ui/ListItem.h"
#include "periphery/clsPlumeToday.h"
#include "platform/ui/CommandBar.h"
#include "platform/ui/CommandBarTool.h"
#include "platform/ui/ListItems.h"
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

class PanelEventsTest : public MainWindowFixture {};

using F = frmContainer;

// Truncating keeps the tail of a longer earlier page from staying behind, and the file is closed
// on return, so the text is on disk before a panel reads it. A failed open ends only this helper,
// not the calling test, though the test is still marked as failed.
void writeWelcomePage(const QByteArray& rtf)
{
    QFile page(clsPlumeToday::PageFile());
    ASSERT_TRUE(page.open(QIODevice::WriteOnly | QIODevice::Truncate));
    page.write(rtf);
}

// Only panels 2 and 8 show a diary and need its id; the others are given 0.
long diaryFor(long panel, long daily, long freeForm) { return panel == 2 ? daily : panel == 8 ? freeForm : 0; }

// The panel object each panel's first activation makes.
const void* panelObject(long panel)
{
    // Panels 2, 6 and 9 each have an editor object of their own. The untyped pointer lets objects
    // of unrelated classes be compared by address, and null means that the object is not made yet
    // or the panel has none, as with panel 1.
    switch (panel) {
    case 2: return gEditDiary.get();
    case 3: return gGoals.get();
    case 4: return gHoardbox.get();
    case 5: return gPublic.get();
    case 6: return gEditBio.get();
    case 7: return gLists.get();
    case 8: return gFreeForm.get();
    case 9: return gEditScrapbook.get();
    case 10: return gRecycleBin.get();
    case 11: return gNotes.get();
    case 12: return gContacts.get();
    default: return nullptr;
    }
}

TEST_F(PanelEventsTest, TheFirstActivationLoadsTheBarsAndMakesThePanelOnce)
{
    // The toolbars are given as pointers to members, to be applied to the window inside the loop.
    // Panels 7 and 8 have two each, one for the text and one for the tree.
    const struct {
        long panel;
        std::vector<ui::CommandBar* F::*> bars;
    } cases[] = {{2, {&F::abEdit}},
                 {3, {&F::abGoals}},
                 {4, {&F::abSafe}},
                 {6, {&F::abBio}},
                 {7, {&F::abLists, &F::abListsTree}},
                 {8, {&F::abFreeForm, &F::abFreeFormTree}},
                 {9, {&F::abScrapbook}},
                 {10, {&F::abBin}},
                 {11, {&F::abNotes}},
                 {12, {&F::abContacts}}};
    change(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.panel);
        for (auto bar : c.bars) EXPECT_EQ((main->*bar)->ToolCount(), 0);
        change(c.panel, diaryFor(c.panel, daily, freeForm));
        const void* made = panelObject(c.panel);
        EXPECT_NE(made, nullptr);
        // Each bar is emptied once its tools are counted. If the second activation loaded the
        // layout again, the count would rise above 0 and give it away.
        for (auto bar : c.bars) {
            EXPECT_GT((main->*bar)->ToolCount(), 1) << (main->*bar)->objectName().toStdString();
            (main->*bar)->Clear();
        }
        change(1);
        change(c.panel, diaryFor(c.panel, daily, freeForm));
        EXPECT_EQ(panelObject(c.panel), made) << "a later activation makes nothing";
        for (auto bar : c.bars) EXPECT_EQ((main->*bar)->ToolCount(), 0) << "and loads no layout";
    }
    EXPECT_TRUE(hook_.messages.empty());
}

TEST_F(PanelEventsTest, ThePanelObjectsGetTheirControls)
{
    // Each panel has to be activated once before the checks, since that is what makes the objects
    // and connects them; the global pointers are followed below without a test for null.
    for (long panel : {2L, 3L, 4L, 5L, 6L, 7L, 8L, 9L, 10L, 11L, 12L})
        change(panel, diaryFor(panel, daily, freeForm));
    EXPECT_EQ(gEditDiary->rtfEdit(), main->txtDiary);
    EXPECT_EQ(gEditDiary->abEditbar(), main->abEdit);
    EXPECT_EQ(gEditDiary->EditMode(), clsEdit::DailyDiary);
    EXPECT_EQ(gEditBio->rtfEdit(), main->rtfBio);
    EXPECT_EQ(gEditBio->EditMode(), clsEdit::Biography);
    EXPECT_EQ(gEditScrapbook->rtfEdit(), main->rtfScrapbook);
    EXPECT_EQ(gEditScrapbook->abEditbar(), main->abScrapbook);
    EXPECT_EQ(gEditScrapbook->EditMode(), clsEdit::Scrapbook);
    EXPECT_EQ(gGoals->lvwGoal, main->lvUse);
    EXPECT_EQ(gGoals->abGoals, main->abGoals);
    EXPECT_EQ(gHoardbox->lvwSafe, main->lvwSafe);
    EXPECT_EQ(gHoardbox->abHBox, main->abSafe);
    EXPECT_EQ(gPublic->lvwPublic, main->lvwPublic);
    EXPECT_EQ(gPublic->rtfPublic, main->rtfPublic);
    EXPECT_EQ(gLists->lvwLists, main->lvwLists);
    EXPECT_EQ(gLists->abTree, main->abListsTree);
    EXPECT_EQ(gLists->rtfEdit, main->rtfLists);
    EXPECT_EQ(gLists->abEditbar, main->abLists);
    EXPECT_EQ(gFreeForm->tvwFreeForm, main->tvwFreeForm);
    EXPECT_EQ(gFreeForm->abTreebar, main->abFreeFormTree);
    EXPECT_EQ(gFreeForm->rtfEdit(), main->rtfFreeForm);
    EXPECT_EQ(gFreeForm->abEditbar(), main->abFreeForm);
    EXPECT_EQ(gRecycleBin->lvwBin, main->lvwBin);
    EXPECT_EQ(gRecycleBin->abBin, main->abBin);
    EXPECT_EQ(gNotes->lvwNotes, main->lvwNotes);
    EXPECT_EQ(gNotes->abNotes, main->abNotes);
    EXPECT_EQ(gContacts->lvwContacts, main->lvwContacts);
    EXPECT_EQ(gContacts->abContacts, main->abContacts);
    EXPECT_TRUE(gFlags.DiaryPanelOpened);
}

// The recycle bin may have made these before their panel was first shown;
// the activation keeps that object and reloads later only after the bin (or
// the search) touched the panel's rows.
TEST_F(PanelEventsTest, ListPanelsKeepTheBinsObjectAndReloadAfterBinActivity)
{
    gNotes = std::make_unique<clsNotes>();
    gGoals = std::make_unique<clsGoals>();
    gContacts = std::make_unique<clsContacts>();
    gHoardbox = std::make_unique<clsHoardbox>();
    // The four classes are reached through small functions, so that one loop can set and read the
    // flag of each. They look up the global at the time of the call and so act on whichever object
    // is there then.
    const struct {
        long panel;
        ui::ListView* F::*list;
        std::function<void(bool)> setActivity;
        std::function<bool()> activity;
    } cases[] = {
        {11, &F::lvwNotes, [](bool on) { gNotes->RecycleBinActivity(on); }, [] { return gNotes->RecycleBinActivity(); }},
        {3, &F::lvUse, [](bool on) { gGoals->RecycleBinActivity(on); }, [] { return gGoals->RecycleBinActivity(); }},
        {12, &F::lvwContacts, [](bool on) { gContacts->RecycleBinActivity(on); },
         [] { return gContacts->RecycleBinActivity(); }},
        {4, &F::lvwSafe, [](bool on) { gHoardbox->RecycleBinActivity(on); },
         [] { return gHoardbox->RecycleBinActivity(); }},
    };
    change(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.panel);
        // Taken before the first activation: the same address afterwards shows that the panel took
        // over the existing object and did not replace it.
        const void* before = panelObject(c.panel);
        change(c.panel);
        EXPECT_EQ(panelObject(c.panel), before);
        ui::ListItems& items = (main->*(c.list))->ListItems();
        // This row exists only in the list. The account has no rows of its own here, so a count of
        // 1 means the list was left alone and 0 means it was read again.
        items.Add(0, QStringLiteral("stale"), QStringLiteral("Not in the database"));

        change(1);
        change(c.panel);
        EXPECT_EQ(items.Count(), 1) << "no bin activity: the list stays";

        // The flag is set while the panel is showing, so it has its effect at the next activation,
        // after the detour through panel 1.
        c.setActivity(true);
        change(1);
        change(c.panel);
        EXPECT_EQ(items.Count(), 0) << "reloaded from the account's rows";
        EXPECT_TRUE(c.activity()) << "the activation does not clear the flag";
    }
}

TEST_F(PanelEventsTest, TheRecycleBinRebuildsAtEveryActivation)
{
    // The icon checks below need the bin's entry in the side bar, so it is added if the bar lacks
    // it.
    if (!main->lstOutlookBar->HasItem(QStringLiteral("BIN"))) {
        const int group = main->lstOutlookBar->AddGroup(QStringLiteral("Utilities"));
        main->lstOutlookBar->AddItem(group, QStringLiteral("Recycle Bin"), QStringLiteral("BIN"),
                                     QStringLiteral("BIN_EMPTY"));
    }
    // PendingDelete = 1 is what puts a note in the bin: the row stays in NOTES and is only marked.
    gDBC->Database()->execute(
        QStringLiteral("INSERT INTO NOTES (UserID, Caption, PendingDelete) VALUES (?, 'Gone', 1)"), {user});
    // The start-up's check finds it.
    gRecycleBin->DisplayItems(true);
    ui::ListItems& items = main->lvwBin->ListItems();
    items.Add(0, QStringLiteral("stale"), QStringLiteral("Old row"));
    change(1);
    change(10);
    // One row proves both halves of the rebuild: the stale row was dropped, and the marked note
    // was not listed a second time after the earlier check had found it. Rows are numbered from 1.
    ASSERT_EQ(items.Count(), 1) << "the first activation rebuilds too";
    EXPECT_EQ(items.Item(1)->Text(), QStringLiteral("Gone"));
    EXPECT_EQ(main->lstOutlookBar->ItemIcon(QStringLiteral("BIN")), QStringLiteral("BIN_FULL"));

    // Taking the mark off empties the bin in the database alone; the list and the icon follow only
    // when the panel is activated again.
    gDBC->Database()->execute(QStringLiteral("UPDATE NOTES SET PendingDelete = 0"));
    items.Add(0, QStringLiteral("stale"), QStringLiteral("Old row"));
    change(1);
    change(10);
    EXPECT_EQ(items.Count(), 0);
    EXPECT_EQ(main->lstOutlookBar->ItemIcon(QStringLiteral("BIN")), QStringLiteral("BIN_EMPTY"));
}

TEST_F(PanelEventsTest, UserDefinedStringsAreReadOnceByTheFirstEditingPanel)
{
    const auto addString = [this](const char* text) {
        gDBC->Database()->execute(
            QStringLiteral("INSERT INTO USER_DEFINED_STRINGS (UserID, UserString, PendingDelete) VALUES (?, ?, 0)"),
            {user, QString::fromLatin1(text)});
    };
    addString("Regards");
    // Panels without user-defined strings go first. If one of them read the strings, "Regards"
    // would turn up before panel 6, the first that should fetch it.
    for (long panel : {1L, 11L, 3L, 4L, 5L, 10L}) change(panel);
    EXPECT_FALSE(gUDSArray.contains(QStringLiteral("Regards"))) << "these panels do not read them";

    change(6);
    EXPECT_TRUE(gUDSArray.contains(QStringLiteral("Regards")));

    addString("Cheers");
    // Each of these editing panels is activated for the first time here, yet none may fetch the
    // strings again, so "Cheers", added after the read, stays unknown.
    for (long panel : {9L, 7L, 12L, 8L, 2L}) change(panel, diaryFor(panel, daily, freeForm));
    EXPECT_FALSE(gUDSArray.contains(QStringLiteral("Cheers"))) << "read once per run";
}

TEST_F(PanelEventsTest, TheWelcomePageIsReadAtTheFirstActivationOnly)
{
    // The test's own page is written after this call; in the other order the refresh could replace
    // the text looked for below.
    clsPlumeToday().RefreshWelcomePage();
    writeWelcomePage("{\\rtf1 Good morning}");
    change(1);
    EXPECT_EQ(main->rtfWelcome->Text(), QStringLiteral("Good morning"));

    // The file now differs from what is shown, so a second read would turn morning into evening.
    writeWelcomePage("{\\rtf1 Good evening}");
    change(3);
    change(1);
    EXPECT_EQ(main->rtfWelcome->Text(), QStringLiteral("Good morning"));
}

TEST_F(PanelEventsTest, AMissingWelcomePageIsPassedOverQuietly)
{
    clsPlumeToday().RefreshWelcomePage();
    QFile::remove(clsPlumeToday::PageFile());
    change(1);
    EXPECT_TRUE(main->rtfWelcome->Text().isEmpty());
    // The title and the panel in cell 4 show that the rest of the activation went on without the
    // page.
    EXPECT_EQ(main->lblTitle->text(), QStringLiteral("Home"));
    EXPECT_EQ(main->splMain->CellControl(4), main->pnlWelcome);
    EXPECT_TRUE(hook_.messages.empty());
    // Unlike a missing toolbar file, which is logged, a missing page leaves no trace in the log.
    EXPECT_FALSE(readFile(QStringLiteral("error.log")).contains("WelcomePanel"));
}

TEST_F(PanelEventsTest, AFailingStepIsLoggedAndTheRestOfTheSetUpRuns)
{
    // Removes the account's copy of the layout, so that loading the bar fails at the panel's first
    // activation. The file name is appended directly, so the path has to end with a separator.
    QFile::remove(gUserOptions->ToolbarPath() + QStringLiteral("notes.tb"));
    change(11);
    EXPECT_TRUE(readFile(QStringLiteral("error.log")).contains("Source: clsPanelEvents.NotesPanel_Activate"));
    EXPECT_TRUE(hook_.messages.empty());
    // Stops the test if there is no object, as the next line follows the pointer. The matching
    // list shows that the steps after the failed one still ran.
    ASSERT_TRUE(gNotes);
    EXPECT_EQ(gNotes->lvwNotes, main->lvwNotes);
    EXPECT_EQ(main->abNotes->ToolCount(), 0);
    // The first activation is over all the same: the file is not tried again.
    QFile::copy(path(QStringLiteral("Bin/Default/notes.tb")), gUserOptions->ToolbarPath() + QStringLiteral("notes.tb"));
    change(1);
    change(11);
    // The file is back by now, so a second try would have filled the bar; 0 tools means that none
    // was made.
    EXPECT_EQ(main->abNotes->ToolCount(), 0);
}

} // namespace
