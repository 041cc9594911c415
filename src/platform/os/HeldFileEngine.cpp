#include "platform/os/HeldFileEngine.h"

#include "platform/os/HeldFiles.h"

namespace os {

HeldFileEngine::HeldFileEngine(const QString& file)
    : QFSFileEngine(file)
{
}

bool HeldFileEngine::refuse(const QString& use)
{
    setError(QFile::PermissionsError, HeldFiles::refusal(fileName(DefaultName), use));
    return false;
}

bool HeldFileEngine::open(QIODevice::OpenMode, std::optional<QFile::Permissions>)
{
    return refuse(QStringLiteral("opened"));
}

bool HeldFileEngine::remove() { return refuse(QStringLiteral("removed")); }

bool HeldFileEngine::copy(const QString&) { return refuse(QStringLiteral("copied")); }

bool HeldFileEngine::rename(const QString&) { return refuse(QStringLiteral("renamed")); }

bool HeldFileEngine::renameOverwrite(const QString&) { return refuse(QStringLiteral("renamed")); }

bool HeldFileEngine::setSize(qint64) { return refuse(QStringLiteral("changed")); }

// Neither readable nor writable here: a file saved whole (QSaveFile) asks
// this before it writes beside the file and puts its copy in the file's
// place, and readers that open by name beneath the toolkit's files ask it
// first.
QAbstractFileEngine::FileFlags HeldFileEngine::fileFlags(FileFlags type) const
{
    return QFSFileEngine::fileFlags(type) & ~FileFlags(PermsMask);
}

} // namespace os
