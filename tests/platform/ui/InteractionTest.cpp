/*
 * Checks the program's message, input, file and colour dialogs at two levels. The calls go to
 * whichever hook setHook was last given: with a RecordingHook they are answered from queues filled
 * beforehand and written down, so no window opens. The DesktopDialogs tests call a DesktopHook
 * directly and get real Qt dialogs, each of which blocks in its own event loop, so what the user
 * does has to be scheduled before the dialog is opened. Both hooks must give the same cancel
 * answers and complete file names alike. A test that sets a hook of its own sets it back to null
 * before that hook goes out of scope.
 */
#include "platform/ui/Interaction.h"
#include "support/FileDialogKeys.h"

#include <QApplication>
#include <QColorDialog>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

// The default answer comes from two parts of the style, the set of buttons and the number of the
// default button: Yes and No with the second button as default gives No.
TEST(Interaction, DefaultAnswerFollowsTheStyle)
{
    struct Case {
        int style;
        int answer;
    };
    const Case cases[] = {
        {ui::vbOKOnly, ui::vbOK},
        {ui::vbYesNo | ui::vbQuestion, ui::vbYes},
        {ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2, ui::vbNo},  // 292
        {ui::vbYesNoCancel | ui::vbDefaultButton3, ui::vbCancel},
        {ui::vbAbortRetryIgnore | ui::vbDefaultButton2, ui::vbRetry},
        {ui::vbRetryCancel | ui::vbDefaultButton3, ui::vbRetry},  // no third button: the first
    };
    for (const Case& c : cases) EXPECT_EQ(ui::defaultAnswer(c.style), c.answer) << c.style;
    // The parts are separate bits, so or-ing them adds them up: 4 + 32 + 256 = 292.
    EXPECT_EQ(ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2, 292);
}

// Each queue is used from its front, one entry a call. Once it is empty, a message box gives its
// default answer and a file or colour dialog counts as cancelled.
TEST(Interaction, RecordingHookAnswersFromItsScript)
{
    ui::RecordingHook hook;
    ui::setHook(&hook);
    hook.answers = {ui::vbNo};
    EXPECT_EQ(ui::MsgBox(QStringLiteral("Continue?"), ui::vbYesNo, QStringLiteral("Confirm")), ui::vbNo);
    EXPECT_EQ(ui::MsgBox(QStringLiteral("Done")), ui::vbOK);
    ASSERT_EQ(hook.messages.size(), 2u);
    EXPECT_EQ(hook.messages[0].title, "Confirm");
    EXPECT_EQ(hook.messages[1].title, "Quillory");  // no title: the program's name

    // An entry without a value stands for a cancelled box, which the caller of InputBox sees as an
    // empty string.
    hook.inputAnswers = {QStringLiteral("Heading"), std::nullopt};
    EXPECT_EQ(ui::InputBox(QStringLiteral("Name?"), QStringLiteral("New Text Style")), "Heading");
    EXPECT_EQ(ui::InputBox(QStringLiteral("Page?")), "");  // cancelled
    EXPECT_EQ(hook.inputPrompts, (std::vector<QString>{"Name?", "Page?"}));

    ui::Beep();
    ui::Beep();
    EXPECT_EQ(hook.beeps, 2);

    ui::FileDialogRequest request;
    request.kind = ui::FileDialogRequest::Kind::Save;
    request.filter = QStringLiteral("Text (*.txt)|*.txt|");
    // One answer for two requests: the second finds the queue empty and gets no value, yet both
    // requests are written down.
    hook.fileAnswers = {ui::FileDialogAnswer{QStringLiteral("/tmp/a.txt"), 1}};
    EXPECT_EQ(ui::hook().fileDialog(request)->fileName, "/tmp/a.txt");
    EXPECT_FALSE(ui::hook().fileDialog(request).has_value());
    EXPECT_EQ(hook.fileRequests.size(), 2u);
    EXPECT_FALSE(ui::hook().colorDialog(255, QString()).has_value());
    ui::setHook(nullptr);
}

