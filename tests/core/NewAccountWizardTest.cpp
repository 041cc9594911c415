/*
 * Drives the new-account wizard through its own widgets and checks the outcome in the window, in
 * the message boxes recorded by hook_ and in the USERS table. A fixture lays out a program folder
 * and connects the global database before a test, then unloads the windows and drops the globals
 * after it. Some tests act on the default wizard instance directly, others run a script while it
 * is shown modally, going from panel 0 to panel 4 with Next and then pressing Finish. The wizard
 * outlives its modal show, so the resulting user name and password are read from it afterwards.
 * Tests that loop over several cases unload it after each round, because the next round must start
 * on panel 0 with empty boxes.
 */
#include "accounts/AccountSecret.h"
#include "accounts/clsNewAccount.h"
#include "accounts/frmNewAccount.h"
#include "core/Globals.h"
#include "core/clsDBC.h"
#include "core/clsErrors.h"
#include "core/frmProgress.h"
#include "core/modHelp.h"
#include "platform/os/Clock.h"
#include "platform/ui/ScreenPointer.h"
#include "platform/ui/Twips.h"
#include "support/DialogTyping.h"
#include "support/TestProgramFolder.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTest>
#include <QTextDocument>
#include <functional>

namespace {

// One set of inputs for fill(). It has a single password and a single answer, which fill() writes
// to both the box and its confirmation, so differing pairs cannot be expressed with it and have to
// be typed by the test itself.
struct Entries {
    QString name;
    bool usePassword = true;
    QString password;
    bool useFailsafe = false;
    QString question;
    QString answer;
};

// The defaults let a case spell out just what it needs: entries("Taken!", false) is a name with
// neither password nor failsafe question.
Entries entries(const QString& name, bool usePassword, const QString& password = QString(), bool useFailsafe = false,
                const QString& question = QString(), const QString& answer = QString())
{
    Entries e;
    e.name = name;
    e.usePassword = usePassword;
    e.password = password;
    e.useFailsafe = useFailsafe;
    e.question = question;
    e.answer = answer;
    return e;
}

class NewAccountWizardTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        // The base class goes first, since layOut() and path() work on the program folder it
        // provides.
        ProgramFolderTest::SetUp();
        layOut();
        gErrors = std::make_unique<clsErrors>();
        gDBC = std::make_unique<clsDBC>();
        gDBC->Connect();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs against a
        // database that did not open. TearDown still runs.
        ASSERT_TRUE(gDBC->ConnectIs());
        // Gives every test the same starting time, whatever the machine's clock says.
        os::Clock::set(QDateTime(QDate(2026, 3, 1), QTime(10, 30)));
        modHelp::SetHelpFile(path(QStringLiteral("help")));
    }
    void TearDown() override
    {
        // loadedInstance gives null when no such window is loaded, so nothing is created just to
        // be unloaded. The windows go before the database and the error object, which are still
        // there while they unload.
        if (auto* wizard = ui::loadedInstance<frmNewAccount>()) wizard->Unload();
        if (auto* progress = ui::loadedInstance<frmProgress>()) progress->Unload();
        // Objects released with deleteLater are destroyed when this event is delivered. Sending it
        // here, with no particular receiver, destroys them before gDBC and gErrors are reset
        // instead of at some later point in another test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The pointer shape outlives a test: a successful Finish leaves the hourglass on, which
        // would upset the next test that expects the default pointer.
        ui::setScreenPointer(ui::Pointer::Default);
        gDBC.reset();
        gErrors.reset();
        ProgramFolderTest::TearDown();
    }

    // Gives the same instance that runWizard() shows, which is why results can be read here after
    // the show. Following an Unload, the next call starts over with a new wizard.
    static frmNewAccount& wizard() { return ui::defaultInstance<frmNewAccount>(); }

    // The panel shown: the one enabled at the shown place, all others put away.
    static int shownPanel(frmNewAccount& w)
    {
        // Stays -1 if no panel qualifies, which matches no expected panel number.
        int shown = -1;
        for (int i = 0; i < 5; ++i) {
            QFrame* panel = w.picPanel[i];
            // Place and enabled state must agree. A panel at the shown place but disabled falls to
            // the else branch and fails the position check there, so a half-switched panel is
            // reported with its index.
            if (panel->pos() == QPoint(ui::twips(2280), ui::twipsY(120)) && panel->isEnabled()) {
                EXPECT_EQ(shown, -1) << "two panels shown";
                shown = i;
            } else {
                EXPECT_EQ(panel->pos(), QPoint(ui::twips(-15500), ui::twipsY(-15500))) << i;
                EXPECT_FALSE(panel->isEnabled()) << i;
            }
        }
        return shown;
    }

    // Writes to the widgets directly, so it works whichever panel is shown and needs no focus. It
    // bypasses keyboard and clipboard handling; tests about typing or pasting use real key events
    // instead.
    static void fill(frmNewAccount& w, const Entries& e)
    {
        w.txtUserName->setText(e.name);
        w.txtPassword->setText(e.password);
        w.txtConfirmPassword->setText(e.password);
        w.chkSecurity[0]->setChecked(e.usePassword);
        w.chkSecurity[1]->setChecked(e.useFailsafe);
        w.txtFailSafe[0]->setText(e.question);
        w.txtFailSafe[1]->setText(e.answer);
        w.txtConfirmAnswer->setText(e.answer);
    }
    static void toConfirmation(frmNewAccount& w)
    {
        // Four steps lead from panel 0 to panel 4, so the wizard must still be on panel 0 when
        // this is called.
        for (int i = 0; i < 4; ++i) w.cmdAction[1]->click();
    }

    // Text copied elsewhere, a click into the box, Ctrl+V.
    static void paste(QLineEdit* box, const QString& text)
    {
        QApplication::clipboard()->setText(text);
        QTest::mouseClick(box, Qt::LeftButton);
        // Runs the box's own paste handling, which setText() would bypass and which the tests on
        // line breaks and overlong texts depend on.
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    }

    // Shows the wizard modally; `script` runs while it is shown.
    void runWizard(const std::function<void(frmNewAccount&)>& script)
    {
        // The script must be registered before Show, which returns once the script has run, even
        // when the wizard refused to finish. Scripts can therefore capture the caller's locals by
        // reference. The cast holds because the key names the form class.
        hook_.modalScripts[QStringLiteral("frmNewAccount")] = [script](ui::Form& form) {
            script(static_cast<frmNewAccount&>(form));
        };
        wizard().Show(ui::vbModal);
    }

    // Counts all rows of USERS. Tests compare it with an earlier count, or with 0 where the
    // database has had no account yet.
    long users() { return gDBC->Database()->scalar(QStringLiteral("SELECT COUNT(*) FROM USERS")).toLong(); }
    QString errorLog() const { return readFile(QStringLiteral("error.log")); }
};

} // namespace

