// The desktop ending the program the ways a shutdown, a log-out, a closed
// terminal or a lost display do it: signals one after another or at once,
// a signal the program was started with ignored, the session manager's
// save request with or without the quit that follows, and the display
// server going away. Each in a running copy, with the text typed in it.
#include "support/OwnDisplay.h"
#include "support/ProgramEndFixture.h"

#include <QEventLoop>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QtGui/private/qguiapplication_p.h>
#include <chrono>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

namespace {

const QString kMore = QStringLiteral(" Typed after the first log-out was cancelled.");

// The session manager asks for the texts before a log-out that another
// program then cancels: nothing quits, the text is stored. At the next
// log-out the quit follows.
TEST_F(ProgramEndCopy, SavesForASessionThenEndsAtItsQuit)
{
    QTimer::singleShot(0, main, [this] {
        QGuiApplicationPrivate::instance()->commitData();
        EXPECT_EQ(storedToday(), kSaved + kTyped) << "saved at the session manager's request";
        QTimer::singleShot(0, main, [this] {
            ASSERT_EQ(ui::loadedInstance<frmContainer>(), main) << "a cancelled log-out leaves the program running";
            EXPECT_FALSE(main->EndingForDesktop());
            main->txtDiary->setFocus();
            QTest::keyClicks(main->txtDiary, kMore);
            QGuiApplicationPrivate::instance()->commitData();
            QEvent quit(QEvent::Quit);
            QCoreApplication::sendEvent(qApp, &quit);
        });
    });
    runToTheEnd();
}

TEST_F(ProgramEnd, TheSessionManagersSaveDoesNotQuitButItsQuitEnds)
{
    QProcess child;
    start(child, QStringLiteral("ProgramEndCopy.SavesForASessionThenEndsAtItsQuit"));
    const ChildCopy::Run ended = waitForEnd(child, QString());
    EXPECT_TRUE(ended.Passed()) << ended.output.toStdString();
    EXPECT_EQ(storedToday(), kSaved + kTyped + kMore);
    EXPECT_NE(storedWidth(), kUnwrittenWidth) << "the log-out was written";
}

struct Together {
    const char* name;
    std::vector<Sent> sent;
};

const Together kTogether[] = {
    {"TermThenHupAtOnce", {{SIGTERM, 0}, {SIGHUP, 0}}},
    {"HupThenTermAtOnce", {{SIGHUP, 0}, {SIGTERM, 0}}},
    {"TermTwice", {{SIGTERM, 0}, {SIGTERM, 200}}},
    {"TermThenHupWhileItEnds", {{SIGTERM, 0}, {SIGHUP, 100}, {SIGTERM, 300}}},
    {"InterruptThenTerm", {{SIGINT, 0}, {SIGTERM, 200}}},
    // Ctrl+C after an end of another kind is a second end like any other.
    {"TermThenInterrupt", {{SIGTERM, 0}, {SIGINT, 100}}},
    {"HupThenInterrupt", {{SIGHUP, 0}, {SIGINT, 100}}},
};

class SignalsTogether : public ProgramEnd, public testing::WithParamInterface<Together> {};

// One end, whatever signals follow it: the day typed is stored, the log-out
// written, status 0.
TEST_P(SignalsTogether, EndOnceAndKeepTheTypedDay)
{
    QProcess child;
    start(child, QStringLiteral("ProgramEndCopy.WaitsForTheDesktopToEndIt"));
    QString output;
    ASSERT_TRUE(waitUntilTyped(child, output)) << output.toStdString();
    send(child, GetParam().sent);
    const ChildCopy::Run ended = waitForEnd(child, output);
    EXPECT_TRUE(ended.Passed()) << ended.output.toStdString();
    EXPECT_EQ(storedToday(), kSaved + kTyped);
    EXPECT_NE(storedWidth(), kUnwrittenWidth) << "the log-out was written";
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalsTogether, testing::ValuesIn(kTogether),
                         [](const testing::TestParamInfo<Together>& info) { return std::string(info.param.name); });

// SIGTERM and, a moment later, Ctrl+C, right after typing: the first end
// goes on and stores the line every time.
TEST_F(ProgramEnd, ACtrlCAfterTermIsAbsorbedEveryTime)
{
    for (int run = 1; run <= 20; ++run) {
        SCOPED_TRACE(testing::Message() << "run " << run);
        database().execute(QStringLiteral("DELETE FROM \"%1\"").arg(dailyTable()));
        QProcess child;
        start(child, QStringLiteral("ProgramEndCopy.WaitsForTheDesktopToEndIt"));
        QString output;
        ASSERT_TRUE(waitUntilTyped(child, output)) << output.toStdString();
        send(child, {{SIGTERM, 0}, {SIGINT, 100}});
        const ChildCopy::Run ended = waitForEnd(child, output);
        ASSERT_TRUE(ended.Passed()) << ended.output.toStdString();
        ASSERT_EQ(storedToday(), kSaved + kTyped);
    }
}

// Started with SIGHUP ignored (nohup), the program keeps running when its
// terminal closes; SIGTERM still ends it, saving.
TEST_F(ProgramEnd, ASignalIgnoredAtStartStaysIgnored)
{
    QProcess child;
    start(child, QStringLiteral("ProgramEndCopy.WaitsForTheDesktopToEndIt"), {}, ignoreHangUp);
    QString output;
    ASSERT_TRUE(waitUntilTyped(child, output)) << output.toStdString();
    hangUpThenTerminate(child);
    const ChildCopy::Run ended = waitForEnd(child, output);
    EXPECT_TRUE(ended.Passed()) << ended.output.toStdString();
    EXPECT_EQ(storedToday(), kSaved + kTyped);
}

// The display server ends under the program (a log-out from a desktop
// without a session manager, a server that died): the day typed is stored,
// and the program ends without a crash.
TEST_F(ProgramEnd, TheDisplayGoingAwaySavesTheTypedDayWithoutACrash)
{
    OwnDisplay display;
    if (display.Name().isEmpty()) GTEST_SKIP() << "no Xvfb to give the running copy a display of its own";
    QProcess child;
    start(child, QStringLiteral("ProgramEndCopy.WaitsForTheDesktopToEndIt"),
          {{QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb")}, {QStringLiteral("DISPLAY"), display.Name()}});
    QString output;
    ASSERT_TRUE(waitUntilTyped(child, output)) << output.toStdString();
    display.End();
    const ChildCopy::Run ended = waitForEnd(child, output);
    // The toolkit ends the program with status 1 when its display is gone.
    ChildCopy::ExpectEndedWith(ended, 1);
    EXPECT_EQ(storedToday(), kSaved + kTyped);
    EXPECT_TRUE(logOutWritten()) << ended.output.toStdString();
}

} // namespace
