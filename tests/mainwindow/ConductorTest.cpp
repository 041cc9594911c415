/*
 * Checks how the conductor moves between the main window's panels: the log that Back and Forward
 * walk, the diary an entry brings back, and the saving of an editor's text. The tests switch with
 * change(), GoBack() and GoForward(), then read the title, the toolbar buttons, the current IDs or
 * the database. They work on program-wide objects such as gConductor and gDiaryMgr, so one taken
 * away must be put back. Panel numbers and function numbers differ: change(3) shows the Goal
 * Manager, whose function is 4, while change(4) shows the Hoardbox, whose function is 3.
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
#include "platform/ui/SplitFrame.h"
#include "platform/ui/TabStrip.h"
#include "support/MainWindowFixture.h"

#include "platform/ui/SideBar.h"

#include <QDir>
#include <QFile>
#include <QLabel>

namespace {

class ConductorTest : public MainWindowFixture {};

bool enabled(frmContainer* main, const char* tool)
{
    return main->abMainCoolbar->Tool(QString::fromLatin1(tool))->Enabled();
}

TEST_F(ConductorTest, BackAndForwardWalkTheLogOfSwitches)
{
    const auto shown = [this] { return main->lblTitle->text(); };
    // Back comes first in the pair, Forward second, so (true, false) means the newest entry with
    // older ones behind it.
    const auto tools = [this] { return std::pair{enabled(main, "mnuBack"), enabled(main, "mnuForward")}; };

    change(1);
    EXPECT_EQ(tools(), std::pair(false, false)) << "the first switch of the run";
    change(3);
    EXPECT_EQ(tools(), std::pair(true, false));
    change(4);
    EXPECT_EQ(tools(), std::pair(true, false));

    // The log now holds Home, Goal Manager, Hoardbox, with the position on the last. One step back
    // leaves an entry on either side, so both buttons are on.
    gConductor->GoBack();
    EXPECT_EQ(shown(), QStringLiteral("Goal Manager"));
    EXPECT_EQ(gConductor->CurrentFunction(), 4);
    EXPECT_EQ(tools(), std::pair(true, true));
    gConductor->GoBack();
    EXPECT_EQ(shown(), QStringLiteral("Home"));
    EXPECT_EQ(tools(), std::pair(false, true));
    // Back at the first entry stays there and shows it again.
    main->lblTitle->clear();
    // The title was emptied first, so reading Home again proves the panel was really shown anew
    // and not just left standing.
    gConductor->GoBack();
    EXPECT_EQ(shown(), QStringLiteral("Home"));
    EXPECT_EQ(tools(), std::pair(false, true));

    // A new switch goes to the end of the log, after the entries ahead.
    change(12);
    EXPECT_EQ(tools(), std::pair(true, false));
    gConductor->GoBack();
    EXPECT_EQ(shown(), QStringLiteral("Hoardbox"));
    EXPECT_EQ(gConductor->CurrentFunction(), 3);
    gConductor->GoForward();
    EXPECT_EQ(shown(), QStringLiteral("Contacts"));
    EXPECT_EQ(tools(), std::pair(true, false));
    // Forward at the last entry stays there and shows it again.
    main->lblTitle->clear();
    gConductor->GoForward();
    EXPECT_EQ(shown(), QStringLiteral("Contacts"));
    EXPECT_EQ(tools(), std::pair(true, false));
    // The log is Home, Goal Manager, Hoardbox, Contacts. Reaching all three older entries shows
    // that switching from Home did not drop the ones that were ahead of it.
    for (const char* expected : {"Hoardbox", "Goal Manager", "Home"}) {
        gConductor->GoBack();
        EXPECT_EQ(shown(), QString::fromLatin1(expected));
    }
    EXPECT_TRUE(hook_.messages.empty());
}

TEST_F(ConductorTest, BackReopensTheDiaryOfTheEntry)
{
    const long travel = addDiary(QStringLiteral("Travel"), true);
    change(1);
    change(2, daily);
    change(2, travel);
    change(8, freeForm);
    EXPECT_EQ(gConductor->LastDailyDiaryID(), travel);
    EXPECT_EQ(gConductor->LastFFDiaryID(), freeForm);
    // A panel without a diary keeps the current diary, which Back ignores.
    change(3);
    EXPECT_EQ(gConductor->CurrentDiaryID(), freeForm);

    // Expected stops, newest first, starting from the Goal Manager. Home brings no diary of its
    // own, so the last row still expects the daily diary that Journal made current one step
    // earlier.
    const struct {
        const char* title;
        long diary;
        long function;
    } steps[] = {{"Notebook", freeForm, 8}, {"Travel", travel, 1}, {"Journal", daily, 1}, {"Home", daily, 0}};
    for (const auto& s : steps) {
        gConductor->GoBack();
        EXPECT_EQ(main->lblTitle->text(), QString::fromLatin1(s.title));
        EXPECT_EQ(gConductor->CurrentDiaryID(), s.diary);
        EXPECT_EQ(gConductor->CurrentFunction(), s.function);
    }
    gConductor->GoForward();
    EXPECT_EQ(main->lblTitle->text(), QStringLiteral("Journal"));
    // This was the travel diary before the steps back, so reopening an entry moves the last daily
    // diary too, not just the current one.
    EXPECT_EQ(gConductor->LastDailyDiaryID(), daily);
}

// Diary IDs beyond 16 bits come back whole.
TEST_F(ConductorTest, LargeDiaryIDsSurviveTheHistory)
{
    gDBC->Database()->execute(QStringLiteral("INSERT INTO DIARY_MANAGER (DiaryID, UserID, DiaryName, TableName, "
                                             "DailyDiary, DeletedIs) VALUES (40000, ?, 'Big', 'ddBig', 1, 0)"),
                              {user});
    change(1);
    // 40000 is above 32767: kept in a signed 16-bit field it would come back as 40000 - 65536 =
    // -25536.
    change(2, 40000);
    change(3);
    gConductor->GoBack();
    EXPECT_EQ(gConductor->CurrentDiaryID(), 40000);
    EXPECT_EQ(main->lblTitle->text(), QStringLiteral("Big"));
}

TEST_F(ConductorTest, AFailedBackSwitchIsLoggedAndTheNextSwitchIsRecorded)
{
    change(1);
    change(2, daily);
    change(3);
    // One step back and forward with the manager in place shows that the entry can be reopened, so
    // the later failure comes from the missing manager alone.
    gConductor->GoBack();
    ASSERT_EQ(main->lblTitle->text(), QStringLiteral("Journal"));
    gConductor->GoForward();
    // Without the diary manager the switch back to the diary fails.
    auto manager = std::move(gDiaryMgr);
    gConductor->GoBack();
    // Put back before any check, since the switches below and whatever runs afterwards need the
    // manager again.
    gDiaryMgr = std::move(manager);
    EXPECT_TRUE(hook_.messages.empty());
    EXPECT_TRUE(readFile(QStringLiteral("error.log")).contains("Source: clsPanels.ChangePanel"));

    change(4);
    EXPECT_EQ(main->lblTitle->text(), QStringLiteral("Hoardbox"));
    // Had the switch to the Hoardbox gone unrecorded after the failure, this step would start from
    // an older entry and miss the Goal Manager.
    gConductor->GoBack();
    EXPECT_EQ(main->lblTitle->text(), QStringLiteral("Goal Manager")) << "the switch to the safe was recorded";
}

// Leaving the biography or the scrapbook saves it when it changed, and only then.
TEST_F(ConductorTest, LeavingAnEditorSavesItWhenDirty)
{
    const struct {
        long panel;
        const char* table;
        const char* field;
        // A pointer to member, because the table names the box without needing a window; main->*
        // finds the actual box later.
        ui::RichTextBox* frmContainer::*box;
    } cases[] = {{6, "BIOGRAPHY", "Entry", &frmContainer::rtfBio},
                 {9, "SCRAPBOOK", "ScrapEntry", &frmContainer::rtfScrapbook}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        const QString table = QString::fromLatin1(c.table);
        const QString field = QString::fromLatin1(c.field);
        // Table and column names cannot be bound as SQL parameters, so arg() puts them in, while
        // the values go through the placeholders. The row must exist before the panel opens and
        // loads it.
        gDBC->Database()->execute(
            QStringLiteral("INSERT INTO %1 (UserID, %2, CleanText, DateUpdated) VALUES (?, ?, 'Old page', "
                           "'2001-02-03 00:00:00')")
                .arg(table, field),
            {user, QStringLiteral("{\\rtf1 Old page}")});
        const auto stored = [&](const char* column) {
            return gDBC->Database()
                ->scalar(QStringLiteral("SELECT %1 FROM %2 WHERE UserID = ?").arg(QString::fromLatin1(column), table),
                         {user})
                .asText();
        };
        // The old date serves as a marker: a save that stamps the row makes the count 0, and so
        // does a lost row.
        const auto untouched = [&] {
            return gDBC->Database()
                       ->scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE UserID = ? AND "
                                               "DateUpdated = '2001-02-03 00:00:00'")
                                    .arg(table),
                                {user})
                       .toLong() == 1;
        };
        change(c.panel);
        ui::RichTextBox* box = main->*(c.box);
        EXPECT_EQ(box->Text(), QStringLiteral("Old page"));

        change(1);
        EXPECT_TRUE(untouched()) << "unchanged: nothing written";

        change(c.panel);
        box->SetText(QStringLiteral("New page"));
        // Leaving the panel is what triggers the save; nothing here asks for one directly.
        change(3);
        EXPECT_EQ(stored("CleanText"), QStringLiteral("New page"));
        EXPECT_FALSE(untouched());
        // The rich text column holds markup around the words, so it is searched, whereas CleanText
        // must match exactly.
        EXPECT_TRUE(stored(c.field).contains(QStringLiteral("New page")));
    }
}

TEST_F(ConductorTest, SaveForcedWritesTheCurrentDirtyEditorOnly)
{
    gDBC->Database()->execute(QStringLiteral("INSERT INTO BIOGRAPHY (UserID, Entry, CleanText) VALUES (?, '', '')"),
                              {user});
    change(6);
    main->rtfBio->SetText(QStringLiteral("Kept at the lock"));
    ASSERT_TRUE(gEditBio->IsDirty());

    // No switch happens here, so the save has to come from this call, and the editor must be clean
    // afterwards.
    gConductor->SaveForced();

    EXPECT_FALSE(gEditBio->IsDirty());
    EXPECT_EQ(gDBC->Database()
                  ->scalar(QStringLiteral("SELECT CleanText FROM BIOGRAPHY WHERE UserID = ?"), {user})
                  .asText(),
              QStringLiteral("Kept at the lock"));

    // Another panel in front: the biography is not the conductor's to save.
    change(3);
    main->rtfBio->SetText(QStringLiteral("Typed while hidden"));
    // The text was typed after the biography was left, so no switch could have saved it, and the
    // editor must stay dirty.
    gConductor->SaveForced();
    EXPECT_TRUE(gEditBio->IsDirty());
}

} // namespace
