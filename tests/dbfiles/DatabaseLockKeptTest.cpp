// The running program keeps its lock on quilry.dat whatever it opens: after
// every way it opens a connection of its own, another process that opens
// and closes the database (a second copy on another account) finds the
// program still there, leaves the log beside the file, and what the program
// saves next survives its being killed.
#include "core/ProgramFolder.h"
#include "core/clsCDLG.h"
#include "exchange/clsIO.h"
#include "exchange/frmSearchWarmer.h"
#include "exchange/frmImportExport.h"
#include "importtool/ImportToolStart.h"
#include "importtool/modTools.h"
#include "periphery/frmOptions.h"
#include "search/SearchFixture.h"
#include "support/ChildRun.h"
#include "support/FileDialogKeys.h"
#include "support/ProcessLocks.h"
#include "dbfiles/ProgramBeside.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <csignal>
#include <iostream>
#include <ostream>
#include <string>

namespace {

// What the children are told, by environment variables.
const char* const kWay = "QUILLORY_LOCK_WAY";
const char* const kImport = "QUILLORY_LOCK_IMPORT";

using namespace programBeside;

enum class Way {
    LogIn,
    SearchWindow,
    SearchInADiary,
    SearchWarmer,
    Export,
    SaveAsAccess,
    Options,
    FileDialog,
    ImportTool
};

struct WayCase {
    Way way;
    const char* name;
};

const WayCase kWays[] = {{Way::LogIn, "LogIn"},
                         {Way::SearchWindow, "SearchWindowOpenedAndClosed"},
                         {Way::SearchInADiary, "ASearchOfADiaryWithItsReaders"},
                         {Way::SearchWarmer, "TheSearchWarmerRunToItsEnd"},
                         {Way::Export, "ExportDialog"},
                         {Way::SaveAsAccess, "SaveAsAnAccessFile"},
                         {Way::Options, "OptionsOpenedAndConfirmed"},
                         {Way::FileDialog, "AFileDialogShowingTheProgramFolder"},
                         {Way::ImportTool, "TheImportToolBesideIt"}};

void PrintTo(const WayCase& c, std::ostream* out) { *out << c.name; }

// The running program: the main window of a logged-in account (ann, with a
// second account bob and a daily diary with a day in it), doing one way in
// when told to, then saving a note when told to, then waiting to be killed.
class RunningProgram : public SearchFixture {
protected:
    void doTheWay(Way way)
    {
        switch (way) {
        case Way::LogIn:
            break;
        case Way::SearchWindow:
            open();
            win().Unload();
            QCoreApplication::processEvents();
            break;
        case Way::SearchInADiary:
            open();
            search(QStringLiteral("river"), QStringLiteral("Journal"));
            EXPECT_GE(count(), 1) << "the day was not found";
            win().Unload();
            break;
        case Way::SearchWarmer:
            open();
            win().Warmer().RunToEnd();
            EXPECT_TRUE(win().Warmer().IsDone());
            win().Unload();
            break;
        case Way::Export: {
            const QString file = QDir(folder_).filePath(QStringLiteral("../notes"));
            hook_.fileAnswers.push_back(ui::FileDialogAnswer{file, 3});
            exportTheNotes(hook_, [](QWidget& exportButton) { QTest::mouseClick(&exportButton, Qt::LeftButton); });
            EXPECT_TRUE(QFileInfo::exists(file + QStringLiteral(".csv"))) << "nothing was exported";
            break;
        }
        case Way::SaveAsAccess: {
            const QString file = QDir(folder_).filePath(QStringLiteral("../notes.mdb"));
            EXPECT_EQ(clsIO().SaveFile(clsIO::ioAccess, file, IOData{TextKind::Plain, QStringList{kPassword}}), 0);
            EXPECT_TRUE(QFileInfo::exists(file));
            break;
        }
        case Way::Options:
            hook_.modalScripts[QStringLiteral("frmOptions")] = [](ui::Form& form) {
                QTest::mouseClick(static_cast<frmOptions&>(form).cmdOK, Qt::LeftButton);
            };
            ui::defaultInstance<frmOptions>().Show(ui::vbModal);
            EXPECT_EQ(ui::loadedInstance<frmOptions>(), nullptr) << "OK did not close the options";
            break;
        case Way::FileDialog: {
            // The desktop's dialog, opened where the user last opened a
            // file: the program folder, with the database's files in it.
            RealFileDialogHook real;
            ui::setHook(&real);
            gUserOptions->LastPathOpen(folder_ + QLatin1Char('/'));
            bool listed = false;
            FileDialogKeys::whenDialogOpens([&](QDialog& dialog) {
                listed = FileDialogKeys::waitUntilListed(dialog, folder_, 3);
                dialog.reject();
            });
            EXPECT_TRUE(clsCDLG().ShowFileOpen().isEmpty());
            EXPECT_TRUE(listed) << "the dialog did not list the program folder";
            ui::setHook(&hook_);
            break;
        }
        case Way::ImportTool:
            // Another process: the parent starts it beside this one.
            break;
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void saveANote()
    {
        addNote(user, kProgramsNote, QStringLiteral("{\\rtf1 ") + kProgramsNote + QStringLiteral("}"));
    }
};

// The import tool started on the running program's folder, waiting with its
// wizard shown until it is told to end.
class ImportToolBeside : public ProgramFolderTest {
protected:
    void TearDown() override
    {
        releaseImportToolStart();
        ProgramFolderTest::TearDown();
    }
};

QProcessEnvironment childEnvironment(const char* name, const QString& value)
{
    return programBeside::childEnvironment({{QString::fromLatin1(name), value}});
}

class DatabaseLockKept : public testing::TestWithParam<WayCase> {};

} // namespace

TEST_F(RunningProgram, ChildRunsAndSaves)
{
    if (qEnvironmentVariableIsEmpty(kWay)) GTEST_SKIP() << "runs only as the child of a test";
    addDay(QStringLiteral("ddJournal"), QStringLiteral("2026-03-02 00:00:00"), QStringLiteral("by the river"));
    addNote(user, QStringLiteral("one note"), QStringLiteral("{\\rtf1 one note}"));
    tell(QStringLiteral("FOLDER=") + folder_);
    doTheWay(static_cast<Way>(qEnvironmentVariableIntValue(kWay)));
    saveWhenToldThenWaitForTheKill(HasFailure(), [this] { saveANote(); });
}

TEST_F(ImportToolBeside, ChildStartsAndWaits)
{
    const QString folder = qEnvironmentVariable(kImport);
    if (folder.isEmpty()) GTEST_SKIP() << "runs only as the child of a test";
    qputenv("QUILLORY_HOME", folder.toUtf8());
    ASSERT_TRUE(modTools::Main());
    ASSERT_NE(ui::loadedInstance<frmWizard>(), nullptr);
    tell(QStringLiteral("IMPORT-READY"));
    ASSERT_TRUE(waitForWord());
}

INSTANTIATE_TEST_SUITE_P(EveryWay, DatabaseLockKept, testing::ValuesIn(kWays),
                         [](const testing::TestParamInfo<WayCase>& info) { return std::string(info.param.name); });

TEST_P(DatabaseLockKept, ASecondCopysEndLeavesTheLogAndTheProgramsNextSaveSurvivesAKill)
{
    const Way way = GetParam().way;
    ProgramChild program(QStringLiteral("RunningProgram.ChildRunsAndSaves"),
                         childEnvironment(kWay, QString::number(static_cast<int>(way))));
    ASSERT_TRUE(program.waitForTheWay()) << program.output.toStdString();
    EXPECT_TRUE(program.wayDone()) << program.output.toStdString();
    const QString folder = program.folder;
    const QString file = folder + QStringLiteral("/quilry.dat");

    if (way == Way::ImportTool) {
        QProcess tool;
        startThisTestProgram(tool, QStringLiteral("ImportToolBeside.ChildStartsAndWaits"),
                             childEnvironment(kImport, folder));
        QString toolOutput;
        ASSERT_TRUE(waitForOutput(tool, toolOutput, "IMPORT-READY")) << toolOutput.toStdString();
        EXPECT_GE(locksHeldOn(tool.processId(), file), 1) << "the import tool holds no lock on its database";
        EXPECT_GE(locksHeldOn(program.process.processId(), file), 1);
        tool.write("end\n");
        EXPECT_TRUE(passedInChild(tool, &toolOutput)) << toolOutput.toStdString();
        EXPECT_TRUE(QFileInfo::exists(file + QStringLiteral("-wal"))) << "the import tool's end removed the log";
    }

    expectTheProgramKeptItsDatabase(program.process, program.output, folder, {QStringLiteral("one note")});
}
