/*
 * Logs accounts in, closes, reopens and renames them through clsLoginClass on a database, and
 * checks what the list shows, what the LOGINS and USERS rows hold and what the global option
 * objects were loaded with. A failed Login leaves behind the question that CheckFailsafeAnswer
 * then works on, so the order of those two calls matters. Owner checks open a password form, whose
 * script must be in hook_.modalScripts before the call that asks. Expected dates rest on a clock
 * fixed during set-up.
 */
#include "accounts/clsLoginClass.h"
#include "accounts/frmPassword.h"
#include "core/Globals.h"
#include "core/clsDBC.h"
#include "core/clsDateOptions.h"
#include "core/clsSecurityOptions.h"
#include "core/clsUserOptions.h"
#include "platform/os/Clock.h"
#include "platform/ui/ListView.h"
#include "support/AccountFixture.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

// The three accounts cover cases that log-in tells apart: ann has a password and a usable failsafe
// answer, bob has neither password nor alias, and cy is closed. Tests that need other mixtures add
// accounts of their own.
class LoginClassTest : public AccountFixture {
protected:
    void SetUp() override
    {
        AccountFixture::SetUp();
        // With the time fixed, a failed attempt must be stored as 2026-12-12 13:29:39 and shown as
        // 12/12/2026 1:29:39 PM; day and month are both 12, so the shown date reads the same in
        // either order.
        os::Clock::set(QDateTime(QDate(2026, 12, 12), QTime(13, 29, 39)));
        ann = addAccount({QStringLiteral("ann"), QStringLiteral("Ann B."), QStringLiteral("Secret1"),
                          QStringLiteral("Pet?"), QStringLiteral("Rex"), true});
        bob = addAccount({QStringLiteral("bob"), QString(), QString()});
        cy = addAccount({QStringLiteral("cy"), QStringLiteral("Cy"), QStringLiteral("pw4cy"), QString(), QString(),
                         false, true});
    }

    QStringList listTexts() const
    {
        QStringList texts;
        for (int i = 1; i <= list.ListItems().Count(); ++i) texts << list.ListItems().Item(i)->Text();
        return texts;
    }
    // Answers the next password prompt with `text` (nothing: Cancel).
    void answerPrompt(const std::optional<QString>& text)
    {
        hook_.modalScripts[QStringLiteral("frmPassword")] = [text](ui::Form& f) {
            auto& prompt = static_cast<frmPassword&>(f);
            if (text) {
                prompt.txtPassword[0]->setText(*text);
                prompt.cmdGo[0]->click();
            } else {
                prompt.cmdGo[1]->click();
            }
        };
    }
    // A column name cannot be a bound parameter, so it is put into the statement as text and must
    // be a column of LOGINS; the id is bound. Values come back as text, so a set flag reads "1".
    QString logins(const char* field, long id)
    {
        return valueOf(QStringLiteral("SELECT %1 FROM LOGINS WHERE UserID = ?").arg(QString::fromLatin1(field)), id);
    }

    ui::ListView list;
    long ann = 0, bob = 0, cy = 0;
};

} // namespace

// The accounts are ordered without regard to case: by character code "Cy" would come before "bob".
// The text is the alias, or the user name when there is none, while Tag keeps the user name.
TEST_F(LoginClassTest, ListShowsOpenAccountsInNameOrder)
{
    clsLoginClass login(&list);
    login.GetDiaryNames(false);
    EXPECT_EQ(listTexts(), (QStringList{"New Account...", "Help...", "Ann B.", "bob"}));
    EXPECT_EQ(list.ListItems().Item(1)->Icon(), "NEW_WIZ");
    EXPECT_EQ(list.ListItems().Item(2)->Icon(), "HELP");
    EXPECT_EQ(list.ListItems().Item(3)->Tag(), "ann");
    EXPECT_EQ(list.ListItems().Item(3)->Icon(), "USER");
    EXPECT_EQ(list.ListItems().Item(4)->Icon(), "NO_PASS");

    // Filling the list again replaces its contents: had the second call appended, there would be
    // nine entries, not five. Passing true adds closed accounts, shown ghosted.
    login.GetDiaryNames(true);
    EXPECT_EQ(listTexts(), (QStringList{"New Account...", "Help...", "Ann B.", "bob", "Cy"}));
    EXPECT_TRUE(list.ListItems().Item(5)->Ghosted());
    EXPECT_FALSE(list.ListItems().Item(3)->Ghosted());
}

