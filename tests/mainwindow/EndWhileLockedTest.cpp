// The idle lock engages while the day typed cannot be saved: it keeps the
// day in a recovery file and locks without a word, with the user away. The
// desktop then ends the locked program (a shutdown, a closed terminal,
// Ctrl+C, the display going away). The next log-in names the file, once,
// and does not say that the day is still in an editor. Each in a running
// copy with the program's own event loop.
#include "accounts/clsLatchkeep.h"
#include "support/LockWays.h"
#include "support/OwnDisplay.h"
#include "support/ProgramEndFixture.h"
#include "support/RecoveryFiles.h"
#include "support/WriteLockHeld.h"

#include <csignal>
#include <iostream>
#include <optional>

namespace {

const char* const kLocked = "[ locked by the idle timer, the day kept aside ]";

// The child: the day typed while another connection holds the database's
// write lock, then the idle lock; then the program's own loop until the
// desktop ends it.
TEST_F(ProgramEndCopy, LocksWhileAwayWithTheDayUnsaved)
{
    const WriteLockHeld held;
    lockways::lockBy(lockways::Way::Idle, *main);
    ASSERT_TRUE(clsLatchkeep::IsLocked());
    ASSERT_EQ(recoveryFiles::in(folder_).size(), 1);
    std::cout << kLocked << std::endl;
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_EQ(ui::loadedInstance<frmContainer>(), nullptr) << "the main window is gone";
    EXPECT_FALSE(gDBC) << "the globals were released";
}

struct EndWhileLockedCase {
    const char* name;
    int signal; // 0: the display goes away
    int status;
};

const EndWhileLockedCase kEnds[] = {
    {"SIGTERM", SIGTERM, 0},
    {"SIGHUP", SIGHUP, 0},
    {"SIGINT", SIGINT, 0},
    {"TheDisplayGoingAway", 0, 1},
};

void PrintTo(const EndWhileLockedCase& c, std::ostream* out) { *out << c.name; }

class EndWhileLocked : public ProgramEnd, public testing::WithParamInterface<EndWhileLockedCase> {};

TEST_P(EndWhileLocked, TheNextLogInNamesTheIdleLocksFileOnce)
{
    const EndWhileLockedCase& end = GetParam();
    std::optional<OwnDisplay> display;
    std::map<QString, QString> values;
    if (end.signal == 0) {
        display.emplace();
        if (display->Name().isEmpty()) GTEST_SKIP() << "no Xvfb to give the running copy a display of its own";
        values = {{QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb")}, {QStringLiteral("DISPLAY"), display->Name()}};
    }
    QProcess child;
    start(child, QStringLiteral("ProgramEndCopy.LocksWhileAwayWithTheDayUnsaved"), values);
    QString output;
    ASSERT_TRUE(waitForOutput(child, output, kLocked)) << output.toStdString();
    if (end.signal == 0)
        display->End();
    else
        send(child, {{end.signal, 0}});
    ChildCopy::ExpectEndedWith(waitForEnd(child, output), end.status);

    // One file holds the day, whichever save came last.
    const QStringList files = recoveryFiles::in(folder_);
    ASSERT_EQ(files.size(), 1) << files.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(recoveryFiles::textIn(folder_).contains(kSaved + kTyped)) << recoveryFiles::textIn(folder_).toStdString();
    hook.messages.clear();
    logIn();
    if (HasFatalFailure()) return;
    int named = 0;
    QString notice;
    for (const auto& message : hook.messages) {
        named += static_cast<int>(message.prompt.count(QDir::toNativeSeparators(files.front())));
        if (message.prompt.contains(QDir::toNativeSeparators(files.front()))) notice = message.prompt;
    }
    EXPECT_EQ(named, 1) << "the next log-in did not name the recovery file once: " << lastMessages().toStdString();
    EXPECT_FALSE(notice.contains(QLatin1String("still in the editor"))) << notice.toStdString();
    EXPECT_FALSE(notice.contains(QLatin1String("still on the screen"))) << notice.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Ends, EndWhileLocked, testing::ValuesIn(kEnds),
                         [](const testing::TestParamInfo<EndWhileLockedCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
