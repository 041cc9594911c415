#include "platform/os/HeldFileEngine.h"

namespace os {

HeldFileEngine::HeldFileEngine(const QString& file)
    : HeldFolderEngine(file)
{
}

bool HeldFileEngine::refuse(const QString& use) { return HeldFolderEngine::refuse(fileName(DefaultName), use); }

bool HeldFileEngine::open(QIODevice::OpenMode, std::optional<QFile::Permissions>)
{
    return refuse(QStringLiteral("opened"));
}

bool HeldFileEngine::remove() { return refuse(QStringLiteral("removed")); }

bool HeldFileEngine::copy(const QString&) { return refuse(QStringLiteral("copied")); }

bool HeldFileEngine::rename(const QString&) { return refuse(QStringLiteral("renamed")); }

bool HeldFileEngine::renameOverwrite(const QString&) { return refuse(QStringLiteral("renamed")); }

bool HeldFileEngine::setSize(qint64) { return refuse(QStringLiteral("changed")); }

bool HeldFileEngine::setPermissions(uint) { return refuse(QStringLiteral("changed")); }

bool HeldFileEngine::setFileTime(const QDateTime&, FileTime) { return refuse(QStringLiteral("changed")); }

// Neither readable nor writable by this process: a file saved whole
// (QSaveFile) asks this before it writes beside the file and puts its copy
// in the file's place, and readers that open by name beneath the toolkit's
// files ask it first. The owner's, group's and others' bits are the file's
// own mode, so that a caller that mends what it takes for a missing right
// (a folder's removal adds the user's write bit and tries again; a mode
// kept to the owner's bits) asks for the mode the file already has.
QAbstractFileEngine::FileFlags HeldFileEngine::fileFlags(FileFlags type) const
{
    return QFSFileEngine::fileFlags(type) & ~FileFlags(ReadUserPerm | WriteUserPerm | ExeUserPerm);
}

} // namespace os