TEST_F(LoginClassTest, PseudoAccountAndAccountsWithoutLoginRowAreNotListed)
{
    // Account 999 has a row in both tables, so a missing log-in row cannot be what hides it;
    // nologin has no LOGINS row. Closed accounts are asked for too, so being closed would not hide
    // either.
    gDBC->Database()->execute(QStringLiteral("INSERT INTO USERS (UserID, UserName) VALUES (999, 'defaults')"));
    gDBC->Database()->execute(QStringLiteral("INSERT INTO LOGINS (UserID) VALUES (999)"));
    gDBC->Database()->execute(QStringLiteral("INSERT INTO USERS (UserName) VALUES ('nologin')"));
    clsLoginClass login(&list);
    login.GetDiaryNames(true);
    EXPECT_EQ(listTexts(), (QStringList{"New Account...", "Help...", "Ann B.", "bob", "Cy"}));
}

TEST_F(LoginClassTest, GoodPasswordLoadsTheAccountAndRecordsTheLogin)
{
    gDBC->Database()->execute(QStringLiteral("UPDATE OPTIONS SET LatchTimeout = 25, BackgroundPicture = NULL WHERE UserID = ?"),
                              {ann});
    for (const char* caption : {"Daily", "Trip", "Old"})
        gDBC->Database()->execute(QStringLiteral("INSERT INTO TEMPLATES (UserID, TemplateCaption, PendingDelete) VALUES (?, ?, ?)"),
                                  {ann, QString::fromLatin1(caption), QString::fromLatin1(caption) == QLatin1String("Old")});
    clsLoginClass login(&list);
    EXPECT_TRUE(login.Login(QStringLiteral("ANN"), QStringLiteral("Secret1")));
    EXPECT_EQ(gUserOptions->UserID(), ann);
    EXPECT_EQ(gUserOptions->UserName(), "ann");
    EXPECT_EQ(gUserOptions->AliasName(), "Ann B.");
    EXPECT_EQ(gSecurityOptions->LatchTimeout(), 25);
    EXPECT_EQ(gDateOptions->GoalsAheadDays(), 90);
    EXPECT_TRUE(gUserOptions->ConfirmDeletes());
    EXPECT_EQ(gUserOptions->BackgroundPicture(), "");
    // The option object keeps the date from before this log-in although the row already says
    // 2026-12-12, so Login has to pick up the old date before it writes the new one. The row gets
    // the day with the time at midnight.
    EXPECT_EQ(gSecurityOptions->LastDateSuccess(), QDate(2026, 1, 2));  // the previous log-in
    EXPECT_TRUE(gSecurityOptions->PasswordsRequired());
    ASSERT_TRUE(gTemplateCaptions.has_value());
    EXPECT_EQ(*gTemplateCaptions, (QStringList{"", "Daily", "Trip"}));
    EXPECT_EQ(logins("LastDateSuccess", ann), "2026-12-12 00:00:00");
    EXPECT_EQ(logins("LastFailedIs", ann), "0");
    EXPECT_TRUE(hook_.messages.empty());
}

TEST_F(LoginClassTest, MissingToolbarFolderIsMadeAgainAtLogIn)
{
    writeFile(QStringLiteral("Bin/Default/quilry.tb"), "{}");
    clsLoginClass login(&list);
    EXPECT_TRUE(login.Login(QStringLiteral("bob"), clsLoginClass::NoPassword));
    EXPECT_EQ(readFile(QStringLiteral("Bin/%1/quilry.tb").arg(bob)), "{}");
    // A file of the folder's name counts as the folder.
    writeFile(QStringLiteral("Bin/%1").arg(ann), "not a folder");
    // The name is taken by a plain file, so no folder can be made. Log-in must still succeed and
    // leave that file's contents alone.
    EXPECT_TRUE(login.Login(QStringLiteral("ann"), QStringLiteral("Secret1")));
    EXPECT_EQ(readFile(QStringLiteral("Bin/%1").arg(ann)), "not a folder");
}

