/*
 * Drives the main window's commands the way its command bar does, by emitting the bar's Click,
 * BandOpen and similar signals, then checks what each command left behind. The outcome is read
 * from the panel number gConductor reports, the stored options, the database, files on disk and
 * hook_, which records message boxes, sounds, modal forms, started programs and opened addresses
 * instead of letting them reach the desktop. Answers and dialog scripts are queued in hook_ before
 * the click that uses them, because the command runs to its end inside the emit. The tests share
 * process-wide globals, so the fixture sets up the clipboard, print engine, panel commands and
 * PATH anew around each test.
 */
#include "core/Globals.h"
#include "core/ProgramFlags.h"
#include "core/StoredOptions.h"
#include "core/clsCDLG.h"
#include "core/clsDBC.h"
#include "core/clsErrors.h"
#include "core/clsProgramInfo.h"
#include "core/clsStatus.h"
#include "core/clsUserOptions.h"
#include "core/frmAddRTF.h"
#include "core/frmProgress.h"
#include "core/modDeclarationsEdit.h"
#include "core/modHelp.h"
#include "diary/clsDiaryMgr.h"
#include "diary/clsEdit.h"
#include "diary/frmNewDiary.h"
#include "exchange/clsPrint.h"
#include "exchange/frmFind.h"
#include "exchange/frmSearch.h"
#include "mainwindow/clsClipboard.h"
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
#include "periphery/clsPlumeToday.h"
#include "platform/print/PrintEngine.h"
#include "platform/ui/CommandBar.h"
#include "platform/ui/CommandBarBand.h"
#include "platform/ui/CommandBarTool.h"
#include "platform/ui/ImageCombo.h"
#include "platform/ui/OleColor.h"
#include "platform/ui/RichTextBox.h"
#include "platform/ui/ScreenPointer.h"
#include "platform/ui/SideBar.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/VbInput.h"
#include "support/BarButtons.h"
#include "support/FileDialogKeys.h"
#include "support/FileMode.h"
#include "support/MainWindowFixture.h"
#include "support/Unchangeable.h"
#include "support/WriteLockHeld.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <optional>

namespace {

// A logged-in account with the main window built and its main bar loaded,
// as the main window's start-up leaves them.
class CommandsTest : public MainWindowFixture {
protected:
    // The base class goes first because it provides main and the globals used below. The edit
    // tools callback is dropped before the panel change, so that the change cannot alter the
    // states of the edit tools, which one test reads.
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        gClipboard = std::make_unique<clsClipboard>();
        gPrint = std::make_unique<clsPrint>();
        // No printer of the machine takes part: a print goes to a file.
        gPrint->SetupEngine().SetDevice(print::PrintEngine::kPdfPrinter);
        main->Panels->EnableEditTools = nullptr;
        main->Panels->ChangePanel(1, 0);
        // Tests further down hang lambdas on the panel commands that refer to their own local
        // variables. The reset keeps such a lambda from being called in a later test, after those
        // variables are gone.
        modDeclarations::ResetPanelCommands();
        // Taken for every test, so TearDown can put it back without knowing whether the test
        // changed it.
        savedPath = qgetenv("PATH");
    }

    // The environment belongs to the whole process, so a PATH pointing at a deleted temporary
    // folder would follow into the next tests if it were not restored here.
    void TearDown() override
    {
        qputenv("PATH", savedPath);
        MainWindowFixture::TearDown();
    }

