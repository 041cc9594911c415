#include "core/RecoveryFile.h"

#include "platform/rtf/Reader.h"
#include "support/FileSizeLimit.h"
#include "support/TestProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

namespace {

// A program folder that exists.
class RecoveryFileTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        QDir().mkpath(folder_);
    }
};

const QDateTime kWhen(QDate(2026, 12, 13), QTime(8, 5, 9));

QString rtfOf(const QString& text) { return QStringLiteral("{\\rtf1\\ansi %1\\par}").arg(text); }

QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// One file per panel, named with the date and the panel, private to the
// user; a panel's several texts go into its one file under their headings,
// and a lone text is kept exactly as its editor held it.
TEST_F(RecoveryFileTest, OneFilePerPanelNamedWithTheDateAndThePanel)
{
    RecoveryFile recovery({{QStringLiteral("Daily Diary"), QStringLiteral("Journal: Monday"), rtfOf("Rain")},
                           {QStringLiteral("Biography"), QString(), rtfOf("Born")},
                           {QStringLiteral("Daily Diary"), QStringLiteral("Journal: Tuesday"), rtfOf("Sun")}},
                          kWhen, folder_);
    const QStringList paths = recovery.Paths();
    ASSERT_EQ(paths, (QStringList{path(QStringLiteral("recovered-2026-12-13-080509-daily-diary.rtf")),
                                  path(QStringLiteral("recovered-2026-12-13-080509-biography.rtf"))}));
    for (const QString& p : paths) EXPECT_FALSE(QFile::exists(p)) << "nothing is written before Write";

    QString failure;
    ASSERT_TRUE(recovery.Write(&failure)) << failure.toStdString();
    for (const QString& p : paths) {
        struct stat mode {};
        ASSERT_EQ(::stat(QFile::encodeName(p).constData(), &mode), 0);
        EXPECT_EQ(mode.st_mode & 07777, 0600u) << p.toStdString();
    }
    const QString days = rtf::plainText(contentOf(paths[0]));
    EXPECT_LT(days.indexOf(QStringLiteral("Journal: Monday")), days.indexOf(QStringLiteral("Rain")));
    EXPECT_LT(days.indexOf(QStringLiteral("Rain")), days.indexOf(QStringLiteral("Journal: Tuesday")));
    EXPECT_LT(days.indexOf(QStringLiteral("Journal: Tuesday")), days.indexOf(QStringLiteral("Sun")));
    EXPECT_EQ(contentOf(paths[1]), rtfOf("Born").toLatin1());
}

// An earlier recovery of the same moment is never written over, and a
// panel's name cannot lead the file out of the program folder.
TEST_F(RecoveryFileTest, NeverWritesOverAFileAndStaysInTheFolder)
{
    RecoveryFile first({{QStringLiteral("Lists"), QString(), rtfOf("Eggs")}}, kWhen, folder_);
    ASSERT_TRUE(first.Write(nullptr));
    RecoveryFile second({{QStringLiteral("Lists"), QString(), rtfOf("Ham")},
                         {QStringLiteral("../../etc/x"), QString(), rtfOf("Odd")}},
                        kWhen, folder_);
    ASSERT_EQ(second.Paths().size(), 2);
    EXPECT_EQ(second.Paths()[0], path(QStringLiteral("recovered-2026-12-13-080509-lists-2.rtf")));
    EXPECT_EQ(QFileInfo(second.Paths()[1]).absolutePath(), QDir(folder_).absolutePath());
    ASSERT_TRUE(second.Write(nullptr));
    EXPECT_TRUE(rtf::plainText(contentOf(first.Paths()[0])).contains(QStringLiteral("Eggs")));
    EXPECT_TRUE(rtf::plainText(contentOf(second.Paths()[0])).contains(QStringLiteral("Ham")));

    // A folder that cannot take the file says so.
    RecoveryFile nowhere({{QStringLiteral("Lists"), QString(), rtfOf("Eggs")}}, kWhen, path(QStringLiteral("gone")));
    QString failure;
    EXPECT_FALSE(nowhere.Write(&failure));
    EXPECT_TRUE(failure.contains(QStringLiteral("recovered-2026-12-13-080509-lists.rtf"))) << failure.toStdString();
}

