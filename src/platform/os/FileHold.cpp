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

// How often the hold is taken again on the file that has the name, after it
// was taken on one whose name went meanwhile.
constexpr int kTries = 100;

} // namespace

FileHold::FileHold(const QString& path) : path_(path) { take(false); }

void FileHold::waitUntilHeld()
{
    if (state_ == State::HeldElsewhere) take(true);
}

void FileHold::take(bool wait)
{
    const QByteArray name = QFile::encodeName(path_);
    for (int tries = 1;; ++tries) {
        fd_ = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, S_IRUSR | S_IWUSR);
        if (fd_ < 0) {
            state_ = State::Unavailable;
            failure_ = QStringLiteral("%1 cannot be opened: %2").arg(path_, systemText(errno));
            return;
        }
        // A file made by an older umask, or by hand, is made the owner's alone.
        (void)::fchmod(fd_, S_IRUSR | S_IWUSR);

        // A lock of the open file itself (not of the process): a second open
        // of the same file, in this process or another, does not share it,
        // and it goes with the last descriptor of this open.
        struct flock whole {};
        whole.l_type = F_WRLCK;
        whole.l_whence = SEEK_SET;
        whole.l_start = 0;
        whole.l_len = 0;
        whole.l_pid = 0;
        int result = 0;
        do {
            result = ::fcntl(fd_, wait ? F_OFD_SETLKW : F_OFD_SETLK, &whole);
        } while (result != 0 && errno == EINTR);
        if (result == 0) {
            // The holder before may have removed the file, or put another in
            // its place, while this open of it waited: a hold on a file
            // without the name holds nothing, so it is taken again on the
            // file that has the name now.
            struct stat opened {};
            struct stat named {};
            if (::fstat(fd_, &opened) == 0 && ::lstat(name.constData(), &named) == 0 &&
                opened.st_dev == named.st_dev && opened.st_ino == named.st_ino) {
                state_ = State::Held;
                failure_.clear();
                return;
            }
            ::close(fd_);
            fd_ = -1;
            // A file system that shows one file as two never gives a hold.
            if (tries == kTries) {
                state_ = State::Unavailable;
                failure_ = QStringLiteral("%1 cannot be locked: it is another file each time it is opened").arg(path_);
                return;
            }
            continue;
        }
        const int error = errno;
        ::close(fd_);
        fd_ = -1;
        if (error == EAGAIN || error == EACCES) {
            state_ = State::HeldElsewhere;
            return;
        }
        // ENOLCK, EOPNOTSUPP, EINVAL …: the file system keeps no locks.
        state_ = State::Unavailable;
        failure_ = QStringLiteral("%1 cannot be locked: %2").arg(path_, systemText(error));
        return;
    }
}

FileHold::~FileHold()
{
    if (fd_ >= 0) ::close(fd_);
}

} // namespace os