    ui::CommandBarTool* tool(const QString& name) const { return main->abMainCoolbar->Tool(name); }
    // Emits the signal itself instead of pressing the tool, so whatever the bar checks before
    // emitting is skipped. The place argument is handed on as the signal's second value, and most
    // tests leave it at 0.
    void click(const QString& name, int place = 0) { emit main->abMainCoolbar->Click(tool(name), place); }
    long function() const { return gConductor->CurrentFunction(); }
    // One "title: prompt" line per recorded box, used as failure text so that an unexpected box
    // can be read straight from the test output.
    QStringList messages() const
    {
        QStringList texts;
        for (const auto& m : hook_.messages) texts << m.title + QStringLiteral(": ") + m.prompt;
        return texts;
    }
    // An executable file that does nothing.
    static void makeProgram(const QString& file)
    {
        QFile out(file);
        // ASSERT_TRUE needs a function that returns void, and on failure it leaves just this
        // helper. The calling test goes on and fails later, at its check of the started program.
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("#!/bin/sh\n");
        out.close();
        // The execute bit matters: a search through PATH passes over a file that its user may not
        // execute.
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // The value PATH had before the test, written by SetUp and put back by TearDown.
    QByteArray savedPath;
};

TEST_F(CommandsTest, GoCommandsOpenTheirPanelsAndMarkAnotherPanelShown)
{
    // mnuHome stands last on purpose. It brings the panel number back to 0, which the check after
    // the loop relies on when it expects the diary and address tools to have changed nothing.
    const struct {
        const char* tool;
        long function;
    } cases[] = {{"mnuGoHoard", 3},    {"mnuGoGoalManager", 4}, {"mnuGoBio", 5},       {"mnuGoScrapbook", 6},
                 {"mnuGoContacts", 11}, {"mnuGoTallyForge", 7}, {"mnuGoPublic", 2},    {"mnuGoBin", 9},
                 {"mnuGoStickyNotes", 10}, {"mnuHome", 0}};
    for (const auto& c : cases) {
        // Cleared in every round, so a true value afterwards can come only from this round's
        // command and not from the one before.
        main->OtherPanelShownIs = false;
        click(QString::fromLatin1(c.tool));
        EXPECT_EQ(function(), c.function) << c.tool;
        EXPECT_TRUE(main->OtherPanelShownIs) << c.tool;
        // A command that left this flag raised would block the ones after it, since a click made
        // while it is set only beeps.
        EXPECT_FALSE(main->CommandBusy) << c.tool;
        EXPECT_EQ(ui::screenPointer(), ui::Pointer::Default) << c.tool;
    }
    // The diary and address tools do nothing.
    main->OtherPanelShownIs = false;
    click(QStringLiteral("mnuGoDiary"));
    click(QStringLiteral("mnuAddress"));
    EXPECT_EQ(function(), 0);
    EXPECT_FALSE(main->OtherPanelShownIs);
    EXPECT_TRUE(hook_.messages.empty()) << messages().join(QLatin1Char('\n')).toStdString();
}

TEST_F(CommandsTest, BackAndForwardWalkTheHistory)
{
    // From the start the visits are 5 (biography), then 3 (hoard). Back therefore returns to 5,
    // and forward from there leads to 3 again.
    click(QStringLiteral("mnuGoBio"));
    click(QStringLiteral("mnuGoHoard"));
    click(QStringLiteral("mnuBack"));
    EXPECT_EQ(function(), 5);
    click(QStringLiteral("mnuForward"));
    EXPECT_EQ(function(), 3);
    EXPECT_FALSE(main->CommandBusy);
}

TEST_F(CommandsTest, AClickWhileACommandRunsOnlyBeeps)
{
    // Sounds are switched on so that the empty sound list below proves the busy path plays
    // nothing. With sounds off, the list could be empty for that reason alone.
    gUserOptions->EnableSounds(true);
    main->CommandBusy = true;
    click(QStringLiteral("mnuGoBio"));
    click(QStringLiteral("mnuAbout"));
    // Two clicks, two beeps. Neither the panel nor the About window opened, so the busy check
    // comes before the command is carried out.
    EXPECT_EQ(hook_.beeps, 2);
    EXPECT_EQ(function(), 0);
    EXPECT_TRUE(hook_.sounds.empty());
    EXPECT_TRUE(hook_.modalForms.empty());

    // Otherwise every click plays the click sound.
    main->CommandBusy = false;
    // mnuAddress has no effect of its own, so the single recorded sound must come from the click
    // handling common to the tools.
    click(QStringLiteral("mnuAddress"));
    EXPECT_EQ(hook_.sounds, std::vector<QString>{clsProgramInfo().DefaultClickSound()});
}

TEST_F(CommandsTest, UnknownToolsAndTheDiaryPrefixInOtherLettersAreUnhandled)
{
    main->abMainCoolbar->AddTool(QStringLiteral("mnuNothing"));
    // The caption is the name of a diary that exists. If the prefix were matched without regard to
    // case, this click would open Journal and the panel number would no longer be 0.
    ui::CommandBarTool* upper = main->abMainCoolbar->AddTool(QStringLiteral("MNUDIARY_Journal"));
    upper->SetCaption(QStringLiteral("Journal"));
    click(QStringLiteral("mnuNothing"));
    click(QStringLiteral("MNUDIARY_Journal"));
    ASSERT_EQ(hook_.messages.size(), 2u);
    EXPECT_EQ(hook_.messages[0].prompt, QStringLiteral("Unhandled click on abMainCoolbar mnuNothing"));
    EXPECT_EQ(hook_.messages[0].style, ui::vbOKOnly);
    EXPECT_EQ(hook_.messages[1].prompt, QStringLiteral("Unhandled click on abMainCoolbar MNUDIARY_Journal"));
    EXPECT_EQ(function(), 0) << "no diary was opened";
}

TEST_F(CommandsTest, TheDiariesMenuListsEachDiaryAndOpensIt)
{
    ui::CommandBarBand* band = main->abMainCoolbar->Band(QStringLiteral("POPUPDIARIES"));
    emit main->abMainCoolbar->BandOpen(band);
    // A menu that appended on each opening would hold four tools after two signals. The count of 2
    // shows that the earlier tools are cleared before the list is filled again.
    emit main->abMainCoolbar->BandOpen(band);  // rebuilt, not doubled
    // Tools in a band are numbered from 1, while the IDs given to the diaries run upward from
    // 6000. The first diary is thus ToolAt(1) with ID 6000, and the second is ToolAt(2) with ID
    // 6001.
    ASSERT_EQ(band->ToolCount(), 2);
    EXPECT_EQ(band->ToolAt(1)->Name(), QStringLiteral("mnuDIARY_Journal"));
    EXPECT_EQ(band->ToolAt(1)->Caption(), QStringLiteral("Journal"));
    EXPECT_EQ(band->ToolAt(1)->Id(), 6000);
    EXPECT_EQ(band->ToolAt(2)->Name(), QStringLiteral("mnuDIARY_Notebook"));
    EXPECT_EQ(band->ToolAt(2)->Id(), 6001);

    // Set to true beforehand because opening a diary must clear the flag, the reverse of what the
    // Go commands do.
    main->OtherPanelShownIs = true;
    emit main->abMainCoolbar->Click(band->ToolAt(2), 0);
    // The two kinds of diary open different panels: the free-form one shows as 8, the daily one as
    // 1. Both the panel number and the diary ID are checked, since either could be right without
    // the other.
    EXPECT_EQ(function(), 8);
    EXPECT_EQ(gConductor->CurrentDiaryID(), freeForm);
    EXPECT_FALSE(main->OtherPanelShownIs);
    emit main->abMainCoolbar->Click(band->ToolAt(1), 0);
    EXPECT_EQ(function(), 1);
    EXPECT_EQ(gConductor->CurrentDiaryID(), daily);
    EXPECT_FALSE(main->CommandBusy);

    // A diary renamed since the menu opened is not found: logged, nothing opens.
    gDBC->Database()->execute(QStringLiteral("UPDATE DIARY_MANAGER SET DiaryName = 'Renamed' WHERE DiaryID = ?"),
                              {freeForm});
    // The band was not opened again after the update, so its tool still carries the old name
    // Notebook. The diary is looked up by that name, the lookup fails, and panel 1 from the click
    // before stays in front.
    emit main->abMainCoolbar->Click(band->ToolAt(2), 0);
    EXPECT_EQ(function(), 1);
    EXPECT_TRUE(readFile(QStringLiteral("error.log")).contains(QStringLiteral("Cannot find DiaryName Notebook")));

    // No diaries: an empty menu.
    gDBC->Database()->execute(QStringLiteral("UPDATE DIARY_MANAGER SET DeletedIs = 1"));
    emit main->abMainCoolbar->BandOpen(band);
    EXPECT_EQ(band->ToolCount(), 0);
}

// The Edit menu takes its tools' states from the text control the user is
// in, never from the daily diary's editing bar: with no text control to act
// on, they stay as they are.
TEST_F(CommandsTest, TheEditMenuTakesNoStatesFromTheDiaryEditorsTools)
{
    ui::CommandBarBand* band = main->abMainCoolbar->Band(QStringLiteral("POPUPEDIT"));
    // Copy starts disabled and Paste enabled on the main bar. The editing bar is later given the
    // opposite states, so taking over either one would show up as a flip.
    tool(QStringLiteral("mnuCopy"))->SetEnabled(false);
    emit main->abMainCoolbar->BandOpen(band);
    EXPECT_FALSE(tool(QStringLiteral("mnuCopy"))->Enabled());
    EXPECT_TRUE(tool(QStringLiteral("mnuPaste"))->Enabled());

    // With the diary editor present and its toolbar loaded, there is a second set of tools with
    // the same names, which the menu could wrongly take its states from.
    gEditDiary = std::make_unique<clsEdit>();
    gEditDiary->abEditbar(main->abEdit);
    main->abEdit->LoadLayout(gUserOptions->ToolbarPath() + QStringLiteral("diary.tb"));
    const struct {
        const char* tool;
        bool enabled;
    } states[] = {{"mnuCopy", true}, {"mnuPaste", false}, {"mnuUndo", false}, {"mnuCut", true}};
    // The main bar's states, noted before the menu opens. The loop changes tools of abEdit but
    // reads tools of abMainCoolbar, so setting one bar does not disturb what is recorded of the
    // other.
    std::vector<bool> before;
    for (const auto& s : states) {
        main->abEdit->Tool(QString::fromLatin1(s.tool))->SetEnabled(s.enabled);
        before.push_back(tool(QString::fromLatin1(s.tool))->Enabled());
    }
    emit main->abMainCoolbar->BandOpen(band);
    for (size_t i = 0; i < std::size(states); ++i)
        EXPECT_EQ(tool(QString::fromLatin1(states[i].tool))->Enabled(), before[i]) << states[i].tool;
    EXPECT_FALSE(tool(QStringLiteral("mnuCopy"))->Enabled());
    EXPECT_TRUE(tool(QStringLiteral("mnuPaste"))->Enabled());
}

TEST_F(CommandsTest, TexturesSetTheSideBarPictureAndTheOption)
{
    // Every texture of the menu ships as a picture.
    for (int i = 1; i <= main->abMainCoolbar->ToolCount(); ++i) {
        const QString name = main->abMainCoolbar->Tool(i)->Name();
        // These two tools have no fixed picture: one removes it and the other asks for a file.
        // They are tested separately below.
        if (!name.startsWith(QLatin1String("mnuTexture")) || name == QLatin1String("mnuTextureNone") ||
            name == QLatin1String("mnuTextureOther"))
            continue;
        const QString file = frmContainer::TextureFile(name);
        ASSERT_FALSE(file.isEmpty()) << name.toStdString();
        click(name);
        EXPECT_TRUE(main->lstOutlookBar->HasPicture()) << name.toStdString();
        // TextureFile gives the bare file name, whereas the option keeps the full path inside the
        // Textures folder.
        EXPECT_EQ(gUserOptions->BackgroundPicture(), path(QStringLiteral("Textures/")) + file);
    }
    EXPECT_EQ(main->lstOutlookBar->ForeColor(), ui::kSystemWindowText);
    EXPECT_EQ(main->lstOutlookBar->PictureArrangement(), 2);

    click(QStringLiteral("mnuTextureNone"));
    EXPECT_FALSE(main->lstOutlookBar->HasPicture());
    // The literal has its top bit set and does not fit a signed 32-bit value, so it is cast to the
    // type that ForeColor returns before the comparison.
    EXPECT_EQ(main->lstOutlookBar->ForeColor(), static_cast<qint32>(0x80000009u));
    EXPECT_EQ(gUserOptions->BackgroundPicture(), QString());

    // A missing picture: none shown, the option kept.
    click(QStringLiteral("mnuTextureWood"));
    QFile::remove(path(QStringLiteral("Textures/sand.png")));
    click(QStringLiteral("mnuTextureSand"));
    EXPECT_FALSE(main->lstOutlookBar->HasPicture());
    EXPECT_EQ(main->lstOutlookBar->ForeColor(), static_cast<qint32>(0x80000009u));
    EXPECT_EQ(gUserOptions->BackgroundPicture(), path(QStringLiteral("Textures/wood.png")));

    // Another picture of the user's choice; a cancelled choice removes it.
    hook_.fileAnswers.push_back(ui::FileDialogAnswer{path(QStringLiteral("Textures/cork.png")), 1});
    click(QStringLiteral("mnuTextureOther"));
    EXPECT_TRUE(main->lstOutlookBar->HasPicture());
    EXPECT_EQ(gUserOptions->BackgroundPicture(), path(QStringLiteral("Textures/cork.png")));
    // No answer is queued for this second click, and the hook treats an unanswered file dialog as
    // cancelled.
    click(QStringLiteral("mnuTextureOther"));
    EXPECT_FALSE(main->lstOutlookBar->HasPicture());
    EXPECT_EQ(gUserOptions->BackgroundPicture(), QString());
}

TEST_F(CommandsTest, ATextureThatCannotBeStoredIsToldAndTheStoredOneStays)
{
    // Two ways for the write to fail: the database files cannot be changed, or another writer
    // holds the lock. The user is told a different reason for each.
    enum class Fault { Unchangeable, WriteLockHeld };
    // As the log-in leaves them: the options noted as read.
    StoredOptions::Remember();
    // Reads the row straight from the database, so it can disagree with gUserOptions if a failed
    // write had changed only the value in memory.
    const auto stored = [&] {
        return valueOf(QStringLiteral("SELECT BackgroundPicture FROM OPTIONS WHERE UserID = ?"), user);
    };
    const QString sand = path(QStringLiteral("Textures/sand.png"));
    for (const Fault fault : {Fault::Unchangeable, Fault::WriteLockHeld}) {
        const bool busy = fault == Fault::WriteLockHeld;
        // Brings both rounds to the same start. Without it the second round would begin with sand
        // already stored, left there by the successful choice at the end of the first.
        ASSERT_TRUE(clickBarTool(main->abMainCoolbar, QStringLiteral("mnuTextureNone")));
        const QString none = stored();
        hook_.messages.clear();
        {
            // Declared empty and filled in one branch, so that a single block can hold either
            // fault. Leaving the block releases it, which must happen before sand is chosen again
            // below.
            std::optional<WriteLockHeld> lock;
            std::optional<Unchangeable> base;
            std::optional<Unchangeable> journal;
            if (busy) {
                lock.emplace();
            } else {
                // In SQLite's write-ahead mode a commit goes to the -wal file first, so the main
                // file alone being unchangeable would not make the write fail. Both are marked,
                // and the test stops if either marking did not take.
                base.emplace(path(QStringLiteral("quilry.dat")));
                journal.emplace(path(QStringLiteral("quilry.dat-wal")));
                ASSERT_TRUE(base->marked() && journal->marked());
            }
            ASSERT_TRUE(clickBarTool(main->abMainCoolbar, QStringLiteral("mnuTextureSand")));
        }

        // Told why; the option in force and the side bar are what is stored.
        ASSERT_EQ(hook_.messages.size(), 1u) << busy;
        const QString box = hook_.messages.front().prompt;
        // The busy case has a fixed text to compare with. In the other case the reason comes from
        // the system, so it is taken from the error log instead of being spelled out here.
        QString reason = clsErrors::BusyMessage();
        if (!busy) {
            const QRegularExpressionMatch logged =
                QRegularExpression(QStringLiteral("Err\\.description: (.+) Source: frmContainer\\.ChangeTexture"))
                    .match(readFile(QStringLiteral("error.log")));
            ASSERT_TRUE(logged.hasMatch()) << readFile(QStringLiteral("error.log")).toStdString();
            // The captured group is the text between "Err.description: " and " Source:
            // frmContainer.ChangeTexture". The dot does not match a line break, so the capture
            // stays within one log entry's line.
            reason = logged.captured(1);
        }
        EXPECT_TRUE(box.contains(reason)) << box.toStdString();
        // The database row, the option in memory and the side bar must agree after the failure. If
        // one had moved on to sand, the user would see a choice that is lost at the next log-in.
        EXPECT_EQ(stored(), none) << busy;
        EXPECT_EQ(gUserOptions->BackgroundPicture(), QString()) << busy;
        EXPECT_FALSE(main->lstOutlookBar->HasPicture()) << busy;
        EXPECT_EQ(main->lstOutlookBar->ForeColor(), static_cast<qint32>(0x80000009u)) << busy;

        // Chosen again with the database free: stored and shown.
        ASSERT_TRUE(clickBarTool(main->abMainCoolbar, QStringLiteral("mnuTextureSand")));
        EXPECT_EQ(stored(), sand);
        EXPECT_EQ(gUserOptions->BackgroundPicture(), sand);
        EXPECT_TRUE(main->lstOutlookBar->HasPicture());
        // Still the one message from the failed attempt, so the successful retry added none.
        EXPECT_EQ(hook_.messages.size(), 1u) << busy;
    }
}

TEST_F(CommandsTest, WebCommandsOpenTheMakersPages)
{
    const struct {
        const char* tool;
        const char* url;
    } cases[] = {{"mnuFAQ", "https://quillory.example/faq"},
                 {"mnuFenmarkSite", "https://quillory.example/"},
                 {"mnuTechSupport", "https://quillory.example/support"},
                 {"mnuEmail", "mailto:info@quillory.example"}};
    for (const auto& c : cases) {
        // Emptied in each round so that the count of 1 belongs to this click alone.
        hook_.openedUrls.clear();
        click(QString::fromLatin1(c.tool));
        ASSERT_EQ(hook_.openedUrls.size(), 1u) << c.tool;
        EXPECT_EQ(hook_.openedUrls[0], QUrl(QString::fromLatin1(c.url))) << c.tool;
    }
    // The help contents page.
    modHelp::SetHelpFile(path(QStringLiteral("help")));
    hook_.openedUrls.clear();
    click(QStringLiteral("mnuHelpContents"));
    ASSERT_EQ(hook_.openedUrls.size(), 1u);
    EXPECT_EQ(hook_.openedUrls[0], QUrl::fromLocalFile(path(QStringLiteral("help/index.html"))));
    EXPECT_TRUE(hook_.messages.empty());
}

TEST_F(CommandsTest, SystemToolsStartTheDesktopsProgramsOrReportAFailedStart)
{
    QTemporaryDir programs;
    for (const char* name : {"xdg-open", "kcalc", "mousepad"})
        makeProgram(programs.path() + QLatin1Char('/') + QString::fromLatin1(name));
    // Replaces PATH entirely instead of adding to it. Programs installed on the machine are then
    // not found, and the result is the same on every desktop: three programs exist, and none for
    // painting or the task manager.
    qputenv("PATH", programs.path().toLocal8Bit());

    const struct {
        const char* tool;
        const char* program;  // empty: the desktop has none
    } cases[] = {{"mnuRunExplorer", "xdg-open"},
                 {"mnuCalculator", "kcalc"},
                 {"mnuRunNotepad", "mousepad"},
                 {"mnuRunPaint", ""},
                 {"mnuRunTaskManager", ""}};
    for (const auto& c : cases) {
        hook_.started.clear();
        hook_.messages.clear();
        click(QString::fromLatin1(c.tool));
        // Looks at the first character of the name: an empty string is the table's sign that no
        // program is to be found, and that one message is expected in place of a start.
        if (*c.program) {
            ASSERT_EQ(hook_.started.size(), 1u) << c.tool;
            EXPECT_EQ(hook_.started[0].program, programs.path() + QLatin1Char('/') + QString::fromLatin1(c.program));
            EXPECT_TRUE(hook_.messages.empty()) << c.tool;
        } else {
            EXPECT_TRUE(hook_.started.empty()) << c.tool;
            ASSERT_EQ(hook_.messages.size(), 1u) << c.tool;
            EXPECT_EQ(hook_.messages[0].title, QStringLiteral("Internet Error"));
        }
    }
    // The file manager opens on the home folder.
    click(QStringLiteral("mnuRunExplorer"));
    // The last round of the loop emptied the list and started nothing, so back() is the program
    // started by the click just above.
    EXPECT_EQ(hook_.started.back().arguments, QStringList{QDir::homePath()});
}

TEST_F(CommandsTest, TheUpdateWizardGetsTheVersionAndProduct)
{
    // Placed in the test's own folder, not on PATH, which is where the command has to look for it.
    makeProgram(path(QStringLiteral("update")));
    click(QStringLiteral("mnuUpdateWizard"));
    ASSERT_EQ(hook_.started.size(), 1u);
    EXPECT_EQ(QFileInfo(hook_.started[0].program).fileName(), QStringLiteral("update"));
    // One single argument with its fields joined by bars, not five arguments. For version 1.2.3 it
    // would read "1|2|3|quillory.txt|Quillory".
    EXPECT_EQ(hook_.started[0].arguments, QStringList{QStringLiteral("%1|%2|%3|quillory.txt|Quillory")
                                                          .arg(clsProgramInfo::VersionMajor())
                                                          .arg(clsProgramInfo::VersionMinor())
                                                          .arg(clsProgramInfo::VersionRevision())});
}

TEST_F(CommandsTest, DialogCommandsShowTheirWindows)
{
    const struct {
        const char* tool;
        const char* form;
    } modal[] = {{"mnuAbout", "frmAbout"},
                 {"mnuOptions", "frmOptions"},
                 {"mnuImportExport", "frmImportExport"},
                 {"mnuDiaryManager", "frmDiaryMgr"}};
    for (const auto& c : modal) {
        hook_.modalForms.clear();
        click(QString::fromLatin1(c.tool));
        EXPECT_EQ(hook_.modalForms, std::vector<QString>{QString::fromLatin1(c.form)}) << c.tool;
    }
    EXPECT_EQ(ui::screenPointer(), ui::Pointer::Default);

    // The search window is modeless; a second click brings it back.
    click(QStringLiteral("mnuSearch"));
    frmSearch* search = ui::loadedInstance<frmSearch>();
    ASSERT_NE(search, nullptr);
    EXPECT_TRUE(search->isVisible());
    EXPECT_EQ(search->Caption(), QStringLiteral("Search Quillory"));
    // Minimised first, so the second click has something to undo. The same pointer afterwards
    // shows that the window was reused and not created a second time.
    search->SetWindowState(ui::vbMinimized);
    click(QStringLiteral("mnuSearch"));
    EXPECT_EQ(ui::loadedInstance<frmSearch>(), search);
    EXPECT_EQ(search->WindowState(), ui::vbNormal);
}

TEST_F(CommandsTest, NewDiaryCommandsChooseTheDiaryType)
{
    const struct {
        const char* tool;
        bool freeForm;
    } cases[] = {{"mnuNewWizDaily", false}, {"mnuNewWizard", false}, {"mnuNewWizFreeForm", true}};
    for (const auto& c : cases) {
        // Optional, so that a dialog that never opened is told apart from one that opened with the
        // daily type chosen. A plain bool would read false in both cases.
        std::optional<bool> freeFormChosen;
        // Runs while the dialog is shown, the one time its buttons can be read, as the form is
        // unloaded before the click returns. It refers to this round's freeFormChosen and is
        // therefore set anew in every round.
        hook_.modalScripts[QStringLiteral("frmNewDiary")] = [&](ui::Form& form) {
            freeFormChosen = static_cast<frmNewDiary&>(form).optType[1]->isChecked();
        };
        click(QString::fromLatin1(c.tool));
        ASSERT_TRUE(freeFormChosen.has_value()) << c.tool;
        EXPECT_EQ(*freeFormChosen, c.freeForm) << c.tool;
        EXPECT_EQ(ui::loadedInstance<frmNewDiary>(), nullptr) << "unloaded after: " << c.tool;
    }
}

TEST_F(CommandsTest, PublicDiaryAddAndDeleteGoToThePanel)
{
    std::vector<QString> added;
    int deletes = 0;
    // Stands in for the public panel's own command and notes what the menu passes on. The entry
    // must arrive as plain text, since std::get throws if the variant holds another type, and the
    // time must be midnight because an entry belongs to a day, not an hour.
    modDeclarations::PanelCommandsOf(2).AddEntry = [&](const ClipboardItems& entry, const QDateTime& when) {
        added.push_back(std::get<QString>(entry));
        EXPECT_EQ(when.time(), QTime(0, 0));
    };
    modDeclarations::PanelCommandsOf(2).DeleteEntry = [&] { ++deletes; };

    hook_.modalScripts[QStringLiteral("frmAddRTF")] = [](ui::Form& form) {
        auto& dialog = static_cast<frmAddRTF&>(form);
        dialog.rtfEdit->SetText(QStringLiteral("A fine day for everyone"));
        dialog.cmdEdit[0]->click();
    };
    // The public panel has not been opened in this test, so the command reaches panel 2 by its
    // number and not through the panel in front.
    click(QStringLiteral("mnuRightAdd"));
    EXPECT_EQ(added, std::vector<QString>{QStringLiteral("A fine day for everyone")});
    EXPECT_EQ(ui::loadedInstance<frmAddRTF>(), nullptr);

    // Cancelled: nothing is added.
    hook_.modalScripts[QStringLiteral("frmAddRTF")] = [](ui::Form& form) {
        // Button 0 accepted the text above; button 1 cancels. The count stays at 1, which is the
        // entry from the accepted dialog.
        static_cast<frmAddRTF&>(form).cmdEdit[1]->click();
    };
    click(QStringLiteral("mnuRightAdd"));
    EXPECT_EQ(added.size(), 1u);

    click(QStringLiteral("mnuRightDelete"));
    EXPECT_EQ(deletes, 1);
}

TEST_F(CommandsTest, EditCommandsReachThePanelInFront)
{
    // Inserted before the panel is opened, because opening it is what loads the biography into the
    // text box.
    gDBC->Database()->execute(QStringLiteral("INSERT INTO BIOGRAPHY (UserID, Entry, CleanText) VALUES (?, ?, ?)"),
                              {user, QStringLiteral("{\\rtf1 Born in May.}"), QStringLiteral("Born in May.")});
    click(QStringLiteral("mnuGoBio"));
    ui::RichTextBox* bio = main->rtfBio;
    click(QStringLiteral("mnuSelectAll"));
    EXPECT_EQ(bio->SelText(), QStringLiteral("Born in May."));
    // Emptied so that the text found afterwards can only have been put there by the copy command.
    QApplication::clipboard()->clear();
    click(QStringLiteral("mnuCopy"));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Born in May."));
    bio->SetSelStart(0);
    // Five characters from the start are "Born " with its space, which leaves "in May." in the box
    // and puts "Born " on the clipboard.
    bio->SetSelLength(5);
    click(QStringLiteral("mnuCut"));
    EXPECT_EQ(bio->Text(), QStringLiteral("in May."));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Born "));
    click(QStringLiteral("mnuUndo"));
    EXPECT_EQ(bio->Text(), QStringLiteral("Born in May."));
    // Undo restored the text but left the clipboard alone. With the caret moved to the end,
    // pasting gives "Born in May." followed by "Born ".
    bio->SetSelStart(bio->Text().size());
    click(QStringLiteral("mnuPaste"));
    EXPECT_EQ(bio->Text(), QStringLiteral("Born in May.Born "));

    // Saving writes the changed biography.
    click(QStringLiteral("mnuSave"));
    EXPECT_EQ(valueOf(QStringLiteral("SELECT CleanText FROM BIOGRAPHY WHERE UserID = ?"), user),
              QStringLiteral("Born in May.Born "));

    click(QStringLiteral("mnuFind"));
    ASSERT_NE(ui::loadedInstance<frmFind>(), nullptr);
    EXPECT_EQ(ui::loadedInstance<frmFind>()->Caption(), QStringLiteral("Find"));
    // The find window serves both commands, and its caption shows which of the two it was last
    // opened for.
    click(QStringLiteral("mnuReplace"));
    EXPECT_EQ(ui::loadedInstance<frmFind>()->Caption(), QStringLiteral("Find/Replace"));
    EXPECT_TRUE(ui::loadedInstance<frmFind>()->isVisible());
}

TEST_F(CommandsTest, ViewAndWelcomeCommands)
{
    // The icon size commands act on the group that is current, so the group is chosen first and
    // the same one is read back.
    main->lstOutlookBar->SetCurrentGroup(2);
    click(QStringLiteral("mnuSmallIcons"));
    EXPECT_EQ(main->lstOutlookBar->GroupView(2), ui::SideBar::SmallIcons);
    click(QStringLiteral("mnuLargeIcons"));
    EXPECT_EQ(main->lstOutlookBar->GroupView(2), ui::SideBar::LargeIcons);

    click(QStringLiteral("mnuRefreshPlumeToday"));
    // The page is a private file of this session, outside the program folder.
    const QString page = main->rtfWelcome->FileName();
    EXPECT_EQ(page, clsPlumeToday::PageFile());
    EXPECT_TRUE(QFile::exists(page));
    EXPECT_FALSE(page.startsWith(folder_));
    // Octal 0600 lets the owner read and write and gives nobody else access, which is what keeps
    // the page private in a folder shared with other users.
    EXPECT_EQ(fileMode(page), 0600);
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("welcome.rtf"))));
    click(QStringLiteral("mnuCustomizePlumeToday"));
    EXPECT_EQ(ui::screenPointer(), ui::Pointer::Default);
    EXPECT_TRUE(hook_.messages.empty());
}

