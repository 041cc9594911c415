/*
 * Checks the account helpers against a real database in a program folder of the test's own:
 * look-ups between an account's id and its display name, the question before a deletion, and the
 * progress window of a long job. The helpers get no database or options as arguments, so the
 * fixture fills the globals before each test and empties them afterwards. What a helper shows
 * lands in the recorded messages and what it logs in error.log; the tests read these to tell a
 * quiet result from a failure.
 */
#include "core/Globals.h"
#include "core/clsDBC.h"
#include "core/clsErrors.h"
#include "core/clsUserOptions.h"
#include "core/frmProgress.h"
#include "core/modDeclarations.h"
#include "platform/os/Clock.h"
#include "support/TestProgramFolder.h"

#include <QCoreApplication>
#include <QPointer>

using namespace modDeclarations;

namespace {

class AccountHelpersTest : public ProgramFolderTest {
protected:
    // The folder must be laid out before Connect can open the database in it. A failed connection
    // ends the set-up here, and the test body is then not run.
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        layOut();
        gErrors = std::make_unique<clsErrors>();
        gDBC = std::make_unique<clsDBC>();
        gDBC->Connect();
        ASSERT_TRUE(gDBC->ConnectIs());
        gUserOptions = std::make_unique<clsUserOptions>();
        // A set moment keeps the progress tests from depending on how much real time passes.
        os::Clock::set(QDateTime(QDate(2026, 3, 1), QTime(10, 0)));
    }
    void TearDown() override
    {
        // A test that stops at a failed assertion can leave its progress window loaded, which the
        // next test would then find.
        if (auto* progress = ui::loadedInstance<frmProgress>()) progress->Unload();
        // No event loop runs here, so deletions put off until later happen only when sent by hand,
        // and this is done while the globals still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        gUserOptions.reset();
        gDBC.reset();
        gErrors.reset();
        ProgramFolderTest::TearDown();
    }

    // The alias is a db::Value so that a test can store NULL. The values are bound, not pasted
    // into the statement, so the quote in O'Neil needs no doubling.
    void addAccount(qint32 id, const QString& userName, const db::Value& alias)
    {
        gDBC->ExecuteActionQuery(QStringLiteral("INSERT INTO USERS (UserID, UserName, AliasName) VALUES (?, ?, ?)"),
                                 {id, userName, alias});
    }
};

} // namespace

TEST_F(AccountHelpersTest, LooksUpBetweenIdAndAliasName)
{
    addAccount(5, QStringLiteral("ann"), QStringLiteral("Ann O'Neil"));
    // 40000 is above 32767, so an id squeezed into a signed 16-bit number would not come back the
    // same.
    addAccount(40000, QStringLiteral("bob"), QStringLiteral("Bob"));
    addAccount(6, QStringLiteral("nobody"), db::Value());

    EXPECT_EQ(GetAliasName(5), QStringLiteral("Ann O'Neil"));
    EXPECT_EQ(GetAliasName(40000), QStringLiteral("Bob"));
    // A NULL alias (6) and an id with no row (77) give the same empty name, so a caller cannot
    // tell them apart by the result.
    EXPECT_EQ(GetAliasName(6), QString());
    EXPECT_EQ(GetAliasName(77), QString());

    // A quote in the name is just a character; names match without case.
    EXPECT_EQ(GetUserID(QStringLiteral("Ann O'Neil")), 5);
    EXPECT_EQ(GetUserID(QStringLiteral("ann o'neil")), 5);
    EXPECT_EQ(GetUserID(QStringLiteral("Bob")), 40000);
    EXPECT_EQ(GetUserID(QStringLiteral("Carol")), 0);
    // Pasted between quotes in a statement, this text would make the condition true for each row;
    // 0 shows that it is compared as a name.
    EXPECT_EQ(GetUserID(QStringLiteral("' OR '1'='1")), 0);

    EXPECT_TRUE(hook_.messages.empty());
    EXPECT_EQ(readFile(QStringLiteral("error.log")), QString());
}

// Display names match as account names do: without case in any script. Two
// accounts may show the same name; one written exactly so comes first.
TEST_F(AccountHelpersTest, AliasNamesMatchWithoutCaseInAnyScript)
{
    addAccount(7, QStringLiteral("asa"), QString::fromUtf8("Åsa Öberg"));
    addAccount(8, QStringLiteral("sofia"), QString::fromUtf8("Σοφία"));
    addAccount(9, QStringLiteral("asa2"), QString::fromUtf8("åsa öberg"));
    struct Case {
        const char* alias;
        qint32 userID;
    };
    // The capitals match 7 and 9 equally and neither exactly, and 7 wins. A followed by a
    // combining ring counts as the single letter Å, but a plain A does not, so "Asa Oberg" finds
    // nobody.
    const Case cases[] = {{"Åsa Öberg", 7}, {"åsa öberg", 9}, {"ÅSA ÖBERG", 7}, {"A\u030Asa \u00D6berg", 7},
                          {"ΣΟΦΊΑ", 8},     {"σοφία", 8},     {"Asa Oberg", 0}};
    for (const Case& c : cases) EXPECT_EQ(GetUserID(QString::fromUtf8(c.alias)), c.userID) << c.alias;
    EXPECT_EQ(readFile(QStringLiteral("error.log")), QString());
}

