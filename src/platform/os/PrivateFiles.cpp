#include "platform/os/PrivateFiles.h"

#include <QDirIterator>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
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
    // Not through a link that took the entry's place meanwhile.
    if (::fchmodat(AT_FDCWD, path.constData(), wanted, AT_SYMLINK_NOFOLLOW) == 0) return true;
    if (errno != EOPNOTSUPP && errno != ENOTSUP) return false;
    // Where the system cannot change a mode without following (no /proc),
    // or the entry is a link by now: looked at once more.
    if (::lstat(path.constData(), &info) != 0) return false;
    if (S_ISLNK(info.st_mode)) return true;
    return ::chmod(path.constData(), wanted) == 0;
}

} // namespace

void restrictNewFiles() { ::umask(S_IRWXG | S_IRWXO); }

bool makePrivate(const QString& path, Reach reach)
{
    const QByteArray name = QFile::encodeName(path);
    bool allSet = tighten(name);
    struct stat info {};
    if (reach == Reach::Itself || ::lstat(name.constData(), &info) != 0 || !S_ISDIR(info.st_mode)) return allSet;
    // Without FollowSymlinks the walk does not enter a linked folder.
    QDirIterator it(path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) allSet = tighten(QFile::encodeName(it.next())) && allSet;
    return allSet;
}

} // namespace os