TEST_F(CommandsTest, PrintCommandsAndTheLockRunWithoutAQuestion)
{
    // SetUp has chosen the PDF device, so these commands can run through without a printer and
    // without a message. The pointer check catches a command that returns while still showing the
    // wait pointer.
    for (const char* name : {"mnuPrint", "mnuPrintPreview", "mnuPrintSetup"}) {
        click(QString::fromLatin1(name), 1);
        EXPECT_EQ(ui::screenPointer(), ui::Pointer::Default) << name;
    }
    EXPECT_TRUE(hook_.messages.empty());

    click(QStringLiteral("mnuLatchKeep"));
    EXPECT_EQ(main->WindowState(), ui::vbMinimized);
}

TEST_F(CommandsTest, ExitCommandsAskFirstAndCloseOnYes)
{
    const struct {
        const char* tool;
        const char* question;
    } cases[] = {{"mnuBackup", "To complete the backup, we must exit the program. Is this OK?"},
                 {"mnuRestore", "To complete the restore, we must exit the program. Is this OK?"},
                 {"mnuCompact", "To complete the database compaction, we must exit the program. Is this OK?"}};
    for (const auto& c : cases) {
        hook_.messages.clear();
        // One No for each question. The hook hands it out when the box is shown, so it has to be
        // queued before the click.
        hook_.answers.push_back(ui::vbNo);
        click(QString::fromLatin1(c.tool));
        ASSERT_EQ(hook_.messages.size(), 1u);
        EXPECT_EQ(hook_.messages[0].prompt, QString::fromLatin1(c.question));
        EXPECT_EQ(hook_.messages[0].title, QStringLiteral("Continue?"));
        EXPECT_EQ(hook_.messages[0].style, ui::vbYesNo | ui::vbQuestion);
    }
    // A No must leave these flags down. One left up would make a later, ordinary exit carry out a
    // backup, restore or compaction that the user had declined.
    EXPECT_FALSE(main->BackupOnExit || main->RestoreOnExit || main->CompactOnExit);
    EXPECT_FALSE(gFlags.Closing);
    EXPECT_EQ(ui::loadedInstance<frmContainer>(), main);
    EXPECT_TRUE(hook_.started.empty());

    hook_.answers.push_back(ui::vbYes);
    click(QStringLiteral("mnuCompact"));
    EXPECT_TRUE(gFlags.Closing);
    // Asked through loadedInstance and not through main, since the window that main points to has
    // just been unloaded.
    EXPECT_EQ(ui::loadedInstance<frmContainer>(), nullptr) << "the main window closed";
}

