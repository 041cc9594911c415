#include "platform/db/OpenFiles.h"

#include <QFile>
#include <QHash>
#include <QMutex>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace db {

namespace {

// The engine's locks in the shared-memory file: eight lock bytes from byte
// 120, then the byte every connection holds a shared lock on while it is
// open.
constexpr off_t kFirstLockByte = 120;
constexpr off_t kLockBytes = 9;

struct Registry {
    QMutex mutex;
    QHash<QPair<quint64, quint64>, int> connections;
};

Registry& registry()
{
    // Never destroyed: a connection held by a static object (the program's
    // own, released at its end) closes after every function's statics are
    // gone, and still takes itself out of the table.
    static auto* instance = new Registry;
    return *instance;
}

QPair<quint64, quint64> keyOf(const FileIdentity& file) { return {file.device, file.inode}; }

} // namespace

QStringList namesBeside(const QString& path)
{
    QStringList names;
    for (const char* ending : {"-wal", "-shm", "-journal"}) names << path + QLatin1String(ending);
    return names;
}

FileIdentity identityOf(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) return {};
    return {static_cast<quint64>(info.st_dev), static_cast<quint64>(info.st_ino)};
}

bool isOpenAnywhere(const QString& path)
{
    const FileIdentity file = identityOf(path);
    if (file.isNull()) return false;
    // A lock of this process's own would not show below, and closing any
    // descriptor of the shared-memory file would drop the engine's locks on
    // it: this process's connections are known without asking.
    if (OpenFiles::contains(file)) return true;
    const int fd = ::open(QFile::encodeName(path + QStringLiteral("-shm")).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    // No shared-memory file (or none this user may read): no connection.
    if (fd < 0) return false;
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = kFirstLockByte;
    lock.l_len = kLockBytes;
    const bool held = ::fcntl(fd, F_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
    ::close(fd);
    return held;
}

namespace OpenFiles {

void add(const FileIdentity& file)
{
    if (file.isNull()) return;
    Registry& r = registry();
    const QMutexLocker locked(&r.mutex);
    ++r.connections[keyOf(file)];
}

void remove(const FileIdentity& file)
{
    if (file.isNull()) return;
    Registry& r = registry();
    const QMutexLocker locked(&r.mutex);
    const auto found = r.connections.find(keyOf(file));
    if (found == r.connections.end()) return;
    if (--found.value() <= 0) r.connections.erase(found);
}

bool contains(const FileIdentity& file)
{
    Registry& r = registry();
    const QMutexLocker locked(&r.mutex);
    return r.connections.contains(keyOf(file));
}

} // namespace OpenFiles

} // namespace db
