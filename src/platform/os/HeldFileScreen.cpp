#include "platform/os/HeldFileScreen.h"

#include "platform/os/FileStamps.h"
#include "platform/os/HeldFiles.h"

#include <QFile>
#include <QHash>
#include <QMutex>
#include <QStringDecoder>
#include <QVarLengthArray>
#include <algorithm>
#include <array>
#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <optional>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace os::HeldFileScreen {

namespace {

using FileStamps::folderOf;
using FileStamps::kSlackNs;
using FileStamps::nanosecondsOf;
using FileStamps::stampsFinely;

// How long what was seen of a folder answers before the folder is looked
// at again (one look: has it changed since it was read?).
constexpr qint64 kFreshNs = 50'000'000;
// Names asked about in one folder, close together, before it is read
// whole.
constexpr int kBurst = 16;

enum class Kind : quint8 { Plain, Suspect };

// A name's key: a hash of its letters, as the toolkit writes them (a name
// the system lists is decoded the way the toolkit decodes it).
size_t keyOf(QStringView name)
{
    quint64 hash = 14695981039346656037ull;
    for (const QChar c : name) hash = (hash ^ c.unicode()) * 1099511628211ull;
    return static_cast<size_t>(hash);
}

size_t keyOf(const char* bytes)
{
    quint64 hash = 14695981039346656037ull;
    const char* c = bytes;
    for (; *c && static_cast<unsigned char>(*c) < 0x80; ++c) hash = (hash ^ static_cast<unsigned char>(*c)) * 1099511628211ull;
    if (!*c) return static_cast<size_t>(hash);
    // Letters beyond ASCII: decoded first.
    const QByteArrayView name(bytes);
    QStringDecoder decoder(QStringDecoder::Utf8);
    QVarLengthArray<QChar, 256> letters(decoder.requiredSpace(name.size()));
    const QChar* end = decoder.appendToBuffer(letters.data(), name);
    return keyOf(QStringView(letters.data(), end - letters.data()));
}

// What a folder is like, as far as its entries go: any entry made, removed
// or renamed changes its times.
struct FolderState {
    dev_t device = 0;
    ino_t inode = 0;
    timespec modified {};
    timespec changed {};
    bool operator==(const FolderState& o) const
    {
        return device == o.device && inode == o.inode && modified.tv_sec == o.modified.tv_sec &&
               modified.tv_nsec == o.modified.tv_nsec && changed.tv_sec == o.changed.tv_sec &&
               changed.tv_nsec == o.changed.tv_nsec;
    }
};

FolderState stateOf(const struct stat& info) { return {info.st_dev, info.st_ino, info.st_mtim, info.st_ctim}; }

// The folders the links of one folder lead into that its reading keeps.
constexpr std::size_t kMostFoldersLinkedInto = 64;

// A folder as it was when it was looked at, and whether that can vouch for
// its entries later: a folder changed too close to then may change again
// under the same stamp, and so may one whose volume stamps coarsely.
struct SeenFolder {
    QByteArray path;
    FolderState state;
    bool settled = false;
};

SeenFolder seen(const QByteArray& path, const struct stat& info, const struct statfs& volume)
{
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const qint64 lastChange = std::max(nanosecondsOf(info.st_mtim), nanosecondsOf(info.st_ctim));
    return {path, stateOf(info), stampsFinely(volume, info) && lastChange < nanosecondsOf(now) - kSlackNs};
}

// What is held when a folder is read: the held files there now, and the
// file names of the held names.
struct HeldNow {
    QList<HeldFiles::FileIdentity> files = HeldFiles::identities();
    QStringList names = HeldFiles::fileNames();

    bool isFile(dev_t device, ino_t inode) const
    {
        for (const HeldFiles::FileIdentity& file : files)
            if (file.inode == inode && file.device == device) return true;
        return false;
    }
    // In any letter case: a volume that ignores case takes the name so.
    bool isName(const QByteArray& name) const { return names.contains(QFile::decodeName(name), Qt::CaseInsensitive); }
};

// What was in a folder when it was read.
struct Listing {
    QString folder;
    // The folder itself, then each folder a link of it leads into: as long
    // as none of them has changed, every entry is what it was, and every
    // link leads to the file it led to.
    std::vector<SeenFolder> folders;
    quint64 reading = 0;
    qint64 checkedAt = -1;
    quint64 generation = 0;
    qint64 usedAt = 0;
    QHash<size_t, Kind> names;
};

// How often a folder was asked about lately.
struct Asked {
    QString folder;
    qint64 at = -1;
    int times = 0;
};

struct Screen {
    QMutex mutex;
    // The file names of the held names, as of `heldGeneration`.
    QStringList heldNames;
    quint64 heldGeneration = ~quint64(0);
    std::array<Listing, 4> listings;
    std::array<Asked, 16> asked;
    std::size_t nextAsked = 0;
    quint64 readings = 0;
};

Screen& screen()
{
    // Never destroyed: the toolkit asks until its own end.
    static auto* instance = new Screen;
    return *instance;
}

// Now, to a few milliseconds, cheaply: the screen is asked about every name.
qint64 coarseNow()
{
    timespec t {};
    ::clock_gettime(CLOCK_MONOTONIC_COARSE, &t);
    return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

// One look at the name itself: a link, or a file with more names than one.
bool suspectOnDisk(const QString& path)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0) return false;
    return S_ISLNK(info.st_mode) || (S_ISREG(info.st_mode) && info.st_nlink > 1);
}

