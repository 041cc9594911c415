/*
 * Gathers diary days into rows of cells numbered by Cell, from one of three sources: the widgets
 * of the day on screen, the diary's database table, or the day records held in memory.
 * PrintOutputArray picks the source, puts a blank row at index 0 and fills in the diary's name,
 * which the two row builders leave empty. Nearly all cells are filled in quiet steps of their own,
 * so a failing read costs that cell alone. For the records in memory, the shown day is saved to
 * its record before they are read.
 */
#include "diary/clsEdit.h"

#include "core/ErrorSteps.h"
#include "core/Globals.h"
#include "core/clsDBC.h"
#include "core/modDeclarationsText.h"
#include "diary/DayDates.h"
#include "diary/clsDiaryMgr.h"
#include "diary/clsRatings.h"
#include "mainwindow/frmContainer.h"
#include "platform/db/Recordset.h"
#include "platform/os/DateText.h"
#include "platform/ui/ImageCombo.h"
#include "platform/ui/RichTextBox.h"
#include "platform/ui/TabStrip.h"

#include <QDateTime>
#include <QLineEdit>

// Printing the daily diary: each row is a table of the day's fields under the
// column titles, followed by the entry. A cell whose value cannot be had
// stays empty; the rest of the row still comes.

namespace {

// Numbering starts at 1, so index 0 of a row holds no field, matching the blank first title in
// PrintHeadersArray. kCells is one past the last column, 9, and so is the length of a row.
enum Cell { kDay = 1, kKeyword, kRating, kDateCreated, kDateUpdated, kNotes, kDiary, kEntry, kCells };

// The values PrintOutputArray takes as `selection`; any other number gives no rows there.
enum Selection { kShownDay = 0, kAllDays = 1, kOpenDays = 2 };

QVariantList emptyRow()
{
    // Filled to full length up front because the callers assign cells by index, which a QList
    // allows only for positions that exist.
    QVariantList row;
    for (int i = 0; i < kCells; ++i) row.append(QVariant());
    return row;
}

// A stored date in the general form; Null stays Null, anything else that is
// no date is shown as it stands.
QVariant dateCell(const db::Value& value)
{
    // This is a valid QVariant holding a null pointer, so a stored Null stays distinct from the
    // invalid QVariant of a cell that was never filled.
    if (value.isNull()) return QVariant::fromValue(nullptr);
    if (value.kind() == db::Value::Kind::DateTime) return os::generalDate(value.toDateTime());
    return value.asText();
}

// A day record's date (a date, or a date and time) in the general form.
QVariant dateCell(const QVariant& value)
{
    if (!value.isValid() || value.isNull()) return value;
    return DayDates::generalText(value);
}

// Without a ratings object the result is empty text, not a failure.
QString ratingText(long ratingID) { return gRatings ? gRatings->TranslateRatingID(ratingID) : QString(); }

// The rich text of a box, or "" when it holds no character of plain text.
QString boxRichText(const ui::RichTextBox& box) { return box.Text().isEmpty() ? QString() : box.TextRTF(); }

} // namespace

QStringList clsEdit::PrintHeadersArray()
{
    // The titles stand in the order of Cell, so a new column has to go into both at the same
    // position.
    return {QString(),
            QStringLiteral("Day"),
            QStringLiteral("Keyword"),
            QStringLiteral("Rating"),
            QStringLiteral("Date Created"),
            QStringLiteral("Date Updated"),
            QStringLiteral("Notes"),
            QStringLiteral("Diary"),
            QStringLiteral("Entry")};
}

// Names the columns whose cells carry rich text, kNotes and kEntry; the spelling must stay that of
// PrintHeadersArray.
QStringList clsEdit::PrintRichHeadersArray() { return {QStringLiteral("Notes"), QStringLiteral("Entry")}; }

