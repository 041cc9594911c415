/*
 * Checks what a log-out writes to the database and the disk, and what it must leave alone. The
 * fixture stores one account with a placement row and makes it the session's user. Each test then
 * changes the session's global option objects or the main window, calls DoLogout, which takes no
 * arguments and so works from that shared state, and reads back the rows, layout files or error
 * log. Where a value must not be written, the test first makes session and store differ, so that a
 * stray write shows.
 */
#include "accounts/AccountSecret.h"
#include "accounts/clsLogout.h"
#include "core/Globals.h"
#include "core/ProgramFlags.h"
#include "core/clsDBC.h"
#include "core/clsDateOptions.h"
#include "core/clsSecurityOptions.h"
#include "core/clsSpellOptions.h"
#include "core/clsUserOptions.h"
#include "diary/clsEdit.h"
#include "mainwindow/frmContainer.h"
#include "periphery/clsPlumeToday.h"
#include "platform/ui/CommandBar.h"
#include "platform/ui/CommandBarTool.h"
#include "platform/ui/RichTextBox.h"
#include "support/AccountFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cmath>

namespace {

// Holds one logged-in account, Ann, and the main window the tests prepare. Rows are looked up by
// id_, so a helper that reads the store works only after SetUp has added the account.
class LogoutTest : public AccountFixture {
protected:
    void SetUp() override
    {
        // The base fixture goes first: the steps below already use the database, the option
        // objects and the program folder.
        AccountFixture::SetUp();
        Account ann;
        ann.userName = QStringLiteral("Ann");
        ann.password = QStringLiteral("old secret");
        ann.question = QStringLiteral("Pet?");
        ann.answer = QStringLiteral("Rex");
        ann.failSafeUse = true;
        id_ = addAccount(ann);
        // The placement values are deliberately odd (11, 22, 33, 44), so a test can tell a row
        // left alone from one rewritten with a real window's position. The state starts as 2,
        // which a log-out from a normal window has to turn into 0.
        gDBC->Database()->execute(
            QStringLiteral("INSERT INTO PROG_INFO (UserID, WindowState, WinLeft, WinTop, WinHeight, WinWidth, "
                           "SplitOutlookbarV, SplitPublicDiaryV, SplitDiaryH, SplitFreeFormV) "
                           "VALUES (?, 2, 11, 22, 33, 44, 1800, 1800, 1500, 1800)"),
            {id_});
        // Makes Ann the session's user before any log-out; her id also names the tool-bar folder
        // made next.
        gUserOptions->UserID(id_);
        QDir().mkpath(folder());
        main_ = &ui::defaultInstance<frmContainer>();
    }

    // The account's tool-bar folder.
    QString folder() const { return path(QStringLiteral("Bin/") + QString::number(id_)); }
    // Gives the full path of a layout in the account's folder whether or not the file exists, so
    // tests can also ask for files that must be absent.
    QString layoutFile(const char* name) const { return folder() + QLatin1Char('/') + QString::fromLatin1(name); }
    // Fills a bar from the shipped layout in Bin/Default, as a session that used the bar would.
    // The ASSERT leaves only this helper when it fails; the calling test is marked failed but runs
    // on.
    void loadDefault(ui::CommandBar* bar, const char* name)
    {
        bar->LoadLayout(path(QStringLiteral("Bin/Default/")) + QString::fromLatin1(name));
        ASSERT_TRUE(bar->IsLoaded()) << name;
    }

    // Reads one column of the account's row. Table and field names cannot be bound as parameters,
    // so they are put into the text and must come from literals in the tests; the id is bound.
    db::Value stored(const char* table, const char* field)
    {
        return gDBC->Database()->scalar(QStringLiteral("SELECT %1 FROM %2 WHERE UserID = ?")
                                            .arg(QString::fromLatin1(field), QString::fromLatin1(table)),
                                        {id_});
    }

    QString errorLog() const { return readFile(QStringLiteral("error.log")); }

