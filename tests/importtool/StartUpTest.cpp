#include "support/TestProgramFolder.h"

#include "core/DatabaseAtStart.h"
#include "core/Globals.h"
#include "core/ProgramFolder.h"
#include "core/clsDBC.h"
#include "core/clsErrors.h"
#include "importtool/frmWizard.h"
#include "importtool/modTools.h"
#include "platform/ui/Form.h"
#include "support/LeftBehind.h"
#include "ImportToolStart.h"

#include <QFileInfo>

// The tool started on a program folder that has never been used.
class ImportStartUp : public ProgramFolderTest {
protected:
    void TearDown() override
    {
        releaseImportToolStart();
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

// The tool opens the database as the diary program does: a log from another
// folder beside it is not applied, a copy of both is set aside, and one
// message names them.
TEST_F(ImportStartUp, AStrayLogLeavesTheDatabaseAsItWas)
{
    ASSERT_TRUE(layOutProgramFolder(folder_));
    const QString database = path(QStringLiteral("quilry.dat"));
    const QByteArray before = bytesOf(database);
    const QByteArray stray = LeftBehind::inAnotherFolder(temp_.path() + QStringLiteral("/other"), saveOfADay).log;
    ASSERT_FALSE(stray.isEmpty());
    ASSERT_TRUE(putBytes(database + QStringLiteral("-wal"), stray));

    EXPECT_FALSE(modTools::Main());
    gDBC.reset();

    EXPECT_EQ(ui::loadedInstance<frmWizard>(), nullptr);
    EXPECT_EQ(bytesOf(database), before);
    EXPECT_EQ(bytesOf(database + QStringLiteral("-wal")), stray);
    const std::vector<QStringList> sets = DatabaseAtStart::SetsKept(database);
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_EQ(bytesOf(sets[0][0]), before);
    ASSERT_EQ(hook_.messages.size(), 1u);
    EXPECT_TRUE(hook_.messages[0].prompt.contains(database)) << hook_.messages[0].prompt.toStdString();
    EXPECT_TRUE(hook_.messages[0].prompt.contains(sets[0][0])) << hook_.messages[0].prompt.toStdString();
}
