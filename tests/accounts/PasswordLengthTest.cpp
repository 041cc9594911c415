/*
 * Types 255 characters into the password and failsafe boxes of the new-account wizard and the
 * prompt, then shows that such a password also opens the lock. The first test walks a table of
 * cases whose functions bring a window to the wanted box and hand it back, and unloads the windows
 * after each case. The second stores an account, locks the main window and answers the unlock
 * prompt from a script. That script must be registered before the click that opens the prompt,
 * because it runs while the prompt is up.
 */
#include "accounts/AccountSecret.h"
#include "accounts/clsLatchkeep.h"
#include "accounts/frmHidden.h"
#include "accounts/frmNewAccount.h"
#include "accounts/frmPassword.h"
#include "core/Globals.h"
#include "core/clsSecurityOptions.h"
#include "core/clsUserOptions.h"
#include "mainwindow/frmContainer.h"
#include "platform/os/Clock.h"
#include "support/AccountFixture.h"
#include "support/DialogTyping.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>

namespace {

// 255 characters that are not all alike, so that a box cutting them
// anywhere shows it.
QString longestPassword()
{
    // The letters run a to z and start over; the last one, at index 254, is 254 % 26 = 20, a 'u'.
    // The 'z' typed later therefore differs from the letter it would follow or replace.
    QString text;
    for (int i = 0; i < 255; ++i) text += QChar(u'a' + i % 26);
    return text;
}

class PasswordLengthTest : public AccountFixture {
protected:
    void TearDown() override
    {
        // Runs after a failed assertion too, so the time set in the lock test does not reach the
        // tests that follow.
        os::Clock::reset();
        AccountFixture::TearDown();
    }

