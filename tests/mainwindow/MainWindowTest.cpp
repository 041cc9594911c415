/*
 * Takes the main window through start-up, use and closing with a logged-in account, and checks
 * what is shown, stored and started. The fixture makes the account; start brings the window up,
 * and closeWindow ends it and releases the global services, so a test that goes on must call
 * reopen before it uses gDBC or the option objects again. Tests steer a run through globals such
 * as gWindowRecord and gFlags, set before start, and through hook_, which supplies answers to
 * dialogs and records messages, modal forms and started programs.
 */
#include "accounts/clsLoginClass.h"
#include "accounts/clsNewAccount.h"
#include "accounts/clsLatchkeep.h"
#include "accounts/clsProperties.h"
#include "core/Globals.h"
#include "core/ProgramFlags.h"
#include "core/StoredOptions.h"
#include "core/clsDBC.h"
#include "core/clsDateOptions.h"
#include "core/clsErrors.h"
#include "core/clsSpellOptions.h"
#include "core/clsSecurityOptions.h"
#include "core/clsUserOptions.h"
#include "diary/clsDiaryMgr.h"
#include "mainwindow/clsConductor.h"
#include "mainwindow/frmContainer.h"
#include "periphery/frmOptions.h"
#include "platform/ui/CommandBar.h"
#include "platform/ui/CommandBarTool.h"
#include "platform/ui/ListView.h"
#include "platform/ui/SplitFrame.h"
#include "platform/ui/TabStrip.h"
#include "platform/ui/Twips.h"
#include "support/AccountFixture.h"
#include "support/WriteLockHeld.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QListWidget>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include "platform/os/Clock.h"
#include "platform/ui/RichTextBox.h"

