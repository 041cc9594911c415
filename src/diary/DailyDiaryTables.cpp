/*
 * Reads the diary register in one pass into a plain list, so a caller can run its own statements
 * while walking the result, with no recordset still open.
 */
#include "diary/DailyDiaryTables.h"

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"

std::vector<std::pair<qint64, QString>> DailyDiaryTables(db::Database& database)
{
    std::vector<std::pair<qint64, QString>> tables;
    auto rs = database.openRecordset(
        QStringLiteral("SELECT DiaryID, TableName FROM DIARY_MANAGER WHERE DailyDiary <> 0 ORDER BY DiaryID"),
        db::RecordsetKind::Snapshot);
    for (; !rs->IsEOF(); rs->MoveNext())
        tables.emplace_back(rs->Fields(QStringLiteral("DiaryID")).toLong(), rs->Fields(QStringLiteral("TableName")).asText());
    return tables;
}
