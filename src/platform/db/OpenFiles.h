#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace db {

// A file as the system's locks know it: by device and inode, whatever path
// names it.
struct FileIdentity {
    quint64 device = 0;
    quint64 inode = 0;
    bool isNull() const { return device == 0 && inode == 0; }
    bool operator==(const FileIdentity&) const = default;
};

// The identity of the file at `path`; null when there is none.
FileIdentity identityOf(const QString& path);

// The names beside the database at `path` under which the engine keeps
// files of its own while a connection is open (its log, its shared memory
// and its journal), whether they are there now or not.
QStringList namesBeside(const QString& path);

// True while a connection of any process, this one included, has the
// database at `path` open. A connection in write-ahead-log mode holds a lock
// in the database's shared-memory file (-shm) for as long as it lasts,
// whether it reads or writes; the system drops it with the process, so a
// program that was ended leaves none behind.
bool isOpenAnywhere(const QString& path);

// The files this process has connections to, kept by Database as it opens
// and closes them.
namespace OpenFiles {
void add(const FileIdentity& file);
void remove(const FileIdentity& file);
bool contains(const FileIdentity& file);
} // namespace OpenFiles

} // namespace db
