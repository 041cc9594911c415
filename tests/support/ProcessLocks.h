#pragma once

#include <QFile>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <sys/stat.h>
#include <sys/sysmacros.h>

// The POSIX record locks that process `pid` holds on the file at `path`, as
// the system lists them in /proc/locks (the file itself is not opened: a
// descriptor of it opened and closed here would drop this process's own
// locks on it). -1 when the file is not there.
inline int locksHeldOn(qint64 pid, const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0) return -1;
    // "1: POSIX  ADVISORY  READ 4242 08:02:5505123 1073741826 1073741826"
    const QString file = QStringLiteral("%1:%2:%3")
                             .arg(major(info.st_dev), 2, 16, QLatin1Char('0'))
                             .arg(minor(info.st_dev), 2, 16, QLatin1Char('0'))
                             .arg(static_cast<qulonglong>(info.st_ino));
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly)) return -1;
    int held = 0;
    for (const QByteArray& line : locks.readAll().split('\n')) {
        const QStringList fields = QString::fromLatin1(line).simplified().split(QLatin1Char(' '));
        // Waiters ("1: -> POSIX …") hold nothing yet.
        if (fields.size() < 6 || fields.at(1) != QLatin1String("POSIX")) continue;
        if (fields.at(4).toLongLong() == pid && fields.at(5) == file) ++held;
    }
    return held;
}
