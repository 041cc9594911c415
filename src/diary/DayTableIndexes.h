#pragma once

#include <QString>

namespace db {
class Database;
}

// The index of the days outside the recycle bin by date, which lets a day be
// found and the days be listed without walking the bulky entry columns. Day
// tables made before the template had it lack it.
namespace DayTableIndexes {

inline const QString kTemplateTable = QStringLiteral("Diary_Template_Day");
inline const QString kDaysIndex = QStringLiteral("ix_Diary_Template_Day_Days");
// Its columns, as the shipped template has them.
inline const QString kDaysColumns =
    QStringLiteral("PendingDelete, DateVal, DayID, RatingID, DateCreated, DateUpdated, Caption");

// Gives the template and every daily diary's table the index where it is
// missing. A table that is missing or cannot take it is logged silently and
// skipped. Once all have it, this reads only the schema.
void AddMissing(db::Database& database);

} // namespace DayTableIndexes
