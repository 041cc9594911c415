#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <time.h>

// What the held-file guard needs to tell when the system last changed a
// file or a folder, and where a path's folder is, asked of the system
// alone (never of the toolkit's files, which ask the guard).
namespace os::FileStamps {

inline qint64 nanosecondsOf(const timespec& t) { return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec; }

// The system stamps a change with a clock coarser than the one a process
// reads: a change this close to a moment, or later, may have come after it,
// on a volume that stamps finely (below).
constexpr qint64 kSlackNs = 20'000'000;

// Whether the volume a folder is on (`volume`, `folder` as the system gives
// them) stamps each change with the system's own clock to a fraction of a
// second, so that a stamp from before a moment (by the slack above) tells a
// change from before it. The system's own volumes of the kinds that keep
// such stamps do, unless their records have no room for the fractions (an
// ext4 volume made with small records stamps whole seconds, and so did the
// folder's last change). FAT (two seconds), exFAT, a volume served by a
// program of its own (which stamps as it likes) and any other kind do not,
// or are not known to.
inline bool stampsFinely(const struct statfs& volume, const struct stat& folder)
{
    switch (static_cast<unsigned long>(volume.f_type)) {
    case EXT4_SUPER_MAGIC:
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case F2FS_SUPER_MAGIC:
    case TMPFS_MAGIC:
    // The stamps of the volumes beneath it.
    case OVERLAYFS_SUPER_MAGIC:
        return folder.st_ctim.tv_nsec != 0;
    default:
        return false;
    }
}

// The folder `path` stands in, as written ("." for a bare name).
inline QByteArray folderOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0) return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

} // namespace os::FileStamps