// The way out is not the default answer. Yes and No without a Cancel gives No, a lone OK gives OK,
// and Abort, Retry, Ignore gives Abort even where Retry is the default button.
TEST(Interaction, CancelAnswerIsTheBoxsWayOut)
{
    struct Case {
        int style;
        int answer;
    };
    const Case cases[] = {
        {ui::vbOKOnly, ui::vbOK},
        {ui::vbOKCancel, ui::vbCancel},
        {ui::vbYesNo | ui::vbQuestion, ui::vbNo},
        {ui::vbYesNoCancel, ui::vbCancel},
        {ui::vbAbortRetryIgnore | ui::vbDefaultButton2, ui::vbAbort},
        {ui::vbRetryCancel, ui::vbCancel},
    };
    for (const Case& c : cases) EXPECT_EQ(ui::cancelAnswer(c.style), c.answer) << c.style;
}

// Steps in whileDialogOpen run while a recorded dialog counts as open, one step for each dialog. A
// cancel made from a step ends all dialogs open at that moment and leaves their scripted answers
// in the queues.
TEST(Interaction, RecordingHookCancelsTheDialogsOpenAtTheTimeAndKeepsTheirAnswers)
{
    ui::RecordingHook hook;
    ui::setHook(&hook);
    hook.answers = {ui::vbYes, ui::vbYes};
    hook.inputAnswers = {QStringLiteral("typed")};
    hook.fileAnswers = {ui::FileDialogAnswer{QStringLiteral("/tmp/chosen.txt"), 1}};
    hook.colorAnswers = {255};
    const auto cancelAll = [&hook] { ui::hook().cancelDialogs(); };

    // A file dialog with a message box over it: both are closed, the inner
    // one first, and both callers get their cancel answer.
    std::optional<int> inner;
    hook.whileDialogOpen = {[&] {
        // Put at the front so that the message box opened on the next line is the dialog that runs
        // it, while the file dialog is still open beneath.
        hook.whileDialogOpen.push_front(cancelAll);
        inner = ui::MsgBox(QStringLiteral("Replace it?"), ui::vbYesNo);
    }};
    EXPECT_FALSE(ui::hook().fileDialog({}).has_value());
    EXPECT_EQ(inner, std::optional<int>(ui::vbNo));
    // Counts dialogs closed, not calls: one call ended two.
    EXPECT_EQ(hook.cancelledDialogs, 2);

    // One step each for the input box, the colour dialog and the message box below, which takes
    // the count from 2 to 5.
    hook.whileDialogOpen = {cancelAll, cancelAll, cancelAll};
    EXPECT_EQ(ui::InputBox(QStringLiteral("Name?")), "");
    EXPECT_FALSE(ui::hook().colorDialog(0, QString()).has_value());
    EXPECT_EQ(ui::MsgBox(QStringLiteral("Discard?"), ui::vbOKCancel), ui::vbCancel);
    EXPECT_EQ(hook.cancelledDialogs, 5);

    // What the user would have answered is still there for the next ones;
    // a cancel with nothing open closes nothing.
    ui::hook().cancelDialogs();
    EXPECT_EQ(ui::MsgBox(QStringLiteral("Again?"), ui::vbYesNo), ui::vbYes);
    EXPECT_EQ(ui::InputBox(QStringLiteral("Name?")), "typed");
    EXPECT_EQ(ui::hook().fileDialog({})->fileName, "/tmp/chosen.txt");
    EXPECT_EQ(ui::hook().colorDialog(0, QString()), std::optional<qint32>(255));
    EXPECT_EQ(hook.cancelledDialogs, 5);
    // "Replace it?", "Discard?" and "Again?": a cancelled message box is written down like an
    // answered one.
    EXPECT_EQ(hook.messages.size(), 3u);
    ui::setHook(nullptr);
}

// Real dialogs of the desktop hook, each run in its own nested loop.
class DesktopDialogs : public ::testing::Test {
protected:
    // Once the next dialog's loop runs: `step` with that dialog; then, were
    // it still open, it is answered as a user would (its default button),
    // so that a failing test ends instead of waiting.
    void whenDialogOpens(std::function<void(QDialog&)> step)
    {
        // A timer of zero fires as soon as an event loop runs, which here is the dialog's own. The
        // caller must therefore call this before it opens the dialog and must not let events run
        // in between.
        QTimer::singleShot(0, [step = std::move(step)] {
            // Guarded, because the step may delete the dialog; the pointer then turns null and the
            // timer below does nothing.
            QPointer<QDialog> dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog) {
                ADD_FAILURE() << "no dialog is open";
                return;
            }
            step(*dialog);
            // Queued only after the step has returned. A step that opens a second dialog returns
            // when that one has ended, so the outer dialog is not answered while the inner one is
            // open.
            QTimer::singleShot(0, [dialog] {
                if (!dialog || !dialog->isVisible()) return;
                // A message box has to end by one of its buttons to give that button's answer; the
                // other dialogs are simply accepted.
                if (auto* box = qobject_cast<QMessageBox*>(dialog.data()); box && box->defaultButton())
                    box->defaultButton()->click();
                else
                    dialog->accept();
            });
        });
    }

    void cancelAll() { desktop.cancelDialogs(); }

    ui::DesktopHook desktop;
    QTemporaryDir folder;
};