TEST_F(LoginClassTest, AliasWithoutValueFallsBackToTheUserName)
{
    clsLoginClass login(&list);
    EXPECT_TRUE(login.Login(QStringLiteral("bob"), clsLoginClass::NoPassword));
    EXPECT_EQ(gUserOptions->AliasName(), "bob");
    EXPECT_FALSE(gSecurityOptions->PasswordsRequired());
}

TEST_F(LoginClassTest, WrongPasswordIsRecordedWithoutItsTextAndReportedAtTheNextGoodLogin)
{
    clsLoginClass login(&list);
    EXPECT_FALSE(login.Login(QStringLiteral("ann"), QStringLiteral("secret1")));  // case differs
    EXPECT_EQ(logins("LastFailedIs", ann), "1");
    // The attempt's time and flag are stored but the typed text is not: a near miss such as
    // "secret1" would give away most of the real password.
    EXPECT_EQ(logins("LastFailedPassword", ann), "");
    EXPECT_EQ(valueOf(QStringLiteral("SELECT LastFailedDate FROM LOGINS WHERE UserID = ?"), ann), "2026-12-12 13:29:39");
    EXPECT_EQ(login.FailSafeQuestion, "Pet?");

    EXPECT_TRUE(login.Login(QStringLiteral("ann"), QStringLiteral("Secret1")));
    ASSERT_EQ(hook_.messages.size(), 1u);
    EXPECT_EQ(hook_.messages[0].title, "Security Alert!");
    EXPECT_EQ(hook_.messages[0].prompt,
              "Attention!\r\n\r\nFYI, the last login to your journal was not done with the correct password.\r\n"
              "This failed attempt occured on 12/12/2026 1:29:39 PM.");
    EXPECT_FALSE(hook_.messages[0].prompt.contains(QStringLiteral("secret1")));
    EXPECT_TRUE(login.Login(QStringLiteral("ann"), QStringLiteral("Secret1")));
    EXPECT_EQ(hook_.messages.size(), 1u);
}

TEST_F(LoginClassTest, LoginsWithoutPasswordOnlyForAccountsWithoutOne)
{
    clsLoginClass login(&list);
    EXPECT_FALSE(login.Login(QStringLiteral("ann"), clsLoginClass::NoPassword));
    EXPECT_TRUE(login.Login(QStringLiteral("bob"), clsLoginClass::NoPassword));
    EXPECT_TRUE(login.Login(QStringLiteral("bob"), QString()));
    EXPECT_FALSE(login.Login(QStringLiteral("bob"), QStringLiteral("x")));
    // The old marker texts are just wrong passwords.
    EXPECT_FALSE(login.Login(QStringLiteral("ann"), QStringLiteral("@@BLANK_ENTRY@@")));
    EXPECT_TRUE(login.HasPassword(QStringLiteral("ann")));
    EXPECT_FALSE(login.HasPassword(QStringLiteral("bob")));
}

TEST_F(LoginClassTest, UnknownNameFailsAndRecordsNothing)
{
    clsLoginClass login(&list);
    // This failure leaves ann's question pending. The unknown name that follows must clear it, or
    // the correct "Rex" would log ann in after a failure that was not hers.
    EXPECT_FALSE(login.Login(QStringLiteral("ann"), QStringLiteral("bad")));
    EXPECT_FALSE(login.Login(QStringLiteral("zed"), QStringLiteral("bad")));
    EXPECT_EQ(login.FailSafeQuestion, "");
    EXPECT_FALSE(login.CheckFailsafeAnswer(QStringLiteral("Rex")));
    EXPECT_EQ(gDBC->Database()->scalar(QStringLiteral("SELECT count(*) FROM LOGINS WHERE LastFailedIs = 1")).toLong(), 1);
}

