// The desktop ending the program while File > Exit itself waits for an
// answer: the automatic backup's question, asked when the backup program is
// not beside the program. The end answers the box as nobody there would
// (No: the option stays on), the exit finishes, and the day typed is
// stored. Each in a running copy with the desktop's own boxes.
#include "support/OwnDisplay.h"
#include "support/ProgramEndFixture.h"
#include "support/RecoveryFiles.h"
#include "support/Unchangeable.h"
#include "support/WriteLockHeld.h"

#include <QMessageBox>
#include <csignal>
#include <iostream>
#include <optional>

namespace {

const char* const kAsked = "[ the backup question waits ]";
const QString kQuestionTitle = QStringLiteral("Automatic Backup");

const char* const kAtFailedSave = "[ the failed save's box waits ]";
const QString kFailedSaveTitle = QStringLiteral("Your text was not saved");

// The exit's box titled `title`, when it shows.
QMessageBox* boxTitled(const QString& title)
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible() && box->windowTitle() == title)
            return box;
    return nullptr;
}
QMessageBox* backupQuestion() { return boxTitled(kQuestionTitle); }

// The child: the day typed, then File > Exit from the keyboard with the
// desktop's own boxes; it says when the backup question shows, and the
// desktop's end must answer it.
TEST_F(ProgramEndCopy, ExitsAndWaitsAtTheBackupQuestion)
{
    bool asked = false;
    commandRoutes::Outcome exited;
    EXPECT_EQ(exitWithTheDesktopsBoxes(
                  [&] {
                      if (asked || !backupQuestion()) return;
                      asked = true;
                      std::cout << kAsked << std::endl;
                  },
                  &exited),
              0);
    EXPECT_TRUE(asked) << "the backup question was never shown";
    EXPECT_FALSE(exited.modalLoopLeftOpen) << "the question waited until the test closed it";
    EXPECT_EQ(ui::loadedInstance<frmContainer>(), nullptr) << "the main window is gone";
    EXPECT_FALSE(gDBC) << "the globals were released";
}

// The child: the day typed, then File > Exit while another connection holds
// the database's write lock, with the desktop's own boxes: the exit's save
// fails and its box waits for Retry or Cancel. It says when the box shows;
// the desktop is to end the program while it waits (a signal, after which
// the exit finishes, or the display going away, which ends the process).
TEST_F(ProgramEndCopy, ExitsAndWaitsAtTheFailedSavesBox)
{
    const WriteLockHeld held;
    bool asked = false;
    exitWithTheDesktopsBoxes([&] {
        if (asked || !boxTitled(kFailedSaveTitle)) return;
        asked = true;
        std::cout << kAtFailedSave << std::endl;
    });
    EXPECT_TRUE(asked) << "the exit finished without its box";
    EXPECT_EQ(ui::loadedInstance<frmContainer>(), nullptr) << "the main window is gone";
    EXPECT_FALSE(gDBC) << "the globals were released";
}

const char* const kAtNothingKept = "[ the box that nothing was kept waits ]";
const char* const kFolderUnmarked = "[ the folder could not be marked unchangeable ]";

// The child: as above, and the program folder cannot be written either
// (marked unchangeable): the failed save's box is answered Cancel as the
// user would (close anyway), and the recovery file cannot be written. It
// says when the box that tells so shows; the desktop is to end the program
// while it waits.
TEST_F(ProgramEndCopy, ExitsAndWaitsAtTheBoxThatNothingWasKept)
{
    const WriteLockHeld held;
    const Unchangeable folder(folder_);
    if (!folder.marked()) {
        std::cout << kFolderUnmarked << std::endl;
        return;
    }
    bool asked = false;
    exitWithTheDesktopsBoxes([&] {
        QMessageBox* box = boxTitled(kFailedSaveTitle);
        if (asked || !box) return;
        if (box->text().contains(QLatin1String("Choose Retry"))) {
            box->button(QMessageBox::Cancel)->click();
            return;
        }
        asked = true;
        std::cout << kAtNothingKept << std::endl;
    });
    EXPECT_TRUE(asked) << "the exit finished without its box";
    EXPECT_EQ(ui::loadedInstance<frmContainer>(), nullptr) << "the main window is gone";
    EXPECT_FALSE(gDBC) << "the globals were released";
}

class EndDuringExit : public ProgramEnd {
protected:
    void SetUp() override
    {
        ProgramEnd::SetUp();
        if (HasFatalFailure()) return;
        // A new machine: the backup program is not there, and the exit asks
        // whether to turn the automatic backup off.
        ASSERT_TRUE(QFile::remove(path(QStringLiteral("backup"))));
    }

    // The copy at the question; false when it ended first.
    void startToTheQuestion(QProcess& child, QString& output, const std::map<QString, QString>& values = {})
    {
        start(child, QStringLiteral("ProgramEndCopy.ExitsAndWaitsAtTheBackupQuestion"), values);
        ASSERT_TRUE(waitForOutput(child, output, kAsked)) << output.toStdString();
    }

    long autoBackup() { return database().scalar(QStringLiteral("SELECT AutoBackup FROM OPTIONS")).toLong(); }
};

class SignalDuringExit : public EndDuringExit, public testing::WithParamInterface<int> {};

