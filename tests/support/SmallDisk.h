#pragma once

#include <QDir>
#include <QFile>
#include <QString>

#include <sys/mount.h>

// A file system of `bytes` in memory mounted on the folder `path` while it
// lives, for a disk that fills up. Mounting needs the right to (root's
// CAP_SYS_ADMIN); `mounted()` says whether it took.
class SmallDisk {
public:
    SmallDisk(const QString& path, qint64 bytes) : path_(path)
    {
        QDir().mkpath(path_);
        const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0700";
        mounted_ = ::mount("tmpfs", QFile::encodeName(path_).constData(), "tmpfs", 0, options.constData()) == 0;
    }
    ~SmallDisk()
    {
        if (mounted_) ::umount2(QFile::encodeName(path_).constData(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return mounted_; }

private:
    QString path_;
    bool mounted_ = false;
};
