// The idle lock engages while the day typed cannot be saved: it keeps the
// day in a recovery file and locks without a word, with the user away. The
// desktop then ends the locked program (a shutdown, a closed terminal,
// Ctrl+C, the display going away). The next log-in names the file, once,
// and does not say that the day is still in an editor. Each in a running
// copy with the program's own event loop.
#include "accounts/clsLatchkeep.h"
#include "support/LockWays.h"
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

class EndWhileLocked : public ProgramEnd, public testing::WithParamInterface<DesktopEndCase> {};

TEST_P(EndWhileLocked, TheNextLogInNamesTheIdleLocksFileOnce)
{
    const DesktopEndCase& end = GetParam();
    std::optional<OwnDisplay> display;
    std::map<QString, QString> values;
    if (!prepareFor(end, display, values)) GTEST_SKIP() << "no Xvfb to give the running copy a display of its own";
    QProcess child;
    start(child, QStringLiteral("ProgramEndCopy.LocksWhileAwayWithTheDayUnsaved"), values);
    QString output;
    ASSERT_TRUE(waitForOutput(child, output, kLocked)) << output.toStdString();
    endBy(end, child, display);
    ChildCopy::ExpectEndedWith(waitForEnd(child, output), end.status);

    // One file holds the day, whichever save came last.
    const QStringList files = recoveryFiles::in(folder_);
    ASSERT_EQ(files.size(), 1) << files.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(recoveryFiles::textIn(folder_).contains(kSaved + kTyped)) << recoveryFiles::textIn(folder_).toStdString();
    EXPECT_EQ(toldAtTheNextLogIn(QDir::toNativeSeparators(files.front())), 1)
        << "the next log-in did not name the recovery file once: " << lastMessages().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Ends, EndWhileLocked, testing::ValuesIn(kDesktopEnds), desktopEndName);

} // namespace
