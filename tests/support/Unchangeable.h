#pragma once

#include <QFile>
#include <QString>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

// Marks a file unchangeable (immutable) while it lives, as `chattr +i`
// does: nobody writes it, root included. Marking needs the right to (root's
// CAP_LINUX_IMMUTABLE) and a file system that keeps the mark; `marked()` says
// whether it took.
class Unchangeable {
public:
    explicit Unchangeable(const QString& path) : path_(path) { marked_ = setFlag(true); }
    ~Unchangeable()
    {
        if (marked_) setFlag(false);
    }
    Unchangeable(const Unchangeable&) = delete;
    Unchangeable& operator=(const Unchangeable&) = delete;

    bool marked() const { return marked_; }

private:
    bool setFlag(bool on) const
    {
        const int fd = ::open(QFile::encodeName(path_).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0) return false;
        int flags = 0;
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (done) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return done;
    }

    QString path_;
    bool marked_ = false;
};