TEST_F(LoginClassTest, FailsafeAnswerLogsInOnlyWhenTheAccountUsesOne)
{
    clsLoginClass login(&list);
    // Each answer follows a fresh failed Login, so no step depends on a question outliving a
    // cancelled or wrong answer. Answers are compared with case: "rex" fails where "Rex" succeeds.
    EXPECT_FALSE(login.Login(QStringLiteral("ann"), QStringLiteral("bad")));
    EXPECT_FALSE(login.CheckFailsafeAnswer(std::nullopt));  // cancelled
    EXPECT_FALSE(login.Login(QStringLiteral("ann"), QStringLiteral("bad")));
    EXPECT_FALSE(login.CheckFailsafeAnswer(QStringLiteral("rex")));
    EXPECT_FALSE(login.Login(QStringLiteral("ann"), QStringLiteral("bad")));
    EXPECT_TRUE(login.CheckFailsafeAnswer(QStringLiteral("Rex")));
    EXPECT_EQ(gUserOptions->UserID(), ann);
    EXPECT_EQ(logins("LastFailedIs", ann), "0");

    // Without the failsafe box ticked, or without an answer, nothing is offered.
    const long dee = addAccount({QStringLiteral("dee"), QString(), QStringLiteral("pass"), QStringLiteral("Q?"),
                                 QStringLiteral("A"), false});
    const long eve = addAccount({QStringLiteral("eve"), QString(), QStringLiteral("pass"), QStringLiteral("Q?"), QString(),
                                 true});
    for (const char* name : {"dee", "eve"}) {
        EXPECT_FALSE(login.Login(QString::fromLatin1(name), QStringLiteral("bad")));
        EXPECT_EQ(login.FailSafeQuestion, "") << name;
        // QString() here is an answer that is null, not a cancel. It must not match eve's missing
        // answer, or an account without one would open to an empty box.
        EXPECT_FALSE(login.CheckFailsafeAnswer(QString())) << name;
    }
    EXPECT_EQ(logins("LastFailedIs", dee), "1");
    EXPECT_EQ(logins("LastFailedIs", eve), "1");
}

TEST_F(LoginClassTest, DeletingAndUndeletingNeedTheOwnersPassword)
{
    clsLoginClass login(&list);
    // A cancelled prompt is not an attempt: the account stays open, no failure is recorded and no
    // message appears, which is why the next step can expect exactly one.
    answerPrompt(std::nullopt);
    login.DeleteAccount(QStringLiteral("ann"));
    EXPECT_EQ(valueOf(QStringLiteral("SELECT ClosedAccount FROM USERS WHERE UserID = ?"), ann), "0");
    EXPECT_EQ(logins("LastFailedIs", ann), "0");

    answerPrompt(QStringLiteral("wrong"));
    login.DeleteAccount(QStringLiteral("ann"));
    ASSERT_EQ(hook_.messages.size(), 1u);
    EXPECT_EQ(hook_.messages[0].prompt, "Login Failed! You must be the owner of this account to delete it.");
    EXPECT_EQ(hook_.messages[0].title, "Quillory");
    EXPECT_EQ(logins("LastFailedIs", ann), "1");

    // Deleting sets ClosedAccount and keeps the row, which is what lets UndeleteAccount bring an
    // account back.
    answerPrompt(QStringLiteral("Secret1"));
    login.DeleteAccount(QStringLiteral("ann"));
    EXPECT_EQ(valueOf(QStringLiteral("SELECT ClosedAccount FROM USERS WHERE UserID = ?"), ann), "1");
    EXPECT_EQ(listTexts(), (QStringList{"New Account...", "Help...", "bob"}));

    answerPrompt(QStringLiteral("pw4cy"));
    // After undeleting, the list includes closed accounts, unlike after deleting: ann, closed a
    // moment ago, is back as a ghosted Item(3).
    login.UndeleteAccount(QStringLiteral("cy"));
    EXPECT_EQ(valueOf(QStringLiteral("SELECT ClosedAccount FROM USERS WHERE UserID = ?"), cy), "0");
    EXPECT_EQ(listTexts(), (QStringList{"New Account...", "Help...", "Ann B.", "bob", "Cy"}));
    EXPECT_TRUE(list.ListItems().Item(3)->Ghosted());
}

