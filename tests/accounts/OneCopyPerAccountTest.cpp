#include "accounts/AccountHold.h"
#include "accounts/frmHidden.h"
#include "accounts/frmLogin.h"
#include "accounts/frmPassword.h"
#include "accounts/frmSplash.h"
#include "core/Globals.h"
#include "core/clsDBC.h"
#include "core/clsErrors.h"
#include "core/clsUserOptions.h"
#include "core/modGen.h"
#include "mainwindow/frmContainer.h"
#include "platform/db/Database.h"
#include "platform/os/Clock.h"
#include "platform/os/FileHold.h"
#include "platform/ui/ListItem.h"
#include "platform/ui/ListView.h"
#include "support/AccountFixture.h"
#include "support/BarButtons.h"
#include "support/ChildCopy.h"
#include "support/ChildRun.h"
#include "support/LabelEditKeys.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <memory>

namespace {

// Which part the other copy plays, in its environment, and whether it logs
// in by the failsafe answer after a wrong password.
constexpr const char* kPlan = "QUILLORY_OTHER_COPY_PLAN";
constexpr const char* kByAnswer = "QUILLORY_OTHER_COPY_BY_ANSWER";

const QString kOpenElsewhere =
    QStringLiteral("This account is already open in another Quillory window, which has been brought to the front.");
const QString kChangeRefused =
    QStringLiteral("This account is open in another Quillory window, which has been brought to the front. It cannot "
                   "be deleted, undeleted or renamed while it is open there.");

// Two running copies of the program on one program folder, each logging in
// through its own log-in window as a user does: this test program, and
// itself again as a child process (the other copy).
class TwoCopies : public AccountFixture {
protected:
    void SetUp() override
    {
        AccountFixture::SetUp();
        hook_.modalScripts[QStringLiteral("frmSplash")] = [](ui::Form& f) {
            static_cast<frmSplash&>(f).tmrSplash_Timer();
        };
        hook_.modalScripts[QStringLiteral("frmPassword")] = [this](ui::Form& f) {
            ++prompts;
            auto& prompt = static_cast<frmPassword&>(f);
            const bool failsafe = prompt.Mode() == frmPassword::ModeFailSafe;
            QTest::keyClicks(prompt.txtPassword[failsafe ? 1 : 0], failsafe ? answer_ : password_);
            QTest::mouseClick(prompt.cmdGo[0], Qt::LeftButton);
        };
    }
    void TearDown() override
    {
        os::Clock::reset();
        AccountFixture::TearDown();
    }

    // The log-in list on the screen.
    frmLogin& loginWindow()
    {
        frmLogin& login = ui::defaultInstance<frmLogin>();
        if (!login.isVisible()) {
            login.resize(600, 400);
            login.show();
        }
        return login;
    }
    // The user clicks the account's icon in the list.
    static void clickAccount(frmLogin& login, const QString& text)
    {
        QAbstractItemView* pane = login.lvwLogin->ActivePane();
        const QAbstractItemModel* model = pane->model();
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex index = model->index(row, 0);
            if (index.data().toString() != text) continue;
            QTest::mouseClick(pane->viewport(), Qt::LeftButton, {}, pane->visualRect(index).center());
            ASSERT_NE(login.lvwLogin->SelectedItem(), nullptr);
            ASSERT_EQ(login.lvwLogin->SelectedItem()->Text(), text);
            return;
        }
        FAIL() << "no item " << text.toStdString();
    }
    // The user logs in: clicks the account, presses Enter and, when asked,
    // types the password and clicks OK.
    void logIn(const QString& account, const QString& password = QString())
    {
        password_ = password;
        frmLogin& login = loginWindow();
        clickAccount(login, account);
        QTest::keyClick(login.lvwLogin->ActivePane(), Qt::Key_Return);
    }
    static frmContainer* mainWindow() { return ui::loadedInstance<frmContainer>(); }
    // The window system has made `window` the active one (it may report
    // that a moment after it was asked).
    static bool activated(QWidget* window)
    {
        return QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }, 30000);
    }
    QStringList told() const
    {
        QStringList prompts;
        for (const ui::RecordingHook::Message& m : hook_.messages) prompts << m.prompt;
        return prompts;
    }

    // The files by which the two copies tell each other how far they are.
    QString note(const char* what) const { return folder_ + QStringLiteral("/other-copy-") + QLatin1String(what); }
    void leaveNote(const char* what) const
    {
        QFile file(note(what));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // Waits with the event loop running, so that this copy answers the
    // other, until `done` or the end of `child`.
    static bool waitFor(const std::function<bool()>& done, const QProcess* child = nullptr)
    {
        return QTest::qWaitFor([&] { return done() || (child && child->state() == QProcess::NotRunning); }, 90000) &&
               done();
    }
    bool waitForNote(const char* what, const QProcess* child = nullptr) const
    {
        return waitFor([&] { return QFileInfo::exists(note(what)); }, child);
    }

    int prompts = 0;
    QString password_;
    // The failsafe answer typed when the prompt asks for it.
    QString answer_;
};

