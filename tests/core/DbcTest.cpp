/*
 * Exercises clsDBC against a real program folder: connecting, running select and action queries,
 * and what the user, the log and the started programs show when the database is missing, damaged
 * or locked with another key. The fixture builds the folder and the global error object before a
 * test and takes them down in reverse. Tests change files in that folder first and call Connect
 * afterwards, then read hook_ for messages and program starts, and error.log or standard error for
 * the record. The last test asks the database for its query plans instead of rows.
 */
#include "core/Globals.h"
#include "core/clsDBC.h"
#include "core/clsErrors.h"
#include "platform/db/Error.h"
#include "support/TestProgramFolder.h"

#include <QFile>
#include <QFileInfo>

namespace {

// Adds a laid-out program folder and a live gErrors to the base fixture. Both are rebuilt for each
// test, so a test may delete or overwrite quilry.dat without affecting the next one.
class DbcTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first, since layOut and the error object follow on the folder it
        // prepares.
        ProgramFolderTest::SetUp();
        layOut();
        gErrors = std::make_unique<clsErrors>();
    }
    void TearDown() override
    {
        // gErrors is a global, so it is released here, before the base class clears up, and does
        // not live on into the next test.
        gErrors.reset();
        ProgramFolderTest::TearDown();
    }

    // The file stays in place but holds 8192 equal bytes, so Connect finds it and fails on opening
    // it. That is a different path from a deleted file, which gives "Could not find file".
    void damageDatabase() { writeFile(QStringLiteral("quilry.dat"), QByteArray(8192, '\x5a')); }
};

} // namespace

TEST_F(DbcTest, ConnectsWithTheKeySetting)
{
    clsDBC dbc;
    dbc.Connect();
    ASSERT_TRUE(dbc.ConnectIs());
    // The second argument chooses the kind of recordset: true gives a read-only snapshot, false
    // one that can be written. The values in the braces are bound to the question marks in order.
    auto rs = dbc.ExecuteQuery(QStringLiteral("SELECT StyleName FROM Text_Styles WHERE UserID = ?"), true, {999});
    ASSERT_NE(rs, nullptr);
    EXPECT_GT(rs->RecordCount(), 0);
    EXPECT_TRUE(hook_.messages.empty());
    // The log has to be empty as well as the message list, because a failing query is logged
    // without any message.
    EXPECT_EQ(readFile(QStringLiteral("error.log")), "");
}

TEST_F(DbcTest, FailingQueriesAreLoggedSilentlyWithTheirSql)
{
    clsDBC dbc;
    dbc.Connect();
    // A failed select comes back as a null pointer and does not throw, so callers have to test the
    // result before using it.
    EXPECT_EQ(dbc.ExecuteQuery(QStringLiteral("SELECT * FROM Userz"), false), nullptr);
    // An action query returns nothing to check here; its failure can be seen only in the log read
    // below.
    dbc.ExecuteActionQuery(QStringLiteral("DELETE FROM Nowhere WHERE UserID = ?"), {5});
    EXPECT_TRUE(hook_.messages.empty());
    const QString log = readFile(QStringLiteral("error.log"));
    // Records in error.log end their lines with CR LF, and the error number stands directly under
    // the user message, so both are matched as one piece of text.
    EXPECT_TRUE(log.contains(QStringLiteral("User Message: There was an error executing the select query.\r\n"
                                            "Err.number: 3078")));
    EXPECT_TRUE(log.contains(QStringLiteral("Source: clsDBC.ExecuteActionQuery\r\n")));
    EXPECT_TRUE(log.contains(QStringLiteral("\"Other Information: SELECT * FROM Userz\"\r\n")));
    EXPECT_TRUE(log.contains(QStringLiteral("User Message: There was an error executing the action query.")));
    // The SQL is logged as it was passed in, with its question mark; the bound value 5 is not
    // filled in.
    EXPECT_TRUE(log.contains(QStringLiteral("\"Other Information: DELETE FROM Nowhere WHERE UserID = ?\"\r\n")));
}

TEST_F(DbcTest, SnapshotRefusesEditsAndDynasetWrites)
{
    clsDBC dbc;
    dbc.Connect();
    auto snapshot = dbc.ExecuteQuery(QStringLiteral("SELECT * FROM DEF_LISTS"), true);
    ASSERT_NE(snapshot, nullptr);
    // Errors from the recordset itself reach the caller as db::Error, unlike those of the two
    // query methods, which end in the log.
    EXPECT_THROW(snapshot->Edit(), db::Error);

    auto dynaset = dbc.ExecuteQuery(QStringLiteral("SELECT * FROM DEF_LISTS"), false);
    dynaset->AddNew();
    dynaset->Fields(QStringLiteral("Caption")) = QStringLiteral("Birthdays");
    // AddNew starts a record and the field assignment fills it; the separate query below can find
    // it only once Update has stored it.
    dynaset->Update();
    // Asks in capitals for a caption stored as "Birthdays": text comparison in the database has to
    // ignore letter case for the count to be 1.
    auto check = dbc.ExecuteQuery(QStringLiteral("SELECT * FROM DEF_LISTS WHERE Caption = ?"), true,
                                  {QStringLiteral("BIRTHDAYS")});
    EXPECT_EQ(check->RecordCount(), 1);
}

