/*
 * Tests how the diary manager gets from a diary's ID to its table name and to its default
 * template, in a database with two accounts. A test writes rows by SQL straight into DIARY_MANAGER
 * and TEMPLATES, then puts one case after another to the manager. An unknown or foreign diary must
 * give an empty answer. For the table names it must also add one entry to error.log, so those
 * tests count the entries before and after a call.
 */
#include "core/Globals.h"
#include "core/clsDBC.h"
#include "core/clsUserOptions.h"
#include "diary/clsDiaryMgr.h"
#include "support/TwoAccountsFixture.h"

namespace {

class DiaryMgrTest : public TwoAccountsFixture {
protected:
    void SetUp() override
    {
        TwoAccountsFixture::SetUp();
        // A new manager for each test, so that no register filled from an earlier test's rows can
        // answer.
        gDiaryMgr = std::make_unique<clsDiaryMgr>();
    }
    // The diary's name is the table name without its first two characters: ddJournal is called
    // Journal. Left out, templateID is an empty value and the diary counts as daily.
    long addDiary(long owner, const QString& table, const db::Value& templateID = {}, const db::Value& daily = 1)
    {
        db::Database& database = *gDBC->Database();
        database.execute(QStringLiteral("INSERT INTO DIARY_MANAGER (UserID, DiaryName, TableName, DailyDiary, "
                                        "DeletedIs, DefaultTemplateID) VALUES (?, ?, ?, ?, 0, ?)"),
                         {owner, table.mid(2), table, daily, templateID});
        return static_cast<long>(database.lastInsertId());
    }
    long addTemplate(long owner, qint64 backColor, const QString& rtf, bool pendingDelete = false)
    {
        db::Database& database = *gDBC->Database();
        database.execute(QStringLiteral("INSERT INTO TEMPLATES (UserID, TemplateCaption, TemplateEntry, BackColor, "
                                        "PendingDelete) VALUES (?, 'T', ?, ?, ?)"),
                         {owner, rtf, backColor, pendingDelete});
        return static_cast<long>(database.lastInsertId());
    }
    QString errorLog() const { return readFile(QStringLiteral("error.log")); }
    // The program-wide register, read at its first use.
    clsDiaryMgr& manager() { return *gDiaryMgr; }
};

TEST_F(DiaryMgrTest, TableNamesComeOnlyFromTheAccountsValidDiaryRows)
{
    const long journal = addDiary(user, QStringLiteral("ddJournal"));
    const long travel = addDiary(user, QStringLiteral("ddTravel_2"));
    const long bobs = addDiary(other, QStringLiteral("ddBobs"));
    // The name is bound as a parameter, so it gets into the row whole, and the lookup is what has
    // to refuse it.
    const long crafted = addDiary(user, QStringLiteral("dd\"; DROP TABLE USERS; --"));
    const long blank = addDiary(user, QString());
    const struct {
        long id;
        const char* table;
        bool logged;
    } cases[] = {{journal, "ddJournal", false}, {travel, "ddTravel_2", false}, {bobs, "", true},
                 {crafted, "", true},           {blank, "", true},             {0, "", true},
                 {987654, "", true}};
    // The register answers; where there is none (a tool without the
    // program's services) the table answers the same.
    const auto check = [&](const char* mode) {
        for (const auto& c : cases) {
            SCOPED_TRACE(QStringLiteral("%1, diary %2").arg(QLatin1String(mode)).arg(c.id).toStdString());
            // The log keeps growing over both passes, hence the difference: the first pass adds
            // five entries, and the second must add one more for each of the same five cases.
            const qsizetype logged = errorLog().count(QStringLiteral("clsDiaryMgr.TranslateDiaryTableName"));
            EXPECT_EQ(clsDiaryMgr::TranslateDiaryTableName(c.id), QString::fromLatin1(c.table));
            EXPECT_EQ(errorLog().count(QStringLiteral("clsDiaryMgr.TranslateDiaryTableName")),
                      logged + (c.logged ? 1 : 0));
        }
    };
    check("register");
    // Moving the pointer out leaves gDiaryMgr null, which is why the lookup is called as a static
    // function here. It goes back into place before the test ends.
    auto kept = std::move(gDiaryMgr);
    check("no register");
    gDiaryMgr = std::move(kept);
    EXPECT_TRUE(errorLog().contains(QStringLiteral("Cannot find Diary_ID 987654")));
    EXPECT_TRUE(hook_.messages.empty());
    EXPECT_TRUE(gDBC->Database()->tableExists(QStringLiteral("USERS")));
}

TEST_F(DiaryMgrTest, OnlyTheAccountsDailyDiariesNameATableOfDays)
{
    // Building the array inserts the diaries, so all the rows exist before the loop makes its
    // first lookup.
    const struct {
        const char* name;
        long id;
        const char* anyTable;    // TranslateDiaryTableName
        const char* dailyTable;  // TranslateDailyTableName
    } cases[] = {
        {"a daily diary", addDiary(user, QStringLiteral("ddJournal")), "ddJournal", "ddJournal"},
        {"a free-form diary", addDiary(user, QStringLiteral("ffNotes"), {}, 0), "ffNotes", ""},
        {"a diary of no kind", addDiary(user, QStringLiteral("ddUnset"), {}, db::Value()), "ddUnset", ""},
        {"another account's daily diary", addDiary(other, QStringLiteral("ddBobs")), "", ""},
        {"a daily diary with a crafted name", addDiary(user, QStringLiteral("dd\"; DROP TABLE USERS; --")), "", ""},
        {"no diary", 987654, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const qsizetype logged = errorLog().count(QStringLiteral("clsDiaryMgr.TranslateDailyTableName"));
        EXPECT_EQ(clsDiaryMgr::TranslateDailyTableName(c.id), QString::fromLatin1(c.dailyTable));
        // An empty dailyTable starts with the null character, so the condition is false and one
        // new entry is expected. That covers the free-form diary and the one without a kind, too.
        EXPECT_EQ(errorLog().count(QStringLiteral("clsDiaryMgr.TranslateDailyTableName")),
                  logged + (*c.dailyTable ? 0 : 1));
        EXPECT_EQ(manager().TranslateDiaryTableName(c.id), QString::fromLatin1(c.anyTable));
    }
    EXPECT_TRUE(errorLog().contains(QStringLiteral("is no daily diary")));
    EXPECT_TRUE(hook_.messages.empty());
}

TEST_F(DiaryMgrTest, ADiaryStartsFromItsDefaultTemplateWhileThatIsUsable)
{
    const long live = addTemplate(user, 0x00FFEE, QStringLiteral("{\\rtf1 Dear diary}"));
    const long binned = addTemplate(user, 0x112233, QStringLiteral("{\\rtf1 binned}"), true);
    const long bobs = addTemplate(other, 0x445566, QStringLiteral("{\\rtf1 Bob's}"));
    // Added and then deleted, so the ID did belong to a template of this account but no longer has
    // a row.
    const long gone = addTemplate(user, 0x778899, QStringLiteral("{\\rtf1 gone}"));
    gDBC->Database()->execute(QStringLiteral("DELETE FROM TEMPLATES WHERE TemplateID = ?"), {gone});

    const struct {
        const char* name;
        db::Value templateID;
        bool found;
    } cases[] = {{"no template", db::Value(), false},
                 {"template 0", 0, false},
                 {"a negative ID", -3, false},
                 {"a live template", live, true},
                 {"a template in the bin", binned, false},
                 {"another account's template", bobs, false},
                 {"a deleted template", gone, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The table name comes from the length of the ID's text, so -3 gives dd2. Two cases may
        // share a name, which doesn't matter because GetTemplate goes by the diary's ID.
        const long diary = addDiary(user, QStringLiteral("dd") + QString::number(c.templateID.asText().size()),
                                    c.templateID);
        manager().EnumerateDiaries(true);  // rows added straight into the table reach the register here
        const auto found = manager().GetTemplate(diary);
        ASSERT_EQ(found.has_value(), c.found);
        if (c.found) {
            EXPECT_EQ(found->backColor, 0x00FFEE);
            EXPECT_EQ(found->richText, QStringLiteral("{\\rtf1 Dear diary}"));
        }
    }
    // An unusable template counts as having none and is not logged. The check has to stand before
    // the next step, which does log.
    EXPECT_TRUE(errorLog().isEmpty());

    // Another account's diary gives nothing, even with a live template.
    EXPECT_FALSE(manager().GetTemplate(addDiary(other, QStringLiteral("ddBobs"), live)).has_value());
    EXPECT_TRUE(errorLog().contains(QStringLiteral("clsDiaryMgr.GetTemplate")));
    EXPECT_TRUE(hook_.messages.empty());
}

} // namespace
