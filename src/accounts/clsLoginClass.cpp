/*
 * Serves account log-in from one joined record set: lists the accounts, checks passwords and
 * failsafe answers, loads the user's options, and closes, reopens or renames accounts. FindAccount
 * places the shared loginSet_ on an account's row and sets current_; the checking and recording
 * methods then work on that row, so the lookup must come first. A good check opens the safe, then
 * RecordGoodLogin fills the global option objects; a bad one stamps the row and prepares the
 * failsafe question. Changes to an account take a hold, have the owner pass the same Login, and
 * find the row again before writing.
 */
#include "accounts/clsLoginClass.h"

#include "accounts/AccountSecret.h"
#include "accounts/SafeKey.h"
#include "accounts/clsNewAccount.h"
#include "core/ErrorSteps.h"
#include "core/SaveOutcome.h"
#include "core/ProgramFolder.h"
#include "accounts/frmPassword.h"
#include "core/Globals.h"
#include "core/StoredOptions.h"
#include "core/clsDBC.h"
#include "core/clsDateOptions.h"
#include "core/clsErrors.h"
#include "core/clsProgramInfo.h"
#include "core/clsSecurityOptions.h"
#include "core/clsSpellOptions.h"
#include "core/clsUserOptions.h"
#include "core/modDeclarationsTemplates.h"
#include "platform/os/Clock.h"
#include "platform/os/DateText.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/ListView.h"

#include <QPointer>
#include <QFileInfo>
#include <functional>

namespace {

// One row carries the fields of both tables, so a single Edit and Update can serve either. UserID
// occurs in both, which is why the code asks for it as USERS.UserID. The inner join leaves out a
// user without a LOGINS row.
const QString kLoginSet = QStringLiteral(
    "SELECT * FROM USERS INNER JOIN LOGINS ON USERS.UserID = LOGINS.UserID ORDER BY UserName");
// The UserID whose row GetDiaryNames leaves out of the list.
constexpr long kDefaultsAccount = 999;
// "There was an error updating the changes to this record."
constexpr long kRenameFailed = 6;

// Logs under the class and member name, such as clsLoginClass.Login. While gErrors is null the
// failure is dropped, so a catch block can call this at any time.
void logSilently(const std::exception& e, const char* member)
{
    if (gErrors)
        gErrors->ErrorRaise(e, QStringLiteral("clsLoginClass.") + QString::fromLatin1(member), QString(), true);
}

// A yes/no field; no value counts as no.
bool yes(const db::Recordset& rs, const char* field)
{
    const db::Value v = rs.Fields(QString::fromLatin1(field));
    return !v.isNull() && v.toBool();
}

// Runs one statement of a member that logs a failure and goes on.
void step(const char* member, const std::function<void()>& statement)
{
    // The caller is not told of a failure. One that must know sets a flag inside the statement, as
    // SetClosed does with `confirmed`, which stays false when the statement throws.
    ErrorSteps::Logged(QStringLiteral("clsLoginClass.") + QString::fromLatin1(member), statement);
}

} // namespace

// Keeps a plain pointer to the list, which this class does not own, and runs the query. The items
// appear only when GetDiaryNames is called.
clsLoginClass::clsLoginClass(ui::ListView* loginList) : loginList_(loginList) { OpenLoginSet(); }

clsLoginClass::~clsLoginClass() = default;

// Runs the query anew, so that a check sees what is stored now. The new set is on no chosen
// account, hence current_ is dropped first and stays false even if the query throws. Without a
// database loginSet_ is null, which FindAccount reports as not found.
void clsLoginClass::OpenLoginSet()
{
    current_ = false;
    loginSet_ = gDBC ? gDBC->ExecuteQuery(kLoginSet, false) : nullptr;
}

