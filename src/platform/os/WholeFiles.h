#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class QRegularExpression;

// Files and folders that appear under their names only when whole. Each is
// made new under a temporary name of its own in the folder it belongs in,
// filled, put on the disk, and only then renamed to its name (a rename
// within a folder is atomic): an end of the process, timed or not, leaves
// at most the temporary entry, never half of one under its name.
//
// While it is being built the temporary entry is held (a lock the system
// drops with the process, however it ends), so that the clearing of what an
// ended process left behind never takes one that a running process is still
// building: removeUnlessHeld removes only an entry nobody holds. Which
// names are temporary ones is the caller's to know.
namespace os {

// A file made new at the temporary path `unfinished` (readable and
// writable by its owner only) and held until it is renamed or removed.
class UnfinishedFile {
public:
    explicit UnfinishedFile(const QString& unfinished);
    // Removes the temporary file unless it was renamed.
    ~UnfinishedFile();
    UnfinishedFile(const UnfinishedFile&) = delete;
    UnfinishedFile& operator=(const UnfinishedFile&) = delete;

    // The file was made and is held by this object (where the file system
    // keeps no locks: made; the clearing leaves all there alone).
    bool made() const { return fd_ >= 0; }
    // Copies the file `source` into it, whole and onto the disk.
    bool copyFrom(const QString& source);
    // Fills it with `bytes` (in place of what it held), whole and onto the
    // disk.
    bool write(const QByteArray& bytes);
    // Gives it the name `name` in the same folder, unless an entry has that
    // name already. The folder's new entry is put on the disk too.
    bool finish(const QString& name);
    // Gives it the name `name` in the same folder in place of a file of that
    // name: the name holds the old file or this one, never neither nor a
    // part. The folder's entry is put on the disk too.
    bool finishReplacing(const QString& name);
    // Gives it the first of the names `nameOf(0)`, `nameOf(1)` … in the
    // same folder that no entry has at the moment it is given: a name
    // another process takes meanwhile moves it on to the next. The name
    // given; empty when none was (not a name that is taken).
    QString finishUnderFreeName(const std::function<QString(int)>& nameOf);
    // Why the last step failed: the path and the system's reason.
    const QString& failure() const { return failure_; }

private:
    QString path_;
    int fd_ = -1;
    bool finished_ = false;
    QString failure_;
};

// A folder made new at the temporary path `unfinished` (its owner's alone)
// and held until it is renamed or removed.
class UnfinishedFolder {
public:
    explicit UnfinishedFolder(const QString& unfinished);
    // Removes the temporary folder and what is in it unless it was renamed.
    ~UnfinishedFolder();
    UnfinishedFolder(const UnfinishedFolder&) = delete;
    UnfinishedFolder& operator=(const UnfinishedFolder&) = delete;

    bool made() const { return fd_ >= 0; }
    const QString& path() const { return path_; }
    // Copies the file `source` into it as `fileName`, whole and onto the
    // disk, or leaves no file of that name.
    bool copyIn(const QString& source, const QString& fileName);
    // Gives it the name `name` in the same folder, unless an entry has that
    // name already; what is in it and its new entry are put on the disk.
    bool finish(const QString& name);
    const QString& failure() const { return failure_; }

private:
    QString path_;
    int fd_ = -1;
    bool finished_ = false;
    QString failure_;
};

// Removes the file or folder (with what is in it) at `path`, left behind
// under a temporary name, unless a running process holds it. A link is
// never followed. False when it was left: held, or where the file system
// cannot tell whether it is held.
bool removeUnlessHeld(const QString& path);

// Puts the entries of `folder` on the disk, as after a rename in it: a
// rename is lost with a crash of the system until its folder is. False when
// that failed.
bool syncFolder(const QString& folder);

// Whether writeWholeFile may put its file in the place of one of that name.
enum class Existing { Kept, Replaced };

// Writes `bytes` as the whole file `name`, readable and writable by its
// owner only: made under a hidden temporary name of its own in the same
// folder (".name-1a2b3c4d.unfinished"), put on the disk, and only then given
// its name. With Existing::Kept a file that has the name already stays as
// it is and the write fails. False with the reason (naming `name`) when it
// was not written: nothing under `name` was made or changed then, and no
// temporary file is left.
bool writeWholeFile(const QString& name, const QByteArray& bytes, Existing existing, QString* failure);

// As writeWholeFile, with a copy of the file `source` for its bytes: `name`
// holds the whole copy or, when it failed, what it held before.
bool copyWholeFile(const QString& source, const QString& name, Existing existing, QString* failure);

// As writeWholeFile with Existing::Kept, under the first of the names
// `nameOf(0)`, `nameOf(1)` … (all in one folder) that no entry has when the
// file is given its name: a name taken, by this process or another, moves
// the file on to the next. The name written; empty, with the reason, when
// nothing was written.
QString writeWholeFileUnderFreeName(const std::function<QString(int)>& nameOf, const QByteArray& bytes,
                                    QString* failure);

// Removes from `folder` the temporary files of writeWholeFile that a write
// ended before it finished left behind, for the names `names` matches
// whole; one that a running write still holds stays.
void clearUnfinishedWrites(const QString& folder, const QRegularExpression& names);

// Renames `from` to `to` unless an entry is at `to` already (a plain rename
// replaces a file there). False with errno set when it did not.
bool moveWithoutReplacing(const QString& from, const QString& to);

} // namespace os
