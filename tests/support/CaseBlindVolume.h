#pragma once

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <unistd.h>

// An exFAT volume, which takes a name in any letter case for the same file,
// made in an image of the test's own and mounted on a folder of it through
// a loop device, as a USB stick is. Mounting asks for the administrator;
// where it cannot be had, `why()` says so and the volume is not there.
class CaseBlindVolume {
public:
    CaseBlindVolume()
    {
        if (::geteuid() != 0) {
            why_ = QStringLiteral("mounting a volume needs the administrator");
            return;
        }
        for (const char* tool : {"mkfs.exfat", "mount.exfat-fuse", "losetup"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool), {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin"), QStringLiteral("/usr/bin")})
                    .isEmpty()) {
                why_ = QStringLiteral("%1 is not installed").arg(QLatin1String(tool));
                return;
            }
        if (!QFileInfo::exists(QStringLiteral("/dev/fuse"))) {
            why_ = QStringLiteral("this machine has no /dev/fuse");
            return;
        }
        const QString image = scratch_.filePath(QStringLiteral("stick.img"));
        mountPoint_ = scratch_.filePath(QStringLiteral("stick"));
        QDir(scratch_.path()).mkpath(QStringLiteral("stick"));
        if (!run(QStringLiteral("truncate"), {QStringLiteral("-s"), QStringLiteral("16M"), image}) ||
            !run(QStringLiteral("mkfs.exfat"), {image}))
            return;
        // Two tests side by side may ask for the same free loop device.
        QString device;
        for (int tries = 0; tries < 5 && device.isEmpty(); ++tries)
            if (!run(QStringLiteral("losetup"), {QStringLiteral("--find"), QStringLiteral("--show"), image}, &device))
                device.clear();
        if (device.isEmpty()) return;
        why_.clear();
        device_ = device.trimmed();
        if (!run(QStringLiteral("mount.exfat-fuse"), {device_, mountPoint_})) return;
        mounted_ = true;
    }
    ~CaseBlindVolume()
    {
        if (mounted_) run(QStringLiteral("umount"), {mountPoint_});
        if (!device_.isEmpty()) run(QStringLiteral("losetup"), {QStringLiteral("--detach"), device_});
    }
    CaseBlindVolume(const CaseBlindVolume&) = delete;
    CaseBlindVolume& operator=(const CaseBlindVolume&) = delete;

    bool mounted() const { return mounted_; }
    QString why() const { return why_; }
    QString path() const { return mountPoint_; }

private:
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

    QTemporaryDir scratch_;
    QString mountPoint_;
    QString device_;
    QString why_;
    bool mounted_ = false;
};
