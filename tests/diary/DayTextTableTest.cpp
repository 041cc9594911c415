/*
 * Checks that a diary's day table and its packed side table say the same after inserts, updates,
 * deletes, rollbacks, bulk filling, reopening and repair. The fixture reads both tables through
 * one query text, once with the plain column and once unpacking the stored one, so a test compares
 * two lists of strings. Days are written straight to the day table, which leaves the copying to
 * triggers, to an active Filling or to Attach. Calling restart() connects again, and that is the
 * step at which absent or altered sets are expected to be built.
 */
#include "accounts/clsNewAccount.h"
#include "core/Globals.h"
#include "core/clsDBC.h"
#include "core/clsProgramInfo.h"
#include "diary/DayTextTable.h"
#include "diary/clsDiaryMgr.h"
#include "exchange/clsFind.h"
#include "platform/db/Database.h"
#include "platform/db/Identifier.h"
#include "platform/db/Recordset.h"
#include "support/TwoAccountsFixture.h"

#include <QStringList>
#include <functional>
#include <sqlcipher/sqlite3.h>

namespace {

class DayTextTableTest : public TwoAccountsFixture {
protected:
    void SetUp() override
    {
        TwoAccountsFixture::SetUp();
        gDiaryMgr = std::make_unique<clsDiaryMgr>();
    }
    void TearDown() override
    {
        // Released before the base fixture tears down, so the manager does not outlive the setup
        // it was created on.
        gDiaryMgr.reset();
        TwoAccountsFixture::TearDown();
    }

    // Asked of gDBC at the time of the call, so code that runs after restart() works on the
    // database object the new connection holds. Don't keep the reference across a restart.
    db::Database& base() { return *gDBC->Database(); }
    void restart() { gDBC->Connect(); }
    QString errorLog() const { return readFile(QStringLiteral("error.log")); }

    // Joins the fields of a record with '|', so whole results compare in one EXPECT_EQ and a
    // mismatch prints complete rows. A query without records gives an empty list, and two empty
    // lists are equal, which is why some tests check the size as well.
    QStringList rows(const QString& sql)
    {
        QStringList all;
        auto rs = base().openRecordset(sql, db::RecordsetKind::Snapshot);
        for (; !rs->IsEOF(); rs->MoveNext()) {
            QStringList fields;
            for (int i = 0; i < rs->FieldCount(); ++i) fields << rs->Fields(i).asText();
            all << fields.join(QLatin1Char('|'));
        }
        return all;
    }
    // %1 is the table and %2 the expression that yields the text, filled in one pass. The other
    // columns have the same names in both tables, and the order by DayID makes the two lists line
    // up row by row.
    static QString searched(const QString& table, const QString& text = QStringLiteral("CleanText"))
    {
        return QStringLiteral("SELECT DayID, PendingDelete, DateVal, DateCreated, DateUpdated, Caption, %2 "
                              "FROM \"%1\" ORDER BY DayID")
            .arg(table, text);
    }
    // What search reads of the days, as the day table holds it.
    QStringList days(const QString& table) { return rows(searched(table)); }
    // ... and as the side table holds it.
    QStringList side(const QString& table)
    {
        // UNPACK_TEXT has to cope with rows stored as blobs and rows stored as plain text, since a
        // table can hold both at once.
        return rows(searched(DayTextTable::NameFor(table), QStringLiteral("UNPACK_TEXT(PackedText)")));
    }

