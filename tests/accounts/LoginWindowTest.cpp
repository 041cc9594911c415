/*
 * Plays a user at the log-in window and checks where a path ends: in the main window, back at the
 * list, or with the program ended. A double-click on an account leads to the password form if the
 * account has a password, then through the splash form to frmContainer, or after a failure to the
 * failsafe question. Modal forms are answered by scripts in hook_.modalScripts and message boxes
 * by hook_.answers, both set before the click. hook_ also records forms, messages and the exit
 * code, and ui::loadedInstance tells which windows are left.
 */
#include "accounts/frmLogin.h"
#include "accounts/frmNewAccount.h"
#include "accounts/frmPassword.h"
#include "accounts/frmSplash.h"
#include "core/Globals.h"
#include "core/ProgramFlags.h"
#include "core/clsDBC.h"
#include "core/clsUserOptions.h"
#include "core/modGen.h"
#include "mainwindow/frmContainer.h"
#include "platform/ui/CommandBar.h"
#include "platform/ui/CommandBarBand.h"
#include "platform/ui/ListItem.h"
#include "platform/ui/ListView.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/VbInput.h"
#include "support/AccountFixture.h"
#include "support/LabelEditKeys.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>

namespace {

class LoginWindowTest : public AccountFixture {
protected:
    void SetUp() override
    {
        AccountFixture::SetUp();
        ann = addAccount({QStringLiteral("ann"), QStringLiteral("Ann"), QStringLiteral("Secret1"),
                          QStringLiteral("Pet?"), QStringLiteral("Rex"), true});
        bob = addAccount({QStringLiteral("bob"), QString(), QString()});
        // The splash is let through by calling its timer handler directly instead of waiting. Its
        // status text is copied first, because the splash is no longer loaded when a test looks at
        // it.
        hook_.modalScripts[QStringLiteral("frmSplash")] = [this](ui::Form& f) {
            splashStatus = static_cast<frmSplash&>(f).lblStatus->text();
            static_cast<frmSplash&>(f).tmrSplash_Timer();
        };
    }

    // The same form comes back on a repeated call while it is loaded. A successful log-in unloads
    // it, so a reference taken before must not be used afterwards.
    frmLogin& window()
    {
        frmLogin& login = ui::defaultInstance<frmLogin>();
        return login;
    }
    // Clicks the item with this text and double-clicks it.
    void doubleClick(frmLogin& login, const QString& text)
    {
        for (int i = 1; i <= login.lvwLogin->ListItems().Count(); ++i) {
            ui::ListItem* item = login.lvwLogin->ListItems().Item(i);
            if (item->Text() != text) continue;
            // The signal is sent without a real mouse press, so the selection and the clicked
            // index are set by hand first.
            login.lvwLogin->SetSelectedItem(item);
            login.ClickedItemIndex = item->Index();
            emit login.lvwLogin->DblClick();
            // The log-in may have unloaded the form and its list by now, so the loop must not go
            // on.
            return;
        }
        ADD_FAILURE() << "no item " << text.toStdString();
    }
    // Box 0 takes the password and box 1 the failsafe answer. Both arguments are captured by value
    // because the script runs after this function has returned.
    void answerPrompt(int box, const std::optional<QString>& text)
    {
        hook_.modalScripts[QStringLiteral("frmPassword")] = [box, text](ui::Form& f) {
            auto& prompt = static_cast<frmPassword&>(f);
            if (!text) {
                prompt.cmdGo[1]->click();
                return;
            }
            prompt.txtPassword[static_cast<size_t>(box)]->setText(*text);
            prompt.cmdGo[0]->click();
        };
    }
    bool mainWindowOpen() const { return ui::loadedInstance<frmContainer>() != nullptr; }
    long shownModally(const QString& form) const
    {
        return static_cast<long>(std::count(hook_.modalForms.begin(), hook_.modalForms.end(), form));
    }
    bool toldUser(const QString& text) const
    {
        return std::any_of(hook_.messages.begin(), hook_.messages.end(),
                           [&](const ui::RecordingHook::Message& m) { return m.prompt.contains(text); });
    }
    // Walks the wizard from its welcome to its last panel with the mouse
    // and the keyboard, and clicks Finish.
    static void createWithWizard(frmNewAccount& w, const QString& name, const QString& password)
    {
        // Button 1 goes forward and button 0 finishes. The clicks go from welcome to name, to
        // password, past one panel left as it is, to the last; the boxes of a panel must be filled
        // before the click that leaves it.
        QTest::mouseClick(w.cmdAction[1], Qt::LeftButton);
        QTest::keyClicks(w.txtUserName, name);
        QTest::mouseClick(w.cmdAction[1], Qt::LeftButton);
        QTest::keyClicks(w.txtPassword, password);
        QTest::keyClicks(w.txtConfirmPassword, password);
        QTest::mouseClick(w.cmdAction[1], Qt::LeftButton);
        QTest::mouseClick(w.cmdAction[1], Qt::LeftButton);
        QTest::mouseClick(w.cmdAction[0], Qt::LeftButton);
    }

