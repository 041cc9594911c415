/*
 * Drives the Options dialog by simulated clicks and keys to change the account's password and
 * failsafe answer, then checks what became of them. A result is looked for in several places that
 * must agree: the USERS row, gSecurityOptions, the SAFE_KEYS rows and a sealed HBox entry that has
 * to stay readable. The fixture's hook_ runs the scripts that answer modal forms and records
 * messages and form names, so tests that go round more than once clear its messages between
 * rounds. Several tests end with a log-out and a new log-in, because the log-out writes the
 * options back and could undo or revive a change.
 */
#include "OptionsFixture.h"

#include "accounts/AccountSecret.h"
#include "accounts/clsLogout.h"
#include "accounts/frmPassword.h"
#include "core/clsSecurityOptions.h"
#include "core/clsUserOptions.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>

namespace {

// The entry sealed in SetUp is not sealed again by a test. If it can still be read after a secret
// has changed, the key itself survived and only its wraps were replaced.
class OptionsPasswordTest : public OptionsFixture {
protected:
    void SetUp() override
    {
        // The base must be set up first: addEntry needs the database and the user it provides.
        OptionsFixture::SetUp();
        entry = addEntry(QStringLiteral("locker 12-34"));
    }

    // Stores the secret sealed for this user and returns the new row's id. The id has to be taken
    // straight after the INSERT, since another insert would replace it.
    qint64 addEntry(const QString& secret)
    {
        database().execute(QStringLiteral("INSERT INTO HBox (UserID, Caption, Info) VALUES (?, 'gym', ?)"),
                           {static_cast<qint64>(user), SafeKey::Seal(static_cast<qint32>(user), secret)});
        return database().lastInsertId();
    }
    // Fetches the sealed text from the database on each call and opens it with SafeKey, so the
    // result depends on the key as it is now. Only the text is returned: a failed read shows up as
    // a text that differs from the expected one.
    QString readEntry()
    {
        return SafeKey::Read(static_cast<qint32>(user),
                             database().scalar(QStringLiteral("SELECT Info FROM HBox WHERE EntryID = ?"), {entry}))
            .text;
    }
    // The query is passed without a value for its placeholder; scalar has to bind the user's id.
    QString storedPassword() { return scalar(QStringLiteral("SELECT Password FROM USERS WHERE UserID = ?")); }
    QString storedAnswer() { return scalar(QStringLiteral("SELECT FailSafeAnswer FROM USERS WHERE UserID = ?")); }
    // Puts the user's wraps into one string, such as "1:aa|2:bb" for a row of Kind 1 and one of
    // Kind 2. The inner query sorts them by Kind, so two snapshots can be compared as plain
    // strings.
    QString keyRows()
    {
        return scalar(QStringLiteral("SELECT group_concat(Kind || ':' || Wrapped, '|') FROM (SELECT * FROM "
                                     "SAFE_KEYS WHERE UserID = ? ORDER BY Kind)"));
    }
    // Makes SQLite abort any INSERT into or DELETE from SAFE_KEYS. Both are needed, as storing a
    // secret adds a wrap while emptying one removes it. USERS stays writable, so a test can tell
    // whether the hash is held back when its wrap fails. The triggers remain until they are
    // dropped by name.
    void refuseKeyWrites()
    {
        database().execute(QStringLiteral("CREATE TRIGGER no_wraps BEFORE INSERT ON SAFE_KEYS BEGIN SELECT "
                                          "RAISE(ABORT, 'refused'); END"));
        database().execute(QStringLiteral("CREATE TRIGGER no_unwraps BEFORE DELETE ON SAFE_KEYS BEGIN SELECT "
                                          "RAISE(ABORT, 'refused'); END"));
    }

