#include "platform/os/FileHold.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace os {

namespace {

QString systemText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

} // namespace

FileHold::FileHold(const QString& path) : path_(path)
{
    const QByteArray name = QFile::encodeName(path);
    fd_ = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, S_IRUSR | S_IWUSR);
    if (fd_ < 0) {
        failure_ = QStringLiteral("%1 cannot be opened: %2").arg(path, systemText(errno));
        return;
    }
    // A file made by an older umask, or by hand, is made the owner's alone.
    (void)::fchmod(fd_, S_IRUSR | S_IWUSR);

    // A lock of the open file itself (not of the process): a second open of
    // the same file, in this process or another, does not share it, and it
    // goes with the last descriptor of this open.
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    whole.l_start = 0;
    whole.l_len = 0;
    whole.l_pid = 0;
    int result = 0;
    do {
        result = ::fcntl(fd_, F_OFD_SETLK, &whole);
    } while (result != 0 && errno == EINTR);
    if (result == 0) {
        state_ = State::Held;
        return;
    }
    const int error = errno;
    ::close(fd_);
    fd_ = -1;
    if (error == EAGAIN || error == EACCES) {
        state_ = State::HeldElsewhere;
        return;
    }
    // ENOLCK, EOPNOTSUPP, EINVAL …: the file system keeps no locks.
    failure_ = QStringLiteral("%1 cannot be locked: %2").arg(path, systemText(error));
}

FileHold::~FileHold()
{
    if (fd_ >= 0) ::close(fd_);
}

} // namespace os
