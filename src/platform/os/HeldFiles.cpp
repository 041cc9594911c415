#include "platform/os/HeldFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <optional>
#include <sys/stat.h>

namespace os::HeldFiles {

namespace {

struct Identity {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const Identity&) const = default;
};

// The file `path` leads to, links followed; nothing when there is none.
std::optional<Identity> identityOf(const QString& path)
{
    struct stat info {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &info) != 0) return std::nullopt;
    return Identity{info.st_dev, info.st_ino};
}

struct Registry {
    QMutex mutex;
    QHash<QString, int> paths;
};

Registry& registry()
{
    // Never destroyed: a holder that is itself a static object lets go of
    // its files after every function's statics are gone.
    static auto* instance = new Registry;
    return *instance;
}

// The folder `path` stands in and its file name: the folder's links
// followed, the name's not.
struct Place {
    std::optional<Identity> folder;
    QString name;
};

Place placeOf(const QString& path)
{
    QFileInfo info(path);
    // A link to no file yet names the place its target would be made in.
    for (int links = 0; info.isSymLink() && links < 40; ++links) info.setFile(info.symLinkTarget());
    return {identityOf(info.absolutePath()), info.fileName()};
}

bool sameFile(const QString& named, const std::optional<Identity>& namedFile, const QString& held)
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
    Registry& r = registry();
    const QMutexLocker locked(&r.mutex);
    ++r.paths[QDir::cleanPath(QFileInfo(path).absoluteFilePath())];
}

void remove(const QString& path)
{
    if (path.isEmpty()) return;
    Registry& r = registry();
    const QMutexLocker locked(&r.mutex);
    const auto found = r.paths.find(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    if (found == r.paths.end()) return;
    if (--found.value() <= 0) r.paths.erase(found);
}

bool names(const QString& path)
{
    if (path.isEmpty()) return false;
    const std::optional<Identity> namedFile = identityOf(path);
    Registry& r = registry();
    const QMutexLocker locked(&r.mutex);
    for (auto it = r.paths.cbegin(); it != r.paths.cend(); ++it)
        if (sameFile(path, namedFile, it.key())) return true;
    return false;
}

} // namespace os::HeldFiles
