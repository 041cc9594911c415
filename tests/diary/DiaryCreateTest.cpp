/*
 * Checks how daily and free-form diaries are created from a typed name. Each creation has to yield
 * a row in the register table, an empty copy of the template for its kind and, for a free-form
 * diary, a first tree. The tests compare the manager's result codes with the rows and tables found
 * in the database, and also with the manager's own register, which it keeps in memory. Refused
 * names and forced failures must leave rows, tables and register as they were.
 */
#include "core/Globals.h"
#include "core/clsDBC.h"
#include "core/clsUserOptions.h"
#include "diary/DiaryTableName.h"
#include "diary/clsDiaryMgr.h"
#include "support/TwoAccountsFixture.h"

namespace {

// Diaries are created for the account in user; other stands for a second account whose names and
// tables may get in the way.
class DiaryCreateTest : public TwoAccountsFixture {
protected:
    void SetUp() override
    {
        TwoAccountsFixture::SetUp();
        // The manager remembers the register once it has read it, so each test gets a new one and
        // sees nothing of an earlier test.
        gDiaryMgr = std::make_unique<clsDiaryMgr>();
    }

    db::Database& database() { return *gDBC->Database(); }
    clsDiaryMgr& manager() { return *gDiaryMgr; }
    QString errorLog() const { return readFile(QStringLiteral("error.log")); }

