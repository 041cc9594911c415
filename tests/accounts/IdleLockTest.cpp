/*
 * Drives the main window's idle lock against a clock that the tests set by hand, so no test waits
 * for real minutes to pass. LatchFreshen sets a deadline, tmrLatchkeep_Timer compares it with the
 * clock, and a lock hides the main window and loads frmHidden, whose icon, menu or buttons lead
 * back through frmPassword. Password prompts are answered from a queue that a test must fill with
 * willType before it triggers an unlock. The window, the clock, the option objects and that queue
 * are shared by the steps of a test, so their order matters. Results are read from the loaded
 * forms, the recorded messages and the database.
 */
#include "accounts/AccountSecret.h"
#include "accounts/SafeKey.h"
#include "accounts/clsLatchkeep.h"
#include "accounts/frmHidden.h"
#include "accounts/frmPassword.h"
#include "core/Globals.h"
#include "core/ProgramFlags.h"
#include "core/clsDBC.h"
#include "core/clsSecurityOptions.h"
#include "core/clsUserOptions.h"
#include "core/modGen.h"
#include "diary/clsEdit.h"
#include "mainwindow/clsClipboard.h"
#include "mainwindow/clsConductor.h"
#include "mainwindow/frmContainer.h"
#include "platform/db/Database.h"
#include "platform/os/Clock.h"
#include "platform/os/DateText.h"
#include "platform/ui/RichTextBox.h"
#include "platform/ui/TrayIcon.h"
#include "support/AccountFixture.h"
#include "support/LockWays.h"

#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTest>
#include <deque>

namespace {

// Times in the tests are offsets in seconds from this moment, so 600 stands for 09:10:00 of the
// same day.
const QDateTime kStart(QDate(2026, 3, 4), QTime(9, 0, 0));

// A dialog of some other part of the program; it notes what the biography
// row held when it was closed.
class frmSomeDialog : public ui::Form {
public:
    frmSomeDialog() : ui::Form(QStringLiteral("frmSomeDialog")) {}
    QString biographyWhenClosed;

protected:
    // Runs while the dialog is being unloaded and reads the row at that moment. A save made after
    // the closing would leave the old text here, which is how the order of the two steps becomes
    // visible to a test.
    void Form_Unload(bool&) override
    {
        biographyWhenClosed = gDBC->Database()->scalar(QStringLiteral("SELECT CleanText FROM BIOGRAPHY")).asText();
    }
};

// Signs in one account with a ten-minute lock that asks for the password. Tests change single
// options from this starting point.
class IdleLockTest : public AccountFixture {
protected:
    void SetUp() override
    {
        AccountFixture::SetUp();
        Account ann;
        ann.userName = QStringLiteral("Ann");
        ann.password = QStringLiteral("open sesame");
        id_ = addAccount(ann);
        gUserOptions->UserID(id_);
        clsSecurityOptions& security = *gSecurityOptions;
        // The option receives the stored form of the password, read back from USERS, not the typed
        // text. One test types this very value at the prompt to show that it does not unlock.
        security.Password(valueOf(QStringLiteral("SELECT Password FROM USERS WHERE UserID = ?"), id_));
        security.LatchEnabled(true);
        // The timeout is in minutes: 10 gives a deadline 600 seconds after the last activity, the
        // number most of the tests count with.
        security.LatchTimeout(10);
        security.LatchPassbackRequired(true);
        // A deadline left from before would break the test that expects none until the first
        // activity with the lock on. The clock is set next, before the window is shown, so that
        // times taken from then on start at kStart.
        Latchkeep().Reset();
        os::Clock::set(kStart);
        main_ = &ui::defaultInstance<frmContainer>();
        main_->show();
        // Stands in for the user whenever frmPassword is shown modally. It takes one queued answer
        // for each prompt, and a prompt without a queued answer fails the test.
        hook_.modalScripts[QStringLiteral("frmPassword")] = [this](ui::Form& form) {
            auto& prompt = static_cast<frmPassword&>(form);
            EXPECT_EQ(prompt.Mode(), frmPassword::ModePassword);
            ASSERT_FALSE(typed_.empty());
            const Typed next = typed_.front();
            typed_.pop_front();
            // The clock moves before the button is clicked, so a wrong password is recorded with
            // the time given in the answer. An answer without a time leaves the clock where it
            // was.
            if (next.at.isValid()) os::Clock::set(next.at);
            // No text at all means Cancel, while an empty string is put in the box and confirmed.
            // The two are different paths through the prompt, and both are tested.
            if (!next.text) {
                prompt.cmdGo[1]->click();
                return;
            }
            prompt.txtPassword[0]->setText(*next.text);
            prompt.cmdGo[0]->click();
        };
    }