TEST_F(NewAccountWizardTest, NextAndPreviousWalkThePanelsAndSetTheButtons)
{
    frmNewAccount& w = wizard();
    EXPECT_EQ(w.Caption(), QStringLiteral("New Account Wizard"));
    // The ampersand marks the Alt shortcut letter and is part of what text() returns.
    EXPECT_EQ(w.cmdAction[0]->text(), QStringLiteral("&Finish"));
    EXPECT_EQ(w.cmdAction[1]->text(), QStringLiteral("&Next >>"));
    EXPECT_EQ(w.cmdAction[2]->text(), QStringLiteral("<< &Previous"));
    EXPECT_EQ(w.cmdAction[3]->text(), QStringLiteral("&Help"));
    // The question box, txtFailSafe[0], is left out on purpose: just the passwords and the answers
    // are masked.
    for (QLineEdit* box : {w.txtPassword, w.txtConfirmPassword, w.txtFailSafe[1], w.txtConfirmAnswer})
        EXPECT_EQ(box->echoMode(), QLineEdit::Password) << box->objectName().toStdString();
    // Each box holds at most 255 characters.
    for (QLineEdit* box : {w.txtUserName, w.txtPassword, w.txtConfirmPassword, w.txtFailSafe[0], w.txtFailSafe[1],
                           w.txtConfirmAnswer}) {
        // setText() cuts at the box's maximum length, so 300 characters become 255. The box is
        // emptied again because the rest of the test goes on with the same wizard.
        box->setText(QString(300, QLatin1Char('x')));
        EXPECT_EQ(box->text().size(), 255) << box->objectName().toStdString();
        box->clear();
    }

    // Panel: Finish, Next, Previous enabled; the default button.
    struct State {
        int panel;
        bool finish, next, previous;
        // Index into cmdAction, either 0 (Finish) or 1 (Next). That is why 1 - defaultButton names
        // the other one: on panel 4 it is 0, and Next at index 1 must not be the default.
        int defaultButton;
    };
    // Previous is off on the first panel alone, Finish is on at the last alone, and the default
    // moves from Next to Finish there because Next is disabled.
    const State states[] = {{0, false, true, false, 1}, {1, false, true, true, 1}, {2, false, true, true, 1},
                            {3, false, true, true, 1},  {4, true, false, true, 0}};
    auto expectState = [&](const State& s) {
        SCOPED_TRACE(s.panel);
        EXPECT_EQ(shownPanel(w), s.panel);
        EXPECT_EQ(w.cmdAction[0]->isEnabled(), s.finish);
        EXPECT_EQ(w.cmdAction[1]->isEnabled(), s.next);
        EXPECT_EQ(w.cmdAction[2]->isEnabled(), s.previous);
        EXPECT_TRUE(w.cmdAction[3]->isEnabled());
        EXPECT_TRUE(w.cmdAction[s.defaultButton]->isDefault());
        EXPECT_FALSE(w.cmdAction[1 - s.defaultButton]->isDefault());
    };
    expectState(states[0]);
    for (int i = 1; i <= 4; ++i) {
        w.cmdAction[1]->click();
        expectState(states[i]);
    }
    // The forward walk ended on panel 4, so the first Previous leads to panel 3. The loop ends on
    // panel 0, where the Enter checks below begin.
    for (int i = 3; i >= 0; --i) {
        w.cmdAction[2]->click();
        expectState(states[i]);
    }
    EXPECT_EQ(ui::screenPointer(), ui::Pointer::Default);
    EXPECT_TRUE(hook_.messages.empty());

    // Enter presses the default button: Next, and on the last panel Finish.
    auto pressEnter = [&] {
        // Sent to the window itself, so the result does not depend on which box has the focus. A
        // fresh event is built for each press because handling changes its accepted flag.
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(&w, &enter);
    };
    pressEnter();
    EXPECT_EQ(shownPanel(w), 1);
    w.txtUserName->setText(QStringLiteral("Enter Key"));
    for (int i = 0; i < 3; ++i) pressEnter();
    EXPECT_EQ(shownPanel(w), 4);
    // No password was entered, and with the box ticked an empty one would be refused as shorter
    // than 4 characters.
    w.chkSecurity[0]->setChecked(false);
    pressEnter();
    // The blank is dropped when the user name is made: "Enter Key" becomes "EnterKey".
    EXPECT_EQ(w.UserNameGet(), QStringLiteral("EnterKey"));
}

