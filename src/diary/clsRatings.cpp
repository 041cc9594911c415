/*
 * Keeps one recordset of the current user's ratings that are not marked deleted, and looks up,
 * changes and lists ratings through it. The methods that change a rating read the set afresh first
 * and set dirty_ once the change has gone through. Failures go one of two ways: step reports them
 * and lets the member go on, while ChangeRating and AddEntries let them reach the caller. The
 * methods share the set's current position, so each one that needs a row moves to it anew.
 */
#include "diary/clsRatings.h"

#include "core/ErrorInfo.h"
#include "core/Globals.h"
#include "core/clsDBC.h"
#include "core/clsErrors.h"
#include "core/clsUserOptions.h"
#include "platform/db/Recordset.h"

#include <QComboBox>
#include <functional>

namespace {

const QString kID = QStringLiteral("ID");
const QString kDescription = QStringLiteral("RatingsDescription");
const QString kColor = QStringLiteral("ColorCode");

// Runs one step of a member; a failure is reported under the member's name
// (silently unless asked) and the member goes on with its next step.
bool step(const char* source, const std::function<void()>& body, bool silent = true)
{
    // Only std::exception is caught; anything else thrown by the body passes on to the caller.
    try {
        body();
        return true;
    } catch (const std::exception& e) {
        if (gErrors) gErrors->ErrorRaise(e, QString::fromLatin1(source), QString(), silent);
    }
    return false;
}

// Without user options the ID is 0, and the query then asks for the ratings of user 0.
long currentUser() { return gUserOptions ? gUserOptions->UserID() : 0; }

// Stores the row being added or edited with the fields `fill` sets; a
// failure drops the change and reaches the caller.
void write(db::Recordset& rs, const std::function<void()>& fill)
{
    // The caller must have called AddNew or Edit before. CancelUpdate ends that pending state, so
    // a half-filled row is not left behind for the next user of the set.
    try {
        fill();
        rs.Update();
    } catch (...) {
        rs.CancelUpdate();
        throw;
    }
}

} // namespace

clsRatings::clsRatings() = default;

clsRatings::~clsRatings()
{
    // An exception leaving a destructor would end the program, so a failing Close is swallowed.
    try {
        if (ratings_) ratings_->Close();
    } catch (...) {
    }
}

void clsRatings::RequeryData()
{
    step("clsRatings.RequeryData", [this] {
        // Dropped before the query, so that after a failure ratings_ is null and Ratings() throws,
        // instead of old rows passing for current ones.
        ratings_.reset();
        if (!gDBC) throw NumberedError(91, QStringLiteral("Object variable not set"));
        // The table's own order is the order the ratings were added in.
        ratings_ = gDBC->ExecuteQuery(QStringLiteral("SELECT * FROM USER_RATINGS WHERE UserID = ? AND "
                                                     "PendingDelete = 0 ORDER BY ID"),
                                      false, {static_cast<qint64>(currentUser())});
    });
}

db::Recordset& clsRatings::Ratings()
{
    // RequeryData only logs a failed read; this check turns it into an exception at the first use
    // of the set.
    if (!ratings_) throw NumberedError(91, QStringLiteral("Object variable not set"));
    return *ratings_;
}

void clsRatings::ChangeRating(const QString& oldDescription, const QString& newDescription, qint32 colorCode)
{
    RequeryData();
    db::Recordset& rs = Ratings();
    rs.FindFirst(kDescription, oldDescription);
    if (rs.NoMatch()) throw NumberedError(9, QStringLiteral("No rating is described as ") + oldDescription);
    rs.Edit();
    write(rs, [&] {
        rs.Fields(kDescription) = newDescription;
        rs.Fields(kColor) = colorCode;
    });
    // Reached only after a successful Update, since write rethrows; a failed change leaves the
    // flag as it was.
    dirty_ = true;
}

void clsRatings::EditRating(const QString& oldDescription, const QString& newDescription, qint32 colorCode)
{
    // The user asked for this change, so a failure is shown, not only logged.
    step("clsRatings.EditRating", [&] { ChangeRating(oldDescription, newDescription, colorCode); }, false);
}