// Each dialog is given something to answer with before it is cancelled, where it can hold it, so a
// value that came through in spite of the cancel would show.
TEST_F(DesktopDialogs, CancellingEndsEachDialogsLoopWithTheCancelAnswer)
{
    ui::FileDialogRequest save;
    save.kind = ui::FileDialogRequest::Kind::Save;
    save.initDir = folder.path();
    save.filter = QStringLiteral("Text (*.txt)|*.txt|");
    whenDialogOpens([&](QDialog& dialog) {
        static_cast<QFileDialog&>(dialog).selectFile(folder.filePath(QStringLiteral("typed.txt")));
        cancelAll();
    });
    EXPECT_FALSE(desktop.fileDialog(save).has_value());

    for (int style : {ui::vbYesNo | ui::vbQuestion, int(ui::vbOKCancel), ui::vbYesNoCancel | ui::vbDefaultButton2}) {
        whenDialogOpens([&](QDialog&) { cancelAll(); });
        EXPECT_EQ(desktop.msgBox(QStringLiteral("Save the changes?"), style, QStringLiteral("Save")),
                  ui::cancelAnswer(style))
            << style;
    }

    whenDialogOpens([&](QDialog& dialog) {
        static_cast<QInputDialog&>(dialog).setTextValue(QStringLiteral("typed"));
        cancelAll();
    });
    EXPECT_FALSE(desktop.inputBox(QStringLiteral("Name?"), QStringLiteral("New"), QString()).has_value());

    whenDialogOpens([&](QDialog& dialog) {
        static_cast<QColorDialog&>(dialog).setCurrentColor(Qt::red);
        cancelAll();
    });
    EXPECT_FALSE(desktop.colorDialog(0, QStringLiteral("Colour")).has_value());
    // No dialog is left open behind the calls that have returned.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// The save dialog's step schedules the cancel and then blocks in the message box. The cancel ends
// both: the box returns No to the step, the step returns, and the save dialog's loop ends without
// a file.
TEST_F(DesktopDialogs, CancellingClosesNestedDialogsAndAnAnsweredDialogStillAnswers)
{
    // A message box over a save dialog: both loops end, both with cancel.
    std::optional<int> inner;
    whenDialogOpens([&](QDialog&) {
        whenDialogOpens([&](QDialog&) { cancelAll(); });
        inner = desktop.msgBox(QStringLiteral("Replace it?"), ui::vbYesNo, QStringLiteral("Save"));
    });
    ui::FileDialogRequest save;
    save.kind = ui::FileDialogRequest::Kind::Save;
    save.initDir = folder.path();
    save.fileName = folder.filePath(QStringLiteral("kept.txt"));
    EXPECT_FALSE(desktop.fileDialog(save).has_value());
    EXPECT_EQ(inner, std::optional<int>(ui::vbNo));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // Later dialogs are not touched by an earlier cancel.
    whenDialogOpens([](QDialog&) {});
    // The empty step leaves the box to the helper, which clicks the default button. Yes shows that
    // the earlier cancel did not linger, as that would have given No.
    EXPECT_EQ(desktop.msgBox(QStringLiteral("Go on?"), ui::vbYesNo, QString()), ui::vbYes);
}

// A message box's and an input box's prompt are shown as written: the names
// and texts in them are the user's, and one that looks like markup is none.
TEST_F(DesktopDialogs, APromptIsShownAsWritten)
{
    // Holds tags, an entity and a link: shown as rich text, it would lose its markup and read
    // differently.
    const QString prompt = QStringLiteral("Delete the <b>y</b> Шаблон &amp; <a href=\"x\">x</a> template?");
    const std::function<void()> asks[] = {
        [&] { desktop.msgBox(prompt, ui::vbYesNo, QStringLiteral("Delete")); },
        [&] { desktop.inputBox(prompt, QStringLiteral("Rename"), QString()); },
    };
    for (const auto& ask : asks) {
        QStringList labels;
        whenDialogOpens([&](QDialog& dialog) {
            for (const QLabel* label : dialog.findChildren<QLabel*>()) {
                if (label->text().isEmpty()) continue;
                labels << label->text();
                EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
            }
        });
        ask();
        // Makes sure the prompt was among the labels looked at; the check on the format alone
        // would also pass if no label had been found.
        EXPECT_TRUE(labels.contains(prompt)) << labels.join(QLatin1Char('|')).toStdString();
    }
}

// The dialog is a child of the active window, so deleting that window deletes the dialog while its
// loop is still running. The call must still return, and with No, not the default Yes.
TEST_F(DesktopDialogs, ADialogWhoseWindowGoesAwayUnderItAnswersCancel)
{
    // On the heap, because the step deletes it from within the dialog's loop.
    auto* owner = new QWidget();
    owner->show();
    QApplication::setActiveWindow(owner);
    ASSERT_EQ(QApplication::activeWindow(), owner);
    whenDialogOpens([&](QDialog& dialog) {
        EXPECT_EQ(dialog.parentWidget(), owner);
        delete owner;
    });
    EXPECT_EQ(desktop.msgBox(QStringLiteral("Delete it?"), ui::vbYesNo, QString()), ui::vbNo);
}

// A save dialog completes the name typed with the chosen type's ending and
// asks about that name, through the hook, before it replaces a file.
TEST_F(DesktopDialogs, ASaveDialogAsksAboutTheNameItCompletesAndNoKeepsTheFile)
{
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    // These three exist beforehand; they are the names that the cases expecting a question arrive
    // at.
    write(QStringLiteral("notes.rtf"), "kept");
    write(QStringLiteral("memos.txt.ics"), "kept");
    write(QStringLiteral("plain"), "kept");
    const QString documents = QStringLiteral("All Files (*.*)|*.*|Rich-Text File (*.rtf)|*.rtf|");
    const QString calendar = QStringLiteral("iCalendar Memos (*.ics)|*.ics|");
    using Ending = ui::FileDialogRequest::Ending;
    // `filter` picks one of the two filter texts above, `type` is the entry chosen in the dialog,
    // `answered` the name that comes back, and `asked` whether the question about replacing comes
    // up.
    struct Case {
        const char* filter;
        const char* type;
        Ending ending;
        const char* typed;
        const char* answered;
        bool asked;
    };
    // With AddedWhenNone, "notes" becomes notes.rtf but "notes.txt" keeps its own ending, and All
    // Files has none to add. With AddedWhenOther, "memos.txt" becomes memos.txt.ics, while
    // "memos.ICS" already matches, capitals or not. AsTyped adds nothing.
    const Case cases[] = {
        {"documents", "Rich-Text", Ending::AddedWhenNone, "notes", "notes.rtf", true},
        {"documents", "Rich-Text", Ending::AddedWhenNone, "fresh", "fresh.rtf", false},
        {"documents", "Rich-Text", Ending::AddedWhenNone, "notes.txt", "notes.txt", false},
        {"documents", "All Files", Ending::AddedWhenNone, "notes", "notes", false},
        {"documents", "All Files", Ending::AddedWhenNone, "plain", "plain", true},
        {"calendar", "iCalendar", Ending::AddedWhenOther, "memos.txt", "memos.txt.ics", true},
        {"calendar", "iCalendar", Ending::AddedWhenOther, "memos.ICS", "memos.ICS", false},
        {"documents", "Rich-Text", Ending::AsTyped, "notes", "notes", false},
    };
    // The dialog is a real one run by `desktop`; only its question about replacing a file goes to
    // this hook.
    ui::RecordingHook asked;
    ui::setHook(&asked);
    for (const Case& c : cases) {
        const QString typed = QString::fromLatin1(c.typed);
        ui::FileDialogRequest save;
        save.kind = ui::FileDialogRequest::Kind::Save;
        save.initDir = folder.path();
        save.filter = QLatin1String(c.filter) == QLatin1String("documents") ? documents : calendar;
        save.ending = c.ending;
        asked.messages.clear();
        // Set anew each time, since a case that asks nothing leaves its answer unused.
        asked.answers = {ui::vbYes};
        whenDialogOpens([&](QDialog& dialog) {
            EXPECT_TRUE(FileDialogKeys::chooseType(dialog, QString::fromLatin1(c.type))) << c.typed;
            EXPECT_TRUE(FileDialogKeys::typeNameAndEnter(dialog, typed));
        });
        const auto answer = desktop.fileDialog(save);
        ASSERT_TRUE(answer.has_value()) << c.typed;
        EXPECT_EQ(answer->fileName, folder.filePath(QString::fromLatin1(c.answered))) << c.typed;
        EXPECT_EQ(asked.messages.size(), c.asked ? 1u : 0u) << c.typed;
        // The check of the count does not stop the test, so an empty list must not be indexed
        // here.
        if (c.asked && !asked.messages.empty()) {
            EXPECT_TRUE(asked.messages[0].prompt.startsWith(QString::fromLatin1(c.answered) +
                                                            QStringLiteral(" already exists")))
                << asked.messages[0].prompt.toStdString();
        }
    }

    // No: the dialog stays open with the completed name, and the file is
    // left alone when the user then cancels.
    ui::FileDialogRequest save;
    save.kind = ui::FileDialogRequest::Kind::Save;
    save.initDir = folder.path();
    save.filter = documents;
    save.ending = Ending::AddedWhenNone;
    asked.messages.clear();
    asked.answers = {ui::vbNo};
    bool stayed = false;
    QString shown;
    // By the time typeNameAndEnter returns, the question has been answered No, so the dialog's
    // state is read then, and Escape afterwards ends the dialog without a file.
    whenDialogOpens([&](QDialog& dialog) {
        ASSERT_TRUE(FileDialogKeys::chooseType(dialog, QStringLiteral("Rich-Text")));
        FileDialogKeys::typeNameAndEnter(dialog, QStringLiteral("notes"));
        stayed = dialog.isVisible();
        shown = FileDialogKeys::nameBox(dialog)->text();
        QTest::keyClick(FileDialogKeys::nameBox(dialog), Qt::Key_Escape);
    });
    EXPECT_FALSE(desktop.fileDialog(save).has_value());
    ASSERT_EQ(asked.messages.size(), 1u);
    // The lowest three bits hold the set of buttons; the mask drops the icon and the default
    // button, as in 292 & 7 = 4.
    EXPECT_EQ(asked.messages[0].style & 7, ui::vbYesNo);
    EXPECT_TRUE(stayed);
    QFile kept(folder.filePath(QStringLiteral("notes.rtf")));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("kept"));
    ui::setHook(nullptr);
}