// This copy: ann has a password, bob none.
class OneCopyPerAccountTest : public TwoCopies {
protected:
    void SetUp() override
    {
        TwoCopies::SetUp();
        ann = addAccount({QStringLiteral("ann"), QString(), QStringLiteral("Secret1"), QStringLiteral("Pet?"),
                          QStringLiteral("Rex"), true});
        bob = addAccount({QStringLiteral("bob")});
    }
    void TearDown() override
    {
        if (other_ && other_->state() != QProcess::NotRunning) {
            other_->kill();
            other_->waitForFinished(30000);
        }
        TwoCopies::TearDown();
    }

    // Starts the other copy, playing the part OtherCopy.<plan>.
    void startOtherCopy(const QString& plan, bool byAnswer = false)
    {
        other_ = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(ChildCopy::kFolder), folder_);
        environment.insert(QString::fromLatin1(kPlan), plan);
        if (byAnswer) environment.insert(QString::fromLatin1(kByAnswer), QStringLiteral("1"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        startThisTestProgram(*other_, QStringLiteral("OtherCopy.") + plan, environment);
    }
    QString otherCopysOutput() const { return QString::fromLocal8Bit(other_->readAll()); }
    // The other copy has logged in to ann and holds on.
    void otherCopyHoldsAnn(bool byAnswer = false)
    {
        startOtherCopy(QStringLiteral("HoldsAnn"), byAnswer);
        ASSERT_TRUE(waitForNote("in", other_.get())) << otherCopysOutput().toStdString();
    }
    // Answers the other copy until it ends; its part must have passed.
    void expectOtherCopyPassed()
    {
        ASSERT_TRUE(waitFor([&] { return other_->state() == QProcess::NotRunning; }));
        const QString output = otherCopysOutput();
        EXPECT_EQ(other_->exitCode(), 0) << output.toStdString();
        EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
    }

    long ann = 0, bob = 0;
    std::unique_ptr<QProcess> other_;
};

// The other copy's parts: run only as the child of a test below.
class OtherCopy : public TwoCopies {
protected:
    void SetUp() override
    {
        if (!ChildCopy::IsChild()) GTEST_SKIP() << "runs only as the other copy of a test";
        TwoCopies::SetUp();
        ChildCopy::WorkOnParentsFolder(folder_);
        gErrors = std::make_unique<clsErrors>();
    }
};

// Started with ann's name on the command line while ann is open in the
// first copy, then ann from the list: both are refused, with the first copy
// brought to the front each time, and the list stays for bob.
TEST_F(OtherCopy, TriesAnnThenBob)
{
    modGen::ReleaseGlobals();
    bool listShown = false;
    hook_.modalScripts[QStringLiteral("frmLogin")] = [&](ui::Form&) {
        listShown = true;
        EXPECT_EQ(told(), QStringList{kOpenElsewhere});
        logIn(QStringLiteral("ann"), QStringLiteral("Secret1"));
        EXPECT_EQ(told(), (QStringList{kOpenElsewhere, kOpenElsewhere}));
        EXPECT_EQ(mainWindow(), nullptr);
        ASSERT_NE(ui::loadedInstance<frmLogin>(), nullptr);
        logIn(QStringLiteral("bob"));
    };
    EXPECT_EQ(modGen::Main(QStringLiteral("ann")), modGen::kKeepRunning);
    EXPECT_TRUE(listShown);
    // Refused before any password was asked.
    EXPECT_EQ(prompts, 0);
    ASSERT_NE(mainWindow(), nullptr);
    EXPECT_EQ(gUserOptions->UserName(), QStringLiteral("bob"));
    EXPECT_EQ(told().size(), 2);
}

// Logs in to ann and keeps her open until told to log out, then stays
// running, logged out, until told to end (or is killed on the way).
TEST_F(OtherCopy, HoldsAnn)
{
    const bool byAnswer = !qEnvironmentVariableIsEmpty(kByAnswer);
    if (byAnswer) {
        // "Would you like to use your FailSafe Question to login?": Yes.
        hook_.answers = {ui::vbYes};
        answer_ = QStringLiteral("Rex");
    }
    logIn(QStringLiteral("ann"), byAnswer ? QStringLiteral("wrong") : QStringLiteral("Secret1"));
    frmContainer* main = mainWindow();
    ASSERT_NE(main, nullptr);
    ASSERT_EQ(gUserOptions->UserName(), QStringLiteral("ann"));
    ASSERT_EQ(prompts, byAnswer ? 2 : 1);
    leaveNote("in");
    ASSERT_TRUE(waitForNote("logout"));
    ASSERT_TRUE(clickBarTool(main->abMainCoolbar, QStringLiteral("mnuExit")));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(mainWindow(), nullptr);
    leaveNote("out");
    ASSERT_TRUE(waitForNote("end"));
}

TEST_F(OneCopyPerAccountTest, ASecondLogInBringsTheFirstCopyToTheFrontAndAnotherAccountLogsInBeside)
{
    logIn(QStringLiteral("ann"), QStringLiteral("Secret1"));
    frmContainer* main = mainWindow();
    ASSERT_NE(main, nullptr);
    // The user has gone on to another window.
    QWidget elsewhere;
    elsewhere.resize(200, 100);
    elsewhere.show();
    elsewhere.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
    ASSERT_NE(QApplication::activeWindow(), main);

    startOtherCopy(QStringLiteral("TriesAnnThenBob"));
    expectOtherCopyPassed();

    EXPECT_TRUE(main->isVisible());
    EXPECT_TRUE(activated(main));
    EXPECT_EQ(gUserOptions->UserName(), QStringLiteral("ann"));
    EXPECT_TRUE(told().isEmpty()) << told().join(QLatin1Char('\n')).toStdString();
}

// The account stays held while its copy hides behind the idle lock; asked
// to come to the front, the locked copy offers its unlock prompt.
enum class LockedBy { LockNow, IdleTimeout };

class OneCopyWhileLockedTest : public OneCopyPerAccountTest, public ::testing::WithParamInterface<LockedBy> {};

TEST_P(OneCopyWhileLockedTest, TheAccountStaysHeldAndTheRequestShowsTheUnlockPrompt)
{
    const QDateTime start(QDate(2026, 3, 4), QTime(9, 0, 0));
    os::Clock::set(start);
    gDBC->Database()->execute(
        QStringLiteral("UPDATE OPTIONS SET LatchEnabled = 1, LatchPassbackRequired = 1 WHERE UserID = ?"), {ann});
    logIn(QStringLiteral("ann"), QStringLiteral("Secret1"));
    frmContainer* main = mainWindow();
    ASSERT_NE(main, nullptr);
    if (GetParam() == LockedBy::LockNow) {
        ASSERT_TRUE(clickBarTool(main->abMainCoolbar, QStringLiteral("mnuLatchKeep")));
    } else {
        main->LatchFreshen();
        os::Clock::set(start.addSecs(600));
        main->tmrLatchkeep_Timer();
    }
    ASSERT_NE(ui::loadedInstance<frmHidden>(), nullptr);
    ASSERT_FALSE(main->isVisible());

    int unlockPrompts = 0;
    hook_.modalScripts[QStringLiteral("frmPassword")] = [&](ui::Form& f) {
        ++unlockPrompts;
        EXPECT_NE(ui::loadedInstance<frmHidden>(), nullptr) << "asked while locked";
        auto& prompt = static_cast<frmPassword&>(f);
        QTest::keyClicks(prompt.txtPassword[0], QStringLiteral("Secret1"));
        QTest::mouseClick(prompt.cmdGo[0], Qt::LeftButton);
    };
    startOtherCopy(QStringLiteral("TriesAnnThenBob"));
    expectOtherCopyPassed();

    // The first request met the lock; the second found the window back.
    EXPECT_EQ(unlockPrompts, 1);
    EXPECT_EQ(ui::loadedInstance<frmHidden>(), nullptr);
    EXPECT_TRUE(main->isVisible());
    EXPECT_TRUE(activated(main));
}

INSTANTIATE_TEST_SUITE_P(BothLocks, OneCopyWhileLockedTest,
                         ::testing::Values(LockedBy::LockNow, LockedBy::IdleTimeout),
                         [](const auto& info) {
                             return std::string(info.param == LockedBy::LockNow ? "LockNow" : "IdleTimeout");
                         });

// The other copy goes away, killed or logged out: the account logs in here
// at once.
enum class GoneBy { Kill, LogOut };

class OneCopyAfterTheOtherTest : public OneCopyPerAccountTest, public ::testing::WithParamInterface<GoneBy> {};

TEST_P(OneCopyAfterTheOtherTest, TheAccountLogsInHereAtOnce)
{
    otherCopyHoldsAnn();
    logIn(QStringLiteral("ann"), QStringLiteral("Secret1"));
    EXPECT_EQ(told(), QStringList{kOpenElsewhere});
    EXPECT_EQ(prompts, 0);
    EXPECT_EQ(mainWindow(), nullptr);
    ASSERT_NE(ui::loadedInstance<frmLogin>(), nullptr);

    if (GetParam() == GoneBy::Kill) {
        other_->kill();
        ASSERT_TRUE(other_->waitForFinished(60000));
    } else {
        leaveNote("logout");
        ASSERT_TRUE(waitForNote("out", other_.get())) << otherCopysOutput().toStdString();
        ASSERT_EQ(other_->state(), QProcess::Running);
    }

    logIn(QStringLiteral("ann"), QStringLiteral("Secret1"));
    ASSERT_NE(mainWindow(), nullptr);
    EXPECT_EQ(gUserOptions->UserName(), QStringLiteral("ann"));
    EXPECT_EQ(prompts, 1);
    EXPECT_EQ(told().size(), 1);

    if (GetParam() == GoneBy::LogOut) {
        leaveNote("end");
        expectOtherCopyPassed();
    }
}

INSTANTIATE_TEST_SUITE_P(KilledOrLoggedOut, OneCopyAfterTheOtherTest, ::testing::Values(GoneBy::Kill, GoneBy::LogOut),
                         [](const auto& info) { return std::string(info.param == GoneBy::Kill ? "Kill" : "LogOut"); });

TEST_F(OneCopyPerAccountTest, DeletingRenamingOrUndeletingAnAccountOpenInAnotherCopyIsRefused)
{
    otherCopyHoldsAnn();
    const auto renameTo = [&](const QString& name) {
        frmLogin& login = loginWindow();
        clickAccount(login, QStringLiteral("ann"));
        renameByKeys(*login.lvwLogin, name);
    };
    const struct {
        const char* what;
        std::function<void()> act;
        const char* stored;
        const char* unchanged;
    } changes[] = {
        {"delete",
         [&] {
             frmLogin& login = loginWindow();
             clickAccount(login, QStringLiteral("ann"));
             ASSERT_TRUE(clickBarTool(login.abLogin, QStringLiteral("mnuDelete")));
         },
         "SELECT ClosedAccount FROM USERS WHERE UserID = ?", "0"},
        {"rename", [&] { renameTo(QStringLiteral("Annie")); }, "SELECT COALESCE(AliasName, '') FROM USERS WHERE UserID = ?",
         ""},
        {"undelete",
         [&] {
             // Closed before the other copy opened it by its name; the list
             // shows it so when it is opened again.
             gDBC->Database()->execute(QStringLiteral("UPDATE USERS SET ClosedAccount = 1 WHERE UserID = ?"), {ann});
             loginWindow().Unload();
             QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
             frmLogin& login = loginWindow();
             ASSERT_TRUE(clickBarTool(login.abLogin, QStringLiteral("mnuShowDeletedAccounts")));
             clickAccount(login, QStringLiteral("ann"));
             ASSERT_TRUE(login.lvwLogin->SelectedItem()->Ghosted());
             ASSERT_TRUE(clickBarTool(login.abLogin, QStringLiteral("mnuUndeleteAccount")));
         },
         "SELECT ClosedAccount FROM USERS WHERE UserID = ?", "1"},
    };
    for (const auto& change : changes) {
        hook_.messages.clear();
        prompts = 0;
        change.act();
        EXPECT_EQ(told(), QStringList{kChangeRefused}) << change.what;
        // Refused before the owner's password was asked.
        EXPECT_EQ(prompts, 0) << change.what;
        EXPECT_EQ(valueOf(QString::fromLatin1(change.stored), ann), QString::fromLatin1(change.unchanged))
            << change.what;
        EXPECT_NE(ui::loadedInstance<frmLogin>(), nullptr) << change.what;
        EXPECT_EQ(mainWindow(), nullptr) << change.what;
    }
    EXPECT_EQ(other_->state(), QProcess::Running) << otherCopysOutput().toStdString();
}

// A log-in by the failsafe answer holds the account as one by the password.
TEST_F(OneCopyPerAccountTest, AnAccountOpenedByItsFailsafeAnswerIsHeldToo)
{
    otherCopyHoldsAnn(true);
    logIn(QStringLiteral("ann"), QStringLiteral("Secret1"));
    EXPECT_EQ(told(), QStringList{kOpenElsewhere});
    EXPECT_EQ(prompts, 0);
    EXPECT_EQ(mainWindow(), nullptr);
}

// A copy that holds the account but cannot be reached (on another
// computer that shares the folder): the log-in is refused all the same, and
// nothing is said of a window brought to the front.
TEST_F(OneCopyPerAccountTest, AnAccountHeldByACopyThatDoesNotAnswerIsRefusedAllTheSame)
{
    {
        QDir().mkpath(QFileInfo(AccountHold::LockFile(ann)).absolutePath());
        const os::FileHold elsewhere(AccountHold::LockFile(ann));
        ASSERT_TRUE(elsewhere.held());
        logIn(QStringLiteral("ann"), QStringLiteral("Secret1"));
        EXPECT_EQ(told(), QStringList{QStringLiteral("This account is already open in another Quillory window.")});
        EXPECT_EQ(prompts, 0);
        EXPECT_EQ(mainWindow(), nullptr);
    }
    logIn(QStringLiteral("ann"), QStringLiteral("Secret1"));
    ASSERT_NE(mainWindow(), nullptr);
    EXPECT_EQ(gUserOptions->UserName(), QStringLiteral("ann"));
}

// Where no lock can be held (here its folder cannot be made), the log-in
// goes on as before holds, and the error log says why, once.
TEST_F(OneCopyPerAccountTest, WhereNoHoldCanBeTakenTheLogInGoesOnWithOneLineInTheErrorLog)
{
    writeFile(QStringLiteral("Locks"), "not a folder");
    logIn(QStringLiteral("ann"), QStringLiteral("Secret1"));
    ASSERT_NE(mainWindow(), nullptr);
    EXPECT_EQ(gUserOptions->UserName(), QStringLiteral("ann"));
    EXPECT_TRUE(told().isEmpty()) << told().join(QLatin1Char('\n')).toStdString();
    const QString log = readFile(QStringLiteral("error.log"));
    EXPECT_EQ(log.count(QStringLiteral("Source: AccountHold.TakeOrTell")), 1) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("cannot be held open for this copy alone"))) << log.toStdString();
}

} // namespace
