#include "platform/os/WholeFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace os {

namespace {

QString systemText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

QString failureText(const QString& path, int error)
{
    return QDir::toNativeSeparators(path) + QStringLiteral(": ") + systemText(error);
}

enum class Hold { Held, HeldElsewhere, Gone, Unavailable };

// Holds the entry open at `fd` for this open of it, at once or not at all,
// and only while `path` still names it: an entry whose name was taken away
// meanwhile (a clearing that came between its making and its hold) is not
// held. The lock goes with the last descriptor of this open, and with the
// process.
Hold holdOpen(int fd, const QString& path)
{
    int result = 0;
    do {
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0) return errno == EWOULDBLOCK ? Hold::HeldElsewhere : Hold::Unavailable;
    struct stat opened {};
    struct stat named {};
    if (::fstat(fd, &opened) != 0 || ::lstat(QFile::encodeName(path).constData(), &named) != 0 ||
        opened.st_dev != named.st_dev || opened.st_ino != named.st_ino)
        return Hold::Gone;
    return Hold::Held;
}

// Whether a new entry at `path`, open at `fd`, is this process's to build:
// held, or on a file system that keeps no locks (where the clearing leaves
// everything). One that another process took away in the moment between
// its making and its hold is not.
bool ownNew(int fd, const QString& path, QString* failure)
{
    const Hold hold = holdOpen(fd, path);
    if (hold == Hold::Held || hold == Hold::Unavailable) return true;
    *failure = QDir::toNativeSeparators(path) + QStringLiteral(": taken away by another copy of the program while it was made");
    return false;
}

// Writes all of `bytes` to `fd`.
bool writeAll(int fd, const char* bytes, qint64 size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, bytes, static_cast<size_t>(size));
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes += written;
        size -= written;
    }
    return true;
}

// Copies the file `source` into the open file `fd` (named `target`) and
// puts it on the disk. A full disk often shows only at the flush.
bool copyInto(const QString& source, int fd, const QString& target, QString* failure)
{
    QFile from(source);
    if (!from.open(QIODevice::ReadOnly)) {
        *failure = QDir::toNativeSeparators(source) + QStringLiteral(": ") + from.errorString();
        return false;
    }
    QByteArray chunk;
    while (!from.atEnd()) {
        chunk = from.read(1 << 20);
        if (chunk.isEmpty() || from.error() != QFileDevice::NoError) {
            *failure = QDir::toNativeSeparators(source) + QStringLiteral(": ") + from.errorString();
            return false;
        }
        if (!writeAll(fd, chunk.constData(), chunk.size())) {
            *failure = failureText(target, errno);
            return false;
        }
    }
    if (::fsync(fd) != 0) {
        *failure = failureText(target, errno);
        return false;
    }
    return true;
}

// Empties the open file `fd` (named `target`) and writes `bytes` into it,
// onto the disk.
bool fill(int fd, const QByteArray& bytes, const QString& target, QString* failure)
{
    if (::ftruncate(fd, 0) != 0 || ::lseek(fd, 0, SEEK_SET) != 0 || !writeAll(fd, bytes.constData(), bytes.size()) ||
        ::fsync(fd) != 0) {
        *failure = failureText(target, errno);
        return false;
    }
    return true;
}

} // namespace

namespace {

// Gives the entry `from` the name `name` in its folder, unless an entry has
// that name already, and puts the folder's new entry on the disk.
bool giveName(const QString& from, const QString& name, QString* failure)
{
    if (!moveWithoutReplacing(from, name)) {
        *failure = failureText(name, errno);
        return false;
    }
    syncFolder(QFileInfo(name).absolutePath());
    return true;
}

} // namespace

UnfinishedFile::UnfinishedFile(const QString& unfinished) : path_(unfinished)
{
    const int fd = ::open(QFile::encodeName(path_).constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                          S_IRUSR | S_IWUSR);
    if (fd < 0) {
        failure_ = failureText(path_, errno);
        return;
    }
    if (!ownNew(fd, path_, &failure_)) {
        ::close(fd);
        return;
    }
    (void)::fchmod(fd, S_IRUSR | S_IWUSR);
    fd_ = fd;
}

UnfinishedFile::~UnfinishedFile()
{
    if (fd_ < 0) return;
    // Held, so the name is still this file's.
    if (!finished_) ::unlink(QFile::encodeName(path_).constData());
    ::close(fd_);
}

bool UnfinishedFile::copyFrom(const QString& source)
{
    if (!made()) return false;
    if (::ftruncate(fd_, 0) != 0 || ::lseek(fd_, 0, SEEK_SET) != 0) {
        failure_ = failureText(path_, errno);
        return false;
    }
    return copyInto(source, fd_, path_, &failure_);
}

bool UnfinishedFile::write(const QByteArray& bytes) { return made() && fill(fd_, bytes, path_, &failure_); }

bool UnfinishedFile::finish(const QString& name)
{
    if (!made() || finished_) return finished_;
    finished_ = giveName(path_, name, &failure_);
    return finished_;
}

QString UnfinishedFile::finishUnderFreeName(const std::function<QString(int)>& nameOf)
{
    if (!made() || finished_) return {};
    // Enough for every file one second can name; a folder where each of
    // them is taken is not one to go on looking in.
    constexpr int kNames = 1000;
    for (int n = 0; n < kNames; ++n) {
        const QString name = nameOf(n);
        if (moveWithoutReplacing(path_, name)) {
            finished_ = true;
            (void)syncFolder(QFileInfo(name).absolutePath());
            return name;
        }
        const int error = errno;
        if (error != EEXIST) {
            failure_ = failureText(name, error);
            return {};
        }
    }
    failure_ = failureText(nameOf(0), EEXIST);
    return {};
}

