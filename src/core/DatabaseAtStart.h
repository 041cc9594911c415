#pragma once

#include "platform/db/Error.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace db {
class Database;
}

// Opening quilry.dat at start never makes it worse. A log (-wal) or journal
// (-journal) that lies beside the file is applied to it by the engine: one
// left by a program that was ended completes the file, but one from another
// folder writes another file's pages into it. So when one lies there and no
// running copy of the program has the file open (its log is its own), a
// copy of the file and of it is set aside first, and the file is read
// through on a connection that cannot write; when that fails, the file and
// what lies beside it are left exactly as they were. A file the engine can
// only read is not opened either: what the user typed could not be kept.
//
// Where the engine keeps a file of its own beside quilry.dat (its log, shared
// memory or journal), something that is not a file (a folder made under
// that name) is named in a refusal before anything is read: the engine
// could neither read nor write the database whole past it.
//
// A set of copies appears under its names only when every copy in it is
// whole and on the disk: a start ended while it copies (the desktop's end,
// a timed end before the log-in, a kill) leaves copies that no set counts
// (under temporary names of their own, and when ended between the renames
// the copies of the logs beside the copy of the file under its temporary
// name), which the next start removes.
namespace DatabaseAtStart {

// How many sets of copies are kept in the folder; older ones go.
inline constexpr int kSetsKept = 3;

// The file was not opened, and nothing was written to it. `description`
// names the file; `more` says where its copy is and what to do.
class Refused : public db::Error {
public:
    Refused(long number, const QString& description, const QString& more)
        : db::Error(number, description), more_(more)
    {
    }
    const QString& more() const { return more_; }
    // Both, for a message of its own.
    QString whole() const { return description() + QLatin1Char(' ') + more_; }

private:
    QString more_;
};

// The non-empty log and journal files that lie beside `path`.
QStringList FilesBeside(const QString& path);

// The sets of copies kept for `path`, newest first: each set's copy of the
// file first, then its copies of what lay beside it. Each is whole. Only
// files under the names the program gives its copies are counted, and only
// these go when older sets make room: a file of the user's named alike (a
// copy kept before an upgrade) stays, and so does a copy of a log whose
// copy of the file is gone.
std::vector<QStringList> SetsKept(const QString& path);

// Opens `path` in `database` as its Existing mode does, after the care
// above. Throws Refused when something that is not a file stands where the
// engine keeps one of its own, when a log or journal lies beside the file
// and the file cannot be read whole with it, when a copy could not be set
// aside, or when the file cannot be written; any other failure to open as
// Database::open does.
void Open(db::Database& database, const QString& path, const QString& password);

} // namespace DatabaseAtStart
