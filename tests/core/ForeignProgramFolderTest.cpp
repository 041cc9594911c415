// The program folder named by QUILLORY_HOME is not always the program's:
// a start changes nothing in a folder that is not its installation, and in
// its installation tightens only its own entries. What a set-up killed at
// its very end left beside a whole installation is cleared.
#include "core/ProgramFolder.h"
#include "core/modGen.h"
#include "platform/os/FileHold.h"
#include "support/FileMode.h"
#include "support/ForeignFolders.h"
#include "support/TestProgramFolder.h"

#include <QDir>
#include <QFileInfo>
#include <optional>

#include <sys/stat.h>

namespace {

// The diary program started on each folder of the table, under the usual
// mask of a desktop session.
class DiaryStartOnAForeignFolder : public DesktopMaskFolderTest,
                                   public testing::WithParamInterface<ForeignFolders::Case> {
protected:
    void TearDown() override
    {
        modGen::ReleaseGlobals();
        DesktopMaskFolderTest::TearDown();
    }
};

TEST_P(DiaryStartOnAForeignFolder, LeavesWhatIsNotItsOwnAsItWas)
{
    const ForeignFolders::Case& c = GetParam();
    ForeignFolders::startOn(c.kind, folder_, temp_.path(), [] {
        EXPECT_EQ(modGen::Main(QString()), 1);  // nobody logs in, or the start fails
    });
    if (HasFatalFailure()) return;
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

// What a set-up killed after it moved quilry.dat up leaves beside the whole
// installation, and what the next start leaves of it.
const QString kHold = QStringLiteral(".quilry-setup.hold");
const QString kWhole = QStringLiteral(".quilry-whole-fedcba9876543210fedcba9876543210");
const QString kBuilding = QStringLiteral(".quilry-setup-0123456789abcdef0123456789abcdef");

struct LeftoverCase {
    const char* name;
    QStringList emptyFolders;
    QStringList filesInside;  // files of leftover folders ("folder/name")
    bool holdFile;
    bool heldElsewhere;       // the hold file is held while the start runs
    QStringList left;         // the leftovers still there after the start
};

void PrintTo(const LeftoverCase& c, std::ostream* out) { *out << c.name; }

class LeftoversBesideAWholeInstallation : public ProgramFolderTest,
                                          public testing::WithParamInterface<LeftoverCase> {};

TEST_P(LeftoversBesideAWholeInstallation, AreClearedWhenEmptyAndFree)
{
    const LeftoverCase& c = GetParam();
    layOut();
    for (const QString& name : c.emptyFolders) ASSERT_TRUE(QDir().mkpath(path(name)));
    for (const QString& name : c.filesInside) writeFile(name, "half");
    if (c.holdFile) writeFile(kHold, "");
    const QByteArray database = readFile(QStringLiteral("quilry.dat")).toLatin1();
    std::optional<os::FileHold> atWork;
    if (c.heldElsewhere) {
        atWork.emplace(path(kHold));
        ASSERT_TRUE(atWork->held());
    }

    layOut();

    QStringList left = QDir(folder_).entryList({QStringLiteral(".quilry-*")},
                                               QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    EXPECT_EQ(left, c.left);
    for (const QString& name : c.filesInside) EXPECT_EQ(readFile(name), QStringLiteral("half")) << name.toStdString();
    EXPECT_EQ(readFile(QStringLiteral("quilry.dat")).toLatin1(), database) << "the installation is another";
}

INSTANTIATE_TEST_SUITE_P(
    NextStart, LeftoversBesideAWholeInstallation,
    testing::Values(LeftoverCase{"AnEmptyWholeFolderAndAFreeHoldFile", {kWhole}, {}, true, false, {}},
                    LeftoverCase{"AnEmptyBuildingFolder", {kBuilding}, {}, false, false, {}},
                    LeftoverCase{"AFreeHoldFileAlone", {}, {}, true, false, {}},
                    LeftoverCase{"AWholeFolderWithAFileInIt",
                                 {},
                                 {kWhole + QStringLiteral("/welcome.def")},
                                 true,
                                 false,
                                 {kWhole}},
                    LeftoverCase{"AHoldFileHeldElsewhere", {kWhole}, {}, true, true, {kHold, kWhole}}),
    [](const testing::TestParamInfo<LeftoverCase>& info) { return std::string(info.param.name); });

} // namespace