// The number in a scripted answer is the chosen type, counted from 1: with 2, the PDF type,
// "/tmp/out" gains .pdf; with 1, All Files, it stays as it is.
TEST(Interaction, ARecordedSaveDialogCompletesTheScriptedNameAsTheDialogWould)
{
    ui::RecordingHook hook;
    ui::setHook(&hook);
    ui::FileDialogRequest save;
    save.kind = ui::FileDialogRequest::Kind::Save;
    save.filter = QStringLiteral("All Files (*.*)|*.*|PDF Files (*.pdf)|*.pdf|");
    save.ending = ui::FileDialogRequest::Ending::AddedWhenNone;
    hook.fileAnswers = {ui::FileDialogAnswer{QStringLiteral("/tmp/out"), 2},
                        ui::FileDialogAnswer{QStringLiteral("/tmp/out"), 1}};
    EXPECT_EQ(ui::hook().fileDialog(save)->fileName, "/tmp/out.pdf");
    EXPECT_EQ(ui::hook().fileDialog(save)->fileName, "/tmp/out");
    ui::setHook(nullptr);
}

// The text is pairs of label and patterns split by bars, and a bar at the end adds no entry.
// Patterns go into the parentheses with spaces for semicolons, replacing any already in the label,
// and *.* becomes *, which in Qt also matches names without a dot. A label with no pattern, as in
// "Odd|", is dropped.
TEST(Interaction, FiltersBecomeDialogFilters)
{
    struct Case {
        const char* vb;
        QStringList filters;
    };
    const Case cases[] = {
        {"Text Files (*.txt)|*.txt|All Files (*.*)|*.*|", {"Text Files (*.txt)", "All Files (*)"}},
        {"Pictures|*.bmp;*.jpg;*.gif", {"Pictures (*.bmp *.jpg *.gif)"}},
        {"Quillory Template (*.qlt)|*.qlt", {"Quillory Template (*.qlt)"}},
        {"", {}},
        {"Odd|", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(ui::dialogFilters(QString::fromLatin1(c.vb)), c.filters) << c.vb;
}
