// The lock comes back while the unlock shows its first box, by each way
// into it: the main menu's Latchkeep, the idle timer, a minimize, the window
// system's minimize right after the unlock. The lock closes the box unread:
// what it told waits for the next unlock, and so does what was to come
// after it (the safe's entry given back, the exit the first lock held up).
// Nothing more is shown over the lock; a notice kept for the next log-in
// stays in its file. The next unlock shows every notice once, and what was
// held up goes on.
#include "accounts/clsLatchkeep.h"
#include "accounts/frmHidden.h"
#include "core/Globals.h"
#include "core/clsSecurityOptions.h"
#include "platform/os/Clock.h"
#include "platform/ui/TrayIcon.h"
#include "support/EndWindowsFixture.h"
#include "support/LockWays.h"
#include "support/Unchangeable.h"
#include "support/WriteLockHeld.h"

#include <QSystemTrayIcon>
#include <optional>

namespace {

using lockways::Way;
using lockways::WayCase;

const QString kSaved = QStringLiteral("Saved before.");
const QString kTyped = QStringLiteral(" Typed before the exit.");

// The box the unlock shows first, and what the first lock left for it.
enum class Box {
    // The lock's own notice: the idle lock could not save the day first,
    // and no notice file could hold where the day went. The lock came at
    // the exit's box, and held the exit up.
    TheLocksNotice,
    // The same, kept in the notice file for the next log-in.
    TheRecoveryNotice,
    // "While you were away": the lock closed a window with typed text.
    TheClosedWindowsNotice,
    // The same for an entry of the safe, which is given back after it.
    TheSafeEntrysNotice,
};

struct BoxCase {
    Box box;
    const char* name;
};

const BoxCase kBoxes[] = {{Box::TheLocksNotice, "TheLocksNotice"},
                          {Box::TheRecoveryNotice, "TheRecoveryNotice"},
                          {Box::TheClosedWindowsNotice, "TheClosedWindowsNotice"},
                          {Box::TheSafeEntrysNotice, "TheSafeEntrysNotice"}};

void PrintTo(const BoxCase& c, std::ostream* out) { *out << c.name; }

// The first lock came at the exit's box.
bool exitHeldUp(Box box) { return box == Box::TheLocksNotice || box == Box::TheRecoveryNotice; }
// What the first lock told is in the notice file for the next log-in.
bool inTheNoticeFile(Box box) { return box != Box::TheLocksNotice; }

class LockAtTheUnlocksBox : public EndWindowsAtALock,
                            public testing::WithParamInterface<std::tuple<WayCase, BoxCase>> {
protected:
    void TearDown() override
    {
        mark_.reset();
        held_.reset();
        // The exit may have ended the program.
        if (!window_) main = nullptr;
        EndWindowsAtALock::TearDown();
    }

    static bool locked() { return clsLatchkeep::IsLocked(); }

    // The first lock, which leaves the unlock the box `box` to show.
    void lockFirst(Box box)
    {
        window_ = main;
        switch (box) {
        case Box::TheLocksNotice:
        case Box::TheRecoveryNotice: lockAtTheExitsBox(box == Box::TheLocksNotice); break;
        case Box::TheClosedWindowsNotice:
            openAndType(endwindows::Window::Contact, QStringLiteral("9"),
                        [this](ui::Form&) { lockways::lockBy(Way::Menu, *main); });
            break;
        case Box::TheSafeEntrysNotice:
            openAndType(endwindows::Window::SafeEntry, QStringLiteral("5"),
                        [this](ui::Form&) { lockways::lockBy(Way::Menu, *main); });
            break;
        }
        QCoreApplication::processEvents();
        // The entry given back by an unlock is counted and cancelled.
        hook.modalScripts[QStringLiteral("frmNewSafe")] = [this](ui::Form& form) {
            ++givenBack_;
            QTest::mouseClick(static_cast<frmNewSafe&>(form).cmdCancel, Qt::LeftButton);
        };
    }

    // File > Exit with the day not saved (another connection holds the
    // write lock): the idle lock engages while the exit's box asks, and
    // cannot save the day first either. With `noNoticeFile` the account's
    // folder takes no notice file then. Whatever stopped the writes is gone
    // once locked.
    void lockAtTheExitsBox(bool noNoticeFile)
    {
        ASSERT_EQ(typeTodayAndSave(kSaved), kSaved);
        QTest::keyClicks(main->txtDiary, kTyped);
        held_.emplace();
        if (noNoticeFile) {
            const QString accountFolder = QFileInfo(noticeFile(user_)).absolutePath();
            ASSERT_TRUE(QFileInfo(accountFolder).isDir());
            mark_.emplace(accountFolder);
            if (!mark_->marked()) GTEST_SKIP() << "the account's folder cannot be marked unchangeable here";
        }
        hook.whileDialogOpen.push_back([this] { lockways::lockBy(Way::Idle, *main); });
        ASSERT_TRUE(clickBarTool(main->abMainCoolbar, QStringLiteral("mnuExit")));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(window_) << "the lock answered the exit's box";
        mark_.reset();
        held_.reset();
    }

    // A double click on the tray icon, and what the unlock does then from
    // the event loop (the safe's entry given back, the exit).
    void unlock()
    {
        frmHidden* tray = ui::loadedInstance<frmHidden>();
        ASSERT_TRUE(tray) << "not locked";
        emit tray->Tray->SystemIcon()->activated(QSystemTrayIcon::DoubleClick);
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // How many of the boxes shown name `file`.
    int boxesNaming(const QString& file) const
    {
        return static_cast<int>(std::count_if(hook.messages.begin(), hook.messages.end(),
                                               [&](const auto& message) { return message.prompt.contains(file); }));
    }

    QString noticeFileText() const
    {
        QFile file(noticeFile(user_));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    QPointer<frmContainer> window_;
    int givenBack_ = 0;
    std::optional<WriteLockHeld> held_;
    std::optional<Unchangeable> mark_;
};

TEST_P(LockAtTheUnlocksBox, KeepsWhatTheBoxToldAndWhatCameAfterForTheNextUnlock)
{
    const Way way = std::get<0>(GetParam()).way;
    const Box box = std::get<1>(GetParam()).box;
    lockFirst(box);
    if (HasFatalFailure() || IsSkipped()) return;
    ASSERT_TRUE(locked()) << "the first lock did not engage: " << lastMessages().toStdString();
    const QStringList files = recoveryFiles();
    ASSERT_EQ(files.size(), 1) << files.join(QLatin1Char(' ')).toStdString();
    // Every box that tells of the first lock names the file it wrote.
    const QString file = QDir::toNativeSeparators(files.front());
    EXPECT_EQ(noticeFileText().contains(file), inTheNoticeFile(box)) << noticeFileText().toStdString();

    // The unlock: the lock comes back at its first box.
    hook.messages.clear();
    hook.whileDialogOpen.push_back([&] { lockways::lockBy(way, *main); });
    unlock();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(locked()) << "the lock did not come back at the box: " << lastMessages().toStdString();
    ASSERT_EQ(hook.messages.size(), 1u) << "shown over the lock: " << lastMessages().toStdString();
    EXPECT_EQ(boxesNaming(file), 1) << lastMessages().toStdString();
    EXPECT_EQ(givenBack_, 0) << "the safe's entry was given back over the lock";
    ASSERT_TRUE(window_) << "the exit went on over the lock";
    if (inTheNoticeFile(box)) {
        EXPECT_TRUE(noticeFileText().contains(file)) << "the notice for the next log-in was forgotten unread";
    }

    // The next unlock tells it once, and goes on with what was held up.
    hook.messages.clear();
    unlock();
    if (HasFatalFailure()) return;
    EXPECT_EQ(boxesNaming(file), 1) << "shown: " << lastMessages().toStdString();
    EXPECT_FALSE(QFileInfo::exists(noticeFile(user_))) << noticeFileText().toStdString();
    EXPECT_EQ(givenBack_, box == Box::TheSafeEntrysNotice ? 1 : 0);
    if (exitHeldUp(box)) {
        EXPECT_FALSE(window_) << "the exit the first lock held up did not go on: " << lastMessages().toStdString();
        EXPECT_FALSE(locked());
        return;
    }
    ASSERT_TRUE(window_);
    lockways::windowSystemAnswersTheUnlock(*main);
    EXPECT_FALSE(locked()) << lastMessages().toStdString();
    EXPECT_TRUE(main->isVisible());

    // Told once: a later lock and unlock show nothing.
    hook.messages.clear();
    os::Clock::set(os::Clock::now().addSecs(3600));
    lockways::lockBy(Way::Menu, *main);
    ASSERT_TRUE(locked());
    unlock();
    EXPECT_TRUE(hook.messages.empty()) << "told again: " << lastMessages().toStdString();
    EXPECT_EQ(givenBack_, box == Box::TheSafeEntrysNotice ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(EveryWayAndBox, LockAtTheUnlocksBox,
                         testing::Combine(testing::ValuesIn(lockways::kWays), testing::ValuesIn(kBoxes)),
                         [](const testing::TestParamInfo<std::tuple<WayCase, BoxCase>>& info) {
                             return std::string(std::get<0>(info.param).name) + "_At" + std::get<1>(info.param).name;
                         });

} // namespace