    long ann = 0, bob = 0;
    QString splashStatus;
};

} // namespace

TEST_F(LoginWindowTest, AccountWithoutPasswordLogsInWithoutAPrompt)
{
    frmLogin& login = window();
    EXPECT_EQ(login.Caption(), "Quillory Login");
    doubleClick(login, QStringLiteral("bob"));
    // The hook lists forms shown modally, so a missing frmPassword proves that bob was not asked.
    // Afterwards the log-in and splash forms are unloaded and the main window is left.
    EXPECT_TRUE(std::find(hook_.modalForms.begin(), hook_.modalForms.end(), QStringLiteral("frmPassword")) ==
                hook_.modalForms.end());
    EXPECT_TRUE(mainWindowOpen());
    EXPECT_EQ(ui::loadedInstance<frmLogin>(), nullptr);
    EXPECT_EQ(ui::loadedInstance<frmSplash>(), nullptr);
    EXPECT_EQ(gUserOptions->UserName(), "bob");
    EXPECT_FALSE(gFlags.StartingUp);
    EXPECT_EQ(splashStatus, "Loading Program...");
    EXPECT_TRUE(ui::loadedInstance<frmContainer>()->Caption().endsWith(QStringLiteral("Quillory")));
}

TEST_F(LoginWindowTest, ClosingTheMainWindowEndsTheSession)
{
    doubleClick(window(), QStringLiteral("bob"));
    ASSERT_TRUE(mainWindowOpen());
    // close() returns true when the close was accepted. The globals are then released and null, so
    // nothing may use the database after this point.
    EXPECT_TRUE(ui::loadedInstance<frmContainer>()->close());
    EXPECT_FALSE(mainWindowOpen());
    EXPECT_EQ(gDBC, nullptr);
    EXPECT_EQ(gUserOptions, nullptr);
}

TEST_F(LoginWindowTest, PasswordPromptCancelReturnsToTheList)
{
    frmLogin& login = window();
    answerPrompt(0, std::nullopt);
    doubleClick(login, QStringLiteral("Ann"));
    EXPECT_EQ(ui::loadedInstance<frmLogin>(), &login);
    EXPECT_FALSE(mainWindowOpen());
    // Cancelling is not a failed attempt: the flag stays 0, the program goes on and the very same
    // list form is still loaded.
    EXPECT_EQ(valueOf(QStringLiteral("SELECT LastFailedIs FROM LOGINS WHERE UserID = ?"), ann), "0");
    EXPECT_FALSE(hook_.endedWith.has_value());
}

TEST_F(LoginWindowTest, WrongPasswordWithoutFailsafeEndsTheProgram)
{
    frmLogin& login = window();
    answerPrompt(0, QStringLiteral("wrong"));
    hook_.answers = {ui::vbNo};
    doubleClick(login, QStringLiteral("Ann"));
    ASSERT_EQ(hook_.messages.size(), 1u);
    EXPECT_EQ(hook_.messages[0].prompt, "Login Failed! Would you like to use your FailSafe Question to login?");
    // The hook records the exit code instead of ending the process, which is why the test can go
    // on and read the failure from the database.
    EXPECT_EQ(hook_.endedWith, std::optional<int>(1));
    EXPECT_FALSE(mainWindowOpen());
    EXPECT_EQ(valueOf(QStringLiteral("SELECT LastFailedIs FROM LOGINS WHERE UserID = ?"), ann), "1");
}

