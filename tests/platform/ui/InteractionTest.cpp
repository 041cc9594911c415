#include "platform/ui/Interaction.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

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
    EXPECT_EQ(ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2, 292);
}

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
    hook.fileAnswers = {ui::FileDialogAnswer{QStringLiteral("/tmp/a.txt"), 1}};
    EXPECT_EQ(ui::hook().fileDialog(request)->fileName, "/tmp/a.txt");
    EXPECT_FALSE(ui::hook().fileDialog(request).has_value());
    EXPECT_EQ(hook.fileRequests.size(), 2u);
    EXPECT_FALSE(ui::hook().colorDialog(255, QString()).has_value());
    ui::setHook(nullptr);
}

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
        hook.whileDialogOpen.push_front(cancelAll);
        inner = ui::MsgBox(QStringLiteral("Replace it?"), ui::vbYesNo);
    }};
    EXPECT_FALSE(ui::hook().fileDialog({}).has_value());
    EXPECT_EQ(inner, std::optional<int>(ui::vbNo));
    EXPECT_EQ(hook.cancelledDialogs, 2);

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
        QTimer::singleShot(0, [step = std::move(step)] {
            QPointer<QDialog> dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog) {
                ADD_FAILURE() << "no dialog is open";
                return;
            }
            step(*dialog);
            QTimer::singleShot(0, [dialog] {
                if (!dialog || !dialog->isVisible()) return;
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
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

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
    EXPECT_EQ(desktop.msgBox(QStringLiteral("Go on?"), ui::vbYesNo, QString()), ui::vbYes);
}

TEST_F(DesktopDialogs, ADialogWhoseWindowGoesAwayUnderItAnswersCancel)
{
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
