#include "core/Globals.h"
#include "core/clsDBC.h"
#include "diary/DayTableIndexes.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "support/AccountFixture.h"

#include <QStringList>
#include <map>

namespace {

// The day look-up every step and tab makes.
const QString kDayQuery = QStringLiteral("SELECT DayID FROM %1 WHERE DateVal = ? AND PendingDelete = 0");

class DayTableIndexTest : public AccountFixture {
protected:
    db::Database& base() { return *gDBC->Database(); }

    // Opens the file again, as the next start of the program does.
    void restart() { gDBC->Connect(); }

    void addDiary(const db::Value& tableName, int daily = 1)
    {
        base().execute(QStringLiteral("INSERT INTO DIARY_MANAGER (UserID, DiaryName, TableName, DailyDiary) "
                                      "VALUES (1, 'Diary', ?, ?)"),
                       {tableName, daily});
    }

    QStringList rows(const QString& sql, const db::Params& params = {}, const QString& column = QStringLiteral("name"))
    {
        QStringList values;
        auto rs = base().openRecordset(sql, db::RecordsetKind::Snapshot, params);
        for (; !rs->IsEOF(); rs->MoveNext()) values << rs->Fields(column).asText();
        return values;
    }

    // The table's indexes by name, each with its columns.
    std::map<QString, QString> indexes(const QString& table)
    {
        std::map<QString, QString> found;
        for (const QString& name : rows(QStringLiteral("PRAGMA index_list(\"%1\")").arg(table)))
            found[name] = rows(QStringLiteral("PRAGMA index_info(\"%1\")").arg(name)).join(QStringLiteral(", "));
        return found;
    }

    // How the engine runs the day look-up on `table`.
    QString dayPlan(const QString& table)
    {
        return rows(QStringLiteral("EXPLAIN QUERY PLAN ") + kDayQuery.arg(table), {QStringLiteral("x")},
                    QStringLiteral("detail"))
            .join(QStringLiteral(" | "));
    }

    // A table of days as an earlier version made it: the template's copy
    // with the covering index taken away, and the bin's own index where that
    // version had one. Two days of the same date, the first in the bin.
    void makeOlderTable(const QString& table, bool binIndex)
    {
        base().copyTableStructure(QStringLiteral("Diary_Template_Day"), table);
        base().execute(QStringLiteral("DROP INDEX \"ix_%1_2\"").arg(table));
        // Nor had it the index of its days in the recycle bin.
        base().execute(QStringLiteral("DROP INDEX \"ix_%1_3\"").arg(table));
        if (binIndex) base().execute(QStringLiteral("CREATE INDEX \"ix_%1_2\" ON \"%1\" (PendingDelete)").arg(table));
        addDay(table, 1);
        addDay(table, 0);
    }
    void addDay(const QString& table, int pendingDelete)
    {
        base().execute(QStringLiteral("INSERT INTO \"%1\" (DateVal, DiaryEntry, Caption, PendingDelete) "
                                      "VALUES ('2026-03-04 00:00:00', '{\\rtf1 day}', 'walk', ?)")
                           .arg(table),
                       {pendingDelete});
    }

    // The template as an earlier version shipped it.
    void makeOlderTemplate()
    {
        base().execute(QStringLiteral("DROP INDEX ix_Diary_Template_Day_Days"));
        base().execute(
            QStringLiteral("CREATE INDEX ix_Diary_Template_Day_PendingDelete ON Diary_Template_Day (PendingDelete)"));
    }

