#include "platform/os/VolumeNaming.h"

#include <QByteArrayList>
#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <linux/magic.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace os::VolumeNaming {

namespace {

// The kernel's own NTFS driver; its magic is not among the system's.
constexpr unsigned long kNtfs3Magic = 0x7366746e;

// What /proc/self/mountinfo says of the mount of `device`: its type
// ("ext4", "fuse.sshfs", "fuseblk") and its volume's options.
struct Mount {
    QByteArray type;
    QByteArray options;
};

Mount mountOf(dev_t device)
{
    const int fd = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return {};
    QByteArray listed;
    char chunk[1 << 14];
    for (ssize_t read; (read = ::read(fd, chunk, sizeof chunk)) > 0;) listed.append(chunk, read);
    ::close(fd);
    // "45 27 0:40 / /mnt/stick rw,nosuid - fuse.fusefat fusefat rw,user_id=0"
    const QByteArray number = QByteArray::number(major(device)) + ':' + QByteArray::number(minor(device));
    for (const QByteArray& line : listed.split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() < 3 || fields.at(2) != number) continue;
        const qsizetype dash = fields.indexOf(QByteArrayLiteral("-"));
        if (dash < 0 || dash + 3 >= fields.size()) return {};
        return {fields.at(dash + 1), fields.at(dash + 3)};
    }
    return {};
}

bool hasOption(const QByteArray& options, const char* option)
{
    return options.split(',').contains(QByteArray(option));
}

// A volume served by a program of its own whose mount's type names FAT or
// exFAT after "fuse." or "fuseblk." (most say nothing: exfat-fuse, ntfs-3g
// and mirrors of a folder among them).
bool namedFat(const QByteArray& type)
{
    const qsizetype dot = type.indexOf('.');
    if (dot < 0) return false;
    const QByteArray kind = type.mid(dot + 1).toLower();
    return kind.contains("fat") || kind == "msdos";
}

// `name` with each letter in the other case.
QByteArray otherCaseOf(const QByteArray& name)
{
    QString swapped = QFile::decodeName(name);
    for (QChar& c : swapped) c = c.isUpper() ? c.toLower() : c.toUpper();
    return QFile::encodeName(swapped);
}

bool lists(const QByteArray& folder, const QByteArray& name)
{
    DIR* dir = ::opendir(folder.constData());
    if (!dir) return false;
    bool found = false;
    while (const dirent* entry = ::readdir(dir))
        if (name == entry->d_name) found = true;
    ::closedir(dir);
    return found;
}

// A volume whose kind does not tell, asked about a file of `folder` there
// now by its name in the other case: a volume that ignores case finds it
// without listing that spelling; one that tells case apart finds nothing,
// or a file listed by that name, its own. With nothing to ask about, it is
// taken to ignore case.
bool answersInAnyCase(const QByteArray& folder, const QByteArrayList& filesThere)
{
    for (const QByteArray& name : filesThere) {
        const QByteArray other = otherCaseOf(name);
        if (other == name) continue;
        struct stat info {};
        if (::stat((folder + '/' + other).constData(), &info) != 0) return false;
        return !lists(folder, other);
    }
    return true;
}

bool folds(const QByteArray& folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    const bool asked = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    ::close(fd);
    return asked && (flags & FS_CASEFOLD_FL) != 0;
}

} // namespace

Naming of(const QByteArray& folder, const QByteArrayList& filesThere)
{
    struct statfs volume {};
    struct stat info {};
    if (::statfs(folder.constData(), &volume) != 0 || ::stat(folder.constData(), &info) != 0) return {true, true};
    switch (static_cast<unsigned long>(volume.f_type)) {
    case MSDOS_SUPER_MAGIC:
    case EXFAT_SUPER_MAGIC:
        return {true, false};
    case kNtfs3Magic:
        return {hasOption(mountOf(info.st_dev).options, "nocase"), false};
    case FUSE_SUPER_MAGIC: {
        const bool ignores = namedFat(mountOf(info.st_dev).type) || answersInAnyCase(folder, filesThere);
        return {ignores, ignores};
    }
    default:
        return {folds(folder), false};
    }
}

} // namespace os::VolumeNaming
