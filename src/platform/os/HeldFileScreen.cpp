#include "platform/os/HeldFileScreen.h"

#include "platform/os/HeldFiles.h"

#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QMutex>
#include <array>
#include <dirent.h>
#include <sys/stat.h>

namespace os::HeldFileScreen {

namespace {

// How long one reading of a folder answers for the names in it.
constexpr qint64 kFreshNs = 100'000'000;
// Names asked about in one folder, one after another, before it is read.
constexpr int kBurst = 32;

enum class Kind : quint8 { Plain, Suspect };

struct Listing {
    QByteArray folder;
    qint64 readAt = 0;
    quint64 generation = 0;
    QHash<QByteArray, Kind> names;
};

struct Screen {
    QMutex mutex;
    QElapsedTimer clock;
    std::array<Listing, 4> listings;
    std::size_t next = 0;
    QByteArray lastFolder;
    int askedInLastFolder = 0;
};

Screen& screen()
{
    // Never destroyed: the toolkit asks until its own end.
    static auto* instance = [] {
        auto* s = new Screen;
        s->clock.start();
        return s;
    }();
    return *instance;
}

// One look at the name itself: a link, or a file with more names than one.
bool suspectOnDisk(const QByteArray& path)
{
    struct stat info {};
    if (::lstat(path.constData(), &info) != 0) return false;
    return S_ISLNK(info.st_mode) || (S_ISREG(info.st_mode) && info.st_nlink > 1);
}

// Every name in `folder` with what it is: a link, a name the system does
// not type, or another name of a held file is suspect.
bool read(const QByteArray& folder, Listing& listing)
{
    DIR* dir = ::opendir(folder.constData());
    if (!dir) return false;
    struct stat folderInfo {};
    if (::fstat(::dirfd(dir), &folderInfo) != 0) {
        ::closedir(dir);
        return false;
    }
    const QList<HeldFiles::FileIdentity> held = HeldFiles::identities();
    listing.names.clear();
    while (const dirent* entry = ::readdir(dir)) {
        Kind kind = Kind::Plain;
        if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) kind = Kind::Suspect;
        if (entry->d_type == DT_REG)
            for (const HeldFiles::FileIdentity& file : held)
                if (file.inode == entry->d_ino && file.device == folderInfo.st_dev) kind = Kind::Suspect;
        listing.names.insert(QByteArray(entry->d_name), kind);
    }
    ::closedir(dir);
    listing.folder = folder;
    return true;
}

} // namespace

bool mayBeHeld(const QString& path)
{
    if (!HeldFiles::any()) return false;
    if (HeldFiles::endsInAHeldName(path)) return true;
    const QByteArray encoded = QFile::encodeName(path);
    const qsizetype slash = encoded.lastIndexOf('/');
    // A name relative to the current folder is looked at itself.
    if (slash <= 0) return suspectOnDisk(encoded);
    const QByteArray folder = encoded.left(slash);
    const QByteArray name = encoded.mid(slash + 1);

    Screen& s = screen();
    const QMutexLocker locked(&s.mutex);
    const qint64 now = s.clock.nsecsElapsed();
    const quint64 generation = HeldFiles::generation();
    for (const Listing& listing : s.listings) {
        if (listing.folder != folder || now - listing.readAt > kFreshNs || listing.generation != generation) continue;
        const auto found = listing.names.constFind(name);
        // A name that came after the reading is looked at itself.
        if (found == listing.names.cend()) return suspectOnDisk(encoded);
        return *found == Kind::Suspect;
    }
    s.askedInLastFolder = s.lastFolder == folder ? s.askedInLastFolder + 1 : 1;
    s.lastFolder = folder;
    if (s.askedInLastFolder < kBurst) return suspectOnDisk(encoded);
    // A folder being listed: read once for the names that follow.
    Listing& listing = s.listings[s.next];
    if (!read(folder, listing)) return suspectOnDisk(encoded);
    s.next = (s.next + 1) % s.listings.size();
    listing.readAt = now;
    listing.generation = generation;
    s.askedInLastFolder = 0;
    const auto found = listing.names.constFind(name);
    return found == listing.names.cend() ? suspectOnDisk(encoded) : *found == Kind::Suspect;
}

} // namespace os::HeldFileScreen
