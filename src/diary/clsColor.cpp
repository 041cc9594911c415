/*
 * Paints the current diary's days onto the year and month calendars. ColorYears and ColorDays take
 * the same path: clear the shown period, rebuild the style sets if asked, query that period's
 * days, then write each day's style set and DayID into its cell. A style set is named after its
 * rating's description without blanks, and StyleSetOf derives that same name when cells are
 * coloured, so the two must stay in step. Exceptions on the way are logged, not passed to the
 * caller.
 */
#include "diary/clsColor.h"

#include "core/ErrorInfo.h"
#include "core/ErrorSteps.h"
#include "core/Globals.h"
#include "core/clsDBC.h"
#include "core/clsErrors.h"
#include "core/modDeclarationsText.h"
#include "diary/DayDates.h"
#include "diary/clsDays.h"
#include "diary/clsRatings.h"
#include "mainwindow/clsConductor.h"
#include "platform/db/Recordset.h"
#include "platform/os/DateText.h"
#include "platform/ui/MonthCalendar.h"
#include "platform/ui/YearCalendar.h"

namespace {

constexpr long kSilentCode = 999;

void clearCell(ui::CalendarView& view, const QDate& date)
{
    view.SetCellStyleSet(date, QString());
    view.SetCellCaption(date, QString());
    view.SetCellTag(date, QVariant());
}

// One step of the style-set building: a failure is logged and the next
// step runs.
void setStep(const char* source, const std::function<void()>& statement)
{
    ErrorSteps::Logged(source, statement, kSilentCode);
}

void addStyleSets(ui::CalendarView& view, const char* source)
{
    // Old sets go first, so that a rating since renamed or deleted leaves none behind.
    setStep(source, [&] { view.RemoveAllStyleSets(); });
    setStep(source, [&] {
        if (!gRatings) throw NumberedError(91, QStringLiteral("Object variable not set"));
        db::Recordset* ratings = gRatings->GetRatingsRS();
        if (!ratings) throw NumberedError(91, QStringLiteral("Object variable not set"));
        if (ratings->IsBOF() && ratings->IsEOF()) return;
        for (ratings->MoveFirst(); !ratings->IsEOF(); ratings->MoveNext()) {
            // The name must be made exactly as StyleSetOf makes it, or coloured cells would refer
            // to a set the view lacks.
            const QString name =
                modDeclarations::RemoveBlanks(ratings->Fields(QStringLiteral("RatingsDescription")).asText());
            view.AddStyleSet(name);
            view.SetStyleSetBackColor(name,
                                      static_cast<qint32>(ratings->Fields(QStringLiteral("ColorCode")).toLong()));
        }
    });
    // A step of its own, so the default set is still added when the ratings cannot be read.
    setStep(source, [&] {
        view.AddStyleSet(clsColor::kDefaultStyleSet);
        view.SetStyleSetBackColor(clsColor::kDefaultStyleSet, clsColor::kDefaultBackColor);
    });
}

// The current diary's days outside the recycle bin from `first` up to, not
// including, `next`, by date; the lowest DayID of a date comes last, so it
// is the one a cell keeps (the one the editor opens).
std::unique_ptr<db::Recordset> daysBetween(const QDate& first, const QDate& next, const QString& columns)
{
    const long diary = gConductor ? gConductor->CurrentDiaryID() : 0;
    const QString table = clsDays::TableOf(diary);
    // Table and columns are spliced in because SQL parameters stand only for values; the dates are
    // bound. For February 2024 the range runs from 2024-02-01 up to 2024-03-01, so a day stored
    // with a time on the 29th is still included.
    return ConnectedDatabase().openRecordset(
        QStringLiteral("SELECT %1 FROM %2 WHERE PendingDelete = 0 AND DateVal >= ? AND DateVal < ? "
                       "ORDER BY DateVal, DayID DESC")
            .arg(columns, table),
        db::RecordsetKind::Snapshot, {os::isoText(first), os::isoText(next)});
}

// A day without a rating (Null) has no style set, as an unknown rating.
long ratingOf(const db::Value& value) { return value.isNull() ? 0 : static_cast<long>(value.toLong()); }

void logFailure(const char* source, const std::exception& e)
{
    // The caught exception travels along as ErrorInfo, since the number passed is the fixed code
    // and says nothing of the cause.
    if (gErrors) gErrors->ErrorRaise(kSilentCode, QString::fromLatin1(source), QString(), true, ErrorInfo::from(e));
}

} // namespace