// Leaves loginSet_ on the account's row when it returns true; callers read and edit that row
// directly. Any later search or move on the set takes the row away from them.
bool clsLoginClass::FindAccount(const QString& userName)
{
    current_ = false;
    if (!loginSet_) return false;
    // The account of exactly that name; else the one account whose name is
    // the same without regard to case. Names that differ only in case were
    // refused at creation, but an older file may hold several: then none of
    // them is taken for another.
    const auto exact = [&userName](const db::Recordset& rs) {
        return rs.Fields(QStringLiteral("UserName")).asText() == userName;
    };
    loginSet_->FindFirst(exact);
    if (loginSet_->NoMatch()) {
        int same = 0;
        // The test counts and then returns false each time, so the search passes over every row
        // instead of stopping at the first. It also ends with NoMatch set, which is the right
        // result unless exactly one name was counted.
        loginSet_->FindFirst([&](const db::Recordset& rs) {
            if (rs.Fields(QStringLiteral("UserName")).matches(userName)) ++same;
            return false;
        });
        // Only a count of one starts a search that stops at a row. With "Ann" and "ANN" on file,
        // "ann" counts two and finds nothing, while "ANN" was already found by the exact search.
        if (same == 1) loginSet_->FindFirst(QStringLiteral("UserName"), userName);
    }
    current_ = !loginSet_->NoMatch();
    return current_;
}

void clsLoginClass::GetDiaryNames(bool showClosed)
{
    if (!loginList_) return;
    try {
        ui::ListItems& items = loginList_->ListItems();
        items.Clear();
        items.Add(0, QString(), QStringLiteral("New Account..."), QStringLiteral("NEW_WIZ"));
        items.Add(0, QString(), QStringLiteral("Help..."), QStringLiteral("HELP"));
        // BOF and EOF together mean an empty set, on which there is no first row to move to. The
        // two fixed items are already in the list by then.
        if (!loginSet_ || (loginSet_->IsBOF() && loginSet_->IsEOF())) return;
        for (loginSet_->MoveFirst(); !loginSet_->IsEOF(); loginSet_->MoveNext()) {
            if (loginSet_->Fields(QStringLiteral("USERS.UserID")).toLong() == kDefaultsAccount) continue;
            const bool closed = loginSet_->Fields(QStringLiteral("ClosedAccount")).toBool();
            if (closed && !showClosed) continue;
            const QString userName = loginSet_->Fields(QStringLiteral("UserName")).asText();
            const QString alias = loginSet_->Fields(QStringLiteral("AliasName")).asText();
            const bool required = yes(*loginSet_, "PasswordsRequired");
            ui::ListItem* item = items.Add(0, QString(), alias.isEmpty() ? userName : alias,
                                           required ? QStringLiteral("USER") : QStringLiteral("NO_PASS"));
            // The item may show the alias, but accounts are looked up by UserName, so the tag
            // carries the real name whatever the text says.
            item->SetTag(userName);
            item->SetGhosted(closed);
        }
        // The loop has run the shared set past its last row. Until the next lookup there is no
        // account for CheckFailsafeAnswer to work on, and this makes it refuse.
        current_ = false;
    } catch (const std::exception& e) {
        logSilently(e, "GetDiaryNames");
    }
}

// Turns the name into the UserID that the hold is taken on. The caller's former hold is let go
// first, so `hold` is empty on return when no account of that name was found.
bool clsLoginClass::HoldAccount(const QString& userName, AccountHold::Purpose purpose,
                                std::shared_ptr<AccountHold>& hold)
{
    hold.reset();
    long userID = 0;
    try {
        OpenLoginSet();
        // An unknown name holds nothing: its check fails on its own.
        if (!FindAccount(userName)) return true;
        userID = static_cast<long>(loginSet_->Fields(QStringLiteral("USERS.UserID")).toLong());
    } catch (const std::exception& e) {
        logSilently(e, "HoldAccount");
        return true;
    }
    return AccountHold::TakeOrTell(userID, purpose, hold);
}