TEST_F(DbcTest, MissingDatabaseIsShownOnceAndLaterQueriesComeBackEmpty)
{
    QFile::remove(path(QStringLiteral("quilry.dat")));
    clsDBC dbc;
    // The capture has to begin before Connect, since the error record is written during that call.
    testing::internal::CaptureStderr();
    dbc.Connect();
    const QString told = QString::fromStdString(testing::internal::GetCapturedStderr());
    EXPECT_FALSE(dbc.ConnectIs());
    ASSERT_EQ(hook_.messages.size(), 1u);
    EXPECT_TRUE(hook_.messages[0].prompt.contains(QStringLiteral("Could not find file")));
    // Without quilry.dat the folder is no installation: the record goes to
    // standard error, and no log is written into it.
    EXPECT_TRUE(told.contains(QStringLiteral("Source: clsDBC.Connect\n"))) << told.toStdString();
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("error.log"))));
    // With no connection a query gives null and adds no message of its own, so the count stays at
    // the one that Connect showed.
    EXPECT_EQ(dbc.ExecuteQuery(QStringLiteral("SELECT * FROM USERS"), true), nullptr);
    EXPECT_EQ(hook_.messages.size(), 1u);
}

TEST_F(DbcTest, DamagedDatabaseGetsOneRepairAttempt)
{
    damageDatabase();
    // A script that does nothing stands in for the compaction program. It has to exist and be
    // executable, or its failed start would add a third message, as in the wrong key test.
    writeFile(QStringLiteral("compact"), "#!/bin/sh\n");
    QFile::setPermissions(path(QStringLiteral("compact")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    clsDBC dbc;
    dbc.Connect();
    EXPECT_FALSE(dbc.ConnectIs());
    // The second failure to open must not start the program again: one start for two failed
    // attempts.
    ASSERT_EQ(hook_.started.size(), 1u);
    EXPECT_EQ(hook_.started[0].program, path(QStringLiteral("compact")));
    EXPECT_TRUE(hook_.started[0].arguments.isEmpty());

    ASSERT_EQ(hook_.messages.size(), 2u);
    EXPECT_TRUE(hook_.messages[0].prompt.contains(
        QStringLiteral("\r\nThe primary database is corrupted.  The program will now repair all relationships.\r\n")));
    EXPECT_TRUE(hook_.messages[0].prompt.contains(QStringLiteral("Cannot open database")));
    // The second message reports the failure after the repair, so it must not announce another
    // one.
    EXPECT_FALSE(hook_.messages[1].prompt.contains(QStringLiteral("repair")));
    const QString log = readFile(QStringLiteral("error.log"));
    // Each of the two failed attempts leaves its own record: the first opening and the one after
    // the repair.
    EXPECT_EQ(log.count(QStringLiteral("Err.number: 3049")), 2);
}

TEST_F(DbcTest, WrongKeyIsReportedAsAnUnreadableDatabase)
{
    // The setting has to be on disk before Connect runs. The database itself is intact here; only
    // the key differs.
    writeFile(QStringLiteral("quilry.ini"), "[Database]\nDatabasePassword=not_the_key\n");
    clsDBC dbc;
    dbc.Connect();
    EXPECT_FALSE(dbc.ConnectIs());
    // Without the compaction program the failed start is reported too, by
    // the program's name.
    ASSERT_EQ(hook_.messages.size(), 3u);
    // The failed start is the middle one of the three messages, after the first failure to open.
    EXPECT_TRUE(hook_.messages[1].prompt.contains(QStringLiteral("\"compact\"")));
    // The key from the settings must not appear in anything shown or logged, whichever step
    // failed.
    for (const auto& m : hook_.messages) EXPECT_FALSE(m.prompt.contains(QStringLiteral("not_the_key")));
    EXPECT_FALSE(readFile(QStringLiteral("error.log")).contains(QStringLiteral("not_the_key")));
}

TEST_F(DbcTest, ReleasingAfterAFailedConnectionIsQuiet)
{
    QFile::remove(path(QStringLiteral("quilry.dat")));
    // Held by pointer so that the destructor runs at the reset below, inside the check, and not at
    // the end of the test.
    auto dbc = std::make_unique<clsDBC>();
    dbc->Connect();
    EXPECT_NO_THROW(dbc.reset());
}

// The queries a user waits for find their rows through an index of the
// shipped schema; a diary's day table gets its template's indexes.
TEST_F(DbcTest, HotQueriesAreServedByIndexes)
{
    clsDBC dbc;
    dbc.Connect();
    db::Database& database = *dbc.Database();
    // The cases below query ddAnn, so the table has to be made first; the copy has to bring the
    // indexes along with the columns.
    database.copyTableStructure(QStringLiteral("Diary_Template_Day"), QStringLiteral("ddAnn"));

    struct Case {
        const char* sql;
        // What every step of the plan must say: an index finds the rows, and
        // a covering one answers without reading the rows' bulky columns.
        const char* served;
    };
    // The texts are matched literally, so "USING INDEX" does not accept a step that says "USING
    // COVERING INDEX". The join asks only for "USING", which also accepts a lookup through the
    // primary key.
    const Case cases[] = {
        {"SELECT * FROM USERS INNER JOIN LOGINS ON USERS.UserID = LOGINS.UserID ORDER BY UserName", "USING"},
        {"SELECT * FROM OPTIONS WHERE UserID = ?", "USING INDEX"},
        {"SELECT * FROM PROG_INFO WHERE UserID = ?", "USING INDEX"},
        {"SELECT * FROM FILE_OPS WHERE UserID = ?", "USING INDEX"},
        {"SELECT TemplateCaption FROM TEMPLATES WHERE UserID = ? AND PendingDelete = 0", "USING INDEX"},
        {"SELECT COUNT(*) FROM NOTES WHERE UserID = ? AND PendingDelete <> 0", "USING COVERING INDEX"},
        {"SELECT COUNT(*) FROM LISTS WHERE UserID = ? AND PendingDelete <> 0", "USING COVERING INDEX"},
        {"SELECT COUNT(*) FROM CONTACTS WHERE UserID = ? AND PendingDelete <> 0", "USING COVERING INDEX"},
        {"SELECT COUNT(*) FROM GOAL_MANAGER WHERE UserID = ? AND PendingDelete <> 0", "USING COVERING INDEX"},
        {"SELECT COUNT(*) FROM HBox WHERE UserID = ? AND PendingDelete <> 0", "USING COVERING INDEX"},
        {"SELECT COUNT(*) FROM TEXT_STYLES WHERE UserID = ? AND PendingDelete <> 0", "USING COVERING INDEX"},
        {"SELECT COUNT(*) FROM ddAnn WHERE PendingDelete <> 0", "USING COVERING INDEX"},
        {"SELECT * FROM ddAnn WHERE DateVal = ?", "USING INDEX"},
        // A day by its date, the lowest DayID of that date outside the bin:
        // never a walk of the table in DayID order.
        {"SELECT * FROM ddAnn WHERE DateVal = ? AND PendingDelete = 0 ORDER BY DayID LIMIT 1", "USING INDEX"},
        {"SELECT DayID, DateVal, RatingID, Caption FROM ddAnn WHERE PendingDelete = 0 ORDER BY DateVal",
         "USING COVERING INDEX"},
        {"SELECT DateVal, RatingID FROM ddAnn WHERE DateVal BETWEEN ? AND ?", "USING INDEX"},
    };
    for (const Case& c : cases) {
        const QString sql = QString::fromLatin1(c.sql);
        // Counting question marks works because none of these statements has one inside a text
        // literal. The BETWEEN query, for example, gets two parameters.
        const int parameters = static_cast<int>(sql.count(QLatin1Char('?')));
        // The value 1 is only a filler: EXPLAIN QUERY PLAN describes how the statement would run
        // and does not fetch its rows.
        db::Params params(static_cast<size_t>(parameters), db::Value(1));
        auto plan = database.openRecordset(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, db::RecordsetKind::Snapshot,
                                           params);
        ASSERT_GT(plan->RecordCount(), 0) << c.sql;
        // A join has a step for each table, and every step has to pass, so one unindexed table is
        // enough to fail the case.
        for (plan->MoveFirst(); !plan->IsEOF(); plan->MoveNext()) {
            const QString step = plan->Fields(QStringLiteral("detail")).asText();
            // SQLite reports this step when no index delivers the requested order and the rows
            // have to be sorted separately. It names no index, so the loop moves on after the
            // failure and does not report the same step twice.
            if (step.startsWith(QLatin1String("USE TEMP B-TREE"))) {
                ADD_FAILURE() << c.sql << ": sorts outside an index";
                continue;
            }
            EXPECT_TRUE(step.contains(QLatin1String(c.served))) << c.sql << ": " << step.toStdString();
        }
    }
}
