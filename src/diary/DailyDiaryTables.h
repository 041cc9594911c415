#pragma once

#include <QString>
#include <utility>
#include <vector>

namespace db {
class Database;
}

// Every daily diary's DiaryID and table name as the diary register holds
// them, in DiaryID order; what each of them needs beside its day table is
// made by the code that walks them. Raises when the register cannot be read.
std::vector<std::pair<qint64, QString>> DailyDiaryTables(db::Database& database);