    // Writes only the day table, with one date used for DateVal, DateCreated and DateUpdated.
    // DayID is left to the database, and the tests count on 1, 2, 3 in the order of the calls on a
    // new table. The table name goes in by arg() because SQL identifiers can't be bound as
    // parameters.
    void addDay(const QString& table, const QString& date, const QString& text, const QString& keywords = {})
    {
        base().execute(QStringLiteral("INSERT INTO \"%1\" (DateVal, DiaryEntry, CleanText, Caption, DateCreated, "
                                      "DateUpdated, PendingDelete) VALUES (?, ?, ?, ?, ?, ?, 0)")
                           .arg(table),
                       {date, QStringLiteral("{\\rtf1 ") + text + QLatin1Char('}'), text, keywords, date, date});
    }
    // Adds the DIARY_MANAGER row alone and creates no table, so a test can register a table it
    // copied itself, one of the wrong shape, or a name with no table behind it.
    void registerDiary(const QString& table, int daily = 1)
    {
        base().execute(QStringLiteral("INSERT INTO DIARY_MANAGER (UserID, DiaryName, TableName, DailyDiary) "
                                      "VALUES (?, ?, ?, ?)"),
                       {user, table, table, daily});
    }
    // SQLite raises this counter when the schema changes, so two equal readings mean that no table
    // or trigger was created or dropped in between.
    int schemaVersion() { return static_cast<int>(base().scalar(QStringLiteral("PRAGMA schema_version")).toLong()); }
};

TEST_F(DayTextTableTest, TheSideTableFollowsEveryWriteOfTheDays)
{
    ASSERT_EQ(gDiaryMgr->DoNewDailyDiary(QStringLiteral("Travel"), 0), clsDiaryMgr::kCreated);
    const QString t = QStringLiteral("ddTravel");
    ASSERT_TRUE(DayTextTable::IsAttached(base(), t));
    const auto sql = [&](const char* text) { return QString::fromLatin1(text).arg(t); };
    // The steps build on one another and can't be reordered: the first creates days 1 to 3, later
    // ones address them by those keys, and the key change turns day 1 into day 40. That change
    // must move the side row too, not leave one behind under the old key.
    const struct {
        const char* what;
        std::function<void()> step;
    } steps[] = {
        {"days written", [&] {
             addDay(t, QStringLiteral("2026-03-01 00:00:00"), QStringLiteral("By the river"), QStringLiteral("walk"));
             addDay(t, QStringLiteral("2026-03-02 00:00:00"), QStringLiteral("Caf\u00e9 at noon"));
             addDay(t, QStringLiteral("2026-03-03 00:00:00"), QString());
         }},
        {"a day's text saved", [&] {
             base().execute(sql("UPDATE \"%1\" SET DiaryEntry = '{\\rtf1 x}', CleanText = 'Rain all day', "
                                "DateUpdated = '2026-03-09 10:00:00' WHERE DayID = 2"));
         }},
        {"only the rich text and colour changed", [&] {
             // Neither column written here is in the side table, so its row for day 1 has to come
             // through unchanged.
             base().execute(sql("UPDATE \"%1\" SET DiaryEntry = '{\\rtf1 y}', BackColor = 255 WHERE DayID = 1"));
         }},
        {"a day moved to the bin and its date changed", [&] {
             base().execute(sql("UPDATE \"%1\" SET PendingDelete = 1 WHERE DayID = 3"));
             base().execute(sql("UPDATE \"%1\" SET DateVal = '2025-01-01 00:00:00' WHERE DayID = 1"));
         }},
        {"a day saved through a recordset", [&] {
             // Takes the recordset's own write path instead of an UPDATE statement written by the
             // test. The side table must follow that as well.
             auto rs = base().openRecordset(sql("SELECT * FROM \"%1\" WHERE DayID = 2"));
             rs->Edit();
             rs->Fields(QStringLiteral("CleanText")) = QStringLiteral("Snow");
             rs->Fields(QStringLiteral("Caption")) = QStringLiteral("cold");
             rs->Update();
         }},
        {"a day's key changed", [&] { base().execute(sql("UPDATE \"%1\" SET DayID = 40 WHERE DayID = 1")); }},
        {"a day deleted", [&] { base().execute(sql("DELETE FROM \"%1\" WHERE DayID = 3")); }},
        {"writes undone with their transaction", [&] {
             // What triggers write belongs to the transaction of the statement that fired them, so
             // the rollback has to take back the new day and the changed text in both tables
             // together.
             db::Transaction transaction(base());
             addDay(t, QStringLiteral("2026-04-01 00:00:00"), QStringLiteral("gone"));
             base().execute(sql("UPDATE \"%1\" SET CleanText = 'gone too' WHERE DayID = 2"));
             transaction.rollback();
         }},
    };
    // Comparing after every step, under the step's name, shows which write broke the match. At the
    // end two days are left: day 2 with the text Snow and keyword cold, and day 40, once day 1,
    // with its date moved to 2025. Day 3 was deleted and the day dated 2026-04-01 was rolled back.
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        s.step();
        EXPECT_EQ(side(t), days(t));
    }
    // Read as the program reads them: dates and Booleans typed.
    EXPECT_EQ(days(t), (QStringList{QStringLiteral("2|False|3/2/2026|3/2/2026|3/9/2026 10:00:00 AM|cold|Snow"),
                                    QStringLiteral("40|False|1/1/2025|3/1/2026|3/1/2026|walk|By the river")}));
}

