#include "platform/os/PrivateFiles.h"

#include <QDirIterator>
#include <QFile>

#include <sys/stat.h>
#include <sys/types.h>

namespace os {

namespace {

// The mode for one entry; links are left alone. A program the owner may
// run stays runnable by the owner.
bool tighten(const QByteArray& path)
{
    struct stat info {};
    if (::lstat(path.constData(), &info) != 0) return false;
    if (S_ISLNK(info.st_mode)) return true;
    const mode_t wanted = S_ISDIR(info.st_mode) ? S_IRWXU : (S_IRUSR | S_IWUSR | (info.st_mode & S_IXUSR));
    if ((info.st_mode & 07777) == wanted) return true;
    return ::chmod(path.constData(), wanted) == 0;
}

} // namespace

void restrictNewFiles() { ::umask(S_IRWXG | S_IRWXO); }

bool makePrivate(const QString& folder)
{
    bool allSet = tighten(QFile::encodeName(folder));
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) allSet = tighten(QFile::encodeName(it.next())) && allSet;
    return allSet;
}

} // namespace os
