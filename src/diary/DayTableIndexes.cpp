#include "diary/DayTableIndexes.h"

#include "core/Globals.h"
#include "core/clsErrors.h"
#include "diary/DailyDiaryTables.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Identifier.h"
#include "platform/db/Recordset.h"

#include <utility>
#include <vector>

namespace DayTableIndexes {

namespace {

const QString kSource = QStringLiteral("DayTableIndexes.AddMissing");

void logSilently(const std::exception& error, const QString& more)
{
    if (gErrors) gErrors->ErrorRaise(error, kSource, more, true);
}

} // namespace

void AddMissing(db::Database& database)
{
    std::vector<std::pair<qint64, QString>> tables;
    try {
        // New diaries are copies of the template: it comes first.
        database.execute(QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
                             .arg(db::quoteIdentifier(kDaysIndex), db::quoteIdentifier(kTemplateTable), kDaysColumns));
        tables = DailyDiaryTables(database);
    } catch (const std::exception& e) {
        logSilently(e, QString());
        return;
    }
    for (const auto& [diaryID, table] : tables) {
        // The stored name is spliced into SQL (quoted): only a name the
        // program could have made passes. The log names the diary, not
        // whatever text the row holds.
        const QString diary = QStringLiteral("Diary_ID ") + QString::number(diaryID);
        try {
            if (!db::isValidIdentifier(table))
                throw db::Error(db::InvalidName, QStringLiteral("Invalid table name of ") + diary);
            database.copyIndex(kTemplateTable, kDaysIndex, table);
        } catch (const std::exception& e) {
            logSilently(e, diary);
        }
    }
}

} // namespace DayTableIndexes
