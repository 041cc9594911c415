// The lock engages while a window with typed text is open over the main
// window, by each way into it: the main menu's Latchkeep, the idle timer,
// minimizing the main window. The lock closes the window: a sticky note
// and the templates save as their close would, asking nothing; a dialog
// confirmed with OK (a contact, an entry of the safe, a goal) stores nothing
// unconfirmed and writes what was changed in it to a recovery file, and the
// unlock says where (and opens the safe's entry again with what was typed). A copy of the safe's entries leaves the clipboard.
#include "accounts/frmHidden.h"
#include "core/Globals.h"
#include "core/clsSecurityOptions.h"
#include "mainwindow/clsClipboard.h"
#include "platform/os/Clock.h"
#include "support/EndWindowsFixture.h"
#include "support/LockWays.h"

#include <QClipboard>

namespace {

using namespace endwindows;

const QDateTime kStart(QDate(2026, 3, 4), QTime(9, 0, 0));

using lockways::Way;
using lockways::WayCase;

const QString kSecretCopy = QStringLiteral("Bank 4711");

class LockWithAWindowOpen : public EndWindowsAtALock,
                            public testing::WithParamInterface<std::tuple<WayCase, WindowCase>> {
protected:
    void lock(Way way, const QDateTime& at = kStart)
    {
        os::Clock::set(at);
        lockways::lockBy(way, *main);
    }

    static frmHidden* tray() { return ui::loadedInstance<frmHidden>(); }

    void unlock() { lockways::unlockAndLetTheWindowSystemAnswer(*main); }
};

TEST_P(LockWithAWindowOpen, KeepsWhatWasTypedAndTheUnlockTellsWhere)
{
    const Way way = std::get<0>(GetParam()).way;
    const WindowCase& c = std::get<1>(GetParam());
    os::Clock::set(kStart);
    lockways::beforeTheLock(way, *main);
    if (HasFatalFailure()) return;
    // A copy of the safe's entries is on the clipboard.
    gClipboard->CopyToClipboard(ClipboardItems{kSecretCopy}, 3);
    ASSERT_EQ(QGuiApplication::clipboard()->text(), kSecretCopy);
    openAndType(c.window, c.typed, [&](ui::Form&) { lock(way); });
    if (HasFatalFailure()) return;
    QCoreApplication::processEvents();
    ASSERT_TRUE(tray()) << "the lock did not engage";
    for (const ui::Form* form : ui::LoadedForms()) {
        EXPECT_NE(form->Name(), QString::fromLatin1(formOf(c.window))) << "the lock closes the window";
    }
    EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty()) << "the safe's copy stayed on the clipboard";
    EXPECT_TRUE(hook.messages.empty()) << "asked: " << lastMessages().toStdString();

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

    // The safe's entry is given back at the unlock; here it is cancelled.
    const bool safeEntry = c.window == endwindows::Window::SafeEntry;
    int givenBack = 0;
    if (safeEntry)
        hook.modalScripts[QStringLiteral("frmNewSafe")] = [&](ui::Form& form) {
            ++givenBack;
            QTest::mouseClick(static_cast<frmNewSafe&>(form).cmdCancel, Qt::LeftButton);
        };

    // The unlock says where, once, and why the window closed: the program
    // locked itself only when the user was away.
    unlock();
    EXPECT_EQ(givenBack, safeEntry ? 1 : 0);
    ASSERT_EQ(hook.messages.size(), 1u) << lastMessages().toStdString();
    const QString told = hook.messages.front().prompt;
    EXPECT_TRUE(told.contains(QDir::toNativeSeparators(files.front()))) << told.toStdString();
    EXPECT_EQ(told.contains(QStringLiteral("locked itself while you were away")), lockways::userAway(way))
        << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("closed the window you were typing in"))) << told.toStdString();
    // Details kept sealed are not said to be found in the file as typed, nor
    // to be typed again: the entry is open again with them.
    EXPECT_EQ(told.contains(QStringLiteral("only sealed")) && told.contains(QStringLiteral("open again")), safeEntry)
        << told.toStdString();
    EXPECT_FALSE(told.contains(QStringLiteral("type them again"))) << told.toStdString();
    EXPECT_EQ(hook.messages.front().title, QStringLiteral("While you were away"));
    EXPECT_FALSE(QFileInfo::exists(noticeFile(user_)));
    hook.messages.clear();
    // Long after the unlock.
    lock(way, kStart.addSecs(3600));
    unlock();
    EXPECT_TRUE(hook.messages.empty()) << "told again: " << lastMessages().toStdString();
}

INSTANTIATE_TEST_SUITE_P(OverTheMainWindow, LockWithAWindowOpen,
                         testing::Combine(testing::ValuesIn(lockways::kWays), testing::ValuesIn(kWindowCases)),
                         [](const testing::TestParamInfo<std::tuple<WayCase, WindowCase>>& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

} // namespace
