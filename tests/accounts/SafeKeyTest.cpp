/*
 * Checks the life of the key that seals an account's safe details: how it is made, opened,
 * rewrapped, refused and wiped. One random key seals the entries in HBox, and SAFE_KEYS holds a
 * copy of it wrapped under the password and another under the failsafe answer. A log-in with
 * either secret unwraps the key into process-wide memory, where sealing and reading find it. Most
 * steps here are therefore separated by a wipe, so that the next log-in has to recover the key
 * from the database. The tests go through the real log-in store and compare the raw rows before
 * and after.
 */
#include "accounts/AccountSecret.h"
#include "accounts/SafeKey.h"
#include "accounts/clsLoginClass.h"
#include "accounts/clsLogout.h"
#include "accounts/clsNewAccount.h"
#include "accounts/frmHidden.h"
#include "accounts/frmPassword.h"
#include "core/Globals.h"
#include "core/clsDBC.h"
#include "core/clsSecurityOptions.h"
#include "core/clsUserOptions.h"
#include "mainwindow/frmContainer.h"
#include "platform/db/Database.h"
#include "platform/ui/ListView.h"
#include "support/AccountFixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <sodium.h>

namespace {

using SafeKey::Reading;
using SafeKey::Secret;

// Gives each test two accounts: ann with a password and a failsafe answer, bob with a password
// alone. Neither has a key at the start, so a test either calls Create or relies on a first log-in
// to make one.
class SafeKeyTest : public AccountFixture {
protected:
    void SetUp() override
    {
        AccountFixture::SetUp();
        // The open key belongs to the process and not to the fixture, so one left by an earlier
        // test would make IsOpen and Read succeed without a log-in.
        SafeKey::Wipe();
        ann = addAccount({QStringLiteral("ann"), QString(), QStringLiteral("Secret1"), QStringLiteral("Pet?"),
                          QStringLiteral("Rex"), true});
        bob = addAccount({QStringLiteral("bob"), QString(), QStringLiteral("bobs pw")});
    }
    void TearDown() override
    {
        SafeKey::Wipe();
        AccountFixture::TearDown();
    }

    // Asked for anew at each use, because one test replaces gDBC in mid-run and a kept reference
    // would then point into the destroyed connection.
    db::Database& database() { return *gDBC->Database(); }

    // Logs in through the log-in store with the password.
    bool login(const QString& user, const QString& password)
    {
        clsLoginClass store(&list);
        return store.Login(user, password);
    }
    // Fails the password, then answers the failsafe question.
    bool loginByAnswer(const QString& user, const QString& answer)
    {
        // One store must serve both calls: CheckFailsafeAnswer takes no user name and works on the
        // account that the failed Login named.
        clsLoginClass store(&list);
        EXPECT_FALSE(store.Login(user, QStringLiteral("not it")));
        return store.CheckFailsafeAnswer(answer);
    }
    // Adds a safe entry of the account with that stored Info.
    qint64 addEntry(long user, const db::Value& info)
    {
        // Info is bound as a value, so a test can store sealed text or a made-up string alike. The
        // ID has to be read before another insert runs on this connection.
        database().execute(QStringLiteral("INSERT INTO HBox (UserID, Caption, Info) VALUES (?, 'entry', ?)"),
                           {user, info});
        return database().lastInsertId();
    }
    db::Value storedInfo(qint64 entry)
    {
        return database().scalar(QStringLiteral("SELECT Info FROM HBox WHERE EntryID = ?"), {entry});
    }
    // Puts an account's key rows into one string that can be compared before and after a step. Two
    // rows give "1:salt:wrap|2:salt:wrap", where 1 is the password's copy and 2 the answer's; no
    // rows give an empty string. The sort by Kind keeps the order fixed. OpsLimit is not part of
    // the string.
    QString keyRows(long user)
    {
        auto rows = database().openRecordset(
            QStringLiteral("SELECT Kind || ':' || Salt || ':' || Wrapped FROM SAFE_KEYS WHERE UserID = ? "
                           "ORDER BY Kind"),
            db::RecordsetKind::Snapshot, {user});
        QStringList all;
        for (; !rows->IsEOF(); rows->MoveNext()) all << rows->Fields(0).asText();
        return all.join(QLatin1Char('|'));
    }
    // The stored form of the password, not its clear text; it serves to show that a failed change
    // left it alone.
    QString storedPassword(long user)
    {
        return valueOf(QStringLiteral("SELECT Password FROM USERS WHERE UserID = ?"), user);
    }

