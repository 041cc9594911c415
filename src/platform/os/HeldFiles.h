#pragma once

#include <QList>
#include <QStringList>
#include <QString>
#include <sys/types.h>

// Files that belong to a part of this process for as long as it keeps them
// open (a database engine's file and its companions): nothing else of the
// process may open them. On this system, closing any descriptor of a file
// drops every record lock the process holds on it, whichever descriptor
// took the lock; another process may then take itself for the file's only
// user and remove or replace what this one still writes. A file a user
// names (in a dialog, by a drop, a paste, the command line) is first asked
// about here; beneath that, from the first file held on, every file the
// toolkit opens by name is asked about too (os::HeldFileGuard), so that no
// reader of the process opens one of them, whoever asked it to.
//
// Nothing here goes through the toolkit's files: the guard beneath them
// asks these questions itself.
namespace os::HeldFiles {

// Adds a file held under `path`, whether or not it is there yet (a log
// the holder writes beside its file comes and goes). Counted: each add
// wants its remove.
void add(const QString& path);
void remove(const QString& path);

// True when `path` names a held file, by any name: the same file (device
// and inode, so a hard link or a symbolic link to one is one), or, for a
// held name with no file there now, a name in the same folder with the same
// file name (a file put there would be taken for the holder's own). A
// name's folder is its real folder: links, /proc/self/root, "..", and a
// name relative to the current folder resolved. Where the volume ignores
// letter case (as its kind says: os::VolumeNaming), a name in another case
// is the same name, and where it gives each spelling a number of its own,
// a folder's name in another case is the same folder. The name is looked
// at once: what the held files are is kept from when they were last looked
// at, which is again whenever a name is held or let go, and whenever the
// file named has had its entry changed since (a file the holder has made
// beside its own since), or, where the volume's stamps cannot tell that,
// whenever another file of the volume is named. Nothing is opened to find
// out.
bool names(const QString& path);

// True when any file is held: the questions above can only be yes then.
bool any();

// The file names (the last parts) of the held names: the only names that
// can be one without being a link.
QStringList fileNames();

// The folders the held names are in, absolute, as the names were held.
QStringList folders();

// True when `folder`, a folder on the volume `device`, is a held name's
// folder named in another letter case, on a volume that gives each spelling
// of a name a number of its own (where its number cannot tell). Looked at
// only on such a volume.
bool heldFolderSpelledOtherwise(const QString& folder, dev_t device);

// The held files there now, as the system knows them.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
};
QList<FileIdentity> identities();

// Changes whenever a name is held or let go.
quint64 generation();

// What the user is told of a held file refused for `use` ("opened",
// "replaced" …): "<path> is this program's own database, in use: it cannot
// be <use>."
QString refusal(const QString& path, const QString& use);

} // namespace os::HeldFiles
