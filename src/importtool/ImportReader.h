#pragma once

#include "importtool/OldDatabase.h"

#include <QString>
#include <QStringList>

#include <functional>

// What an import run did.
enum class ImportOutcome {
    NotRun,
    Imported, // every old user is an account now
    Refused,  // the file was unfit; nothing was written
    Failed,   // an account failed and was undone; the accounts before it stay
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

protected:
    explicit ImportReader(const QString& source);

    // Names the running step.
    void Step(const QString& name);
    // Refuses the file: logs and shows what is wrong; nothing was written.
    void Refuse(const ImportRefusal& refusal);
    // Refused unless every name is free: no account has it (compared as the
    // log-in compares names) and no other old user of the file has it.
    static void CheckNamesFree(const QStringList& names);
    // Writes one old user's account as a whole: on a failure the account's
    // rows and tool-bar folder are undone, the failure is reported naming
    // the user and the step, and false comes back.
    bool ImportAccount(const QString& oldUser, const std::function<void()>& steps);
    // Reports a failure outside any account (the import then ends).
    void Fail(const std::exception& error);

    ImportOutcome outcome_ = ImportOutcome::NotRun;

private:
    QString source_;
    QString step_;
};
