/*
 * Brings the old users of one database file over as accounts, each written whole or not at all.
 * RunImport first runs the reader's checks, which fill userIDs_ and may throw; an exception there
 * ends the run before writer_ is made. It then walks userIDs_ twice, once to collect the names for
 * the reports and once to pass each user to ImportAccount, which puts the steps in one
 * transaction. The steps share currentRow_, currentName_ and ratings_, so the user's name and
 * ratings must be set before the diary is written.
 */
#include "importtool/ImportReader.h"

#include "accounts/SafeKey.h"
#include "accounts/clsNewAccount.h"
#include "core/ErrorInfo.h"
#include "core/Globals.h"
#include "core/clsDBC.h"
#include "core/clsErrors.h"
#include "core/modDeclarationsAccounts.h"
#include "diary/DayTextTable.h"
#include "importtool/modTools.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/ui/Interaction.h"

#include <QFileInfo>
#include <QSet>

using namespace ImportValues;

namespace {

// CheckDiaryTable and ImportDiaryTable both require these columns, so a table lacking one is
// refused before any account is begun.
const QStringList kDiaryColumns = {QStringLiteral("date"), QStringLiteral("diary"), QStringLiteral("rating"),
                                   QStringLiteral("caption")};

// The captions of the personal lists, in the order their fields are read.
struct PersonalList {
    const char* field;
    const char* caption;
};
const PersonalList kPersonalLists[5] = {
    {"5years", "List where you want to be in 5 years"},
    {"places", "List the places where you have lived"},
    {"jobs", "List the jobs you have had"},
    {"good", "List some positive things about yourself"},
    {"bad", "List some negative things about yourself"},
};

// The colours of the three day ratings.
constexpr qint32 kBelowColor = 255;
constexpr qint32 kAverageColor = 65535;
constexpr qint32 kAboveColor = 65280;

// Whether a personal-list value becomes a list item.
bool listValueUsed(const QVariant& value)
{
    // Null is turned away before Text is called. A value of blanks only is dropped too, while
    // "n/a" must match exactly to count as unused.
    if (IsNull(value)) return false;
    const QString text = Text(value);
    return !text.isEmpty() && text != QStringLiteral("n/a") && !text.trimmed().isEmpty();
}

// Names as "A", "B", "C".
QString quotedList(const QStringList& names)
{
    QStringList quoted;
    for (const QString& name : names) quoted << QLatin1Char('"') + name + QLatin1Char('"');
    return quoted.join(QStringLiteral(", "));
}

} // namespace

ImportReader::ImportReader(const QString& source) : source_(source) {}
ImportReader::~ImportReader() = default;

void ImportReader::Step(const QString& name)
{
    // Kept twice: ImportAccount puts step_ into its failure report, and the global copy is there
    // for code outside this class.
    step_ = name;
    ImportMode::currentFunction = name;
}

void ImportReader::Refuse(const ImportRefusal& refusal)
{
    outcome_ = ImportOutcome::Refused;
    // The log entry depends on gErrors being set; the message box below appears either way.
    if (gErrors)
        gErrors->ErrorRaise(999, source_, refusal.message(), true, ErrorInfo{999, refusal.message()});
    ui::MsgBox(refusal.message() + QStringLiteral("\r\n\r\nNothing has been imported."), ui::vbExclamation,
               QStringLiteral("Quillory Upgrade Wizard"));
}

void ImportReader::SkipExistingAccounts(const QStringList& names)
{
    // names.at(i) and userIDs_.at(i) must belong to the same user. With users A, B and C and an
    // account for B, skipped_ gains B and userIDs_ shrinks to the IDs of A and C.
    QSet<QString> seen;
    QList<qint32> left;
    for (int i = 0; i < names.size(); ++i) {
        const QString& name = names.at(i);
        const QString folded = name.toCaseFolded();
        // Names are compared case-folded, so "Anna" and "ANNA" collide. A pair is refused even if
        // an account of that name exists, because this test precedes the query for the second
        // name.
        if (seen.contains(folded))
            throw ImportRefusal(QStringLiteral("Two users of the file are named \"%1\"; account names must differ.")
                                    .arg(name));
        seen.insert(folded);
        auto found = gDBC->ExecuteQuery(QStringLiteral("SELECT UserID FROM USERS WHERE UserName = ? COLLATE %1")
                                            .arg(QLatin1String(db::kFoldedCollation)),
                                        true, {name});
        // BOF and EOF together mean that the query found no row, so the user stays in the list, in
        // the old order.
        if (found && !(found->IsBOF() && found->IsEOF())) skipped_ << name;
        else left << userIDs_.at(i);
    }
    if (left.isEmpty())
        throw ImportRefusal(QStringLiteral("Every user of the file \"%1\" has an account already: %2.")
                                .arg(QFileInfo(msDatabase).fileName(), quotedList(skipped_)));
    // Replaced only now, because the loop still reads the full list by position.
    userIDs_ = left;
}