// What a link in a folder being read is. It is plain when it leads
// straight to a file that is not held, by a name that is not a held file's
// in any case (a volume that numbers each spelling of a name gives the held
// file another number by another case): that file's folder, looked at
// with the link's own, then tells whether the link still leads there.
// Anything else (a link to a link, to nothing yet, to a held file or name)
// is looked at each time it is asked about.
Kind linkKind(int folderFd, const QByteArray& folder, const char* name, const HeldNow& held,
              std::vector<SeenFolder>& folders)
{
    char text[PATH_MAX];
    const ssize_t length = ::readlinkat(folderFd, name, text, sizeof text);
    if (length <= 0 || length >= static_cast<ssize_t>(sizeof text)) return Kind::Suspect;
    const QByteArray to(text, length);
    const QByteArray target = to.startsWith('/') ? to : folder + '/' + to;
    if (held.isName(target.mid(target.lastIndexOf('/') + 1))) return Kind::Suspect;
    const QByteArray targetFolder = folderOf(target);
    // The folder as it is before the link is followed: a change after this
    // shows when it is looked at again.
    const SeenFolder* into = nullptr;
    for (const SeenFolder& f : folders)
        if (f.path == targetFolder) into = &f;
    if (!into) {
        // Links into many folders: those beyond the first few are looked at
        // when asked about, so that a look at the reading stays cheap.
        if (folders.size() > kMostFoldersLinkedInto) return Kind::Suspect;
        struct stat info {};
        struct statfs volume {};
        if (::stat(targetFolder.constData(), &info) != 0 || ::statfs(targetFolder.constData(), &volume) != 0)
            return Kind::Suspect;
        folders.push_back(seen(targetFolder, info, volume));
        into = &folders.back();
    }
    struct stat followed {};
    struct stat direct {};
    if (::fstatat(folderFd, name, &followed, 0) != 0 || ::lstat(target.constData(), &direct) != 0) return Kind::Suspect;
    if (direct.st_dev != followed.st_dev || direct.st_ino != followed.st_ino || held.isFile(followed.st_dev, followed.st_ino))
        return Kind::Suspect;
    return Kind::Plain;
}

