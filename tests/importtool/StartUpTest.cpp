#include "support/TestProgramFolder.h"

#include "core/Globals.h"
#include "core/clsDBC.h"
#include "core/clsErrors.h"
#include "importtool/frmWizard.h"
#include "importtool/modTools.h"
#include "platform/ui/Form.h"

#include <QFileInfo>

// The tool started on a program folder that has never been used.
class ImportStartUp : public ProgramFolderTest {
protected:
    void TearDown() override
    {
        if (frmWizard* wizard = ui::loadedInstance<frmWizard>()) wizard->Unload();
        gDBC.reset();
        gErrors.reset();
        ImportMode::on = false;
        ProgramFolderTest::TearDown();
    }
};

TEST_F(ImportStartUp, AFreshFolderIsLaidOutAndTheWizardShows)
{
    ASSERT_FALSE(QFileInfo::exists(folder_));
    ASSERT_TRUE(modTools::Main());
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("quilry.dat"))));
    EXPECT_NE(ui::loadedInstance<frmWizard>(), nullptr);
    EXPECT_TRUE(hook_.messages.empty()) << hook_.messages.front().prompt.toStdString();
}

TEST_F(ImportStartUp, AFolderThatCannotBeMadeIsReportedAndNothingShows)
{
    // A file where the folder should be: it cannot be laid out.
    QFile blocker(folder_);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(modTools::Main());
    EXPECT_EQ(ui::loadedInstance<frmWizard>(), nullptr);
    ASSERT_EQ(hook_.messages.size(), 1u);
}
