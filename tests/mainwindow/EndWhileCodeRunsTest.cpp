// The desktop ends the program while its code runs: words being typed (the
// editor lets waiting events run in the middle of a key), a dialog of the
// editing bar in its own loop (spelling, the thesaurus), a Save As writing
// its file behind a progress window, an export writing its rows. The end
// saves the texts at once and lets go of nothing until every caller has
// returned. The running copy sends itself SIGTERM at the moment named, so
// that the signal is heard from inside that code; under the sanitizers any
// use of what the end let go too early ends the copy with a report.
#include "support/AutoCorrectOn.h"
#include "support/ProgramEndFixture.h"

#include "accounts/frmHidden.h"
#include "core/clsSecurityOptions.h"
#include "exchange/frmImportExport.h"

#include <QEventLoop>
#include <QListWidget>
#include <QPushButton>

namespace {

// The file the running copy writes, named by the test.
const char* const kTarget = "QUILLORY_END_TARGET";

const QString kWords = QStringLiteral(" and then teh words kept coming");
const QString kWordsCorrected = QStringLiteral(" and then the words kept coming");
const QString kMisspelt = QStringLiteral(" wrogn");

class EndWhileCodeRunsCopy : public ProgramEndCopy {
protected:
    // The code under the end goes on to its own last word (a spelling check
    // complete, an export saved), which nobody is shown.
    EndWhileCodeRunsCopy() { nothingLeftUnasked_ = false; }

    // A window shown modally runs in a loop of its own, as on the desktop,
    // until it is hidden or unloaded.
    static void runItsOwnLoop(ui::Form& form)
    {
        if (!form.IsModalShown()) return;
        QEventLoop loop;
        QObject::connect(&form, &ui::Form::modalEnded, &loop, &QEventLoop::quit);
        QObject::connect(&form, &QObject::destroyed, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::DialogExec);
    }
    // The end is asked for now; it is heard the next time events run.
    static void endRequested() { ::raise(SIGTERM); }