// Moves the shared row as Login does: a CheckFailsafeAnswer that follows would check the account
// named here, not the one of the last Login.
bool clsLoginClass::HasPassword(const QString& userName)
{
    OpenLoginSet();
    if (!FindAccount(userName)) return true;
    return AccountSecret::IsSet(loginSet_->Fields(QStringLiteral("Password")).asText());
}

namespace {

// A good log-in opens the account's safe with the secret that proved right,
// its key drawn once the main window is up (or at its first use); a key
// that does not open leaves the safe's entries unreadable, not lost.
void openSafe(db::Recordset& account, SafeKey::Secret kind, const QString& secret)
{
    // Run as a step, so a safe that fails to open is logged and does not turn a good log-in into a
    // refused one.
    step("OpenSafe", [&] {
        SafeKey::BeginOpen(ConnectedDatabase(),
                           static_cast<qint32>(account.Fields(QStringLiteral("USERS.UserID")).toLong()), kind, secret);
    });
}

} // namespace

// The bookkeeping after the check catches its own failures, so it cannot change the result. If the
// lookup or the comparison throws, the answer is false and no bad attempt is recorded, because
// nothing was decided.
bool clsLoginClass::Login(const QString& userName, const std::optional<QString>& password)
{
    try {
        OpenLoginSet();
        if (!FindAccount(userName)) {
            // Otherwise the question of an account tried earlier would still stand there after an
            // unknown name.
            FailSafeQuestion.clear();
            return false;
        }
        const QString stored = loginSet_->Fields(QStringLiteral("Password")).asText();
        // Only an account that has no password logs in without one.
        const bool good = password ? AccountSecret::Verify(stored, *password) : !AccountSecret::IsSet(stored);
        if (good) {
            openSafe(*loginSet_, SafeKey::Secret::Password, password.value_or(QString()));
            RecordGoodLogin();
            return true;
        }
        RecordBadLogin();
    } catch (const std::exception& e) {
        logSilently(e, "Login");
    }
    return false;
}

// Uses the row where the last lookup left it and does not query again. A good answer logs the user
// in as fully as a password does; a wrong or absent one is recorded as a failed attempt.
bool clsLoginClass::CheckFailsafeAnswer(const std::optional<QString>& answer)
{
    try {
        if (!current_) return false;
        // The account must allow the failsafe, have a question and have an answer stored. If one
        // of these is lacking, no typed answer is accepted.
        const bool usable = yes(*loginSet_, "FailSafeUse") &&
                            !loginSet_->Fields(QStringLiteral("FailSafeQuestion")).asText().isEmpty() &&
                            AccountSecret::IsSet(loginSet_->Fields(QStringLiteral("FailSafeAnswer")).asText());
        // The order matters: `answer` is tested before it is dereferenced in the comparison.
        const bool good =
            usable && answer &&
            AccountSecret::Verify(loginSet_->Fields(QStringLiteral("FailSafeAnswer")).asText(), *answer);
        if (good) {
            openSafe(*loginSet_, SafeKey::Secret::Answer, *answer);
            RecordGoodLogin();
            return true;
        }
        RecordBadLogin();
    } catch (const std::exception& e) {
        logSilently(e, "CheckFailSafeAnswer");
    }
    return false;
}

void clsLoginClass::RecordBadLogin()
{
    // The text typed at a failed attempt is never kept: only when it happened.
    step("RecordBadLogin", [&] {
        loginSet_->Edit();
        loginSet_->Fields(QStringLiteral("LastFailedIs")) = true;
        loginSet_->Fields(QStringLiteral("LastFailedDate")) = os::Clock::now();
        // The blank also replaces any text the field already held.
        loginSet_->Fields(QStringLiteral("LastFailedPassword")) = QString(QLatin1String(""));
        loginSet_->Update();
    });
    // A step of its own, so the question is still offered when the stamp above could not be
    // written.
    step("RecordBadLogin", [&] {
        const bool usable = yes(*loginSet_, "FailSafeUse") &&
                            AccountSecret::IsSet(loginSet_->Fields(QStringLiteral("FailSafeAnswer")).asText());
        FailSafeQuestion = usable ? loginSet_->Fields(QStringLiteral("FailSafeQuestion")).asText() : QString();
    });
}

