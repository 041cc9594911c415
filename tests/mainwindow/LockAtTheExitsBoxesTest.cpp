// The lock engages while File > Exit waits at one of its boxes, by each way
// into it: the main menu's Latchkeep, the idle timer, minimizing the main
// window. A box that asks about the unsaved day is left unanswered: the
// lock hides the window, and the exit asks again once the lock is lifted.
// The backup question comes after every text is kept: the exit goes on.
// Either way the day ends up in one recovery file, what the boxes and the
// notices say of it is true, and the program ends.
#include "accounts/clsLatchkeep.h"
#include "accounts/frmHidden.h"
#include "core/NoticeForNextLogin.h"
#include "core/clsSecurityOptions.h"
#include "platform/ui/TrayIcon.h"
#include "support/FreshAccountFixture.h"
#include "support/LockWays.h"
#include "support/RecoveryFiles.h"
#include "support/Unchangeable.h"
#include "support/WriteLockHeld.h"

#include <QFile>
#include <QSystemTrayIcon>
#include <optional>

namespace {

using lockways::Way;
using lockways::WayCase;

const QString kSaved = QStringLiteral("Saved before.");
const QString kTyped = QStringLiteral(" Typed before the exit.");

enum class Box {
    FailedSave,     // "Your text could not be saved … Retry or Cancel"
    NothingKept,    // "… could not be written to a recovery file either"
    BackupQuestion  // the automatic backup's program is missing: turn it off?
};

struct BoxCase {
    Box box;
    const char* name;
};

const BoxCase kBoxes[] = {{Box::FailedSave, "AtTheFailedSavesBox"},
                          {Box::NothingKept, "AtTheBoxThatNothingWasKept"},
                          {Box::BackupQuestion, "AtTheBackupQuestion"}};

void PrintTo(const BoxCase& c, std::ostream* out) { *out << c.name; }

class LockAtTheExitsBox : public FreshAccount,
                          public testing::WithParamInterface<std::tuple<WayCase, BoxCase>> {
protected:
    void SetUp() override
    {
        makeAccount();
        if (HasFatalFailure()) return;
        // The automatic backup is on, and its program is not beside this
        // one: the exit asks whether to turn it off.
        database().execute(QStringLiteral("UPDATE OPTIONS SET AutoBackup = 1"));
        logIn();
        if (HasFatalFailure()) return;
        // The unlock asks no password: the lock's own prompt is not what is
        // tried here.
        gSecurityOptions->LatchPassbackRequired(false);
        Latchkeep().Reset();
        ASSERT_EQ(typeTodayAndSave(kSaved), kSaved);
        QTest::keyClicks(main->txtDiary, kTyped);
    }

    void TearDown() override
    {
        folderMark_.reset();
        held_.reset();
        FreshAccount::TearDown();
    }

    static frmHidden* tray() { return ui::loadedInstance<frmHidden>(); }

    void unlock()
    {
        ASSERT_TRUE(tray()) << "not locked";
        emit tray()->Tray->SystemIcon()->activated(QSystemTrayIcon::DoubleClick);
        // The exit the lock held up goes on from the event loop.
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_FALSE(tray()) << "still locked";
    }

    void exit()
    {
        ASSERT_TRUE(clickBarTool(main->abMainCoolbar, QStringLiteral("mnuExit")));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    std::optional<WriteLockHeld> held_;
    std::optional<Unchangeable> folderMark_;
};

TEST_P(LockAtTheExitsBox, LeavesItsQuestionForTheUnlockAndKeepsTheDayInOneFile)
{
    const Way way = std::get<0>(GetParam()).way;
    const Box box = std::get<1>(GetParam()).box;
    lockways::prepare(way);
    if (box != Box::BackupQuestion) held_.emplace();
    if (box == Box::NothingKept) {
        folderMark_.emplace(folder_);
        if (!folderMark_->marked()) GTEST_SKIP() << "the program folder cannot be marked unchangeable here";
    }
    // The lock comes while the box waits: the box of the exit's failed save
    // is the first, the one that nothing was kept the second.
    if (box == Box::NothingKept) hook.whileDialogOpen.push_back([] {});
    hook.whileDialogOpen.push_back([&] { lockways::lockBy(way, *main); });
    QPointer<frmContainer> window = main;
    exit();
    if (HasFatalFailure()) return;

    if (box == Box::BackupQuestion) {
        // Every text was stored before the question: the exit went on.
        EXPECT_FALSE(window) << "the exit did not finish";
    } else {
        // The box was left unanswered, and the exit waits.
        ASSERT_TRUE(window) << "the lock answered the exit's box: " << lastMessages().toStdString();
        EXPECT_TRUE(window->IsLoaded());
        for (const auto& message : hook.messages) {
            EXPECT_FALSE(box == Box::FailedSave && message.prompt.contains(QLatin1String("either")))
                << message.prompt.toStdString();
        }
        // Only the idle lock goes on when the text can be kept nowhere: the
        // user at the screen was told, and the window stays.
        const bool locks = box == Box::FailedSave || way == Way::Idle;
        EXPECT_EQ(clsLatchkeep::IsLocked(), locks) << lastMessages().toStdString();
        folderMark_.reset();
        if (clsLatchkeep::IsLocked()) {
            EXPECT_FALSE(window->isVisible()) << "the diary stayed on the screen";
            // The exit goes on after the unlock and asks again: the user
            // closes anyway.
            unlock();
            if (HasFatalFailure()) return;
            EXPECT_FALSE(window) << "the exit did not go on after the unlock: " << lastMessages().toStdString();
        } else {
            // The user was told that nothing was kept, and tries again.
            exit();
        }
    }
    EXPECT_FALSE(window) << "the program did not end: " << lastMessages().toStdString();
    main = nullptr;

    // One file for the day, or none where it was stored; every box that
    // says where the day was written names a file that holds it.
    const QStringList files = recoveryFiles::in(folder_);
    held_.reset();
    if (box == Box::BackupQuestion) {
        EXPECT_TRUE(files.isEmpty()) << files.join(QLatin1Char(' ')).toStdString();
    } else {
        ASSERT_EQ(files.size(), 1) << files.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(recoveryFiles::textIn(folder_).contains(kSaved + kTyped)) << recoveryFiles::textIn(folder_).toStdString();
    }
    for (const auto& message : hook.messages) {
        if (!message.prompt.contains(QLatin1String("was written"))) continue;
        for (const QString& named : recoveryFiles::namedIn(message.prompt)) {
            EXPECT_TRUE(files.contains(named)) << named.toStdString() << " in: " << message.prompt.toStdString();
        }
    }

    // The next log-in says nothing untrue: the program has ended, so no
    // text is in the main window or in an editor, and no file is named twice.
    hook.messages.clear();
    logIn();
    if (HasFatalFailure()) return;
    for (const auto& message : hook.messages) {
        EXPECT_FALSE(message.prompt.contains(QLatin1String("still in the editor"))) << message.prompt.toStdString();
        EXPECT_FALSE(message.prompt.contains(QLatin1String("still in the main window"))) << message.prompt.toStdString();
        for (const QString& file : files) {
            EXPECT_LE(message.prompt.count(file), 1) << message.prompt.toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryWayAndBox, LockAtTheExitsBox,
                         testing::Combine(testing::ValuesIn(lockways::kWays), testing::ValuesIn(kBoxes)),
                         [](const testing::TestParamInfo<std::tuple<WayCase, BoxCase>>& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

} // namespace
