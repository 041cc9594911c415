/*
 * Reads, adds, deletes and replaces the account's strings through one recordset that stays open
 * between calls. GetData opens it for the current UserID, and AddString and RemoveRow call it
 * first when loaded_ is false. GetData swallows its own errors, so its callers test rs_
 * afterwards. Reading and DeleteString report failures to gErrors, while AddString and
 * ReplaceString pass them to the caller.
 */
#include "core/clsUserDefinedStrings.h"

#include "core/ErrorInfo.h"
#include "core/Globals.h"
#include "core/clsDBC.h"
#include "core/clsErrors.h"
#include "core/clsUserOptions.h"
#include "platform/ui/Interaction.h"

namespace {

constexpr long kDeletingFailed = 7;

void report(long code, const QString& source, bool silent, const std::exception& error)
{
    if (!gErrors) return;
    const ErrorInfo current = ErrorInfo::from(error);
    // A code of 0 stands for the error's own number; DeleteString passes 7 instead.
    gErrors->ErrorRaise(code == 0 ? current.number : code, source, QString(), silent, current);
}

// The account's rows could not be opened; the connection has logged why.
NumberedError notOpened()
{
    return NumberedError(91, QStringLiteral("The user-defined strings could not be read from the database."));
}

} // namespace

clsUserDefinedStrings::clsUserDefinedStrings() = default;

clsUserDefinedStrings::~clsUserDefinedStrings()
{
    if (rs_) rs_->Close();
}

void clsUserDefinedStrings::GetData()
{
    try {
        // The old rows are dropped first, so a failed query leaves rs_ null rather than pointing
        // at stale rows.
        if (rs_) rs_->Close();
        rs_.reset();
        if (!gDBC || !gUserOptions) throw notOpened();
        rs_ = gDBC->ExecuteQuery(QStringLiteral("SELECT * FROM USER_DEFINED_STRINGS WHERE UserID = ?"), false,
                                 {static_cast<qint64>(gUserOptions->UserID())});
        if (!rs_) throw notOpened();
        if (!rs_->IsEOF()) {
            // Set only when rows were found: for an account without strings, the next AddString
            // queries again.
            loaded_ = true;
            CountRows();
        } else {
            rowCount_ = 0;
        }
    } catch (const std::exception& e) {
        report(0, QStringLiteral("clsUserDefinedStrings.GetData"), true, e);
    }
}

// Goes to the last row before asking for the count, then back to the first so that the next reader
// starts at the top.
void clsUserDefinedStrings::CountRows()
{
    try {
        rs_->MoveLast();
        rowCount_ = rs_->RecordCount();
        rs_->MoveFirst();
    } catch (const std::exception&) {
        // The count stays as it was.
    }
}

std::optional<QStringList> clsUserDefinedStrings::PopulateUDSArray()
{
    try {
        GetData();
        if (!rs_ || rs_->IsEOF()) return std::nullopt;
        QStringList strings;
        strings.reserve(rowCount_);
        for (rs_->MoveFirst(); !rs_->IsEOF() && strings.size() < rowCount_; rs_->MoveNext())
            strings << rs_->Fields(QStringLiteral("UserString")).asText();
        return strings;
    } catch (const std::exception& e) {
        report(0, QStringLiteral("clsUserDefinedStrings.PopulateUDSArray"), true, e);
    }
    return std::nullopt;
}

void clsUserDefinedStrings::AddString(const QString& text)
{
    try {
        if (!loaded_) GetData();
        if (!rs_ || !gUserOptions) throw notOpened();
        rs_->AddNew();
        // GetData selects by UserID, so a row without it would not come back for this account.
        rs_->Fields(QStringLiteral("UserID")) = static_cast<qint64>(gUserOptions->UserID());
        rs_->Fields(QStringLiteral("UserString")) = text;
        rs_->Update();
    } catch (...) {
        // A half-made row must not stay pending, since later calls work on the same rs_.
        if (rs_ && rs_->editMode() != db::Recordset::EditMode::None) rs_->CancelUpdate();
        throw;
    }
}

bool clsUserDefinedStrings::DeleteConfirmed()
{
    if (!gUserOptions || !gUserOptions->ConfirmDeletes()) return true;
    return ui::MsgBox(QStringLiteral("Are you sure that you want to delete this record?"), ui::vbQuestion | ui::vbYesNo,
                      QStringLiteral("Confirm Delete")) != ui::vbNo;
}

bool clsUserDefinedStrings::RemoveRow(const QString& text)
{
    if (!loaded_) GetData();
    if (!rs_) throw notOpened();
    // Only the row found is deleted; a second row with the same text stays.
    rs_->FindFirst(QStringLiteral("UserString"), text);
    if (rs_->NoMatch()) return false;
    rs_->Delete();
    return true;
}

bool clsUserDefinedStrings::DeleteString(const QString& text)
{
    try {
        return DeleteConfirmed() && RemoveRow(text);
    } catch (const std::exception& e) {
        report(kDeletingFailed, QStringLiteral("clsUserDefinedStrings"), false, e);
    }
    return false;
}

void clsUserDefinedStrings::ReplaceString(const QString& oldText, const QString& newText)
{
    // Asked before the write begins: no box waits inside a transaction.
    const bool removing = DeleteConfirmed();
    try {
        db::Transaction edit(ConnectedDatabase(), db::Transaction::Lock::Immediate);
        // A missing old row is no error here: RemoveRow returns false and the new text is still
        // added.
        if (removing) RemoveRow(oldText);
        AddString(newText);
        edit.commit();
    } catch (...) {
        // The rows held may show the delete that was undone: read them anew.
        loaded_ = false;
        throw;
    }
}
