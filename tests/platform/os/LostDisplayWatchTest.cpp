// A write into a connection whose other end is gone, as the display's is
// once its server has ended: with the watch for a lost display on, the
// write fails and the process goes on to its own end; without it, SIGPIPE
// ends the process where it stands. A program started from a watching one
// gets the signal's default back. Each in a child process of its own: the
// test program run again.
#include "platform/os/AbruptExit.h"
#include "support/ChildRun.h"

#include <QProcess>
#include <cerrno>
#include <csignal>
#include <gtest/gtest.h>
#include <ostream>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Whether the child watches: "1" or "0"; unset, the child does nothing.
const char* const kWatches = "QUILLORY_WATCHES_FOR_LOST_DISPLAY";

TEST(LostDisplayWatchChild, WritesIntoAClosedConnection)
{
    const QString watches = qEnvironmentVariable(kWatches);
    if (watches.isEmpty()) GTEST_SKIP() << "runs only as the child of a test below";
    if (watches == QLatin1String("1")) os::WatchForLostDisplay();
    int ends[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
    ::close(ends[1]);
    errno = 0;
    EXPECT_EQ(::write(ends[0], "x", 1), -1);
    EXPECT_EQ(errno, EPIPE);
    ::close(ends[0]);

    // A shell started with the signal ignored could not take it back: this
    // one ends by it.
    QProcess started;
    started.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("kill -PIPE $$; echo survived")});
    ASSERT_TRUE(started.waitForFinished(60000));
    EXPECT_EQ(started.exitStatus(), QProcess::CrashExit) << started.readAll().toStdString();
    EXPECT_EQ(started.exitCode(), SIGPIPE);
}

struct Watch {
    const char* name;
    const char* watches;
    bool survives;
};

void PrintTo(const Watch& watch, std::ostream* out) { *out << watch.name; }

class LostDisplayWatch : public testing::TestWithParam<Watch> {};

TEST_P(LostDisplayWatch, AWriteIntoAClosedConnectionFailsOrEndsTheProcess)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kWatches), QString::fromLatin1(GetParam().watches));
    QProcess child;
    startThisTestProgram(child, QStringLiteral("LostDisplayWatchChild.WritesIntoAClosedConnection"), environment);
    QString output;
    const bool passed = passedInChild(child, &output);
    if (GetParam().survives) {
        EXPECT_TRUE(passed) << output.toStdString();
    } else {
        EXPECT_EQ(child.exitStatus(), QProcess::CrashExit) << output.toStdString();
        EXPECT_EQ(child.exitCode(), SIGPIPE) << output.toStdString();
    }
}

const Watch kWatch[] = {
    {"Watching", "1", true},
    {"NotWatching", "0", false},
};

INSTANTIATE_TEST_SUITE_P(Writes, LostDisplayWatch, testing::ValuesIn(kWatch),
                         [](const testing::TestParamInfo<Watch>& info) { return std::string(info.param.name); });

} // namespace