TEST_F(LoginClassTest, RenamingNeedsTheOwnersPasswordToo)
{
    clsLoginClass login(&list);
    answerPrompt(QStringLiteral("nope"));
    login.RenameAccount(QStringLiteral("ann"), QStringLiteral("Annie"));
    EXPECT_EQ(valueOf(QStringLiteral("SELECT AliasName FROM USERS WHERE UserID = ?"), ann), "Ann B.");
    EXPECT_EQ(hook_.messages.back().prompt, "Login Failed! You must be the owner of this account to rename it.");

    answerPrompt(QStringLiteral("Secret1"));
    login.RenameAccount(QStringLiteral("ann"), QStringLiteral("Annie"));
    EXPECT_EQ(valueOf(QStringLiteral("SELECT AliasName FROM USERS WHERE UserID = ?"), ann), "Annie");
    EXPECT_EQ(valueOf(QStringLiteral("SELECT UserName FROM USERS WHERE UserID = ?"), ann), "ann");

    answerPrompt(QString());
    login.RenameAccount(QStringLiteral("bob"), QString());
    EXPECT_EQ(listTexts(), (QStringList{"New Account...", "Help...", "Annie", "bob"}));
}

// A password prompt already on screen for something else (the log-in's own)
// is never borrowed for the owner check: that check asks in its own prompt
// and leaves the other as it was.
TEST_F(LoginClassTest, TheOwnerCheckAsksInAPromptOfItsOwn)
{
    // The default instance is given a mode and text unlike those of a fresh prompt, so borrowing
    // or resetting it would show in the last checks.
    frmPassword& shown = ui::defaultInstance<frmPassword>();
    shown.Mode(frmPassword::ModeFailSafe);
    shown.txtPassword[0]->setText(QStringLiteral("typed so far"));

    std::vector<const ui::Form*> asked;
    hook_.modalScripts[QStringLiteral("frmPassword")] = [&](ui::Form& f) {
        asked.push_back(&f);
        auto& prompt = static_cast<frmPassword&>(f);
        EXPECT_EQ(prompt.Mode(), frmPassword::ModePassword);
        EXPECT_TRUE(prompt.txtPassword[0]->text().isEmpty());
        prompt.txtPassword[0]->setText(QStringLiteral("Secret1"));
        prompt.cmdGo[0]->click();
    };
    clsLoginClass login(&list);
    login.RenameAccount(QStringLiteral("ann"), QStringLiteral("Annie"));

    ASSERT_EQ(asked.size(), 1u);
    EXPECT_NE(asked[0], &shown);
    EXPECT_EQ(valueOf(QStringLiteral("SELECT AliasName FROM USERS WHERE UserID = ?"), ann), "Annie");
    ASSERT_EQ(ui::loadedInstance<frmPassword>(), &shown);
    EXPECT_EQ(shown.Mode(), frmPassword::ModeFailSafe);
    EXPECT_EQ(shown.txtPassword[0]->text(), QStringLiteral("typed so far"));
    shown.Unload();
}

