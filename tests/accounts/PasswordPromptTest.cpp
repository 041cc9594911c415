/*
 * Runs the password prompt modally with a scripted user and checks what it hands back, how its
 * modes look and what a paste leaves in its boxes. Most tests go through ask, which registers the
 * script, sets the mode, shows the prompt and returns its result. That result is an optional: no
 * value means the prompt was cancelled, while an empty string means OK was clicked on an empty
 * box. The layout test sets modes on the prompt directly and never shows it.
 */
#include "accounts/frmPassword.h"
#include "platform/ui/Interaction.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class PasswordPromptTest : public ::testing::Test {
protected:
    void SetUp() override { ui::setHook(&hook_); }
    void TearDown() override
    {
        // A test may leave a prompt loaded, as the layout test does with its last check. It is
        // unloaded and deleted while the hook is still in place, and the hook goes last because it
        // is a member that dies with the fixture.
        if (auto* prompt = ui::loadedInstance<frmPassword>()) prompt->Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ui::setHook(nullptr);
    }
    // Show returns once the script has ended the prompt, so the script must click a button, press
    // a key or close the window.
    std::optional<QString> ask(int mode, const std::function<void(frmPassword&)>& user)
    {
        // The script is stored by copy because the hook keeps it after this call has returned.
        hook_.modalScripts[QStringLiteral("frmPassword")] = [user](ui::Form& f) { user(static_cast<frmPassword&>(f)); };
        frmPassword& prompt = ui::defaultInstance<frmPassword>();
        prompt.Mode(mode);
        prompt.Show(ui::vbModal);
        // The result is copied out before the unload, as the prompt may be gone once the deletions
        // have run.
        const auto results = prompt.Results();
        prompt.Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return results;
    }
    ui::RecordingHook hook_;
};

} // namespace

TEST_F(PasswordPromptTest, OkReturnsTheModesBoxAndCancelReturnsNothing)
{
    EXPECT_EQ(ask(0, [](frmPassword& p) {
                  p.txtPassword[0]->setText(QStringLiteral("pw"));
                  p.cmdGo[0]->click();
              }),
              std::optional<QString>(QStringLiteral("pw")));
    // OK on an empty box still yields a value, an empty string, which does not equal std::nullopt.
    EXPECT_EQ(ask(0, [](frmPassword& p) { p.cmdGo[0]->click(); }), std::optional<QString>(QString()));
    // Text already typed is dropped on cancel: "pw" is in the box, yet nothing comes back.
    EXPECT_EQ(ask(0, [](frmPassword& p) {
                  p.txtPassword[0]->setText(QStringLiteral("pw"));
                  p.cmdGo[1]->click();
              }),
              std::nullopt);
    // Closing the prompt is a cancel, not an empty entry.
    EXPECT_EQ(ask(0, [](frmPassword& p) { p.close(); }), std::nullopt);
    // In this mode the result comes from the second box, so "Rex" is returned and the question
    // "Pet?" is not.
    EXPECT_EQ(ask(1, [](frmPassword& p) {
                  p.txtQuestion->setPlainText(QStringLiteral("Pet?"));
                  p.txtPassword[1]->setText(QStringLiteral("Rex"));
                  p.cmdGo[0]->click();
              }),
              std::optional<QString>(QStringLiteral("Rex")));
}

TEST_F(PasswordPromptTest, EnterAndEscapeActAsTheButtons)
{
    // The keys go to the text box, not to a button, so the prompt itself has to turn Return into
    // OK and Escape into cancel.
    EXPECT_EQ(ask(0, [](frmPassword& p) {
                  p.show();
                  QTest::keyClicks(p.txtPassword[0], QStringLiteral("typed"));
                  QTest::keyClick(p.txtPassword[0], Qt::Key_Return);
              }),
              std::optional<QString>(QStringLiteral("typed")));
    EXPECT_EQ(ask(0, [](frmPassword& p) {
                  p.show();
                  QTest::keyClicks(p.txtPassword[0], QStringLiteral("typed"));
                  QTest::keyClick(p.txtPassword[0], Qt::Key_Escape);
              }),
              std::nullopt);
}

