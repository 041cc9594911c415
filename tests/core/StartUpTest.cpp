/*
 * Runs the program's start through modGen and checks what it leaves on the disk and in the
 * globals. Main creates the services, brings up the log-in form and, with nobody logged in,
 * releases the services again and returns 1. Tests therefore can call it twice in a row and look
 * into the database file between the calls. The other tests cover work done around the start:
 * handing out changed tool-bar layouts, filling an empty database file, clearing half-built
 * folders and reading the colour depth.
 */
#include "core/Globals.h"
#include "core/ProgramFlags.h"
#include "core/modGen.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "core/ProgramFolder.h"
#include "platform/os/WholeFiles.h"
#include "support/TestProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

class StartUpTest : public ProgramFolderTest {
protected:
    void TearDown() override
    {
        // The observer has to go first. The one set by a test refers to a local variable of that
        // test, which no longer exists here, and ReleaseGlobals would call it for any service
        // still alive.
        modGen::SetReleaseObserver(nullptr);
        modGen::ReleaseGlobals();
        ProgramFolderTest::TearDown();
    }
    void layOutWithAccounts(int folders)
    {
        // The program folder is laid out first; the numbered folders Bin/1, Bin/2 and so on are
        // then added inside it.
        layOut();
        for (int n = 1; n <= folders; ++n) QDir().mkpath(path(QStringLiteral("Bin/%1").arg(n)));
    }
};

} // namespace

TEST_F(StartUpTest, MainCreatesTheServicesAndReleasesThemInOrder)
{
    std::vector<std::string> released;
    // The names are gathered in the order of the calls; the vector is held by reference and so is
    // valid only until the test body ends.
    modGen::SetReleaseObserver([&](const char* name) { released.emplace_back(name); });

    EXPECT_EQ(modGen::Main(QString()), 1);  // nobody logged in
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("quilry.dat"))));
    EXPECT_TRUE(gFlags.StartingUp);
    EXPECT_EQ(hook_.modalForms, std::vector<QString>{QStringLiteral("frmLogin")});

    // The order is part of what is checked. The database connection goes last but one and the
    // error log last, so both outlive the twelve services before them. A new service has to be
    // entered here at its place in the release.
    const std::vector<std::string> order = {
        "clsProgramInfo", "clsStatus",      "clsAutoCorrect",     "clsDiaryMgr",     "clsClipboard",
        "clsPrint",       "clsConductor",   "clsRatings",         "clsUserOptions",  "clsDateOptions",
        "clsSecurityOptions", "clsSpellOptions", "clsDBC",        "clsErrors"};
    EXPECT_EQ(released, order);
    EXPECT_EQ(gDBC, nullptr);
    EXPECT_EQ(gErrors, nullptr);
}

TEST_F(StartUpTest, ChangedDefaultLayoutsReachEveryAccountFolder)
{
    struct Case {
        const char* list;        // nullptr: no list file
        bool listRemains;
        std::vector<const char*> copied;  // into folder 1
        bool secondToo;                   // and into folder 2
    };
    // Names are parted by commas or line breaks, and a line starting with // is skipped. An entry
    // with a path, such as "../../quilry.dat", is passed over while the rest is still copied. With
    // "main.tb,missing.tb,diary.tb" folder 1 gets main.tb and the work then stops: diary.tb and
    // folder 2 stay old, which shows that one folder is finished before the next begins.
    const Case cases[] = {
        {nullptr, false, {}, false},
        {"main.tb, diary.tb", false, {"main.tb", "diary.tb"}, true},
        {"main.tb,\r\ndiary.tb\r\n", false, {"main.tb", "diary.tb"}, true},
        {"// changed bars\r\nmain.tb", false, {"main.tb"}, true},
        {"", false, {}, false},
        // Copying stops at the missing file; the list stays for the next start.
        {"main.tb,missing.tb,diary.tb", true, {"main.tb"}, false},
        {"../../quilry.dat,main.tb", false, {"main.tb"}, true},
    };
    for (const Case& c : cases) {
        // Each case starts from a new folder, as copies and a remaining list from the case before
        // would change the result.
        QDir(folder_).removeRecursively();
        layOutWithAccounts(2);
        // Number 3 is left out on purpose. Folder 4 lies behind that gap and is expected to keep
        // its old files in every case.
        QDir().mkpath(path(QStringLiteral("Bin/4")));
        writeFile(QStringLiteral("Bin/Default/main.tb"), "new main");
        writeFile(QStringLiteral("Bin/Default/diary.tb"), "new diary");
        for (int n : {1, 2, 4}) {
            writeFile(QStringLiteral("Bin/%1/main.tb").arg(n), "old");
            writeFile(QStringLiteral("Bin/%1/diary.tb").arg(n), "old");
        }
        // No list and an empty list are different cases: the empty file is created, and has to be
        // gone afterwards like a list that was worked off.
        if (c.list) writeFile(QStringLiteral("Bin/Default/chgtb.dat"), c.list);

        modGen::UpdateUserToolbars();

        const std::string label = c.list ? c.list : "(none)";
        EXPECT_EQ(QFileInfo::exists(path(QStringLiteral("Bin/Default/chgtb.dat"))), c.listRemains) << label;
        for (const char* file : {"main.tb", "diary.tb"}) {
            // The names are compared as strings, because == on two const char* would compare
            // addresses.
            const bool copied = std::find_if(c.copied.begin(), c.copied.end(), [&](const char* f) {
                                    return QString::fromLatin1(f) == QString::fromLatin1(file);
                                }) != c.copied.end();
            for (int n : {1, 2}) {
                const QString content = readFile(QStringLiteral("Bin/%1/%2").arg(n).arg(QString::fromLatin1(file)));
                const bool expected = copied && (n == 1 || c.secondToo);
                EXPECT_EQ(content.startsWith(QStringLiteral("new")), expected) << label << " " << file << " " << n;
            }
            EXPECT_EQ(readFile(QStringLiteral("Bin/4/%1").arg(QString::fromLatin1(file))), "old") << label;
        }
        EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("quilry.dat"))));
    }
}

