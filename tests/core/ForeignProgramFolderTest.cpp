// The program folder named by QUILLORY_HOME is not always the program's:
// a start changes nothing in a folder that is not its installation, and in
// its installation tightens only its own entries.
#include "core/ProgramFolder.h"
#include "core/modGen.h"
#include "support/FileMode.h"
#include "support/ForeignFolders.h"
#include "support/TestProgramFolder.h"

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>

namespace {

// The diary program started on each folder of the table, under the usual
// mask of a desktop session.
class DiaryStartOnAForeignFolder : public ProgramFolderTest,
                                   public testing::WithParamInterface<ForeignFolders::Case> {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        maskBefore_ = ::umask(022);
    }
    void TearDown() override
    {
        modGen::ReleaseGlobals();
        ::umask(maskBefore_);
        ProgramFolderTest::TearDown();
    }
    mode_t maskBefore_ = 022;
};

TEST_P(DiaryStartOnAForeignFolder, LeavesWhatIsNotItsOwnAsItWas)
{
    using namespace ForeignFolders;
    const Case& c = GetParam();
    const QString elsewhere = temp_.path() + QStringLiteral("/elsewhere");
    build(c.kind, folder_, elsewhere);
    if (HasFatalFailure()) return;
    const auto before = listing(folder_);
    const auto elsewhereBefore = listing(elsewhere);

    EXPECT_EQ(modGen::Main(QString()), 1);  // nobody logs in, or the start fails

    expectLeftAsItWas(c.kind, folder_, before, elsewhere, elsewhereBefore);
    if (*c.diaryTold) {
        ASSERT_FALSE(hook_.messages.empty());
        EXPECT_TRUE(hook_.messages[0].prompt.contains(QLatin1String(c.diaryTold)))
            << hook_.messages[0].prompt.toStdString();
        EXPECT_TRUE(hook_.messages[0].prompt.contains(folder_)) << hook_.messages[0].prompt.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Folders, DiaryStartOnAForeignFolder, testing::ValuesIn(ForeignFolders::kCases),
                         [](const testing::TestParamInfo<ForeignFolders::Case>& info) {
                             return std::string(info.param.name);
                         });

// A plain file named as the program folder is no folder to lay out.
using ProgramFolderAsAFile = ProgramFolderTest;

TEST_F(ProgramFolderAsAFile, IsReportedAsNoFolderAndKeepsItsMode)
{
    ForeignFolders::makeFile(folder_, "mine\n", 0644);
    QString failure;
    EXPECT_FALSE(layOutProgramFolder(folder_, &failure));
    EXPECT_EQ(failure, QStringLiteral("The program folder %1 is not a folder.").arg(folder_));
    EXPECT_EQ(fileMode(folder_), 0644);
    EXPECT_EQ(QFileInfo(folder_).size(), 5);
}

} // namespace
