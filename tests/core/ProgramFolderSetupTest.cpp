#include "core/ProgramFolder.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Recordset.h"
#include "support/FileSizeLimit.h"
#include "support/TestProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

class SetupTest : public ProgramFolderTest {
protected:
    db::Database& openMain()
    {
        database_.open(path(QStringLiteral("quilry.dat")), databaseKeySetting(folder_));
        return database_;
    }
    db::Database database_;
};

QByteArray firstBytes(const QString& file)
{
    QFile f(file);
    f.open(QIODevice::ReadOnly);
    return f.read(16);
}

} // namespace

TEST_F(SetupTest, FirstStartLaysOutTheFolderWithAnEncryptedDatabase)
{
    layOut();
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("contact.dat"))));
    EXPECT_NE(firstBytes(path(QStringLiteral("quilry.dat"))), QByteArray("SQLite format 3\0", 16));
    EXPECT_EQ(firstBytes(path(QStringLiteral("quotes.dat"))), QByteArray("SQLite format 3\0", 16));

    db::Database& main = openMain();
    EXPECT_EQ(main.scalar(QStringLiteral("SELECT value FROM meta WHERE key = 'schema_version'")).asText(), "1");

    db::Database quotes;
    quotes.open(path(QStringLiteral("quotes.dat")), QString());
    EXPECT_GT(quotes.scalar(QStringLiteral("SELECT count(*) FROM Quotes")).toLong(), 20);
    EXPECT_GT(quotes.scalar(QStringLiteral("SELECT count(*) FROM TIPS")).toLong(), 10);
    EXPECT_TRUE(QDir(temp_.path()).entryList(QStringList{QStringLiteral("home.setup-*")}, QDir::Dirs).isEmpty());
}

TEST_F(SetupTest, AnExistingFolderIsLeftAsItIs)
{
    writeFile(QStringLiteral("mine.txt"), "keep");
    layOut();
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("quilry.dat"))));
    EXPECT_EQ(readFile(QStringLiteral("mine.txt")), "keep");
}

// An empty database file that cannot be laid out (the disk full) is left as
// it was, with nothing of the attempt beside it; the reason is given.
TEST_F(SetupTest, AFailedLayOutOfAnEmptyDatabaseLeavesNothingBehind)
{
    layOut();
    ASSERT_TRUE(QFile::resize(path(QStringLiteral("quilry.dat")), 0));
    QString failure;
    {
        const FileSizeLimit full(16 * 1024);
        EXPECT_FALSE(layOutProgramFolder(folder_, &failure));
    }
    EXPECT_FALSE(failure.isEmpty());
    EXPECT_EQ(QFileInfo(path(QStringLiteral("quilry.dat"))).size(), 0);
    EXPECT_EQ(QDir(folder_).entryList({QStringLiteral("quilry.dat*")}, QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("quilry.dat")});
}

TEST_F(SetupTest, DatabaseShipsTheDefaultRows)
{
    layOut();
    db::Database& main = openMain();
    EXPECT_EQ(main.scalar(QStringLiteral("SELECT count(*) FROM TEXT_STYLES WHERE UserID = 999 AND StyleName = ?"),
                          {QStringLiteral("normal")})
                  .toLong(),
              1);
    EXPECT_GT(main.scalar(QStringLiteral("SELECT count(*) FROM USER_RATINGS WHERE UserID = 999")).toLong(), 0);
    EXPECT_GT(main.scalar(QStringLiteral("SELECT count(*) FROM DEF_LISTS")).toLong(), 0);
    EXPECT_EQ(main.scalar(QStringLiteral("SELECT count(*) FROM Diary_Template_Day")).toLong(), 0);
    EXPECT_EQ(main.scalar(QStringLiteral("SELECT count(*) FROM Diary_Template_FreeForm")).toLong(), 0);
    EXPECT_EQ(main.scalar(QStringLiteral("SELECT count(*) FROM USERS")).toLong(), 0);
    for (const char* table : {"USERS", "LOGINS", "OPTIONS", "PROG_INFO", "FILE_OPS", "USER_DEFINED_STRINGS",
                              "BIOGRAPHY", "SCRAPBOOK", "LISTS", "TEMPLATES", "DIARY_MANAGER", "DIARY_TREE_STRUCTURE",
                              "PUBLIC_DIARY", "NOTES", "GOAL_MANAGER", "CONTACTS", "HBox"})
        EXPECT_TRUE(main.tableExists(QString::fromLatin1(table))) << table;
    EXPECT_FALSE(main.tableExists(QStringLiteral("ListViews")));
}

TEST_F(SetupTest, AccountNamesCompareWithoutCase)
{
    layOut();
    db::Database& main = openMain();
    main.execute(QStringLiteral("INSERT INTO USERS (UserName, AliasName) VALUES (?, ?)"),
                 {QStringLiteral("MaryAnn"), QStringLiteral("Mary-Ann")});
    EXPECT_EQ(main.scalar(QStringLiteral("SELECT AliasName FROM USERS WHERE UserName = ?"), {QStringLiteral("maryann")})
                  .asText(),
              "Mary-Ann");
    try {
        main.execute(QStringLiteral("INSERT INTO USERS (UserName) VALUES (?)"), {QStringLiteral("MARYANN")});
        ADD_FAILURE() << "a second account of the same name was stored";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.number(), db::DuplicateKey);
    }
    // Field names written in another case reach the same columns.
    auto rs = main.openRecordset(QStringLiteral("SELECT * FROM Options"));
    rs->AddNew();
    rs->Fields(QStringLiteral("LatchTimeOut")) = 10;
    rs->Update();
    EXPECT_EQ(main.scalar(QStringLiteral("SELECT LatchTimeout FROM OPTIONS")).toLong(), 10);
}

TEST_F(SetupTest, CopiedDayTemplateKeepsItsCounterAndDefaults)
{
    layOut();
    db::Database& main = openMain();
    main.copyTableStructure(QStringLiteral("Diary_Template_Day"), QStringLiteral("ddMaryAnn"));
    auto rs = main.openRecordset(QStringLiteral("SELECT * FROM ddMaryAnn"));
    rs->AddNew();
    rs->Fields(QStringLiteral("DateVal")) = QStringLiteral("12/12/2026");
    rs->Update();
    EXPECT_EQ(rs->LastAddedKey(), 1);
    rs->MoveLast();
    EXPECT_EQ(rs->Fields(QStringLiteral("DayID")).toLong(), 1);
    EXPECT_FALSE(rs->Fields(QStringLiteral("PendingDelete")).toBool());
    EXPECT_TRUE(rs->Fields(QStringLiteral("DateDelete")).isNull());
    EXPECT_EQ(rs->Fields(QStringLiteral("DateVal")).toDateTime(), QDateTime(QDate(2026, 12, 12), QTime(0, 0)));
    EXPECT_EQ(main.scalar(QStringLiteral("SELECT DateVal FROM ddMaryAnn")).asText(), "2026-12-12 00:00:00");

    main.copyTableStructure(QStringLiteral("Diary_Template_FreeForm"), QStringLiteral("ffMaryAnn"));
    main.execute(QStringLiteral("INSERT INTO ffMaryAnn (NodeKey) VALUES ('Ch1')"));
    EXPECT_EQ(main.scalar(QStringLiteral("SELECT EntryID FROM ffMaryAnn")).toLong(), 1);
}
