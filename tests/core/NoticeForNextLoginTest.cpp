#include "core/NoticeForNextLogin.h"

#include "platform/ui/Interaction.h"
#include "platform/ui/UnansweredHook.h"
#include "platform/os/WholeFiles.h"
#include "support/ChildRun.h"
#include "support/KillAtFileSize.h"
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

// A notice is forgotten once its box is answered; one kept while the box was
// up is shown at the next log-in, and so is the notice itself when the
// program's end closed its box with nobody there to read it.
TEST_F(NoticeForNextLoginTest, OnlyANoticeThatWasReadIsForgotten)
{
    const NoticeForNextLogin ann(7, folder_);
    const QString first = QStringLiteral("Your note went to /tmp/a.rtf.");
    const QString during = QStringLiteral("Your list went to /tmp/c.rtf.");

    // Read, while the program kept another notice.
    ASSERT_TRUE(ann.Keep(first));
    hook_.whileDialogOpen.push_back([&] { ASSERT_TRUE(ann.Keep(during)); });
    ann.TakeAndShow();
    ASSERT_EQ(hook_.messages.size(), 1u);
    EXPECT_FALSE(hook_.messages.back().prompt.contains(during));
    ann.TakeAndShow();
    ASSERT_EQ(hook_.messages.size(), 2u) << "the notice kept while the box was up is shown next";
    EXPECT_EQ(hook_.messages.back().prompt, during);
    EXPECT_FALSE(ann.Pending());

    // Closed by the program's end: nobody read it.
    ASSERT_TRUE(ann.Keep(first));
    hook_.whileDialogOpen.push_back([&] {
        ui::SetNobodyAnswering(true);
        ui::hook().cancelDialogs();
    });
    ann.TakeAndShow();
    ui::SetNobodyAnswering(false);
    ASSERT_TRUE(ann.Pending()) << "the unread notice was forgotten";
    ann.TakeAndShow();
    EXPECT_EQ(hook_.messages.back().prompt, first);
    EXPECT_FALSE(ann.Pending());
}

namespace {

// The folder the notice below is kept in when its write is ended.
const char* const kCutNoticeFolder = "QUILLORY_CUT_NOTICE_FOLDER";

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Runs only as the child of the test below: a long notice kept, ended where
// it stands once the program has written so many bytes of a file.
TEST(CutNoticeChild, KeepsALongNotice)
{
    if (!qEnvironmentVariableIsSet(kCutNoticeFolder)) GTEST_SKIP() << "runs only as the child of a test";
    killAtFileSize(16 * 1024);
    NoticeForNextLogin(7, qEnvironmentVariable(kCutNoticeFolder)).Keep(QString(100000, QChar(0x0436)));
    ADD_FAILURE() << "the notice was not ended while it was written";
}

// An end while a notice is kept leaves the notices kept before whole, as
// they were; what the ended write left under its temporary name goes when
// the next notice is kept, which is added in any script.
TEST_F(NoticeForNextLoginTest, AnEndWhileANoticeIsKeptLeavesTheNoticesBefore)
{
    const NoticeForNextLogin ann(7, folder_);
    const QString first = QStringLiteral("Ваша заметка: /tmp/a.rtf. 日本語");
    ASSERT_TRUE(ann.Keep(first));
    const QByteArray before = bytesOf(ann.Path());

    std::string output;
    ASSERT_TRUE(endedInChild(QStringLiteral("CutNoticeChild.KeepsALongNotice"), kCutNoticeFolder, folder_, &output))
        << "the write was not ended where it stood: " << output;
    EXPECT_EQ(bytesOf(ann.Path()), before);
    const QDir account(QFileInfo(ann.Path()).absolutePath());
    const QDir::Filters files = QDir::Files | QDir::Hidden;
    ASSERT_EQ(account.entryList(files).size(), 2) << account.entryList(files).join(QLatin1Char(' ')).toStdString();

    const QString later = QStringLiteral("Ваш контакт: /tmp/b.rtf. 😀");
    ASSERT_TRUE(ann.Keep(later));
    EXPECT_EQ(account.entryList(files), QStringList{QFileInfo(ann.Path()).fileName()});
    ann.TakeAndShow();
    ASSERT_EQ(hook_.messages.size(), 1u);
    EXPECT_EQ(hook_.messages.front().prompt, first + QStringLiteral("\n\n") + later);
}