    // From the keyboard, as a user gives a command of the main menu.
    void command(const char* popup, const char* tool, const char* name)
    {
        const commandRoutes::Command c{main->abMainCoolbar, QString::fromLatin1(popup), QString::fromLatin1(tool),
                                       QString::fromLatin1(name)};
        commandRoutes::run(*main, c);
    }
};

TEST_F(EndWhileCodeRunsCopy, TypingWords)
{
    AutoCorrectOn autoCorrect;
    main->txtDiary->setFocus();
    endRequested();
    QTest::keyClicks(main->txtDiary, kWords);
    runToTheEnd();
}

TEST_F(EndWhileCodeRunsCopy, SpellingDialog)
{
    main->txtDiary->setFocus();
    QTest::keyClicks(main->txtDiary, kMisspelt);
    bool shown = false;
    hook.modalScripts[QStringLiteral("frmSpellPopup")] = [&](ui::Form& form) {
        if (shown) return;
        shown = true;
        endRequested();
        runItsOwnLoop(form);
    };
    QTest::keyClick(main->txtDiary, Qt::Key_F7);
    EXPECT_TRUE(shown) << "the spelling dialog showed";
    runToTheEnd();
}

TEST_F(EndWhileCodeRunsCopy, ThesaurusDialog)
{
    main->txtDiary->setFocus();
    QTest::keyClick(main->txtDiary, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(main->txtDiary, Qt::Key_Right, Qt::ShiftModifier | Qt::ControlModifier);
    bool shown = false;
    hook.modalScripts[QStringLiteral("ThesaurusDialog")] = [&](ui::Form& form) {
        shown = true;
        endRequested();
        runItsOwnLoop(form);
    };
    QTest::keyClick(main->txtDiary, Qt::Key_F7, Qt::ShiftModifier);
    EXPECT_TRUE(shown) << "the thesaurus showed";
    runToTheEnd();
}

// File > Save As: the name confirmed, the end asked for while the dialog
// was open; it is heard while the progress window shows and the file is
// being written.
TEST_F(EndWhileCodeRunsCopy, SaveAsBehindAProgressWindow)
{
    hook.fileAnswers.push_back(ui::FileDialogAnswer{qEnvironmentVariable(kTarget), 1});
    hook.whileDialogOpen.push_back([] { endRequested(); });
    command("POPUPFILE", "mnuSaveAs", "File > Save As");
    runToTheEnd();
}

// The export dialog in its own loop: OK clicked, the name confirmed, the end
// asked for while the file dialog was open, the rows then written.
TEST_F(EndWhileCodeRunsCopy, ExportWritingItsRows)
{
    for (int i = 0; i < 200; ++i)
        database().execute(QStringLiteral("INSERT INTO CONTACTS (UserID, FullName, Address) VALUES (?, ?, ?)"),
                           {gUserOptions->UserID(), QStringLiteral("Contact %1").arg(i, 3, 10, QLatin1Char('0')),
                            QStringLiteral("%1 Road").arg(i)});
    hook.fileAnswers.push_back(ui::FileDialogAnswer{qEnvironmentVariable(kTarget), 3});
    hook.whileDialogOpen.push_back([] { endRequested(); });
    bool clicked = false;
    hook.modalScripts[QStringLiteral("frmImportExport")] = [&](ui::Form& form) {
        if (clicked) return;
        auto& d = static_cast<frmImportExport&>(form);
        d.cboDataType->setFocus();
        QTest::keyClick(d.cboDataType, Qt::Key_Home);
        for (int i = 0; i < 12 && d.cboDataType->currentText() != QStringLiteral("Contacts"); ++i)
            QTest::keyClick(d.cboDataType, Qt::Key_Down);
        ASSERT_EQ(d.cboDataType->currentText(), QStringLiteral("Contacts"));
        QListWidget* fields = d.lstFields[0];
        QTest::mouseClick(fields->viewport(), Qt::LeftButton, {}, fields->visualItemRect(fields->item(0)).center());
        QTest::mouseClick(d.cmdMove[1], Qt::LeftButton);
        clicked = true;
        // The click comes once the dialog's own loop runs.
        QTimer::singleShot(0, d.cmdAction[0], [button = d.cmdAction[0]] { QTest::mouseClick(button, Qt::LeftButton); });
        runItsOwnLoop(form);
    };
    command("POPUPFILE", "mnuImportExport", "File > Import/Export");
    EXPECT_TRUE(clicked);
    runToTheEnd();
}

// The program locked, the unlock prompt shown from the tray window's Restore,
// and the tray window's Exit clicked while the prompt waits.
TEST_F(EndWhileCodeRunsCopy, TrayExitDuringTheUnlockPrompt)
{
    gSecurityOptions->PasswordsRequired(true);
    gSecurityOptions->LatchPassbackRequired(true);
    main->LockNow();
    frmHidden* tray = ui::loadedInstance<frmHidden>();
    ASSERT_NE(tray, nullptr) << "locked";
    bool prompted = false;
    hook.modalScripts[QStringLiteral("frmPassword")] = [&](ui::Form& form) {
        prompted = true;
        QTest::mouseClick(tray->cmdExit, Qt::LeftButton);
        runItsOwnLoop(form);
    };
    QTest::mouseClick(tray->cmdRestore, Qt::LeftButton);
    EXPECT_TRUE(prompted) << "the unlock prompt showed";
    runToTheEnd();
}

struct Moment {
    const char* name;  // the running copy's part
    QString stored;    // the day it stores
    QString target;    // the file it writes; empty for none
};

class EndWhileCodeRuns : public ProgramEnd, public testing::WithParamInterface<Moment> {};

// The end waits for the code under it: no report, status 0, the typed text
// stored, and a file being written is whole or not there.
TEST_P(EndWhileCodeRuns, SavesTheTextAndEndsOnceTheCodeHasReturned)
{
    const Moment& m = GetParam();
    const QString target = m.target.isEmpty() ? QString() : temp_.path() + QLatin1Char('/') + m.target;
    QProcess child;
    start(child, QStringLiteral("EndWhileCodeRunsCopy.") + QString::fromLatin1(m.name),
          {{QString::fromLatin1(kTarget), target}});
    const ChildCopy::Run ended = waitForEnd(child, QString());
    EXPECT_TRUE(ended.Passed()) << ended.output.toStdString();
    EXPECT_EQ(storedToday(), m.stored);
    EXPECT_TRUE(logOutWritten());
    if (!target.isEmpty() && QFile::exists(target)) {
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray written = file.readAll();
        EXPECT_TRUE(written.contains(m.stored.toUtf8()) || written.contains("Contact 199"))
            << "a file written whole: " << written.right(200).toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Moments, EndWhileCodeRuns,
    testing::Values(Moment{"TypingWords", kSaved + kTyped + kWordsCorrected, {}},
                    Moment{"SpellingDialog", kSaved + kTyped + kMisspelt, {}},
                    Moment{"ThesaurusDialog", kSaved + kTyped, {}},
                    Moment{"SaveAsBehindAProgressWindow", kSaved + kTyped, QStringLiteral("saved-as.txt")},
                    Moment{"ExportWritingItsRows", kSaved + kTyped, QStringLiteral("contacts.csv")},
                    Moment{"TrayExitDuringTheUnlockPrompt", kSaved + kTyped, {}}),
    [](const testing::TestParamInfo<Moment>& info) { return std::string(info.param.name); });

} // namespace
