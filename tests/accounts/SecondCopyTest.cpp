#include "accounts/SafeKey.h"
#include "accounts/clsLoginClass.h"
#include "accounts/clsLogout.h"
#include "core/Globals.h"
#include "core/clsDBC.h"
#include "core/clsUserOptions.h"
#include "platform/db/Database.h"
#include "platform/ui/ListView.h"
#include "support/AccountFixture.h"

#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using SafeKey::Reading;
using SafeKey::Secret;

// Two running copies of the program logged in to one account of one
// program folder: the second is a child process on its own connection.
class SecondCopyTest : public AccountFixture {
protected:
    void SetUp() override
    {
        AccountFixture::SetUp();
        SafeKey::Wipe();
    }
    void TearDown() override
    {
        SafeKey::Wipe();
        AccountFixture::TearDown();
    }

    // An account with a password, a failsafe answer and one safe entry.
    void addAccountWithSafeEntry(const QString& name)
    {
        db::Database& base = *gDBC->Database();
        user_ = addAccount({name, QString(), QStringLiteral("old pw"), QStringLiteral("Pet?"), QStringLiteral("Rex"),
                            true});
        name_ = name;
        SafeKey::Create(base, user_, QStringLiteral("old pw"), QStringLiteral("Rex"));
        base.execute(QStringLiteral("INSERT INTO HBox (UserID, Caption, Info) VALUES (?, 'bank', ?)"),
                     {user_, SafeKey::Seal(user_, QStringLiteral("PIN 4711"))});
        entry_ = base.lastInsertId();
        SafeKey::Wipe();
    }

    bool login(const QString& password)
    {
        clsLoginClass store(&list_);
        return store.Login(name_, password);
    }
    bool loginByAnswer(const QString& answer)
    {
        clsLoginClass store(&list_);
        store.Login(name_, QStringLiteral("not it"));
        return store.CheckFailsafeAnswer(answer);
    }
    QString safeEntry()
    {
        const SafeKey::Opened opened = SafeKey::Read(
            user_, gDBC->Database()->scalar(QStringLiteral("SELECT Info FROM HBox WHERE EntryID = ?"), {entry_}));
        return opened.state == Reading::Clear ? opened.text : QStringLiteral("<not readable>");
    }

    // Runs `session` as a second copy of the program: a process of its own
    // with its own connection to the same database. True when the session
    // reported success.
    bool inSecondCopy(const std::function<bool()>& session) const
    {
        // A key still being drawn is drawn first: the child has none of this
        // process's threads.
        SafeKey::IsOpen(static_cast<qint32>(user_));
        const pid_t child = fork();
        if (child == 0) {
            // The parent's connection must not be used or closed from here.
            (void)gDBC.release();
            gDBC = std::make_unique<clsDBC>();
            gDBC->Connect();
            SafeKey::Wipe();
            _exit(session() ? 0 : 1);
        }
        int status = 0;
        waitpid(child, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    ui::ListView list_;
    QString name_;
    long user_ = 0;
    qint64 entry_ = 0;
};

TEST_F(SecondCopyTest, ALogOutNeverUndoesASecretChangedByAnotherCopy)
{
    const struct {
        const char* account;
        Secret kind;
        const char* changedTo;
    } changes[] = {{"ann", Secret::Password, "new pw"}, {"bob", Secret::Answer, "Max"}};
    for (const auto& change : changes) {
        addAccountWithSafeEntry(QString::fromLatin1(change.account));
        const QString changedTo = QString::fromLatin1(change.changedTo);
        // This copy logs in and stays; the other logs in, changes the secret
        // and logs out; then this one logs out.
        ASSERT_TRUE(login(QStringLiteral("old pw"))) << change.account;
        ASSERT_TRUE(inSecondCopy([&] {
            if (!login(QStringLiteral("old pw"))) return false;
            if (!SafeKey::ChangeSecret(*gDBC->Database(), user_, change.kind, changedTo)) return false;
            clsLogout().DoLogout();
            return true;
        })) << change.account;
        clsLogout().DoLogout();

        // The changed secret logs in and opens the safe; the old one does
        // neither.
        if (change.kind == Secret::Password) {
            EXPECT_FALSE(login(QStringLiteral("old pw"))) << change.account;
            ASSERT_TRUE(login(changedTo)) << change.account;
        } else {
            EXPECT_FALSE(loginByAnswer(QStringLiteral("Rex"))) << change.account;
            ASSERT_TRUE(loginByAnswer(changedTo)) << change.account;
        }
        EXPECT_EQ(safeEntry(), QStringLiteral("PIN 4711")) << change.account;
        SafeKey::Wipe();
    }
}

} // namespace