    // Presses "Change Password...", answers the prompt with `typed` in both
    // boxes (OK) or cancels it (nothing), and finishes with OK once the
    // dialog is back.
    void changePassword(const std::optional<QString>& typed)
    {
        changePassword([&](frmPassword& prompt) {
            // Only nullopt cancels. An empty string is still a typed value and would be confirmed
            // with OK.
            if (!typed) {
                click(prompt.cmdGo[1]);
                return;
            }
            typeTwice(prompt, *typed, *typed);
            click(prompt.cmdGo[0]);
        });
    }
    // Types at the end of what the boxes hold and clears nothing first. A second call on the same
    // prompt works only because a refusal has emptied both boxes; otherwise the texts would run
    // together.
    static void typeTwice(frmPassword& prompt, const QString& first, const QString& second)
    {
        QTest::mouseClick(prompt.txtPassword[0], Qt::LeftButton);
        QTest::keyClicks(prompt.txtPassword[0], first);
        QTest::mouseClick(prompt.txtConfirm, Qt::LeftButton);
        QTest::keyClicks(prompt.txtConfirm, second);
    }
    // The same with the prompt answered by `answer`.
    void changePassword(const std::function<void(frmPassword&)>& answer)
    {
        // Starts as false and is set only inside the prompt's script, so the check after
        // showOptions also fails if the prompt never came up.
        bool hiddenMeanwhile = false;
        hook_.modalScripts[QStringLiteral("frmPassword")] = [&](ui::Form& form) {
            // The cast holds because the script is registered under the name of this very form.
            auto& prompt = static_cast<frmPassword&>(form);
            const frmOptions* options = ui::loadedInstance<frmOptions>();
            hiddenMeanwhile = options && !options->isVisible();
            EXPECT_EQ(prompt.Caption(), QStringLiteral("Change Password"));
            EXPECT_EQ(prompt.lblLabels[1]->text(), QStringLiteral("&New Password:"));
            // Both boxes hide what is typed.
            EXPECT_EQ(prompt.txtPassword[0]->echoMode(), QLineEdit::Password);
            EXPECT_EQ(prompt.txtConfirm->echoMode(), QLineEdit::Password);
            EXPECT_TRUE(prompt.txtConfirm->isVisible());
            answer(prompt);
        };
        // The callback runs once per showing. The first opens the prompt and returns; when the
        // prompt has closed, Options is shown again and the callback comes back with showing 2,
        // where OK ends the round.
        showOptions([&](frmOptions& d, int showing) {
            if (showing == 1) {
                clickTab(d, 3);
                click(d.cmdChangePassword);
                return;
            }
            // Back as it was left, on the same tab.
            EXPECT_TRUE(d.isVisible());
            EXPECT_EQ(d.CurrentTab(), 3);
            click(d.cmdOK);
        });
        EXPECT_TRUE(hiddenMeanwhile);
        // Options is listed twice because it is hidden for the prompt and then shown as a modal
        // form anew.
        EXPECT_EQ(hook_.modalForms,
                  (std::vector<QString>{QStringLiteral("frmOptions"), QStringLiteral("frmPassword"),
                                        QStringLiteral("frmOptions")}));
        EXPECT_EQ(ui::loadedInstance<frmPassword>(), nullptr);
        // Emptied so that a second call in the same test compares only its own three forms.
        hook_.modalForms.clear();
    }

    // Row id of the sealed entry, which readEntry looks up; 0 until SetUp has inserted it.
    qint64 entry = 0;
};

} // namespace

// The new password is stored hashed with the key's new wrap at once: the
// options hold the new hash (which the log-out writes back), the old
// password stops working, the new one opens the safe.
TEST_F(OptionsPasswordTest, ANewPasswordOpensTheSafeAndSurvivesTheLogOut)
{
    changePassword(QStringLiteral("n3w pass"));

    EXPECT_TRUE(hook_.messages.empty());
    const QString stored = storedPassword();
    // The column holds a hash, so the password is checked with Verify and not by comparing
    // strings.
    EXPECT_TRUE(AccountSecret::Verify(stored, QStringLiteral("n3w pass")));
    EXPECT_EQ(gSecurityOptions->Password(), stored);
    EXPECT_TRUE(gSecurityOptions->PasswordsRequired());
    EXPECT_EQ(readEntry(), QStringLiteral("locker 12-34"));

    clsLogout().DoLogout();
    EXPECT_EQ(storedPassword(), stored);
    // The old password is tried first, so the entry read at the end relies on the log-in with the
    // new one.
    EXPECT_FALSE(login(QStringLiteral("ann"), QStringLiteral("Secret1")));
    ASSERT_TRUE(login(QStringLiteral("ann"), QStringLiteral("n3w pass")));
    EXPECT_EQ(readEntry(), QStringLiteral("locker 12-34"));
}