bool ImportReader::ImportAccount(const QString& oldUser, const std::function<void()>& steps,
                                 const QStringList& notImported)
{
    db::Database* database = gDBC ? gDBC->Database() : nullptr;
    if (!database) {
        Fail(NumberedError(1, clsErrors::GetErrorDescription(1)));
        return false;
    }
    // Cleared so that the test after the commit cannot see the ID of the account before; if no
    // step sets a new one, no folder is made.
    CurrentUserID = 0;
    db::Transaction transaction(*database);
    try {
        steps();
        // The days' writer fills each new daily diary's side table as the
        // days go in; any diary still without one gets it here.
        DayTextTable::AddMissing(*database);
        // The commit stands inside the try, so a commit that throws is reported like a failed
        // step.
        transaction.commit();
    } catch (const std::exception& e) {
        const ErrorInfo error = ErrorInfo::from(e);
        const QString step = step_;
        // Undone before the report is built, so the account is already gone when the user reads
        // that it was not kept.
        transaction.rollback();
        SafeKey::Wipe();
        outcome_ = ImportOutcome::Failed;
        QString report = QStringLiteral("The import stopped at the user \"%1\" in the step %2; that user's "
                                        "account was not kept.")
                             .arg(oldUser, step);
        // With users A, B and C and a failure at B, the report lists "A" as imported and "B", "C"
        // as not imported.
        report += QStringLiteral("\r\nImported: %1.")
                      .arg(imported_.isEmpty() ? QStringLiteral("none") : quotedList(imported_));
        if (!skipped_.isEmpty())
            report += QStringLiteral("\r\nSkipped, because an account of that name exists: %1.").arg(quotedList(skipped_));
        report += QStringLiteral("\r\nNot imported: %1.").arg(quotedList(notImported));
        report += QStringLiteral("\r\nStart the import of this file again to import the users not imported; "
                                 "the users that have an account by then are skipped.");
        if (gErrors) gErrors->ErrorRaise(error.number, source_, report, false, error);
        return false;
    }
    // The account's tool-bar folder, made once its rows are stored.
    if (CurrentUserID > 0) clsNewAccount().CreateBinDir(CurrentUserID);
    return true;
}

void ImportReader::Fail(const std::exception& error)
{
    outcome_ = ImportOutcome::Failed;
    if (gErrors) gErrors->ErrorRaise(error, source_, QString(), false);
}

void ImportReader::RunImport(const std::function<void()>& checks, const QString& progressText,
                             qint32 progressPerUser, const QString& nameField, const std::function<void()>& perUser)
{
    // ImportCancelled and ImportRefusal both derive from std::runtime_error, so their handlers
    // must stand before the one for std::exception; otherwise a cancelled run would be shown as a
    // refusal.
    try {
        checks();
    } catch (const ImportCancelled&) {
        outcome_ = ImportOutcome::Cancelled;
        return;
    } catch (const ImportRefusal& refusal) {
        Refuse(refusal);
        return;
    } catch (const std::exception& e) {
        // Nothing has been written at this point, so an unexpected error in the checks is reported
        // as a refusal too.
        Refuse(ImportRefusal(ErrorInfo::from(e).description));
        return;
    }

    // Counted after the checks, since SkipExistingAccounts may have shortened userIDs_.
    const qint32 count = static_cast<qint32>(userIDs_.size());
    modDeclarations::ShowProgress(progressText, count * progressPerUser);
    writer_ = std::make_unique<clsKestrom>();
    // All names are gathered before the first account is written, because a failure report must
    // also name the users whose turn has not come.
    QStringList names;
    for (qint32 i = 1; i <= count; ++i) {
        SetCurrentUser(i);
        names << TextOrEmpty(Field(nameField));
    }
    for (qint32 i = 1; i <= count; ++i) {
        // Needed again, because the loop above leaves the last user as the current one.
        SetCurrentUser(i);
        // For i = 2 of three users, at(1) is the second user's name and mid(1) holds the second
        // and third. On false the run ends with the outcome ImportAccount has set, and accounts
        // committed earlier stay.
        if (!ImportAccount(names.at(i - 1), perUser, names.mid(i - 1))) return;
        imported_ << names.at(i - 1);
    }
    modDeclarations::StepProgress();
    outcome_ = ImportOutcome::Imported;
}