// A disk that fills up while a file is written leaves no file that would
// pass for a recovered text; a panel written before it keeps its file.
TEST_F(RecoveryFileTest, AFileThatCouldNotBeWrittenInFullIsRemoved)
{
    struct Case {
        const char* label;
        rlim_t room;    // bytes any one file may take
        int failsAt;    // the first panel whose file does not fit
    };
    const Case cases[] = {{"nothing fits", 0, 0}, {"the short text fits", 1000, 1}};
    int second = 0;
    for (const Case& c : cases) {
        RecoveryFile recovery({{QStringLiteral("Lists"), QString(), rtfOf("Eggs")},
                               {QStringLiteral("Daily Diary"), QString(), rtfOf(QString(4000, QLatin1Char('x')))}},
                              kWhen.addSecs(++second), folder_);
        QString failure;
        bool written = true;
        {
            const FileSizeLimit limit(c.room);
            written = recovery.Write(&failure);
        }
        EXPECT_FALSE(written) << c.label;
        const QStringList paths = recovery.Paths();
        EXPECT_TRUE(failure.contains(QFileInfo(paths[c.failsAt]).fileName())) << c.label << ": " << failure.toStdString();
        for (int n = c.failsAt; n < paths.size(); ++n) EXPECT_FALSE(QFile::exists(paths[n])) << c.label << " " << n;
        if (c.failsAt > 0) {
            EXPECT_EQ(contentOf(paths[0]), rtfOf("Eggs").toLatin1()) << c.label;
        }
    }
}

// A file that is there already is never removed, even when its name
// could not be taken.
TEST_F(RecoveryFileTest, AFailedWriteLeavesAnEarlierFileAlone)
{
    RecoveryFile recovery({{QStringLiteral("Lists"), QString(), rtfOf("Eggs")}}, kWhen, folder_);
    // Another copy of the program takes the name after it was settled.
    writeFile(QStringLiteral("recovered-2026-12-13-080509-lists.rtf"), "theirs");
    QString failure;
    EXPECT_FALSE(recovery.Write(&failure));
    EXPECT_EQ(readFile(QStringLiteral("recovered-2026-12-13-080509-lists.rtf")), "theirs");
}

// A text is written once: the same text again names the file that holds
// it; a changed text, or one whose file is gone, is written anew.
TEST_F(RecoveryFileTest, ATextAlreadyKeptIsNotWrittenAgain)
{
    const UnsavedText eggs{QStringLiteral("Lists"), QString(), rtfOf("Eggs")};
    RecoveryFile first({eggs}, kWhen, folder_);
    ASSERT_TRUE(first.Write(nullptr));

    RecoveryFile again({eggs, {QStringLiteral("Biography"), QString(), rtfOf("Born")}}, kWhen, folder_);
    EXPECT_EQ(again.KeptBefore(), first.Paths());
    ASSERT_EQ(again.Paths().size(), 1);
    EXPECT_TRUE(again.Paths()[0].endsWith(QStringLiteral("-biography.rtf"))) << again.Paths()[0].toStdString();
    ASSERT_TRUE(again.Write(nullptr));
    EXPECT_EQ(QDir(folder_).entryList({QStringLiteral("recovered-*")}, QDir::Files).size(), 2);

    RecoveryFile changed({{QStringLiteral("Lists"), QString(), rtfOf("Eggs and ham")}}, kWhen, folder_);
    EXPECT_TRUE(changed.KeptBefore().isEmpty());
    EXPECT_EQ(changed.Paths().size(), 1);

    ASSERT_TRUE(QFile::remove(first.Paths()[0]));
    RecoveryFile removed({eggs}, kWhen, folder_);
    EXPECT_TRUE(removed.KeptBefore().isEmpty()) << "the file that held it is gone";
    EXPECT_EQ(removed.Paths().size(), 1);
}