// One typo in a new password would lock the user out: two boxes that differ
// are refused with a word, the prompt waits with both emptied, and nothing
// changes until they agree.
TEST_F(OptionsPasswordTest, TwoDifferentNewPasswordsAreRefusedAndChangeNothing)
{
    const QString stored = storedPassword();
    const QString keys = keyRows();
    // The cancelled round has to come first: it leaves the account untouched, so the snapshots
    // taken above still hold for the round that does change the password.
    for (bool retyped : {false, true}) {
        SCOPED_TRACE(retyped ? "typed again alike" : "cancelled");
        hook_.messages.clear();
        bool waited = false;
        changePassword([&](frmPassword& prompt) {
            typeTwice(prompt, QStringLiteral("n3w pass"), QStringLiteral("n3w pas5"));
            click(prompt.cmdGo[0]);
            // Noted right after the refused OK, while the prompt should still be open; either way
            // of going on closes it.
            waited = prompt.IsModalShown() && prompt.isVisible();
            EXPECT_EQ(prompt.txtPassword[0]->text(), QString());
            EXPECT_EQ(prompt.txtConfirm->text(), QString());
            EXPECT_EQ(storedPassword(), stored);
            if (!retyped) {
                click(prompt.cmdGo[1]);
                return;
            }
            typeTwice(prompt, QStringLiteral("n3w pass"), QStringLiteral("n3w pass"));
            click(prompt.cmdGo[0]);
        });
        EXPECT_TRUE(waited);
        // An assertion that stops the test, because the next line reads the first message.
        ASSERT_FALSE(hook_.messages.empty());
        EXPECT_TRUE(hook_.messages[0].prompt.contains(QStringLiteral("not the same")))
            << hook_.messages[0].prompt.toStdString();
        EXPECT_EQ(hook_.messages.size(), 1u);
        // The retyped round has stored a new password, so the checks for an unchanged account
        // apply to the cancelled round alone. The checks after the loop cover this one.
        if (retyped) break;
        EXPECT_EQ(storedPassword(), stored);
        EXPECT_EQ(gSecurityOptions->Password(), stored);
        EXPECT_EQ(keyRows(), keys);
    }
    EXPECT_TRUE(AccountSecret::Verify(storedPassword(), QStringLiteral("n3w pass")));
    EXPECT_EQ(readEntry(), QStringLiteral("locker 12-34"));
}

// The failsafe answer likewise: two answer boxes that differ stop OK with a
// word; the dialog stays and nothing of it is stored.
TEST_F(OptionsPasswordTest, TwoDifferentFailsafeAnswersAreRefusedAndChangeNothing)
{
    const QString answer = storedAnswer();
    const QString keys = keyRows();
    bool stayed = false;
    showOptions([&](frmOptions& d) {
        clickTab(d, 3);
        EXPECT_EQ(d.txtConfirmAnswer->echoMode(), QLineEdit::Password);
        EXPECT_EQ(d.txtConfirmAnswer->text(), frmOptions::kAnswerMask);
        // Adds "!" to the question as well, so that a refused OK has a second change to hold back:
        // the question must still read "Pet?" afterwards. End puts the cursor behind the text
        // wherever the click landed, and Tab leads on to the answer box.
        QTest::mouseClick(d.txtQuestion, Qt::LeftButton);
        QTest::keyClick(d.txtQuestion, Qt::Key_End);
        QTest::keyClick(d.txtQuestion, Qt::Key_Exclam);
        QTest::keyClick(d.txtQuestion, Qt::Key_Tab);
        ASSERT_TRUE(d.txtAnswer->hasFocus());
        QTest::keyClicks(d.txtAnswer, QStringLiteral("Fido"));
        QTest::keyClick(d.txtAnswer, Qt::Key_Tab);
        ASSERT_TRUE(d.txtConfirmAnswer->hasFocus());
        EXPECT_EQ(d.txtConfirmAnswer->text(), QString()) << "the mask went with the first key";
        QTest::keyClicks(d.txtConfirmAnswer, QStringLiteral("Fifo"));
        click(d.cmdOK);
        // Read before Cancel, which closes the dialog.
        stayed = d.IsModalShown() && d.isVisible();
        EXPECT_EQ(storedAnswer(), answer);
        click(d.cmdCancel);
    });
    EXPECT_TRUE(stayed);
    ASSERT_EQ(hook_.messages.size(), 1u);
    EXPECT_TRUE(hook_.messages[0].prompt.contains(QStringLiteral("not the same")));
    EXPECT_EQ(storedAnswer(), answer);
    EXPECT_EQ(gSecurityOptions->FailSafeAnswer(), answer);
    EXPECT_EQ(gSecurityOptions->FailSafeQuestion(), QStringLiteral("Pet?"));
    EXPECT_EQ(keyRows(), keys);
    // The log-out writes the options back, so a refused answer left in them would reach the
    // database here and the old one would stop working.
    clsLogout().DoLogout();
    ASSERT_TRUE(loginByAnswer(QStringLiteral("ann"), QStringLiteral("Rex")));
}

