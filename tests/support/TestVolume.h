#pragma once

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <unistd.h>

// A volume of a test's own, of one of the kinds a user's files may be on:
//   Ordinary:          a folder of the machine's own volume;
//   Exfat:             an exFAT volume (a USB stick), which takes a name in
//                      any letter case for the same file, served by a
//                      program of its own (exfat-fuse) that gives each
//                      spelling its own number and stamps whole seconds;
//   Fat:               a FAT volume served the same way (fusefat), stamped
//                      to two seconds;
//   Mirror:            a folder of the machine's own volume mirrored by a
//                      program of its own (bindfs), whose mount says
//                      nothing of what it is;
//   SecondStamped:     an ext4 volume whose small records stamp whole
//                      seconds, as an old ext2 or ext3 volume does, told
//                      apart by letter case;
//   Casefolded:        an ext4 volume with a folder that ignores case.
// Each but the ordinary one and the mirror is made in an image of the
// test's own and mounted on a folder of it through a loop device, as a
// stick is. Mounting
// asks for the administrator and the tools and the system's support for
// the kind; where any is missing, `why()` says what and the volume is not
// there. `path()` is a folder on the volume to work in.
class TestVolume {
public:
    enum class Kind { Ordinary, Exfat, Fat, Mirror, SecondStamped, Casefolded };