TEST_F(LoginWindowTest, WrongPasswordOfAnAccountWithoutQuestionEndsTheProgramAtOnce)
{
    addAccount({QStringLiteral("cal"), QString(), QStringLiteral("calpass")});
    frmLogin& login = window();
    answerPrompt(0, QStringLiteral("wrong"));
    doubleClick(login, QStringLiteral("cal"));
    ASSERT_EQ(hook_.messages.size(), 1u);
    EXPECT_EQ(hook_.messages[0].prompt, "Login Failed! The program will now exit.");
    EXPECT_EQ(hook_.messages[0].title, "Login Failed!");
    EXPECT_EQ(hook_.endedWith, std::optional<int>(1));
}

TEST_F(LoginWindowTest, RightFailsafeAnswerLogsInAndMarksTheSession)
{
    frmLogin& login = window();
    hook_.answers = {ui::vbYes};
    int prompts = 0;
    hook_.modalScripts[QStringLiteral("frmPassword")] = [&prompts](ui::Form& f) {
        auto& prompt = static_cast<frmPassword&>(f);
        // Both prompts use the same form name and thus this one script. The counter is 0 at the
        // password prompt and 1 at the question, where the answer goes into box 1.
        if (prompts++ == 0) {
            prompt.txtPassword[0]->setText(QStringLiteral("wrong"));
        } else {
            EXPECT_EQ(prompt.txtQuestion->toPlainText(), "Pet?");
            prompt.txtPassword[1]->setText(QStringLiteral("Rex"));
        }
        prompt.cmdGo[0]->click();
    };
    doubleClick(login, QStringLiteral("Ann"));
    EXPECT_EQ(prompts, 2);
    EXPECT_TRUE(gFlags.FailsafeLogin);
    EXPECT_TRUE(mainWindowOpen());
    // The offer comes first. The second message is the warning about the last failed attempt,
    // which here is the wrong password typed moments earlier; more messages may follow.
    ASSERT_GE(hook_.messages.size(), 2u);
    EXPECT_EQ(hook_.messages[1].title, "Security Alert!");
}

TEST_F(LoginWindowTest, WrongFailsafeAnswerEndsTheProgram)
{
    frmLogin& login = window();
    hook_.answers = {ui::vbYes};
    // One script serves both prompts by filling both boxes: the password prompt fails on "wrong",
    // the question on "Max", as the stored answer is "Rex".
    hook_.modalScripts[QStringLiteral("frmPassword")] = [](ui::Form& f) {
        auto& prompt = static_cast<frmPassword&>(f);
        prompt.txtPassword[0]->setText(QStringLiteral("wrong"));
        prompt.txtPassword[1]->setText(QStringLiteral("Max"));
        prompt.cmdGo[0]->click();
    };
    doubleClick(login, QStringLiteral("Ann"));
    EXPECT_EQ(hook_.messages.back().prompt, "Login Failed! Now Exiting...");
    EXPECT_EQ(hook_.messages.back().title, "Error!");
    EXPECT_EQ(hook_.endedWith, std::optional<int>(1));
}