// changePassword still leaves Options with OK, so this also shows that OK by itself writes no
// password.
TEST_F(OptionsPasswordTest, ACancelledPromptLeavesThePasswordAsItWas)
{
    const QString stored = storedPassword();
    const QString keys = keyRows();
    changePassword(std::nullopt);
    EXPECT_EQ(storedPassword(), stored);
    EXPECT_EQ(gSecurityOptions->Password(), stored);
    EXPECT_EQ(keyRows(), keys);
    EXPECT_TRUE(hook_.messages.empty());
}

// A change that cannot be written is shown; the old password stays in
// force everywhere, the safe included.
TEST_F(OptionsPasswordTest, AFailedChangeIsShownAndTheOldPasswordStays)
{
    // The snapshots are taken before the writes are blocked and serve as the state that must
    // survive. Password must not change although only SAFE_KEYS refuses: hash and wrap are stored
    // together or not at all.
    const QString stored = storedPassword();
    const QString keys = keyRows();
    refuseKeyWrites();
    changePassword(QStringLiteral("never"));

    ASSERT_EQ(hook_.messages.size(), 1u);
    EXPECT_EQ(hook_.messages[0].title, QStringLiteral("Change Password"));
    EXPECT_EQ(storedPassword(), stored);
    EXPECT_EQ(gSecurityOptions->Password(), stored);
    EXPECT_EQ(keyRows(), keys);
    clsLogout().DoLogout();
    EXPECT_FALSE(login(QStringLiteral("ann"), QStringLiteral("never")));
    ASSERT_TRUE(login(QStringLiteral("ann"), QStringLiteral("Secret1")));
    EXPECT_EQ(readEntry(), QStringLiteral("locker 12-34"));
}

// A new password is taken at once: Cancel afterwards keeps it. An empty
// one clears "required" until OK stores the ticked box again.
TEST_F(OptionsPasswordTest, AnEmptyPasswordClearsRequiredUntilOkStoresTheBox)
{
    // Confirms the prompt with both boxes left empty. The changePassword helper does not fit here,
    // because it always ends with OK and this test needs Cancel too.
    hook_.modalScripts[QStringLiteral("frmPassword")] = [](ui::Form& form) {
        click(static_cast<frmPassword&>(form).cmdGo[0]);
    };
    for (bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        // Set again for each round, since the Cancel round leaves it false.
        gSecurityOptions->PasswordsRequired(true);
        showOptions([&](frmOptions& d, int showing) {
            if (showing == 1) {
                clickTab(d, 3);
                click(d.cmdChangePassword);
                return;
            }
            EXPECT_FALSE(gSecurityOptions->PasswordsRequired());
            // The box keeps its tick from before the prompt although the option is already
            // cleared. That is why OK turns the option back on, while Cancel leaves it off.
            EXPECT_TRUE(d.chkPasswordOnStart->isChecked());
            click(ok ? d.cmdOK : d.cmdCancel);
        });
        EXPECT_EQ(storedPassword(), QString());
        EXPECT_EQ(gSecurityOptions->Password(), QString());
        EXPECT_EQ(gSecurityOptions->PasswordsRequired(), ok);
    }
}

