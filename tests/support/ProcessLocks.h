#pragma once

#include <QFile>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

// /proc/locks read through once. The system hands it out a page at a time,
// each page listed afresh: when other processes take or drop locks in
// between, some lines show twice and others not at all.
inline QByteArray systemLocksOnce()
{
    const int fd = ::open("/proc/locks", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return QByteArray();
    QByteArray listed;
    char page[1 << 16];
    for (ssize_t read; (read = ::read(fd, page, sizeof page)) > 0;) listed.append(page, read);
    ::close(fd);
    return listed;
}

// The lines of /proc/locks that name process `pid`, as two readings in a row
// agree on them.
inline QByteArrayList locksOf(qint64 pid)
{
    const auto linesOf = [pid](const QByteArray& listed) {
        QByteArrayList lines;
        for (const QByteArray& line : listed.split('\n')) {
            const QByteArrayList fields = line.simplified().split(' ');
            // Waiters ("1: -> POSIX …") hold nothing yet. A process's locks
            // of one kind on one range are one lock: a line twice is the
            // listing's.
            const QByteArray lock = fields.mid(1).join(' ');
            if (fields.size() >= 6 && fields.at(1) == "POSIX" && fields.at(4).toLongLong() == pid &&
                !lines.contains(lock))
                lines << lock;
        }
        std::sort(lines.begin(), lines.end());
        return lines;
    };
    QByteArrayList last = linesOf(systemLocksOnce());
    for (int tries = 0; tries < 50; ++tries) {
        QByteArrayList now = linesOf(systemLocksOnce());
        if (now == last) break;
        last = std::move(now);
    }
    return last;
}

inline int locksHeldOn(qint64 pid, const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) return -1;
    // "1: POSIX  ADVISORY  READ 4242 08:02:5505123 1073741826 1073741826"
    const QString file = QStringLiteral("%1:%2:%3")
                             .arg(major(info.st_dev), 2, 16, QLatin1Char('0'))
                             .arg(minor(info.st_dev), 2, 16, QLatin1Char('0'))
                             .arg(static_cast<qulonglong>(info.st_ino));
    int held = 0;
    for (const QByteArray& line : locksOf(pid))
        if (QString::fromLatin1(line.split(' ').value(4)) == file) ++held;
    return held;
}
