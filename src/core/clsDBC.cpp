#include "core/clsDBC.h"

#include "accounts/SafeKey.h"
#include "core/DatabaseAtStart.h"
#include "core/DesktopEnd.h"
#include "core/ErrorInfo.h"
#include "core/Globals.h"
#include "core/ProgramFlags.h"
#include "core/clsErrors.h"
#include "core/clsInternet.h"
#include "core/clsProgramInfo.h"
#include "core/SearchReaders.h"
#include "diary/DayTableIndexes.h"
#include "diary/DayTextTable.h"
#include "panels/clsRecycleBin.h"
#include "platform/db/Error.h"
#include "platform/db/Identifier.h"

namespace {

// The compaction program gets one chance to repair a damaged file; after
// that the program goes on without a database.
constexpr int kRepairAttempts = 1;

void report(long code, const QString& source, const QString& more, bool silent, const ErrorInfo& current)
{
    if (gErrors) gErrors->ErrorRaise(code, source, more, silent, current);
}

// A start that cannot open its database has failed, however it ends.
void startFailed()
{
    if (gFlags.StartingUp) DesktopEnd::StartFailed();
}

} // namespace

clsDBC::clsDBC() = default;

clsDBC::~clsDBC() { CloseDatabase(); }

db::Database* clsDBC::Database() const { return database_ && database_->isOpen() ? database_.get() : nullptr; }

db::Database& ConnectedDatabase()
{
    db::Database* database = gDBC ? gDBC->Database() : nullptr;
    if (!database) throw NumberedError(1, clsErrors::GetErrorDescription(1));
    return *database;
}

bool clsDBC::ConnectIs() const { return Database() != nullptr; }

void clsDBC::Connect()
{
    const clsProgramInfo info;
    const QString source = QStringLiteral("clsDBC.Connect");
    // Readers of an earlier connection go with it.
    SearchReaders::Close();
    refused_ = false;
    for (int repairs = 0;; ++repairs) {
        auto database = std::make_unique<db::Database>();
        try {
            DatabaseAtStart::Open(*database, info.MainDatabase(), db::passwordFromConnect(info.DatabasePassword()));
            database_ = std::move(database);
            if (repairs > 0 && gFlags.StartingUp) DesktopEnd::StartGoesOn();
            // Files from earlier versions catch up on the indexes of their day tables.
            DayTableIndexes::AddMissing(*database_);
            // ... and on the side tables of plain text their searches read.
            DayTextTable::AddMissing(*database_);
            // ... and on the indexes of the rows in the recycle bin.
            clsRecycleBin::AddMissingIndexes(*database_);
            // ... and on the table of the safes' keys.
            try {
                SafeKey::EnsureTable(*database_);
            } catch (const std::exception& e) {
                if (gErrors) gErrors->ErrorRaise(e, source, QString(), true);
            }
            return;
        } catch (const DatabaseAtStart::Refused& e) {
            // The file is left as it was for the user to decide: the
            // compaction program would write into it.
            refused_ = true;
            startFailed();
            report(e.number(), source, e.more(), false, ErrorInfo::from(e));
            return;
        } catch (const db::Error& e) {
            const ErrorInfo current = ErrorInfo::from(e);
            if (e.number() == db::NotADatabase && repairs < kRepairAttempts) {
                // Failed until the repair has mended it: an end at its
                // message, or at the missing compaction program's, is a
                // failed start's.
                startFailed();
                report(e.number(), source,
                       QStringLiteral("The primary database is corrupted.  The program will now repair all relationships."),
                       false, current);
                clsInternet().LaunchInternet(QStringLiteral("compact.exe"), QString());
                continue;
            }
            startFailed();
            report(e.number(), source, QString(), false, current);
            return;
        }
    }
}

void clsDBC::ExecuteActionQuery(const QString& psSQL, const db::Params& params)
{
    // The import tool names the statement as its running step and shows a
    // failure (code 16); the caller goes on either way.
    const bool importing = ImportMode::on;
    if (importing) ImportMode::currentFunction = QStringLiteral("ExecuteActionQuery = ") + psSQL;
    try {
        if (!Database()) throw db::Error(db::GenericFailure, QStringLiteral("The database is not open."));
        database_->execute(psSQL, params);
    } catch (const std::exception& e) {
        if (importing)
            report(16, QStringLiteral("clsDBC.ExecuteActionQuery"), QString(), false, ErrorInfo::from(e));
        else
            report(16, QStringLiteral("clsDBC.ExecuteActionQuery"), psSQL, true, ErrorInfo::from(e));
    }
}

std::unique_ptr<db::Recordset> clsDBC::ExecuteQuery(const QString& psSQL, bool pbReadOnly, const db::Params& params)
{
    if (ImportMode::on) {
        // The import tool's queries name themselves as the running step and
        // pass their failures on to the step that ran them.
        ImportMode::currentFunction = QStringLiteral("ExecuteQuery = ") + psSQL;
        if (!Database()) throw db::Error(db::GenericFailure, QStringLiteral("The database is not open."));
        return database_->openRecordset(psSQL, pbReadOnly ? db::RecordsetKind::Snapshot : db::RecordsetKind::Dynaset,
                                        params);
    }
    try {
        if (!Database()) throw db::Error(db::GenericFailure, QStringLiteral("The database is not open."));
        return database_->openRecordset(psSQL, pbReadOnly ? db::RecordsetKind::Snapshot : db::RecordsetKind::Dynaset,
                                        params);
    } catch (const std::exception& e) {
        // Logged under the action query's name, as it always was; the code
        // tells the two apart.
        report(15, QStringLiteral("clsDBC.ExecuteActionQuery"), psSQL, true, ErrorInfo::from(e));
    }
    return nullptr;
}

void clsDBC::CloseDatabase()
{
    SearchReaders::Close();
    if (database_) database_->close();
    database_.reset();
}
