#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <time.h>

// What the held-file guard needs to tell when the system last changed a
// file or a folder, and where a path's folder is, asked of the system
// alone (never of the toolkit's files, which ask the guard).
namespace os::FileStamps {

inline qint64 nanosecondsOf(const timespec& t) { return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec; }

// The system stamps a change with a clock coarser than the one a process
// reads: a change this close to a moment, or later, may have come after it.
constexpr qint64 kSlackNs = 20'000'000;

// The folder `path` stands in, as written ("." for a bare name).
inline QByteArray folderOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0) return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

} // namespace os::FileStamps
