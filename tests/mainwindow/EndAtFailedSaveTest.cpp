// The program ends while a sticky note whose save failed is told: the user
// wrote a note, closed it, the save failed (another copy holds the
// database's write lock) and the box saying so waits. The end keeps the
// note's text in a recovery file that the next log-in names, shows the note
// again to nobody and tries its save in no loop: the program ends with the
// end's status, and the error log grows by a few records only. The running
// copy is this test program run again as a child process on the test's
// folder, with the program's own event loop.
#include "support/EndWindowsFixture.h"
#include "support/OwnDisplay.h"
#include "support/ProgramEndFixture.h"
#include "support/WriteLockHeld.h"

#include <csignal>
#include <iostream>
#include <optional>

namespace {

using namespace endwindows;

const char* const kAtTheBox = "[ the note's save failed, its box waits for the end ]";
const QString kNote = QStringLiteral("Call the plumber on Monday");
// The box tells the failure: here, another copy's write.
const QString kFailureLead = QStringLiteral("could not be saved");

// The child's part: the program on the parent's folder, logged in.
class EndAtFailedSaveCopy : public EndWindows {
protected:
    void SetUp() override { logInAsRunningCopy(); }
};

TEST_F(EndAtFailedSaveCopy, WritesANoteWhoseSaveFailsAndWaitsAtTheBox)
{
    std::optional<WriteLockHeld> held;
    hook.modalScripts[QStringLiteral("frmNotes")] = [&](ui::Form& form) {
        activateDialog(form);
        typeAtEnd(static_cast<frmNotes&>(form).rtfNotes, kNote);
        // Another copy's long write: the note's save waits in vain.
        held.emplace();
        // The close box (Alt+F4), which saves the note.
        form.close();
    };
    // The box that tells the failure waits, as one nobody answers, until
    // the end cancels it.
    hook.whileDialogOpen.push_back([this] {
        EXPECT_TRUE(lastMessages().contains(kFailureLead)) << lastMessages().toStdString();
        std::cout << kAtTheBox << std::endl;
        waitUntilTheEndCancelsTheBox();
    });
    show(kNotesPanel);
    // The note opens once the program's own loop runs, as the user opens it.
    QTimer::singleShot(0, main, [this] { EXPECT_TRUE(clickBarTool(main->abNotes, QStringLiteral("mnuNew"))); });
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_EQ(ui::loadedInstance<frmContainer>(), nullptr) << "the main window is gone";
    EXPECT_TRUE(ui::LoadedForms().empty());
}

// How the program is ended at the box, and the status it ends with.
struct EndCase {
    const char* name;
    int signal; // 0: the display server ends
    int status;
};

const EndCase kEnds[] = {
    {"SIGTERM", SIGTERM, 0},
    {"SIGHUP", SIGHUP, 0},
    {"DisplayGone", 0, 1},
};

void PrintTo(const EndCase& c, std::ostream* out) { *out << c.name; }

class EndAtFailedSave : public ProgramEnd, public testing::WithParamInterface<EndCase> {};

TEST_P(EndAtFailedSave, KeepsTheNoteAsideAndEnds)
{
    const EndCase& c = GetParam();
    std::optional<OwnDisplay> display;
    std::map<QString, QString> values;
    if (!c.signal) {
        display.emplace();
        if (display->Name().isEmpty()) GTEST_SKIP() << "no Xvfb to give the running copy a display of its own";
        values = {{QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb")}, {QStringLiteral("DISPLAY"), display->Name()}};
    }
    QProcess child;
    start(child, QStringLiteral("EndAtFailedSaveCopy.WritesANoteWhoseSaveFailsAndWaitsAtTheBox"), values);
    QString output;
    ASSERT_TRUE(waitForOutput(child, output, kAtTheBox)) << output.toStdString();
    // One record so far: the note's failed save.
    const qsizetype loggedAtTheBox = readFile(QStringLiteral("error.log")).count(QStringLiteral("Source: "));
    if (c.signal)
        send(child, {{c.signal, 0}});
    else
        display->End();
    const ChildCopy::Run ended = waitForEnd(child, output);
    if (c.signal) {
        EXPECT_TRUE(ended.Passed()) << ended.output.toStdString();
    } else {
        ChildCopy::ExpectEndedWith(ended, c.status);
    }
    if (!ended.finished) child.kill();

    // The note is in a recovery file, and not stored.
    const QStringList files = recoveryFiles::in(folder_);
    ASSERT_EQ(files.size(), 1) << ended.output.toStdString();
    EXPECT_TRUE(recoveryFiles::textIn(folder_).contains(kNote)) << recoveryFiles::textIn(folder_).toStdString();
    EXPECT_EQ(database().scalar(QStringLiteral("SELECT COUNT(*) FROM NOTES")).toLong(), 0);
    // Each attempt is logged once: the user's close and at most one more at
    // the end, among a few records of the end's own.
    const QString log = readFile(QStringLiteral("error.log"));
    EXPECT_LE(log.count(QStringLiteral("Source: clsNotes")), 2) << log.toStdString();
    EXPECT_LE(log.count(QStringLiteral("Source: ")) - loggedAtTheBox, 10) << log.toStdString();

    // The next log-in says where the note went.
    gDBC.reset();
    logIn();
    bool named = false;
    for (const auto& message : hook.messages)
        named = named || message.prompt.contains(QDir::toNativeSeparators(files.front()));
    EXPECT_TRUE(named) << lastMessages().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Ends, EndAtFailedSave, testing::ValuesIn(kEnds),
                         [](const testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

} // namespace
