/*
 * Checks the modes that files and folders get when they are made private, and the modes of new
 * ones once the process's mask is restricted. Each test builds a small tree in a temporary folder
 * with modes that are too open, makes the call, and reads the modes back from the disk. Links
 * matter as much as files here: what lies behind one has to keep its mode.
 */
#include "platform/os/PrivateFiles.h"
#include "support/FileMode.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Makes the folders above the path, writes one byte and sets the mode last: a mode given at
// creation is cut by the process's umask, while chmod sets exactly the one asked for.
void makeFile(const QString& path, mode_t mode)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
    file.close();
    ::chmod(QFile::encodeName(path).constData(), mode);
}

} // namespace

TEST(PrivateFilesTest, AFolderAndEverythingInItBecomeTheOwnersAlone)
{
    QTemporaryDir temp;
    const QString folder = temp.path() + QStringLiteral("/home");
    const QString outside = temp.path() + QStringLiteral("/outside.txt");
    makeFile(folder + QStringLiteral("/quilry.dat"), 0644);
    makeFile(folder + QStringLiteral("/Bin/1/main.tb"), 0666);
    makeFile(folder + QStringLiteral("/.hidden"), 0604);
    // A program beside the program (the backup): its owner still runs it.
    makeFile(folder + QStringLiteral("/run.sh"), 0755);
    makeFile(outside, 0644);
    ::chmod(QFile::encodeName(folder + QStringLiteral("/Bin")).constData(), 0777);
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    // A link is not followed: what it points to outside keeps its mode.
    ASSERT_TRUE(QFile::link(outside, folder + QStringLiteral("/link.txt")));
    // Nor is a folder entered through a link.
    const QString outsideFolder = temp.path() + QStringLiteral("/shared");
    makeFile(outsideFolder + QStringLiteral("/photo.txt"), 0664);
    ::chmod(QFile::encodeName(outsideFolder).constData(), 02775);
    // This link lies one level down, so it is met while the content of the tree is walked, not at
    // its top.
    ASSERT_TRUE(QFile::link(outsideFolder, folder + QStringLiteral("/Bin/shared")));

    EXPECT_TRUE(os::makePrivate(folder, os::Reach::WithContent));

    // Group and others lose every bit and the owner's bits stay: 0666 and 0604 become 0600, while
    // 0755 becomes 0700 because its owner could run it.
    const struct {
        const char* name;
        int mode;
    } expected[] = {{"", 0700},       {"/Bin", 0700},     {"/Bin/1", 0700}, {"/Bin/1/main.tb", 0600},
                    {"/quilry.dat", 0600}, {"/.hidden", 0600}, {"/run.sh", 0700}};
    for (const auto& e : expected)
        EXPECT_EQ(fileMode(folder + QString::fromLatin1(e.name)), e.mode) << e.name;
    EXPECT_EQ(fileMode(outside), 0644);
    // The set-group-ID bit is compared too, so a mode rewritten in any part would show.
    EXPECT_EQ(fileMode(outsideFolder), 02775);
    EXPECT_EQ(fileMode(outsideFolder + QStringLiteral("/photo.txt")), 0664);
}

// Only the path named: a folder alone, a file, and a link (left as it is,
// and not followed to what it names).
TEST(PrivateFilesTest, ItselfTightensThePathAlone)
{
    QTemporaryDir temp;
    const QString folder = temp.path() + QStringLiteral("/home");
    makeFile(folder + QStringLiteral("/mine.txt"), 0644);
    ::chmod(QFile::encodeName(folder).constData(), 02775);
    const QString file = temp.path() + QStringLiteral("/quilry.dat");
    makeFile(file, 0664);
    const QString link = temp.path() + QStringLiteral("/link");
    ASSERT_TRUE(QFile::link(folder + QStringLiteral("/mine.txt"), link));

    EXPECT_TRUE(os::makePrivate(folder, os::Reach::Itself));
    EXPECT_TRUE(os::makePrivate(file, os::Reach::Itself));
    // A link counts as done, not as a failure, even though nothing is changed.
    EXPECT_TRUE(os::makePrivate(link, os::Reach::WithContent));

    // 02775 becomes 0700: the set-group-ID bit goes along with the rights of the group and of
    // others.
    EXPECT_EQ(fileMode(folder), 0700);
    EXPECT_EQ(fileMode(file), 0600);
    // This one file proves two things: the folder's content is left alone with Itself, and the
    // link to it was not followed.
    EXPECT_EQ(fileMode(folder + QStringLiteral("/mine.txt")), 0644);
}

TEST(PrivateFilesTest, NewFilesAreTheOwnersAloneWhateverTheMaskWas)
{
    // With the mask 022 new folders would get 0755 and new files 0644, so the modes below can only
    // come from restrictNewFiles. The mask belongs to the process, hence the old one is kept and
    // put back at the end.
    const mode_t before = ::umask(022);
    os::restrictNewFiles();
    QTemporaryDir temp;
    const QString folder = temp.path() + QStringLiteral("/made");
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/inner")));
    QFile file(folder + QStringLiteral("/inner/new.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_EQ(fileMode(folder), 0700);
    EXPECT_EQ(fileMode(folder + QStringLiteral("/inner")), 0700);
    EXPECT_EQ(fileMode(file.fileName()), 0600);
    ::umask(before);
}