    static void unloadAll()
    {
        ui::UnloadEveryForm();
        // Forms deleted through deleteLater stay alive until control returns to an event loop. No
        // loop runs between cases, so the pending deletions are carried out here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

} // namespace

TEST_F(PasswordLengthTest, EveryPasswordBoxTakesTheLongestPasswordAndNoMore)
{
    // Each case opens a window as its user reaches the box and returns the box.
    struct Case {
        const char* box;
        std::function<QLineEdit*()> open;
    };
    // Takes a pointer to member because the confirmation box is a field of its own, while
    // promptBox picks from the txtPassword array by index. Both values are captured by copy, since
    // the returned function outlives this call.
    const auto prompt = [](int mode, QLineEdit* frmPassword::*box) {
        return [mode, box] {
            frmPassword& p = ui::defaultInstance<frmPassword>();
            p.Mode(mode);
            p.show();
            return p.*box;
        };
    };
    const auto promptBox = [](int mode, int box) {
        return [mode, box] {
            frmPassword& p = ui::defaultInstance<frmPassword>();
            p.Mode(mode);
            p.show();
            return p.txtPassword[static_cast<size_t>(box)];
        };
    };
    const auto wizardPassword = [](QLineEdit* frmNewAccount::*box) {
        return [box] {
            frmNewAccount& w = ui::defaultInstance<frmNewAccount>();
            w.show();
            // Two clicks lead from the wizard's first page to its passwords, so the count holds
            // just for a freshly loaded wizard.
            for (int i = 0; i < 2; ++i) QTest::mouseClick(w.cmdAction[1], Qt::LeftButton);
            return w.*box;
        };
    };
    const auto wizardAnswer = [](bool again) {
        return [again] {
            frmNewAccount& w = ui::defaultInstance<frmNewAccount>();
            w.show();
            for (int i = 0; i < 3; ++i) QTest::mouseClick(w.cmdAction[1], Qt::LeftButton);
            // The answer boxes are one page further on, and the space bar toggles the check box
            // before one of them is returned.
            QTest::keyClick(w.chkSecurity[1], Qt::Key_Space);
            return again ? w.txtConfirmAnswer : w.txtFailSafe[1];
        };
    };
    const Case cases[] = {
        {"wizard password", wizardPassword(&frmNewAccount::txtPassword)},
        {"wizard password again", wizardPassword(&frmNewAccount::txtConfirmPassword)},
        {"wizard failsafe answer", wizardAnswer(false)},
        {"wizard failsafe answer again", wizardAnswer(true)},
        {"prompt: password", promptBox(frmPassword::ModePassword, 0)},
        {"prompt: failsafe answer", promptBox(frmPassword::ModeFailSafe, 1)},
        {"prompt: new password", promptBox(frmPassword::ModeChangePassword, 0)},
        {"prompt: new password again", prompt(frmPassword::ModeChangePassword, &frmPassword::txtConfirm)},
    };
    const QString longest = longestPassword();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        QLineEdit* box = c.open();
        ASSERT_TRUE(box->isEnabled());
        QTest::keyClicks(box, longest);
        EXPECT_EQ(box->text(), longest);
        // One more character is not taken.
        QTest::keyClick(box, Qt::Key_Z);
        EXPECT_EQ(box->text(), longest);
        // The four wizard cases share the default instance. Left loaded, it would start the next
        // case on the page where the last one stopped, and the click counts would lead elsewhere.
        unloadAll();
    }
}

// The longest password typed into the unlock prompt opens the lock, and so
// it does with a mark, a skin tone or a joiner typed after its last letter,
// which the full box does not take.
TEST_F(PasswordLengthTest, TheLockOpensToTheLongestPassword)
{
    const QString longest = longestPassword();
    const long id = addAccount({QStringLiteral("Ann"), QString(), longest});
    gUserOptions->UserID(id);
    // The session gets the password as the USERS row holds it, not the text typed at the prompt.
    gSecurityOptions->Password(valueOf(QStringLiteral("SELECT Password FROM USERS WHERE UserID = ?"), id));
    gSecurityOptions->LatchEnabled(true);
    gSecurityOptions->LatchTimeout(10);
    gSecurityOptions->LatchPassbackRequired(true);
    Latchkeep().Reset();
    os::Clock::set(QDateTime(QDate(2026, 3, 4), QTime(9, 0)));
    frmContainer& main = ui::defaultInstance<frmContainer>();
    main.show();

    struct After {
        const char* what;
        QString typed;
    };
    // In UTF-16 the skin tone is a surrogate pair, two QChars, while the mark and the joiner are
    // one each. The empty text is the plain case to compare with.
    const After typedAfter[] = {{"nothing", QString()},
                                {"a mark", QStringLiteral("\u0301")},
                                {"a skin tone", QStringLiteral("\U0001F3FD")},
                                {"a joiner", QStringLiteral("\u200d")}};
    for (const After& after : typedAfter) {
        SCOPED_TRACE(after.what);
        main.LockNow();
        ASSERT_NE(ui::loadedInstance<frmHidden>(), nullptr);
        // The references to longest and after stay valid because the prompt opens and closes
        // within this turn of the loop.
        hook_.modalScripts[QStringLiteral("frmPassword")] = [&](ui::Form& form) {
            auto& prompt = static_cast<frmPassword&>(form);
            activateDialog(prompt);
            // A failed assertion here leaves the script, not the test, so OK is then never
            // clicked.
            ASSERT_EQ(QApplication::focusWidget(), prompt.txtPassword[0]);
            QTest::keyClicks(prompt.txtPassword[0], longest);
            typeText(prompt.txtPassword[0], after.typed);
            QTest::mouseClick(prompt.cmdGo[0], Qt::LeftButton);
        };
        ui::loadedInstance<frmHidden>()->mnuPopupItem_Click(0);

        EXPECT_EQ(ui::loadedInstance<frmHidden>(), nullptr) << "still locked";
        EXPECT_TRUE(main.isVisible());
        EXPECT_TRUE(hook_.messages.empty()) << hook_.messages.front().prompt.toStdString();
        // Messages pile up in the hook, so one turn's message would otherwise fail the turns after
        // it.
        hook_.messages.clear();
    }
}
