#include "ImportFixture.h"

#include "core/ProgramFlags.h"
#include "core/clsProgramInfo.h"
#include "importtool/frmWizard.h"
#include "platform/db/Identifier.h"

#include <QFile>
#include <QFileInfo>
#include <QTest>

using oldfiles::Ledg97;
using oldfiles::UserTableFile;

class Wizard : public ImportFixture {
protected:
    void SetUp() override
    {
        ImportFixture::SetUp();
        wizard_ = &ui::defaultInstance<frmWizard>();
        wizard_->Show(ui::vbModeless);
    }

    frmWizard& wizard() { return *wizard_; }
    void click(int index) { QTest::mouseClick(wizard().cmdAction[index], Qt::LeftButton); }
    // Browse answered with `file` (nothing: cancelled).
    void browse(const std::optional<QString>& file)
    {
        if (file) hook_.fileAnswers.push_back(ui::FileDialogAnswer{*file, 1});
        else hook_.fileAnswers.push_back(std::nullopt);
        click(0);
    }
    bool startEnabled() { return wizard().cmdAction[1]->isEnabled(); }
    bool wizardLoaded() { return ui::loadedInstance<frmWizard>() != nullptr; }
    // quilry.dat read on a connection of its own (the wizard's goes when it unloads).
    qint64 accountsInFile(const QString& name)
    {
        db::Database file;
        file.open(path(name), db::passwordFromConnect(clsProgramInfo().DatabasePassword()));
        return file.scalar(QStringLiteral("SELECT COUNT(*) FROM USERS WHERE UserID <> 999")).toLong();
    }

    frmWizard* wizard_ = nullptr;
};

TEST_F(Wizard, OpensWithItsTextsAndStartDisabled)
{
    EXPECT_EQ(wizard().windowTitle(), QStringLiteral("Quillory Upgrade Wizard"));
    EXPECT_TRUE(wizard().lblWelcome->text().startsWith(
        QStringLiteral("Welcome to the Quillory Upgrade Wizard. This program will import data from a Ledgerly "
                       "1.0/2.0/97 database into the new format used by Quillory.\r\n\r\nPlease locate")));
    EXPECT_EQ(wizard().lblInstructions->text(), QStringLiteral("Ledgerly Database Location:"));
    EXPECT_EQ(wizard().cmdAction[0]->toolTip(), QStringLiteral("Browse..."));
    EXPECT_EQ(wizard().cmdAction[1]->text(), QStringLiteral("&Start"));
    EXPECT_FALSE(startEnabled());
    // No copy of the database before Start.
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("quilry.bak"))));
}

// Only Browse enables Start; typing does not; a cancel before any choice
// leaves it off, a cancel after one reports the earlier file again.
TEST_F(Wizard, BrowseAloneEnablesStart)
{
    QTest::keyClicks(wizard().txtPath, QStringLiteral("/tmp/Ledg.97"));
    EXPECT_FALSE(startEnabled());

    browse(std::nullopt);
    EXPECT_FALSE(startEnabled());
    EXPECT_EQ(wizard().txtPath->text(), QStringLiteral("/tmp/Ledg.97"));
    ASSERT_EQ(hook_.fileRequests.size(), 1u);
    EXPECT_EQ(hook_.fileRequests.front().filter,
              QStringLiteral("Ledgerly 1.0 Database (slgsys.slg)|slgsys.slg|Ledgerly 2.0 Database "
                             "(Diary32.mdb)|Diary32.mdb|Ledgerly 97 (Ledg.97)|Ledg.97|All Files (*.*)|*.*|"));

    browse(QStringLiteral("/data/old/Diary32.mdb"));
    EXPECT_TRUE(startEnabled());
    EXPECT_EQ(wizard().txtPath->text(), QStringLiteral("/data/old/Diary32.mdb"));

    wizard().txtPath->clear();
    browse(std::nullopt);
    EXPECT_EQ(wizard().txtPath->text(), QStringLiteral("/data/old/Diary32.mdb"));
    EXPECT_TRUE(startEnabled());
}

// The reader is picked by the last three characters in any case; a path
// ending otherwise gets a message and no copy or import.
TEST_F(Wizard, EndingPicksTheReader)
{
    Ledg97 ledg97;
    ledg97.addUser(1, QStringLiteral("Olga"));
    ledg97.write(oldFile(QStringLiteral("ledg97.file")));
    struct Case {
        const char* name;
        QString path;
        QString said;
    };
    const QString file97 = oldFile(QStringLiteral("ledg97.file"));
    const Case cases[] = {
        {"mdb in capitals", oldFile(QStringLiteral("X.MDB")), QStringLiteral("\"User\" is missing")},
        {"slg", oldFile(QStringLiteral("x.Slg")), QStringLiteral("protected by a password")},
        {"97 on another edition", oldFile(QStringLiteral("x.97")), QStringLiteral("\"DiaryManager\" is missing")},
        {"blank after", oldFile(QStringLiteral("Ledg.97 ")), QStringLiteral("is not a Ledgerly database")},
        {"other", oldFile(QStringLiteral("notes.txt")), QStringLiteral("is not a Ledgerly database")},
    };
    UserTableFile other;
    other.addUser(1, QStringLiteral("Olga"));
    other.write(oldFile(QStringLiteral("x.97")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!QFileInfo::exists(c.path)) QFile::copy(file97, c.path);
        hook_.messages.clear();
        QFile::remove(path(QStringLiteral("quilry.bak")));
        browse(c.path);
        ASSERT_TRUE(startEnabled());
        click(1);
        ASSERT_EQ(hook_.messages.size(), 1u);
        EXPECT_TRUE(hook_.messages.front().prompt.contains(c.said)) << hook_.messages.front().prompt.toStdString();
        EXPECT_TRUE(wizardLoaded());
        const bool unknown = c.said.contains(QStringLiteral("is not a Ledgerly"));
        // An unknown ending leaves Start off; a refused file turns it on again.
        EXPECT_EQ(startEnabled(), !unknown);
        EXPECT_EQ(QFileInfo::exists(path(QStringLiteral("quilry.bak"))), !unknown);
    }
    EXPECT_EQ(accounts(), 0);
}

// Start copies quilry.dat as it stands to a private quilry.bak, imports,
// says "Success!" and the wizard goes.
TEST_F(Wizard, StartBacksUpImportsAndEnds)
{
    writeFile(QStringLiteral("quilry.bak"), "an older copy");
    Ledg97 file;
    file.addUser(1, QStringLiteral("Olga"));
    file.write(oldFile(QStringLiteral("Ledg.97")));
    browse(oldFile(QStringLiteral("Ledg.97")));
    click(1);

    ASSERT_EQ(hook_.messages.size(), 1u);
    EXPECT_EQ(hook_.messages.front().title, QStringLiteral("Success!"));
    EXPECT_EQ(hook_.messages.front().prompt,
              QStringLiteral("Import has completed successfully.\r\n\r\nAll data should is now available in Quillory."));
    EXPECT_EQ(hook_.messages.front().style, ui::vbInformation);
    EXPECT_FALSE(wizardLoaded());
    EXPECT_TRUE(gFlags.Closing);
    EXPECT_EQ(accountsInFile(QStringLiteral("quilry.dat")), 1);
    EXPECT_EQ(accountsInFile(QStringLiteral("quilry.bak")), 0);
    const QFile::Permissions modes = QFileInfo(path(QStringLiteral("quilry.bak"))).permissions();
    EXPECT_TRUE(modes.testFlag(QFile::ReadOwner) && modes.testFlag(QFile::WriteOwner));
    EXPECT_FALSE(modes & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther));
}