std::optional<QList<QVariantList>> clsEdit::PrintOutputArray(long selection)
{
    const long diaryID = DiaryInQuestion();
    QString diaryName;
    // The name is only one column, so a failed lookup leaves it empty and the rows are still
    // built.
    ErrorSteps::Quietly([&] {
        if (gDiaryMgr) diaryName = gDiaryMgr->TranslateDiaryFriendlyName(diaryID);
    });
    // Row 0 is a placeholder, so the days start at index 1; the size test at the end counts on it.
    QList<QVariantList> rows{QVariantList()};

    switch (selection) {
    case kShownDay:
        rows.append(PrintRowOfShownDay());
        rows.last()[kDiary] = diaryName;
        break;

    case kAllDays: {
        QString table;
        ErrorSteps::Quietly([&] { table = clsDays::TableOf(diaryID); });
        // A failed lookup also leaves the table name empty; the placeholder is then the only row
        // and the result is nullopt.
        if (table.isEmpty() || !gDBC) break;
        // A failing query is logged by the connection; it gives no row.
        auto rs = gDBC->ExecuteQuery(QStringLiteral("SELECT DateVal, Caption, RatingID, DateCreated, DateUpdated, "
                                                    "Notes, DiaryEntry FROM %1 WHERE PendingDelete = 0 "
                                                    "ORDER BY DateVal, DayID")
                                         .arg(table),
                                     true);
        if (!rs) break;
        for (; !rs->IsEOF(); rs->MoveNext()) {
            QVariantList row = emptyRow();
            const db::Recordset& record = *rs;
            // Fields are read inside the steps below, not up front, so a column that fails leaves
            // just its own cell empty.
            const auto field = [&](const char* name) { return record.Fields(QLatin1String(name)); };
            ErrorSteps::Quietly([&] { row[kDay] = dateCell(field("DateVal")); });
            ErrorSteps::Quietly([&] { row[kKeyword] = field("Caption").asText(); });
            ErrorSteps::Quietly([&] { row[kRating] = ratingText(static_cast<long>(field("RatingID").toLong())); });
            ErrorSteps::Quietly([&] { row[kDateCreated] = dateCell(field("DateCreated")); });
            ErrorSteps::Quietly([&] { row[kDateUpdated] = dateCell(field("DateUpdated")); });
            ErrorSteps::Quietly([&] { row[kNotes] = modDeclarations::CheckEmptyRTF(field("Notes").asText()); });
            row[kDiary] = diaryName;
            ErrorSteps::Quietly([&] { row[kEntry] = modDeclarations::CheckEmptyRTF(field("DiaryEntry").asText()); });
            rows.append(row);
        }
        break;
    }

    case kOpenDays:
        if (!days_) break;
        // The shown day's latest typing goes into its record first.
        ErrorSteps::Quietly([&] {
            // Without this save the rows would show the record as last stored, not what stands in
            // the boxes now.
            if (shownDate_.isValid() && OpenEntryIs()) SaveToDayObject(shownDate_);
        });
        for (const clsDays::DayPtr& day : *days_) {
            // days_ is not taken to hold one diary only, so records of another diary are passed
            // over, as are null entries.
            if (!day || day->DiaryID() != diaryID) continue;
            rows.append(PrintRowOfDay(*day));
            rows.last()[kDiary] = diaryName;
        }
        break;

    default:
        break;
    }

    // The placeholder alone gives size 1, so an unknown selection, an empty table and a failed
    // query all end here. Three days give size 4, with the days at 1 to 3.
    if (rows.size() < 2) return std::nullopt;
    return rows;
}

QVariantList clsEdit::PrintRowOfShownDay() const
{
    QVariantList row = emptyRow();
    // Day and entry come from this object's own tabs and text box, so they are filled even without
    // a main window.
    frmContainer* main = MainWindow();
    ErrorSteps::Quietly([&] {
        if (tabs_) row[kDay] = tabs_->TabCaption(tabs_->SelectedIndex());
    });
    if (main) {
        ErrorSteps::Quietly([&] { row[kKeyword] = main->txtDiaryBottom.at(0)->text(); });
        ErrorSteps::Quietly([&] {
            // The ID is the one clsRatings::UpdateCombo stored with the row. With no row selected
            // the data is invalid and the cell stays empty.
            const QVariant id = main->cboRatings->currentData(clsRatings::kIDRole);
            if (id.isValid()) row[kRating] = ratingText(static_cast<long>(id.toLongLong()));
        });
        ErrorSteps::Quietly([&] { row[kDateCreated] = main->txtDiaryBottom.at(1)->text(); });
        ErrorSteps::Quietly([&] { row[kDateUpdated] = main->txtDiaryBottom.at(2)->text(); });
        ErrorSteps::Quietly([&] { row[kNotes] = boxRichText(*main->rtfDiaryBottom); });
    }
    ErrorSteps::Quietly([&] {
        if (rtf_) row[kEntry] = boxRichText(*rtf_);
    });
    return row;
}

QVariantList clsEdit::PrintRowOfDay(const clsDay& day) const
{
    // These values come from the record, not from widgets, so dates pass through dateCell and rich
    // text through CheckEmptyRTF.
    QVariantList row = emptyRow();
    ErrorSteps::Quietly([&] { row[kDay] = dateCell(day.JournalDate()); });
    ErrorSteps::Quietly([&] { row[kKeyword] = day.Keywords(); });
    ErrorSteps::Quietly([&] { row[kRating] = ratingText(day.RatingID()); });
    ErrorSteps::Quietly([&] { row[kDateCreated] = dateCell(day.DateCreated()); });
    ErrorSteps::Quietly([&] { row[kDateUpdated] = dateCell(day.DateUpdated()); });
    ErrorSteps::Quietly([&] { row[kNotes] = modDeclarations::CheckEmptyRTF(day.Notes()); });
    ErrorSteps::Quietly([&] { row[kEntry] = modDeclarations::CheckEmptyRTF(day.DiaryEntry()); });
    return row;
}