    void TearDown() override
    {
        // The observer goes first because a test's lambda may refer to that test's local
        // variables, which no longer exist here, while the base class has yet to take down its
        // part.
        modGen::SetReleaseObserver(nullptr);
        os::Clock::reset();
        AccountFixture::TearDown();
    }

    // Counts from kStart and not from the current time: at(540) followed by at(600) moves the
    // clock on by 60 seconds.
    void at(int seconds) { os::Clock::set(kStart.addSecs(seconds)); }

    // Null while the program is not locked. Call it again after a new lock instead of keeping the
    // pointer, since an unlock unloads the form.
    frmHidden* tray() const { return ui::loadedInstance<frmHidden>(); }

    // There is no separate flag to read: a loaded lock form is what counts as locked in these
    // tests.
    bool locked() const { return tray() != nullptr; }

    // What the user types at the next password prompts (nothing: Cancel),
    // and when.
    struct Typed {
        std::optional<QString> text;
        QDateTime at;
    };
    // Appends to the queue, so answers left from an earlier call are used first. A test that
    // queues two answers and opens one prompt leaves the second for the next prompt.
    void willType(std::initializer_list<Typed> answers) { typed_.insert(typed_.end(), answers); }

    void doubleClickTrayIcon()
    {
        // The program waits while locked: what the window system had to say
        // of the lock has been heard by the time the user comes back.
        QCoreApplication::processEvents();
        ASSERT_TRUE(tray());
        // Emits the signal of Qt's own tray icon, so the program's connection to it is tested as
        // well, and no notification area is needed on the test machine.
        emit tray()->Tray->SystemIcon()->activated(QSystemTrayIcon::DoubleClick);
    }

    // Visibility and state are checked separately because the lock changes both: it hides the
    // window and also minimizes it.
    void expectRestored(int state)
    {
        EXPECT_FALSE(locked());
        EXPECT_TRUE(main_->isVisible());
        EXPECT_EQ(main_->WindowState(), state);
    }