bool UnfinishedFile::finishReplacing(const QString& name)
{
    if (!made() || finished_) return finished_;
    if (::rename(QFile::encodeName(path_).constData(), QFile::encodeName(name).constData()) != 0) {
        failure_ = failureText(name, errno);
        return false;
    }
    finished_ = true;
    (void)syncFolder(QFileInfo(name).absolutePath());
    return true;
}

UnfinishedFolder::UnfinishedFolder(const QString& unfinished) : path_(unfinished)
{
    const QByteArray name = QFile::encodeName(path_);
    if (::mkdir(name.constData(), S_IRWXU) != 0) {
        failure_ = failureText(path_, errno);
        return;
    }
    const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        failure_ = failureText(path_, errno);
        ::rmdir(name.constData());
        return;
    }
    if (!ownNew(fd, path_, &failure_)) {
        ::close(fd);
        return;
    }
    fd_ = fd;
}

UnfinishedFolder::~UnfinishedFolder()
{
    if (fd_ < 0) return;
    if (!finished_) QDir(path_).removeRecursively();
    ::close(fd_);
}

bool UnfinishedFolder::copyIn(const QString& source, const QString& fileName)
{
    if (!made()) return false;
    const QString target = path_ + QLatin1Char('/') + fileName;
    const int fd = ::open(QFile::encodeName(target).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                          S_IRUSR | S_IWUSR);
    if (fd < 0) {
        failure_ = failureText(target, errno);
        return false;
    }
    const bool copied = copyInto(source, fd, target, &failure_);
    ::close(fd);
    if (!copied) ::unlink(QFile::encodeName(target).constData());
    return copied;
}

bool UnfinishedFolder::finish(const QString& name)
{
    if (!made() || finished_) return finished_;
    (void)::fsync(fd_);
    finished_ = giveName(path_, name, &failure_);
    return finished_;
}

namespace {

// The temporary name writeWholeFile writes `name` under, in its folder:
// hidden, with a random part that keeps two writes apart
// (".notice.txt-5f3a9c1e.unfinished").
QString unfinishedNameOf(const QString& name)
{
    const QFileInfo info(name);
    return info.absolutePath() + QStringLiteral("/.") + info.fileName() + QLatin1Char('-') +
           QString::number(QRandomGenerator::global()->generate() | 0x10000000u, 16) + QStringLiteral(".unfinished");
}

// Such a temporary name, and the name it was for.
const QRegularExpression& unfinishedNames()
{
    static const QRegularExpression names(QStringLiteral("^\\.(.+)-[0-9a-f]{8}\\.unfinished$"));
    return names;
}

// Makes the file `name` whole under its temporary name with `fill`, and
// only then gives it its name.
bool makeWholeFile(const QString& name, Existing existing, QString* failure,
                   const std::function<bool(UnfinishedFile&)>& fill)
{
    const QString unfinished = unfinishedNameOf(name);
    UnfinishedFile file(unfinished);
    const bool whole = file.made() && fill(file) &&
                       (existing == Existing::Kept ? file.finish(name) : file.finishReplacing(name));
    // The user is told of the file by its name.
    if (!whole && failure)
        *failure =
            QString(file.failure()).replace(QDir::toNativeSeparators(unfinished), QDir::toNativeSeparators(name));
    return whole;
}

} // namespace

bool writeWholeFile(const QString& name, const QByteArray& bytes, Existing existing, QString* failure)
{
    return makeWholeFile(name, existing, failure, [&](UnfinishedFile& file) { return file.write(bytes); });
}

bool copyWholeFile(const QString& source, const QString& name, Existing existing, QString* failure)
{
    return makeWholeFile(name, existing, failure, [&](UnfinishedFile& file) { return file.copyFrom(source); });
}

QString writeWholeFileUnderFreeName(const std::function<QString(int)>& nameOf, const QByteArray& bytes,
                                    QString* failure)
{
    const QString first = nameOf(0);
    const QString unfinished = unfinishedNameOf(first);
    UnfinishedFile file(unfinished);
    const QString name = file.made() && file.write(bytes) ? file.finishUnderFreeName(nameOf) : QString();
    if (name.isEmpty() && failure)
        *failure =
            QString(file.failure()).replace(QDir::toNativeSeparators(unfinished), QDir::toNativeSeparators(first));
    return name;
}

void clearUnfinishedWrites(const QString& folder, const QRegularExpression& names)
{
    const QRegularExpression whole(QRegularExpression::anchoredPattern(names.pattern()), names.patternOptions());
    const QDir dir(folder);
    for (const QString& entry : dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
        const QRegularExpressionMatch match = unfinishedNames().match(entry);
        if (match.hasMatch() && whole.match(match.captured(1)).hasMatch()) removeUnlessHeld(dir.filePath(entry));
    }
}

bool removeUnlessHeld(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    if (::lstat(name.constData(), &info) != 0) return false;
    const bool folder = S_ISDIR(info.st_mode);
    if (!folder && !S_ISREG(info.st_mode)) return false;
    const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    bool removed = false;
    if (holdOpen(fd, path) == Hold::Held)
        removed = folder ? QDir(path).removeRecursively() : ::unlink(name.constData()) == 0;
    ::close(fd);
    return removed;
}

bool syncFolder(const QString& folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool synced = ::fsync(fd) == 0;
    ::close(fd);
    return synced;
}

bool moveWithoutReplacing(const QString& from, const QString& to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system that cannot be asked not to replace (NFS): look first.
    struct stat info {};
    if (::lstat(target.constData(), &info) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::rename(source.constData(), target.constData()) == 0;
}

} // namespace os