TEST_F(DayTextTableTest, EveryWayADailyDiaryIsMadeGivesItsTableTheSideTable)
{
    ASSERT_EQ(gDiaryMgr->DoNewDailyDiary(QStringLiteral("Work"), 0), clsDiaryMgr::kCreated);
    ASSERT_EQ(gDiaryMgr->DoNewFFDiary(QStringLiteral("Ideas"), 0), clsDiaryMgr::kCreated);
    clsNewAccount imported;
    // The import returns the name of the table it made, and the later checks use that name instead
    // of building one from the user's.
    const QString fromImport = imported.DoNewDailyDiaryFromImport(static_cast<qint32>(user), QStringLiteral("ann"));
    ASSERT_TRUE(base().tableExists(fromImport));
    EXPECT_TRUE(DayTextTable::IsAttached(base(), QStringLiteral("ddWork")));
    EXPECT_TRUE(DayTextTable::IsAttached(base(), fromImport));
    // A diary made by DoNewFFDiary gets no side table, so the test looks for the bare table name
    // and not for an attached set.
    EXPECT_FALSE(base().tableExists(DayTextTable::NameFor(QStringLiteral("ffIdeas"))));
    // The import's days reach the side table as they are written.
    addDay(fromImport, QStringLiteral("1999-12-31 00:00:00"), QStringLiteral("Old year"), QStringLiteral("party"));
    EXPECT_EQ(side(fromImport), days(fromImport));
    // Without this the comparison above would also pass if both tables were empty.
    EXPECT_EQ(side(fromImport).size(), 1);
    EXPECT_EQ(errorLog(), QString());
}

