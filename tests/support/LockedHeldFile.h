#pragma once

#include "platform/os/HeldFiles.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <fcntl.h>
#include <unistd.h>

// A file held the way the database engine holds its own: written with
// `bytes`, a lock taken on it through a descriptor kept open, then
// registered as held; let go in the same order backwards.
class LockedHeldFile {
public:
    LockedHeldFile(const QString& path, const QByteArray& bytes)
        : path_(path)
    {
        QFile file(path_);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) return;
        file.close();
        fd_ = ::open(QFile::encodeName(path_).constData(), O_RDWR | O_CLOEXEC);
        struct flock lock {};
        lock.l_type = F_RDLCK;
        lock.l_whence = SEEK_SET;
        if (fd_ < 0 || ::fcntl(fd_, F_SETLK, &lock) != 0) return;
        os::HeldFiles::add(path_);
        held_ = true;
    }
    ~LockedHeldFile()
    {
        if (held_) os::HeldFiles::remove(path_);
        if (fd_ >= 0) ::close(fd_);
    }
    LockedHeldFile(const LockedHeldFile&) = delete;
    LockedHeldFile& operator=(const LockedHeldFile&) = delete;

    // Makes `name` another name of the file: a symbolic link to it, or a
    // second name of its own (a hard link) when `hard`.
    bool alsoNamed(const QString& name, bool hard) const
    {
        if (!hard) return QFile::link(path_, name);
        return ::link(QFile::encodeName(path_).constData(), QFile::encodeName(name).constData()) == 0;
    }

    // True when the file is written, locked and held.
    bool held() const { return held_; }
    // The descriptor the lock was taken through: reading through it keeps
    // the lock.
    int descriptor() const { return fd_; }

private:
    QString path_;
    int fd_ = -1;
    bool held_ = false;
};
