// One end at a time: the first end signal (or an end that came another way)
// is heard once, those that follow are absorbed, and only Ctrl+C pressed
// again (a SIGINT after a SIGINT) ends the program at once. Each sequence
// in a child process of its own: the test program run again.
#include "platform/os/EndSignals.h"
#include "support/ChildRun.h"

#include <QCoreApplication>
#include <QStringList>
#include <csignal>
#include <gtest/gtest.h>
#include <iostream>

namespace {

// The sequence the child goes through, in its environment: signal names,
// and "Begin" for an end that came another way.
const char* const kSequence = "QUILLORY_END_SEQUENCE";

int numberOf(const QString& name)
{
    return name == QLatin1String("TERM") ? SIGTERM : name == QLatin1String("HUP") ? SIGHUP : SIGINT;
}

// The child: goes through the sequence, the loop running between steps, and
// says which signals were heard.
TEST(EndSignalsChild, GoesThroughTheSequence)
{
    const QString sequence = qEnvironmentVariable(kSequence);
    if (sequence.isEmpty()) GTEST_SKIP() << "runs only as the child of a test below";
    os::EndSignals listener;
    ASSERT_TRUE(listener.Installed());
    QStringList heard;
    QObject::connect(&listener, &os::EndSignals::requested, [&](int number) { heard << QString::number(number); });
    for (const QString& step : sequence.split(QLatin1Char(' '))) {
        if (step == QLatin1String("Begin"))
            os::EndSignals::Begin();
        else
            ::raise(numberOf(step));
        for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
    }
    std::cout << "[ heard: " << heard.join(QLatin1Char(',')).toStdString() << " ]" << std::endl;
}

struct Sequence {
    const char* name;
    const char* steps;
    const char* heard;   // what the child heard before it ended, if it ended itself
    bool interrupted;    // ended at once by the last SIGINT
};

void PrintTo(const Sequence& s, std::ostream* out) { *out << s.name; }

class OneEndAtATime : public ::testing::TestWithParam<Sequence> {};

TEST_P(OneEndAtATime, AbsorbsWhatFollowsTheFirstEndButASecondCtrlC)
{
    const Sequence& s = GetParam();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kSequence), QString::fromLatin1(s.steps));
    QProcess child;
    startThisTestProgram(child, QStringLiteral("EndSignalsChild.GoesThroughTheSequence"), environment);
    ASSERT_TRUE(child.waitForFinished(120000));
    const QString output = QString::fromLocal8Bit(child.readAll());
    if (s.interrupted) {
        EXPECT_EQ(child.exitStatus(), QProcess::CrashExit) << output.toStdString();
        EXPECT_EQ(child.exitCode(), SIGINT) << output.toStdString();
        return;
    }
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[ heard: %1 ]").arg(QLatin1String(s.heard)))) << output.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, OneEndAtATime,
    testing::Values(Sequence{"TermThenInterrupt", "TERM INT", "15", false},
                    Sequence{"HangUpThenInterrupt", "HUP INT", "1", false},
                    Sequence{"AnotherWayThenInterrupt", "Begin INT", "", false},
                    Sequence{"TermThenTerm", "TERM TERM", "15", false},
                    Sequence{"InterruptThenTerm", "INT TERM", "2", false},
                    Sequence{"InterruptTwice", "INT INT", "", true},
                    Sequence{"TermThenInterruptTwice", "TERM INT INT", "", true},
                    Sequence{"AnotherWayThenInterruptTwice", "Begin INT INT", "", true}),
    [](const testing::TestParamInfo<Sequence>& info) { return std::string(info.param.name); });

} // namespace
