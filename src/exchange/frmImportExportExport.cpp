// The export that OK runs.
#include "exchange/frmImportExport.h"

#include "accounts/SafeKey.h"
#include "core/ErrorInfo.h"
#include "core/Globals.h"
#include "core/clsDBC.h"
#include "core/clsErrors.h"
#include "core/clsUserOptions.h"
#include "core/modDeclarationsAccounts.h"
#include "diary/clsDiaryMgr.h"
#include "exchange/clsIO.h"
#include "exchange/clsIORows.h"
#include "platform/db/Identifier.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/ScreenPointer.h"

#include <QComboBox>
#include <QListWidget>
#include <memory>

namespace {

// DoExport finds the sealed column by comparing this string exactly with the chosen field names.
// It must stay spelled as in the field table, or the details would go out as stored instead of
// opened.
const QString kSafeDetails = QStringLiteral("HBox.Info");

// What the user may not take the export for.
void nothingToExport()
{
    ui::MsgBox(QStringLiteral("There is nothing to export for this choice."), ui::vbOKOnly | ui::vbExclamation,
               QStringLiteral("Export"));
}

} // namespace

// Returns a fixed table at once. For the two diary types it goes from the friendly name to a
// table, from there to the diary's ID, and then builds the table name anew from that ID. Any step
// that fails gives an empty string, on which DoExport stops with the "nothing to export" message.
QString frmImportExport::ExportTable(const DataType& type) const
{
    if (!type.table.isEmpty()) return type.table;
    if (!gDiaryMgr || cboDiary->currentIndex() < 0) return QString();
    const QString table = gDiaryMgr->TranslateDiaryTableNameFromFriendlyName(cboDiary->currentText());
    if (table.isEmpty()) return QString();
    // Only a table of one of the account's diaries, of the chosen kind.
    const long diaryID = gDiaryMgr->TranslateDiaryIDFromTableName(table);
    if (diaryID == 0) return QString();
    // The kind is told by the item text, so renaming "Daily Diary" in DataTypes means changing it
    // here too.
    const bool daily = type.name == QLatin1String("Daily Diary");
    // The chosen type and the diary must agree both ways: a daily diary under the other type is
    // refused just like an ordinary one under "Daily Diary".
    if (daily != gDiaryMgr->IsDaily(diaryID)) return QString();
    return daily ? clsDiaryMgr::TranslateDailyTableName(diaryID) : clsDiaryMgr::TranslateDiaryTableName(diaryID);
}