TEST_F(DayTextTableTest, TheProgramPacksTheTextAndAnyOtherWriterOfTheDaysStillCan)
{
    ASSERT_EQ(gDiaryMgr->DoNewDailyDiary(QStringLiteral("Travel"), 0), clsDiaryMgr::kCreated);
    const QString t = QStringLiteral("ddTravel");
    // typeof() reports SQLite's storage class for the value: blob when the text was packed, text
    // when it was stored as it is.
    const auto stored = [&](int day) {
        return base()
            .scalar(QStringLiteral("SELECT typeof(PackedText) FROM \"%1\" WHERE DayID = ?").arg(DayTextTable::NameFor(t)),
                    {qint64(day)})
            .asText();
    };
    addDay(t, QStringLiteral("2026-03-01 00:00:00"), QStringLiteral("By the river"));
    EXPECT_EQ(stored(1), QStringLiteral("blob"));
    // A later connection of the program packs too.
    restart();
    addDay(t, QStringLiteral("2026-03-02 00:00:00"), QStringLiteral("Rain"));
    // Sends an existing day through the update path on the new connection, while the line above
    // tests the insert path. Both must leave a blob.
    base().execute(QStringLiteral("UPDATE ddTravel SET CleanText = 'Snow by the river' WHERE DayID = 1"));
    EXPECT_EQ(stored(1), QStringLiteral("blob"));
    EXPECT_EQ(stored(2), QStringLiteral("blob"));

    // A program that knows nothing of packing writes days as before.
    sqlite3* other = nullptr;
    // SQL functions registered on one SQLite connection are not available on another. This raw
    // connection therefore can't pack, yet its writes to the day table must succeed and still
    // reach the side table.
    ASSERT_EQ(sqlite3_open_v2(base().path().toUtf8().constData(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    const QByteArray key = db::passwordFromConnect(clsProgramInfo().DatabasePassword()).toUtf8();
    // SQLCipher needs the key before the first statement that reads the file, otherwise that
    // statement fails.
    ASSERT_EQ(sqlite3_key(other, key.constData(), static_cast<int>(key.size())), SQLITE_OK);
    char* failure = nullptr;
    // Runs both statements in turn and stops at the first error. The insert becomes day 3, and the
    // update replaces the text of day 2, which the program had packed.
    const int rc = sqlite3_exec(other,
                                "INSERT INTO ddTravel (DateVal, DiaryEntry, CleanText, Caption, DateCreated, "
                                "DateUpdated, PendingDelete) VALUES ('2026-03-03 00:00:00', '{\\rtf1 Fog}', "
                                "'Fog on the river', 'weather', '2026-03-03 00:00:00', '2026-03-03 00:00:00', 0); "
                                "UPDATE ddTravel SET CleanText = 'Rain, then sun' WHERE DayID = 2;",
                                nullptr, nullptr, &failure);
    EXPECT_EQ(rc, SQLITE_OK) << (failure ? failure : "");
    // The message is allocated by SQLite and so is released with its own function, after the check
    // above has printed it. Passing null, as after success, does nothing.
    sqlite3_free(failure);
    sqlite3_close(other);
    // Day 2 went from blob to text through the outside update. Day 1 was not touched, so the side
    // table now mixes both forms, and the comparison and search below run on that mixture.
    EXPECT_EQ(stored(2), QStringLiteral("text"));
    EXPECT_EQ(stored(3), QStringLiteral("text"));
    EXPECT_EQ(side(t), days(t));
    // Packed or not, the search finds what the days say.
    auto found = clsFind().SearchDiary(t, QStringLiteral("river"), false);
    ASSERT_TRUE(found);
    QStringList keys;
    for (; !found->IsEOF(); found->MoveNext()) keys << found->Fields(QStringLiteral("DayID")).asText();
    // Day 1 holds "Snow by the river" as a blob and day 3 "Fog on the river" as text, so both
    // forms are searched. Day 2 now reads "Rain, then sun" and must not be found by its former
    // content.
    EXPECT_EQ(keys, (QStringList{QStringLiteral("1"), QStringLiteral("3")}));
}

TEST_F(DayTextTableTest, DaysFilledInAsTheyGoInGiveTheSideTableAttachingWouldBuild)
{
    const QString filled = QStringLiteral("ddFilled");
    const QString attached = QStringLiteral("ddAttached");
    for (const QString& table : {filled, attached}) {
        // Copying the template gives a day table without a side table, which DoNewDailyDiary would
        // have attached at once. Both routes thus start from the same state.
        base().copyTableStructure(QStringLiteral("Diary_Template_Day"), table);
        registerDiary(table);
    }
    const auto addDays = [&](const QString& table) {
        addDay(table, QStringLiteral("2026-03-01 00:00:00"), QStringLiteral("By the river"), QStringLiteral("walk"));
        // In UTF-8 the accented letter takes two bytes and the emoji four, while QString holds the
        // emoji as two units. A packing that confused characters, units and bytes would return a
        // different text here, and the 3000 letters make the value long.
        addDay(table, QStringLiteral("2026-03-02 00:00:00"), QStringLiteral("Caf\u00e9 \U0001F600 ") +
                                                                  QString(3000, QLatin1Char('x')));
        addDay(table, QStringLiteral("2026-03-03 00:00:00"), QString());
        // Names only two columns, leaving text, keywords and times to their defaults, and puts the
        // day in the bin. Such a day still belongs in the side table, hence the count of four
        // below.
        base().execute(QStringLiteral("INSERT INTO \"%1\" (DateVal, PendingDelete) VALUES ('2026-03-04', 1)").arg(table));
    };
    {
        db::Transaction transaction(base());
        // Must exist before the first day is written, because it handles days as they go in.
        // Finish() comes after the last day and before the commit, so days and side table are
        // saved together.
        DayTextTable::Filling filling(base(), filled);
        addDays(filled);
        filling.Finish();
        transaction.commit();
    }
    addDays(attached);
    // The other route: the days are already there, and Attach has to copy them in one go.
    ASSERT_TRUE(DayTextTable::Attach(base(), attached));
    // Compares the storage class besides the content. UNPACK_TEXT alone would hide a difference
    // such as one route packing a text that the other stored plain.
    const auto stored = [&](const QString& table) {
        return rows(QStringLiteral("SELECT DayID, PendingDelete, DateVal, DateCreated, DateUpdated, Caption, "
                                   "typeof(PackedText), UNPACK_TEXT(PackedText) FROM \"%1\" ORDER BY DayID")
                        .arg(DayTextTable::NameFor(table)));
    };
    EXPECT_EQ(stored(filled), stored(attached));
    EXPECT_EQ(stored(filled).size(), 4);
    // Rows are ordered by DayID, so index 1 is day 2, the long text.
    EXPECT_TRUE(stored(filled).at(1).contains(QStringLiteral("|blob|"))) << "the text is packed";
    EXPECT_TRUE(DayTextTable::IsAttached(base(), filled));
    // ... and kept in step from then on by the triggers in the file alone.
    base().execute(QStringLiteral("UPDATE ddFilled SET CleanText = 'Snow' WHERE DayID = 1"));
    addDay(filled, QStringLiteral("2026-03-05 00:00:00"), QStringLiteral("later"));
    EXPECT_EQ(side(filled), days(filled));
    // sqlite_temp_master lists the temporary objects of this connection. What a Filling sets up
    // under names ending in "filling" has to be gone after Finish(), or later inserts would still
    // pass through it.
    EXPECT_EQ(base().scalar(QStringLiteral("SELECT count(*) FROM sqlite_temp_master WHERE name LIKE '%filling'")).toLong(),
              0);

    // A filling undone with its transaction leaves nothing behind.
    const QString undone = QStringLiteral("ddUndone");
    base().copyTableStructure(QStringLiteral("Diary_Template_Day"), undone);
    {
        // Declared before the Filling and so destroyed after it. The Filling is still alive when
        // rollback() runs and is destroyed without Finish(), so its destructor has to work after
        // the transaction has ended.
        db::Transaction transaction(base());
        DayTextTable::Filling filling(base(), undone);
        addDay(undone, QStringLiteral("2026-03-01 00:00:00"), QStringLiteral("gone"));
        transaction.rollback();
    }
    EXPECT_FALSE(base().tableExists(DayTextTable::NameFor(undone)));
    // The side table went with the rollback. A leftover trigger that still wrote to it would make
    // this ordinary insert fail.
    addDay(undone, QStringLiteral("2026-03-01 00:00:00"), QStringLiteral("written"));
    EXPECT_EQ(days(undone).size(), 1);
}

TEST_F(DayTextTableTest, AnOlderFileGetsItOnOpeningFilledWithTheDaysItHolds)
{
    // A table as earlier versions made it, with days; one whose set lost a
    // trigger and went out of step; one that has it whole.
    base().copyTableStructure(QStringLiteral("Diary_Template_Day"), QStringLiteral("ddOld"));
    registerDiary(QStringLiteral("ddOld"));
    // Gives days 1 to 30, dated 2000-01-01 to 2000-01-30. Keywords go to the ten days where i is a
    // multiple of three, so both filled and empty captions are copied.
    for (int i = 0; i < 30; ++i)
        addDay(QStringLiteral("ddOld"), QDate(2000, 1, 1).addDays(i).toString(QStringLiteral("yyyy-MM-dd 00:00:00")),
               QStringLiteral("day %1").arg(i), i % 3 ? QString() : QStringLiteral("kw"));
    // Day 4 is the one with i = 3. Being in the bin doesn't keep it out of the side table, which
    // must still count 30 rows after the restart.
    base().execute(QStringLiteral("UPDATE ddOld SET PendingDelete = 1 WHERE DayID = 4"));
    ASSERT_FALSE(DayTextTable::IsAttached(base(), QStringLiteral("ddOld")));

    ASSERT_EQ(gDiaryMgr->DoNewDailyDiary(QStringLiteral("Broken"), 0), clsDiaryMgr::kCreated);
    addDay(QStringLiteral("ddBroken"), QStringLiteral("2020-02-02 00:00:00"), QStringLiteral("first"));
    // With the update trigger gone, the next statement changes the day table alone: the side table
    // keeps "first" while the day says "changed". Putting the trigger back would not be enough, so
    // the rows have to be built anew too.
    base().execute(QStringLiteral("DROP TRIGGER \"DayText_ddBroken_update\""));
    base().execute(QStringLiteral("UPDATE ddBroken SET CleanText = 'changed'"));
    ASSERT_NE(side(QStringLiteral("ddBroken")), days(QStringLiteral("ddBroken")));

    ASSERT_EQ(gDiaryMgr->DoNewDailyDiary(QStringLiteral("Whole"), 0), clsDiaryMgr::kCreated);
    addDay(QStringLiteral("ddWhole"), QStringLiteral("2020-02-02 00:00:00"), QStringLiteral("kept"));
    // Names no day table of the program's can have are passed over.
    registerDiary(QStringLiteral("dd\"; DROP TABLE USERS; --"));
    // This table exists but has none of the day columns, whereas ddGone below is registered
    // without any table. Neither may stop the connection from opening.
    base().execute(QStringLiteral("CREATE TABLE ddOdd (x INTEGER)"));
    registerDiary(QStringLiteral("ddOdd"));
    registerDiary(QStringLiteral("ddGone"));

    restart();

    ASSERT_TRUE(gDBC->ConnectIs());
    for (const QString& table : {QStringLiteral("ddOld"), QStringLiteral("ddBroken"), QStringLiteral("ddWhole")}) {
        SCOPED_TRACE(table.toStdString());
        EXPECT_TRUE(DayTextTable::IsAttached(base(), table));
        EXPECT_EQ(side(table), days(table));
    }
    EXPECT_EQ(side(QStringLiteral("ddOld")).size(), 30);
    // ... and kept in step from then on.
    addDay(QStringLiteral("ddOld"), QStringLiteral("2001-01-01 00:00:00"), QStringLiteral("later"));
    EXPECT_EQ(side(QStringLiteral("ddOld")), days(QStringLiteral("ddOld")));
    EXPECT_TRUE(base().tableExists(QStringLiteral("USERS")));
    EXPECT_FALSE(DayTextTable::IsAttached(base(), QStringLiteral("ddOdd")));
    const QString log = errorLog();
    // The table without the columns of days is named in the log; the
    // others are no tables at all.
    EXPECT_EQ(log.count(QStringLiteral("Source: DayTextTable.AddMissing")), 1) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("DROP TABLE"))) << "the log names the diary, not the stored text";

    // Later starts find every set whole and change nothing.
    const int upgraded = schemaVersion();
    restart();
    // The counter was read after the restart that did the building. A set dropped and created
    // again by the second restart would raise it, even if the result looked the same.
    EXPECT_EQ(schemaVersion(), upgraded);
}

// A set whose names are all there but whose columns or triggers are not
// the ones the program writes (an earlier version's, or a damaged file's) is
// built again on opening: days are written to the diary again, and its
// search finds them.
TEST_F(DayTextTableTest, ASetOfOtherColumnsOrTriggersIsBuiltAgain)
{
    QString t;  // the case's diary table
    // This and the next two lambdas capture t by reference and read it when called, so the loop
    // must set t before it runs a case's damage.
    const auto sideName = [&] { return DayTextTable::NameFor(t); };
    // Replaces the side table by one with other columns and refills it from the diary. The select
    // list in "from" must match "columns" in order, after DayID. The triggers belong to the day
    // table, so dropping the side table leaves them in place, and a case that needs others
    // replaces them itself.
    const auto remake = [&](const QString& columns, const QString& from) {
        base().execute(QStringLiteral("DROP TABLE \"%1\"").arg(sideName()));
        base().execute(QStringLiteral("CREATE TABLE \"%1\" (DayID INTEGER PRIMARY KEY, %2)").arg(sideName(), columns));
        base().execute(QStringLiteral("INSERT INTO \"%1\" SELECT DayID, %2 FROM \"%3\"").arg(sideName(), from, t));
    };
    // Keeps the trigger's name and changes only its body, so a check by name sees nothing. In the
    // body %1 stands for the day table and %2 for the side table, and both are filled before the
    // body goes into the CREATE statement.
    const auto replaceTrigger = [&](const char* kind, const QString& body) {
        const QString name = sideName() + QLatin1Char('_') + QLatin1String(kind);
        base().execute(QStringLiteral("DROP TRIGGER \"%1\"").arg(name));
        base().execute(QStringLiteral("CREATE TRIGGER \"%1\" %2").arg(name, body.arg(t, sideName())));
    };
    const QString earlierColumns = QStringLiteral("PendingDelete, DateVal, DateCreated, DateUpdated, Caption, CleanText");
    const struct {
        const char* what;
        std::function<void()> damage;
    } cases[] = {
        {"an earlier version's set, holding the plain text as it is", [&] {
             // This set is consistent in itself: the table has CleanText, and the insert and
             // update triggers put in below write to it. Only comparing the definitions with the
             // program's own reveals that it has to be replaced.
             remake(QStringLiteral("PendingDelete BOOLEAN DEFAULT 0, DateVal DATETEXT, DateCreated DATETEXT, "
                                   "DateUpdated DATETEXT, Caption TEXT COLLATE NOCASE, CleanText TEXT COLLATE NOCASE"),
                    earlierColumns);
             replaceTrigger("insert", QStringLiteral("AFTER INSERT ON \"%1\" BEGIN INSERT OR REPLACE INTO \"%2\" "
                                                     "(DayID, ") + earlierColumns + QStringLiteral(
                                                     ") VALUES (NEW.DayID, NEW.PendingDelete, NEW.DateVal, "
                                                     "NEW.DateCreated, NEW.DateUpdated, NEW.Caption, NEW.CleanText); END"));
             replaceTrigger("update", QStringLiteral("AFTER UPDATE OF CleanText ON \"%1\" BEGIN UPDATE \"%2\" SET "
                                                     "CleanText = NEW.CleanText WHERE DayID = NEW.DayID; END"));
         }},
        {"a side table that lost a column", [&] {
             // Caption is missing while the triggers stay as the program made them, so the fault
             // lies in the table alone.
             remake(QStringLiteral("PendingDelete, DateVal, DateCreated, DateUpdated, PackedText"),
                    QStringLiteral("PendingDelete, DateVal, DateCreated, DateUpdated, PACK_TEXT(CleanText)"));
         }},
        {"a trigger that writes nothing", [&] {
             // The table is untouched and the trigger present, but new days would silently stay
             // out of the side table.
             replaceTrigger("insert", QStringLiteral("AFTER INSERT ON \"%1\" BEGIN SELECT 1; END"));
         }},
    };
    int number = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case gets its own diary, ddTravel1 to ddTravel3, so a set repaired in one case
        // plays no part in the next.
        const QString diary = QStringLiteral("Travel%1").arg(++number);
        t = QStringLiteral("dd") + diary;
        ASSERT_EQ(gDiaryMgr->DoNewDailyDiary(diary, 0), clsDiaryMgr::kCreated);
        addDay(t, QStringLiteral("2026-03-01 00:00:00"), QStringLiteral("By the river"));
        c.damage();
        // Guards the premise: had the damage gone unnoticed here, the restart would have nothing
        // to repair and the checks after it would prove little.
        ASSERT_FALSE(DayTextTable::IsAttached(base(), t));

        restart();

        ASSERT_TRUE(DayTextTable::IsAttached(base(), t));
        // The insert and the update that follows run through both rebuilt triggers. Day 1 changes
        // from "By the river" to "Rain by the river" and day 2 is new, so the search for "river"
        // must return both keys.
        addDay(t, QStringLiteral("2026-05-05 00:00:00"), QStringLiteral("Boats on the river"));
        base().execute(QStringLiteral("UPDATE \"%1\" SET CleanText = 'Rain by the river' WHERE DayID = 1").arg(t));
        EXPECT_EQ(side(t), days(t));
        EXPECT_EQ(side(t).size(), 2);
        auto found = clsFind().SearchDiary(t, QStringLiteral("river"), false);
        ASSERT_TRUE(found);
        QStringList keys;
        for (; !found->IsEOF(); found->MoveNext()) keys << found->Fields(QStringLiteral("DayID")).asText();
        EXPECT_EQ(keys, (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    }
    EXPECT_FALSE(errorLog().contains(QStringLiteral("PackedText"))) << errorLog().toStdString();
}

} // namespace