TEST_F(AccountHelpersTest, LookUpsWithoutADatabaseGiveNothingAndShowNothing)
{
    gDBC = std::make_unique<clsDBC>();  // never connected
    EXPECT_EQ(GetAliasName(5), QString());
    EXPECT_EQ(GetUserID(QStringLiteral("Ann")), 0);
    EXPECT_TRUE(hook_.messages.empty());
    EXPECT_TRUE(readFile(QStringLiteral("error.log")).contains(QStringLiteral("executing the select query.")));
}

TEST_F(AccountHelpersTest, ConfirmDeleteAsksOnlyWhenTheAccountWantsIt)
{
    // With the option off the answer is Yes without a box, whether or not a prompt is passed.
    gUserOptions->ConfirmDeletes(false);
    EXPECT_EQ(ConfirmDelete(), ui::vbYes);
    EXPECT_EQ(ConfirmDelete(QStringLiteral("Delete the diary?")), ui::vbYes);
    EXPECT_TRUE(hook_.messages.empty());

    gUserOptions->ConfirmDeletes(true);
    // Without a scripted answer the box gives its default button: No.
    EXPECT_EQ(ConfirmDelete(), ui::vbNo);
    hook_.answers = {ui::vbYes};
    EXPECT_EQ(ConfirmDelete(QStringLiteral("Delete the diary \"Work\"?")), ui::vbYes);

    // Two boxes for four calls: those made with the option off left no message.
    ASSERT_EQ(hook_.messages.size(), 2u);
    EXPECT_EQ(hook_.messages[0].prompt, QStringLiteral("Are you sure you want to delete the selected item(s)?"));
    EXPECT_EQ(hook_.messages[0].title, QStringLiteral("Confirm Deletion"));
    EXPECT_EQ(hook_.messages[0].style, 292);
    EXPECT_EQ(hook_.messages[1].prompt, QStringLiteral("Delete the diary \"Work\"?"));
    EXPECT_EQ(hook_.messages[1].style, 292);
}

TEST_F(AccountHelpersTest, ShowProgressSetsUpTheWindowForTheSteps)
{
    struct ProgressCase {
        qint32 steps;
        int max;
        long minimum;
        long increment;
    };
    // The maximum is the step count, but at least 1. The minimum time is 400 ms a step, but at
    // least 1500: 3 steps make 1200 and get 1500, 4 make 1600. The increment is 2 up to two steps
    // and 1 from three on. For the last case 6000000 * 400 is 2400000000, more than a signed
    // 32-bit number holds.
    const ProgressCase cases[] = {
        {0, 1, 1500, 2},    {-4, 1, 1500, 2},   {1, 1, 1500, 2},          {2, 2, 1500, 2},
        {3, 3, 1500, 1},    {4, 4, 1600, 1},    {10, 10, 4000, 1},
        // 400 ms a step would not fit: the window keeps its own time.
        {6000000, 6000000, 1750, 1},
    };
    for (const ProgressCase& c : cases) {
        ShowProgress(QStringLiteral("Creating the account..."), c.steps);
        frmProgress* progress = ui::loadedInstance<frmProgress>();
        ASSERT_NE(progress, nullptr);
        EXPECT_EQ(progress->pbProgress->Max(), c.max) << c.steps;
        EXPECT_EQ(progress->MinimumSecondsToShow(), c.minimum) << c.steps;
        EXPECT_EQ(progress->IncrementAmount(), c.increment) << c.steps;
        EXPECT_EQ(progress->lblMessage->text(), QStringLiteral("Creating the account..."));
        EXPECT_FALSE(progress->isVisible()) << "shown only at the first step";
        // Closing has to work even when no step was ever made, and it gives the next case a new
        // window.
        CloseProgress();
        EXPECT_EQ(ui::loadedInstance<frmProgress>(), nullptr);
    }
}

TEST_F(AccountHelpersTest, AProgressRunShowsEachStepAndClosesAtOnce)
{
    ShowProgress(QStringLiteral("Copying tool bars..."), 4);
    // A QPointer turns null when its object is deleted, so the checks after closing cannot read a
    // dead window unnoticed.
    QPointer<frmProgress> progress = ui::loadedInstance<frmProgress>();
    // Only three of the four announced steps are made, so that the 4 read after closing must come
    // from CloseProgress itself.
    for (int step = 1; step <= 3; ++step) {
        StepProgress();
        EXPECT_TRUE(progress->isVisible());
        EXPECT_EQ(progress->pbProgress->Value(), step);
        EXPECT_EQ(progress->lblMessage->text(), QStringLiteral("Copying tool bars..."));
    }

    // The clock has not moved, yet closing does not wait for the minimum time.
    CloseProgress();
    // The window is unloaded, but its object lives on because no deferred deletion has been sent
    // yet; its last state can still be read.
    ASSERT_FALSE(progress.isNull());
    EXPECT_EQ(progress->pbProgress->Value(), 4);
    EXPECT_FALSE(progress->isVisible());
    EXPECT_EQ(ui::loadedInstance<frmProgress>(), nullptr);

    // The next job starts with a fresh window.
    ShowProgress(QStringLiteral("Next"), 2);
    frmProgress* next = ui::loadedInstance<frmProgress>();
    ASSERT_NE(next, nullptr);
    // The old object still exists, so a different address really means a new window.
    EXPECT_NE(next, progress.data());
    EXPECT_EQ(next->pbProgress->Value(), 0);
    EXPECT_FALSE(next->CanClose());
}
