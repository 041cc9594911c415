// The import tool lays the program folder out as the diary program does:
// started on a folder that is not its installation it changes nothing in
// it, and in its installation it tightens only its own entries.
#include "core/Globals.h"
#include "core/clsDBC.h"
#include "core/clsErrors.h"
#include "importtool/frmWizard.h"
#include "importtool/modTools.h"
#include "platform/ui/Form.h"
#include "support/ForeignFolders.h"
#include "support/TestProgramFolder.h"
#include "ImportToolStart.h"

#include <sys/stat.h>

namespace {

class ImportStartOnAForeignFolder : public DesktopMaskFolderTest,
                                    public testing::WithParamInterface<ForeignFolders::Case> {
protected:
    void TearDown() override
    {
        releaseImportToolStart();
        DesktopMaskFolderTest::TearDown();
    }
};

TEST_P(ImportStartOnAForeignFolder, LeavesWhatIsNotItsOwnAsItWas)
{
    const ForeignFolders::Case& c = GetParam();
    ForeignFolders::startOn(c.kind, folder_, temp_.path(), [&c] {
        EXPECT_EQ(modTools::Main(), c.kind == ForeignFolders::Kind::Installation)
            << "the wizard shows only in an installation";
    });
    if (HasFatalFailure()) return;
    if (*c.importTold) {
        ASSERT_EQ(hook_.messages.size(), 1u);
        EXPECT_TRUE(hook_.messages[0].prompt.contains(QLatin1String(c.importTold)))
            << hook_.messages[0].prompt.toStdString();
    } else {
        EXPECT_TRUE(hook_.messages.empty()) << hook_.messages.front().prompt.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Folders, ImportStartOnAForeignFolder, testing::ValuesIn(ForeignFolders::kCases),
                         [](const testing::TestParamInfo<ForeignFolders::Case>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
