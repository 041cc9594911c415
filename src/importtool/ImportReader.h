#pragma once

#include "importtool/OldDatabase.h"
#include "importtool/clsKestrom.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// What an import run did.
enum class ImportOutcome {
    NotRun,
    Imported, // every old user is an account now
    Refused,  // the file was unfit; nothing was written
    Failed,   // an account failed and was undone; the accounts before it stay
    Cancelled, // the user stopped the import before anything was written
};

// The two members the wizard uses of every reader, and the handling all
// readers share: the checks before anything is written, one transaction per
// account, and the reports.
class ImportReader {
public:
    virtual ~ImportReader();
    QString msDatabase;
    virtual void ImportData() = 0;
    ImportOutcome Outcome() const { return outcome_; }
    // The old users left out because an account of their name exists.
    const QStringList& Skipped() const { return skipped_; }

protected:
    explicit ImportReader(const QString& source);

    // Names the running step.
    void Step(const QString& name);
    // Refuses the file: logs and shows what is wrong; nothing was written.
    void Refuse(const ImportRefusal& refusal);
    // Leaves out of userIDs_ the old users (`names`, in the order of
    // userIDs_) whose name an account has already (compared as the log-in
    // compares names), so that a file imported in part before can be
    // finished; they are named in Skipped(). Refused when two old users of
    // the file share a name, or when no user is left to import.
    void SkipExistingAccounts(const QStringList& names);
    // Writes one old user's account as a whole, its tool-bar folder once
    // its rows are stored: on a failure the rows are undone (and no folder
    // is made), the failure is reported naming
    // the user, the step, the users imported and those not (`notImported`,
    // the failing user first), and false comes back.
    bool ImportAccount(const QString& oldUser, const std::function<void()>& steps, const QStringList& notImported);
    // Reports a failure outside any account (the import then ends).
    void Fail(const std::exception& error);

    // The run every reader makes: the checks (which fill userIDs_; a
    // refusal ends the run with nothing written), then each old user, named
    // by its nameField, written as one account by perUser.
    void RunImport(const std::function<void()>& checks, const QString& progressText, qint32 progressPerUser,
                   const QString& nameField, const std::function<void()>& perUser);
    // Refused unless the diary table is there with its columns and readable
    // to its end.
    void CheckDiaryTable(const QString& table);
    void SetCurrentUser(qint32 position);
    // The current old user's field of the users' table.
    QVariant Field(const QString& name) const;
    // The steps alike in every reader.
    void ImportLists(const QString& userColumn);
    void ImportRatings();
    void ImportDiaryTable(const QString& table);
    void WriteNewTables();

    ImportOutcome outcome_ = ImportOutcome::NotRun;
    OldDatabase old_;
    // The users' table, and personal_ the personal lists.
    OldTable users_, personal_;
    QList<qint32> userIDs_;
    qint32 currentID_ = 0;
    int currentRow_ = -1;
    QString currentName_;
    QStringList ratings_;
    std::unique_ptr<clsKestrom> writer_;
    // The old users whose accounts this run wrote, and those it left out.
    QStringList imported_, skipped_;

private:
    QString source_;
    QString step_;
};
