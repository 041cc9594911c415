// Stepping from the day shown to the next or previous calendar day, or to the
// nearest day before or after it that has an entry.
#include "diary/clsEdit.h"

#include "core/ErrorInfo.h"
#include "core/Globals.h"
#include "core/clsDBC.h"
#include "core/clsErrors.h"
#include "diary/clsDiaryMgr.h"
#include "platform/db/Database.h"
#include "platform/os/DateText.h"
#include "platform/ui/Interaction.h"

namespace {

void logSilently(const char* source, const std::exception& e)
{
    if (gErrors) gErrors->ErrorRaise(e, QString::fromLatin1(source), QString(), true);
}

} // namespace

std::optional<QDate> clsEdit::NearestEntry(bool later) const
{
    db::Database& database = ConnectedDatabase();
    const QString table = clsDays::TableOf(DiaryInQuestion());
    // Only the one row wanted is read, through the index on the dates; a
    // later day starts at the next midnight, whatever time a row stores.
    const QString sql = later ? QStringLiteral("SELECT DateVal FROM %1 WHERE PendingDelete = 0 AND DateVal >= ? "
                                               "ORDER BY DateVal LIMIT 1")
                              : QStringLiteral("SELECT DateVal FROM %1 WHERE PendingDelete = 0 AND DateVal < ? "
                                               "ORDER BY DateVal DESC LIMIT 1");
    const QDate bound = later ? shownDate_.addDays(1) : shownDate_;
    const db::Value found = database.scalar(sql.arg(table), {os::isoText(bound)});
    if (found.isNull()) return std::nullopt;
    const auto date = os::parseDateText(found.asText());
    if (!date) throw NumberedError(13, QStringLiteral("A stored day has no date."));
    return date->date();
}

void clsEdit::StepToEntry(bool later)
{
    const char* source = later ? "clsEdit.OpenNextEntry" : "clsEdit.OpenPreviousEntry";
    if (mode_ != DailyDiary || !shownDate_.isValid()) return;
    std::optional<QDate> target;
    try {
        target = NearestEntry(later);
    } catch (const std::exception& e) {
        logSilently(source, e);
        return;
    }
    if (!target) {
        ui::MsgBox(os::shortDate(shownDate_) + (later ? QStringLiteral(" is the last day in your database.")
                                                      : QStringLiteral(" is the first day in your database.")),
                   ui::vbInformation | ui::vbOKOnly, QStringLiteral("Navigation Cancelled"));
        return;
    }
    try {
        OpenDay(*target, true);
    } catch (const std::exception& e) {
        logSilently(source, e);
    }
}

void clsEdit::OpenNextEntry() { StepToEntry(true); }

void clsEdit::OpenPreviousEntry() { StepToEntry(false); }

void clsEdit::OpenNextDay()
{
    if (mode_ != DailyDiary || !shownDate_.isValid()) return;
    try {
        OpenDay(shownDate_.addDays(1), true);
    } catch (...) {
        // A failed step is not reported.
    }
}

void clsEdit::OpenPreviousDay()
{
    if (mode_ != DailyDiary || !shownDate_.isValid()) return;
    try {
        OpenDay(shownDate_.addDays(-1), true);
    } catch (const std::exception& e) {
        logSilently("clsEdit.OpenPreviousDay", e);
    }
}