QString clsColor::StyleSetOf(long ratingID)
{
    // An empty name counts as known too, so a rating without a name is not looked up again for
    // each of its days.
    if (const auto known = styleSets_.constFind(ratingID); known != styleSets_.constEnd()) return *known;
    const QString name = gRatings ? modDeclarations::RemoveBlanks(gRatings->TranslateRatingID(ratingID)) : QString();
    styleSets_.insert(ratingID, name);
    return name;
}

void clsColor::ClearYear(ui::YearCalendar& yearView)
{
    const int year = yearView.ShownDate().year();
    for (int month = 1; month <= 12; ++month) {
        // Stays 0 when the month's length cannot be read, and the inner loop then skips that
        // month.
        int days = 0;
        ErrorSteps::Quietly([&] { days = yearView.DaysInMonth(month); });
        for (int day = 1; day <= days; ++day) {
            ErrorSteps::Quietly([&] {
                const QDate date(year, month, day);
                // Only cells that hold something are written to, which spares most of the work in
                // a sparsely filled year.
                if (!yearView.Cell(date).isEmpty()) clearCell(yearView, date);
            });
        }
    }
}

void clsColor::ClearColors(ui::MonthCalendar& monthView)
{
    const QDate shown = monthView.ShownDate();
    // Runs to 31 whatever the month: in February 2023, days 29 to 31 make invalid dates and are
    // passed over.
    for (int day = 1; day <= 31; ++day) {
        const QDate date(shown.year(), shown.month(), day);
        // Days past the month's end have no cell.
        if (!date.isValid()) continue;
        ErrorSteps::Quietly([&] { clearCell(monthView, date); });
    }
}

void clsColor::AddStyleSetsYear(ui::YearCalendar& yearView) { addStyleSets(yearView, "clsColor.AddStyleSetsYear"); }

void clsColor::AddStyleSets(ui::MonthCalendar& monthView) { addStyleSets(monthView, "clsColor.AddStyleSets"); }

// With `addSets` false the view keeps the style sets it has, so they must have been added before;
// after a change to the ratings, pass true.
void clsColor::ColorYears(ui::YearCalendar& yearView, bool addSets)
{
    const char* source = "clsColor.ColorYears";
    try {
        // The query returns only days that exist, so without clearing first, a deleted or moved
        // day would keep its old colour and tag.
        ClearYear(yearView);
        if (addSets) AddStyleSetsYear(yearView);
        const int year = yearView.ShownDate().year();
        auto rs = daysBetween(QDate(year, 1, 1), QDate(year + 1, 1, 1), QStringLiteral("DayID, RatingID, DateVal"));
        for (; !rs->IsEOF(); rs->MoveNext()) {
            // recordDate turns stored text into a date and time where it can; dateOf then drops
            // the time, as cells are addressed by calendar day.
            const QDate date = DayDates::dateOf(DayDates::recordDate(rs->Fields(QStringLiteral("DateVal"))));
            yearView.SetCellStyleSet(date, StyleSetOf(ratingOf(rs->Fields(QStringLiteral("RatingID")))));
            yearView.SetCellTag(date, QVariant::fromValue(rs->Fields(QStringLiteral("DayID")).toLong()));
        }
    } catch (const std::exception& e) {
        logFailure(source, e);
    }
}

void clsColor::ColorDays(ui::MonthCalendar& monthView, bool addSets)
{
    const char* source = "clsColor.ColorDays";
    try {
        ClearColors(monthView);
        if (addSets) AddStyleSets(monthView);
        const QDate shown = monthView.ShownDate();
        const QDate first(shown.year(), shown.month(), 1);
        // addMonths carries over the year's end: for December 2024 the upper bound is 2025-01-01.
        // Unlike the year view, this one also needs the captions.
        auto rs = daysBetween(first, first.addMonths(1), QStringLiteral("DayID, RatingID, DateVal, Caption"));
        for (; !rs->IsEOF(); rs->MoveNext()) {
            const QDate date = DayDates::dateOf(DayDates::recordDate(rs->Fields(QStringLiteral("DateVal"))));
            monthView.SetCellStyleSet(date,
                                      StyleSetOf(ratingOf(rs->Fields(QStringLiteral("RatingID")))));
            monthView.SetCellCaption(date, rs->Fields(QStringLiteral("Caption")).asText().trimmed());
            monthView.SetCellTag(date, QVariant::fromValue(rs->Fields(QStringLiteral("DayID")).toLong()));
        }
    } catch (const std::exception& e) {
        logFailure(source, e);
    }
}
