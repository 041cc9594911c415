// The display stops answering after the program has connected, while its
// first window is being made (a stopped server, a stalled forwarded
// display): the window thread waits in the toolkit for a reply that does
// not come, and cannot hear the desktop's end. Before a log-in nothing
// typed can be lost: the end ends the process all the same, within a few
// seconds, with the status the end would have had.
#include "core/DesktopEnd.h"
#include "support/ChildRun.h"
#include "support/OwnDisplay.h"

#include <QGuiApplication>
#include <QWidget>
#include <csignal>
#include <gtest/gtest.h>
#include <iostream>
#include <string>

namespace {

// What the child is to do, in its environment: "sound" or "failed" start.
const char* const kStart = "QUILLORY_STALLED_START";
const char* const kListening = "[ listening for the end ]";

// The child: the program's start up to its first window, on the parent's
// display, which the parent stops before the window is made.
TEST(StalledFirstWindowCopy, WaitsForTheDisplayWhileMakingItsFirstWindow)
{
    const QString start = qEnvironmentVariable(kStart);
    if (start.isEmpty()) GTEST_SKIP() << "runs only as the child of a test below";
    DesktopEnd::Listen();
    if (start == QLatin1String("failed")) DesktopEnd::StartFailed();
    std::cout << kListening << std::endl;
    // The parent stops the display, then lets the window be made.
    std::string go;
    std::getline(std::cin, go);
    QWidget first;
    first.show();
    QGuiApplication::sync();
    ADD_FAILURE() << "the display answered";
}

struct Stall {
    const char* start;
    int status;
};

class EndWhileTheDisplayStalls : public ::testing::Test, public testing::WithParamInterface<Stall> {};

TEST_P(EndWhileTheDisplayStalls, EndsTheProcessWithTheEndsStatus)
{
    OwnDisplay display;
    if (display.Name().isEmpty()) GTEST_SKIP() << "no Xvfb to give the child a display of its own";
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("DISPLAY"), display.Name());
    environment.insert(QString::fromLatin1(kStart), QString::fromLatin1(GetParam().start));
    QProcess child;
    startThisTestProgram(child, QStringLiteral("StalledFirstWindowCopy.WaitsForTheDisplayWhileMakingItsFirstWindow"),
                         environment);
    QString output;
    ASSERT_TRUE(waitForOutput(child, output, kListening)) << output.toStdString();
    display.Freeze();
    child.write("go\n");
    ASSERT_TRUE(child.waitForBytesWritten(60000));
    ::kill(static_cast<pid_t>(child.processId()), SIGTERM);
    // Far longer than the few seconds it takes; without it the child waits
    // as long as the display does.
    const bool ended = child.waitForFinished(60000);
    output += QString::fromLocal8Bit(child.readAll());
    ASSERT_TRUE(ended) << "the end did not end the process while the display stalled\n" << output.toStdString();
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(child.exitCode(), GetParam().status) << output.toStdString();
    EXPECT_FALSE(output.contains(QLatin1String("the display answered"))) << output.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Starts, EndWhileTheDisplayStalls,
                         testing::Values(Stall{"sound", 0}, Stall{"failed", 1}),
                         [](const testing::TestParamInfo<Stall>& info) { return std::string(info.param.start); });

} // namespace
