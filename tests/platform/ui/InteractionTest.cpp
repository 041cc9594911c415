#include "platform/ui/Interaction.h"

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