// The order of the three steps is the rule here. The first reads the previous LastDateSuccess and
// the second the failure mark; the third overwrites both, so run earlier it would lose the last
// log-in date and silence the warning.
void clsLoginClass::RecordGoodLogin()
{
    step("RecordGoodLogin", [&] { CheckUserProperties(); });
    step("RecordGoodLogin", [&] {
        if (!yes(*loginSet_, "LastFailedIs")) return;
        ui::MsgBox(QStringLiteral("Attention!\r\n\r\nFYI, the last login to your journal was not done with the "
                                  "correct password.\r\nThis failed attempt occured on ") +
                       loginSet_->Fields(QStringLiteral("LastFailedDate")).asText() + QLatin1Char('.'),
                   ui::vbExclamation | ui::vbOKOnly, QStringLiteral("Security Alert!"));
    });
    step("RecordGoodLogin", [&] {
        loginSet_->Edit();
        loginSet_->Fields(QStringLiteral("LastDateSuccess")) = os::Clock::now().date();
        loginSet_->Fields(QStringLiteral("LastFailedIs")) = false;
        loginSet_->Update();
    });
}

// Copies the account's row and its OPTIONS row into the global option objects. Each assignment is
// its own step, so a field that cannot be read is logged, leaves its option as it was and does not
// stop the rest.
void clsLoginClass::CheckUserProperties()
{
    db::Recordset& row = *loginSet_;
    const auto set = [](const std::function<void()>& assignment) { step("CheckUserProperties", assignment); };
    const auto text = [&row](const char* field) { return row.Fields(QString::fromLatin1(field)).toText(); };

    set([&] { gUserOptions->UserID(static_cast<long>(row.Fields(QStringLiteral("USERS.UserID")).toLong())); });
    set([&] { gUserOptions->UserName(text("UserName")); });
    set([&] {
        // An account that was never renamed may have no alias; it then goes by its user name.
        const db::Value alias = row.Fields(QStringLiteral("AliasName"));
        gUserOptions->AliasName(alias.isNull() ? text("UserName") : alias.asText());
    });
    set([&] { gSecurityOptions->FailSafeAnswer(row.Fields(QStringLiteral("FailSafeAnswer")).asText()); });
    set([&] { gSecurityOptions->FailSafeQuestion(text("FailSafeQuestion")); });
    set([&] { gSecurityOptions->Password(row.Fields(QStringLiteral("Password")).asText()); });
    set([&] { gSecurityOptions->FailSafeUse(row.Fields(QStringLiteral("FailSafeUse")).toBool()); });
    set([&] { gSecurityOptions->PasswordsRequired(row.Fields(QStringLiteral("PasswordsRequired")).toBool()); });
    set([&] {
        const db::Value last = row.Fields(QStringLiteral("LastDateSuccess"));
        // No stored date becomes nullopt. Otherwise only the day is kept, without the time.
        gSecurityOptions->LastDateSuccess(last.isNull() ? std::nullopt : std::optional<QDate>(last.toDateTime().date()));
    });

    // Read back from gUserOptions, so the UserID step above has to run before the query and the
    // folder check below.
    const long userID = gUserOptions->UserID();
    std::unique_ptr<db::Recordset> options =
        gDBC->ExecuteQuery(QStringLiteral("SELECT * FROM OPTIONS WHERE UserID = ?"), true, {userID});
    const auto field = [&options](const char* name) {
        // Thrown inside each assignment's step: with no record set, every option taken from it is
        // logged as failed and keeps its value, and the method still reaches its end.
        if (!options) throw NumberedError(91, QStringLiteral("Object variable not set"));
        return options->Fields(QString::fromLatin1(name));
    };
    set([&] { gUserOptions->ConfirmDeletes(field("ConfirmDeletes").toBool()); });
    set([&] { gUserOptions->ShowIconDescriptionsSB(field("ShowIconDescriptionsSB").toBool()); });
    set([&] { gUserOptions->AutoBackup(field("AutoBackup").toBool()); });
    set([&] { gUserOptions->HotTracking(field("HotTracking").toBool()); });
    set([&] { gUserOptions->EnableSounds(field("EnableSounds").toBool()); });
    set([&] { gUserOptions->UseSystemSounds(field("UseSystemSounds").toBool()); });
    set([&] { gUserOptions->DefaultBackColor(static_cast<long>(field("DefaultBackColor").toLong())); });
    set([&] { gUserOptions->SelHangingIndent(static_cast<long>(field("SelHangingIndent").toLong())); });
    set([&] { gUserOptions->AutoCorrectText(field("AutoCorrectText").toBool()); });
    set([&] { gUserOptions->BackgroundPicture(field("BackgroundPicture").asText()); });
    set([&] { gSpellOptions->CustomWordDictionary(field("CustomWordDictionary").asText()); });
    set([&] { gSpellOptions->DictionaryLoadBritish(field("DictionaryLoadBritish").toBool()); });
    set([&] { gSpellOptions->DictionaryLoadCustom(field("DictionaryLoadCustom").toBool()); });
    set([&] { gSpellOptions->DictionaryLoadDanish(field("DictionaryLoadDanish").toBool()); });
    set([&] { gSpellOptions->DictionaryLoadDutch(field("DictionaryLoadDutch").toBool()); });
    set([&] { gSpellOptions->DictionaryLoadFrench(field("DictionaryLoadFrench").toBool()); });
    set([&] { gSpellOptions->DictionaryLoadGerman(field("DictionaryLoadGerman").toBool()); });
    set([&] { gSpellOptions->DictionaryLoadItalian(field("DictionaryLoadItalian").toBool()); });
    set([&] { gDateOptions->GoalsAheadDays(static_cast<long>(field("GoalsAheadDays").toLong())); });
    set([&] { gDateOptions->AutoOpenTodayForEdit(field("AutoOpenDayEdit").toBool()); });
    set([&] { gSecurityOptions->MinimizeToTaskbar(field("MinimizeToTaskbar").toBool()); });
    set([&] { gSecurityOptions->LatchOnMinimize(field("LatchOnMinimize").toBool()); });
    set([&] { gSecurityOptions->LatchEnabled(field("LatchEnabled").toBool()); });
    set([&] { gSecurityOptions->LatchPassbackRequired(field("LatchPassbackRequired").toBool()); });
    set([&] { gSecurityOptions->LatchTimeout(static_cast<long>(field("LatchTimeOut").toLong())); });
    // What the session changes from here on is what it stores.
    StoredOptions::Remember();

    set([] { modDeclarations::RefreshTemplateCaptions(); });

    // A missing tool-bar folder is made again from the default layouts.
    set([&] {
        // The folder is named by the UserID: account 12 has /Bin/12 under the program folder. One
        // that exists is left alone, so the user's own layouts are not overwritten.
        if (QFileInfo::exists(programFolder() + QStringLiteral("/Bin/") + QString::number(userID))) return;
        clsNewAccount().CreateBinDir(static_cast<qint32>(userID));
    });
}