// An empty database file (a set-up or a copy cut short) is laid out whole
// at start, as the first start lays it out: never half of it.
TEST_F(StartUpTest, AnEmptyDatabaseFileIsLaidOutWhole)
{
    // Every table, index and trigger, and how many rows each table holds.
    const auto contents = [&] {
        // Main has released its own connection before it returns, so the file can be opened here
        // with the key setting that belongs to the program folder.
        db::Database database;
        database.open(path(QStringLiteral("quilry.dat")), databaseKeySetting(folder_));
        QStringList found;
        for (const QString& table : database.tableNames())
            found << table + QLatin1Char('|') +
                         database.scalar(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(table)).asText();
        // The whole schema comes back as one text and is split into lines. SQLite keeps a Null sql
        // for the indexes it makes itself; without ifnull the joined row would be Null and
        // group_concat would leave it out.
        found << database
                     .scalar(QStringLiteral("SELECT group_concat(type || '|' || name || '|' || ifnull(sql, ''), "
                                            "char(10)) FROM (SELECT * FROM sqlite_master ORDER BY type, name)"))
                     .asText()
                     .split(QLatin1Char('\n'));
        return found;
    };
    EXPECT_EQ(modGen::Main(QString()), 1);
    const QStringList firstStart = contents();
    // Guards the comparison below, which would also hold for two nearly empty lists.
    ASSERT_GT(firstStart.size(), 40);
    QFile::resize(path(QStringLiteral("quilry.dat")), 0);

    EXPECT_EQ(modGen::Main(QString()), 1);

    EXPECT_EQ(contents(), firstStart);
    EXPECT_TRUE(hook_.messages.empty());
}

// What an account's creation that was ended left of its tool-bar folder,
// under the name the folder is built under, goes at the next start; one
// that a running copy of the program is building stays.
TEST_F(StartUpTest, WhatAnEndedCreationLeftOfAFolderGoesAtTheNextStart)
{
    layOut();
    const QString leftover = path(QStringLiteral("Bin/.3.building-1a2b3c4d"));
    writeFile(QStringLiteral("Bin/.3.building-1a2b3c4d/main.tb"), "half");
    // The object lives until the end of the test and so is still building its folder while Main
    // runs. Both names have the same pattern, so the clean-up cannot go by the name alone.
    os::UnfinishedFolder running(path(QStringLiteral("Bin/.4.building-0badf00d")));
    ASSERT_TRUE(running.made()) << running.failure().toStdString();

    EXPECT_EQ(modGen::Main(QString()), 1);  // nobody logged in

    EXPECT_FALSE(QFileInfo::exists(leftover));
    EXPECT_TRUE(QFileInfo(running.path()).isDir());
}

TEST_F(StartUpTest, ScreensOfMoreThanSixteenColoursAreHighColour)
{
    // Set to false first, so that the true below can only come from CheckColorDepth.
    gFlags.HighColor = false;
    modGen::CheckColorDepth();
    EXPECT_TRUE(gFlags.HighColor);  // the test screen has 24 or 32 bits
}
