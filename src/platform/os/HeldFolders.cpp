#include "platform/os/HeldFolders.h"

#include "platform/os/FileStamps.h"
#include "platform/os/HeldFiles.h"

#include <QFile>
#include <QMutex>
#include <QStringList>
#include <algorithm>
#include <array>
#include <climits>
#include <optional>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace os::HeldFolders {

namespace {

// How long what was seen of a folder answers before it is looked at again.
constexpr qint64 kFreshNs = 50'000'000;
// Names asked about in one folder since it was looked at, before it is
// taken for a folder being listed.
constexpr int kBurst = 16;

// Now, to a few milliseconds, cheaply: asked of every name.
qint64 now()
{
    timespec t {};
    ::clock_gettime(CLOCK_MONOTONIC_COARSE, &t);
    return FileStamps::nanosecondsOf(t);
}

using Folder = HeldFiles::FileIdentity;

// The folder `path` leads to, links followed; nothing when it is no folder.
std::optional<Folder> folderAt(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISDIR(info.st_mode)) return std::nullopt;
    return Folder{info.st_dev, info.st_ino};
}

// What was seen of one folder, by the path it was asked by.
struct Seen {
    QString folder;
    bool held = false;
    qint64 at = 0;
    int asked = 0;
};

struct Folders {
    QMutex mutex;
    // The held names' folders, and the last part of each, as of
    // `generation`; which folders they are, as of `heldAt`.
    QStringList held;
    QStringList heldNames;
    quint64 generation = ~quint64(0);
    std::vector<Folder> heldFolders;
    qint64 heldAt = 0;
    std::array<Seen, 8> seen;
    std::size_t next = 0;
};

Folders& folders()
{
    // Never destroyed: the toolkit asks until its own end.
    static auto* instance = new Folders;
    return *instance;
}

// The held names' folders as they are now, looked at again once what was
// seen of them is not fresh; the lock held.
const std::vector<Folder>& heldFolders(Folders& f, qint64 asked)
{
    const quint64 generation = HeldFiles::generation();
    if (generation != f.generation) {
        f.held = HeldFiles::folders();
        f.heldNames.clear();
        for (const QString& h : f.held) f.heldNames << h.mid(h.lastIndexOf(QLatin1Char('/')) + 1);
        f.generation = generation;
        for (Seen& s : f.seen) s = Seen();
        f.heldAt = asked - kFreshNs - 1;
    }
    if (asked - f.heldAt > kFreshNs) {
        f.heldFolders.clear();
        for (const QString& h : f.held)
            if (const std::optional<Folder> there = folderAt(h)) f.heldFolders.push_back(*there);
        f.heldAt = asked;
    }
    return f.heldFolders;
}

// What was seen of `folder` lately, the lock held: whether it is a held
// name's folder, and whether names in it are being asked about in a burst
// (a listing); nothing when it was not seen lately.
struct Seeing {
    bool held = false;
    bool listed = false;
};

std::optional<Seeing> seenLately(Folders& f, QStringView folder, qint64 asked)
{
    if (HeldFiles::generation() != f.generation) return std::nullopt;
    for (Seen& s : f.seen)
        if (s.folder.size() == folder.size() && !s.folder.isEmpty() && s.folder == folder && asked - s.at <= kFreshNs)
            return Seeing{s.held, ++s.asked > kBurst};
    return std::nullopt;
}

// Whether the folder at the absolute path `folder` is a held name's folder,
// looked at now.
bool lookedAt(Folders& f, QStringView folder, qint64 asked)
{
    const QString asWritten = folder.toString();
    const std::optional<Folder> there = folderAt(asWritten);
    // A volume that numbers each spelling of a name by itself gives a held
    // name's folder in another case a number of its own.
    const bool spelledOtherwise = there && HeldFiles::heldFolderSpelledOtherwise(asWritten, there->device);
    const QMutexLocker locked(&f.mutex);
    const std::vector<Folder>& held = heldFolders(f, asked);
    const bool answer = spelledOtherwise || (there && std::any_of(held.begin(), held.end(), [&](const Folder& h) {
                                                 return h.device == there->device && h.inode == there->inode;
                                             }));
    // Only a folder that is there answers again: a name that is not one yet
    // may be made one (a link to a held name's folder) at once.
    if (there) {
        f.seen[f.next] = {asWritten, answer, asked, 0};
        f.next = (f.next + 1) % f.seen.size();
    }
    return answer;
}

// Whether `name` says it may be a held name's folder by its own name, the
// lock held: the same last part in any letter case, or one that stands for
// another folder.
bool namedAsAHeldFolder(const Folders& f, QStringView name)
{
    if (name == QLatin1String(".") || name == QLatin1String("..")) return true;
    for (const QString& held : f.heldNames)
        if (held.size() == name.size() && name.compare(held, Qt::CaseInsensitive) == 0) return true;
    return false;
}

// `path` made absolute against the current folder, without asking the
// toolkit's files; empty when that cannot be told.
QString absoluteOf(const QString& path)
{
    char current[PATH_MAX];
    if (!::getcwd(current, sizeof current)) return QString();
    return QFile::decodeName(current) + QLatin1Char('/') + path;
}

} // namespace

bool near(const QString& path)
{
    if (!HeldFiles::any() || path.isEmpty()) return false;
    const QString absolute = path.startsWith(QLatin1Char('/')) ? QString() : absoluteOf(path);
    QStringView named = absolute.isNull() ? QStringView(path) : QStringView(absolute);
    while (named.size() > 1 && named.endsWith(QLatin1Char('/'))) named.chop(1);
    const qsizetype slash = named.lastIndexOf(QLatin1Char('/'));
    if (slash < 0) return false;
    const QStringView folder = slash == 0 ? QStringView(u"/") : named.left(slash);
    Folders& f = folders();
    const qint64 asked = now();
    std::optional<Seeing> in;
    std::optional<Seeing> itself;
    {
        const QMutexLocker locked(&f.mutex);
        in = seenLately(f, folder, asked);
        if (in && in->held) return true;
        // A name of a folder being listed is looked at itself only when it
        // is named as a held name's folder.
        if (in && in->listed && !namedAsAHeldFolder(f, named.mid(slash + 1))) return false;
        itself = seenLately(f, named, asked);
    }
    if (!in && lookedAt(f, folder, asked)) return true;
    return itself ? itself->held : lookedAt(f, named, asked);
}

} // namespace os::HeldFolders