TEST_F(PasswordPromptTest, ModesLayOutTheWindow)
{
    struct Case {
        int mode;
        QString caption;
        QString label;
        bool failSafePanel;
        bool typedTwice;
    };
    // Mode 1 shares its caption and label with mode 0 and differs by the failsafe panel; mode 2
    // changes both texts and adds the confirmation box.
    const Case cases[] = {{0, "Login", "&Password:", false, false},
                          {1, "Login", "&Password:", true, false},
                          {2, "Change Password", "&New Password:", false, true}};
    for (const Case& c : cases) {
        frmPassword& prompt = ui::defaultInstance<frmPassword>();
        prompt.Mode(c.mode);
        EXPECT_EQ(prompt.Caption(), c.caption) << c.mode;
        EXPECT_EQ(prompt.lblLabels[1]->text(), c.label) << c.mode;
        // Every mode hides what is typed.
        for (QLineEdit* box : {prompt.txtPassword[0], prompt.txtPassword[1], prompt.txtConfirm})
            EXPECT_EQ(box->echoMode(), QLineEdit::Password) << c.mode;
        // The prompt is not shown here, so isVisible would be false in each mode. isVisibleTo
        // tells whether the widget would appear if the prompt were shown.
        EXPECT_EQ(prompt.picPanel[1]->isVisibleTo(&prompt), c.failSafePanel) << c.mode;
        EXPECT_EQ(prompt.txtConfirm->isVisibleTo(&prompt), c.typedTwice) << c.mode;
        // The last case leaves the caption "Change Password", so the "Login" expected after the
        // loop has to come from a new start and not from leftover state.
        prompt.Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The next use starts fresh.
    EXPECT_EQ(ui::defaultInstance<frmPassword>().Caption(), "Login");
}

// Pasting a copied line into the prompt's masked boxes (Ctrl+V) takes it up
// to its line break, at log-in, at the failsafe question and for a new
// password typed twice.
TEST_F(PasswordPromptTest, APastedLineBreakIsNoPartOfWhatIsEntered)
{
    // Goes through the real clipboard and key press, since setText would bypass the paste handling
    // under test. The click comes first to put the focus in the box.
    const auto paste = [](QLineEdit* box, const QString& text) {
        QApplication::clipboard()->setText(text);
        QTest::mouseClick(box, Qt::LeftButton);
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    };
    EXPECT_EQ(ask(frmPassword::ModePassword, [&](frmPassword& p) {
                  p.show();
                  paste(p.txtPassword[0], QStringLiteral("ab12cd34\n"));
                  QTest::keyClick(p.txtPassword[0], Qt::Key_Return);
              }),
              std::optional<QString>(QStringLiteral("ab12cd34")));
    // A two-character break must go completely: "Rex\r\n" has to give the three letters, with no
    // carriage return left behind.
    EXPECT_EQ(ask(frmPassword::ModeFailSafe, [&](frmPassword& p) {
                  p.show();
                  paste(p.txtPassword[1], QStringLiteral("Rex\r\n"));
                  QTest::keyClick(p.txtPassword[1], Qt::Key_Return);
              }),
              std::optional<QString>(QStringLiteral("Rex")));
    // The two pastes differ after the break. Both must be cut to "ab12cd34" to match, so keeping
    // "second line" in the confirmation would make the entries unequal.
    EXPECT_EQ(ask(frmPassword::ModeChangePassword, [&](frmPassword& p) {
                  p.show();
                  paste(p.txtPassword[0], QStringLiteral("ab12cd34\n"));
                  paste(p.txtConfirm, QStringLiteral("ab12cd34\nsecond line"));
                  QTest::mouseClick(p.cmdGo[0], Qt::LeftButton);
              }),
              std::optional<QString>(QStringLiteral("ab12cd34")));
    // Covers all three prompts above, because the hook collects messages over the whole test.
    EXPECT_TRUE(hook_.messages.empty());
}