TEST_F(CommandsTest, ExitClosesWithoutAQuestion)
{
    click(QStringLiteral("mnuExit"));
    EXPECT_TRUE(hook_.messages.empty());
    EXPECT_TRUE(gFlags.Closing);
    EXPECT_EQ(ui::loadedInstance<frmContainer>(), nullptr);
}

TEST_F(CommandsTest, ToolDescriptionsGoToTheStatusBar)
{
    // The description travels from the bar's signal through gStatus to the first status panel, so
    // the object must exist, be attached to the bar and have the option switched on before the
    // pointer enters the tool.
    gStatus = std::make_unique<clsStatus>();
    gStatus->AttachStatusBar(main->stbMain);
    gUserOptions->ShowIconDescriptionsSB(true);
    tool(QStringLiteral("mnuSave"))->SetDescription(QStringLiteral("Saves the entry"));
    emit main->abMainCoolbar->ToolEnter(tool(QStringLiteral("mnuSave")));
    EXPECT_EQ(main->stbMain->PanelText(1), QStringLiteral("Saves the entry"));
    // Entering and leaving are reported by different signals here, one for tools and one for menu
    // items. Both end at the same status text, so leaving must clear what entering wrote.
    emit main->abMainCoolbar->MenuItemLeave(tool(QStringLiteral("mnuSave")));
    EXPECT_EQ(main->stbMain->PanelText(1), QString());
}

