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
// Logs a failure of the member `member` ("DeleteDiary") silently, as the
// members of the class do (all but the write of RenameDiary, whose failure
// the user is told).
void logSilently(const std::exception& error, const char* member);
// Compares two diary names as the table does: exactly, without regard to case.
bool sameName(const QString& a, const QString& b);

} // namespace diarymgr
