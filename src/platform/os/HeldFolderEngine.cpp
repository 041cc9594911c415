#include "platform/os/HeldFolderEngine.h"

#include "platform/os/HeldFiles.h"

namespace os {

namespace {

// `path` without the slashes it ends with: the name they follow is the one
// made.
QString withoutEndingSlashes(QString path)
{
    while (path.size() > 1 && path.endsWith(QLatin1Char('/'))) path.chop(1);
    return path;
}

// Whether making the folder `path`, and with `parents` each folder leading
// to it that is not there, would make something at a held name.
bool makesAtAHeldName(const QString& path, bool parents)
{
    QString folder = withoutEndingSlashes(path);
    if (!parents) return HeldFiles::names(folder);
    for (qsizetype slash = folder.size(); slash > 0; slash = folder.lastIndexOf(QLatin1Char('/'))) {
        folder.truncate(slash);
        if (HeldFiles::names(folder)) return true;
    }
    return false;
}

// Whether a name made as `newName` would be a held name.
bool heldTarget(const QString& newName) { return HeldFiles::names(withoutEndingSlashes(newName)); }

} // namespace

HeldFolderEngine::HeldFolderEngine(const QString& file)
    : QFSFileEngine(file)
{
}

bool HeldFolderEngine::refuse(const QString& path, const QString& use)
{
    setError(QFile::PermissionsError, HeldFiles::refusal(path, use));
    return false;
}

// A folder's maker gets no more than yes or no.
bool HeldFolderEngine::mkdir(const QString& dirName, bool createParentDirectories,
                             std::optional<QFile::Permissions> permissions) const
{
    if (makesAtAHeldName(dirName, createParentDirectories)) return false;
    return QFSFileEngine::mkdir(dirName, createParentDirectories, permissions);
}

bool HeldFolderEngine::rename(const QString& newName)
{
    if (heldTarget(newName)) return refuse(newName, QStringLiteral("replaced"));
    return QFSFileEngine::rename(newName);
}

bool HeldFolderEngine::renameOverwrite(const QString& newName)
{
    if (heldTarget(newName)) return refuse(newName, QStringLiteral("replaced"));
    return QFSFileEngine::renameOverwrite(newName);
}

bool HeldFolderEngine::link(const QString& newName)
{
    if (heldTarget(newName)) return refuse(newName, QStringLiteral("replaced"));
    return QFSFileEngine::link(newName);
}

} // namespace os