// Confirms by a complete Login, not a mere comparison. Success therefore also opens the account's
// safe, loads its options into the global objects and stamps the log-in date, and a wrong password
// is recorded as a failed attempt.
bool clsLoginClass::OwnerConfirms(const QString& userName, const QString& refusal)
{
    // A prompt of its own: one already on screen (the log-in's) is never
    // borrowed, whatever it was asking.
    QPointer<frmPassword> prompt = new frmPassword();
    prompt->Load();
    prompt->Mode(frmPassword::ModePassword);
    prompt->Show(ui::vbModal);
    // The lock may have closed it meanwhile: that is a Cancel.
    const std::optional<QString> typed = prompt ? prompt->Results() : std::nullopt;
    if (prompt && prompt->IsLoaded()) prompt->Unload();
    // A cancelled prompt must stop here. Passed on, the empty optional would reach Login as
    // NoPassword, and that confirms an account that has no password.
    if (!typed) return false;

    QString name = userName;
    if (FindAccount(userName)) name = loginSet_->Fields(QStringLiteral("UserName")).asText();
    if (!Login(name, typed)) {
        ui::MsgBox(refusal, ui::vbExclamation | ui::vbOKOnly, clsProgramInfo::ProgramName());
        return false;
    }
    return true;
}

// Closing an account only sets a flag, and no row is removed, which is what lets UndeleteAccount
// bring it back. `hold` is a local, so this method keeps its share of the hold through the prompt
// and the write until it returns.
void clsLoginClass::SetClosed(const QString& userName, bool closed, const QString& refusal, bool showClosedAfter)
{
    const char* member = closed ? "DeleteAccount" : "UndeleteAccount";
    std::shared_ptr<AccountHold> hold;
    if (!HoldAccount(userName, AccountHold::Purpose::Change, hold)) return;
    bool confirmed = false;
    step(member, [&] { confirmed = OwnerConfirms(userName, refusal); });
    if (!confirmed) return;
    step(member, [&] {
        // Login queried again while confirming, so the row is looked up afresh in the present set
        // before it is edited.
        if (!FindAccount(userName)) return;
        loginSet_->Edit();
        loginSet_->Fields(QStringLiteral("ClosedAccount")) = closed;
        loginSet_->Update();
    });
    // The list is rebuilt even if the write failed, and so shows what is stored. After a delete
    // the closed accounts are left out; after an undelete the remaining ones are shown ghosted.
    GetDiaryNames(showClosedAfter);
}