namespace {

class MainWindowTest : public AccountFixture {
protected:
    // The order matters: the account must exist before its id can key the PROG_INFO row, and both
    // must be there before the log-in that ends the preparation of the services.
    void SetUp() override
    {
        AccountFixture::SetUp();
        gConductor = std::make_unique<clsConductor>();
        gDiaryMgr = std::make_unique<clsDiaryMgr>();
        userID = addAccount({QStringLiteral("kim"), QStringLiteral("Kim"), QString()});
        clsNewAccount().CreateBinDir(static_cast<qint32>(userID));
        gDBC->Database()->execute(QStringLiteral("INSERT INTO PROG_INFO (UserID, WindowState) VALUES (?, 2)"), {userID});
        clsLoginClass(nullptr).Login(QStringLiteral("kim"), clsLoginClass::NoPassword);
        for (const char* name : {"backup", "compact"}) {
            writeFile(QString::fromLatin1(name), "#!/bin/sh\n");
            QFile::setPermissions(path(QString::fromLatin1(name)), QFile::ReadOwner | QFile::ExeOwner);
        }
    }
    // After a close has released everything: the services and the log-in again.
    void reopen()
    {
        // Fresh flags come first, since Closing is still true from the last exit and would
        // otherwise carry over into the new run. The database is connected before the option
        // objects are made and the account logs in.
        gFlags = ProgramFlags();
        gErrors = std::make_unique<clsErrors>();
        gDBC = std::make_unique<clsDBC>();
        gDBC->Connect();
        gUserOptions = std::make_unique<clsUserOptions>();
        gDateOptions = std::make_unique<clsDateOptions>();
        gSecurityOptions = std::make_unique<clsSecurityOptions>();
        gSpellOptions = std::make_unique<clsSpellOptions>();
        gConductor = std::make_unique<clsConductor>();
        gDiaryMgr = std::make_unique<clsDiaryMgr>();
        clsLoginClass(nullptr).Login(QStringLiteral("kim"), clsLoginClass::NoPassword);
    }
    frmContainer& start()
    {
        frmContainer& main = ui::defaultInstance<frmContainer>();
        main.MyInitialize();
        return main;
    }
    // The reference passed in must not be used after this returns, because the window may be gone
    // by then.
    void closeWindow(frmContainer& main)
    {
        main.close();
        // No event loop runs between the steps of a test, so deletions queued with deleteLater are
        // delivered here. Left pending, the old window could still be around when the next start
        // asks for one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    std::vector<QStringList> startedWith() const
    {
        std::vector<QStringList> runs;
        // Keeps only the part after the last slash, as the folder differs from run to run: a
        // program "/some/folder/backup" with the argument AUTO becomes {"backup", "AUTO"}.
        for (const auto& s : hook_.started) runs.push_back(QStringList{s.program.section(QLatin1Char('/'), -1)} + s.arguments);
        return runs;
    }
    long userID = 0;
};

} // namespace

TEST_F(MainWindowTest, StartUpLoadsTheAccountsMainBarAndShowsTheWindow)
{
    frmContainer& main = start();
    EXPECT_TRUE(main.isVisible());
    EXPECT_FALSE(gFlags.StartingUp);
    EXPECT_GT(main.abMainCoolbar->ToolCount(), 2);
    ui::CommandBarTool* edit = main.abMainCoolbar->FindTool(QStringLiteral("mnuEdit"));
    if (edit) {
        EXPECT_FALSE(edit->Visible());
    }
    ASSERT_NE(main.Panels, nullptr);
    // The stored width is in twips, while the splitter works in whole pixels, so rounding may cost
    // a little each way. At 96 dpi a pixel is 15 twips, which makes the tolerance 30.
    EXPECT_NEAR(main.splMain->CellWidth(1), gUserOptions->SplitOutlookV(), 2 * ui::twipsPerPixelX());
    EXPECT_FALSE(readFile(QStringLiteral("error.log")).contains(QStringLiteral("frmContainer.MyInitialize")))
        << readFile(QStringLiteral("error.log")).toStdString();
}

TEST_F(MainWindowTest, StoredPlacementIsRestoredOnTheScreen)
{
    struct Case {
        WindowRecord record;
        bool onScreen;
    };
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The fields are state, left, top, height and width, with the height before the width. At 96
    // dpi the 6000 by 4500 twips become a window 400 pixels wide and 300 high, 20 pixels from the
    // left edge.
    gWindowRecord = {0, 300, 450, 4500, 6000};
    frmContainer& main = start();
    EXPECT_EQ(main.WindowState(), ui::vbNormal);
    EXPECT_NEAR(main.geometry().width(), ui::twips(6000), 2);
    EXPECT_NEAR(main.geometry().height(), ui::twipsY(4500), 2);
    EXPECT_NEAR(main.geometry().x(), ui::twips(300), 2);
    closeWindow(main);

    // Far off the screen, or with no size: a sensible place on it.
    reopen();
    // At 96 dpi 900000 twips is 60000 pixels, beyond any usual screen. The check below wants the
    // whole window inside the available area, not just a corner of it.
    gWindowRecord = {0, 900000, 900000, 0, 0};
    frmContainer& again = start();
    EXPECT_TRUE(screen.contains(again.geometry()));
    EXPECT_GT(again.width(), 200);
}

TEST_F(MainWindowTest, FailsafeLogInAdvisesAPasswordChange)
{
    // Set after the fixture's log-in and before start, which acts on it. A reopen in between would
    // reset the flag.
    gFlags.FailsafeLogin = true;
    int tab = 0;
    // Runs when the options are shown modally and notes the tab they opened on. As tab starts at
    // 0, finding 3 also proves that the script ran.
    hook_.modalScripts[QStringLiteral("frmOptions")] = [&tab](ui::Form& f) { tab = static_cast<frmOptions&>(f).CurrentTab(); };
    start();
    ASSERT_FALSE(hook_.messages.empty());
    EXPECT_EQ(hook_.messages[0].title, "Change Password");
    EXPECT_EQ(hook_.modalForms, std::vector<QString>{QStringLiteral("frmOptions")});
    EXPECT_EQ(tab, 3);
}

TEST_F(MainWindowTest, ClosingHandsOverToTheSiblingPrograms)
{
    struct Case {
        bool autoBackup;
        bool backup, restore, compact;
        std::vector<QStringList> started;
    };
    // A backup the user asked for, or a restore, takes the place of the automatic one, so the
    // backup program starts once at most. Compacting is added to that and comes last, as in the
    // fifth row: first backup AUTO, then compact.
    const Case cases[] = {
        {false, false, false, false, {}},
        {true, false, false, false, {{"backup", "AUTO"}}},
        {true, true, false, false, {{"backup"}}},
        {true, false, true, false, {{"backup", "RESTORE"}}},
        {true, false, false, true, {{"backup", "AUTO"}, {"compact"}}},
        {false, false, false, true, {{"compact"}}},
    };
    bool first = true;
    for (const Case& c : cases) {
        // The first case uses the services from SetUp; each later one follows a close that
        // released them.
        if (!first) reopen();
        first = false;
        hook_.started.clear();
        frmContainer& main = start();
        // Set only once the window is up: the three exit choices are members of that window, and
        // the option object was made anew by reopen.
        gUserOptions->AutoBackup(c.autoBackup);
        main.BackupOnExit = c.backup;
        main.RestoreOnExit = c.restore;
        main.CompactOnExit = c.compact;
        closeWindow(main);
        EXPECT_EQ(startedWith(), c.started) << c.autoBackup << c.backup << c.restore << c.compact;
        EXPECT_TRUE(gFlags.Closing);
        EXPECT_EQ(gDBC, nullptr);  // released before the hand-over
    }
}

// A backup that cannot run is told: the one the user asked for by its own
// message; the automatic one, whose program is missing, by a question that
// turns it off (stored in the database, so the next exit asks nothing).
TEST_F(MainWindowTest, AMissingBackupProgramIsToldAndTheAutomaticOneAsksToBeTurnedOff)
{
    QFile::remove(path(QStringLiteral("backup")));
    QString tab;
    QString option;
    {
        // The captions are read from the form itself, so the question is held to the words the
        // user will find there. The option is found by its position, row 9, so an option inserted
        // above it means changing the number here and below.
        frmOptions& options = ui::defaultInstance<frmOptions>();
        tab = options.tbsOptions->tabBar()->tabText(0).remove(QLatin1Char('&'));
        option = options.lstProgram->item(9)->text();
        options.Unload();
    }
    ASSERT_EQ(tab, QStringLiteral("Program"));
    // Reads the row and not gUserOptions, to tell what was stored from what is only in memory. It
    // needs an open database, so after an exit call reopen first.
    const auto storedAutoBackup = [this] {
        return gDBC->Database()
            ->scalar(QStringLiteral("SELECT AutoBackup FROM OPTIONS WHERE UserID = ?"), {userID})
            .toLong();
    };
    // Runs one start and exit with at most one scripted answer. The messages and the error log are
    // emptied first, so whatever is found afterwards belongs to this exit. It returns with the
    // services released.
    const auto exitAnswering = [&](std::optional<int> answer, bool backupNow = false) {
        if (!gDBC) reopen();
        hook_.messages.clear();
        hook_.answers.clear();
        if (answer) hook_.answers.push_back(*answer);
        QFile::remove(path(QStringLiteral("error.log")));
        frmContainer& main = start();
        main.BackupOnExit = backupNow;
        closeWindow(main);
        EXPECT_TRUE(hook_.started.empty());
    };
    // On, as a new account has it.
    gDBC->Database()->execute(QStringLiteral("UPDATE OPTIONS SET AutoBackup = 1 WHERE UserID = ?"), {userID});
    // The options were already loaded at the log-in, so changing the row alone would leave the
    // running copy as it was.
    gUserOptions->AutoBackup(true);

    {
        SCOPED_TRACE("the Backup command");
        exitAnswering(std::nullopt, true);
        ASSERT_EQ(hook_.messages.size(), 1u) << "one message";
        // The low three bits of a message box style hold its set of buttons and the higher ones
        // the icon and other choices. For example 36, a question icon with Yes and No, gives 36 &
        // 7 = 4, which is vbYesNo.
        EXPECT_EQ(hook_.messages[0].style & 7, ui::vbOKOnly);
        EXPECT_TRUE(hook_.messages[0].prompt.contains(QStringLiteral("\"backup\"")));
    }
    // No must come before Yes: Yes turns the backup off for good, and the next exit would then
    // have no question to answer.
    for (const int answer : {ui::vbNo, ui::vbYes}) {
        SCOPED_TRACE(answer == ui::vbYes ? "Yes" : "No");
        exitAnswering(answer);
        ASSERT_EQ(hook_.messages.size(), 1u) << "the question alone";
        const ui::RecordingHook::Message& asked = hook_.messages[0];
        EXPECT_EQ(asked.style & 7, ui::vbYesNo);
        EXPECT_TRUE(asked.prompt.contains(QStringLiteral("automatic backup"))) << asked.prompt.toStdString();
        EXPECT_TRUE(asked.prompt.contains(QStringLiteral("\"backup\""))) << asked.prompt.toStdString();
        EXPECT_TRUE(asked.prompt.contains(QStringLiteral("\"") + option + QStringLiteral("\" on the ") + tab +
                                          QStringLiteral(" tab of Tools > Options")))
            << asked.prompt.toStdString();
        // No keeps it on: the start is tried and its failure logged.
        EXPECT_EQ(readFile(QStringLiteral("error.log")).contains(QStringLiteral("\"backup\"")), answer == ui::vbNo);
        reopen();
        EXPECT_EQ(storedAutoBackup(), answer == ui::vbYes ? 0 : 1);
        EXPECT_EQ(gUserOptions->AutoBackup(), answer == ui::vbNo);
    }
    // Turned off: the next exit asks nothing, and the options show it unticked.
    {
        frmOptions& options = ui::defaultInstance<frmOptions>();
        EXPECT_EQ(options.lstProgram->item(9)->checkState(), Qt::Unchecked);
        options.Unload();
    }
    exitAnswering(std::nullopt);
    // The text after << is evaluated only when the check fails, and then the list has a first
    // element to print.
    EXPECT_TRUE(hook_.messages.empty()) << hook_.messages[0].prompt.toStdString();
    EXPECT_FALSE(readFile(QStringLiteral("error.log")).contains(QStringLiteral("backup")));

    // On again, and Yes while the options cannot be written: the answer is
    // told as not stored, with the reason, and the backup stays on.
    {
        SCOPED_TRACE("Yes, not stored");
        if (!gDBC) reopen();
        gUserOptions->AutoBackup(true);
        // Setting the option changes only the loaded copy; storing it puts the 1 in the row that
        // the failed write must leave untouched.
        StoredOptions::Store(ConnectedDatabase());
        ASSERT_EQ(storedAutoBackup(), 1);
        // Makes SQLite refuse each update of a row in OPTIONS with this text as the error. A
        // trigger is part of the database file, so it outlasts the exit and the reopen.
        gDBC->Database()->execute(QStringLiteral("CREATE TRIGGER refuse_options BEFORE UPDATE ON OPTIONS BEGIN "
                                                 "SELECT RAISE(ABORT, 'database or disk is full'); END"));
        exitAnswering(ui::vbYes);
        ASSERT_EQ(hook_.messages.size(), 2u) << "the question and the failure";
        const QString told = hook_.messages[1].prompt;
        EXPECT_TRUE(told.contains(QStringLiteral("The automatic backup was not turned off, and stays on: database or "
                                                 "disk is full")))
            << told.toStdString();
        reopen();
        // Dropped before the next block, whose write has to fail because of the lock and not
        // because of this trigger.
        gDBC->Database()->execute(QStringLiteral("DROP TRIGGER refuse_options"));
        EXPECT_EQ(storedAutoBackup(), 1);
        EXPECT_TRUE(gUserOptions->AutoBackup());
    }
    // Yes while another copy writes: the exit's one message says that the
    // backup stays on, and why, once.
    {
        SCOPED_TRACE("Yes, another copy writing");
        if (!gDBC) reopen();
        std::optional<WriteLockHeld> held;
        // The lock is taken while the question is open, so start-up and log-in write freely and
        // only the storing of the answer meets it. It is let go before reopen for the same reason.
        hook_.whileDialogOpen = {[&held] { held.emplace(); }};
        exitAnswering(ui::vbYes);
        held.reset();
        ASSERT_EQ(hook_.messages.size(), 2u) << "the question and the failure";
        const QString told = hook_.messages[1].prompt;
        EXPECT_EQ(told.count(QStringLiteral("The automatic backup was not turned off, and stays on")), 1)
            << told.toStdString();
        EXPECT_EQ(told.count(QStringLiteral("try again in a moment")), 1) << told.toStdString();
        reopen();
        EXPECT_EQ(storedAutoBackup(), 1);
        EXPECT_TRUE(gUserOptions->AutoBackup());
    }
}

TEST_F(MainWindowTest, SplitterMovesAreRememberedPerPanel)
{
    frmContainer& main = start();
    main.splMain->SetCellWidth(1, 2400);
    // The signal is emitted by hand, as the splitter would after the user's drag; its handler then
    // stores the new width.
    emit main.splMain->ResizeCell(1);
    EXPECT_NEAR(gUserOptions->SplitOutlookV(), 2400, 2 * ui::twipsPerPixelX());
    // Cells of the welcome page store nothing.
    const long diary = gUserOptions->SplitDiaryH();
    emit main.splMain->ResizeCell(5);
    EXPECT_EQ(gUserOptions->SplitDiaryH(), diary);
}

TEST_F(MainWindowTest, TreeDragGateAndWindowSweeps)
{
    frmContainer& main = start();
    main.tmrTree.start();
    EXPECT_FALSE(main.DragOkIs());
    // Emits the timer's signal at once in place of waiting for it. Doing so does not stop a
    // QTimer, so the inactive timer below shows that the handler stopped it.
    QMetaObject::invokeMethod(&main.tmrTree, "timeout");
    EXPECT_TRUE(main.DragOkIs());
    EXPECT_FALSE(main.tmrTree.isActive());

    ui::defaultInstance<frmOptions>().Show();
    main.UnloadOtherForms();
    // loadedInstance is used because it reports a form without making one, which defaultInstance
    // would do.
    EXPECT_EQ(ui::loadedInstance<frmOptions>(), nullptr);
    EXPECT_EQ(ui::loadedInstance<frmContainer>(), &main);
}

TEST_F(MainWindowTest, TheNextLogInRestoresWhatClosingWroteBack)
{
    gWindowRecord = {0, 600, 300, 5000, 7000};
    frmContainer& main = start();
    main.splMain->SetCellWidth(1, 2880);
    emit main.splMain->ResizeCell(1);
    gUserOptions->HotTracking(false);
    closeWindow(main);

    reopen();
    // Blanked so that the values checked next can only have come from the database, not from
    // memory left by the first run.
    gWindowRecord = WindowRecord();
    clsProperties().PopulateWinInfo();
    EXPECT_EQ(gWindowRecord.WindowState, 0);
    EXPECT_NEAR(gWindowRecord.WinWidth, 7000, 2 * ui::twipsPerPixelX());
    EXPECT_NEAR(gWindowRecord.WinLeft, 600, 2 * ui::twipsPerPixelX());
    EXPECT_FALSE(gUserOptions->HotTracking());
    frmContainer& again = start();
    EXPECT_NEAR(again.splMain->CellWidth(1), 2880, 2 * ui::twipsPerPixelX());
    EXPECT_NEAR(again.geometry().width(), ui::twips(7000), 2);
    EXPECT_FALSE(readFile(QStringLiteral("error.log")).contains(QStringLiteral("clsLogout")))
        << readFile(QStringLiteral("error.log")).toStdString();
}

TEST_F(MainWindowTest, TypingAnywhereKeepsTheIdleLockAway)
{
    // With a timeout of 10 minutes and a clock set by hand, each key press should move the
    // deadline to its own time plus 10: 9:00 gives 9:10, 9:08 gives 9:18 and 9:12 gives 9:22.
    gSecurityOptions->LatchEnabled(true);
    gSecurityOptions->LatchTimeout(10);
    os::Clock::set(QDateTime(QDate(2026, 12, 12), QTime(9, 0)));
    frmContainer& main = start();
    main.show();
    ASSERT_EQ(Latchkeep().Deadline(), QDateTime(QDate(2026, 12, 12), QTime(9, 10)));

    os::Clock::set(QDateTime(QDate(2026, 12, 12), QTime(9, 8)));
    QTest::keyClick(main.rtfBio, Qt::Key_A);
    EXPECT_EQ(Latchkeep().Deadline(), QDateTime(QDate(2026, 12, 12), QTime(9, 18)));

    // 9:12 is past the first deadline of 9:10 but before the 9:18 that the last key earned. This
    // key goes to another top-level window, so activity must count outside the main window too.
    os::Clock::set(QDateTime(QDate(2026, 12, 12), QTime(9, 12)));
    frmOptions& dialog = ui::defaultInstance<frmOptions>();
    dialog.show();
    QTest::keyClick(dialog.tbsOptions->tabBar(), Qt::Key_Right);
    EXPECT_EQ(Latchkeep().Deadline(), QDateTime(QDate(2026, 12, 12), QTime(9, 22)));
}
