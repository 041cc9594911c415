#include "platform/os/HeldFiles.h"

#include "support/ProcessLocks.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

void writeFile(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write("held");
}

// A folder with a held file "data" (there) and a held name "data-log"
// (not there yet), as a holder registers its file and the log it may write
// beside it.
class HeldFilesTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        held_ = dir_.filePath(QStringLiteral("data"));
        writeFile(held_);
        os::HeldFiles::add(held_);
        os::HeldFiles::add(held_ + QStringLiteral("-log"));
    }
    void TearDown() override
    {
        os::HeldFiles::remove(held_);
        os::HeldFiles::remove(held_ + QStringLiteral("-log"));
    }

    QString path(const char* name) const { return dir_.filePath(QString::fromUtf8(name)); }

    QTemporaryDir dir_;
    QString held_;
};

TEST_F(HeldFilesTest, AHeldFileIsKnownByEveryNameItHasAndNoOtherFileIs)
{
    // Other names of the held file, made beside it.
    ASSERT_EQ(::link(QFile::encodeName(held_).constData(), QFile::encodeName(path("hard")).constData()), 0);
    ASSERT_TRUE(QFile::link(held_, path("soft")));
    ASSERT_TRUE(QFile::link(path("soft"), path("soft-to-soft")));
    ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("sub")));
    ASSERT_TRUE(QFile::link(dir_.path(), path("sub/up")));
    writeFile(path("other"));
    ASSERT_TRUE(QFile::link(path("data-log"), path("to-the-log")));

    const struct {
        const char* what;
        QString named;
        bool held;
    } cases[] = {
        {"the held name", held_, true},
        {"the held name written otherwise", dir_.path() + QStringLiteral("/sub/../data"), true},
        {"a hard link", path("hard"), true},
        {"a symbolic link", path("soft"), true},
        {"a link to a link", path("soft-to-soft"), true},
        {"through a linked folder", path("sub/up/data"), true},
        {"a held name with no file there yet", path("data-log"), true},
        {"a link to a held name with no file there yet", path("to-the-log"), true},
        {"another file in the same folder", path("other"), false},
        {"a new name in the same folder", path("data-log2"), false},
        {"the folder itself", dir_.path(), false},
        {"nothing", QString(), false},
    };
    for (const auto& c : cases) EXPECT_EQ(os::HeldFiles::names(c.named), c.held) << c.what;
}

// The held files are known from when they were last looked at: a file
// that comes under a held name afterwards, made there or renamed there, is
// known by its other names all the same.
TEST_F(HeldFilesTest, AFileThatComesUnderAHeldNameAfterwardsIsKnownByEveryOtherName)
{
    writeFile(path("older"));
    ASSERT_TRUE(QFile::link(path("data-log"), path("to-the-log")));
    EXPECT_TRUE(os::HeldFiles::names(held_));
    EXPECT_FALSE(os::HeldFiles::names(path("older")));

    // Made by the holder itself, beneath the toolkit's files.
    const int log = ::open(QFile::encodeName(path("data-log")).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(log, 0);
    ::close(log);
    ASSERT_EQ(::link(QFile::encodeName(path("data-log")).constData(), QFile::encodeName(path("log-hard")).constData()), 0);
    EXPECT_TRUE(os::HeldFiles::names(path("log-hard"))) << "a log made after it was held";
    EXPECT_TRUE(os::HeldFiles::names(path("to-the-log")));

    os::HeldFiles::add(held_ + QStringLiteral("-shm"));
    EXPECT_TRUE(os::HeldFiles::names(held_));
    ASSERT_EQ(::link(QFile::encodeName(path("older")).constData(), QFile::encodeName(path("older-hard")).constData()), 0);
    ASSERT_EQ(::rename(QFile::encodeName(path("older")).constData(), QFile::encodeName(path("data-shm")).constData()), 0);
    EXPECT_TRUE(os::HeldFiles::names(path("older-hard"))) << "a file renamed to a held name after it was held";
    os::HeldFiles::remove(held_ + QStringLiteral("-shm"));
    EXPECT_FALSE(os::HeldFiles::names(path("older-hard")));
}

TEST_F(HeldFilesTest, ARelativeNameIsTakenFromTheCurrentFolder)
{
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir_.path()));
    const bool held = os::HeldFiles::names(QStringLiteral("data"));
    const bool other = os::HeldFiles::names(QStringLiteral("other"));
    QDir::setCurrent(before);
    EXPECT_TRUE(held);
    EXPECT_FALSE(other);
}

TEST_F(HeldFilesTest, AFileIsHeldUntilEveryHolderLetsGo)
{
    os::HeldFiles::add(held_);
    os::HeldFiles::remove(held_);
    EXPECT_TRUE(os::HeldFiles::names(held_)) << "one holder let go, another still holds it";
    os::HeldFiles::remove(held_);
    EXPECT_FALSE(os::HeldFiles::names(held_));
    // A remove too many changes nothing for the others.
    os::HeldFiles::remove(held_);
    EXPECT_TRUE(os::HeldFiles::names(held_ + QStringLiteral("-log")));
    os::HeldFiles::add(held_);
}

TEST_F(HeldFilesTest, AskingLeavesTheLocksThisProcessHoldsOnTheFile)
{
    // Closing any descriptor of the file would drop the lock taken here.
    const int fd = ::open(QFile::encodeName(held_).constData(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 1;
    ASSERT_EQ(::fcntl(fd, F_SETLK, &lock), 0);
    ASSERT_TRUE(QFile::link(held_, path("soft")));
    ASSERT_EQ(locksHeldOn(::getpid(), held_), 1);

    EXPECT_TRUE(os::HeldFiles::names(path("soft")));
    EXPECT_TRUE(os::HeldFiles::names(held_));
    EXPECT_EQ(locksHeldOn(::getpid(), held_), 1) << "the question dropped the lock";
    ::close(fd);
}

} // namespace