// The answer box shows a fixed mask while an answer is stored, never the
// stored hash; OK without typing in it changes nothing.
TEST_F(OptionsPasswordTest, TheAnswerBoxShowsAMaskNeverTheStoredHash)
{
    const QString answer = storedAnswer();
    const QString keys = keyRows();
    // An answer must be stored for this test to mean anything: an empty string is contained in any
    // text, so the check against the hash below could not hold.
    ASSERT_TRUE(AccountSecret::IsSet(answer));
    showOptions([&](frmOptions& d) {
        clickTab(d, 3);
        EXPECT_EQ(d.txtAnswer->text(), frmOptions::kAnswerMask);
        EXPECT_FALSE(d.txtAnswer->text().contains(answer));
        EXPECT_EQ(d.txtAnswer->echoMode(), QLineEdit::Password);
        EXPECT_EQ(d.txtQuestion->text(), QStringLiteral("Pet?"));
        // Changes the question only, so OK does have something to store while the untouched mask
        // must not be taken for a new answer.
        QTest::keyClick(d.txtQuestion, Qt::Key_Exclam);
        click(d.cmdOK);
    });
    EXPECT_EQ(gSecurityOptions->FailSafeQuestion(), QStringLiteral("Pet?!"));
    EXPECT_EQ(storedAnswer(), answer);
    EXPECT_EQ(gSecurityOptions->FailSafeAnswer(), answer);
    EXPECT_EQ(keyRows(), keys);

    // An account without an answer sees an empty box.
    ASSERT_TRUE(SafeKey::ChangeSecret(database(), static_cast<qint32>(user), SafeKey::Secret::Answer, QString()));
    showOptions([](frmOptions& d) {
        EXPECT_EQ(d.txtAnswer->text(), QString());
        click(d.cmdCancel);
    });
}

// A typed answer is stored at once with its wrap (Apply), so a failsafe
// log-in opens the safe; emptying the box drops the answer and its wrap.
TEST_F(OptionsPasswordTest, ATypedAnswerIsRewrappedAndAnEmptiedOneDropped)
{
    showOptions([&](frmOptions& d) {
        clickTab(d, 3);
        d.txtAnswer->setFocus();
        QTest::keyClicks(d.txtAnswer, QStringLiteral("Fido"));
        EXPECT_EQ(d.txtAnswer->text(), QStringLiteral("Fido"));
        QTest::keyClicks(d.txtConfirmAnswer, QStringLiteral("Fido"));
        // Apply stores the answer and keeps the dialog open, so the mask can be seen coming back.
        // The Cancel after it must not take back what was applied.
        click(d.cmdApply);
        EXPECT_TRUE(AccountSecret::Verify(storedAnswer(), QStringLiteral("Fido")));
        EXPECT_EQ(d.txtAnswer->text(), frmOptions::kAnswerMask);
        click(d.cmdCancel);
    });
    EXPECT_EQ(gSecurityOptions->FailSafeAnswer(), storedAnswer());
    clsLogout().DoLogout();
    EXPECT_FALSE(loginByAnswer(QStringLiteral("ann"), QStringLiteral("Rex")));
    ASSERT_TRUE(loginByAnswer(QStringLiteral("ann"), QStringLiteral("Fido")));
    EXPECT_EQ(readEntry(), QStringLiteral("locker 12-34"));

    // Makes sure the answer's wrap, Kind 2, is there before it is dropped; otherwise its absence
    // at the end would prove nothing. The password's wrap, Kind 1, has to remain.
    ASSERT_TRUE(keyRows().contains(QLatin1String("2:")));
    showOptions([&](frmOptions& d) {
        clickTab(d, 3);
        d.txtAnswer->setFocus();
        // One Backspace is enough: the mask goes as a whole and not by one character. The second
        // box needs no typing, as it loses its mask too.
        QTest::keyClick(d.txtAnswer, Qt::Key_Backspace);
        EXPECT_EQ(d.txtAnswer->text(), QString());
        click(d.cmdOK);
    });
    EXPECT_EQ(storedAnswer(), QString());
    EXPECT_EQ(gSecurityOptions->FailSafeAnswer(), QString());
    EXPECT_FALSE(keyRows().contains(QLatin1String("2:")));
    EXPECT_TRUE(keyRows().contains(QLatin1String("1:")));
}