TEST_F(LoginWindowTest, HintsAndPopupsFollowTheItemUnderThePointer)
{
    frmLogin& login = window();
    login.resize(600, 400);
    login.show();
    QSignalSpy popups(login.abLogin, &ui::CommandBar::PopupShown);
    struct Case {
        const char* text;
        const char* hint;
        const char* band;
    };
    const Case cases[] = {{"Help...", "Get Help with this function...", "popupNewOrHelp"},
                          {"New Account...", "Create a New Account...", "popupNewOrHelp"},
                          {"Ann", "Open Ann's Account...", "popupAccount"}};
    for (const Case& c : cases) {
        ui::ListItem* item = login.lvwLogin->FindItem(QString::fromLatin1(c.text));
        ASSERT_NE(item, nullptr) << c.text;
        // The pointer position is 0, 0 in every round, so the menu is chosen by ClickedItemIndex,
        // not by where the click fell.
        login.ClickedItemIndex = item->Index();
        emit login.lvwLogin->MouseUp(ui::vbRightButton, 0, 0, 0);
        ASSERT_FALSE(popups.isEmpty());
        EXPECT_EQ(popups.takeLast().at(0).value<ui::CommandBarBand*>()->Name(), QString::fromLatin1(c.band)) << c.text;
    }
    // An index of -1 stands for no item, which brings up the list's own menu; a point far outside
    // the items likewise gives an empty hint.
    login.ClickedItemIndex = -1;
    emit login.lvwLogin->MouseUp(ui::vbRightButton, 0, 0, 0);
    EXPECT_EQ(popups.takeLast().at(0).value<ui::CommandBarBand*>()->Name(), "popupListview");
    EXPECT_EQ(login.HintFor(-10000, -10000), "");
}

TEST_F(LoginWindowTest, InvalidNewNamesAreRefused)
{
    frmLogin& login = window();
    // AfterLabelEdit passes the cancel flag and the text but no item, so the account to rename is
    // selected beforehand.
    login.lvwLogin->SetSelectedItem(login.lvwLogin->FindItem(QStringLiteral("bob")));
    struct Case {
        QString name;
        QString message;
    };
    // A length of 256 is one above the limit, and the message must state it; 255 is accepted
    // below.
    const Case cases[] = {{QStringLiteral("A&B"), QStringLiteral("Account Names cannot contain the letter &")},
                          {QString(256, QLatin1Char('x')),
                           QStringLiteral("Account Names cannot exceed 255 characters in length. The length of the new "
                                          "name is 256")}};
    for (const Case& c : cases) {
        int cancel = 0;
        QString text = c.name;
        emit login.lvwLogin->AfterLabelEdit(cancel, text);
        EXPECT_NE(cancel, 0);
        EXPECT_EQ(hook_.messages.back().prompt, c.message);
        EXPECT_EQ(hook_.messages.back().title, "Invalid Account Name");
    }
    answerPrompt(0, QString());
    int cancel = 0;
    QString text = QString(255, QLatin1Char('y'));
    emit login.lvwLogin->AfterLabelEdit(cancel, text);
    EXPECT_EQ(valueOf(QStringLiteral("SELECT AliasName FROM USERS WHERE UserID = ?"), bob), QString(255, QLatin1Char('y')));
}

// The database refuses the new name (a full disk): the user is told why,
// and the box holds the name typed, since the list shows the stored one
// again; the failure is logged once.
TEST_F(LoginWindowTest, ANewNameThatCannotBeStoredIsToldWithTheNameTyped)
{
    // The trigger fires on updates of AliasName alone, so the owner's password can still be
    // checked as usual. ABORT undoes the statement, and its text becomes the error that the box
    // must quote.
    gDBC->Database()->execute(QStringLiteral("CREATE TRIGGER full_disk BEFORE UPDATE OF AliasName ON USERS BEGIN "
                                             "SELECT RAISE(ABORT, 'database or disk is full'); END"));
    frmLogin& login = window();
    login.resize(600, 400);
    login.show();
    login.lvwLogin->SetSelectedItem(login.lvwLogin->FindItem(QStringLiteral("Ann")));
    hook_.modalScripts[QStringLiteral("frmPassword")] = [](ui::Form& f) {
        auto& prompt = static_cast<frmPassword&>(f);
        QTest::keyClicks(prompt.txtPassword[0], QStringLiteral("Secret1"));
        QTest::mouseClick(prompt.cmdGo[0], Qt::LeftButton);
    };
    hook_.messages.clear();

    renameByKeys(*login.lvwLogin, QStringLiteral("Annie"));

    ASSERT_EQ(hook_.messages.size(), 1u);
    const QString box = hook_.messages.front().prompt;
    EXPECT_TRUE(hook_.messages.front().style & ui::vbCritical);
    EXPECT_TRUE(box.contains(QStringLiteral("\"Annie\""))) << box.toStdString();
    EXPECT_TRUE(box.contains(QStringLiteral("database or disk is full"))) << box.toStdString();
    EXPECT_EQ(valueOf(QStringLiteral("SELECT AliasName FROM USERS WHERE UserID = ?"), ann), "Ann");
    EXPECT_NE(login.lvwLogin->FindItem(QStringLiteral("Ann")), nullptr);
    // A count of one guards against the error being logged again by a caller it passes through.
    EXPECT_EQ(readFile(QStringLiteral("error.log")).count(QStringLiteral("Source: clsLoginClass.RenameAccount")), 1);
}