void clsRatings::DeleteEntry(const QString& description)
{
    RequeryData();
    step("clsRatings.DeleteEntry", [&] {
        db::Recordset& rs = Ratings();
        rs.FindFirst(kDescription, description);
        // Inside step this ends in the log without a message, so the caller does not learn that
        // nothing was deleted.
        if (rs.NoMatch()) throw NumberedError(7, QStringLiteral("No rating is described as ") + description);
        rs.Delete();
        dirty_ = true;
    });
}

void clsRatings::AddEntries(const QString& description)
{
    RequeryData();
    db::Recordset& rs = Ratings();
    rs.AddNew();
    write(rs, [&] {
        // RequeryData selects by UserID, so a row stored without it would not come back for this
        // account.
        rs.Fields(QStringLiteral("UserID")) = static_cast<qint64>(currentUser());
        rs.Fields(kDescription) = description;
        rs.Fields(kColor) = kNoColorChosen;
    });
    dirty_ = true;
}

db::Recordset* clsRatings::GetRatingsRS()
{
    // The read may fail, and then the result is null. A pointer handed out earlier dies here too,
    // because the requery destroys the old set.
    RequeryData();
    step("clsRatings.GetRatingsRS", [this] {
        if (ratings_ && ratings_->RecordCount() > 0) ratings_->MoveFirst();
    });
    return ratings_.get();
}

long clsRatings::DefaultRatingID()
{
    // Works on the set as it stands, without a requery. IDs 4, 7 and 9 give 7; with 4 alone,
    // MoveNext reaches the end and the result is 0. A set never read makes Ratings() throw, which
    // also gives 0.
    try {
        db::Recordset& rs = Ratings();
        rs.MoveFirst();
        rs.MoveNext();
        if (rs.IsEOF()) return 0;
        return static_cast<long>(rs.Fields(kID).toLong());
    } catch (...) {
        return 0;
    }
}

QString clsRatings::TranslateRatingID(long id)
{
    // Queries only while there is no set, so translating the ratings of many days in a row, as
    // printing does, does not read the table each time.
    if (!ratings_) RequeryData();
    QString description;
    step("clsRatings.TranslateRatingID", [&] {
        db::Recordset& rs = Ratings();
        // The search moves the shared position, so a caller walking the set from GetRatingsRS
        // loses its place.
        rs.FindFirst(kID, static_cast<qint64>(id));
        if (!rs.NoMatch()) description = rs.Fields(kDescription).asText();
    });
    return description;
}

void clsRatings::UpdateCombo(QComboBox& combo, std::optional<long> selectValue)
{
    const char* source = "clsRatings.UpdateCombo";
    RequeryData();
    step(source, [&] { combo.clear(); });
    step(source, [&] {
        db::Recordset& rs = Ratings();
        // Leaves this step only; the selection step below still runs.
        if (rs.RecordCount() == 0) return;
        for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
            // A rating that cannot be read is left out; the others still come.
            step(source, [&] {
                // All three fields are read before the item is added, so a rating that fails to
                // read leaves no half-filled row.
                const qint64 id = rs.Fields(kID).toLong();
                const db::Value color = rs.Fields(kColor);
                const QString description = rs.Fields(kDescription).asText();
                combo.addItem(description);
                const int row = combo.count() - 1;
                combo.setItemData(row, static_cast<qlonglong>(id), kIDRole);
                // A Null colour is replaced here, so users of kColorRole find a number in every
                // complete row.
                combo.setItemData(row, static_cast<qlonglong>(color.isNull() ? kNoColorChosen : color.toLong()),
                                  kColorRole);
            });
        }
    });
    step(source, [&] {
        // Row -1 selects nothing, and stays when no value is given or no row carries it. With IDs
        // 4, 7 and 9 and the value 7, row becomes 1.
        int row = -1;
        if (selectValue) {
            for (int i = 0; i < combo.count(); ++i)
                if (combo.itemData(i, kIDRole).toLongLong() == *selectValue) {
                    row = i;
                    break;
                }
        }
        combo.setCurrentIndex(row);
    });
}
