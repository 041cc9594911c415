/*
 * Checks how toolbar layouts get from Bin/Default into the folder of the current account, and from
 * there into a command bar. The tests put layout files in place, call modDeclarations, then
 * compare whole files and look at the recorded messages, the error log and the screen pointer. One
 * group covers resetting a single layout, the other restoring all of them at once.
 */
#include "core/Globals.h"
#include "core/ProgramFlags.h"
#include "core/clsErrors.h"
#include "core/clsUserOptions.h"
#include "core/modDeclarationsToolbars.h"
#include "platform/ui/CommandBar.h"
#include "platform/ui/CommandBarTool.h"
#include "platform/ui/ScreenPointer.h"
#include "support/ServicesFixture.h"

#include <QDir>
#include <QFile>

namespace {

class ToolbarFilesTest : public ServicesFixture {
protected:
    void SetUp() override
    {
        // gUserOptions is used below but not created here, so the base set-up has to run first.
        ServicesFixture::SetUp();
        // Its failures are read from the error log.
        makeAnInstallation();
        QDir().mkpath(path(QStringLiteral("Bin/Default")));
        QDir().mkpath(path(QStringLiteral("Bin/3")));
        // The account number doubles as the folder name: 3 goes with the Bin/3 made above.
        gUserOptions->UserID(3);
    }
    // Writes a layout holding the named tools.
    void writeLayout(const QString& file, const QStringList& tools)
    {
        ui::CommandBar bar;
        for (const QString& name : tools) bar.AddTool(name)->SetCaption(name);
        bar.SaveLayout(path(file), QString());
    }
};

} // namespace

TEST_F(ToolbarFilesTest, ResetReplacesTheAccountsLayoutAndLoadsIt)
{
    writeLayout(QStringLiteral("Bin/Default/goals.tb"), {QStringLiteral("mnuNew"), QStringLiteral("mnuEdit")});
    // The account's own layout starts out with a tool the default lacks, so loading the old file
    // would show up as mnuOnlyMine.
    writeLayout(QStringLiteral("Bin/3/goals.tb"), {QStringLiteral("mnuOnlyMine")});
    ui::CommandBar bar;
    modDeclarations::OpenToolbarFile(bar, QStringLiteral("goals.tb"));
    EXPECT_NE(bar.Tool(QStringLiteral("mnuNew")), nullptr);
    EXPECT_EQ(bar.FindTool(QStringLiteral("mnuOnlyMine")), nullptr);
    EXPECT_EQ(readFile(QStringLiteral("Bin/3/goals.tb")), readFile(QStringLiteral("Bin/Default/goals.tb")));
    EXPECT_EQ(ui::screenPointer(), ui::Pointer::Default);
}

TEST_F(ToolbarFilesTest, MissingDefaultIsLoggedAndTheBarKept)
{
    ui::CommandBar bar;
    // This tool is in the bar before the call, so a failed load that emptied the bar would lose
    // it.
    bar.AddTool(QStringLiteral("mnuKeep"));
    modDeclarations::OpenToolbarFile(bar, QStringLiteral("nothere.tb"));
    EXPECT_NE(bar.FindTool(QStringLiteral("mnuKeep")), nullptr);
    EXPECT_TRUE(readFile(QStringLiteral("error.log")).contains(QStringLiteral("modDeclarations.OpenToolbarFile")));
    // The failure goes to the log alone; no message box is raised for it.
    EXPECT_TRUE(hook_.messages.empty());
    EXPECT_EQ(ui::screenPointer(), ui::Pointer::Default);
}

TEST_F(ToolbarFilesTest, RestoringEveryDefaultTellsTheUserAndStopsSaving)
{
    writeLayout(QStringLiteral("Bin/Default/goals.tb"), {QStringLiteral("mnuNew"), QStringLiteral("mnuEdit")});
    writeLayout(QStringLiteral("Bin/Default/notes.tb"), {QStringLiteral("mnuNote"), QStringLiteral("mnuColor")});
    // Only the .tb layouts may be copied, so this file must not turn up in Bin/3.
    writeFile(QStringLiteral("Bin/Default/readme.txt"), "not a layout");
    writeLayout(QStringLiteral("Bin/3/goals.tb"), {QStringLiteral("mnuOnlyMine")});
    // A file of the account that is no layout has to come through the restore unchanged.
    writeFile(QStringLiteral("Bin/3/auto.dat"), "teh=the");

    modDeclarations::RecreateToolbarFiles();
    EXPECT_EQ(readFile(QStringLiteral("Bin/3/goals.tb")), readFile(QStringLiteral("Bin/Default/goals.tb")));
    EXPECT_EQ(readFile(QStringLiteral("Bin/3/notes.tb")), readFile(QStringLiteral("Bin/Default/notes.tb")));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("Bin/3/readme.txt"))));
    EXPECT_EQ(readFile(QStringLiteral("Bin/3/auto.dat")), "teh=the");
    ASSERT_EQ(hook_.messages.size(), 1u);
    EXPECT_EQ(hook_.messages[0].title, "Toolbars Restored!");
    EXPECT_TRUE(gFlags.ToolbarsRestored);
}

TEST_F(ToolbarFilesTest, RestoringFromAnEmptyDefaultFolderStillTellsTheUser)
{
    // No layout is written first, yet the message and the flag are still expected.
    modDeclarations::RecreateToolbarFiles();
    EXPECT_EQ(hook_.messages.size(), 1u);
    EXPECT_TRUE(gFlags.ToolbarsRestored);
}
