#pragma once

#include <QString>
#include <exception>

namespace db {
class Database;
}

// Shared by the files of clsDiaryMgr.
namespace diarymgr {

// The logged-in account.
long currentUser();
// The open database; throws error 91 when there is none.
db::Database& database();
// Logs a failure of the member `member` ("RenameDiary") silently, as every
// member of the class does.
void logSilently(const std::exception& error, const char* member);
// Compares two diary names as the table does: exactly, without regard to case.
bool sameName(const QString& a, const QString& b);

} // namespace diarymgr