    explicit TestVolume(Kind kind)
        : kind_(kind)
    {
        if (kind_ == Kind::Ordinary) {
            path_ = scratch_.path();
            mounted_ = scratch_.isValid();
            return;
        }
        if (::geteuid() != 0) {
            why_ = QStringLiteral("mounting a volume needs the administrator");
            return;
        }
        QStringList tools{QStringLiteral("losetup")};
        switch (kind_) {
        case Kind::Exfat: tools << QStringLiteral("mkfs.exfat") << QStringLiteral("mount.exfat-fuse"); break;
        case Kind::Fat: tools << QStringLiteral("mkfs.vfat") << QStringLiteral("fusefat"); break;
        case Kind::Mirror: tools << QStringLiteral("bindfs"); break;
        case Kind::Casefolded: tools << QStringLiteral("chattr"); [[fallthrough]];
        default: tools << QStringLiteral("mkfs.ext4"); break;
        }
        for (const QString& tool : tools)
            if (QStandardPaths::findExecutable(tool, {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin"), QStringLiteral("/usr/bin")}).isEmpty()) {
                why_ = QStringLiteral("%1 is not installed").arg(tool);
                return;
            }
        const bool servedByAProgram = kind_ == Kind::Exfat || kind_ == Kind::Fat || kind_ == Kind::Mirror;
        if (servedByAProgram && !QFileInfo::exists(QStringLiteral("/dev/fuse"))) {
            why_ = QStringLiteral("this machine has no /dev/fuse");
            return;
        }
        if (kind_ == Kind::Casefolded && !QFileInfo::exists(QStringLiteral("/sys/fs/ext4/features/casefold"))) {
            why_ = QStringLiteral("this system's ext4 cannot fold letter case (its kernel was built without it)");
            return;
        }
        mountPoint_ = scratch_.filePath(QStringLiteral("volume"));
        QDir(scratch_.path()).mkpath(QStringLiteral("volume"));
        if (kind_ == Kind::Mirror) {
            QDir(scratch_.path()).mkpath(QStringLiteral("mirrored"));
            if (!run(QStringLiteral("bindfs"), {scratch_.filePath(QStringLiteral("mirrored")), mountPoint_})) return;
            mounted_ = true;
            path_ = mountPoint_;
            return;
        }
        const QString image = scratch_.filePath(QStringLiteral("volume.img"));
        if (!run(QStringLiteral("truncate"), {QStringLiteral("-s"), QStringLiteral("32M"), image}) || !format(image))
            return;
        if (kind_ == Kind::Fat) {
            // Served from the image itself.
            if (!run(QStringLiteral("fusefat"), {QStringLiteral("-o"), QStringLiteral("rw+"), image, mountPoint_}))
                return;
        } else {
            // Two tests side by side may ask for the same free loop device.
            QString device;
            for (int tries = 0; tries < 5 && device.isEmpty(); ++tries)
                if (!run(QStringLiteral("losetup"), {QStringLiteral("--find"), QStringLiteral("--show"), image}, &device))
                    device.clear();
            if (device.isEmpty()) return;
            why_.clear();
            device_ = device.trimmed();
            const QString mounter = kind_ == Kind::Exfat ? QStringLiteral("mount.exfat-fuse") : QStringLiteral("mount");
            if (!run(mounter, {device_, mountPoint_})) return;
        }
        mounted_ = true;
        path_ = mountPoint_;
        if (kind_ == Kind::Casefolded) {
            path_ = mountPoint_ + QStringLiteral("/folded");
            if (!QDir(mountPoint_).mkdir(QStringLiteral("folded")) ||
                !run(QStringLiteral("chattr"), {QStringLiteral("+F"), path_}))
                path_.clear();
        }
    }
    ~TestVolume()
    {
        if (mounted_ && kind_ != Kind::Ordinary) run(QStringLiteral("umount"), {mountPoint_});
        if (!device_.isEmpty()) run(QStringLiteral("losetup"), {QStringLiteral("--detach"), device_});
    }
    TestVolume(const TestVolume&) = delete;
    TestVolume& operator=(const TestVolume&) = delete;

    bool mounted() const { return mounted_ && !path_.isEmpty(); }
    QString why() const { return why_; }
    QString path() const { return path_; }
    // Whether the volume takes a name in another letter case for the same
    // file.
    bool ignoresCase() const { return kind_ == Kind::Exfat || kind_ == Kind::Fat || kind_ == Kind::Casefolded; }
    // Whether a file may have a second name of its own (a hard link).
    bool hasHardLinks() const { return kind_ != Kind::Exfat && kind_ != Kind::Fat; }

    static const char* nameOf(Kind kind)
    {
        switch (kind) {
        case Kind::Ordinary: return "Ordinary";
        case Kind::Exfat: return "Exfat";
        case Kind::Fat: return "Fat";
        case Kind::Mirror: return "Mirror";
        case Kind::SecondStamped: return "SecondStamped";
        case Kind::Casefolded: return "Casefolded";
        }
        return "";
    }

private:
    bool format(const QString& image)
    {
        switch (kind_) {
        case Kind::Exfat: return run(QStringLiteral("mkfs.exfat"), {image});
        case Kind::Fat: return run(QStringLiteral("mkfs.vfat"), {image});
        case Kind::SecondStamped:
            // Records of 128 bytes have no room for the fractions of a
            // second.
            return run(QStringLiteral("mkfs.ext4"), {QStringLiteral("-q"), QStringLiteral("-I"), QStringLiteral("128"), image});
        case Kind::Casefolded:
            return run(QStringLiteral("mkfs.ext4"), {QStringLiteral("-q"), QStringLiteral("-O"), QStringLiteral("casefold"), image});
        case Kind::Ordinary:
        case Kind::Mirror: break;
        }
        return false;
    }

    bool run(const QString& program, const QStringList& arguments, QString* output = nullptr)
    {
        QProcess process;
        process.start(program, arguments);
        const bool ran = process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit &&
                         process.exitCode() == 0;
        const QString said = QString::fromLocal8Bit(process.readAllStandardOutput());
        if (output) *output = said;
        if (!ran && why_.isEmpty())
            why_ = QStringLiteral("%1 failed: %2 %3")
                       .arg(program, process.errorString(), QString::fromLocal8Bit(process.readAllStandardError()));
        return ran;
    }

    Kind kind_;
    QTemporaryDir scratch_;
    QString mountPoint_;
    QString path_;
    QString device_;
    QString why_;
    bool mounted_ = false;
};
