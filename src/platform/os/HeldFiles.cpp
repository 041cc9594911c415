#include "platform/os/HeldFiles.h"

#include "platform/os/HeldFileGuard.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <atomic>
#include <climits>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace os::HeldFiles {

namespace {

struct Identity {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const Identity&) const = default;
};

// The file `path` leads to, links followed; nothing when there is none.
std::optional<Identity> identityOf(const QByteArray& path)
{
    struct stat info {};
    if (path.isEmpty() || ::stat(path.constData(), &info) != 0) return std::nullopt;
    return Identity{info.st_dev, info.st_ino};
}

QByteArray folderOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0) return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

QByteArray lastPartOf(const QByteArray& path) { return path.mid(path.lastIndexOf('/') + 1); }

// The folder `path` stands in and its file name: the folder's links
// followed, the name's not; a link to no file yet names the place its
// target would be made in.
struct Place {
    std::optional<Identity> folder;
    QByteArray name;
};

Place placeOf(QByteArray path)
{
    for (int links = 0; links < 40; ++links) {
        char target[PATH_MAX];
        const ssize_t length = ::readlink(path.constData(), target, sizeof target);
        if (length <= 0) break;
        const QByteArray to(target, length);
        path = to.startsWith('/') ? to : folderOf(path) + '/' + to;
    }
    return {identityOf(folderOf(path)), lastPartOf(path)};
}

struct Held {
    QByteArray path; // absolute, as the system takes it
    QString name;    // the last part, as the toolkit writes it
    int holders = 0;
};

struct Registry {
    QMutex mutex;
    std::vector<Held> files;
};

Registry& registry()
{
    // Never destroyed: a holder that is itself a static object lets go of
    // its files after every function's statics are gone.
    static auto* instance = new Registry;
    return *instance;
}

// How many names are held, read without the lock by the guard, which asks
// about every name the toolkit touches.
std::atomic<int> heldCount{0};
std::atomic<quint64> changes{0};

// `path` made absolute against the current folder and cleaned, without
// asking the toolkit's files.
QString absoluteOf(const QString& path)
{
    if (path.startsWith(QLatin1Char('/'))) return QDir::cleanPath(path);
    char current[PATH_MAX];
    if (!::getcwd(current, sizeof current)) return QDir::cleanPath(path);
    return QDir::cleanPath(QFile::decodeName(current) + QLatin1Char('/') + path);
}

bool sameFile(const QByteArray& named, const std::optional<Identity>& namedFile, const QByteArray& held)
{
    if (const std::optional<Identity> heldFile = identityOf(held)) return namedFile && *namedFile == *heldFile;
    // Nothing there under the held name: a file the user would put there
    // (or has there under that very name) would be taken for the holder's.
    const Place namedPlace = placeOf(named);
    const Place heldPlace = placeOf(held);
    return namedPlace.folder && namedPlace.folder == heldPlace.folder && namedPlace.name == heldPlace.name;
}

} // namespace

void add(const QString& path)
{
    if (path.isEmpty()) return;
    HeldFileGuard::install();
    const QString absolute = absoluteOf(path);
    Registry& r = registry();
    const QMutexLocker locked(&r.mutex);
    const QByteArray encoded = QFile::encodeName(absolute);
    for (Held& held : r.files)
        if (held.path == encoded) {
            ++held.holders;
            return;
        }
    r.files.push_back({encoded, absolute.mid(absolute.lastIndexOf(QLatin1Char('/')) + 1), 1});
    heldCount.store(static_cast<int>(r.files.size()));
    ++changes;
}

void remove(const QString& path)
{
    if (path.isEmpty()) return;
    const QByteArray encoded = QFile::encodeName(absoluteOf(path));
    Registry& r = registry();
    const QMutexLocker locked(&r.mutex);
    for (auto it = r.files.begin(); it != r.files.end(); ++it)
        if (it->path == encoded) {
            if (--it->holders <= 0) r.files.erase(it);
            break;
        }
    heldCount.store(static_cast<int>(r.files.size()));
    ++changes;
}

QList<FileIdentity> identities()
{
    Registry& r = registry();
    const QMutexLocker locked(&r.mutex);
    QList<FileIdentity> found;
    for (const Held& held : r.files)
        if (const std::optional<Identity> file = identityOf(held.path)) found.append({file->device, file->inode});
    return found;
}

quint64 generation() { return changes.load(); }

bool any() { return heldCount.load(std::memory_order_relaxed) > 0; }

QStringList fileNames()
{
    Registry& r = registry();
    const QMutexLocker locked(&r.mutex);
    QStringList names;
    for (const Held& held : r.files) names << held.name;
    return names;
}

QString refusal(const QString& path, const QString& use)
{
    return QStringLiteral("%1 is this program's own database, in use: it cannot be %2.").arg(path, use);
}

bool names(const QString& path)
{
    if (path.isEmpty() || !any()) return false;
    const QByteArray named = QFile::encodeName(path);
    const std::optional<Identity> namedFile = identityOf(named);
    Registry& r = registry();
    const QMutexLocker locked(&r.mutex);
    for (const Held& held : r.files)
        if (sameFile(named, namedFile, held.path)) return true;
    return false;
}

} // namespace os::HeldFiles
