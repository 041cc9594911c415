/*
 * Builds a test's signed-in state by hand: an account, its toolbar files, two diary rows and the
 * main window with its panel switcher, without running the program's own start. SetUp works from
 * the account outwards, because the toolbar path and the diary rows need the user's id and the
 * switcher needs the window. The helpers then work on that shared state, switching panels through
 * the window and reading results from the bar or the session's database. TearDown lets go of the
 * panel objects before the base fixture ends.
 */
#pragma once

#include "core/Globals.h"
#include "core/clsDBC.h"
#include "core/clsProgramInfo.h"
#include "core/clsUserOptions.h"
#include "core/modDeclarationsEdit.h"
#include "diary/clsDiaryMgr.h"
#include "diary/clsEdit.h"
#include "editor/clsTextStyles.h"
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
#include "platform/ui/Form.h"
#include "platform/ui/SplitFrame.h"
#include "support/AccountFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <vector>

// A logged-in account with the main window built, the account's layout
// files in place and the switcher ready, as the main window's start-up
// leaves them.
class MainWindowFixture : public AccountFixture {
protected:
    void SetUp() override
    {
        AccountFixture::SetUp();
        gProgramInfo = std::make_unique<clsProgramInfo>();
        user = addAccount({QStringLiteral("ann")});
        // Set before ToolbarPath is asked below, so that the layouts are copied to and loaded from
        // this user's place.
        gUserOptions->UserID(user);
        const QString bin = path(QStringLiteral("Bin/"));
        QDir().mkpath(bin + QString::number(user));
        // QFile::copy makes no folders and leaves a file that already exists as it is. The file
        // name is joined straight to ToolbarPath, which therefore has to end in a separator.
        for (const QString& name : QDir(bin + QStringLiteral("Default")).entryList({QStringLiteral("*.tb")}))
            QFile::copy(bin + QStringLiteral("Default/") + name, gUserOptions->ToolbarPath() + name);
        daily = addDiary(QStringLiteral("Journal"), true);
        freeForm = addDiary(QStringLiteral("Notebook"), false);

        gDiaryMgr = std::make_unique<clsDiaryMgr>();
        gConductor = std::make_unique<clsConductor>();
        main = &ui::defaultInstance<frmContainer>();
        main->abMainCoolbar->LoadLayout(gUserOptions->ToolbarPath() + QStringLiteral("quilry.tb"));
        gRecycleBin = std::make_unique<clsRecycleBin>();
        main->Panels = std::make_unique<clsPanels>();
        main->Panels->SetSplitFrame(main->splMain);
        // Keeps each on or off the switcher sends, in call order, for a test to compare. The
        // lambda holds this fixture's address, so the switcher must be gone before the fixture is;
        // TearDown resets it.
        main->Panels->EnableEditTools = [this](bool on) { editTools.push_back(on); };
    }

    void TearDown() override
    {
        // These globals outlive a single test, so what one test opened would otherwise still be
        // there in the next. Resetting an empty one does nothing, so panels never shown need no
        // check.
        gEditDiary.reset();
        gEditBio.reset();
        gEditScrapbook.reset();
        gFreeForm.reset();
        gLists.reset();
        gPublic.reset();
        gNotes.reset();
        gGoals.reset();
        gContacts.reset();
        gHoardbox.reset();
        gRecycleBin.reset();
        // A test may have closed the window.
        if (frmContainer* still = ui::loadedInstance<frmContainer>()) still->Panels.reset();
        modDeclarations::ResetPanelCommands();
        AccountFixture::TearDown();
    }

    // The account's one text style, "Normal": Arial, 12 points.
    static void useTheNormalStyle()
    {
        // Assigning a new list, not adding to the current one, keeps a second call from adding
        // Normal twice.
        gTextStyles = std::make_shared<clsTextStyles>();
        gTextStyles->Add(false, 0, false, false, false, false, 0, 12, QStringLiteral("Arial"), 1,
                         QStringLiteral("Normal"), 0, false, QStringLiteral("Normal"));
    }

    // Closes every window but the main one, and lets their widgets go.
    void unloadOtherForms()
    {
        for (ui::Form* form : ui::LoadedForms())
            if (form != main) form->Unload();
        // Qt leaves deleteLater deletions to the event loop; this carries out the pending ones
        // now, for every receiver.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Writes the DIARY_MANAGER row for the current user and returns its id; "Journal" gets the
    // table name "ddJournal".
    long addDiary(const QString& name, bool dailyDiary)
    {
        db::Database& database = *gDBC->Database();
        database.execute(QStringLiteral("INSERT INTO DIARY_MANAGER (UserID, DiaryName, TableName, DailyDiary, "
                                        "DeletedIs) VALUES (?, ?, ?, ?, 0)"),
                         {user, name, QStringLiteral("dd") + name, dailyDiary});
        return static_cast<long>(database.lastInsertId());
    }

    void change(long panel, long diary = 0) { main->Panels->ChangePanel(panel, diary); }
    bool toolVisible(const char* name) const
    {
        return main->abMainCoolbar->Tool(QString::fromLatin1(name))->Visible();
    }
    long listLayouts(const QString& list)
    {
        // The table is made when the first layout is stored.
        if (!gDBC->Database()->tableExists(QStringLiteral("ListViews"))) return 0;
        return static_cast<long>(
            gDBC->Database()
                ->scalar(QStringLiteral("SELECT COUNT(*) FROM ListViews WHERE UserID = ? AND ListViewName = ?"),
                         {user, list})
                .toLong());
    }

    long user = 0;
    long daily = 0;
    long freeForm = 0;
    // Not owned here, and not cleared when a test closes the window, which is why TearDown looks
    // the window up again.
    frmContainer* main = nullptr;
    std::vector<bool> editTools;
};
