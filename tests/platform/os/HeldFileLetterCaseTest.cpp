// On a volume that ignores letter case (a USB stick), a held file is the
// same file by its name in any case, and its folder by any case of its own
// name: none of them opens, cuts, removes or replaces it through the
// toolkit, and a held name with no file there yet is not made in another
// case either. Other files of the volume are as they were.
#include "platform/os/HeldFiles.h"

#include "support/LockedHeldFile.h"
#include "support/ProcessLocks.h"
#include "support/TestVolume.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>

namespace {

const QByteArray kHeldBytes("the holder's own bytes");

class HeldFileLetterCaseTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (!volume_.mounted()) GTEST_SKIP() << "no volume that ignores letter case: " << volume_.why().toStdString();
        ASSERT_TRUE(QDir(volume_.path()).mkdir(QStringLiteral("Diary")));
        held_ = volume_.path() + QStringLiteral("/Diary/quilry.dat");
        file_ = std::make_unique<LockedHeldFile>(held_, kHeldBytes);
        ASSERT_TRUE(file_->held());
        os::HeldFiles::add(held_ + QStringLiteral("-journal"));
        ASSERT_EQ(locksHeldOn(::getpid(), held_), 1);
    }
    void TearDown() override
    {
        if (file_) os::HeldFiles::remove(held_ + QStringLiteral("-journal"));
        file_.reset();
    }

    QString on(const char* path) const { return volume_.path() + QLatin1Char('/') + QString::fromUtf8(path); }

    TestVolume volume_{TestVolume::Kind::Exfat};
    QString held_;
    std::unique_ptr<LockedHeldFile> file_;
};

TEST_F(HeldFileLetterCaseTest, AHeldFileInAnyLetterCaseIsNeitherOpenedNorChanged)
{
    const char* const names[] = {"Diary/Quilry.Dat", "Diary/QUILRY.DAT", "DIARY/quilry.dat", "diary/Quilry.dat"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const QString path = on(name);
        EXPECT_TRUE(QFileInfo::exists(path)) << "the volume does not ignore letter case";
        EXPECT_TRUE(os::HeldFiles::names(path));
        const QIODevice::OpenMode modes[] = {QIODevice::ReadOnly, QIODevice::ReadWrite,
                                             QIODevice::WriteOnly | QIODevice::Truncate};
        for (const QIODevice::OpenMode mode : modes) {
            QFile file(path);
            EXPECT_FALSE(file.open(mode));
        }
        EXPECT_FALSE(QFile::resize(path, 0));
        QSaveFile saved(path);
        EXPECT_FALSE(saved.open(QIODevice::WriteOnly) && saved.write("replaced") > 0 && saved.commit());
        EXPECT_FALSE(QFile::remove(path));
        EXPECT_FALSE(QFile::rename(path, on("Diary/moved.dat")));
    }
    QByteArray bytes(64, '\0');
    const ssize_t read = ::pread(file_->descriptor(), bytes.data(), bytes.size(), 0);
    EXPECT_EQ(bytes.left(read < 0 ? 0 : read), kHeldBytes) << "the held file changed";
    EXPECT_TRUE(QFileInfo::exists(held_));
    EXPECT_EQ(locksHeldOn(::getpid(), held_), 1) << "the lock was dropped";
}

TEST_F(HeldFileLetterCaseTest, AHeldNameNotThereIsNotMadeInAnotherCaseAndOtherFilesAreAsTheyWere)
{
    const QString journal = on("Diary/QUILRY.DAT-JOURNAL");
    EXPECT_TRUE(os::HeldFiles::names(journal));
    QFile made(journal);
    EXPECT_FALSE(made.open(QIODevice::WriteOnly));
    EXPECT_FALSE(QFileInfo::exists(held_ + QStringLiteral("-journal")));

    // Listed with the rest of its folder, then named again.
    for (int i = 0; i < 40; ++i) {
        QFile other(on("Diary/") + QStringLiteral("Entry %1.txt").arg(i));
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
        other.write("an entry");
    }
    const QStringList listed = QDir(on("Diary")).entryList(QDir::Files);
    EXPECT_TRUE(listed.contains(QStringLiteral("quilry.dat")));
    QFile again(on("Diary/Quilry.DAT"));
    EXPECT_FALSE(again.open(QIODevice::ReadWrite | QIODevice::Truncate));

    for (const char* name : {"Diary/entry 3.TXT", "DIARY/Entry 4.txt"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(os::HeldFiles::names(on(name)));
        QFile other(on(name));
        ASSERT_TRUE(other.open(QIODevice::ReadWrite));
        EXPECT_EQ(other.readAll(), QByteArray("an entry"));
    }
    QFile other(on("Diary/quilry.bak"));
    EXPECT_TRUE(other.open(QIODevice::WriteOnly));
    EXPECT_EQ(locksHeldOn(::getpid(), held_), 1) << "the lock was dropped";
}

} // namespace
