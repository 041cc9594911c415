// The program's open and save dialogs list a folder without opening the
// files in it: a file the process holds a lock on (the database, when the
// dialog shows the program folder) keeps it.
#include "platform/ui/Interaction.h"
#include "support/FileDialogKeys.h"
#include "support/ProcessLocks.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// A read lock on a whole file, held through a descriptor kept open, as the
// database engine holds its locks.
class HeldFile {
public:
    explicit HeldFile(const QString& path) : fd_(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC))
    {
        struct flock lock {};
        lock.l_type = F_RDLCK;
        lock.l_whence = SEEK_SET;
        held_ = fd_ >= 0 && ::fcntl(fd_, F_SETLK, &lock) == 0;
    }
    ~HeldFile()
    {
        if (fd_ >= 0) ::close(fd_);
    }
    HeldFile(const HeldFile&) = delete;
    HeldFile& operator=(const HeldFile&) = delete;
    bool held() const { return held_; }

private:
    int fd_;
    bool held_ = false;
};

void write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

TEST(FileDialogList, ListingAFolderLeavesTheLocksOnItsFiles)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    // Files whose type only their contents could tell: a database without
    // a known ending, its log, and a file without an ending at all.
    const QString database = temp.filePath(QStringLiteral("diary.dat"));
    write(database, QByteArray("SQLite format 3\0", 16) + QByteArray(4080, '\x01'));
    write(temp.filePath(QStringLiteral("diary.dat-wal")), QByteArray(64, '\x02'));
    write(temp.filePath(QStringLiteral("notes")), "plain words");
    const HeldFile held(database);
    ASSERT_TRUE(held.held());
    ASSERT_EQ(locksHeldOn(QCoreApplication::applicationPid(), database), 1);

    ui::DesktopHook desktop;
    for (const auto kind : {ui::FileDialogRequest::Kind::Open, ui::FileDialogRequest::Kind::Save}) {
        SCOPED_TRACE(kind == ui::FileDialogRequest::Kind::Open ? "open" : "save");
        ui::FileDialogRequest request;
        request.kind = kind;
        request.initDir = temp.path();
        request.filter = QStringLiteral("All Files (*.*)|*.*|");
        bool seen = false;
        FileDialogKeys::whenDialogOpens([&](QDialog& dialog) {
            seen = FileDialogKeys::waitUntilListed(dialog, temp.path(), 3);
            dialog.reject();
        });
        EXPECT_FALSE(desktop.fileDialog(request).has_value());
        EXPECT_TRUE(seen) << "the dialog did not list the folder";
        EXPECT_EQ(locksHeldOn(QCoreApplication::applicationPid(), database), 1)
            << "listing the folder dropped the lock on a file in it";
    }
}