TEST_F(NewAccountWizardTest, SecurityBoxesEnableTheirEntries)
{
    frmNewAccount& w = wizard();
    // The panels around them are put away; their own state is what counts.
    auto ownEnabled = [](QWidget* sub) { return sub->isEnabledTo(sub->parentWidget()); };
    EXPECT_TRUE(w.chkSecurity[0]->isChecked());
    EXPECT_FALSE(w.chkSecurity[1]->isChecked());
    EXPECT_TRUE(ownEnabled(w.picSubPanel[0]));
    EXPECT_FALSE(ownEnabled(w.picSubPanel[1]));

    // A box can be clicked only on its own panel.
    w.cmdAction[1]->click();
    w.cmdAction[1]->click();
    // click() does nothing on a disabled button, so the wizard has to stand on panel 2 for this
    // box and on panel 3 for the failsafe one. Panel 2 being shown also makes the plain
    // isEnabled() check on the password box meaningful.
    w.chkSecurity[0]->click();
    EXPECT_FALSE(ownEnabled(w.picSubPanel[0]));
    EXPECT_FALSE(w.txtPassword->isEnabled());
    w.cmdAction[1]->click();
    w.chkSecurity[1]->click();
    EXPECT_TRUE(ownEnabled(w.picSubPanel[1]));
    EXPECT_TRUE(w.txtFailSafe[0]->isEnabled());
    EXPECT_TRUE(w.txtFailSafe[1]->isEnabled());
    w.chkSecurity[1]->click();
    EXPECT_FALSE(ownEnabled(w.picSubPanel[1]));
    // Back on the password panel with the box unticked: focus has nowhere to go, and nothing fails.
    w.cmdAction[2]->click();
    EXPECT_FALSE(w.txtPassword->hasFocus());
    EXPECT_EQ(readFile(QStringLiteral("error.log")), QString());
}

TEST_F(NewAccountWizardTest, TheConfirmationReportShowsTheEntriesButNoSecrets)
{
    frmNewAccount& w = wizard();
    fill(w, entries(QStringLiteral("Ann"), true, QStringLiteral("s3cret!"), true, QStringLiteral("Pet?"),
             QStringLiteral("Rex the dog")));
    toConfirmation(w);
    // The masks have one star per character, blanks included: 7 for "s3cret!" and 11 for "Rex the
    // dog". Name and question appear as entered.
    EXPECT_EQ(w.rtfFinish->toPlainText(),
              QStringLiteral("Account Name: \"Ann\"\nUse Passwords? True\nPassword: \"*******\"\n"
                             "Use FailSafe backup question/Answer? True\n"
                             "Warning: Using this feature could result in someone easily guessing his/her way into "
                             "your account.\nQuestion: \"Pet?\"\nAnswer: \"***********\""));

    // After find() the cursor stands behind the match, and charFormat() describes the character
    // before it, so the format read is that of the last character of the text. A missing text
    // gives a null cursor, which is reported here with the text searched for.
    auto formatOf = [&](const QString& text) {
        QTextCursor found = w.rtfFinish->document()->find(text);
        EXPECT_FALSE(found.isNull()) << text.toStdString();
        return std::pair{found.charFormat(), found.blockFormat()};
    };
    const auto [warningChars, warningBlock] = formatOf(QStringLiteral("Warning: Using"));
    EXPECT_EQ(warningChars.foreground().color(), QColor(255, 0, 0));
    EXPECT_EQ(warningBlock.leftMargin(), ui::twips(200));
    // The question follows the indented red warning, so this shows that the warning's colour and
    // margin do not run on into the next paragraph.
    const auto [questionChars, questionBlock] = formatOf(QStringLiteral("Question:"));
    EXPECT_EQ(questionChars.foreground().color(), QColor(0, 0, 255));
    EXPECT_EQ(questionChars.fontPointSize(), 10);
    EXPECT_EQ(questionBlock.leftMargin(), 0);

    // Back, untick the password, forward again: the report is rewritten.
    w.cmdAction[2]->click();
    // One step back reaches panel 3, while the password box sits on panel 2. setChecked() works on
    // it all the same, where click() would be ignored.
    w.chkSecurity[0]->setChecked(false);
    w.chkSecurity[1]->setChecked(false);
    w.cmdAction[1]->click();
    // With the failsafe question off, the report ends in a line break. With it on, it ends at the
    // answer's closing quote.
    EXPECT_EQ(w.rtfFinish->toPlainText(),
              QStringLiteral("Account Name: \"Ann\"\nUse Passwords? False\n"
                             "Warning: This data in this account is not secure.\n"
                             "Use FailSafe backup question/Answer? False\n"));
    EXPECT_EQ(formatOf(QStringLiteral("Warning: This")).first.foreground().color(), QColor(255, 0, 0));
    EXPECT_EQ(formatOf(QStringLiteral("Use FailSafe")).first.foreground().color(), QColor(0, 0, 255));
    EXPECT_EQ(formatOf(QStringLiteral("Use FailSafe")).second.leftMargin(), 0);
}

