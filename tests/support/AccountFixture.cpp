/*
 * Builds and takes down the state that account tests run in. Setup lays out the program folder,
 * connects the database and creates the global services; teardown undoes this in reverse, windows
 * first and folder last. In between, tests write account rows straight through the shared
 * connection and read single values back.
 */
#include "support/AccountFixture.h"

#include "accounts/AccountSecret.h"
#include "core/Globals.h"
#include "core/ProgramFlags.h"
#include "core/clsDBC.h"
#include "core/clsDateOptions.h"
#include "core/clsErrors.h"
#include "core/clsSecurityOptions.h"
#include "core/clsSpellOptions.h"
#include "core/clsUserOptions.h"
#include "core/modGen.h"
#include "platform/ui/Form.h"

#include <QCoreApplication>

void AccountFixture::SetUp()
{
    ProgramFolderTest::SetUp();
    layOut();
    // Globals outlive a test within one process, so flags set by an earlier test are cleared here.
    gFlags = ProgramFlags();
    gErrors = std::make_unique<clsErrors>();
    gDBC = std::make_unique<clsDBC>();
    gDBC->Connect();
    gUserOptions = std::make_unique<clsUserOptions>();
    gDateOptions = std::make_unique<clsDateOptions>();
    gSecurityOptions = std::make_unique<clsSecurityOptions>();
    gSpellOptions = std::make_unique<clsSpellOptions>();
    gTemplateCaptions.reset();
}

void AccountFixture::TearDown()
{
    ui::UnloadEveryForm();
    // Objects handed to deleteLater() wait for an event loop; delivering their deletion now runs
    // their destructors while the globals still exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    modGen::ReleaseGlobals();
    ProgramFolderTest::TearDown();
}

long AccountFixture::addAccount(const Account& a)
{
    db::Database& database = *gDBC->Database();
    // An empty alias is stored as NULL, while an empty password is still hashed and only turns
    // PasswordsRequired off.
    database.execute(QStringLiteral("INSERT INTO USERS (UserName, Password, FailSafeUse, FailSafeQuestion, "
                                    "FailSafeAnswer, AliasName, ClosedAccount, PasswordsRequired) "
                                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                     {a.userName, AccountSecret::Hash(a.password), a.failSafeUse, a.question,
                      AccountSecret::Hash(a.answer), a.alias.isEmpty() ? db::Value() : db::Value(a.alias), a.closed,
                      !a.password.isEmpty()});
    // Read before the LOGINS insert, which could replace the last id.
    const long id = static_cast<long>(database.lastInsertId());
    database.execute(QStringLiteral("INSERT INTO LOGINS (UserID, LastDateSuccess) VALUES (?, ?)"),
                     {id, QDate(2026, 1, 2)});
    database.execute(QStringLiteral("INSERT INTO OPTIONS (UserID, ConfirmDeletes, GoalsAheadDays, LatchTimeout, "
                                    "DefaultBackColor, EnableSounds) VALUES (?, 1, 90, 10, -2147483643, 0)"),
                     {id});
    return id;
}

// The user ID is the only value bound, so the SQL needs exactly one placeholder.
QString AccountFixture::valueOf(const QString& sql, long userID)
{
    return gDBC->Database()->scalar(sql, {userID}).asText();
}