void clsLoginClass::DeleteAccount(const QString& userName)
{
    SetClosed(userName, true, QStringLiteral("Login Failed! You must be the owner of this account to delete it."),
              false);
}

void clsLoginClass::UndeleteAccount(const QString& userName)
{
    SetClosed(userName, false, QStringLiteral("Login Failed! You must be the owner of this account to undelete it."),
              true);
}

// Changes only AliasName. UserName stays as it was, so the account is still looked up and sorted
// by its first name: "Ann" renamed to "Zoe" keeps her place among the A's. An empty new name makes
// the list show the user name again.
void clsLoginClass::RenameAccount(const QString& userName, const QString& newName)
{
    std::shared_ptr<AccountHold> hold;
    if (!HoldAccount(userName, AccountHold::Purpose::Change, hold)) return;
    bool confirmed = false;
    step("RenameAccount", [&] {
        confirmed = OwnerConfirms(userName,
                                  QStringLiteral("Login Failed! You must be the owner of this account to rename it."));
    });
    if (!confirmed) return;
    try {
        if (FindAccount(userName)) {
            loginSet_->Edit();
            loginSet_->Fields(QStringLiteral("AliasName")) = newName;
            loginSet_->Update();
        }
    } catch (const std::exception& e) {
        // A failed Update may leave the row in edit mode. The edit is dropped before GetDiaryNames
        // moves through the same set, and a failure of the cancelling itself must not keep the
        // user from being told.
        ErrorSteps::Quietly([this] {
            if (loginSet_ && loginSet_->editMode() != db::Recordset::EditMode::None) loginSet_->CancelUpdate();
        });
        // The list shows the stored name again: the box says what was typed,
        // so that it can be typed again, and why it was not stored.
        SaveOutcome::Tell({kRenameFailed, QStringLiteral("clsLoginClass.RenameAccount"),
                           QStringLiteral("The account was not renamed to \"%1\": ").arg(newName)},
                          ErrorInfo::from(e));
    }
    GetDiaryNames(false);
}