    long id_ = 0;
    frmContainer* main_ = nullptr;
};

TEST_F(LogoutTest, OptionsRowGetsEveryOptionOfTheSession)
{
    // The values are mixed on purpose: some switches on, some off, and numbers such as 45 and 360,
    // so that columns swapped in the written row have a good chance of showing.
    clsUserOptions& user = *gUserOptions;
    user.ConfirmDeletes(false);
    user.ShowIconDescriptionsSB(true);
    user.AutoBackup(true);
    user.HotTracking(true);
    user.EnableSounds(true);
    user.UseSystemSounds(true);
    user.DefaultBackColor(0x00FF8040);
    user.SelHangingIndent(360);
    user.AutoCorrectText(true);
    user.BackgroundPicture(QStringLiteral("n/a"));
    clsSpellOptions& spell = *gSpellOptions;
    spell.CustomWordDictionary(QStringLiteral("mine.dic"));
    spell.DictionaryLoadBritish(true);
    spell.DictionaryLoadCustom(true);
    spell.DictionaryLoadDanish(true);
    spell.DictionaryLoadDutch(false);
    spell.DictionaryLoadFrench(true);
    spell.DictionaryLoadGerman(false);
    spell.DictionaryLoadItalian(true);
    gDateOptions->GoalsAheadDays(45);
    gDateOptions->AutoOpenTodayForEdit(true);
    clsSecurityOptions& security = *gSecurityOptions;
    security.LatchOnMinimize(true);
    security.LatchEnabled(true);
    security.LatchPassbackRequired(true);
    security.LatchTimeout(25);
    security.MinimizeToTaskbar(true);
    // The row now says 0 while the session says true. If the log-out wrote this option back, the
    // column would become 1 and the check further down would fail.
    gDBC->Database()->execute(QStringLiteral("UPDATE OPTIONS SET MinimizeToTaskbar = 0 WHERE UserID = ?"), {id_});

    clsLogout().DoLogout();

    const struct {
        const char* field;
        qint64 value;
    } numbers[] = {{"ConfirmDeletes", 0},        {"ShowIconDescriptionsSB", 1}, {"AutoBackup", 1},
                   {"HotTracking", 1},           {"EnableSounds", 1},           {"UseSystemSounds", 1},
                   {"DefaultBackColor", 0xFF8040}, {"SelHangingIndent", 360},   {"AutoCorrectText", 1},
                   {"DictionaryLoadBritish", 1}, {"DictionaryLoadCustom", 1},   {"DictionaryLoadDanish", 1},
                   {"DictionaryLoadDutch", 0},   {"DictionaryLoadFrench", 1},   {"DictionaryLoadGerman", 0},
                   {"DictionaryLoadItalian", 1}, {"GoalsAheadDays", 45},        {"AutoOpenDayEdit", 1},
                   {"LatchOnMinimize", 1},       {"LatchEnabled", 1},           {"LatchPassbackRequired", 1},
                   {"LatchTimeout", 25}};
    // The field name is added to each failure, since all the columns share this one check.
    for (const auto& n : numbers) EXPECT_EQ(stored("OPTIONS", n.field).toLong(), n.value) << n.field;
    // "N/A" reads as no picture, and that is what is stored.
    EXPECT_EQ(stored("OPTIONS", "BackgroundPicture").asText(), "");
    EXPECT_EQ(stored("OPTIONS", "CustomWordDictionary").asText(), "mine.dic");
    // Loaded at log-in but never written back.
    EXPECT_EQ(stored("OPTIONS", "MinimizeToTaskbar").toLong(), 0);
    // Still one row: the log-out updates the account's options in place and does not add a second
    // row.
    EXPECT_EQ(gDBC->Database()->scalar(QStringLiteral("SELECT COUNT(*) FROM OPTIONS")).toLong(), 1);
}

TEST_F(LogoutTest, UsersRowGetsTheSecuritySettingsButNeverThePasswordOrAnswer)
{
    // Taken before the log-out, so that the stored texts can be compared unchanged, character for
    // character.
    const QString storedPassword = stored("USERS", "Password").asText();
    const QString storedAnswer = stored("USERS", "FailSafeAnswer").asText();
    // What this session read at log-in; the row may have changed since (a
    // password change stores itself at once).
    clsSecurityOptions& security = *gSecurityOptions;
    // Password and answer in the session now differ from the row. Were they written, "old secret"
    // would no longer verify and the stored answer would change. The question and the two switches
    // below are changed as well, but those are expected to arrive.
    security.Password(AccountSecret::Hash(QStringLiteral("stale secret")));
    security.FailSafeAnswer(AccountSecret::Hash(QStringLiteral("Max")));
    security.FailSafeQuestion(QStringLiteral("Dog?"));
    security.FailSafeUse(false);
    security.PasswordsRequired(true);

    clsLogout().DoLogout();

    EXPECT_EQ(stored("USERS", "Password").asText(), storedPassword);
    EXPECT_TRUE(AccountSecret::Verify(stored("USERS", "Password").asText(), QStringLiteral("old secret")));
    EXPECT_EQ(stored("USERS", "FailSafeAnswer").asText(), storedAnswer);
    EXPECT_EQ(stored("USERS", "FailSafeQuestion").asText(), "Dog?");
    EXPECT_EQ(stored("USERS", "FailSafeUse").toLong(), 0);
    EXPECT_EQ(stored("USERS", "PasswordsRequired").toLong(), 1);
    // The rest of the row is not the log-out's.
    EXPECT_EQ(stored("USERS", "UserName").asText(), "Ann");
    // A name that was never set stays null and is not turned into an empty text.
    EXPECT_TRUE(stored("USERS", "AliasName").isNull());
    EXPECT_EQ(stored("USERS", "ClosedAccount").toLong(), 0);
}

TEST_F(LogoutTest, ANormalWindowWritesItsPlacementInWholeTwipsAndTheSplitters)
{
    main_->show();
    // The state is made normal before the move, because the position and size are written for a
    // normal window only.
    main_->SetWindowState(ui::vbNormal);
    main_->Move(1500, 1200, 9000, 6000);
    gUserOptions->SplitOutlookV(2100);
    gUserOptions->SplitDiaryH(2222);
    gUserOptions->SplitPublicV(2400);
    gUserOptions->SplitFreeFormV(0);  // stored as 1, which reads as the default

    clsLogout().DoLogout();

    EXPECT_EQ(stored("PROG_INFO", "WindowState").toLong(), 0);
    // The expected numbers are read back from the window and rounded, since it may not land
    // exactly on the requested twips.
    EXPECT_EQ(stored("PROG_INFO", "WinLeft").toLong(), std::lround(main_->Left()));
    EXPECT_EQ(stored("PROG_INFO", "WinTop").toLong(), std::lround(main_->Top()));
    EXPECT_EQ(stored("PROG_INFO", "WinHeight").toLong(), std::lround(main_->Height()));
    EXPECT_EQ(stored("PROG_INFO", "WinWidth").toLong(), std::lround(main_->Width()));
    // Guards against a window that ignored the move, which the comparisons with main_ alone would
    // not notice. At 96 dots per inch a pixel is 15 twips, so 30 allows two pixels.
    EXPECT_NEAR(stored("PROG_INFO", "WinWidth").toLong(), 9000, 30);
    // Checks the stored type too, because toLong alone could hide a fraction or a text in the
    // column.
    EXPECT_EQ(stored("PROG_INFO", "WinLeft").kind(), db::Value::Kind::Integer);
    EXPECT_EQ(stored("PROG_INFO", "SplitOutlookbarV").toLong(), 2100);
    EXPECT_EQ(stored("PROG_INFO", "SplitDiaryH").toLong(), 2222);
    EXPECT_EQ(stored("PROG_INFO", "SplitPublicDiaryV").toLong(), 2400);
    EXPECT_EQ(stored("PROG_INFO", "SplitFreeFormV").toLong(), 1800);
}

TEST_F(LogoutTest, AMaximizedOrMinimizedWindowWritesOnlyItsStateAndTheSplitters)
{
    for (int state : {ui::vbMaximized, ui::vbMinimized}) {
        // Resets the state to 0 each time round, so the value found afterwards must come from this
        // log-out. The splitter depends on the state for the same reason: the second round cannot
        // pass on the first round's number.
        gDBC->Database()->execute(QStringLiteral("UPDATE PROG_INFO SET WindowState = 0 WHERE UserID = ?"), {id_});
        main_->show();
        main_->SetWindowState(state);
        gUserOptions->SplitOutlookV(2000 + state);

        clsLogout().DoLogout();

        EXPECT_EQ(stored("PROG_INFO", "WindowState").toLong(), state);
        // These are the numbers SetUp inserted: the place of the normal window survives a log-out
        // from either state.
        EXPECT_EQ(stored("PROG_INFO", "WinLeft").toLong(), 11) << state;
        EXPECT_EQ(stored("PROG_INFO", "WinTop").toLong(), 22) << state;
        EXPECT_EQ(stored("PROG_INFO", "WinHeight").toLong(), 33) << state;
        EXPECT_EQ(stored("PROG_INFO", "WinWidth").toLong(), 44) << state;
        EXPECT_EQ(stored("PROG_INFO", "SplitOutlookbarV").toLong(), 2000 + state);
    }
}

TEST_F(LogoutTest, AMissingPlacementRowIsLoggedOnceAndTheRestIsStillWritten)
{
    // With the row gone, the placement has nothing to update. HotTracking is set so that the
    // options row can prove the log-out carried on after the failure.
    gDBC->Database()->execute(QStringLiteral("DELETE FROM PROG_INFO WHERE UserID = ?"), {id_});
    gUserOptions->HotTracking(true);

    clsLogout().DoLogout();

    const QString log = errorLog();
    EXPECT_EQ(log.count(QStringLiteral("Err.number: 1001")), 1);
    EXPECT_TRUE(log.contains(QStringLiteral("There was an error adding the record to the database.")));
    EXPECT_TRUE(log.contains(QStringLiteral("clsLogout.WriteUserProperties")));
    // The missing row is reported but not created anew.
    EXPECT_EQ(gDBC->Database()->scalar(QStringLiteral("SELECT COUNT(*) FROM PROG_INFO")).toLong(), 0);
    EXPECT_EQ(stored("OPTIONS", "HotTracking").toLong(), 1);
    // Nothing reached the user.
    EXPECT_TRUE(hook_.messages.empty());
}

TEST_F(LogoutTest, OnlyTheBarsUsedInTheSessionAreSaved)
{
    // Stands for a layout from an earlier session. Its text is no real layout, so any save of the
    // notes bar would replace it visibly.
    QFile untouched(layoutFile("notes.tb"));
    ASSERT_TRUE(untouched.open(QIODevice::WriteOnly));
    untouched.write("earlier layout");
    untouched.close();
    loadDefault(main_->abMainCoolbar, "quilry.tb");
    loadDefault(main_->abBin, "rbin.tb");
    loadDefault(main_->abGoals, "goals.tb");
    loadDefault(main_->abFreeForm, "fform.tb");
    // A bar with a single tool was never loaded from its layout.
    main_->abSafe->Clear();
    // One tool is the edge case: the bar is not empty, yet it must count as unused, and safe.tb
    // must not appear.
    main_->abSafe->AddTool(QStringLiteral("mnuOnly"));

    clsLogout().DoLogout();

    for (const char* saved : {"quilry.tb", "rbin.tb", "goals.tb", "fform.tb"})
        EXPECT_TRUE(QFileInfo::exists(layoutFile(saved))) << saved;
    for (const char* skipped : {"safe.tb", "bio.tb", "diary.tb", "d_diary.tb", "contact.tb", "fftree.tb", "ltree.tb",
                                "scraps.tb", "lists.tb"})
        EXPECT_FALSE(QFileInfo::exists(layoutFile(skipped))) << skipped;
    EXPECT_EQ(readFile(QStringLiteral("Bin/%1/notes.tb").arg(id_)), "earlier layout");

    // What was saved is the bar's layout: it loads back into the same tools.
    ui::CommandBar reloaded;
    // Loads into a fresh bar, so that its tools can come from the saved file alone.
    reloaded.LoadLayout(layoutFile("rbin.tb"));
    EXPECT_EQ(reloaded.ToolCount(), main_->abBin->ToolCount());
}

TEST_F(LogoutTest, TheDiaryBarIsSavedOnlyWhileADayIsOpenForEditing)
{
    loadDefault(main_->abEdit, "diary.tb");
    // The undo tool's enabled state is what tells the log-out that a day is open for editing; the
    // test switches nothing else between the two log-outs.
    ui::CommandBarTool* undo = main_->abEdit->Tool(QStringLiteral("mnuUndo"));

    // The disabled case has to come first: once diary.tb had been written, its absence could no
    // longer be checked.
    undo->SetEnabled(false);
    clsLogout().DoLogout();
    EXPECT_FALSE(QFileInfo::exists(layoutFile("diary.tb")));

    undo->SetEnabled(true);
    clsLogout().DoLogout();
    EXPECT_TRUE(QFileInfo::exists(layoutFile("diary.tb")));
    EXPECT_FALSE(QFileInfo::exists(layoutFile("d_diary.tb")));
}

TEST_F(LogoutTest, AfterTheDefaultsWereRestoredNoLayoutIsWritten)
{
    // The same two loaded bars are saved in the test of used bars, so here the flag alone accounts
    // for their missing files.
    loadDefault(main_->abMainCoolbar, "quilry.tb");
    loadDefault(main_->abBin, "rbin.tb");
    gFlags.ToolbarsRestored = true;

    clsLogout().DoLogout();

    EXPECT_TRUE(QDir(folder()).entryList(QDir::Files).isEmpty());
    // The rows are written all the same.
    EXPECT_EQ(stored("PROG_INFO", "WindowState").toLong(), main_->WindowState());
}

TEST_F(LogoutTest, TheWelcomePageShownIsDeleted)
{
    clsPlumeToday().RefreshWelcomePage();
    const QString page = clsPlumeToday::PageFile();
    // Puts the page into the welcome box, so that the log-out finds it as the one being shown.
    main_->rtfWelcome->LoadFile(page);

    clsLogout().DoLogout();

    EXPECT_FALSE(QFileInfo::exists(page));
    // A second log-out finds nothing to delete and goes on quietly.
    clsLogout().DoLogout();
    EXPECT_TRUE(hook_.messages.empty());
}

TEST_F(LogoutTest, DirtyBiographyIsSavedEvenWhenItsPanelIsNotInFront)
{
    for (const char* table : {"BIOGRAPHY", "SCRAPBOOK"})
        gDBC->Database()->execute(QStringLiteral("INSERT INTO %1 (UserID, CleanText) VALUES (?, 'as stored')")
                                      .arg(QString::fromLatin1(table)),
                                  {id_});
    // Sets up an editor as a page opened by the user: mode and text box are given before
    // MyInitialize, which starts the editor on them.
    const auto open = [&](std::unique_ptr<clsEdit>& editor, ui::RichTextBox* box, int mode) {
        editor = std::make_unique<clsEdit>();
        editor->EditMode(mode);
        editor->rtfEdit(box);
        editor->MyInitialize();
    };
    open(gEditBio, main_->rtfBio, clsEdit::Biography);
    open(gEditScrapbook, main_->rtfScrapbook, clsEdit::Scrapbook);
    // The text changes after the editor is initialized, so it counts as an edit. The two asserts
    // below confirm that one page is dirty and the other clean before the log-out.
    main_->rtfBio->SetText(QStringLiteral("Born on a Tuesday"));
    ASSERT_TRUE(gEditBio->IsDirty());
    ASSERT_FALSE(gEditScrapbook->IsDirty());

    clsLogout().DoLogout();

    // Trimmed, so white space the text box may add around the text does not matter.
    EXPECT_EQ(stored("BIOGRAPHY", "CleanText").asText().trimmed(), "Born on a Tuesday");
    EXPECT_FALSE(gEditBio->IsDirty());
    // A clean page is not written.
    EXPECT_EQ(stored("SCRAPBOOK", "CleanText").asText(), "as stored");
    // The editors are globals working on the main window's text boxes; they are released here so
    // that they do not outlive the test.
    gEditBio.reset();
    gEditScrapbook.reset();
}

} // namespace