TEST_F(NewAccountWizardTest, RefusalsAreShownAndKeepTheWizardOnItsLastPanel)
{
    // An empty string from SetUserName or CreateAccountNew means success, any other text is the
    // refusal. This throwaway object shows that the name is accepted before the account is created
    // without the wizard below.
    ASSERT_EQ(clsNewAccount().SetUserName(QStringLiteral("Taken")), QString());
    {
        clsNewAccount taken;
        taken.SetUserName(QStringLiteral("Taken"));
        ASSERT_EQ(taken.CreateAccountNew(), QString());
    }
    const long before = users();
    struct Case {
        Entries entries;
        QString message;
    };
    // "Taken!" collides with "Taken" because punctuation is not part of the user name, yet the
    // message quotes the name as entered. "abc" is one short of the 4 characters needed. The last
    // two cases have no password or a valid one, so the failsafe checks are reached. "Hal" can be
    // reused since no case creates an account.
    const Case cases[] = {
        {entries(QStringLiteral("Taken!"), false),
         QStringLiteral("There is already another account with the name \"Taken!\"\r\n\r\nPlease choose another name "
                        "for your account.")},
        {entries(QStringLiteral("Hal"), true, QStringLiteral("abc")),
         QStringLiteral("Password needs to be at least 4 characters in length.")},
        {entries(QStringLiteral("Hal"), false, QString(), true, QString(), QStringLiteral("a")),
         QStringLiteral("Failsafe Question needs to be at least 1 character in length.")},
        {entries(QStringLiteral("Hal"), true, QStringLiteral("abcd"), true, QStringLiteral("q"), QString()),
         QStringLiteral("Failsafe Answer needs to be at least 1 character in length.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        hook_.messages.clear();
        // Both values are set so that the checks fail if the script never runs.
        bool stillShown = false;
        int panel = -1;
        runWizard([&](frmNewAccount& w) {
            fill(w, c.entries);
            toConfirmation(w);
            w.cmdAction[0]->click();
            // Has to be read inside the script: once runWizard() returns, the modal show is over.
            stillShown = w.IsModalShown() && w.isVisible();
            panel = shownPanel(w);
        });
        EXPECT_TRUE(stillShown);
        EXPECT_EQ(panel, 4);
        // Fatal on purpose, as the lines below index the first message.
        ASSERT_EQ(hook_.messages.size(), 1u);
        EXPECT_EQ(hook_.messages[0].prompt, c.message);
        EXPECT_EQ(hook_.messages[0].title, QStringLiteral("New Account Setup"));
        EXPECT_EQ(hook_.messages[0].style, ui::vbExclamation);
        // The name stays empty as long as no account has been made.
        EXPECT_EQ(wizard().UserNameGet(), QString());
        EXPECT_EQ(ui::screenPointer(), ui::Pointer::Default);
        // A refusal is written to the error log as well as shown. The log is searched for this
        // case's own message, since entries of earlier cases may precede it.
        EXPECT_TRUE(errorLog().contains(QStringLiteral("Err.number: 999 Err.description: ") + c.message +
                                        QStringLiteral(" Source: frmNewAccount.DoCreateAccount")));
        // The next case needs a new wizard on panel 0 with empty boxes. Unloading from code like
        // this does not end the program, which the check on endedWith after the loop confirms.
        wizard().Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_EQ(users(), before);
    EXPECT_FALSE(hook_.endedWith.has_value());
}

// The password and the failsafe answer are each typed twice into masked
// boxes: when the two differ, Finish says so and creates nothing.
TEST_F(NewAccountWizardTest, TwoDifferentPasswordsOrAnswersAreRefusedAndCreateNothing)
{
    const long before = users();
    struct Case {
        const char* password;
        const char* passwordAgain;
        const char* answer;  // none: no failsafe question
        const char* answerAgain;
        const char* told;
    };
    // The second pair differs in one capital alone, so the comparison must respect case. The third
    // has equal passwords, so the check of the answers is reached, and swaps two letters.
    const Case cases[] = {
        {"Secret1", "Secret2", nullptr, nullptr, "The two passwords you typed are not the same."},
        {"Secret1", "secret1", "Oslo", "Oslo", "The two passwords you typed are not the same."},
        {"Secret1", "Secret1", "Oslo", "Olso", "The two failsafe answers you typed are not the same."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.told);
        hook_.messages.clear();
        bool stillShown = false;
        int panel = -1;
        runWizard([&](frmNewAccount& w) {
            // Real clicks and keys, which work just on the shown panel and go into masked boxes as
            // a user's would.
            const auto type = [](QLineEdit* box, const char* text) {
                QTest::mouseClick(box, Qt::LeftButton);
                QTest::keyClicks(box, QString::fromLatin1(text));
            };
            // Next comes before each group of entries because the boxes are spread out: name on
            // panel 1, password on 2, failsafe question on 3, report on 4.
            QTest::mouseClick(w.cmdAction[1], Qt::LeftButton);
            type(w.txtUserName, "Hale");
            QTest::mouseClick(w.cmdAction[1], Qt::LeftButton);
            type(w.txtPassword, c.password);
            type(w.txtConfirmPassword, c.passwordAgain);
            QTest::mouseClick(w.cmdAction[1], Qt::LeftButton);
            if (c.answer) {
                // Space toggles the check box. It starts unticked, so one press turns it on and
                // enables the boxes typed into next.
                QTest::keyClick(w.chkSecurity[1], Qt::Key_Space);
                type(w.txtFailSafe[0], "Town?");
                type(w.txtFailSafe[1], c.answer);
                type(w.txtConfirmAnswer, c.answerAgain);
            }
            QTest::mouseClick(w.cmdAction[1], Qt::LeftButton);
            QTest::mouseClick(w.cmdAction[0], Qt::LeftButton);
            stillShown = w.IsModalShown() && w.isVisible();
            panel = shownPanel(w);
        });
        EXPECT_TRUE(stillShown);
        EXPECT_EQ(panel, 4);
        ASSERT_EQ(hook_.messages.size(), 1u);
        // Compares the beginning alone; the message may go on after this sentence.
        EXPECT_TRUE(hook_.messages[0].prompt.startsWith(QString::fromLatin1(c.told)))
            << hook_.messages[0].prompt.toStdString();
        EXPECT_EQ(hook_.messages[0].title, QStringLiteral("New Account Setup"));
        EXPECT_EQ(wizard().UserNameGet(), QString());
        EXPECT_EQ(users(), before);
        wizard().Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_FALSE(hook_.endedWith.has_value());
}

TEST_F(NewAccountWizardTest, FinishCreatesTheAccountAndEndsTheModalShow)
{
    bool hiddenAfterFinish = false;
    runWizard([&](frmNewAccount& w) {
        // The blanks are part of the test. The name is kept as entered for AliasName but reduced
        // to "GusOHara" for UserName, and the password loses its outer blanks, leaving "pw12",
        // exactly the 4 characters required.
        fill(w, entries(QStringLiteral(" Gus O'Hara "), true, QStringLiteral("  pw12 "), true, QStringLiteral("Town?"),
                        QStringLiteral("Oslo")));
        toConfirmation(w);
        w.cmdAction[0]->click();
        // Finish hides the wizard without unloading it, so its results can still be read below.
        hiddenAfterFinish = !w.IsModalShown() && !w.isVisible();
    });
    EXPECT_TRUE(hiddenAfterFinish);
    ASSERT_EQ(hook_.messages.size(), 1u);
    EXPECT_EQ(hook_.messages[0].prompt,
              QStringLiteral("The Account \" Gus O'Hara \" has successfully been created.\r\n\r\nYou will now be logged "
                             "into this account."));
    EXPECT_EQ(hook_.messages[0].title, QStringLiteral("Success!"));
    EXPECT_EQ(hook_.messages[0].style, ui::vbInformation);
    // Success leaves the hourglass on, as the log-in announced in the message comes next. Refusals
    // and failures put the default pointer back.
    EXPECT_EQ(ui::screenPointer(), ui::Pointer::Hourglass);
    EXPECT_EQ(ui::loadedInstance<frmProgress>(), nullptr);

    frmNewAccount& w = wizard();
    EXPECT_EQ(w.UserNameGet(), QStringLiteral("GusOHara"));
    // The password the account was given, so the log-in that follows succeeds.
    EXPECT_EQ(w.PasswordGet(), QStringLiteral("pw12"));
    auto user = gDBC->Database()->openRecordset(QStringLiteral("SELECT * FROM USERS WHERE UserName = 'GusOHara'"),
                                                db::RecordsetKind::Snapshot);
    ASSERT_EQ(user->RecordCount(), 1);
    EXPECT_EQ(user->Fields(QStringLiteral("AliasName")).asText(), QStringLiteral(" Gus O'Hara "));
    // The stored column is matched through AccountSecret::Verify, not compared as text with the
    // password.
    EXPECT_TRUE(AccountSecret::Verify(user->Fields(QStringLiteral("Password")).asText(), w.PasswordGet()));
    EXPECT_TRUE(user->Fields(QStringLiteral("PasswordsRequired")).toBool());
    EXPECT_TRUE(user->Fields(QStringLiteral("FailSafeUse")).toBool());
    EXPECT_EQ(user->Fields(QStringLiteral("FailSafeQuestion")).asText(), QStringLiteral("Town?"));
    EXPECT_TRUE(AccountSecret::Verify(user->Fields(QStringLiteral("FailSafeAnswer")).asText(), QStringLiteral("Oslo")));
    // Creating an account also writes two DIARY_MANAGER rows tied to the new UserID.
    EXPECT_EQ(gDBC->Database()->scalar(QStringLiteral("SELECT COUNT(*) FROM DIARY_MANAGER WHERE UserID = ?"),
                                       {user->Fields(QStringLiteral("UserID")).toLong()})
                  .toLong(),
              2);

    // The log-in window's own unload does not end the program.
    w.Unload();
    EXPECT_FALSE(hook_.endedWith.has_value());
}

// A password and an answer pasted with the line break of the line they were
// copied from (Ctrl+V into each masked box) are taken up to it: the account
// opens with what can be typed.
TEST_F(NewAccountWizardTest, APastedLineBreakIsNoPartOfThePasswordOrTheAnswer)
{
    runWizard([&](frmNewAccount& w) {
        QTest::mouseClick(w.cmdAction[1], Qt::LeftButton);
        QTest::mouseClick(w.txtUserName, Qt::LeftButton);
        QTest::keyClicks(w.txtUserName, QStringLiteral("Hale"));
        QTest::mouseClick(w.cmdAction[1], Qt::LeftButton);
        paste(w.txtPassword, QStringLiteral("ab12cd34\n"));
        paste(w.txtConfirmPassword, QStringLiteral("ab12cd34\n"));
        QTest::mouseClick(w.cmdAction[1], Qt::LeftButton);
        QTest::keyClick(w.chkSecurity[1], Qt::Key_Space);
        QTest::mouseClick(w.txtFailSafe[0], Qt::LeftButton);
        QTest::keyClicks(w.txtFailSafe[0], QStringLiteral("Town?"));
        paste(w.txtFailSafe[1], QStringLiteral("Oslo\r\n"));
        // The text after the break has to go too. A box that merely removed the break would hold
        // "Oslofrom a list of towns" and the two answers would differ.
        paste(w.txtConfirmAnswer, QStringLiteral("Oslo\r\nfrom a list of towns"));
        QTest::mouseClick(w.cmdAction[1], Qt::LeftButton);
        QTest::mouseClick(w.cmdAction[0], Qt::LeftButton);
    });
    ASSERT_EQ(hook_.messages.size(), 1u);
    EXPECT_EQ(hook_.messages[0].title, QStringLiteral("Success!")) << hook_.messages[0].prompt.toStdString();
    EXPECT_EQ(wizard().PasswordGet(), QStringLiteral("ab12cd34"));
    auto user = gDBC->Database()->openRecordset(QStringLiteral("SELECT * FROM USERS WHERE UserName = 'Hale'"),
                                                db::RecordsetKind::Snapshot);
    ASSERT_EQ(user->RecordCount(), 1);
    const QString password = user->Fields(QStringLiteral("Password")).asText();
    EXPECT_TRUE(AccountSecret::Verify(password, QStringLiteral("ab12cd34")));
    // Shows that the break was dropped before the password was stored, and not that Verify
    // overlooks it.
    EXPECT_FALSE(AccountSecret::Verify(password, QStringLiteral("ab12cd34\n")));
    EXPECT_TRUE(AccountSecret::Verify(user->Fields(QStringLiteral("FailSafeAnswer")).asText(), QStringLiteral("Oslo")));
}

// A name, a password, a question and an answer pasted past the boxes'
// 255 characters, with a letter of two or more characters across the 255th
// (Ctrl+V into each box): each box keeps the text before that letter, and
// the account is made of it, with no letter in halves.
TEST_F(NewAccountWizardTest, TextsPastedPastTheLengthKeepWholeLetters)
{
    // Lengths count UTF-16 units, as QString does: 2 for the emoji, 5 for the two emoji with their
    // joiner, 2 for "e" with its accent. Placed after 254 units, each of them straddles the limit
    // of 255.
    const QString letters[] = {QStringLiteral("\U0001F600"), QStringLiteral("👩\u200d💻"), QStringLiteral("e\u0301")};
    int n = 0;
    for (const QString& letter : letters) {
        SCOPED_TRACE(letter.toStdString());
        // A text that starts with its own mark, with the letter at 254.
        const auto across = [&](const QString& mark) {
            // The filler is 8 units long and each of its characters is a single unit, so cutting
            // the text back to 254 splits nothing. "Ann1" grows to 260 units, is cut to 254, and
            // then gets the letter and "end".
            QString text = mark;
            while (text.size() < 254) text += QStringLiteral("Привет日本");
            return text.left(254) + letter + QStringLiteral("end");
        };
        // Ann1, Ann2 and Ann3 keep the accounts of the three rounds apart in the one database, so
        // the prefix search below finds exactly one row.
        const QString mark = QStringLiteral("Ann%1").arg(++n);
        const QString name = across(mark);
        const QString password = across(QStringLiteral("pw"));
        const QString question = across(QStringLiteral("Town"));
        const QString answer = across(QStringLiteral("Oslo"));
        hook_.messages.clear();
        runWizard([&](frmNewAccount& w) {
            QTest::mouseClick(w.cmdAction[1], Qt::LeftButton);
            paste(w.txtUserName, name);
            QTest::mouseClick(w.cmdAction[1], Qt::LeftButton);
            paste(w.txtPassword, password);
            paste(w.txtConfirmPassword, password);
            QTest::mouseClick(w.cmdAction[1], Qt::LeftButton);
            QTest::keyClick(w.chkSecurity[1], Qt::Key_Space);
            paste(w.txtFailSafe[0], question);
            paste(w.txtFailSafe[1], answer);
            paste(w.txtConfirmAnswer, answer);
            QTest::mouseClick(w.cmdAction[1], Qt::LeftButton);
            QTest::mouseClick(w.cmdAction[0], Qt::LeftButton);
        });
        ASSERT_EQ(hook_.messages.size(), 1u);
        EXPECT_EQ(hook_.messages[0].title, QStringLiteral("Success!")) << hook_.messages[0].prompt.toStdString();
        auto user = gDBC->Database()->openRecordset(
            QStringLiteral("SELECT * FROM USERS WHERE AliasName LIKE ?"), db::RecordsetKind::Snapshot,
            {mark + QLatin1Char('%')});
        ASSERT_EQ(user->RecordCount(), 1);
        EXPECT_EQ(user->Fields(QStringLiteral("AliasName")).asText(), name.left(254));
        // The name consists of letters and a digit, with nothing to strip, so UserName equals
        // AliasName here.
        EXPECT_EQ(user->Fields(QStringLiteral("UserName")).asText(), name.left(254));
        EXPECT_EQ(user->Fields(QStringLiteral("FailSafeQuestion")).asText(), question.left(254));
        EXPECT_TRUE(AccountSecret::Verify(user->Fields(QStringLiteral("Password")).asText(), password.left(254)));
        EXPECT_TRUE(AccountSecret::Verify(user->Fields(QStringLiteral("FailSafeAnswer")).asText(), answer.left(254)));
        wizard().Unload();
    }
}

// A name, a password and its confirmation filled to the boxes' 255
// characters, then a mark or a skin tone typed or pasted after the last
// letter (which a full box does not take): the boxes hold what they held,
// and the account is made of the whole name and password.
TEST_F(NewAccountWizardTest, AMarkAfterTheLastLetterOfAFullBoxLeavesItsTextWhole)
{
    // Fills to exactly 255 units: "Ann" grows to 259 and is cut back. No character takes two
    // units, so the cut leaves whole letters.
    const auto full = [](const QString& start) {
        QString text = start;
        while (text.size() < 255) text += QStringLiteral("Привет日本");
        return text.left(255);
    };
    const QString name = full(QStringLiteral("Ann"));
    const QString password = full(QStringLiteral("pw"));
    runWizard([&](frmNewAccount& w) {
        QTest::mouseClick(w.cmdAction[1], Qt::LeftButton);
        paste(w.txtUserName, name);
        // An accent joins the letter before it. The full box must ignore the accent and not give
        // up its last letter along with it.
        typeText(w.txtUserName, QStringLiteral("\u0301"));
        EXPECT_EQ(w.txtUserName->text(), name);
        QTest::mouseClick(w.cmdAction[1], Qt::LeftButton);
        paste(w.txtPassword, password);
        // The skin tone takes two units and also attaches to what precedes it, so it tests the
        // same rule with a longer character.
        typeText(w.txtPassword, QStringLiteral("\U0001F3FD"));
        paste(w.txtConfirmPassword, password);
        // The mark copied elsewhere and pasted behind the password.
        QApplication::clipboard()->setText(QStringLiteral("\u0301"));
        // Sent without a click, unlike paste(), so that the cursor stays behind the last letter
        // where the previous paste left it.
        QTest::keyClick(w.txtConfirmPassword, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(w.txtPassword->text(), password);
        EXPECT_EQ(w.txtConfirmPassword->text(), password);
        // Two steps: to the failsafe panel, which stays off, and on to the report.
        QTest::mouseClick(w.cmdAction[1], Qt::LeftButton);
        QTest::mouseClick(w.cmdAction[1], Qt::LeftButton);
        QTest::mouseClick(w.cmdAction[0], Qt::LeftButton);
    });
    ASSERT_EQ(hook_.messages.size(), 1u);
    EXPECT_EQ(hook_.messages[0].title, QStringLiteral("Success!")) << hook_.messages[0].prompt.toStdString();
    auto user = gDBC->Database()->openRecordset(QStringLiteral("SELECT * FROM USERS WHERE AliasName LIKE 'Ann%'"),
                                                db::RecordsetKind::Snapshot);
    ASSERT_EQ(user->RecordCount(), 1);
    EXPECT_EQ(user->Fields(QStringLiteral("AliasName")).asText(), name);
    EXPECT_EQ(user->Fields(QStringLiteral("UserName")).asText(), name);
    EXPECT_TRUE(AccountSecret::Verify(user->Fields(QStringLiteral("Password")).asText(), password));
}

TEST_F(NewAccountWizardTest, AnAccountWithoutPasswordIsLoggedInWithNone)
{
    runWizard([&](frmNewAccount& w) {
        // The password is filled in first and the box unticked afterwards. What was entered must
        // then be ignored, both in PasswordGet() and in the stored row.
        fill(w, entries(QStringLiteral("Ida"), true, QStringLiteral("typed first")));
        w.chkSecurity[0]->setChecked(false);
        toConfirmation(w);
        w.cmdAction[0]->click();
    });
    EXPECT_EQ(wizard().UserNameGet(), QStringLiteral("Ida"));
    EXPECT_EQ(wizard().PasswordGet(), QString());
    // The column itself is empty, not a stored form of an empty password.
    EXPECT_EQ(gDBC->Database()->scalar(QStringLiteral("SELECT Password FROM USERS WHERE UserName = 'Ida'")).asText(),
              QString());
}

TEST_F(NewAccountWizardTest, HelpOpensTheNewAccountPage)
{
    wizard().cmdAction[3]->click();
    ASSERT_EQ(hook_.openedUrls.size(), 1u);
    // The page is looked up in the folder handed to SetHelpFile in SetUp. The hook records the
    // address that was opened.
    EXPECT_EQ(hook_.openedUrls[0], QUrl::fromLocalFile(path(QStringLiteral("help/310.html"))));
    EXPECT_EQ(ui::screenPointer(), ui::Pointer::Default);
}

TEST_F(NewAccountWizardTest, ClosingTheWizardAnyOtherWayEndsTheProgram)
{
    // UnloadMode::User stands for the window being closed by its user, which ends the program with
    // code 0. The plain Unload() used elsewhere leaves endedWith unset, and an unset value would
    // not equal 0.
    wizard().Unload(ui::UnloadMode::User);
    EXPECT_EQ(hook_.endedWith, 0);
}

TEST_F(NewAccountWizardTest, AFailedCreationIsShownAndEndsTheWizardWithoutAnAccount)
{
    // Makes the insert itself fail. The entries below are valid, so all checks pass and the error
    // arises in the database.
    gDBC->Database()->execute(QStringLiteral("CREATE TRIGGER no_users BEFORE INSERT ON USERS BEGIN "
                                             "SELECT RAISE(ABORT, 'disk trouble'); END"));
    bool hiddenAfterFinish = false;
    runWizard([&](frmNewAccount& w) {
        fill(w, entries(QStringLiteral("Jo"), true, QStringLiteral("abcd")));
        toConfirmation(w);
        w.cmdAction[0]->click();
        hiddenAfterFinish = !w.IsModalShown() && !w.isVisible();
    });
    // Unlike a refused entry, which keeps the wizard on panel 4 for another try, a failed creation
    // closes it.
    EXPECT_TRUE(hiddenAfterFinish);
    ASSERT_EQ(hook_.messages.size(), 1u);
    // The user gets a general message; the database's own text, "disk trouble", is not in it.
    EXPECT_EQ(hook_.messages[0].prompt, QStringLiteral("Error creating new account. Please contact technical support."));
    EXPECT_EQ(hook_.messages[0].title, QStringLiteral("New Account Setup"));
    EXPECT_EQ(wizard().UserNameGet(), QString());
    // Progress window and pointer must be put back on the failure path too.
    EXPECT_EQ(ui::loadedInstance<frmProgress>(), nullptr);
    EXPECT_EQ(ui::screenPointer(), ui::Pointer::Default);
    EXPECT_EQ(users(), 0);
}