// Every name in `folder` with what it is: another name of a held file, a
// link that may lead to one, or a name that cannot be looked at is
// suspect.
std::optional<Listing> read(const QString& folder)
{
    const QByteArray folderPath = QFile::encodeName(folder);
    DIR* dir = ::opendir(folderPath.constData());
    if (!dir) return std::nullopt;
    const int folderFd = ::dirfd(dir);
    struct stat folderInfo {};
    struct statfs volume {};
    if (::fstat(folderFd, &folderInfo) != 0 || ::fstatfs(folderFd, &volume) != 0) {
        ::closedir(dir);
        return std::nullopt;
    }
    // The system's own links (a process's open files) change with no change
    // to their folder.
    const bool linksChangeUnseen = volume.f_type == PROC_SUPER_MAGIC;
    Listing listing;
    listing.folder = folder;
    // As it was before its entries were read: a change while they are read
    // shows at the next look.
    listing.folders.push_back(seen(folderPath, folderInfo, volume));
    listing.generation = HeldFiles::generation();
    const HeldNow held;
    listing.names.reserve(static_cast<qsizetype>(folderInfo.st_nlink) + 64);
    while (const dirent* entry = ::readdir(dir)) {
        Kind kind = Kind::Plain;
        bool link = entry->d_type == DT_LNK;
        if (entry->d_type == DT_REG && held.isFile(folderInfo.st_dev, entry->d_ino)) kind = Kind::Suspect;
        // A listing that does not say what an entry is: the entry itself is
        // looked at once, here, rather than each time it is asked about.
        if (entry->d_type == DT_UNKNOWN) {
            struct stat info {};
            if (::fstatat(folderFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 ||
                (S_ISREG(info.st_mode) && held.isFile(info.st_dev, info.st_ino)))
                kind = Kind::Suspect;
            link = S_ISLNK(info.st_mode);
        }
        if (link)
            kind = linksChangeUnseen ? Kind::Suspect
                                     : linkKind(folderFd, folderPath, entry->d_name, held, listing.folders);
        // Two names of one key: the suspect one speaks for both.
        Kind& known = listing.names[keyOf(entry->d_name)];
        if (kind == Kind::Suspect) known = Kind::Suspect;
    }
    ::closedir(dir);
    return listing;
}

// Whether each folder is as it was seen, and had settled then (a folder
// that had not is read anew).
bool unchanged(const std::vector<SeenFolder>& folders)
{
    for (const SeenFolder& folder : folders) {
        struct stat info {};
        if (!folder.settled || ::stat(folder.path.constData(), &info) != 0 || !(stateOf(info) == folder.state))
            return false;
    }
    return true;
}

enum class Answer { Plain, Suspect, LookAtIt, CheckTheListing, ReadTheFolder };

Answer fromListing(const Listing& listing, QStringView name)
{
    const auto found = listing.names.constFind(keyOf(name));
    // A name that came after the reading is looked at itself.
    if (found == listing.names.cend()) return Answer::LookAtIt;
    return *found == Kind::Suspect ? Answer::Suspect : Answer::Plain;
}

// What is to be looked at to know whether a reading still holds.
struct ToCheck {
    quint64 reading = 0;
    std::vector<SeenFolder> folders;
};

// What has been seen of `folder` says of `name`; the screen's lock held.

Answer known(Screen& s, QStringView folder, QStringView name, qint64 now, ToCheck* toCheck)
{
    const quint64 generation = HeldFiles::generation();
    for (Listing& listing : s.listings) {
        if (listing.checkedAt < 0 || listing.folder != folder) continue;
        if (listing.generation != generation) break;
        listing.usedAt = now;
        if (now - listing.checkedAt > kFreshNs) {
            *toCheck = {listing.reading, listing.folders};
            return Answer::CheckTheListing;
        }
        return fromListing(listing, name);
    }
    Asked* counted = nullptr;
    for (Asked& a : s.asked)
        if (a.folder == folder) counted = &a;
    if (!counted) {
        counted = &s.asked[s.nextAsked];
        s.nextAsked = (s.nextAsked + 1) % s.asked.size();
        *counted = {folder.toString(), now, 0};
    }
    counted->times = now - counted->at <= kFreshNs ? counted->times + 1 : 1;
    counted->at = now;
    if (counted->times < kBurst) return Answer::LookAtIt;
    counted->times = 0;
    return Answer::ReadTheFolder;
}

void keep(Screen& s, Listing&& read, qint64 now)
{
    Listing* oldest = &s.listings.front();
    for (Listing& listing : s.listings) {
        if (listing.folder == read.folder) {
            oldest = &listing;
            break;
        }
        if (listing.usedAt < oldest->usedAt) oldest = &listing;
    }
    *oldest = std::move(read);
    oldest->reading = ++s.readings;
    oldest->checkedAt = now;
    oldest->usedAt = now;
}

void markChecked(Screen& s, quint64 reading, qint64 now)
{
    for (Listing& listing : s.listings)
        if (listing.reading == reading) listing.checkedAt = now;
}

} // namespace

bool mayBeHeld(const QString& path)
{
    if (!HeldFiles::any()) return false;
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const QStringView folder = slash > 0 ? QStringView(path).left(slash) : QStringView();
    const QStringView name = QStringView(path).mid(slash + 1);
    Screen& s = screen();
    const qint64 asked = coarseNow();
    ToCheck toCheck;
    Answer answer = Answer::LookAtIt;
    {
        const QMutexLocker locked(&s.mutex);
        // A held file by its own name, in any folder, by any way to it.
        if (const quint64 generation = HeldFiles::generation(); generation != s.heldGeneration) {
            s.heldNames = HeldFiles::fileNames();
            s.heldGeneration = generation;
        }
        // In any letter case: a volume that ignores case takes the name so.
        if (!name.isEmpty() && s.heldNames.contains(name, Qt::CaseInsensitive)) return true;
        // A name relative to the current folder is looked at itself.
        if (!folder.isEmpty()) answer = known(s, folder, name, asked, &toCheck);
    }
    if (answer == Answer::CheckTheListing) {
        if (unchanged(toCheck.folders)) {
            const QMutexLocker locked(&s.mutex);
            markChecked(s, toCheck.reading, asked);
            answer = known(s, folder, name, asked, &toCheck);
            if (answer == Answer::CheckTheListing) answer = Answer::LookAtIt;
        } else {
            answer = Answer::ReadTheFolder;
        }
    }
    if (answer == Answer::ReadTheFolder) {
        // A folder being listed: read once for the names that follow.
        std::optional<Listing> listing = read(folder.toString());
        if (!listing) return suspectOnDisk(path);
        answer = fromListing(*listing, name);
        const QMutexLocker locked(&s.mutex);
        keep(s, std::move(*listing), asked);
    }
    if (answer == Answer::LookAtIt) return suspectOnDisk(path);
    return answer == Answer::Suspect;
}

} // namespace os::HeldFileScreen
