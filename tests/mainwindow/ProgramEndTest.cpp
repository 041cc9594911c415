// The program's end as a running copy meets it: File > Exit after a print,
// and the desktop ending it (SIGTERM at a shutdown or log-out, SIGHUP when
// its terminal closes, SIGINT for Ctrl+C there, the session manager's
// request). The running copy is this test program run again as a child
// process on the test's folder, with the program's own event loop; the
// test reads its exit status and the database it leaves.
#include "support/ProgramEndFixture.h"
#include "support/TestPrintQueue.h"

#include "exchange/clsPrint.h"
#include "exchange/frmPrintSetup.h"
#include "platform/print/PrintEngine.h"

#include <QFile>
#include <QPushButton>
#include <QTimer>
#include <QtGui/private/qguiapplication_p.h>
#include <csignal>
#include <iostream>
#include <thread>

namespace {

// What the child is to do, in its environment.
const char* const kPrintTo = "QUILLORY_END_PRINT_TO";      // Exit after a print to this file
const char* const kPrintQueue = "QUILLORY_END_PRINT_QUEUE";  // or to this queue

TEST_F(ProgramEndCopy, PrintsThenExits)
{
    // No printer of the machine: the job goes to the test's queue, or to
    // the file the test names.
    const QString queue = qEnvironmentVariable(kPrintQueue);
    if (!queue.isEmpty()) {
        ASSERT_TRUE(gPrint->SetupEngine().SetDevice(queue));
    } else {
        gPrint->SetupEngine().SetDevice(print::PrintEngine::kPdfPrinter);
        hook.fileAnswers.push_back(ui::FileDialogAnswer{qEnvironmentVariable(kPrintTo), 1});
    }
    hook.modalScripts[QStringLiteral("frmPrintSetup")] = [](ui::Form& form) {
        QTest::mouseClick(static_cast<frmPrintSetup&>(form).cmdAction[frmPrintSetup::ActionOK], Qt::LeftButton);
    };
    QTest::keyClick(main->txtDiary, Qt::Key_P, Qt::ControlModifier);
    ASSERT_TRUE(hook.messages.empty()) << lastMessages().toStdString();
    // File > Exit from the keyboard, once the program's loop runs.
    QTimer::singleShot(0, main, [this] {
        const commandRoutes::Command exit{main->abMainCoolbar, QStringLiteral("POPUPFILE"), QStringLiteral("mnuExit"),
                                          QStringLiteral("File > Exit")};
        commandRoutes::run(*main, exit);
    });
    runToTheEnd();
}

TEST_F(ProgramEndCopy, WaitsForTheDesktopToEndIt)
{
    // The session manager asks for the texts, then quits the program.
    if (!qEnvironmentVariableIsEmpty(kBySession))
        QTimer::singleShot(0, [] {
            QGuiApplicationPrivate::instance()->commitData();
            QEvent quit(QEvent::Quit);
            QCoreApplication::sendEvent(qApp, &quit);
        });
    runToTheEnd();
}

// Exit after a print ends as any exit does: the windows, the print job and
// every other object let go in order, the automatic backup started, and the
// program's status 0. To a file, and to a print queue.
class ExitAfterAPrint : public ProgramEnd {
protected:
    void printThenExit(const std::map<QString, QString>& values)
    {
        QProcess child;
        start(child, QStringLiteral("ProgramEndCopy.PrintsThenExits"), values);
        const ChildCopy::Run ended = waitForEnd(child, QString());
        EXPECT_TRUE(ended.Passed()) << ended.output.toStdString();
        EXPECT_EQ(storedToday(), kSaved + kTyped);
        EXPECT_NE(storedWidth(), kUnwrittenWidth) << "the log-out was written";
    }
};

TEST_F(ExitAfterAPrint, ToAFileEndsCleanly)
{
    const QString printedTo = temp_.path() + QStringLiteral("/printed.pdf");
    printThenExit({{QString::fromLatin1(kPrintTo), printedTo}});
    EXPECT_TRUE(QFile::exists(printedTo));
}

TEST_F(ExitAfterAPrint, ToAQueueEndsCleanly)
{
    QDir().mkpath(temp_.path() + QStringLiteral("/queue"));
    TestPrintQueue queue(temp_.path() + QStringLiteral("/queue"));
    if (!queue.Ready()) GTEST_SKIP() << queue.Why().toStdString();
    std::map<QString, QString> values = queue.Environment();
    values[QString::fromLatin1(kPrintQueue)] = TestPrintQueue::kName;
    printThenExit(values);
    EXPECT_EQ(queue.Jobs(), 1) << "the queue took the job";
}

enum class Ending { Term, Hangup, Interrupt, SessionManager };

const char* nameOf(Ending e)
{
    switch (e) {
    case Ending::Term: return "SIGTERM";
    case Ending::Hangup: return "SIGHUP";
    case Ending::Interrupt: return "SIGINT";
    case Ending::SessionManager: return "SessionManager";
    }
    return "";
}

class DesktopEnd : public ProgramEnd, public testing::WithParamInterface<Ending> {};

// The desktop ends the program as File > Exit does, asking nothing: the
// day typed is stored, the log-out written, the backup started, status 0.
TEST_P(DesktopEnd, SavesTheTypedDayAndEndsWithStatusZero)
{
    const Ending ending = GetParam();
    QProcess child;
    start(child, QStringLiteral("ProgramEndCopy.WaitsForTheDesktopToEndIt"),
          {{QString::fromLatin1(kBySession), ending == Ending::SessionManager ? QStringLiteral("1") : QString()}});
    QString output;
    ASSERT_TRUE(waitUntilTyped(child, output)) << output.toStdString();
    const int number = ending == Ending::Term ? SIGTERM : ending == Ending::Hangup ? SIGHUP : SIGINT;
    if (ending != Ending::SessionManager) ::kill(static_cast<pid_t>(child.processId()), number);
    const ChildCopy::Run ended = waitForEnd(child, output);
    EXPECT_TRUE(ended.Passed()) << ended.output.toStdString();
    EXPECT_EQ(storedToday(), kSaved + kTyped);
    EXPECT_NE(storedWidth(), kUnwrittenWidth) << "the log-out was written";
}

INSTANTIATE_TEST_SUITE_P(EveryEnding, DesktopEnd,
                         testing::Values(Ending::Term, Ending::Hangup, Ending::Interrupt, Ending::SessionManager),
                         [](const testing::TestParamInfo<Ending>& info) { return std::string(nameOf(info.param)); });

// SIGKILL while the end saves, or Ctrl+C pressed again (which ends the
// program at once; a second SIGTERM is absorbed): the day is stored whole,
// as it was or as it was typed, the database is sound, and the program
// ended either by its own end or by the second signal.
TEST_F(ProgramEnd, AKillDuringTheEndLeavesTheOldOrTheNewText)
{
    const struct {
        int first;
        int microseconds;
        int second;
    } cases[] = {{SIGTERM, 0, SIGKILL},    {SIGTERM, 200, SIGKILL},  {SIGTERM, 1000, SIGKILL},
                 {SIGTERM, 5000, SIGKILL}, {SIGTERM, 20000, SIGKILL}, {SIGTERM, 0, SIGTERM},
                 {SIGTERM, 1000, SIGTERM}, {SIGTERM, 20000, SIGTERM}, {SIGINT, 0, SIGINT},
                 {SIGINT, 1000, SIGINT},   {SIGINT, 20000, SIGINT},   {SIGINT, 200000, SIGINT}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "signal " << c.first << ", " << c.microseconds << " us, then signal "
                                        << c.second);
        database().execute(QStringLiteral("DELETE FROM \"%1\"").arg(dailyTable()));
        QProcess child;
        start(child, QStringLiteral("ProgramEndCopy.WaitsForTheDesktopToEndIt"));
        QString output;
        ASSERT_TRUE(waitUntilTyped(child, output)) << output.toStdString();
        const auto pid = static_cast<pid_t>(child.processId());
        ::kill(pid, c.first);
        std::this_thread::sleep_for(std::chrono::microseconds(c.microseconds));
        ::kill(pid, c.second);
        const ChildCopy::Run ended = waitForEnd(child, output);
        ASSERT_TRUE(ended.finished);
        EXPECT_TRUE(ended.Passed() || (ended.crashed && ended.exitCode == c.second)) << ended.output.toStdString();
        const QString stored = storedToday();
        EXPECT_TRUE(stored == kSaved || stored == kSaved + kTyped) << stored.toStdString();
        EXPECT_EQ(integrity(), QStringLiteral("ok"));
    }
}

} // namespace