TEST_F(CommandsTest, TheRatingStripShowsTheRatingOfAnID)
{
    // Colours are written as OLE values, with blue in the highest byte and red in the lowest.
    // 0x0000FF is therefore red and 0xFF0000 is blue, which is why the checks convert them with
    // oleColor.
    const struct {
        long id;
        qint32 color;
        const char* text;
    } rows[] = {{7, 0x0000FF, "Bad"}, {8, 0x00FF00, "Good"}, {9, 0xFF0000, "Great"}};
    for (const auto& r : rows) {
        main->cboRatings->AddItem(QString::fromLatin1(r.text));
        const int row = main->cboRatings->count() - 1;
        // The rating's ID goes under UserRole and its colour under the next role. FindNewID
        // searches the first and paints the strip from the second, so the two roles must stay as
        // they are.
        main->cboRatings->setItemData(row, static_cast<qlonglong>(r.id), Qt::UserRole);
        main->cboRatings->setItemData(row, static_cast<qlonglong>(r.color), Qt::UserRole + 1);
    }
    main->FindNewID(8);
    EXPECT_EQ(main->cboRatings->Text(), QStringLiteral("Good"));
    EXPECT_EQ(main->picRatingColor->palette().color(QPalette::Window), ui::oleColor(0x00FF00));
    // An ID no row carries leaves the strip as it was.
    main->FindNewID(42);
    EXPECT_EQ(main->cboRatings->Text(), QStringLiteral("Good"));
    // Rows are counted from 1 in this call, so 3 is "Great", although its data was stored under
    // row 2.
    main->cboRatings_RowChosen(3);
    EXPECT_EQ(main->picRatingColor->palette().color(QPalette::Window), ui::oleColor(0xFF0000));

    int tab = ui::vbKeyTab;
    // The key code is passed by reference. Setting it to 0 tells the caller that the key has been
    // dealt with, while a letter must come back unchanged so that the list can still use it.
    main->cboRatings_KeyDown(tab, 0);
    EXPECT_EQ(tab, 0) << "Tab moves on to the notes";
    int letter = 'A';
    main->cboRatings_KeyDown(letter, 0);
    EXPECT_EQ(letter, 'A');
}

