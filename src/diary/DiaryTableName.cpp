#include "diary/DiaryTableName.h"

#include "platform/db/Database.h"
#include "platform/db/Identifier.h"

namespace {

bool takenByADiary(db::Database& database, const QString& table)
{
    // TableName compares without regard to case, as table names do.
    return !database.scalar(QStringLiteral("SELECT 1 FROM DIARY_MANAGER WHERE TableName = ? LIMIT 1"), {table})
                .isNull();
}

} // namespace

QString NewDiaryTableName(db::Database& database, const QString& wantedName)
{
    // uniqueTableName keeps the allowed characters and steps past existing
    // tables; a row whose table is missing must not be shared either.
    QString table = database.uniqueTableName(wantedName);
    if (!takenByADiary(database, table)) return table;
    // Room for the number within the longest name uniqueTableName keeps.
    const QString base = table.left(48);
    for (int n = 2;; ++n) {
        table = database.uniqueTableName(base + QLatin1Char('_') + QString::number(n));
        if (!takenByADiary(database, table)) return table;
    }
}