void frmImportExport::DoExport()
{
    ui::setScreenPointer(ui::Pointer::Hourglass);
    // A plain lambda, not a guard object: nothing runs it on leaving the function, so a new early
    // return has to call it as the present ones do.
    const auto done = [] { ui::setScreenPointer(ui::Pointer::Default); };
    if (lstFields[1]->count() == 0) {
        ui::MsgBox(QStringLiteral("There are no fields to export. Please select fields from the left list and move them "
                                  "to the right list."),
                   ui::vbOKOnly | ui::vbExclamation, QStringLiteral("No fields selected"));
        done();
        return;
    }

    ui::FileDialogRequest request;
    request.kind = ui::FileDialogRequest::Kind::Save;
    request.filter = kExportFilter;
    request.filterIndex = 1;
    // A name that does not end with the chosen format's ending gets it.
    request.ending = ui::FileDialogRequest::Ending::AddedWhenOther;
    const std::optional<ui::FileDialogAnswer> answer = ui::hook().fileDialog(request);
    // Without an answer the name becomes empty and the format 0, and the export ends silently.
    msExportFile = answer ? answer->fileName : QString();
    const long format = answer ? FormatOfFilter(answer->filterIndex) : 0;
    if (msExportFile.isEmpty() || format == 0) {
        done();
        return;
    }

    // The fields in the order of the right list, each by the first row of
    // the table that carries its caption.
    QStringList fields;
    // Filled in step with the field names: kinds[i] describes fields[i], and IORows gets both
    // lists. A caption that is not found adds to neither, so the positions still match.
    std::vector<TextKind> kinds;
    for (int i = 0; i < lstFields[1]->count(); ++i) {
        const QString caption = lstFields[1]->item(i)->text();
        for (size_t row = 1; row < mvFieldTable.size(); ++row) {
            if (mvFieldTable[row].caption == caption) {
                fields << mvFieldTable[row].field;
                kinds.push_back(mvFieldTable[row].kind);
                break;
            }
        }
    }
    const int chosen = cboDataType->currentIndex();
    // The index is -1 when no type is chosen and must not reach DataTypes() as a size_t. The user
    // options are tested here because the account number is read from them below.
    if (fields.isEmpty() || chosen < 0 || !gUserOptions) {
        nothingToExport();
        done();
        return;
    }
    const DataType& type = DataTypes()[static_cast<size_t>(chosen)];
    const QString table = ExportTable(type);
    if (table.isEmpty()) {
        nothingToExport();
        done();
        return;
    }
    const qint32 account = static_cast<qint32>(gUserOptions->UserID());
    // The count and the row query share this clause and its parameters, so both select from the
    // same rows. A table name cannot be bound as a parameter and is therefore quoted into the
    // text.
    QString from = QStringLiteral(" FROM ") + db::quoteIdentifier(table);
    db::Params params;
    if (type.ownRowsOnly) {
        from += QStringLiteral(" WHERE UserId = ?");
        params.push_back(account);
    }

    long failed = 0;
    int leftOut = 0;
    bool exported = false;
    try {
        db::Database& database = ConnectedDatabase();
        // Serves as the total for the progress display, and a count of 0 skips the writing
        // altogether.
        const long count = static_cast<long>(database.scalar(QStringLiteral("SELECT COUNT(*)") + from, params).toLong());
        IORows rows(database, QStringLiteral("SELECT ") + fields.join(QStringLiteral(", ")) + from, kinds, params);
        if (count > 0 && !rows.IsEOF()) {
            // The safe's details are stored sealed: they go out opened, and
            // those that cannot be opened are left out and counted.
            const bool safe = fields.contains(kSafeDetails);
            if (safe) {
                // Marks the sealed columns by position, because the reader is given a column's
                // index and not its name. With the details chosen second of three fields this is
                // {false, true, false}.
                std::vector<bool> sealed;
                for (const QString& field : fields) sealed.push_back(field == kSafeDetails);
                // Shared, so that the reader's own copy of the lambda and the line that takes
                // leftOut after saving use the same pair.
                auto counted = std::make_shared<std::pair<int, int>>(0, 0);  // run, count
                rows.SetReader([sealed, account, counted, &rows](int field, const db::Value& stored) -> db::Value {
                    if (!sealed[static_cast<size_t>(field)]) return stored;
                    // A new run over the rows starts the count again. Two unreadable entries met
                    // in two runs are thus reported as 2, not 4.
                    if (counted->first != rows.Runs()) *counted = {rows.Runs(), 0};
                    const SafeKey::Opened opened = SafeKey::Read(account, stored);
                    if (opened.state == SafeKey::Reading::Clear) return opened.text;
                    // A null value means there were no details to lose, so it is not counted.
                    // Every state but Clear sends out a null value.
                    if (opened.state != SafeKey::Reading::Null) ++counted->second;
                    return db::Value();
                });
                modDeclarations::ShowProgress(QStringLiteral("Exporting Item(s)..."), static_cast<qint32>(count));
                modDeclarations::StepProgress();
                clsIO io;
                io.SetOwnerOnly(true);
                failed = io.SaveFileFromRS(format, msExportFile, rows, table);
                leftOut = counted->second;
            } else {
                modDeclarations::ShowProgress(QStringLiteral("Exporting Item(s)..."), static_cast<qint32>(count));
                modDeclarations::StepProgress();
                failed = clsIO().SaveFileFromRS(format, msExportFile, rows, table);
            }
            modDeclarations::CloseProgress();
            // Tells "no rows" apart from a failed save: once this is true, the writer has run and
            // its result is in failed.
            exported = true;
        }
    } catch (const std::exception& e) {
        // An exception jumps over the CloseProgress above, so the progress display is closed here
        // too.
        modDeclarations::CloseProgress();
        // The rows could not be read: nothing was written.
        if (gErrors) gErrors->ErrorRaise(e, QStringLiteral("frmImportExport.DoExport"), QString(), true);
        nothingToExport();
        done();
        return;
    }
    if (!exported) {
        nothingToExport();
    } else if (failed != 0) {
        // Access reported its own failure to the user.
        if (format != clsIO::ioAccess)
            ui::MsgBox(QStringLiteral("The export could not be saved to file \"") + msExportFile + QStringLiteral("\"."),
                       ui::vbOKOnly | ui::vbCritical, QStringLiteral("Export"));
    } else {
        // Entries left out do not make the export a failure: this warning comes first and the
        // success message still follows.
        if (leftOut > 0)
            ui::MsgBox(leftOut == 1 ? QStringLiteral("The details of one entry cannot be read and were left out.")
                                    : QStringLiteral("The details of %1 entries cannot be read and were left out.")
                                          .arg(leftOut),
                       ui::vbOKOnly | ui::vbExclamation, QStringLiteral("Export"));
        ui::MsgBox(QStringLiteral("Export has been saved to file \"") + msExportFile + QStringLiteral("\""),
                   ui::vbOKOnly | ui::vbInformation, QStringLiteral("Success!"));
    }
    done();
}