    // Ann's diary rows: "name|table|daily|template|deleted", oldest first.
    QStringList diaries()
    {
        QStringList rows;
        auto rs = database().openRecordset(QStringLiteral("SELECT DiaryName, TableName, DailyDiary, "
                                                          "DefaultTemplateID, DeletedIs FROM DIARY_MANAGER "
                                                          "WHERE UserID = ? ORDER BY DiaryID"),
                                           db::RecordsetKind::Snapshot, {user});
        for (; !rs->IsEOF(); rs->MoveNext()) {
            QStringList row;
            for (const char* field : {"DiaryName", "TableName", "DailyDiary", "DefaultTemplateID", "DeletedIs"}) {
                const db::Value value = rs->Fields(QLatin1String(field));
                // Booleans are written as 1 or 0, so a case can spell its expected row as plain
                // text, such as My Diary!|ddMyDiary|1|5|0.
                row << (value.kind() == db::Value::Kind::Boolean ? QString::number(value.toBool() ? 1 : 0)
                                                                 : value.asText());
            }
            rows << row.join(QLatin1Char('|'));
        }
        return rows;
    }
    long count(const QString& table)
    {
        // A table name cannot be a bound parameter, so it is joined to the statement. Callers pass
        // fixed names.
        return static_cast<long>(database().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toLong());
    }
    QStringList columnsOf(const QString& table)
    {
        QStringList names;
        // The names keep the table's column order, so comparing two lists checks order as well as
        // names, but not types.
        for (const db::ColumnInfo& column : database().tableInfo(table).columns) names << column.name;
        return names;
    }
    // Writes just the register row. No table is made, and a manager that has already read the
    // register does not notice the new diary.
    long addDiary(long owner, const QString& name, const QString& table, bool daily)
    {
        database().execute(QStringLiteral("INSERT INTO DIARY_MANAGER (UserID, DiaryName, TableName, DailyDiary, "
                                          "DeletedIs) VALUES (?, ?, ?, ?, 0)"),
                           {owner, name, table, daily});
        return static_cast<long>(database().lastInsertId());
    }
};

TEST_F(DiaryCreateTest, TypedNamesGiveTheirTablesAndNamesInUseAreRefused)
{
    // The cases run in order and build on each other: a name is refused because an earlier case
    // took it. Spaces and punctuation drop out of the table name, quotes drop out of the diary
    // name too, and !!! leaves the bare prefix dd. The two kinds have different prefixes, so My
    // Diary! can exist once as each.
    const struct {
        const char* typed;
        bool daily;
        long templateID;
        long result;
        const char* row;  // the new row, "" when none is made
    } cases[] = {
        {"My Diary!", true, 5, clsDiaryMgr::kCreated, "My Diary!|ddMyDiary|1|5|0"},
        {"My-Diary", true, 0, clsDiaryMgr::kNameNotUnique, ""},  // the same table name
        {"My Diary!", false, 0, clsDiaryMgr::kCreated, "My Diary!|ffMyDiary|0|0|0"},
        {"It's mine", true, 0, clsDiaryMgr::kCreated, "Its mine|ddItsmine|1|0|0"},
        {"Say \"hi\"", false, 0, clsDiaryMgr::kCreated, "Say hi|ffSayhi|0|0|0"},
        {"!!!", true, 0, clsDiaryMgr::kCreated, "!!!|dd|1|0|0"},
        {"!!!", true, 0, clsDiaryMgr::kNameNotUnique, ""},
        {"...", false, 0, clsDiaryMgr::kCreated, "...|ff|0|0|0"},
        {"", true, 0, clsDiaryMgr::kNameMissing, ""},
        {"", false, 0, clsDiaryMgr::kNameMissing, ""},
    };
    QStringList expected;
    for (const auto& c : cases) {
        const QString typed = QString::fromUtf8(c.typed);
        SCOPED_TRACE((typed + (c.daily ? QStringLiteral(" (daily)") : QStringLiteral(" (free-form)"))).toStdString());
        EXPECT_EQ(c.daily ? manager().DoNewDailyDiary(typed, c.templateID)
                          : manager().DoNewFFDiary(typed, c.templateID),
                  c.result);
        // The list grows with each diary made. After a refusal it stays the same, so the
        // comparison also proves that no row was added.
        if (*c.row) expected << QString::fromUtf8(c.row);
        EXPECT_EQ(diaries(), expected);
    }
    // Each diary has its own empty table, a copy of its kind's template.
    EXPECT_EQ(columnsOf(QStringLiteral("ddMyDiary")), columnsOf(QStringLiteral("Diary_Template_Day")));
    EXPECT_EQ(columnsOf(QStringLiteral("ffMyDiary")), columnsOf(QStringLiteral("Diary_Template_FreeForm")));
    for (const char* table : {"ddMyDiary", "ffMyDiary", "ddItsmine", "ffSayhi", "dd", "ff"}) {
        SCOPED_TRACE(table);
        // The template gives its structure, not its rows.
        EXPECT_EQ(count(QLatin1String(table)), 0);
    }
    EXPECT_TRUE(hook_.messages.empty());
    EXPECT_TRUE(errorLog().isEmpty());
}

TEST_F(DiaryCreateTest, ANewDiaryIsInTheRegisterAtOnce)
{
    EXPECT_EQ(manager().TranslateDiaryIDFromFriendlyName(QStringLiteral("Trips")), 0);  // the register is read
    ASSERT_EQ(manager().DoNewDailyDiary(QStringLiteral("Trips"), 0), clsDiaryMgr::kCreated);
    // Found with another case than the one typed, and without a new manager: creating a diary
    // brings the register up to date.
    const long trips = manager().TranslateDiaryIDFromFriendlyName(QStringLiteral("trips"));
    EXPECT_GT(trips, 0);
    EXPECT_EQ(clsDiaryMgr::TranslateDiaryTableName(trips), QStringLiteral("ddTrips"));
    // For a daily diary both lookups give the same table.
    EXPECT_EQ(clsDiaryMgr::TranslateDailyTableName(trips), QStringLiteral("ddTrips"));
    EXPECT_TRUE(manager().IsDaily(trips));

    ASSERT_EQ(manager().DoNewFFDiary(QStringLiteral("Ideas"), 0), clsDiaryMgr::kCreated);
    const long ideas = manager().TranslateDiaryIDFromFriendlyName(QStringLiteral("Ideas"));
    EXPECT_FALSE(manager().IsDaily(ideas));
    // Its first tree: the root and one folder.
    EXPECT_EQ(database().scalar(QStringLiteral("SELECT TreeData FROM DIARY_TREE_STRUCTURE WHERE DiaryID = ?"), {ideas})
                  .asText(),
              QStringLiteral(",Free-Form Diary|R1\r\nR1,New Folder|Ch1"));
    EXPECT_EQ(count(QStringLiteral("ffIdeas")), 0);

    // A refused creation leaves the register as it was.
    addDiary(user, QStringLiteral("Sneaked in"), QStringLiteral("ddSneaked"), true);
    EXPECT_EQ(manager().DoNewDailyDiary(QStringLiteral("Trips"), 0), clsDiaryMgr::kNameNotUnique);
    EXPECT_EQ(manager().TranslateDiaryIDFromFriendlyName(QStringLiteral("Sneaked in")), 0);
    EXPECT_EQ(manager().TranslateDiaryIDFromFriendlyName(QStringLiteral("Trips")), trips);
}

TEST_F(DiaryCreateTest, TheChecksFollowTableNamesOfAllAccountsAndTheAccountsNames)
{
    // These four rows have no tables behind them. A name is therefore refused because of what the
    // register says, even where no such table exists.
    addDiary(user, QStringLiteral("MyDiary"), QStringLiteral("ffMyDiary"), false);
    addDiary(other, QStringLiteral("Bob's"), QStringLiteral("ddTaken"), true);
    // Its name and its table do not match, as after a renaming. A daily My Notes becomes MyNotes
    // for the check, which equals neither the name nor the table, so it is created.
    const long renamed = addDiary(user, QStringLiteral("My Notes"), QStringLiteral("ddOldNotes"), true);
    addDiary(other, QStringLiteral("Holiday"), QStringLiteral("ddBobHoliday"), true);

    // Table names are compared across both accounts, diary names just within the current one. The
    // order matters at the end: the free-form Holiday is allowed although the daily Holiday was
    // made right before it.
    const struct {
        const char* typed;
        bool daily;
        long result;
    } cases[] = {
        {"My Diary", true, clsDiaryMgr::kNameNotUnique},    // a free-form diary is called "MyDiary"
        {"my diary", true, clsDiaryMgr::kNameNotUnique},    // ... whatever the case
        {"Taken", true, clsDiaryMgr::kNameNotUnique},       // Bob's table
        {"TAKEN", false, clsDiaryMgr::kCreated},            // ffTAKEN is free
        {"My Diary", false, clsDiaryMgr::kNameNotUnique},   // ffMyDiary exists
        {"MyDiary", false, clsDiaryMgr::kNameNotUnique},
        {"My Notes", true, clsDiaryMgr::kCreated},          // named so, but its table is another
        {"Holiday", true, clsDiaryMgr::kCreated},           // only Bob has the name
        {"Holiday", false, clsDiaryMgr::kCreated},          // free-form diaries may share names
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const QString typed = QString::fromUtf8(c.typed);
        EXPECT_EQ(c.daily ? manager().DoNewDailyDiary(typed, 0) : manager().DoNewFFDiary(typed, 0), c.result);
    }
    // Two diaries of one account may end up with the same name, as long as their tables differ.
    EXPECT_EQ(database().scalar(QStringLiteral("SELECT COUNT(*) FROM DIARY_MANAGER WHERE UserID = ? AND "
                                               "DiaryName = 'My Notes'"),
                                {user})
                  .toLong(),
              2);
    EXPECT_TRUE(database().tableExists(QStringLiteral("ddMyNotes")));
    // The older diary still points to its own table after its namesake was created.
    EXPECT_EQ(clsDiaryMgr::TranslateDiaryTableName(renamed), QStringLiteral("ddOldNotes"));
    EXPECT_FALSE(database().tableExists(QStringLiteral("ddMyDiary")));
}

TEST_F(DiaryCreateTest, TheTableNameKeepsOnlySafeCharactersAndIsMadeUnique)
{
    // A table left over without a row, and a row whose table is missing.
    database().copyTableStructure(QStringLiteral("Diary_Template_Day"), QStringLiteral("ddTrip"));
    addDiary(other, QStringLiteral("Ghost"), QStringLiteral("ddGhost"), true);
    const struct {
        const char* typed;
        bool daily;
        const char* table;
    } cases[] = {
        {"Trip", true, "ddTrip2"},
        {"Café", false, "ffCaf"},
        {"Cafè", false, "ffCaf2"},  // another name, the same safe table name
        {"x]; DROP TABLE USERS; --", true, "ddxDROPTABLEUSERS"},
        {"Über/Ω", true, "ddber"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const QString typed = QString::fromUtf8(c.typed);
        // The lookup below needs the diary to exist, so a failed creation ends the test here.
        ASSERT_EQ(c.daily ? manager().DoNewDailyDiary(typed, 0) : manager().DoNewFFDiary(typed, 0),
                  clsDiaryMgr::kCreated);
        const long id = manager().TranslateDiaryIDFromFriendlyName(typed);
        EXPECT_EQ(clsDiaryMgr::TranslateDiaryTableName(id), QString::fromLatin1(c.table));
        EXPECT_TRUE(database().tableExists(QString::fromLatin1(c.table)));
    }
    EXPECT_TRUE(database().tableExists(QStringLiteral("USERS")));

    // The one naming rule of account creation and the diaries.
    EXPECT_EQ(NewDiaryTableName(database(), QStringLiteral("ddGhost")), QStringLiteral("ddGhost_2"));
    // This name has 72 characters, and its first 56 are registered as taken. The result is the
    // first 48 plus _2, 50 characters in all, so the suffix replaces the end of a long name and is
    // not cut off itself.
    const QString longName = QStringLiteral("dd") + QString(70, QLatin1Char('a'));
    addDiary(other, QStringLiteral("Long"), longName.left(56), true);
    const QString made = NewDiaryTableName(database(), longName);
    EXPECT_EQ(made, longName.left(48) + QStringLiteral("_2"));
}

// A name whose table keeps only some of its characters is refused a second
// time as any other name is: the table made from it is found by the name.
TEST_F(DiaryCreateTest, ANameWithCharactersNoTableHoldsIsStillUnique)
{
    // The table name drops the accented letter, so Café and Cafè look alike there. Their diary
    // names differ, and the second is created; typing either kind of My Café! a second time is
    // refused.
    const struct {
        const char* typed;
        bool daily;
        long result;
    } cases[] = {
        {"Café", false, clsDiaryMgr::kCreated},
        {"Café", false, clsDiaryMgr::kNameNotUnique},
        {"Cafè", false, clsDiaryMgr::kCreated},  // another name
        {"My Café!", true, clsDiaryMgr::kCreated},
        {"My Café!", true, clsDiaryMgr::kNameNotUnique},
        {"My-Café", true, clsDiaryMgr::kNameNotUnique},  // the same cleaned name
        {"My Café!", false, clsDiaryMgr::kCreated},      // the other kind
        {"My Café!", false, clsDiaryMgr::kNameNotUnique},
    };
    for (const auto& c : cases) {
        const QString typed = QString::fromUtf8(c.typed);
        SCOPED_TRACE((typed + (c.daily ? QStringLiteral(" (daily)") : QStringLiteral(" (free-form)"))).toStdString());
        EXPECT_EQ(c.daily ? manager().DoNewDailyDiary(typed, 0) : manager().DoNewFFDiary(typed, 0), c.result);
    }
    // One free-form "Café"; a daily and a free-form "My Café!".
    const std::pair<const char*, long> named[] = {{"Café", 1}, {"My Café!", 2}};
    // The name diaries is the expected count here and hides the fixture's method. The comparison
    // is exact, so Cafè does not add to the count of Café.
    for (const auto& [name, diaries] : named)
        EXPECT_EQ(database()
                      .scalar(QStringLiteral("SELECT COUNT(*) FROM DIARY_MANAGER WHERE DiaryName = ?"),
                              {QString::fromUtf8(name)})
                      .toLong(),
                  diaries)
            << name;
}

TEST_F(DiaryCreateTest, AFailedCreationLeavesNothingBehind)
{
    // Taken before anything is broken, to show at the end that no table was left over and that the
    // template is back.
    const QStringList before = database().tableNames();
    // Each case breaks another step: copying the table, adding the register row, writing the tree.
    // The last one uses a free-form diary because that kind gets a tree.
    const struct {
        const char* name;
        const char* breakIt;
        bool daily;
    } cases[] = {
        {"no template to copy", "DROP TABLE Diary_Template_Day", true},
        {"the row refused",
         "CREATE TRIGGER refuse BEFORE INSERT ON DIARY_MANAGER BEGIN SELECT RAISE(ABORT, 'refused'); END", true},
        {"the tree refused",
         "CREATE TRIGGER refuse BEFORE INSERT ON DIARY_TREE_STRUCTURE BEGIN SELECT RAISE(ABORT, 'refused'); END",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The damage is done inside a savepoint, so it can be undone before the next case. That is
        // also why both triggers can be called refuse.
        database().execute(QStringLiteral("SAVEPOINT broken"));
        database().execute(QString::fromLatin1(c.breakIt));
        const long result = c.daily ? manager().DoNewDailyDiary(QStringLiteral("Lost"), 0)
                                    : manager().DoNewFFDiary(QStringLiteral("Lost"), 0);
        EXPECT_EQ(result, clsDiaryMgr::kNotAdded);
        EXPECT_TRUE(diaries().isEmpty());
        EXPECT_EQ(database().scalar(QStringLiteral("SELECT COUNT(*) FROM DIARY_TREE_STRUCTURE")).toLong(), 0);
        // The table is made from the template before a later step fails in two of the cases, so
        // finding none shows that the copy was undone as well.
        EXPECT_FALSE(database().tableExists(c.daily ? QStringLiteral("ddLost") : QStringLiteral("ffLost")));
        // The register in memory must not know the diary either, or a later lookup would lead to a
        // table that is not there.
        EXPECT_EQ(manager().TranslateDiaryIDFromFriendlyName(QStringLiteral("Lost")), 0);
        // ROLLBACK TO undoes the damage but leaves the savepoint open; RELEASE then ends it.
        database().execute(QStringLiteral("ROLLBACK TO broken"));
        database().execute(QStringLiteral("RELEASE broken"));
    }
    EXPECT_EQ(database().tableNames(), before);
    // Both ways of creating a diary log the failure under their own name, and no message is shown;
    // the caller learns of it from kNotAdded.
    EXPECT_TRUE(errorLog().contains(QStringLiteral("clsDiaryMgr.DoNewDailyDiary")));
    EXPECT_TRUE(errorLog().contains(QStringLiteral("clsDiaryMgr.DoNewFFDiary")));
    EXPECT_TRUE(hook_.messages.empty());

    // Mended, the same name is free.
    EXPECT_EQ(manager().DoNewFFDiary(QStringLiteral("Lost"), 0), clsDiaryMgr::kCreated);
}

} // namespace
