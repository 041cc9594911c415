#include "importtool/ImportReader.h"

#include "accounts/SafeKey.h"
#include "core/ErrorInfo.h"
#include "core/Globals.h"
#include "core/ProgramFolder.h"
#include "core/clsDBC.h"
#include "core/clsErrors.h"
#include "importtool/modTools.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/ui/Interaction.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

ImportReader::ImportReader(const QString& source) : source_(source) {}
ImportReader::~ImportReader() = default;

void ImportReader::Step(const QString& name)
{
    step_ = name;
    ImportMode::currentFunction = name;
}

void ImportReader::Refuse(const ImportRefusal& refusal)
{
    outcome_ = ImportOutcome::Refused;
    if (gErrors)
        gErrors->ErrorRaise(999, source_, refusal.message(), true, ErrorInfo{999, refusal.message()});
    ui::MsgBox(refusal.message() + QStringLiteral("\r\n\r\nNothing has been imported."), ui::vbExclamation,
               QStringLiteral("Quillory Upgrade Wizard"));
}

void ImportReader::CheckNamesFree(const QStringList& names)
{
    QSet<QString> seen;
    for (const QString& name : names) {
        const QString folded = name.toCaseFolded();
        if (seen.contains(folded))
            throw ImportRefusal(QStringLiteral("Two users of the file are named \"%1\"; account names must differ.")
                                    .arg(name));
        seen.insert(folded);
        auto found = gDBC->ExecuteQuery(QStringLiteral("SELECT UserID FROM USERS WHERE UserName = ? COLLATE %1")
                                            .arg(QLatin1String(db::kFoldedCollation)),
                                        true, {name});
        if (found && !(found->IsBOF() && found->IsEOF()))
            throw ImportRefusal(QStringLiteral("There is already an account named \"%1\".").arg(name));
    }
}

bool ImportReader::ImportAccount(const QString& oldUser, const std::function<void()>& steps)
{
    db::Database* database = gDBC ? gDBC->Database() : nullptr;
    if (!database) {
        Fail(NumberedError(1, clsErrors::GetErrorDescription(1)));
        return false;
    }
    CurrentUserID = 0;
    db::Transaction transaction(*database);
    try {
        steps();
        transaction.commit();
        return true;
    } catch (const std::exception& e) {
        const ErrorInfo error = ErrorInfo::from(e);
        const QString step = step_;
        transaction.rollback();
        SafeKey::Wipe();
        // The account's tool-bar folder goes with its rows.
        if (CurrentUserID > 0) {
            const QString folder = programFolder() + QStringLiteral("/Bin/") + QString::number(CurrentUserID);
            if (QFileInfo::exists(folder)) QDir(folder).removeRecursively();
        }
        outcome_ = ImportOutcome::Failed;
        if (gErrors)
            gErrors->ErrorRaise(error.number, source_,
                                QStringLiteral("The import stopped at the user \"%1\" in the step %2; that user's "
                                               "account was not kept. Accounts imported before it remain.")
                                    .arg(oldUser, step),
                                false, error);
        return false;
    }
}

void ImportReader::Fail(const std::exception& error)
{
    outcome_ = ImportOutcome::Failed;
    if (gErrors) gErrors->ErrorRaise(error, source_, QString(), false);
}
