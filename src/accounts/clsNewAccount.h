#pragma once

#include "platform/db/Recordset.h"

#include <QString>
#include <memory>
#include <optional>

namespace os {
class UnfinishedFolder;
}

// Creates an account: checks the name, password and failsafe question the
// new-account wizard collects, then writes the account's rows, its first
// content and diaries, and its tool-bar folder. The import tool uses the
// two import entry points for the parts of an imported account it does not
// write itself. One object serves one creation.
class clsNewAccount {
public:
    clsNewAccount();
    virtual ~clsNewAccount();
    clsNewAccount(const clsNewAccount&) = delete;
    clsNewAccount& operator=(const clsNewAccount&) = delete;

    // The cleaned account name (USERS.UserName); the first diaries' tables
    // are named after it. The import tool assigns it directly.
    QString msUserName;
    // The account's key: read back after the USERS row is added, or
    // assigned by the import tool.
    qint32 mlUserID = 0;

    // Makes the daily diary of an imported account (the caller has set
    // mlUserID) and returns its table's name, which it then fills.
    QString DoNewDailyDiaryFromImport(qint32 plUserID, const QString& psUserName);
    // Adds the USERS row of an imported account the way a new account's is
    // added (secrets hashed, the defaults' key 999 stepped over) and returns
    // its UserID; throws when the row could not be added.
    qint32 InsertImportedUser(const QString& psUserName, const QString& psPassword, const QString& psFSQuestion,
                              const QString& psFSAnswer, const QString& psAliasName);

    void FSUse(bool value) { mbFSUse = value; }
    bool FSUse() const { return mbFSUse; }

    // Each setter stores its value and returns "" or the refusal message.
    QString SetUserName(const QString& psNewValue);
    QString SetPassword(const QString& psNewValue);
    QString SetFailsafeQuestion(const QString& psNewValue);
    QString SetFailsafeAnswer(const QString& psNewValue);
    void PasswordsRequired(bool value) { mbPasswordsRequired = value; }

    // Creates the account as a whole or not at all; "" when it was created,
    // else the message for the user.
    QString CreateAccountNew();
    // The rows, diary and folder of an imported account that the import
    // does not write itself (no USERS, LOGINS, OPTIONS, PROG_INFO or ratings
    // rows, no daily diary). Inside a transaction of the caller's, the
    // folder is the caller's to make once that is committed.
    void CreateAccountImported();
    // Makes the account's tool-bar folder Bin/<UserID> with the default
    // layout files in it: built whole under a temporary name beside it and
    // then renamed, so that it appears whole or not at all. A folder of
    // that name that is there already gets the default files (and the
    // error is logged). Call it once the account's rows are stored.
    void CreateBinDir(std::optional<qint32> plUserID = std::nullopt);
    // Removes the tool-bar folders that a creation ended while building
    // left under their temporary names (not those a running copy of the
    // program is building).
    static void ClearUnfinishedFolders();
    // Sets the options a new account starts with, and the latch settings
    // given, on the OPTIONS row being added in rs (the import's rows too).
    static void SetNewOptions(db::Recordset& rs, bool pbLatchEnabled, bool pbLatchPassbackRequired,
                              int piLatchTimeout);

protected:
    // Advances the progress window after each creation step.
    virtual void AdvanceProgress();

private:
    void DoNewDailyDiary();
    void DoNewFFDiary();
    void DoNewUserRatings();
    void DoNewTextStyles();
    void DoNewTemplates();
    void DoNewOptions();
    void DoNewProg_Info();
    void DoNewLogins();
    void DoNewFileOps();
    void DoNewLists();
    void DoNewScrapbook();
    void DoNewBio();
    bool CheckForExistingUser();
    // The account's tool-bar folder built whole under a temporary name
    // beside Bin/<UserID>; none when a folder of that name is there, or
    // when it could not be built (logged).
    std::unique_ptr<os::UnfinishedFolder> BuildBinDir();
    // Gives the folder built its name (the account's rows are stored); with
    // none built, gives a folder of that name that was there the default
    // files.
    void FinishBinDir(std::unique_ptr<os::UnfinishedFolder> built);
    // False when the USERS row could not be added.
    bool DoNewUser();

    // Copies the empty template table into a new table named after
    // `wantedName` (made unique) and adds the diary's DIARY_MANAGER row; the
    // table's name, or "" when the copy failed.
    QString MakeDiary(const QString& templateTable, const QString& wantedName, const QString& diaryName,
                      bool dailyDiary);
    // Appends to `table`: opens it for adding (no rows read) into moRecordset.
    db::Recordset& OpenForAdding(const QString& table);
    // Copies the rows of `sourceSql` into `table` for this account.
    void CopyDefaultRows(const QString& sourceSql, const QString& table, const QStringList& fields, bool asList);

    std::unique_ptr<db::Recordset> moRecordset;
    QString msPassword;
    QString msFailSafeQuestion;
    QString msFailSafeAnswer;
    bool mbPasswordsRequired = false;
    bool mbFSUse = false;
    QString msAliasName;
};