TEST_F(LoginWindowTest, MainLogsInByCommandLine)
{
    // The fixture has already opened the database and globals, so they are released for Main to
    // build its own, as at a real start.
    modGen::ReleaseGlobals();
    EXPECT_EQ(modGen::Main(QStringLiteral("bob")), modGen::kKeepRunning);
    EXPECT_TRUE(mainWindowOpen());
    EXPECT_TRUE(std::find(hook_.modalForms.begin(), hook_.modalForms.end(), QStringLiteral("frmLogin")) ==
                hook_.modalForms.end());
}

TEST_F(LoginWindowTest, MainShowsTheListWhenNobodyLogsIn)
{
    modGen::ReleaseGlobals();
    // No script is set for frmLogin, so it comes back without a log-in. Main then returns 1 rather
    // than kKeepRunning, and has to release what it opened, leaving gDBC null.
    EXPECT_EQ(modGen::Main(QString()), 1);
    EXPECT_EQ(hook_.modalForms, std::vector<QString>{QStringLiteral("frmLogin")});
    EXPECT_EQ(gDBC, nullptr);
}

TEST_F(LoginWindowTest, AFailedAccountCreationGoesBackToTheList)
{
    // Set after ann and bob exist: from here inserts into USERS fail, while reading the table
    // still works.
    gDBC->Database()->execute(QStringLiteral("CREATE TRIGGER no_users BEFORE INSERT ON USERS BEGIN "
                                             "SELECT RAISE(ABORT, 'disk trouble'); END"));
    frmLogin& login = window();
    login.show();
    bool listHiddenMeanwhile = false;
    hook_.modalScripts[QStringLiteral("frmNewAccount")] = [&](ui::Form& f) {
        // Visibility is sampled while the wizard is open, as the list is shown again by the time
        // doubleClick returns.
        listHiddenMeanwhile = !login.isVisible();
        createWithWizard(static_cast<frmNewAccount&>(f), QStringLiteral("Jody"), QStringLiteral("abcd"));
    };
    doubleClick(login, QStringLiteral("New Account..."));

    EXPECT_TRUE(listHiddenMeanwhile);
    EXPECT_EQ(shownModally(QStringLiteral("frmNewAccount")), 1);
    EXPECT_TRUE(toldUser(QStringLiteral("Error creating new account. Please contact technical support.")));
    // A failed creation must not be taken for a failed log-in, which would ask for a password or
    // end the program.
    EXPECT_FALSE(toldUser(QStringLiteral("Login Failed")));
    EXPECT_EQ(shownModally(QStringLiteral("frmPassword")), 0);
    EXPECT_FALSE(hook_.endedWith.has_value());
    EXPECT_EQ(ui::loadedInstance<frmNewAccount>(), nullptr);
    // The list is back, as it was.
    ASSERT_EQ(ui::loadedInstance<frmLogin>(), &login);
    EXPECT_TRUE(login.isVisible());
    EXPECT_NE(login.lvwLogin->FindItem(QStringLiteral("Ann")), nullptr);
    EXPECT_NE(login.lvwLogin->FindItem(QStringLiteral("bob")), nullptr);
    EXPECT_FALSE(mainWindowOpen());
    EXPECT_EQ(gDBC->Database()->scalar(QStringLiteral("SELECT COUNT(*) FROM USERS")).toLong(), 2);
}

