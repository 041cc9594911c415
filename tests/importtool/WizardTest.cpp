#include "ImportFixture.h"

#include "core/ProgramFlags.h"
#include "core/clsProgramInfo.h"
#include "importtool/OldFileCheck.h"
#include "importtool/frmWizard.h"
#include "platform/db/Identifier.h"

#include <QFile>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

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

    // A checker that waits `seconds` before the real check.
    QString slowChecker(int seconds)
    {
        const QString script = oldFile(QStringLiteral("slow-check.sh"));
        QFile out(script);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(QStringLiteral("#!/bin/sh\nsleep %1\nexec '%2' \"$@\"\n")
                      .arg(seconds)
                      .arg(QStringLiteral(QUILLORY_PLUMEIMPORT))
                      .toUtf8());
        out.close();
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return script;
    }
    // The tool started anew on the same program folder.
    void restart()
    {
        gErrors = std::make_unique<clsErrors>();
        gDBC = std::make_unique<clsDBC>();
        gDBC->Connect();
        hook_.messages.clear();
        wizard_ = &ui::defaultInstance<frmWizard>();
        wizard_->Show(ui::vbModeless);
    }

    frmWizard* wizard_ = nullptr;
};

// While the file is checked the event loop runs: timers fire, Cancel shows;
// the import follows the check.
TEST_F(Wizard, EventsAreHandledWhileTheFileIsChecked)
{
    // Long enough for ten ticks however busy the machine is.
    OldFileCheck::instance().setProgram(slowChecker(3));
    Ledg97 file;
    file.addUser(1, QStringLiteral("Olga"));
    file.write(oldFile(QStringLiteral("Ledg.97")));
    browse(oldFile(QStringLiteral("Ledg.97")));

    int ticksDuringCheck = 0;
    bool cancelShown = false;
    QTimer timer;
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (!OldFileCheck::instance().isRunning()) return;
        ++ticksDuringCheck;
        cancelShown = cancelShown || wizard().cmdCancel->isVisible();
    });
    timer.start();
    EXPECT_FALSE(wizard().cmdCancel->isVisible());
    click(1);
    timer.stop();

    EXPECT_GE(ticksDuringCheck, 10);
    EXPECT_TRUE(cancelShown);
    ASSERT_EQ(hook_.messages.size(), 1u);
    EXPECT_EQ(hook_.messages.front().title, QStringLiteral("Success!"));
    EXPECT_EQ(accountsInFile(QStringLiteral("quilry.dat")), 1);
}

// Cancel during the check stops it at once: nothing imported, no message,
// the wizard stays with Start on, and a second Start imports.
TEST_F(Wizard, CancelStopsTheCheck)
{
    // A check that would take a minute: Cancel ends it long before.
    OldFileCheck::instance().setProgram(slowChecker(60));
    Ledg97 file;
    file.addUser(1, QStringLiteral("Olga"));
    file.write(oldFile(QStringLiteral("Ledg.97")));
    browse(oldFile(QStringLiteral("Ledg.97")));

    bool clicked = false;
    QTimer::singleShot(300, [&] {
        if (!wizard().cmdCancel->isVisible()) return;
        QTest::mouseClick(wizard().cmdCancel, Qt::LeftButton);
        clicked = true;
    });
    QElapsedTimer took;
    took.start();
    click(1);
    EXPECT_TRUE(clicked);
    EXPECT_LT(took.elapsed(), 30000);
    EXPECT_TRUE(hook_.messages.empty());
    EXPECT_EQ(accounts(), 0);
    EXPECT_TRUE(wizardLoaded());
    EXPECT_TRUE(startEnabled());
    EXPECT_FALSE(wizard().cmdCancel->isVisible());

    OldFileCheck::instance().setProgram(QStringLiteral(QUILLORY_PLUMEIMPORT));
    click(1);
    ASSERT_EQ(hook_.messages.size(), 1u);
    EXPECT_EQ(hook_.messages.front().title, QStringLiteral("Success!"));
    EXPECT_EQ(accountsInFile(QStringLiteral("quilry.dat")), 1);
}

// An import that stopped at the second user says which accounts were
// imported and which not; the same file again imports the rest, names the
// one skipped, and every user has one account.
TEST_F(Wizard, StoppedImportIsFinishedByASecondRun)
{
    Ledg97 file;
    file.addUser(1, QStringLiteral("Ann"));
    file.addUser(2, QStringLiteral("Bob"));
    file.addUser(3, QStringLiteral("Cid"));
    file.write(oldFile(QStringLiteral("Ledg.97")));
    // Bob's account cannot be written this time.
    quilry().execute(QStringLiteral("CREATE TRIGGER refuse_bob BEFORE INSERT ON USERS WHEN NEW.UserName = 'Bob' "
                                    "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    browse(oldFile(QStringLiteral("Ledg.97")));
    click(1);
    ASSERT_EQ(hook_.messages.size(), 1u);
    const QString stopped = hook_.messages.front().prompt;
    EXPECT_TRUE(stopped.contains(QStringLiteral("Imported: \"Ann\"."))) << stopped.toStdString();
    EXPECT_TRUE(stopped.contains(QStringLiteral("Not imported: \"Bob\", \"Cid\"."))) << stopped.toStdString();
    EXPECT_TRUE(stopped.contains(QStringLiteral("Start the import of this file again")));
    EXPECT_FALSE(wizardLoaded());
    EXPECT_EQ(accountsInFile(QStringLiteral("quilry.dat")), 1);

    restart();
    quilry().execute(QStringLiteral("DROP TRIGGER refuse_bob"));
    browse(oldFile(QStringLiteral("Ledg.97")));
    click(1);
    ASSERT_EQ(hook_.messages.size(), 1u);
    EXPECT_EQ(hook_.messages.front().title, QStringLiteral("Success!"));
    EXPECT_TRUE(hook_.messages.front().prompt.endsWith(
        QStringLiteral("\r\n\r\nSkipped, because an account of that name exists: \"Ann\".")))
        << hook_.messages.front().prompt.toStdString();
    EXPECT_EQ(accountsInFile(QStringLiteral("quilry.dat")), 3);
    db::Database check;
    check.open(path(QStringLiteral("quilry.dat")), db::passwordFromConnect(clsProgramInfo().DatabasePassword()));
    for (const QString& name : {QStringLiteral("Ann"), QStringLiteral("Bob"), QStringLiteral("Cid")})
        EXPECT_EQ(check.scalar(QStringLiteral("SELECT COUNT(*) FROM USERS WHERE UserName = ?"), {name}).toLong(), 1)
            << name.toStdString();
}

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
        {"mdb in capitals", oldFile(QStringLiteral("X.MDB")), QStringLiteral("is not a Ledgerly 2.0 database")},
        {"slg", oldFile(QStringLiteral("x.Slg")), QStringLiteral("is not a Ledgerly 1.0 database")},
        {"97 on another edition", oldFile(QStringLiteral("x.97")), QStringLiteral("is not a Ledgerly 97 database")},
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
        const bool unknown = c.said == QStringLiteral("is not a Ledgerly database");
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
