#include "platform/os/HeldFiles.h"

#include "platform/os/FileStamps.h"
#include "platform/os/HeldFileGuard.h"
#include "platform/os/VolumeNaming.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <algorithm>
#include <atomic>
#include <climits>
#include <optional>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace os::HeldFiles {

namespace {

using FileStamps::folderOf;
using FileStamps::kSlackNs;
using FileStamps::nanosecondsOf;
using FileStamps::stampsFinely;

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

QByteArray lastPartOf(const QByteArray& path) { return path.mid(path.lastIndexOf('/') + 1); }

// The folder itself, by the way the system takes it: links (the system's
// own, /proc/self/root and /proc/self/cwd, among them), ".." and a
// name relative to the current folder resolved; as written, made absolute,
// where it is not there.
QByteArray realFolder(const QByteArray& folder)
{
    char real[PATH_MAX];
    if (::realpath(folder.constData(), real)) return QByteArray(real);
    if (folder.startsWith('/') || !::getcwd(real, sizeof real)) return folder;
    return QByteArray(real) + '/' + folder;
}

// The folder `path` stands in and its file name: the folder's links
// followed, the name's not; a link to no file yet names the place its
// target would be made in.
struct Place {
    std::optional<Identity> folder;
    QByteArray folderPath;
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
    const QByteArray folder = realFolder(folderOf(path));
    return {identityOf(folder), folder, lastPartOf(path)};
}

bool sameNameIgnoringCase(const QByteArray& a, const QByteArray& b)
{
    return QString::compare(QFile::decodeName(a), QFile::decodeName(b), Qt::CaseInsensitive) == 0;
}

timespec clockNow(clockid_t clock)
{
    timespec t {};
    ::clock_gettime(clock, &t);
    return t;
}

// The wall clock against the steady one: changes when the wall clock is
// set.
qint64 wallClockOffset()
{
    return nanosecondsOf(clockNow(CLOCK_REALTIME)) - nanosecondsOf(clockNow(CLOCK_MONOTONIC));
}

// A wall clock set by more than this since the held names were last looked
// at makes every stamp suspect.
constexpr qint64 kClockSetNs = 5'000'000;

struct Held {
    QByteArray path; // absolute, as the system takes it
    QString name;    // the last part, as the toolkit writes it
    int holders = 0;
};

// What the system said of a held name when the held names were last looked
// at.
struct Known {
    QByteArray path;
    QByteArray name;
    std::optional<Identity> file;
    std::optional<Identity> folder;
    QByteArray folderPath; // the real folder
    VolumeNaming::Naming naming;
    // Whether a file's stamp from before the look tells that it was there
    // then.
    bool stampedFinely = false;
};

struct Registry {
    QMutex mutex;
    std::vector<Held> files;
    std::vector<Known> known;
    quint64 knownGeneration = ~quint64(0);
    qint64 knownAt = 0;     // the wall clock before the names were looked at
    qint64 knownOffset = 0; // the wall clock against the steady one then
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

// Looks at the files under the held names again; the registry's lock
// held.
void lookAgain(Registry& r)
{
    r.knownAt = nanosecondsOf(clockNow(CLOCK_REALTIME));
    for (Known& k : r.known) k.file = identityOf(k.path);
}

// Looks at every held name, its folder and the folder's volume again; the
// registry's lock held.
void renew(Registry& r)
{
    r.knownGeneration = changes.load();
    r.knownOffset = wallClockOffset();
    r.known.clear();
    r.known.reserve(r.files.size());
    for (const Held& held : r.files) {
        Known k;
        k.path = held.path;
        k.name = lastPartOf(held.path);
        k.folderPath = realFolder(folderOf(held.path));
        k.folder = identityOf(k.folderPath);
        r.known.push_back(std::move(k));
    }
    lookAgain(r);
    // Held names mostly share a folder: its volume is looked at once, and
    // asked about the held files there where its kind does not tell.
    for (auto k = r.known.begin(); k != r.known.end(); ++k) {
        const auto first = std::find_if(r.known.begin(), k, [&](const Known& o) { return o.folderPath == k->folderPath; });
        if (first != k) {
            k->naming = first->naming;
            k->stampedFinely = first->stampedFinely;
            continue;
        }
        QByteArrayList there;
        for (const Known& o : r.known)
            if (o.folderPath == k->folderPath && o.file) there << o.name;
        k->naming = VolumeNaming::of(k->folderPath, there);
        struct statfs volume {};
        struct stat folder {};
        k->stampedFinely = ::statfs(k->folderPath.constData(), &volume) == 0 &&
                           ::stat(k->folderPath.constData(), &folder) == 0 && stampsFinely(volume, folder);
    }
}

bool knownOutOfDate(const Registry& r)
{
    if (r.knownGeneration != changes.load()) return true;
    const qint64 offset = wallClockOffset();
    return offset - r.knownOffset > kClockSetNs || r.knownOffset - offset > kClockSetNs;
}

bool isKnownFile(const Registry& r, const Identity& file)
{
    for (const Known& k : r.known)
        if (k.file && *k.file == file) return true;
    return false;
}

// Whether a held name's folder is on the volume `device`: any, one that
// numbers each name, or one whose stamps do not tell a file made after the
// held names were looked at.
enum class Volume { Any, NumberingEachName, StampedCoarsely };

bool onAHeldVolume(const Registry& r, dev_t device, Volume which)
{
    for (const Known& k : r.known) {
        if (!k.folder || k.folder->device != device) continue;
        if (which == Volume::Any || (which == Volume::NumberingEachName && k.naming.numbersEachName) ||
            (which == Volume::StampedCoarsely && !k.stampedFinely))
            return true;
    }
    return false;
}

// Whether `place` is where a held name is: the same real folder and name,
// the name in any letter case where the volume ignores it.
bool isHeldPlace(const Registry& r, const Place& place)
{
    for (const Known& k : r.known) {
        const bool sameName =
            k.naming.ignoresCase ? sameNameIgnoringCase(place.name, k.name) : place.name == k.name;
        if (!sameName) continue;
        if (place.folder && place.folder == k.folder) return true;
        // A volume that numbers each name by itself numbers each spelling of
        // a folder's name too.
        if (k.naming.numbersEachName && place.folder && k.folder && place.folder->device == k.folder->device &&
            sameNameIgnoringCase(place.folderPath, k.folderPath))
            return true;
    }
    return false;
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

QStringList folders()
{
    Registry& r = registry();
    const QMutexLocker locked(&r.mutex);
    QStringList found;
    for (const Held& held : r.files) {
        const QString folder = QFile::decodeName(folderOf(held.path));
        if (!found.contains(folder)) found << folder;
    }
    return found;
}

bool heldFolderSpelledOtherwise(const QString& folder, dev_t device)
{
    if (!any()) return false;
    Registry& r = registry();
    const QMutexLocker locked(&r.mutex);
    if (knownOutOfDate(r)) renew(r);
    if (!onAHeldVolume(r, device, Volume::NumberingEachName)) return false;
    const QByteArray real = realFolder(QFile::encodeName(folder));
    for (const Known& k : r.known)
        if (k.naming.numbersEachName && k.folder && k.folder->device == device &&
            sameNameIgnoringCase(real, k.folderPath))
            return true;
    return false;
}

QString refusal(const QString& path, const QString& use)
{
    return QStringLiteral("%1 is this program's own database, in use: it cannot be %2.").arg(path, use);
}

bool names(const QString& path)
{
    if (path.isEmpty() || !any()) return false;
    const QByteArray named = QFile::encodeName(path);
    // The name is looked at once; the held files are known from when they
    // were last looked at.
    struct stat info {};
    const bool there = ::stat(named.constData(), &info) == 0;
    Registry& r = registry();
    const QMutexLocker locked(&r.mutex);
    if (knownOutOfDate(r)) renew(r);
    if (!there) return isHeldPlace(r, placeOf(named));
    const Identity file{info.st_dev, info.st_ino};
    if (isKnownFile(r, file)) return true;
    if (!onAHeldVolume(r, file.device, Volume::Any)) return false;
    // A file whose entry changed since the held names were looked at may
    // have come under one of them (a log the holder has just made); where
    // the volume's stamps cannot tell, any file may have.
    if (nanosecondsOf(info.st_ctim) >= r.knownAt - kSlackNs ||
        onAHeldVolume(r, file.device, Volume::StampedCoarsely)) {
        lookAgain(r);
        if (isKnownFile(r, file)) return true;
    }
    return onAHeldVolume(r, file.device, Volume::NumberingEachName) && isHeldPlace(r, placeOf(named));
}

} // namespace os::HeldFiles