TEST_F(LoginWindowTest, APasswordOfTheLongestLengthSetInTheWizardLogsIn)
{
    QString longest;
    // The letters run from A to Z over and over, ending with U at index 254 (254 % 26 = 20), so
    // losing or repeating a letter at the end changes the text.
    for (int i = 0; i < 255; ++i) longest += QChar(u'A' + i % 26);
    hook_.modalScripts[QStringLiteral("frmNewAccount")] = [&](ui::Form& f) {
        createWithWizard(static_cast<frmNewAccount&>(f), QStringLiteral("Lena"), longest);
    };
    ui::defaultInstance<frmNewAccount>().Show(ui::vbModal);
    ASSERT_EQ(ui::defaultInstance<frmNewAccount>().UserNameGet(), QStringLiteral("Lena"));
    ui::defaultInstance<frmNewAccount>().Unload();

    hook_.modalScripts[QStringLiteral("frmPassword")] = [&](ui::Form& f) {
        auto& prompt = static_cast<frmPassword&>(f);
        // Typing by keys, in the wizard and here, puts the text through any length limit of the
        // boxes. If one of them cut it shorter than the other, the passwords would differ and the
        // log-in fail.
        QTest::keyClicks(prompt.txtPassword[0], longest);
        QTest::mouseClick(prompt.cmdGo[0], Qt::LeftButton);
    };
    doubleClick(window(), QStringLiteral("Lena"));
    EXPECT_FALSE(toldUser(QStringLiteral("Login Failed")));
    EXPECT_TRUE(mainWindowOpen());
    EXPECT_EQ(gUserOptions->UserName(), "Lena");
}

TEST_F(LoginWindowTest, F2ANewNameEnterAndTheOwnersPasswordRenameWithoutALogIn)
{
    frmLogin& login = window();
    login.resize(600, 400);
    login.show();
    login.lvwLogin->SetSelectedItem(login.lvwLogin->FindItem(QStringLiteral("Ann")));
    // Each prompt is a window of its own, opened for this question only.
    int prompts = 0;
    int promptsAlreadyShown = 0;
    hook_.modalScripts[QStringLiteral("frmPassword")] = [&](ui::Form& f) {
        ++prompts;
        for (ui::Form* other : ui::LoadedForms())
            if (other != &f && other->Name() == QLatin1String("frmPassword")) ++promptsAlreadyShown;
        auto& prompt = static_cast<frmPassword&>(f);
        EXPECT_TRUE(prompt.txtPassword[0]->text().isEmpty());
        QTest::keyClicks(prompt.txtPassword[0], QStringLiteral("Secret1"));
        QTest::mouseClick(prompt.cmdGo[0], Qt::LeftButton);
    };

    renameByKeys(*login.lvwLogin, QStringLiteral("Annie"));

    EXPECT_EQ(prompts, 1);
    EXPECT_EQ(promptsAlreadyShown, 0);
    // The alias changes and the user name does not. Tag keeps "ann" as well, so the renamed entry
    // still leads to the same account.
    EXPECT_EQ(valueOf(QStringLiteral("SELECT AliasName FROM USERS WHERE UserID = ?"), ann), "Annie");
    EXPECT_EQ(valueOf(QStringLiteral("SELECT UserName FROM USERS WHERE UserID = ?"), ann), "ann");
    // No log-in: the list is still there, showing the new name.
    ASSERT_EQ(ui::loadedInstance<frmLogin>(), &login);
    EXPECT_TRUE(login.isVisible());
    EXPECT_FALSE(login.lvwLogin->IsEditingLabel());
    ui::ListItem* renamed = login.lvwLogin->FindItem(QStringLiteral("Annie"));
    ASSERT_NE(renamed, nullptr);
    EXPECT_EQ(renamed->Tag(), QStringLiteral("ann"));
    // A rename that went on into a log-in would have shown the splash, so its absence shows that
    // the password served the owner check alone.
    EXPECT_EQ(shownModally(QStringLiteral("frmSplash")), 0);
    EXPECT_FALSE(mainWindowOpen());
    EXPECT_FALSE(hook_.endedWith.has_value());
}
