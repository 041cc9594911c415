// An end of the program from the lock asks nothing that changes the
// account: whoever ends it there need not know the account's password. With
// the automatic backup on and its program missing, the question that turns
// the backup off waits for the next exit after a log-in.
#include "core/ProgramFlags.h"
#include "support/FreshAccountFixture.h"
#include "support/LockWays.h"

#include <algorithm>
#include <csignal>
#include <unistd.h>

namespace {

const QString kQuestionTitle = QStringLiteral("Automatic Backup");

enum class End { LockWindowsExit, TrayMenusExit, Sigterm };

class EndFromTheLock : public FreshAccount {
protected:
    void SetUp() override
    {
        makeAccount();
        if (HasFatalFailure()) return;
        // The backup runs at every exit, and its program is not beside this
        // one: an exit asks whether to turn it off.
        ASSERT_FALSE(QFileInfo::exists(path(QStringLiteral("backup"))));
        database().execute(QStringLiteral("UPDATE OPTIONS SET AutoBackup = 1"));
        logIn();
    }

    // The account's stored option.
    long storedAutoBackup()
    {
        return readStored([](db::Database& database) {
            return database
                .scalar(QStringLiteral("SELECT AutoBackup FROM OPTIONS WHERE UserID = "
                                       "(SELECT UserID FROM USERS WHERE UserName = 'newcomer')"))
                .toLong();
        });
    }

    // The program's own loop, until the session has ended.
    void letTheEndFinish()
    {
        for (int i = 0; i < 1000 && ui::loadedInstance<frmContainer>(); ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(ui::loadedInstance<frmContainer>(), nullptr)
            << "the session did not end: " << lastMessages().toStdString();
        main = nullptr;
    }

    // A new run of the program, logged in to the account.
    void startAgain()
    {
        gFlags = ProgramFlags();
        logIn();
    }

    // Locks the program from the menu, then ends it from the lock by `end`.
    void endFromTheLock(End end)
    {
        lockways::lockBy(lockways::Way::Menu, *main);
        ASSERT_NE(ui::loadedInstance<frmHidden>(), nullptr) << "not locked";
        hook.messages.clear();
        switch (end) {
        case End::LockWindowsExit: lockways::exitInTheLockWindow(); break;
        case End::TrayMenusExit: lockways::exitInTheTrayMenu(); break;
        case End::Sigterm: ::kill(::getpid(), SIGTERM); break;
        }
        if (HasFatalFailure()) return;
        letTheEndFinish();
    }

    int questionsAsked() const
    {
        int asked = 0;
        for (const auto& message : hook.messages) asked += message.title == kQuestionTitle;
        return asked;
    }
};

TEST_F(EndFromTheLock, AsksNothingAndTheNextExitAfterALogInAsks)
{
    const struct {
        const char* name;
        End end;
    } cases[] = {
        {"Exit in the lock window", End::LockWindowsExit},
        {"Exit in the tray icon's menu", End::TrayMenusExit},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!main) startAgain();
        if (HasFatalFailure()) return;
        endFromTheLock(c.end);
        if (HasFatalFailure()) return;
        EXPECT_EQ(questionsAsked(), 0) << lastMessages().toStdString();
        EXPECT_EQ(storedAutoBackup(), 1);
    }

    // The user logs in and exits: the question comes, as it would have.
    startAgain();
    if (HasFatalFailure()) return;
    hook.messages.clear();
    exitThroughTheFileMenu();
    ASSERT_EQ(questionsAsked(), 1) << lastMessages().toStdString();
    const auto asked = std::find_if(hook.messages.begin(), hook.messages.end(),
                                    [](const auto& message) { return message.title == kQuestionTitle; });
    EXPECT_EQ(asked->style & 7, ui::vbYesNo);
    // Answered No here: the backup stays on.
    EXPECT_EQ(storedAutoBackup(), 1);
}

// The desktop's end while locked asks nothing either. (A desktop's end in
// this process is handed on to every later session of it: it comes alone.)
TEST_F(EndFromTheLock, TheDesktopsEndWhileLockedAsksNothing)
{
    endFromTheLock(End::Sigterm);
    if (HasFatalFailure()) return;
    EXPECT_EQ(questionsAsked(), 0) << lastMessages().toStdString();
    EXPECT_EQ(storedAutoBackup(), 1);
}

} // namespace