    long id_ = 0;
    frmContainer* main_ = nullptr;
    std::deque<Typed> typed_;
};

TEST_F(IdleLockTest, LocksAtTheTimeoutAndNotBefore)
{
    main_->LatchFreshen();
    EXPECT_TRUE(main_->tmrLatchkeep.isActive());
    // The deadline is 0 + 600 seconds. The timer's handler is called directly below, so the real
    // timer's interval plays no part.
    EXPECT_EQ(Latchkeep().Deadline(), kStart.addSecs(600));

    // 599 is the last second that must not lock and 600 the first that must, so the deadline
    // itself belongs to the locked side.
    for (int seconds : {0, 1, 599}) {
        at(seconds);
        main_->tmrLatchkeep_Timer();
        EXPECT_FALSE(locked()) << seconds;
        EXPECT_TRUE(main_->tmrLatchkeep.isActive()) << seconds;
    }
    at(600);
    main_->tmrLatchkeep_Timer();
    ASSERT_TRUE(locked());
    EXPECT_FALSE(main_->tmrLatchkeep.isActive());
    EXPECT_FALSE(main_->isVisible());
    EXPECT_EQ(main_->WindowState(), ui::vbMinimized);
    // Locking marks the time during which the lock is being engaged. It has to be down again
    // afterwards, although the program stays locked.
    EXPECT_FALSE(main_->Locking);
    EXPECT_TRUE(tray()->Tray->IsAdded());
    EXPECT_EQ(tray()->Tray->Tip(), "Quillory is being protected by Latchkeep");
    // Icons are compared by cache key, which copies of one QIcon share. Index 0 is the icon of an
    // undisturbed lock, index 1 the one that blinking alternates with.
    EXPECT_EQ(tray()->Tray->ShownIcon().cacheKey(), tray()->imgIcon[0].cacheKey());
}

// The user comes back an hour after an idle lock: the idle time counts from
// the unlock, so the timer's next tick does not lock again at once, and a
// user who goes away again without touching anything is locked out again.
TEST_F(IdleLockTest, TheIdleTimeCountsAgainFromTheUnlock)
{
    main_->LatchFreshen();
    at(600);
    main_->tmrLatchkeep_Timer();
    ASSERT_TRUE(locked());

    willType({{QStringLiteral("open sesame"), kStart.addSecs(3600)}});
    doubleClickTrayIcon();
    ASSERT_FALSE(locked());
    EXPECT_TRUE(main_->tmrLatchkeep.isActive()) << "the idle lock is off after the unlock";
    // Unlocked at 3600, the new deadline is 4200. Had the old deadline of 600 been kept, the tick
    // at 3601 would lock again.
    EXPECT_EQ(Latchkeep().Deadline(), kStart.addSecs(3600 + 600));

    at(3601);
    main_->tmrLatchkeep_Timer();
    EXPECT_FALSE(locked()) << "locked again at once";
    at(3600 + 600);
    main_->tmrLatchkeep_Timer();
    EXPECT_TRUE(locked()) << "not locked when the user went away again";
}

// Activity at 540 moves the deadline from 600 to 540 + 600 = 1140, so the tick at 600 passes, 1139
// is the last second still open and 1140 locks.
TEST_F(IdleLockTest, ActivityPushesTheDeadlineBack)
{
    main_->LatchFreshen();
    at(540);
    main_->LatchFreshen();
    for (int seconds : {600, 1139}) {
        at(seconds);
        main_->tmrLatchkeep_Timer();
        EXPECT_FALSE(locked()) << seconds;
    }
    at(1140);
    main_->tmrLatchkeep_Timer();
    EXPECT_TRUE(locked());
}

TEST_F(IdleLockTest, WithTheLockOffActivityNeitherArmsNorMovesIt)
{
    gSecurityOptions->LatchEnabled(false);
    main_->LatchFreshen();
    EXPECT_FALSE(main_->tmrLatchkeep.isActive());
    EXPECT_FALSE(Latchkeep().Deadline().isValid());

    // Turned off while armed: the old deadline still locks once.
    gSecurityOptions->LatchEnabled(true);
    // Arms the lock at 0 for 600. With the option off again, the activity at 300 must not move the
    // deadline to 900, and the timer still acts on the one it has.
    main_->LatchFreshen();
    gSecurityOptions->LatchEnabled(false);
    at(300);
    main_->LatchFreshen();
    EXPECT_EQ(Latchkeep().Deadline(), kStart.addSecs(600));
    at(600);
    main_->tmrLatchkeep_Timer();
    EXPECT_TRUE(locked());
}

TEST_F(IdleLockTest, LockingSavesTheEditorThenClosesOpenDialogsAndTheirCallersRunOnSafely)
{
    // The biography is in front with unsaved text.
    gDBC->Database()->execute(QStringLiteral("INSERT INTO BIOGRAPHY (UserID, CleanText) VALUES (?, 'as stored')"),
                              {id_});
    gConductor = std::make_unique<clsConductor>();
    gEditBio = std::make_unique<clsEdit>();
    gEditBio->EditMode(clsEdit::Biography);
    gEditBio->rtfEdit(main_->rtfBio);
    gEditBio->MyInitialize();
    gConductor->RecordHistory(5);
    main_->rtfBio->SetText(QStringLiteral("Unsaved page"));
    ASSERT_TRUE(gEditBio->IsDirty());

    // QPointer turns null when its object is deleted, so the checks after the lock can tell a form
    // that was merely unloaded from one that is gone.
    QPointer<frmSomeDialog> other = new frmSomeDialog();
    other->Show();
    QPointer<frmSomeDialog> modal = new frmSomeDialog();
    bool callerResumed = false;
    // The lock engages from the timer while a modal dialog is open.
    hook_.modalScripts[QStringLiteral("frmSomeDialog")] = [this](ui::Form&) {
        main_->LatchFreshen();
        at(600);
        main_->tmrLatchkeep_Timer();
    };
    // Blocks until the dialog is closed. The script runs inside this call and locks the program,
    // so the lock has to end the modal wait, or the next line would not be reached.
    modal->Show(ui::vbModal);
    callerResumed = true;

    EXPECT_TRUE(callerResumed);
    ASSERT_TRUE(modal);  // still there for its caller until control returns to the loop
    EXPECT_FALSE(modal->IsLoaded());
    EXPECT_FALSE(modal->IsModalShown());
    ASSERT_TRUE(other);
    EXPECT_FALSE(other->IsLoaded());
    EXPECT_TRUE(locked());
    EXPECT_TRUE(main_->IsLoaded());
    // Both dialogs must have seen the new text when they closed. "as stored" in either one would
    // mean that a dialog was closed before the editor was saved.
    EXPECT_EQ(modal->biographyWhenClosed.trimmed(), "Unsaved page");
    EXPECT_EQ(other->biographyWhenClosed.trimmed(), "Unsaved page");
    gEditBio.reset();
}

// Either option being off is enough to skip the prompt, so the cases turn off one, then the other,
// then both. No answer is queued: a prompt that did appear would fail in the fixture's script.
TEST_F(IdleLockTest, RestoresWithoutAPromptWhenNoPasswordIsAsked)
{
    const struct {
        bool passwordsRequired;
        bool passback;
        int stateBefore;
    } cases[] = {{false, true, ui::vbNormal}, {true, false, ui::vbMaximized}, {false, false, ui::vbMaximized}};
    for (const auto& c : cases) {
        gSecurityOptions->PasswordsRequired(c.passwordsRequired);
        gSecurityOptions->LatchPassbackRequired(c.passback);
        main_->show();
        main_->SetWindowState(c.stateBefore);
        main_->LockNow();
        ASSERT_TRUE(locked());

        doubleClickTrayIcon();

        expectRestored(c.stateBefore);
    }
    EXPECT_TRUE(hook_.modalForms.empty());
    EXPECT_TRUE(hook_.messages.empty());
}

TEST_F(IdleLockTest, TheRightPasswordRestoresAndAWrongOneOrNoneStaysLocked)
{
    main_->SetWindowState(ui::vbMaximized);
    main_->LockNow();
    // Kept so that the form can still be looked at after the unlock, when tray() gives null.
    QPointer<frmHidden> hidden = tray();

    // Cancelled, confirmed empty: locked, without a word, a record or blinking.
    willType({{std::nullopt, {}}, {QString(), {}}});
    for (int i = 0; i < 2; ++i) {
        tray()->mnuPopupItem_Click(0);
        EXPECT_TRUE(locked());
        EXPECT_FALSE(main_->isVisible());
    }
    EXPECT_EQ(hook_.modalForms.size(), 2u);
    EXPECT_TRUE(hook_.messages.empty());
    EXPECT_EQ(hook_.beeps, 0);
    EXPECT_TRUE(tray()->FailedAttempts().empty());
    EXPECT_FALSE(tray()->Tray->IsBlinking());
    EXPECT_EQ(tray()->Tray->Tip(), "Quillory is being protected by Latchkeep");
    EXPECT_EQ(ui::loadedInstance<frmPassword>(), nullptr);

    // The stored hash is no password: typing it is just wrong.
    willType({{gSecurityOptions->Password(), {}}});
    // Only a text that was entered and found wrong counts as an attempt, so the list grows to one
    // here after the cancelled and the empty prompt left it empty.
    tray()->mnuPopupItem_Click(0);
    EXPECT_TRUE(locked());
    EXPECT_EQ(tray()->FailedAttempts().size(), 1u);

    willType({{QStringLiteral("open sesame"), {}}});
    doubleClickTrayIcon();
    expectRestored(ui::vbMaximized);
    EXPECT_EQ(ui::loadedInstance<frmPassword>(), nullptr);
    ASSERT_TRUE(hidden);
    EXPECT_FALSE(hidden->Tray->IsAdded());
}

// Another running copy of the program changed the password while this one
// was locked: the new password unlocks, the old one is wrong.
TEST_F(IdleLockTest, APasswordChangedByAnotherCopyIsTheOneThatUnlocks)
{
    main_->SetWindowState(ui::vbMaximized);
    main_->LockNow();
    ASSERT_TRUE(locked());
    // A second connection changes the row behind the running session. The hash held in
    // gSecurityOptions is still the one from SetUp, so the unlock passes only if it compares with
    // what the database holds now.
    clsDBC otherCopy;
    otherCopy.Connect();
    otherCopy.Database()->execute(QStringLiteral("UPDATE USERS SET Password = ? WHERE UserID = ?"),
                      {AccountSecret::Hash(QStringLiteral("changed elsewhere")), id_});

    willType({{QStringLiteral("open sesame"), {}}});
    tray()->mnuPopupItem_Click(0);
    EXPECT_TRUE(locked());
    EXPECT_EQ(tray()->FailedAttempts().size(), 1u);

    willType({{QStringLiteral("changed elsewhere"), {}}});
    tray()->mnuPopupItem_Click(0);
    expectRestored(ui::vbMaximized);
}

TEST_F(IdleLockTest, WrongPasswordsBlinkAndTheAlertAfterUnlockGivesOnlyTheirTimes)
{
    main_->LockNow();
    const QDateTime first = kStart.addSecs(60), second = kStart.addSecs(125), third = kStart.addSecs(3600);
    willType({{QStringLiteral("guess one"), first}, {QStringLiteral("guess two"), second}});
    tray()->mnuPopupItem_Click(0);

    ASSERT_EQ(hook_.messages.size(), 1u);
    EXPECT_EQ(hook_.messages[0].prompt, "Incorrect Password!");
    EXPECT_EQ(hook_.messages[0].title, "Incorrect Password");
    EXPECT_EQ(hook_.messages[0].style & ui::vbCritical, ui::vbCritical);
    EXPECT_EQ(hook_.beeps, 1);
    ui::TrayIcon& icon = *tray()->Tray;
    EXPECT_TRUE(icon.IsBlinking());
    // The tip gives the time of the latest wrong password: 60 seconds after the start here, and
    // 3600 after the third attempt below.
    EXPECT_EQ(icon.Tip(), "Quillory Security has been breached @ " + os::generalDate(first));
    // The ticks are called by hand. The first shows the warning icon and the second goes back to
    // the normal one, so one blink takes two ticks.
    icon.BlinkTimer_Tick();
    EXPECT_EQ(icon.ShownIcon().cacheKey(), tray()->imgIcon[1].cacheKey());
    icon.BlinkTimer_Tick();
    EXPECT_EQ(icon.ShownIcon().cacheKey(), tray()->imgIcon[0].cacheKey());

    doubleClickTrayIcon();
    willType({{QStringLiteral("guess three"), third}, {QStringLiteral("open sesame"), third.addSecs(5)}});
    tray()->mnuPopupItem_Click(0);
    EXPECT_TRUE(locked());
    EXPECT_EQ(icon.Tip(), "Quillory Security has been breached @ " + os::generalDate(third));
    EXPECT_EQ(tray()->FailedAttempts(), (std::vector<QDateTime>{first, second, third}));
    tray()->mnuPopupItem_Click(0);

    expectRestored(ui::vbNormal);
    // Three messages for the three wrong passwords plus one alert after the unlock. The alert
    // lists the times in the order of the attempts.
    ASSERT_EQ(hook_.messages.size(), 4u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(hook_.messages[static_cast<size_t>(i)].prompt, "Incorrect Password!");
    EXPECT_EQ(hook_.beeps, 3);
    const auto& alert = hook_.messages[3];
    EXPECT_EQ(alert.title, "Security Alert!");
    EXPECT_EQ(alert.style & ui::vbCritical, ui::vbCritical);
    EXPECT_EQ(alert.prompt, "FYI: There were 3 failed attempts made to access your account: \r\n\r\n"
                            "A wrong password was tried at " + os::generalDate(first) + "\r\n"
                            "A wrong password was tried at " + os::generalDate(second) + "\r\n"
                            "A wrong password was tried at " + os::generalDate(third) + "\r\n");
    // What was typed may be close to the real password, so no message may repeat it. The three
    // wrong ones share the word "guess" so that one search finds them.
    for (const auto& message : hook_.messages)
        EXPECT_FALSE(message.prompt.contains(QStringLiteral("guess"))) << message.prompt.toStdString();
}

TEST_F(IdleLockTest, OneFailedAttemptIsReportedWithItsTimeAndALaterLockStartsClean)
{
    main_->LockNow();
    const QDateTime wrongAt = kStart.addSecs(90);
    willType({{QStringLiteral("nope"), wrongAt}, {QStringLiteral("open sesame"), {}}});
    tray()->mnuPopupItem_Click(0);
    tray()->mnuPopupItem_Click(0);
    expectRestored(ui::vbNormal);
    ASSERT_EQ(hook_.messages.size(), 2u);
    // A single attempt has a sentence of its own instead of a list with one line. The unlock
    // answer has no time, so the clock still stands at 90 seconds.
    EXPECT_EQ(hook_.messages[1].prompt, "FYI: A failed login attempt was made at " + os::generalDate(wrongAt));
    EXPECT_EQ(hook_.messages[1].title, "Security Alert!");

    main_->LockNow();
    ASSERT_TRUE(locked());
    EXPECT_TRUE(tray()->FailedAttempts().empty());
    EXPECT_FALSE(tray()->Tray->IsBlinking());
    EXPECT_EQ(tray()->Tray->Tip(), "Quillory is being protected by Latchkeep");
    EXPECT_EQ(tray()->Tray->ShownIcon().cacheKey(), tray()->imgIcon[0].cacheKey());
    willType({{QStringLiteral("open sesame"), {}}});
    doubleClickTrayIcon();
    expectRestored(ui::vbNormal);
    // Still two: the second unlock has no failures to report, so the attempts of the first lock
    // must not be announced again.
    EXPECT_EQ(hook_.messages.size(), 2u);
}

TEST_F(IdleLockTest, ExitFromTheTrayEndsTheSessionThroughTheLogOutWithoutThePassword)
{
    // The row starts at 2, which differs from both the normal state before the lock and the
    // minimized one during it. A log-out that wrote nothing would therefore show up in the last
    // check.
    gDBC->Database()->execute(QStringLiteral("INSERT INTO PROG_INFO (UserID, WindowState) VALUES (?, 2)"), {id_});
    std::optional<qint64> stateAtShutdown;
    // Reads the row at the first release at which the database is still open and keeps that value,
    // since the connection is gone once the session has ended. If no such release comes, the value
    // stays empty and the comparison fails.
    modGen::SetReleaseObserver([&](const char*) {
        if (!stateAtShutdown && gDBC)
            stateAtShutdown =
                gDBC->Database()->scalar(QStringLiteral("SELECT WindowState FROM PROG_INFO WHERE UserID = ?"), {id_})
                    .toLong();
    });
    main_->LockNow();
    QPointer<frmHidden> hidden = tray();
    QPointer<frmContainer> main = main_;

    hidden->mnuPopupItem_Click(2);
    // The session ends once control is back in the event loop.
    EXPECT_TRUE(main && main->IsLoaded());
    QCoreApplication::sendPostedEvents();

    EXPECT_TRUE(hook_.modalForms.empty());
    EXPECT_FALSE(main && main->IsLoaded());
    EXPECT_FALSE(hidden && hidden->IsLoaded());
    // The log-out wrote the state the window had before the lock, not the
    // minimized one the lock gave it.
    EXPECT_EQ(stateAtShutdown, std::optional<qint64>(ui::vbNormal));
}

TEST_F(IdleLockTest, MinimizingLocksOnlyWhenTheOptionsAskForIt)
{
    const struct {
        bool latchOnMinimize;
        bool startingUp;
        bool locks;
    } cases[] = {{false, false, false}, {true, true, false}, {true, false, true}};
    // The case that locks comes last, because the steps after the loop need the program locked in
    // order to unlock it.
    for (const auto& c : cases) {
        gSecurityOptions->LatchOnMinimize(c.latchOnMinimize);
        gFlags.StartingUp = c.startingUp;
        main_->show();
        main_->SetWindowState(ui::vbMaximized);
        main_->SetWindowState(ui::vbMinimized);
        EXPECT_EQ(locked(), c.locks) << c.latchOnMinimize << c.startingUp;
    }
    gFlags.StartingUp = false;
    gSecurityOptions->PasswordsRequired(false);
    doubleClickTrayIcon();
    expectRestored(ui::vbMaximized);
}

TEST_F(IdleLockTest, WithoutANotificationAreaTheTrayWindowItselfIsTheWayBack)
{
    // With a notification area the way back is the icon, so what is checked here applies just to
    // desktops without one.
    if (ui::TrayIcon::IsAvailable()) GTEST_SKIP() << "the desktop has a notification area";
    main_->LockNow();
    ASSERT_TRUE(locked());
    frmHidden& window = *tray();
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(main_->isVisible());
    EXPECT_EQ(window.lblProtected->text(), "Quillory is being protected by Latchkeep");
    // Its close box does not end the lock.
    window.close();
    EXPECT_TRUE(locked());
    EXPECT_TRUE(window.isVisible());

    willType({{QStringLiteral("wrong"), kStart.addSecs(30)}, {QStringLiteral("open sesame"), {}}});
    window.cmdRestore->click();
    EXPECT_TRUE(locked());
    EXPECT_EQ(window.lblProtected->text(),
              "Quillory Security has been breached @ " + os::generalDate(kStart.addSecs(30)));
    window.cmdRestore->click();
    expectRestored(ui::vbNormal);
}

TEST_F(IdleLockTest, AWindowAlreadyMinimizedIsLockedToo)
{
    // Minimizing does not lock here; the timer or the menu command must.
    gSecurityOptions->LatchOnMinimize(false);
    const struct {
        const char* how;
        bool byTimer;
    } cases[] = {{"timer", true}, {"menu command", false}};
    int now = 0;
    for (const auto& c : cases) {
        main_->show();
        main_->SetWindowState(ui::vbMaximized);
        at(now);
        // Arms the timer while the window is still maximized. The first round runs from 0 to 600
        // and the second from 600 to 1200, each with a full timeout between the activity and the
        // lock.
        main_->LatchFreshen();
        main_->SetWindowState(ui::vbMinimized);
        ASSERT_FALSE(locked()) << c.how;
        now += 600;
        at(now);
        if (c.byTimer)
            main_->tmrLatchkeep_Timer();
        else
            main_->LockNow();

        ASSERT_TRUE(locked()) << c.how;
        EXPECT_FALSE(main_->isVisible()) << c.how;
        // The window was minimized when the lock came, yet the remembered state is the one before
        // that. Remembering the minimized state would bring the window back minimized after the
        // unlock.
        EXPECT_EQ(tray()->ParentLastWindowState, ui::vbMaximized) << c.how;
        // The way back asks for the password.
        willType({{QStringLiteral("wrong"), {}}, {QStringLiteral("open sesame"), {}}});
        doubleClickTrayIcon();
        EXPECT_TRUE(locked()) << c.how;
        EXPECT_FALSE(main_->isVisible()) << c.how;
        doubleClickTrayIcon();
        expectRestored(ui::vbMaximized);
    }
    EXPECT_EQ(hook_.modalForms, (std::vector<QString>(4, QStringLiteral("frmPassword"))));
}

TEST_F(IdleLockTest, DialogsOpenWhenTheLockEngagesAreCancelledAndTheirCallersStop)
{
    gSecurityOptions->PasswordsRequired(false);
    int now = 0;
    // Each run starts a new timeout at the current time and then passes it, so it can be used
    // repeatedly: the locks come at 600, 1200, 1800 and 2400.
    const auto lockWhileOpen = [&] {
        main_->LatchFreshen();
        now += 600;
        at(now);
        main_->tmrLatchkeep_Timer();
        EXPECT_TRUE(locked());
    };

    // Save As: the file the user was about to choose is not taken, nothing
    // is saved and no progress window comes up over the lock.
    gUserOptions->LastPathSave(path(QStringLiteral("Saved")));
    // An answer is ready on purpose. If the lock did not cancel the dialog, this path would be
    // taken and the saved path would change.
    hook_.fileAnswers = {ui::FileDialogAnswer{path(QStringLiteral("Elsewhere/page.rtf")), 1}};
    hook_.whileDialogOpen = {lockWhileOpen};
    main_->DoSaveAs();
    EXPECT_TRUE(locked());
    EXPECT_EQ(hook_.fileRequests.size(), 1u);
    EXPECT_EQ(gUserOptions->LastPathSave(), path(QStringLiteral("Saved")));
    EXPECT_EQ(ui::LoadedForms().size(), 2u);  // the main window and the tray window
    EXPECT_EQ(hook_.cancelledDialogs, 1);
    doubleClickTrayIcon();
    ASSERT_FALSE(locked());

    // A question gets its way out, never the answer the user had not given.
    const struct {
        int style;
        int answer;
    } boxes[] = {{ui::vbYesNo | ui::vbQuestion, ui::vbNo}, {ui::vbYesNoCancel, ui::vbCancel},
                 {ui::vbOKCancel | ui::vbExclamation, ui::vbCancel}};
    // Yes is queued as the answer that must not come out. A box with a Cancel button gives Cancel,
    // and one with just Yes and No gives No. The unused answer is removed before the next box.
    for (const auto& box : boxes) {
        hook_.answers = {ui::vbYes};
        hook_.whileDialogOpen = {lockWhileOpen};
        EXPECT_EQ(ui::MsgBox(QStringLiteral("Delete the entry?"), box.style), box.answer) << box.style;
        EXPECT_TRUE(locked());
        doubleClickTrayIcon();
        ASSERT_FALSE(locked());
        hook_.answers.clear();
    }
    EXPECT_EQ(hook_.cancelledDialogs, 4);
}

// Every way into the lock runs every step of it: a file dialog open at the
// lock ends as cancelled, the copy of the safe's entries leaves the
// clipboard, and the safe's key is wiped when the unlock asks the password,
// which opens it again.
TEST_F(IdleLockTest, EveryWayInCancelsTheDialogsAndClosesTheSafe)
{
    main_->abMainCoolbar->LoadLayout(QStringLiteral(QUILLORY_SOURCE_DIR "/dist/Bin/Default/quilry.tb"), QString());
    // A clipboard object of the test's own replaces the program's, which is put back at the end.
    std::unique_ptr<clsClipboard> before = std::exchange(gClipboard, std::make_unique<clsClipboard>());
    gUserOptions->LastPathSave(path(QStringLiteral("Saved")));
    const QString secretCopy = QStringLiteral("Bank 4711");
    int now = 0;
    int cancelled = 0;
    for (const lockways::WayCase& way : lockways::kWays) {
        for (const bool passwordAsked : {true, false}) {
            const std::string row = std::string(way.name) + (passwordAsked ? " asking" : " not asking");
            gSecurityOptions->LatchPassbackRequired(passwordAsked);
            main_->show();
            main_->SetWindowState(ui::vbNormal);
            // Long after the last unlock: a minimize is the user's.
            at(now += 3600);
            // The safe is opened again in each round, so that a key found closed after the lock
            // was closed by that lock and not by an earlier round.
            ASSERT_TRUE(SafeKey::Open(*gDBC->Database(), static_cast<qint32>(id_), SafeKey::Secret::Password,
                                      QStringLiteral("open sesame")))
                << row;
            // This way includes an unlock before the lock under test, which needs an answer of its
            // own besides the one queued further down.
            if (passwordAsked && way.way == lockways::Way::MinimizeAfterUnlock)
                willType({{QStringLiteral("open sesame"), {}}});
            lockways::beforeTheLock(way.way, *main_);
            ASSERT_FALSE(HasFatalFailure()) << row;
            gClipboard->CopyToClipboard(ClipboardItems{secretCopy}, 3);
            ASSERT_EQ(QGuiApplication::clipboard()->text(), secretCopy) << row;

            // Save As waits at its file dialog when the lock comes.
            hook_.fileAnswers = {ui::FileDialogAnswer{path(QStringLiteral("Elsewhere/page.rtf")), 1}};
            hook_.whileDialogOpen = {[&] { lockways::lockBy(way.way, *main_); }};
            main_->DoSaveAs();
            ASSERT_TRUE(locked()) << row;
            EXPECT_EQ(hook_.cancelledDialogs, ++cancelled) << row;
            EXPECT_EQ(gUserOptions->LastPathSave(), path(QStringLiteral("Saved"))) << row;
            EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty()) << row;
            // The key is gone just when the unlock will ask for the password. Without that
            // question nothing could open the safe again, so the key is kept.
            EXPECT_EQ(SafeKey::IsOpen(static_cast<qint32>(id_)), !passwordAsked) << row;

            if (passwordAsked) willType({{QStringLiteral("open sesame"), {}}});
            doubleClickTrayIcon();
            ASSERT_FALSE(locked()) << row;
            // Lets the window system's reaction to the unlock arrive. A late report of the old
            // minimized state must not be taken for a new minimize, hence the second check.
            lockways::windowSystemAnswersTheUnlock(*main_);
            ASSERT_FALSE(locked()) << row;
            EXPECT_TRUE(SafeKey::IsOpen(static_cast<qint32>(id_))) << row;
        }
    }
    gClipboard = std::move(before);
}

// The unlock brings the main window back as a new window of the window
// system, which reports it only in the state it is shown in: nothing the
// window system says of it locks again, and the user's next minimize locks,
// however soon it comes.
TEST_F(IdleLockTest, TheUnlockedWindowIsNewAndItsNextMinimizeLocks)
{
    gSecurityOptions->LatchOnMinimize(true);
    main_->SetWindowState(ui::vbMaximized);
    QCoreApplication::processEvents();
    // The user minimizes: the lock engages, and waits.
    main_->SetWindowState(ui::vbMinimized);
    ASSERT_TRUE(locked());
    QCoreApplication::processEvents();
    const WId lockedWindow = main_->winId();
    willType({{QStringLiteral("open sesame"), {}}});
    doubleClickTrayIcon();
    expectRestored(ui::vbMaximized);
    // A different window id shows that the native window was created anew, so reports meant for
    // the old one cannot reach the new one.
    EXPECT_NE(main_->winId(), lockedWindow);

    // What the window system has to say of the window shown again.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    expectRestored(ui::vbMaximized);
    EXPECT_EQ(ui::loadedInstance<frmPassword>(), nullptr);

    // A minimize after that locks, however soon it comes.
    at(1);
    // In Qt a maximized window that is minimized carries both flags, so the minimize has to be
    // recognized by its own bit and not by comparing the whole state. The clock is just one second
    // past the unlock.
    lockways::windowSystemReports(*main_, Qt::WindowMinimized | Qt::WindowMaximized);
    EXPECT_TRUE(locked());
    EXPECT_FALSE(main_->isVisible());
    willType({{QStringLiteral("open sesame"), {}}});
    doubleClickTrayIcon();
    expectRestored(ui::vbMaximized);
    QCoreApplication::processEvents();
    at(20);
    main_->SetWindowState(ui::vbMinimized);
    EXPECT_TRUE(locked());
}

TEST_F(IdleLockTest, NothingOverTheLockWindowOrItsPromptRefreshesTheTimer)
{
    if (ui::TrayIcon::IsAvailable()) GTEST_SKIP() << "the desktop has a notification area";
    main_->LatchFreshen();
    at(600);
    main_->tmrLatchkeep_Timer();
    ASSERT_TRUE(locked());
    // Taken after the lock and compared after each kind of input. Activity at 700 that was wrongly
    // counted would move it from 600 to 1300.
    const QDateTime deadline = Latchkeep().Deadline();
    const auto expectStill = [&](const char* where) {
        EXPECT_FALSE(main_->tmrLatchkeep.isActive()) << where;
        EXPECT_EQ(Latchkeep().Deadline(), deadline) << where;
    };

    frmHidden& window = *tray();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    at(700);
    QTest::mouseMove(&window, QPoint(5, 5));
    QTest::mouseMove(window.cmdExit);
    QTest::keyClick(window.cmdExit, Qt::Key_Tab);
    expectStill("lock window");

    // Replaces the fixture's script, so the queue is not used: real mouse and key events are
    // needed to see whether they count as activity. The check runs before the prompt has returned
    // to its caller, which is before the unlock starts the timer again.
    hook_.modalScripts[QStringLiteral("frmPassword")] = [&](ui::Form& form) {
        auto& prompt = static_cast<frmPassword&>(form);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&prompt));
        QTest::mouseMove(prompt.txtPassword[0]);
        QTest::keyClicks(prompt.txtPassword[0], QStringLiteral("open sesame"));
        QTest::mouseClick(prompt.cmdGo[0], Qt::LeftButton);
        expectStill("prompt");
    };
    QTest::mouseClick(window.cmdRestore, Qt::LeftButton);
    expectRestored(ui::vbNormal);

    // Unlocked, activity refreshes the timer again.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main_));
    at(800);
    QTest::mouseMove(main_->lblTitle);
    EXPECT_TRUE(main_->tmrLatchkeep.isActive());
    // The mouse moves at 800, so the deadline becomes 800 + 600 = 1400. The same kind of event
    // left it alone over the lock window.
    EXPECT_EQ(Latchkeep().Deadline(), kStart.addSecs(1400));
}

} // namespace