// SIGTERM (a shutdown) or SIGHUP (the terminal closed) while the question
// waits: the exit goes on as if No was answered and the program ends with
// status 0, the day and the log-out written, the option still on.
TEST_P(SignalDuringExit, AnswersTheBackupQuestionAndTheExitFinishes)
{
    QProcess child;
    QString output;
    startToTheQuestion(child, output);
    if (HasFatalFailure()) return;
    send(child, {{GetParam(), 0}});
    const ChildCopy::Run ended = waitForEnd(child, output);
    EXPECT_TRUE(ended.Passed()) << ended.output.toStdString();
    EXPECT_EQ(storedToday(), kSaved + kTyped);
    EXPECT_TRUE(logOutWritten()) << ended.output.toStdString();
    EXPECT_EQ(autoBackup(), 1) << "the end changed the option";
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalDuringExit, testing::Values(SIGTERM, SIGHUP),
                         [](const testing::TestParamInfo<int>& info) {
                             return std::string(info.param == SIGTERM ? "SIGTERM" : "SIGHUP");
                         });

// The display server ends while the question waits: the toolkit's status 1,
// no crash, the day typed stored before the question.
TEST_F(EndDuringExit, TheDisplayGoingAwayAtTheBackupQuestionEndsWithoutACrash)
{
    OwnDisplay display;
    if (display.Name().isEmpty()) GTEST_SKIP() << "no Xvfb to give the running copy a display of its own";
    QProcess child;
    QString output;
    startToTheQuestion(child, output,
                       {{QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb")}, {QStringLiteral("DISPLAY"), display.Name()}});
    if (HasFatalFailure()) return;
    display.End();
    ChildCopy::ExpectEndedWith(waitForEnd(child, output), 1);
    EXPECT_EQ(storedToday(), kSaved + kTyped);
    EXPECT_EQ(autoBackup(), 1);
}

class EndAtTheExitsFailedSave : public EndDuringExit, public testing::WithParamInterface<DesktopEndCase> {};

// The desktop ends the program while the exit's failed save waits for an
// answer: the end's status, and the day typed, which nothing stored, is in
// one recovery file that the next log-in names once, without saying that
// it is still in an editor.
TEST_P(EndAtTheExitsFailedSave, KeepsTheDayAsideAndTheNextLogInNamesItOnce)
{
    const DesktopEndCase& end = GetParam();
    std::optional<OwnDisplay> display;
    std::map<QString, QString> values;
    if (!prepareFor(end, display, values)) GTEST_SKIP() << "no Xvfb to give the running copy a display of its own";
    QProcess child;
    start(child, QStringLiteral("ProgramEndCopy.ExitsAndWaitsAtTheFailedSavesBox"), values);
    QString output;
    ASSERT_TRUE(waitForOutput(child, output, kAtFailedSave)) << output.toStdString();
    endBy(end, child, display);
    ChildCopy::ExpectEndedWith(waitForEnd(child, output), end.status);
    EXPECT_EQ(storedToday(), kSaved);
    const QStringList files = recoveryFiles::in(folder_);
    ASSERT_EQ(files.size(), 1) << files.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(recoveryFiles::textIn(folder_).contains(kSaved + kTyped)) << recoveryFiles::textIn(folder_).toStdString();
    EXPECT_EQ(toldAtTheNextLogIn(QDir::toNativeSeparators(files.front())), 1)
        << "the next log-in did not name the recovery file once: " << lastMessages().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Ends, EndAtTheExitsFailedSave, testing::ValuesIn(kDesktopEnds), desktopEndName);

class EndAtTheBoxThatNothingWasKept : public EndDuringExit, public testing::WithParamInterface<DesktopEndCase> {};

// The desktop ends the program while the exit's last box says that the day
// could be kept nowhere: the program ends with the end's status all the
// same. The day is in no file; the error log and standard error say so, and
// so does the next log-in, without saying it is still in the main window.
TEST_P(EndAtTheBoxThatNothingWasKept, EndsAndSaysTheDayWasLost)
{
    const DesktopEndCase& end = GetParam();
    std::optional<OwnDisplay> display;
    std::map<QString, QString> values;
    if (!prepareFor(end, display, values)) GTEST_SKIP() << "no Xvfb to give the running copy a display of its own";
    // The log is there to be written to; the folder is not.
    QFile log(path(QStringLiteral("error.log")));
    ASSERT_TRUE(log.open(QIODevice::Append));
    log.close();
    QProcess child;
    start(child, QStringLiteral("ProgramEndCopy.ExitsAndWaitsAtTheBoxThatNothingWasKept"), values);
    QString output;
    const bool waits = waitForOutput(child, output, kAtNothingKept);
    if (output.contains(QLatin1String(kFolderUnmarked))) GTEST_SKIP() << "the folder cannot be marked unchangeable here";
    ASSERT_TRUE(waits) << output.toStdString();
    endBy(end, child, display);
    const ChildCopy::Run ended = waitForEnd(child, output);
    // The process may have ended before it took its mark off.
    { const Unchangeable unmark(folder_); }
    ChildCopy::ExpectEndedWith(ended, end.status);
    EXPECT_EQ(storedToday(), kSaved);
    EXPECT_TRUE(recoveryFiles::in(folder_).isEmpty());
    const QString lost = QStringLiteral("could not be written to a recovery file either");
    EXPECT_TRUE(ended.output.contains(lost)) << "nothing on standard error: " << ended.output.toStdString();
    EXPECT_TRUE(readFile(QStringLiteral("error.log")).contains(lost)) << readFile(QStringLiteral("error.log")).toStdString();
    EXPECT_EQ(toldAtTheNextLogIn(lost), 1) << "the next log-in did not say the day was lost: " << lastMessages().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Ends, EndAtTheBoxThatNothingWasKept, testing::ValuesIn(kDesktopEnds), desktopEndName);

} // namespace