TEST_F(CommandsTest, ShortcutKeysReachTheMainBarBeforeTheFocusedControl)
{
    tool(QStringLiteral("mnuGoBio"))->SetShortcut(QStringLiteral("Ctrl+J"));
    // Puts the list panel in front, so the later panel number 5 can only come from the shortcut's
    // command.
    main->Panels->ChangePanel(7, 0);
    main->rtfLists->SetText(QStringLiteral("list"));
    QKeyEvent key(QEvent::KeyPress, Qt::Key_J, Qt::ControlModifier, QStringLiteral("j"));
    // Even an event sent straight to a control passes the application's event filters first, which
    // gives the main bar its chance to take the key before the editor does.
    QApplication::sendEvent(main->rtfLists, &key);
    EXPECT_EQ(function(), 5) << "the tool's command ran";
    EXPECT_EQ(main->rtfLists->Text(), QStringLiteral("list")) << "the editor never saw the key";

    // Other keys go on to the control.
    QKeyEvent letter(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    // The shortcut has brought the biography to the front, so the second key goes to that panel's
    // text box, emptied so that the single letter stands alone.
    main->rtfBio->SetText(QString());
    QApplication::sendEvent(main->rtfBio, &letter);
    EXPECT_EQ(main->rtfBio->Text(), QStringLiteral("x"));
}

TEST_F(CommandsTest, ResettingTheMainBarLoadsTheDefaultLayout)
{
    main->abMainCoolbar->RemoveTool(QStringLiteral("mnuSearch"));
    // The shortened layout is saved as well, so the reset has to repair both the bar on screen and
    // the user's layout file. Reloading that file alone would leave mnuSearch missing.
    main->abMainCoolbar->SaveLayout(gUserOptions->ToolbarPath() + QStringLiteral("quilry.tb"));
    ASSERT_EQ(main->abMainCoolbar->FindTool(QStringLiteral("mnuSearch")), nullptr);
    main->abMainCoolbar->RequestReset();
    EXPECT_NE(main->abMainCoolbar->FindTool(QStringLiteral("mnuSearch")), nullptr);
    // Compares sizes to show that the user's file was replaced by the default one; the file saved
    // above lacked a tool.
    EXPECT_EQ(QFile(gUserOptions->ToolbarPath() + QStringLiteral("quilry.tb")).size(),
              QFile(path(QStringLiteral("Bin/Default/quilry.tb"))).size());
}

TEST_F(CommandsTest, SaveAsAsksForAnExportFileAndACancelSavesNothing)
{
    // No file answer is queued, which the hook takes as a cancelled dialog. One request is
    // recorded, and nothing may follow from it.
    click(QStringLiteral("mnuSaveAs"));
    ASSERT_EQ(hook_.fileRequests.size(), 1u);
    EXPECT_EQ(hook_.fileRequests[0].kind, ui::FileDialogRequest::Kind::Save);
    EXPECT_EQ(hook_.fileRequests[0].filter, clsCDLG::SaveFilter(0));
    EXPECT_EQ(ui::loadedInstance<frmProgress>(), nullptr) << "no progress for a cancelled dialog";
    EXPECT_EQ(ui::screenPointer(), ui::Pointer::Default);
    EXPECT_TRUE(hook_.messages.empty());
}

TEST_F(CommandsTest, SaveAsWritesThePanelInFrontInTheChosenFileType)
{
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    // Every answer carries the same type number, 1, while the names end differently. The format
    // written therefore follows from the ending of the name. The two checks hold for failed saves
    // too, so the progress window and wait pointer must be cleared on every way out.
    const auto saveAs = [&](const QString& name) {
        hook_.fileAnswers.push_back(ui::FileDialogAnswer{out.filePath(name), 1});
        click(QStringLiteral("mnuSaveAs"));
        EXPECT_EQ(ui::loadedInstance<frmProgress>(), nullptr) << name.toStdString();
        EXPECT_EQ(ui::screenPointer(), ui::Pointer::Default) << name.toStdString();
    };
    const auto bytesOf = [&](const QString& name) {
        QFile file(out.filePath(name));
        // The marker text keeps a file that could not be opened apart from one that is empty,
        // which would otherwise both read as no bytes.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    };

    // The welcome page: its rich text.
    click(QStringLiteral("mnuHome"));
    main->rtfWelcome->SetTextRTF(QStringLiteral("{\\rtf1\\ansi Good \\b morning\\b0\\par Ann}"));
    saveAs(QStringLiteral("welcome.txt"));
    // The box's rich text closes its last paragraph too, hence the empty line.
    EXPECT_EQ(bytesOf(QStringLiteral("welcome.txt")), QByteArray("Good morning\nAnn\n\n"));
    saveAs(QStringLiteral("welcome.rtf"));
    EXPECT_TRUE(bytesOf(QStringLiteral("welcome.rtf")).startsWith("{\\rtf1"));
    // A template type typed by hand names the template by the bare file name.
    saveAs(QStringLiteral("Morning.qlt"));
    // A template goes into the TEMPLATES table and not to disk. Its caption is the name without
    // folder or ending, so "Morning.qlt" is stored as "Morning", with the box's rich text as its
    // entry.
    EXPECT_FALSE(QFile::exists(out.filePath(QStringLiteral("Morning.qlt"))));
    EXPECT_EQ(valueOf(QStringLiteral("SELECT TemplateCaption FROM TEMPLATES WHERE UserID = ?"), user),
              QStringLiteral("Morning"));
    EXPECT_EQ(valueOf(QStringLiteral("SELECT TemplateEntry FROM TEMPLATES WHERE UserID = ?"), user),
              main->rtfWelcome->TextRTF());

    // A list panel: the selected items, each followed by a blank line.
    click(QStringLiteral("mnuGoGoalManager"));
    ASSERT_EQ(function(), 4);
    modDeclarations::PanelCommandsOf(4).GetSelectedItemsArray = [] {
        return QStringList{QStringLiteral("Run"), QStringLiteral("Read")};
    };
    saveAs(QStringLiteral("goals.txt"));
    // Each item brings its own line end and a blank line, "Run\n\n" and "Read\n\n". The writer
    // then adds one closing line end, the same one that makes up the whole of the empty file
    // below.
    EXPECT_EQ(bytesOf(QStringLiteral("goals.txt")), QByteArray("Run\n\nRead\n\n\n"));

    // The recycle bin gathers nothing: an empty file.
    click(QStringLiteral("mnuGoBin"));
    saveAs(QStringLiteral("bin.txt"));
    EXPECT_EQ(bytesOf(QStringLiteral("bin.txt")), QByteArray("\n"));

    // A format that has no writer: the user is told, no file is made.
    saveAs(QStringLiteral("bin.pst"));
    EXPECT_FALSE(QFile::exists(out.filePath(QStringLiteral("bin.pst"))));
    ASSERT_EQ(hook_.messages.size(), 1u) << messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(hook_.messages[0].prompt.contains(QStringLiteral("cannot be saved")));

    // A file that cannot be written, or a template the database refuses: the
    // user is told rather than left to think it saved.
    hook_.messages.clear();
    // The folder does not exist and is not created for the save, so opening the file fails.
    saveAs(QStringLiteral("no-such-folder/bin.txt"));
    ASSERT_EQ(hook_.messages.size(), 1u) << messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(hook_.messages[0].prompt.contains(QStringLiteral("could not be saved")));
    // From here on the trigger aborts every insert into TEMPLATES, so no template can be stored
    // for the rest of the test. That is why this case comes last.
    gDBC->Database()->execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON TEMPLATES "
                                             "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    hook_.messages.clear();
    saveAs(QStringLiteral("Evening.qlt"));
    ASSERT_EQ(hook_.messages.size(), 1u) << messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(hook_.messages[0].prompt.contains(QStringLiteral("could not be saved")));
}

// The real dialog: a name typed without its ending is completed by the
// dialog itself, which then asks before an existing file is replaced.
TEST_F(CommandsTest, SaveAsOverAFileWhoseNameTheDialogCompletesAsksAndNoKeepsIt)
{
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    const QString notes = out.filePath(QStringLiteral("notes.rtf"));
    const auto bytesOfNotes = [&] {
        QFile file(notes);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    };
    {
        QFile file(notes);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("kept");
    }
    // The dialog starts in this folder, which lets the bare name "notes" meet the existing file.
    gUserOptions->LastPathSave(out.path() + QLatin1Char('/'));
    click(QStringLiteral("mnuHome"));
    main->rtfWelcome->SetTextRTF(QStringLiteral("{\\rtf1\\ansi Good morning\\par}"));

    // Takes the place of hook_ so that the real file dialog opens, while questions are still
    // recorded and answered from a list. From here until the hook is put back, messages arrive in
    // real and not in hook_.
    RealFileDialogHook real;
    ui::setHook(&real);
    const auto saveAsNotes = [&](int answer) {
        real.messages.clear();
        real.answers = {answer};
        bool stayed = false;
        // Has to be arranged before the click, which does not return until the dialog closes. The
        // type is chosen before the name is typed, so that "notes" is completed to "notes.rtf" and
        // meets the existing file.
        FileDialogKeys::whenDialogOpens([&](QDialog& dialog) {
            EXPECT_TRUE(FileDialogKeys::chooseType(dialog, QStringLiteral("Rich-Text File")));
            EXPECT_TRUE(FileDialogKeys::typeNameAndEnter(dialog, QStringLiteral("notes")));
            stayed = dialog.isVisible();
            // After a No the dialog is still waiting for another name. Without Escape it would
            // stay open and the click below would never return.
            if (stayed) QTest::keyClick(FileDialogKeys::nameBox(dialog), Qt::Key_Escape);
        });
        click(QStringLiteral("mnuSaveAs"));
        return stayed;
    };

    EXPECT_TRUE(saveAsNotes(ui::vbNo)) << "No leaves the dialog open";
    ASSERT_EQ(real.messages.size(), 1u);
    EXPECT_TRUE(real.messages[0].prompt.startsWith(QStringLiteral("notes.rtf already exists")))
        << real.messages[0].prompt.toStdString();
    EXPECT_EQ(bytesOfNotes(), QByteArray("kept"));
    EXPECT_EQ(ui::loadedInstance<frmProgress>(), nullptr);

    EXPECT_FALSE(saveAsNotes(ui::vbYes));
    // The list was emptied at the start of the second attempt, so this is one new question. The
    // command does not ask again after the dialog has had its Yes.
    EXPECT_EQ(real.messages.size(), 1u);
    EXPECT_TRUE(bytesOfNotes().startsWith("{\\rtf1")) << bytesOfNotes().toStdString();
    // Put back before real goes out of scope, since the interface holds its address and the
    // fixture still has its teardown to run.
    ui::setHook(&hook_);
}

} // namespace