    ui::ListView list;
    long ann = 0, bob = 0;
};

TEST_F(SafeKeyTest, SealedDetailsReadBackAndNeverHoldTheClearText)
{
    // Create also leaves the new key open, so sealing can follow without a log-in.
    SafeKey::Create(database(), ann, QStringLiteral("Secret1"), QStringLiteral("Rex"));
    const QString texts[] = {QString(), QStringLiteral("1234"), QStringLiteral("pin 77\r\nlock 12-34-56\ttab"),
                             QStringLiteral("Käse ✓ 鍵"), QString(2000, QLatin1Char('x'))};
    for (const QString& text : texts) {
        const db::Value sealed = SafeKey::Seal(ann, text);
        const QString stored = sealed.asText();
        EXPECT_TRUE(stored.startsWith(QLatin1String("v1:"))) << stored.toStdString();
        // Four characters are searched for, so shorter texts are passed over: an empty one would
        // be found in any string.
        if (text.size() > 3) {
            EXPECT_FALSE(stored.contains(text.left(4)));
        }
        // Each sealing takes its own nonce.
        EXPECT_NE(SafeKey::Seal(ann, text).asText(), stored);
        const SafeKey::Opened opened = SafeKey::Read(ann, sealed);
        EXPECT_EQ(opened.state, Reading::Clear);
        EXPECT_EQ(opened.text, text);
    }
    // A null column has a state of its own, which keeps an entry without details apart from one
    // whose details are empty or damaged.
    EXPECT_EQ(SafeKey::Read(ann, db::Value()).state, Reading::Null);
}

// A new account gets its key wrapped under both its secrets: what is sealed
// after a password log-in reads after a log-in by the failsafe answer.
TEST_F(SafeKeyTest, ANewAccountsKeyOpensWithItsPasswordAndItsAnswer)
{
    clsNewAccount account;
    // The setters and CreateAccountNew answer with a text, and an empty one means success; a
    // failed assertion thus prints the reason.
    ASSERT_EQ(account.SetUserName(QStringLiteral("Cleo")), QString());
    account.PasswordsRequired(true);
    ASSERT_EQ(account.SetPassword(QStringLiteral("cleo's pw")), QString());
    ASSERT_EQ(account.SetFailsafeQuestion(QStringLiteral("Town?")), QString());
    ASSERT_EQ(account.SetFailsafeAnswer(QStringLiteral("Ely")), QString());
    account.FSUse(true);
    ASSERT_EQ(account.CreateAccountNew(), QString());
    const long cleo = account.mlUserID;
    // Creating the account writes the wrapped copies but opens nothing, so sealing has to wait
    // until after the log-in below.
    EXPECT_FALSE(SafeKey::IsOpen(cleo)) << "the key waits for the log-in";
    const QString keys = keyRows(cleo);
    EXPECT_TRUE(keys.startsWith(QLatin1String("1:")) && keys.contains(QLatin1String("|2:"))) << keys.toStdString();
    EXPECT_FALSE(keys.contains(QLatin1String("cleo's pw")));

    ASSERT_TRUE(login(QStringLiteral("Cleo"), QStringLiteral("cleo's pw")));
    const qint64 entry = addEntry(cleo, SafeKey::Seal(cleo, QStringLiteral("bike lock 321")));
    // Without this wipe the key from the password log-in would still be in memory, and the read
    // would prove nothing about the answer's copy.
    SafeKey::Wipe();
    ASSERT_TRUE(loginByAnswer(QStringLiteral("Cleo"), QStringLiteral("Ely")));
    EXPECT_EQ(SafeKey::Read(cleo, storedInfo(entry)).text, QStringLiteral("bike lock 321"));
}

// A database made before the safe had keys gets their table when opened.
TEST_F(SafeKeyTest, AnOlderDatabaseGetsTheKeysTableWhenOpened)
{
    database().execute(QStringLiteral("DROP TABLE SAFE_KEYS"));
    // The table is gone before the new connection is made, so it can only come back through
    // Connect. From here on database() means the new connection.
    gDBC = std::make_unique<clsDBC>();
    gDBC->Connect();
    ASSERT_TRUE(gDBC->ConnectIs());
    EXPECT_TRUE(database().tableExists(QStringLiteral("SAFE_KEYS")));
    ASSERT_TRUE(login(QStringLiteral("bob"), QStringLiteral("bobs pw")));
    EXPECT_TRUE(SafeKey::IsOpen(bob));
}

TEST_F(SafeKeyTest, TamperedOrForeignDetailsAreDamagedNotMisread)
{
    // Bob's text has to be sealed first: creating ann's key puts it in place of bob's in memory,
    // as the Locked result at the end of the test shows.
    SafeKey::Create(database(), bob, QStringLiteral("bobs pw"), QString());
    const QString bobs = SafeKey::Seal(bob, QStringLiteral("bob's code")).asText();
    SafeKey::Create(database(), ann, QStringLiteral("Secret1"), QString());
    const QString good = SafeKey::Seal(ann, QStringLiteral("combination 12-34")).asText();
    QString flipped = good;
    // Picks a letter that is sure to differ: an 'A' becomes 'B', anything else becomes 'A'. Index
    // 10 is the eighth character after the three of "v1:", and both letters are valid base64, so
    // the text still decodes and the change has to be noticed in the sealed bytes.
    flipped[10] = flipped[10] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
    // Each case spoils one thing. Cutting eight characters removes two whole base64 groups, which
    // leaves the form intact, and mid(3) drops "v1:" so that only the version differs from a good
    // text.
    const struct {
        const char* what;
        QString stored;
    } cases[] = {
        {"one character changed", flipped},
        {"cut short", good.left(good.size() - 8)},
        {"only the prefix", QStringLiteral("v1:")},
        {"not base64", QStringLiteral("v1:@@@@")},
        {"clear text from before", QStringLiteral("combination 12-34")},
        {"unknown version", QStringLiteral("v2:") + good.mid(3)},
        {"another account's entry", bobs},
    };
    for (const auto& c : cases) {
        const SafeKey::Opened opened = SafeKey::Read(ann, db::Value(c.stored));
        EXPECT_EQ(opened.state, Reading::Damaged) << c.what;
        // A damaged entry must hand back no text at all, so a caller that overlooks the state has
        // no garbled details to show.
        EXPECT_TRUE(opened.text.isEmpty()) << c.what;
    }
    // Bound to the account: another account's ID does not open ann's entry
    // even with ann's key in memory.
    EXPECT_EQ(SafeKey::Read(bob, db::Value(good)).state, Reading::Locked);
}

TEST_F(SafeKeyTest, PasswordAndAnswerLogInsOpenTheSameKeyAndWrongOnesOpenNothing)
{
    SafeKey::Create(database(), ann, QStringLiteral("Secret1"), QStringLiteral("Rex"));
    const qint64 entry = addEntry(ann, SafeKey::Seal(ann, QStringLiteral("4711")));
    SafeKey::Wipe();
    const QString keysBefore = keyRows(ann);
    // Guards the comparison at the end: two empty strings would be equal too.
    ASSERT_FALSE(keysBefore.isEmpty());

    EXPECT_FALSE(login(QStringLiteral("ann"), QStringLiteral("wrong")));
    EXPECT_FALSE(SafeKey::IsOpen(ann));
    // With no key open the state is Locked, not Damaged: the entry itself is sound and reads again
    // after a proper log-in.
    EXPECT_EQ(SafeKey::Read(ann, storedInfo(entry)).state, Reading::Locked);

    ASSERT_TRUE(loginByAnswer(QStringLiteral("ann"), QStringLiteral("Rex")));
    EXPECT_TRUE(SafeKey::IsOpen(ann));
    EXPECT_EQ(SafeKey::Read(ann, storedInfo(entry)).text, QStringLiteral("4711"));
    SafeKey::Wipe();

    ASSERT_TRUE(login(QStringLiteral("ann"), QStringLiteral("Secret1")));
    EXPECT_EQ(SafeKey::Read(ann, storedInfo(entry)).text, QStringLiteral("4711"));
    // Logging in rewrote no wrap.
    EXPECT_EQ(keyRows(ann), keysBefore);
}

// A log-in may make a key only where no details are stored. A fresh key could not open details
// sealed under a lost one, and its presence would hide that loss.
TEST_F(SafeKeyTest, AMissingKeyIsMadeOnlyForAnAccountWithoutSafeDetails)
{
    // No key and no details: the log-in makes one.
    ASSERT_TRUE(login(QStringLiteral("bob"), QStringLiteral("bobs pw")));
    EXPECT_TRUE(SafeKey::IsOpen(bob));
    EXPECT_FALSE(keyRows(bob).isEmpty());
    SafeKey::Wipe();

    // No key but details stored: nothing is made, the details stay as they are.
    const qint64 entry = addEntry(ann, db::Value(QStringLiteral("v1:AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA")));
    // The log-in itself succeeds; the account is usable while its safe stays closed.
    ASSERT_TRUE(login(QStringLiteral("ann"), QStringLiteral("Secret1")));
    EXPECT_FALSE(SafeKey::IsOpen(ann));
    EXPECT_TRUE(keyRows(ann).isEmpty());
    EXPECT_EQ(storedInfo(entry).asText(), QStringLiteral("v1:AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA"));
    // Sealing without an open key throws, unlike Read, which reports a state. Nothing can then be
    // stored in clear by mistake.
    EXPECT_THROW(SafeKey::Seal(ann, QStringLiteral("new")), std::exception);
}

TEST_F(SafeKeyTest, AKeyThatDoesNotOpenIsNeverReplaced)
{
    SafeKey::Create(database(), ann, QStringLiteral("Secret1"), QStringLiteral("Rex"));
    const qint64 entry = addEntry(ann, SafeKey::Seal(ann, QStringLiteral("4711")));
    SafeKey::Wipe();
    // Each statement harms the password's row alone. Putting 'AAAA' before substr(..., 5) swaps
    // the first four characters and keeps the length: "abcdefgh" becomes "AAAAefgh".
    const struct {
        const char* what;
        const char* sql;
    } damages[] = {
        {"wrap changed", "UPDATE SAFE_KEYS SET Wrapped = 'AAAA' || substr(Wrapped, 5) WHERE UserID = ? AND Kind = 1"},
        {"salt changed", "UPDATE SAFE_KEYS SET Salt = 'AAAA' || substr(Salt, 5) WHERE UserID = ? AND Kind = 1"},
        {"limits out of range", "UPDATE SAFE_KEYS SET OpsLimit = 0 WHERE UserID = ? AND Kind = 1"},
    };
    for (const auto& d : damages) {
        // Each round starts from a new, undamaged key. The entry must then be sealed again, since
        // its text from the round before belongs to the replaced key.
        SafeKey::Create(database(), ann, QStringLiteral("Secret1"), QStringLiteral("Rex"));
        database().execute(QStringLiteral("UPDATE HBox SET Info = ? WHERE EntryID = ?"),
                           {SafeKey::Seal(ann, QStringLiteral("4711")), entry});
        SafeKey::Wipe();
        database().execute(QString::fromLatin1(d.sql), {ann});
        // Taken after the damage, so the checks below show that the log-in neither repaired nor
        // replaced the harmed row.
        const QString keys = keyRows(ann);
        const QString info = storedInfo(entry).asText();
        ASSERT_TRUE(login(QStringLiteral("ann"), QStringLiteral("Secret1"))) << d.what;
        EXPECT_FALSE(SafeKey::IsOpen(ann)) << d.what;
        EXPECT_EQ(keyRows(ann), keys) << d.what;
        EXPECT_EQ(storedInfo(entry).asText(), info) << d.what;
    }
}

// A log-in whose own copy is missing must not make a new key while the other secret still has one,
// or the surviving copy would be lost. With the answer's row deleted, the answer logs in but opens
// nothing, and the password then still opens the probe.
TEST_F(SafeKeyTest, ALogInWithoutItsCopyLeavesTheKeyAndTheOtherCopyAlone)
{
    // The account holds no safe details yet: only the key itself is at stake.
    const auto logInWith = [this](Secret kind) {
        return kind == Secret::Password ? login(QStringLiteral("ann"), QStringLiteral("Secret1"))
                                        : loginByAnswer(QStringLiteral("ann"), QStringLiteral("Rex"));
    };
    const struct {
        Secret missing, present;
    } cases[] = {{Secret::Answer, Secret::Password}, {Secret::Password, Secret::Answer}};
    for (const auto& c : cases) {
        // The enum's number is the one stored in the Kind column, so it can go straight into the
        // DELETE.
        const int kind = static_cast<int>(c.missing);
        SafeKey::Create(database(), ann, QStringLiteral("Secret1"), QStringLiteral("Rex"));
        // The probe is kept in a variable and not in HBox. Stored details would stop a new key
        // from being made by themselves, and the rule about the other copy would go untested.
        const db::Value probe = SafeKey::Seal(ann, QStringLiteral("4711"));
        SafeKey::Wipe();
        database().execute(QStringLiteral("DELETE FROM SAFE_KEYS WHERE UserID = ? AND Kind = ?"), {ann, kind});
        const QString keys = keyRows(ann);

        ASSERT_TRUE(logInWith(c.missing)) << kind;
        EXPECT_FALSE(SafeKey::IsOpen(ann)) << kind;
        EXPECT_EQ(keyRows(ann), keys) << kind;
        SafeKey::Wipe();

        ASSERT_TRUE(logInWith(c.present)) << kind;
        EXPECT_EQ(SafeKey::Read(ann, probe).text, QStringLiteral("4711")) << kind;
        SafeKey::Wipe();
    }
}

TEST_F(SafeKeyTest, AnOlderFilesKeyMadeAtAFailsafeLogInSurvivesAndTakesANewPassword)
{
    // A file from before the keys table: the first log-in is by the answer.
    database().execute(QStringLiteral("DROP TABLE IF EXISTS SAFE_KEYS"));
    // The connection is not reopened here, so the table has to be made during this log-in for the
    // key to outlast the wipe. Only the answer is known in clear at this point, so only its copy
    // can be written.
    ASSERT_TRUE(loginByAnswer(QStringLiteral("ann"), QStringLiteral("Rex")));
    ASSERT_TRUE(SafeKey::IsOpen(ann));
    const db::Value probe = SafeKey::Seal(ann, QStringLiteral("4711"));
    SafeKey::Wipe();

    // The password has no copy yet: its log-in leaves the answer's alone.
    ASSERT_TRUE(login(QStringLiteral("ann"), QStringLiteral("Secret1")));
    SafeKey::Wipe();
    ASSERT_TRUE(loginByAnswer(QStringLiteral("ann"), QStringLiteral("Rex")));
    ASSERT_EQ(SafeKey::Read(ann, probe).text, QStringLiteral("4711"));

    // With an entry stored, the password changed after the failsafe log-in
    // gives the key its password copy.
    const qint64 entry = addEntry(ann, probe);
    // Relies on the key opened by the answer log-in above; a wipe in between would make the change
    // fail.
    ASSERT_TRUE(SafeKey::ChangeSecret(database(), ann, Secret::Password, QStringLiteral("Secret2")));
    SafeKey::Wipe();
    ASSERT_TRUE(login(QStringLiteral("ann"), QStringLiteral("Secret2")));
    EXPECT_EQ(SafeKey::Read(ann, storedInfo(entry)).text, QStringLiteral("4711"));
    SafeKey::Wipe();
    ASSERT_TRUE(loginByAnswer(QStringLiteral("ann"), QStringLiteral("Rex")));
    EXPECT_EQ(SafeKey::Read(ann, storedInfo(entry)).text, QStringLiteral("4711"));
}

TEST_F(SafeKeyTest, APasswordChangeAfterAFailsafeLogInKeepsTheEntries)
{
    SafeKey::Create(database(), ann, QStringLiteral("Secret1"), QStringLiteral("Rex"));
    const qint64 entry = addEntry(ann, SafeKey::Seal(ann, QStringLiteral("4711")));
    SafeKey::Wipe();

    ASSERT_TRUE(loginByAnswer(QStringLiteral("ann"), QStringLiteral("Rex")));
    // No old password is asked for: the open key is enough to write a new password copy. The call
    // also changes the password in USERS, which is why the old one is refused below.
    ASSERT_TRUE(SafeKey::ChangeSecret(database(), ann, Secret::Password, QStringLiteral("Secret2")));
    SafeKey::Wipe();
    EXPECT_FALSE(login(QStringLiteral("ann"), QStringLiteral("Secret1")));
    ASSERT_TRUE(login(QStringLiteral("ann"), QStringLiteral("Secret2")));
    EXPECT_EQ(SafeKey::Read(ann, storedInfo(entry)).text, QStringLiteral("4711"));
}

TEST_F(SafeKeyTest, APasswordChangeRewrapsTheKeyAndLeavesEntriesAsTheyAre)
{
    // Bob has no key yet, and this first log-in makes it.
    ASSERT_TRUE(login(QStringLiteral("bob"), QStringLiteral("bobs pw")));
    const qint64 entry = addEntry(bob, SafeKey::Seal(bob, QStringLiteral("safe 9-9-9")));
    const QString info = storedInfo(entry).asText();

    ASSERT_TRUE(SafeKey::ChangeSecret(database(), bob, Secret::Password, QStringLiteral("new bob pw")));
    // Each sealing gives a different text, so an unchanged text proves that the entry was not
    // sealed again. Only the wrapped copy of the key is rewritten.
    EXPECT_EQ(storedInfo(entry).asText(), info);
    SafeKey::Wipe();
    EXPECT_FALSE(login(QStringLiteral("bob"), QStringLiteral("bobs pw")));
    ASSERT_TRUE(login(QStringLiteral("bob"), QStringLiteral("new bob pw")));
    EXPECT_EQ(SafeKey::Read(bob, storedInfo(entry)).text, QStringLiteral("safe 9-9-9"));

    // The failsafe answer is given and later taken away the same way.
    ASSERT_TRUE(SafeKey::ChangeSecret(database(), bob, Secret::Answer, QStringLiteral("blue")));
    // ChangeSecret is given just the answer, so the question and the switch that allows a failsafe
    // log-in are set directly.
    database().execute(QStringLiteral("UPDATE USERS SET FailSafeUse = 1, FailSafeQuestion = 'Colour?' "
                                      "WHERE UserID = ?"),
                       {bob});
    SafeKey::Wipe();
    ASSERT_TRUE(loginByAnswer(QStringLiteral("bob"), QStringLiteral("blue")));
    EXPECT_EQ(SafeKey::Read(bob, storedInfo(entry)).text, QStringLiteral("safe 9-9-9"));
    // An empty answer removes the answer's copy of the key instead of wrapping the key under an
    // empty text.
    ASSERT_TRUE(SafeKey::ChangeSecret(database(), bob, Secret::Answer, QString()));
    EXPECT_FALSE(keyRows(bob).contains(QLatin1String("2:")));
}

TEST_F(SafeKeyTest, AFailedChangeLeavesTheOldPasswordWorking)
{
    ASSERT_TRUE(login(QStringLiteral("bob"), QStringLiteral("bobs pw")));
    const qint64 entry = addEntry(bob, SafeKey::Seal(bob, QStringLiteral("safe 1")));
    // Both are recorded because a change touches two tables. A new password hash beside an old
    // wrap would let the user log in without opening the safe.
    const QString hash = storedPassword(bob);
    const QString keys = keyRows(bob);

    // The key's write fails after the new hash was written: both are undone.
    database().execute(QStringLiteral("CREATE TRIGGER no_wraps BEFORE INSERT ON SAFE_KEYS BEGIN SELECT RAISE(ABORT, "
                                      "'refused'); END"));
    EXPECT_FALSE(SafeKey::ChangeSecret(database(), bob, Secret::Password, QStringLiteral("other pw")));
    // Dropped before the second attempt, so that attempt can fail only for want of an open key.
    database().execute(QStringLiteral("DROP TRIGGER no_wraps"));
    // Without the open key nothing can be rewrapped, so nothing changes.
    SafeKey::Wipe();
    EXPECT_FALSE(SafeKey::ChangeSecret(database(), bob, Secret::Password, QStringLiteral("other pw")));

    EXPECT_EQ(storedPassword(bob), hash);
    EXPECT_EQ(keyRows(bob), keys);
    EXPECT_FALSE(login(QStringLiteral("bob"), QStringLiteral("other pw")));
    ASSERT_TRUE(login(QStringLiteral("bob"), QStringLiteral("bobs pw")));
    EXPECT_EQ(SafeKey::Read(bob, storedInfo(entry)).text, QStringLiteral("safe 1"));
}

TEST_F(SafeKeyTest, TheKeyIsWipedAtLogOutAndAtALockThatAsksThePassword)
{
    ASSERT_TRUE(login(QStringLiteral("bob"), QStringLiteral("bobs pw")));
    gUserOptions->UserID(bob);
    ASSERT_TRUE(SafeKey::IsOpen(bob));
    clsLogout().DoLogout();
    EXPECT_FALSE(SafeKey::IsOpen(bob));

    frmContainer& main = ui::defaultInstance<frmContainer>();
    main.show();
    // The password prompt at unlocking is answered with bob's password, so the options need his
    // stored one to check it against.
    gSecurityOptions->Password(storedPassword(bob));
    // The key goes only when passwords are in use and the lock will ask for one again. In the
    // second and third rows one of the two is off; a wiped key could not come back there, as
    // nobody would type the password.
    const struct {
        bool passwordsRequired;
        bool passback;
        bool wiped;
    } locks[] = {{true, true, true}, {true, false, false}, {false, true, false}};
    for (const auto& lock : locks) {
        // Opens the key directly, without a log-in, so that each round starts with it in memory;
        // the log-out above has wiped it before the first.
        ASSERT_TRUE(SafeKey::Open(database(), bob, Secret::Password, QStringLiteral("bobs pw")));
        gSecurityOptions->PasswordsRequired(lock.passwordsRequired);
        gSecurityOptions->LatchPassbackRequired(lock.passback);
        main.LockNow();
        ASSERT_TRUE(ui::loadedInstance<frmHidden>());
        EXPECT_EQ(SafeKey::IsOpen(bob), !lock.wiped);
        // The unlock that asks the password opens the key again.
        hook_.modalScripts[QStringLiteral("frmPassword")] = [](ui::Form& f) {
            auto& prompt = static_cast<frmPassword&>(f);
            prompt.txtPassword[0]->setText(QStringLiteral("bobs pw"));
            prompt.cmdGo[0]->click();
        };
        // Unlocks through the hidden form's menu. Afterwards the form must be gone and the key
        // open, whether it was unwrapped again or never wiped.
        ui::loadedInstance<frmHidden>()->mnuPopupItem_Click(0);
        EXPECT_FALSE(ui::loadedInstance<frmHidden>());
        EXPECT_TRUE(SafeKey::IsOpen(bob));
    }
}

} // namespace
