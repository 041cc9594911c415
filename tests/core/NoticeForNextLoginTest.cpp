#include "core/NoticeForNextLogin.h"

#include "platform/ui/Interaction.h"
#include "support/TestProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

namespace {

class NoticeForNextLoginTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        QDir().mkpath(folder_);
        ui::setHook(&hook_);
    }
    void TearDown() override
    {
        ui::setHook(nullptr);
        ProgramFolderTest::TearDown();
    }

    static int modeOf(const QString& file)
    {
        struct stat info {};
        if (::stat(QFile::encodeName(file).constData(), &info) != 0) return -1;
        return static_cast<int>(info.st_mode & 0777);
    }

    ui::RecordingHook hook_;
};

} // namespace

// Notices kept before a log-in are shown together, once, in the order kept,
// from a file only the user may read; each account has its own.
TEST_F(NoticeForNextLoginTest, KeptNoticesAreShownOnceTogetherPerAccount)
{
    const NoticeForNextLogin ann(7, folder_), bob(8, folder_);
    EXPECT_FALSE(ann.Pending());
    ASSERT_TRUE(ann.Keep(QStringLiteral("Your note went to /tmp/a.rtf.")));
    ASSERT_TRUE(ann.Keep(QStringLiteral("Your contact went to /tmp/b.rtf.")));
    EXPECT_EQ(modeOf(ann.Path()), 0600);
    EXPECT_TRUE(ann.Path().startsWith(folder_ + QStringLiteral("/Bin/7/")));
    EXPECT_FALSE(bob.Pending());

    bob.TakeAndShow();
    EXPECT_TRUE(hook_.messages.empty()) << "nothing kept for the other account";

    ann.TakeAndShow();
    ASSERT_EQ(hook_.messages.size(), 1u);
    const QString prompt = hook_.messages.front().prompt;
    EXPECT_LT(prompt.indexOf(QStringLiteral("/tmp/a.rtf")), prompt.indexOf(QStringLiteral("/tmp/b.rtf")));
    EXPECT_GE(prompt.indexOf(QStringLiteral("/tmp/a.rtf")), 0);
    EXPECT_FALSE(ann.Pending());

    ann.TakeAndShow();
    EXPECT_EQ(hook_.messages.size(), 1u) << "shown once";
}

// A notice file left with wider permissions is made the user's alone when
// it is written again.
TEST_F(NoticeForNextLoginTest, AnExistingFileIsMadePrivate)
{
    const NoticeForNextLogin ann(7, folder_);
    QDir().mkpath(QFileInfo(ann.Path()).absolutePath());
    QFile file(ann.Path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    ASSERT_TRUE(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
    ASSERT_TRUE(ann.Keep(QStringLiteral("kept")));
    EXPECT_EQ(modeOf(ann.Path()), 0600);
}