    int schemaVersion() { return static_cast<int>(base().scalar(QStringLiteral("PRAGMA schema_version")).toLong()); }
    QString errorLog() const { return readFile(QStringLiteral("error.log")); }
};

TEST_F(DayTableIndexTest, TheUpgradeBuildsTheIndexTheShippedTemplateHas)
{
    EXPECT_EQ(indexes(DayTableIndexes::kTemplateTable).at(DayTableIndexes::kDaysIndex),
              DayTableIndexes::kDaysColumns);
}

TEST_F(DayTableIndexTest, AnOlderFolderGetsTheIndexOnOpening)
{
    const struct {
        const char* registered;  // as the diary list spells it
        const char* table;
        bool binIndex;
        const char* added;  // the index's name on the table
    } cases[] = {
        {"ddFirst", "ddFirst", false, "ix_ddFirst_2"},
        // The bin's index of its time holds the name a copy would give now.
        {"ddbin", "ddBin", true, "ix_ddBin_3"},
    };
    for (const auto& c : cases) {
        makeOlderTable(QString::fromLatin1(c.table), c.binIndex);
        addDiary(QString::fromLatin1(c.registered));
    }
    base().copyTableStructure(QStringLiteral("Diary_Template_Day"), QStringLiteral("ddNow"));
    addDiary(QStringLiteral("ddNow"));
    const auto current = indexes(QStringLiteral("ddNow"));
    ASSERT_EQ(current.at(QStringLiteral("ix_ddNow_2")), DayTableIndexes::kDaysColumns);
    makeOlderTemplate();

    restart();

    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        const QString table = QString::fromLatin1(c.table);
        const auto now = indexes(table);
        ASSERT_TRUE(now.count(QString::fromLatin1(c.added)));
        EXPECT_EQ(now.at(QString::fromLatin1(c.added)), DayTableIndexes::kDaysColumns);
        EXPECT_EQ(now.at(QStringLiteral("ix_%1_1").arg(table)), QStringLiteral("DateVal")) << "older indexes stay";
        // The start adds the index of the days in the recycle bin as well,
        // unless the table has one of their own kind.
        EXPECT_EQ(now.size(), 3u);
        EXPECT_TRUE(dayPlan(table).contains(QStringLiteral("COVERING INDEX ") + QString::fromLatin1(c.added)))
            << dayPlan(table).toStdString();
        EXPECT_EQ(rows(kDayQuery.arg(table), {QStringLiteral("2026-03-04 00:00:00")}, QStringLiteral("DayID")),
                  QStringList{QStringLiteral("2")})
            << "the index holds the days written before it";
    }
    EXPECT_EQ(indexes(QStringLiteral("ddNow")), current) << "a table that has it is left alone";

    // New diaries of the folder are copies of the template, which has it now.
    EXPECT_EQ(indexes(DayTableIndexes::kTemplateTable).at(DayTableIndexes::kDaysIndex),
              DayTableIndexes::kDaysColumns);
    base().copyTableStructure(QStringLiteral("Diary_Template_Day"), QStringLiteral("ddLater"));
    EXPECT_TRUE(dayPlan(QStringLiteral("ddLater")).contains(QStringLiteral("COVERING INDEX ix_ddLater_2")));

    EXPECT_EQ(errorLog(), QString());
    EXPECT_TRUE(hook_.messages.empty());
}

TEST_F(DayTableIndexTest, LaterStartsChangeNothing)
{
    for (const QString& table : {QStringLiteral("ddOne"), QStringLiteral("ddTwo")}) {
        makeOlderTable(table, true);
        addDiary(table);
    }
    makeOlderTemplate();
    restart();
    const int upgraded = schemaVersion();
    const auto one = indexes(QStringLiteral("ddOne"));
    ASSERT_EQ(one.size(), 3u);

    restart();
    restart();
    EXPECT_EQ(schemaVersion(), upgraded);
    EXPECT_EQ(indexes(QStringLiteral("ddOne")), one);
    EXPECT_EQ(errorLog(), QString());
}

TEST_F(DayTableIndexTest, ADiaryWhoseTableCannotTakeTheIndexIsSkippedAndTheProgramStarts)
{
    base().execute(QStringLiteral("CREATE TABLE ddOdd (x INTEGER)"));
    base().copyTableStructure(QStringLiteral("Diary_Template_FreeForm"), QStringLiteral("ffNotes"));
    const auto freeForm = indexes(QStringLiteral("ffNotes"));
    const db::Value unusable[] = {QStringLiteral("dd\"; DROP TABLE USERS; --"), QString(), db::Value(),
                                  QStringLiteral("ddGone"), QStringLiteral("ddOdd")};
    for (const db::Value& name : unusable) addDiary(name);
    addDiary(QStringLiteral("ffNotes"), 0);
    makeOlderTable(QStringLiteral("ddLast"), false);
    addDiary(QStringLiteral("ddLast"));

    restart();

    ASSERT_TRUE(gDBC->ConnectIs());
    EXPECT_TRUE(hook_.messages.empty());
    EXPECT_TRUE(indexes(QStringLiteral("ddLast")).count(QStringLiteral("ix_ddLast_2"))) << "the diaries after it";
    EXPECT_EQ(indexes(QStringLiteral("ffNotes")), freeForm) << "free-form diaries are no day tables";
    EXPECT_EQ(indexes(QStringLiteral("ddOdd")).size(), 0u);
    EXPECT_TRUE(base().tableExists(QStringLiteral("USERS")));
    const QString log = errorLog();
    EXPECT_EQ(log.count(QStringLiteral("Source: DayTableIndexes.AddMissing")), 5);
    EXPECT_FALSE(log.contains(QStringLiteral("DROP TABLE"))) << "the log names the diary, not the stored text";
}

} // namespace
