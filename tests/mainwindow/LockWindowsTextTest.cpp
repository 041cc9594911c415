// The idle lock engages while a window with typed text is open over the main
// window, nobody at the screen. The lock closes the window: a sticky note
// and the templates save as their close would, asking nothing; a dialog
// confirmed with OK (a contact, an entry of the safe, a goal) stores nothing
// unconfirmed and writes what was changed in it to a recovery file, and the
// unlock says where.
#include "accounts/frmHidden.h"
#include "core/Globals.h"
#include "core/clsSecurityOptions.h"
#include "platform/os/Clock.h"
#include "platform/ui/TrayIcon.h"
#include "support/EndWindowsFixture.h"

#include <QSystemTrayIcon>

namespace {

using namespace endwindows;

const QDateTime kStart(QDate(2026, 3, 4), QTime(9, 0, 0));

class LockWithAWindowOpen : public EndWindows, public testing::WithParamInterface<WindowCase> {
protected:
    void SetUp() override
    {
        EndWindows::SetUp();
        if (HasFatalFailure()) return;
        user_ = account();
        seedRows(user_, true);
        gSecurityOptions->LatchEnabled(true);
        gSecurityOptions->LatchTimeout(10);
        // The unlock asks no password: the lock's own prompt is not what is
        // tried here.
        gSecurityOptions->LatchPassbackRequired(false);
    }

    void TearDown() override
    {
        os::Clock::reset();
        EndWindows::TearDown();
    }

    // Ten idle minutes go by while the window is shown; the lock's timer
    // then finds its deadline past.
    void idleUntilTheLock()
    {
        os::Clock::set(kStart);
        main->LatchFreshen();
        os::Clock::set(kStart.addSecs(600));
        main->tmrLatchkeep_Timer();
    }

    static frmHidden* tray() { return ui::loadedInstance<frmHidden>(); }

    void unlock()
    {
        ASSERT_TRUE(tray()) << "not locked";
        emit tray()->Tray->SystemIcon()->activated(QSystemTrayIcon::DoubleClick);
        QCoreApplication::processEvents();
        ASSERT_FALSE(tray()) << "still locked";
    }
};

TEST_P(LockWithAWindowOpen, KeepsWhatWasTypedAndTheUnlockTellsWhere)
{
    const WindowCase& c = GetParam();
    openAndType(c.window, c.typed, [&](ui::Form&) { idleUntilTheLock(); });
    if (HasFatalFailure()) return;
    QCoreApplication::processEvents();
    ASSERT_TRUE(tray()) << "the lock did not engage";
    for (const ui::Form* form : ui::LoadedForms()) {
        EXPECT_NE(form->Name(), QString::fromLatin1(formOf(c.window))) << "the lock closes the window";
    }
    EXPECT_TRUE(hook.messages.empty()) << "asked with nobody there: " << lastMessages().toStdString();

    if (savesOnClose(c.window)) {
        EXPECT_EQ(stored(c.window), c.result);
        EXPECT_TRUE(recoveryFiles().isEmpty()) << recovered().toStdString();
        unlock();
        EXPECT_TRUE(hook.messages.empty()) << lastMessages().toStdString();
        return;
    }

    // Not confirmed with OK: the row is as it was, the change aside.
    EXPECT_NE(stored(c.window), c.result) << "nothing unconfirmed is stored";
    QStringList files;
    expectOnlyTheChangeAside(c, files);
    if (HasFatalFailure()) return;

    // The unlock says where, once, and why the window closed.
    unlock();
    ASSERT_EQ(hook.messages.size(), 1u) << lastMessages().toStdString();
    const QString told = hook.messages.front().prompt;
    EXPECT_TRUE(told.contains(QDir::toNativeSeparators(files.front()))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("locked itself"))) << told.toStdString();
    EXPECT_EQ(hook.messages.front().title, QStringLiteral("While you were away"));
    EXPECT_FALSE(QFileInfo::exists(noticeFile(user_)));
    hook.messages.clear();
    idleUntilTheLock();
    unlock();
    EXPECT_TRUE(hook.messages.empty()) << "told again: " << lastMessages().toStdString();
}

INSTANTIATE_TEST_SUITE_P(OverTheMainWindow, LockWithAWindowOpen, testing::ValuesIn(kWindowCases),
                         [](const testing::TestParamInfo<WindowCase>& info) { return std::string(info.param.name); });

} // namespace
