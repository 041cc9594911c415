#pragma once

#include "accounts/AccountHold.h"
#include "platform/db/Recordset.h"

#include <QString>
#include <memory>
#include <optional>

namespace ui {
class ListView;
}

// The account store behind the log-in window: lists the accounts, checks a
// password or failsafe answer, records every good and bad attempt, loads the
// account's options at a good log-in, and deletes, undeletes and renames
// accounts.
class clsLoginClass {
public:
    // The "password" of an account that has none: no text is compared.
    static inline const std::optional<QString> NoPassword = std::nullopt;

    // Fills `loginList` (the log-in window's list).
    explicit clsLoginClass(ui::ListView* loginList);
    ~clsLoginClass();

    // The failsafe question of the account whose last check failed, when the
    // account may use one; empty otherwise.
    QString FailSafeQuestion;

    // Rebuilds the list: the new-account and help items, then the accounts
    // in the order of their user names; closed ones (ghosted) when asked.
    void GetDiaryNames(bool showClosed);

    // Checks a user name with a typed password, or with NoPassword for an
    // account that has none. A name that matches no account fails at once
    // and records nothing.
    bool Login(const QString& userName, const std::optional<QString>& password);
    // Checks the failsafe answer of the account the last Login found.
    bool CheckFailsafeAnswer(const std::optional<QString>& answer);
    // True when the account has a password (an unknown name counts as one).
    bool HasPassword(const QString& userName);

    // Takes this copy's hold on the account before anything of it is read.
    // False when the account is open in another copy (which is brought to
    // the front; the user has been told). `hold` stays empty where there is
    // nothing to hold: no such account, or no lock on this file system.
    bool HoldAccount(const QString& userName, AccountHold::Purpose purpose, std::shared_ptr<AccountHold>& hold);

    // Each is refused while the account is open in another copy, and asks
    // the owner's password first (the password prompt).
    void DeleteAccount(const QString& userName);
    void UndeleteAccount(const QString& userName);
    void RenameAccount(const QString& userName, const QString& newName);

private:
    void OpenLoginSet();
    bool FindAccount(const QString& userName);
    bool OwnerConfirms(const QString& userName, const QString& refusal);
    void SetClosed(const QString& userName, bool closed, const QString& refusal, bool showClosedAfter);
    void RecordGoodLogin();
    void RecordBadLogin();
    void CheckUserProperties();

    ui::ListView* loginList_;
    std::unique_ptr<db::Recordset> loginSet_;
    bool current_ = false;
};