// Names that differ only in letter case name the same account in any script.
// An older file may hold two accounts whose names differ so (its index folded
// only ASCII letters): then each exact name reaches only its own account,
// and a name that is neither one of them exactly reaches neither.
TEST_F(LoginClassTest, EachNameReachesOnlyItsOwnAccountInAnyScript)
{
    struct Pair {
        const char* first;
        const char* second;
        const char* neither;  // the same as both without regard to case
    };
    // The last letters matter in the third pair: Σ, ς and σ must all fold alike. The fourth needs
    // ẞ and ß to match; the first two need case folding beyond ASCII.
    const Pair pairs[] = {{"Åsa", "åsa", "ÅSA"},
                          {"ÄÖÜ", "äöü", "äÖü"},
                          {"ΟΔΥΣΣΕΥΣ", "οδυσσευς", "Οδυσσευσ"},
                          {"STRAẞE", "straße", "Straße"}};
    const auto logins = [this](const char* field, long id) { return this->logins(field, id); };
    for (const Pair& p : pairs) {
        SCOPED_TRACE(p.first);
        const QString names[2] = {QString::fromUtf8(p.first), QString::fromUtf8(p.second)};
        const QString passwords[2] = {QStringLiteral("first1"), QStringLiteral("second2")};
        long ids[2];
        for (int i = 0; i < 2; ++i) ids[i] = addAccount({names[i], names[i], passwords[i]});

        clsLoginClass login(&list);
        for (int i = 0; i < 2; ++i) {
            const long own = ids[i], other = ids[1 - i];
            // The other account's right password is used as the wrong one, so a lookup that
            // reached the wrong account would succeed here instead of failing.
            EXPECT_FALSE(login.Login(names[i], passwords[1 - i]));
            EXPECT_EQ(logins("LastFailedIs", own), "1");
            EXPECT_EQ(logins("LastFailedIs", other), "0");
            EXPECT_TRUE(login.Login(names[i], passwords[i]));
            EXPECT_EQ(gUserOptions->UserID(), own);
            EXPECT_EQ(logins("LastFailedIs", own), "0");

            answerPrompt(passwords[i]);
            login.RenameAccount(names[i], QStringLiteral("Renamed"));
            EXPECT_EQ(valueOf(QStringLiteral("SELECT AliasName FROM USERS WHERE UserID = ?"), own), "Renamed");
            // In round 0 the other account still has its first alias, names[1]; in round 1 the
            // other is account 0, renamed a round earlier. ClosedAccount below follows the same
            // pattern.
            EXPECT_EQ(valueOf(QStringLiteral("SELECT AliasName FROM USERS WHERE UserID = ?"), other),
                      i == 0 ? names[1] : QStringLiteral("Renamed"));

            answerPrompt(passwords[i]);
            login.DeleteAccount(names[i]);
            EXPECT_EQ(valueOf(QStringLiteral("SELECT ClosedAccount FROM USERS WHERE UserID = ?"), own), "1");
            EXPECT_EQ(valueOf(QStringLiteral("SELECT ClosedAccount FROM USERS WHERE UserID = ?"), other),
                      i == 0 ? "0" : "1");
        }
        const QString neither = QString::fromUtf8(p.neither);
        // Neither password may work, and no failure may be recorded, because the name does not say
        // whose it would be. Both flags are 0 from the good log-ins above.
        for (const QString& password : passwords) EXPECT_FALSE(login.Login(neither, password));
        for (long id : ids) EXPECT_EQ(logins("LastFailedIs", id), "0");
        // A name that fits two accounts is said to have a password, so it cannot pass for one that
        // opens without.
        EXPECT_TRUE(login.HasPassword(neither));
    }
}

// With one account of the name, the name in any other case reaches it.
TEST_F(LoginClassTest, NameInAnotherCaseReachesTheOneAccountOfThatName)
{
    struct Case {
        const char* stored;
        const char* typed;
    };
    // The second name is typed as A followed by a combining ring, which is the same letter as the
    // single Å; matching it takes normalization as well as case folding.
    const Case cases[] = {{"Øystein", "øYSTEIN"}, {"Åsa", "A\u030Asa"}, {"Σοφία", "ΣΟΦΊΑ"}, {"Jürgen", "JÜRGEN"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        const long id = addAccount({QString::fromUtf8(c.stored), QString(), QStringLiteral("pass1")});
        clsLoginClass login(&list);
        const QString typed = QString::fromUtf8(c.typed);
        EXPECT_FALSE(login.Login(typed, QStringLiteral("wrong")));
        // The failure lands on the row of the stored name, and after the good log-in UserName has
        // the stored spelling, whatever was typed.
        EXPECT_EQ(logins("LastFailedIs", id), "1");
        EXPECT_TRUE(login.Login(typed, QStringLiteral("pass1")));
        EXPECT_EQ(gUserOptions->UserID(), id);
        EXPECT_EQ(gUserOptions->UserName(), QString::fromUtf8(c.stored));
    }
}
