#pragma once

#include <QString>

namespace db {
class Database;
}

// The name of a new diary's own table, made from the name the program
// wants for it ("dd" or "ff" and the diary's cleaned name): only its letters,
// digits and underscores are kept, and a number is added while a table or a
// DIARY_MANAGER row (of any account) already has the name. Account creation
// and the new-diary commands both name their tables here.
QString NewDiaryTableName(db::Database& database, const QString& wantedName);
