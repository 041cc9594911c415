#include "core/Globals.h"
#include "core/ProgramFolder.h"
#include "core/clsErrors.h"
#include "core/modGen.h"
#include "platform/os/Registry.h"
#include "support/FileMode.h"
#include "support/TestProgramFolder.h"

#include <QDirIterator>
#include <QFileInfo>
#include <stdexcept>

#include <sys/stat.h>

namespace {

// The program started under the usual mask of a desktop session, which
// lets everybody read new files.
class PrivateProgramFolderTest : public DesktopMaskFolderTest {
protected:
    void TearDown() override
    {
        modGen::ReleaseGlobals();
        DesktopMaskFolderTest::TearDown();
    }

    // Every folder and file of the program folder that is not 0700 or 0600
    // (0700 for a program the owner may run).
    QStringList openToOthers() const
    {
        QStringList found;
        if (fileMode(folder_) != 0700) found << QStringLiteral(".");
        QDirIterator it(folder_, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString entry = it.next();
            const int wanted = QFileInfo(entry).isDir() || (fileMode(entry) & 0100) ? 0700 : 0600;
            if (fileMode(entry) != wanted)
                found << entry.mid(folder_.size() + 1) + QStringLiteral(" %1").arg(fileMode(entry), 0, 8);
        }
        return found;
    }
};

} // namespace

TEST_F(PrivateProgramFolderTest, AFreshFolderAndWhatTheProgramWritesLaterAreTheUsersAlone)
{
    EXPECT_EQ(modGen::Main(QString()), 1);  // the log-in list is answered with nobody
    ASSERT_TRUE(QFileInfo::exists(path(QStringLiteral("quilry.dat"))));
    EXPECT_EQ(openToOthers(), QStringList());

    // Files made while the program runs: the error log, the settings store,
    // an account's folder with its layouts.
    clsErrors().ErrorRaise(std::runtime_error("disk full"), QStringLiteral("test"), QString(), true);
    os::Registry(path(QStringLiteral("registry.ini")))
        .setValue(os::Registry::Root::CurrentUser, QStringLiteral("Software\\Quillory"), QStringLiteral("Seen"), 1);
    QDir().mkpath(path(QStringLiteral("Bin/7")));
    QFile::copy(path(QStringLiteral("Bin/Default/diary.tb")), path(QStringLiteral("Bin/7/diary.tb")));

    ASSERT_TRUE(QFileInfo::exists(path(QStringLiteral("error.log"))));
    ASSERT_TRUE(QFileInfo::exists(path(QStringLiteral("Bin/7/diary.tb"))));
    EXPECT_EQ(openToOthers(), QStringList());
}

TEST_F(PrivateProgramFolderTest, AnExistingFolderIsMadePrivateAtStart)
{
    layOut();
    ::chmod(QFile::encodeName(folder_).constData(), 0755);
    ::chmod(QFile::encodeName(path(QStringLiteral("Bin"))).constData(), 0775);
    ::chmod(QFile::encodeName(path(QStringLiteral("quilry.dat"))).constData(), 0644);
    writeFile(QStringLiteral("quilry.ini"), "[Database]\n");
    ::chmod(QFile::encodeName(path(QStringLiteral("quilry.ini"))).constData(), 0664);
    writeFile(QStringLiteral("error.log"), "old record\r\n");
    ::chmod(QFile::encodeName(path(QStringLiteral("error.log"))).constData(), 0644);
    // The backup program beside it, as its installer leaves it: not the
    // program's own file, so it keeps its mode.
    writeFile(QStringLiteral("backup"), "#!/bin/sh\n");
    ::chmod(QFile::encodeName(path(QStringLiteral("backup"))).constData(), 0755);
    ASSERT_NE(openToOthers(), QStringList{QStringLiteral("backup 755")});

    modGen::Main(QString());

    EXPECT_EQ(openToOthers(), QStringList{QStringLiteral("backup 755")});
    EXPECT_EQ(readFile(QStringLiteral("error.log")).left(12), QStringLiteral("old record\r\n"));
}