TEST_F(OptionsPasswordTest, AFailedAnswerChangeIsShownAndTheOldAnswerStays)
{
    const QString answer = storedAnswer();
    refuseKeyWrites();
    // Covers both kinds of change, a new answer and a dropped one; the two triggers between them
    // refuse both.
    for (const QString& typed : {QStringLiteral("Fido"), QString()}) {
        SCOPED_TRACE(typed.toStdString());
        hook_.messages.clear();
        showOptions([&](frmOptions& d) {
            clickTab(d, 3);
            d.txtAnswer->setFocus();
            // Removes the mask before typing. For the empty case the typing below adds nothing, so
            // the box stays empty and OK asks for the answer to be dropped.
            QTest::keyClick(d.txtAnswer, Qt::Key_Backspace);
            QTest::keyClicks(d.txtAnswer, typed);
            QTest::keyClicks(d.txtConfirmAnswer, typed);
            EXPECT_EQ(d.txtAnswer->text(), typed);
            EXPECT_TRUE(d.txtAnswer->isEnabled());
            click(d.cmdOK);
            // Nothing was stored: the dialog stays with the choices made.
            EXPECT_TRUE(d.IsModalShown() && d.isVisible());
            click(d.cmdCancel);
        });
        ASSERT_EQ(hook_.messages.size(), 1u);
        EXPECT_TRUE(hook_.messages[0].prompt.contains(QStringLiteral("The old answer is still in force")))
            << hook_.messages[0].prompt.toStdString();
        EXPECT_EQ(storedAnswer(), answer);
        EXPECT_EQ(gSecurityOptions->FailSafeAnswer(), answer);
    }
    // The triggers go before the log-in, so that the old answer alone decides whether it works.
    database().execute(QStringLiteral("DROP TRIGGER no_wraps"));
    database().execute(QStringLiteral("DROP TRIGGER no_unwraps"));
    SafeKey::Wipe();
    ASSERT_TRUE(loginByAnswer(QStringLiteral("ann"), QStringLiteral("Rex")));
    EXPECT_EQ(readEntry(), QStringLiteral("locker 12-34"));
}

// A new password and a failsafe answer pasted with the line break of the
// line they were copied from (Ctrl+V into each masked box) are stored
// without it: the account opens with what can be typed.
TEST_F(OptionsPasswordTest, APastedLineBreakIsNoPartOfANewPasswordOrAnswer)
{
    // Replaces the clipboard, clicks the box to focus it and pastes with Ctrl+V, so the text takes
    // the same way in as a user's paste.
    const auto paste = [](QLineEdit* box, const QString& text) {
        QApplication::clipboard()->setText(text);
        QTest::mouseClick(box, Qt::LeftButton);
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    };
    changePassword([&](frmPassword& prompt) {
        // The two boxes get different line endings on purpose. Both must come down to "n3w pass",
        // or the prompt would refuse them as not the same and leave a message.
        paste(prompt.txtPassword[0], QStringLiteral("n3w pass\n"));
        paste(prompt.txtConfirm, QStringLiteral("n3w pass\r\n"));
        click(prompt.cmdGo[0]);
    });
    EXPECT_TRUE(hook_.messages.empty());
    EXPECT_TRUE(AccountSecret::Verify(storedPassword(), QStringLiteral("n3w pass")));

    showOptions([&](frmOptions& d) {
        clickTab(d, 3);
        paste(d.txtAnswer, QStringLiteral("Fido\n"));
        paste(d.txtConfirmAnswer, QStringLiteral("Fido\n"));
        // The paste has to replace the mask, as typing does, and lose its line break: the box
        // holds just the four letters.
        EXPECT_EQ(d.txtAnswer->text(), QStringLiteral("Fido"));
        click(d.cmdOK);
    });
    EXPECT_TRUE(hook_.messages.empty());
    EXPECT_TRUE(AccountSecret::Verify(storedAnswer(), QStringLiteral("Fido")));
    clsLogout().DoLogout();
    ASSERT_TRUE(loginByAnswer(QStringLiteral("ann"), QStringLiteral("Fido")));
    EXPECT_EQ(readEntry(), QStringLiteral("locker 12-34"));
}