void ImportReader::CheckDiaryTable(const QString& table)
{
    // The check has read it to its end already; its columns are checked here.
    old_.scan(table, kDiaryColumns, nullptr);
}

void ImportReader::SetCurrentUser(qint32 position)
{
    // Positions count from 1, so the valid range is 1 to userIDs_.size().
    currentID_ = userIDs_.at(position - 1);
    // An ID that is not found gives row -1, for which Field returns an invalid QVariant.
    // currentName_ is not changed here.
    currentRow_ = users_.rowWithId(QStringLiteral("ID"), currentID_);
}

QVariant ImportReader::Field(const QString& name) const { return users_.value(currentRow_, name); }

void ImportReader::ImportLists(const QString& userColumn)
{
    Step(QStringLiteral("ImportLists"));
    // Matches on currentName_, which must already hold this user's name. No row just means no
    // lists, and if several match only the first is used.
    const QList<int> rows = personal_.rowsWhere(userColumn, currentName_);
    if (rows.isEmpty()) return;
    for (const PersonalList& list : kPersonalLists) {
        const QVariant value = personal_.value(rows.first(), QString::fromLatin1(list.field));
        if (listValueUsed(value)) writer_->ListsInsert(QString::fromLatin1(list.caption), Text(value));
    }
}

void ImportReader::ImportRatings()
{
    Step(QStringLiteral("ImportRatings"));
    const QString below = Text(Field(QStringLiteral("ratings_below")));
    const QString average = Text(Field(QStringLiteral("ratings_avg")));
    const QString above = Text(Field(QStringLiteral("ratings_above")));
    writer_->RatingsInsert(below, kBelowColor);
    writer_->RatingsInsert(average, kAverageColor);
    writer_->RatingsInsert(above, kAboveColor);
    // Kept in the order below, average, above for ImportDiaryTable. ImportRatings must therefore
    // run before it for each user, or the diary would be written with the previous user's ratings.
    ratings_ = {below, average, above};
}

void ImportReader::ImportDiaryTable(const QString& table)
{
    Step(QStringLiteral("ImportDiary"));
    // The writer calls the lambda with a sink, and scan feeds that sink row by row, so the diary
    // is never held whole in memory here.
    writer_->NewDiaryInsert(
        currentName_,
        [&](const clsKestrom::DaySink& sink) {
            int date = -1, diary = -1, rating = -1, caption = -1;
            old_.scan(table, kDiaryColumns, [&](const QStringList& columns, const QList<QVariant>& row) {
                // A negative date means that the positions have not been looked up yet. The first
                // row sets all four and later rows reuse them; scan has already refused a table
                // without these columns.
                if (date < 0) {
                    auto at = [&](const QString& n) {
                        for (int i = 0; i < columns.size(); ++i)
                            if (columns.at(i).compare(n, Qt::CaseInsensitive) == 0) return i;
                        return -1;
                    };
                    date = at(QStringLiteral("date"));
                    diary = at(QStringLiteral("diary"));
                    rating = at(QStringLiteral("rating"));
                    caption = at(QStringLiteral("caption"));
                }
                sink(OldDay{row.value(date), row.value(diary), row.value(rating), row.value(caption)});
            });
        },
        ratings_);
}

void ImportReader::WriteNewTables()
{
    Step(QStringLiteral("DoNewTablesInKestrom"));
    writer_->DoNewTablesInKestrom(CurrentUserID, currentName_);
}
