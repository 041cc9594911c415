/*
 * Tests the register of diaries that clsDiaryMgr keeps in memory: finding a diary by ID, name,
 * table or pattern, listing, renaming, deleting and undeleting, and the side bar items made for
 * the diaries. The fixture writes six rows and then makes the manager; a test asks the manager,
 * reads the row itself with stored() and counts error.log entries. Register and table can differ,
 * since lookups do not see a change made by SQL, or a deletion, until the register is read again.
 * DiarySideBarTest builds on the same rows and adds a bar with two groups.
 */
#include "core/Globals.h"
#include "core/clsDBC.h"
#include "core/clsUserOptions.h"
#include "diary/clsDiaryMgr.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/SideBar.h"
#include "support/TwoAccountsFixture.h"

namespace {

// Ann's diaries as rows of the table: a free-form diary made before her
// daily ones, a name with an apostrophe, a deleted diary; and Bob's diary of
// the same name as hers.
class DiaryRegisterTest : public TwoAccountsFixture {
protected:
    void SetUp() override
    {
        TwoAccountsFixture::SetUp();
        // Stored before the others; where it still comes last in a list, the kind of diary has
        // decided and not the age.
        notebook = addDiary(user, QStringLiteral("Notebook"), QStringLiteral("ffNotebook"), false);
        journal = addDiary(user, QStringLiteral("Journal"), QStringLiteral("ddJournal"), true);
        mine = addDiary(user, QStringLiteral("It's mine"), QStringLiteral("ddItsmine"), true);
        work = addDiary(user, QStringLiteral("Work 7"), QStringLiteral("ddWork7"), true);
        old = addDiary(user, QStringLiteral("Old"), QStringLiteral("ddOld"), true, true);
        bobs = addDiary(other, QStringLiteral("Journal"), QStringLiteral("ddBobJournal"), true);
        gDiaryMgr = std::make_unique<clsDiaryMgr>();
    }

    long addDiary(long owner, const QString& name, const QString& table, bool daily, bool deleted = false)
    {
        db::Database& database = *gDBC->Database();
        database.execute(QStringLiteral("INSERT INTO DIARY_MANAGER (UserID, DiaryName, TableName, DailyDiary, "
                                        "DeletedIs) VALUES (?, ?, ?, ?, ?)"),
                         {owner, name, table, daily, deleted});
        return static_cast<long>(database.lastInsertId());
    }
    // Asks the table and not the register, so a test can tell the two apart. The column name
    // cannot be bound as a parameter and is put into the text. The cast makes a DeletedIs of 0 or
    // 1 come back as "0" or "1".
    QString stored(const char* field, long diary)
    {
        return gDBC->Database()
            ->scalar(QStringLiteral("SELECT CAST(%1 AS TEXT) FROM DIARY_MANAGER WHERE DiaryID = ?")
                         .arg(QLatin1String(field)),
                     {diary})
            .asText();
    }
    QString errorLog() const { return readFile(QStringLiteral("error.log")); }
    qsizetype logged(const QString& text) const { return errorLog().count(text); }
    clsDiaryMgr& manager() { return *gDiaryMgr; }

    long notebook = 0, journal = 0, mine = 0, work = 0, old = 0, bobs = 0;
};

TEST_F(DiaryRegisterTest, NamesAndTablesAreFoundExactlyWithoutRegardToCase)
{
    // Only letter case is forgiven: a missing apostrophe, a trailing space or an asterisk makes it
    // another name. Old is deleted and so not in the register. The text with OR in it is compared
    // as a name like the others.
    const struct {
        const char* name;
        long id;  // 0: not found, and logged
    } byName[] = {
        {"Journal", journal}, {"JOURNAL", journal}, {"journal", journal}, {"It's mine", mine},
        {"IT'S MINE", mine},  {"Its mine", 0},      {"Jour*", 0},         {"Journal ", 0},
        {"Old", 0},           {"", 0},              {"' OR '1'='1", 0},
    };
    for (const auto& c : byName) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromUtf8(c.name);
        const qsizetype before = logged(QStringLiteral("Source: clsDiaryMgr.TranslateDiaryIDFromFriendlyName"));
        EXPECT_EQ(manager().TranslateDiaryIDFromFriendlyName(name), c.id);
        EXPECT_EQ(logged(QStringLiteral("Source: clsDiaryMgr.TranslateDiaryIDFromFriendlyName")),
                  before + (c.id ? 0 : 1));
        // An ID of 0 means not found, so it calls for one new entry, which repeats the name as
        // typed.
        if (!c.id) {
            EXPECT_TRUE(errorLog().contains(QStringLiteral("Cannot find DiaryName ") + name));
        }
    }

    // Table names follow the same rule. Bob's ddBobJournal and the deleted ddOld exist as rows but
    // are not in Ann's register, so both give 0.
    const struct {
        const char* table;
        long id;
    } byTable[] = {{"ddJournal", journal}, {"DDJOURNAL", journal}, {"ffNotebook", notebook},
                   {"ddBobJournal", 0},    {"ddOld", 0},           {"dd*", 0}};
    for (const auto& c : byTable) {
        SCOPED_TRACE(c.table);
        EXPECT_EQ(manager().TranslateDiaryIDFromTableName(QString::fromLatin1(c.table)), c.id);
    }
    EXPECT_TRUE(errorLog().contains(QStringLiteral("Cannot find DiaryName ddBobJournal")));

    EXPECT_EQ(manager().TranslateDiaryFriendlyName(mine), QStringLiteral("It's mine"));
    EXPECT_EQ(manager().TranslateDiaryFriendlyName(bobs), QString());
    EXPECT_EQ(manager().TranslateDiaryFriendlyName(old), QString());
    EXPECT_TRUE(errorLog().contains(QStringLiteral("Cannot find Diary_ID ") + QString::number(bobs)));
    EXPECT_TRUE(manager().IsDaily(journal));
    EXPECT_FALSE(manager().IsDaily(notebook));
    // False also stands for a diary that is not held: Bob's is a daily one.
    EXPECT_FALSE(manager().IsDaily(bobs));
    EXPECT_TRUE(hook_.messages.empty());
}

TEST_F(DiaryRegisterTest, APatternFindsTheFirstMatchingDiaryDailyDiariesFirst)
{
    // An asterisk stands for any run of characters, a question mark for one, # for one digit, and
    // brackets for one character in the set, or outside it after an exclamation mark. The pattern
    // must cover the whole name, so "Jour" fails, and "Work ##" fails because "Work 7" has one
    // digit. Dots and parentheses stand for themselves. Letter case does not count in a set
    // either: "[!j]ournal" also shuts out the J of Journal.
    const struct {
        const char* pattern;
        const char* table;  // "": none matches (logged)
    } cases[] = {
        {"*", "ddJournal"},             // the free-form diary is older, but daily diaries come first
        {"it's*", "ddItsmine"},         {"NOTE?OOK", "ffNotebook"},  {"Work #", "ddWork7"},
        {"Work ##", ""},                {"[ij]ournal", "ddJournal"}, {"[!j]ournal", ""},
        {"[a-k]t's mine", "ddItsmine"}, {"Jour", ""},                {"Old", ""},
        {"*ook", "ffNotebook"},         {"Journal", "ddJournal"},    {".*", ""},
        {"(Journal)", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        const QString pattern = QString::fromUtf8(c.pattern);
        const QString source = QStringLiteral("Source: clsDiaryMgr.TranslateDiaryTableNameFromFriendlyName");
        const qsizetype before = logged(source);
        EXPECT_EQ(manager().TranslateDiaryTableNameFromFriendlyName(pattern), QString::fromLatin1(c.table));
        EXPECT_EQ(logged(source), before + (*c.table ? 0 : 1));
        if (!*c.table) {
            EXPECT_TRUE(errorLog().contains(QStringLiteral("Cannot find DiaryName ") + pattern));
        }
    }
}

TEST_F(DiaryRegisterTest, LookupsSearchTheRegisterUntilItIsReloaded)
{
    // This lookup also makes sure that the register is filled before the table changes.
    EXPECT_EQ(manager().TranslateDiaryFriendlyName(journal), QStringLiteral("Journal"));
    // Changed behind the register's back: the lookups do not read the table.
    gDBC->Database()->execute(QStringLiteral("UPDATE DIARY_MANAGER SET DiaryName = 'Renamed' WHERE DiaryID = ?"),
                              {journal});
    const long late = addDiary(user, QStringLiteral("Late"), QStringLiteral("ddLate"), true);
    EXPECT_EQ(manager().TranslateDiaryFriendlyName(journal), QStringLiteral("Journal"));
    EXPECT_EQ(manager().TranslateDiaryIDFromFriendlyName(QStringLiteral("Late")), 0);

    // Renamed keeps its place ahead of "It's mine", so the list goes by age and not by name. Late,
    // the newest row, still precedes Notebook because it is daily.
    EXPECT_EQ(manager().EnumerateDiaries(true),
              (QStringList{QString(), QStringLiteral("Renamed"), QStringLiteral("It's mine"), QStringLiteral("Work 7"),
                           QStringLiteral("Late"), QStringLiteral("Notebook")}));
    EXPECT_EQ(manager().TranslateDiaryFriendlyName(journal), QStringLiteral("Renamed"));
    EXPECT_EQ(manager().TranslateDiaryIDFromFriendlyName(QStringLiteral("late")), late);
}

TEST_F(DiaryRegisterTest, EnumerationsListTheAccountsDiariesWithEntryZeroEmpty)
{
    EXPECT_EQ(manager().EnumerateDiaries(false),
              (QStringList{QString(), QStringLiteral("Journal"), QStringLiteral("It's mine"), QStringLiteral("Work 7"),
                           QStringLiteral("Notebook")}));
    // The last list stands until a refresh is asked for.
    addDiary(user, QStringLiteral("Late"), QStringLiteral("ddLate"), true);
    // Five entries are the empty one and four diaries; Late is in the table but counts only after
    // the refresh.
    EXPECT_EQ(manager().EnumerateDiaries(false)->size(), 5);
    EXPECT_EQ(manager().EnumerateDiaries(true)->size(), 6);

    // By kind, from the table: deleted diaries too, only the account's.
    EXPECT_EQ(manager().EnumerateDiariesByType(true),
              (QStringList{QString(), QStringLiteral("Journal"), QStringLiteral("It's mine"), QStringLiteral("Work 7"),
                           QStringLiteral("Old"), QStringLiteral("Late")}));
    EXPECT_EQ(manager().EnumerateDiariesByType(false), (QStringList{QString(), QStringLiteral("Notebook")}));

    // An account without diaries.
    gUserOptions->UserID(addAccount({QStringLiteral("cy")}));
    // The refresh reads the diaries of the account now set. Having none gives no value, not a list
    // with only entry 0.
    EXPECT_FALSE(manager().EnumerateDiaries(true).has_value());
    EXPECT_FALSE(manager().EnumerateDiariesByType(true).has_value());
    EXPECT_FALSE(manager().EnumerateDiariesByType(false).has_value());
    // Ann's diaries must be gone from the lookups; if the old register stayed, Journal would still
    // be found under the new account.
    EXPECT_FALSE(manager().IsDaily(journal));
    EXPECT_EQ(manager().TranslateDiaryTableNameFromFriendlyName(QStringLiteral("*")), QString());
    EXPECT_EQ(manager().TranslateDiaryIDFromFriendlyName(QStringLiteral("Journal")), 0);
    EXPECT_TRUE(hook_.messages.empty());
}

// The side bar as the main window builds it: the diaries group, then tools.
class DiarySideBarTest : public DiaryRegisterTest {
protected:
    void SetUp() override
    {
        DiaryRegisterTest::SetUp();
        diaries = bar.AddGroup(QStringLiteral("Diaries"), QStringLiteral("DIARY"));
        tools = bar.AddGroup(QStringLiteral("Tools"), QStringLiteral("TOOLS"));
        // No diary here has the ID 4242, so RefreshIcons has to take this item away.
        bar.AddItem(diaries, QStringLiteral("Gone"), QStringLiteral("DIARY_4242"), QStringLiteral("DIARY"));
        // Already in the bar before the first refresh; it has to end up behind the diaries, though
        // their items are added later.
        bar.AddItem(diaries, QStringLiteral("Public Diary"), QStringLiteral("PUBLIC"), QStringLiteral("PUBLIC"));
        bar.AddItem(tools, QStringLiteral("Recycle Bin"), QStringLiteral("BIN"), QStringLiteral("BIN"));
        bar.AddItem(tools, QStringLiteral("Notes"), QStringLiteral("NOTES_1"), QStringLiteral("NOTES"));
        // Only alike: the comparisons are exact.
        bar.AddItem(tools, QStringLiteral("Lower"), QStringLiteral("diary_77"), QStringLiteral("X"));
        bar.AddItem(tools, QStringLiteral("Public web"), QStringLiteral("PUBLIC_WEB"), QStringLiteral("X"));
    }
    QString key(const char* prefix, long id) const { return QLatin1String(prefix) + QString::number(id); }
    // The stale DIARY_4242 is missing on purpose. The prefix tells the kind: DIARY_ for a daily
    // diary, FF_ for a free-form one.
    QStringList expectedKeys() const
    {
        return {key("DIARY_", journal), key("DIARY_", mine),  key("DIARY_", work),      key("FF_", notebook),
                QStringLiteral("PUBLIC"), QStringLiteral("BIN"), QStringLiteral("NOTES_1"), QStringLiteral("diary_77"),
                QStringLiteral("PUBLIC_WEB")};
    }

    ui::SideBar bar;
    int diaries = 0;
    int tools = 0;
};

TEST_F(DiarySideBarTest, DailyDiariesComeFirstAndThePublicDiaryLast)
{
    // Run twice, because the second run meets the items of the first and must not leave them in
    // the bar double.
    manager().RefreshIcons(bar);
    manager().RefreshIcons(bar);

    EXPECT_EQ(bar.ItemKeys(), expectedKeys());
    const struct {
        QString key;
        const char* caption;
        const char* icon;
    } items[] = {{key("DIARY_", journal), "Journal", "DIARY"},
                 {key("DIARY_", mine), "It's mine", "DIARY"},
                 {key("FF_", notebook), "Notebook", "FREEFORM"},
                 {QStringLiteral("PUBLIC"), "Public Diary", "PUBLIC"}};
    for (const auto& item : items) {
        SCOPED_TRACE(item.key.toStdString());
        EXPECT_EQ(bar.ItemCaption(item.key), QString::fromUtf8(item.caption));
        EXPECT_EQ(bar.ItemIcon(item.key), QString::fromLatin1(item.icon));
        EXPECT_EQ(bar.ItemGroup(item.key), diaries);
    }
    EXPECT_EQ(bar.ItemCaption(QStringLiteral("diary_77")), QStringLiteral("Lower"));
    EXPECT_EQ(bar.ItemGroup(QStringLiteral("PUBLIC_WEB")), tools);

    // The keys lead back to the diaries.
    const struct {
        const char* key;
        long id;
    } keys[] = {{"DIARY_12", 12}, {"FF_7", 7},    {"PUBLIC", 0},        {"BIN", 0},       {"DIARY_x", 0},
                {"DIARY_", 0},    {"FF_7_2", 0},  {"DIARY_99999999999", 0}, {"NOTES_1", 1}, {"42", 42}};
    // The number is what follows the one underscore, or the whole key if it has none, as in 42. A
    // second underscore, letters or no digits give 0, and so does 99999999999, which is above the
    // 32-bit limit of 2147483647. The prefix is not checked: NOTES_1 gives 1, so a caller must
    // know already that the key belongs to a diary.
    for (const auto& k : keys) {
        SCOPED_TRACE(k.key);
        EXPECT_EQ(clsDiaryMgr::ParseForID(QString::fromLatin1(k.key)), k.id);
    }
    EXPECT_TRUE(hook_.messages.empty());
}

TEST_F(DiarySideBarTest, TheItemsFollowRenamesDeletesAndUndeletes)
{
    gUserOptions->ConfirmDeletes(false);
    manager().RefreshIcons(bar);

    QString name = QStringLiteral("Daybook");
    // An empty answer means renamed. The name is passed in a variable because RenameDiary may
    // change it.
    EXPECT_EQ(manager().RenameDiary(journal, name), QString());
    ASSERT_TRUE(manager().DeleteDiary(notebook));
    // There is no EnumerateDiaries call in between: RefreshIcons has to read the table again
    // itself, otherwise the deleted Notebook would still be in the register and keep its item.
    manager().RefreshIcons(bar);
    EXPECT_EQ(bar.ItemCaption(key("DIARY_", journal)), QStringLiteral("Daybook"));
    EXPECT_FALSE(bar.HasItem(key("FF_", notebook)));

    ASSERT_TRUE(manager().UnDeleteDiary(notebook));
    ASSERT_TRUE(manager().UnDeleteDiary(old));
    manager().RefreshIcons(bar);
    // Old comes back under the ID it had, as the last of the daily diaries and ahead of Notebook.
    EXPECT_EQ(bar.ItemKeys(), (QStringList{key("DIARY_", journal), key("DIARY_", mine), key("DIARY_", work),
                                           key("DIARY_", old), key("FF_", notebook), QStringLiteral("PUBLIC"),
                                           QStringLiteral("BIN"), QStringLiteral("NOTES_1"),
                                           QStringLiteral("diary_77"), QStringLiteral("PUBLIC_WEB")}));

    // An account without diaries keeps only the public diary.
    gUserOptions->UserID(addAccount({QStringLiteral("cy")}));
    manager().RefreshIcons(bar);
    EXPECT_EQ(bar.ItemKeys(), (QStringList{QStringLiteral("PUBLIC"), QStringLiteral("BIN"), QStringLiteral("NOTES_1"),
                                           QStringLiteral("diary_77"), QStringLiteral("PUBLIC_WEB")}));
}

TEST_F(DiaryRegisterTest, RenamingRefusesBadCharactersAndNamesInUse)
{
    const QString inUse = QStringLiteral("A diary already exists with the name \"%1\". Please choose another name.");
    const QString badCharacter = QStringLiteral("A diary name cannot contain the characters &,!#&()'/?+= or spaces. "
                                                "Your new diary name contained the letter %1");
    // The cases build on each other: each one starts with the name the one before left behind.
    // "It's mine" loses its apostrophe before the check for names in use, and is refused because
    // the previous case has just named this diary "Its mine".
    const struct {
        const char* typed;
        QString message;      // "" renamed
        const char* handed;   // what the caller's variable holds afterwards
        const char* storedAs; // the diary's name afterwards
    } cases[] = {
        {"My/Diary", badCharacter.arg(QLatin1Char('/')), "My/Diary", "Journal"},
        {"Mine (2)", badCharacter.arg(QLatin1Char('(')), "Mine (2)", "Journal"},
        {"What?", badCharacter.arg(QLatin1Char('?')), "What?", "Journal"},
        {"Journal", inUse.arg(QStringLiteral("Journal")), "Journal", "Journal"},  // its own name
        {"JOURNAL", inUse.arg(QStringLiteral("JOURNAL")), "JOURNAL", "Journal"},  // in other letter case
        {"notebook", inUse.arg(QStringLiteral("notebook")), "notebook", "Journal"},
        {"Its mine", QString(), "Its mine", "Its mine"},  // beside "It's mine"
        {"It's mine", inUse.arg(QStringLiteral("Its mine")), "Its mine", "Its mine"},
        {"Old", QString(), "Old", "Old"},  // only a deleted diary is called so
        {"My \"Days\"", QString(), "My Days", "My Days"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // RenameDiary writes the cleaned name back: My "Days" goes in with quotes and comes out
        // without them. On a bad character the text is handed back as typed.
        QString name = QString::fromUtf8(c.typed);
        EXPECT_EQ(manager().RenameDiary(journal, name), c.message);
        EXPECT_EQ(name, QString::fromUtf8(c.handed));
        EXPECT_EQ(stored("DiaryName", journal), QString::fromUtf8(c.storedAs));
        EXPECT_EQ(manager().TranslateDiaryFriendlyName(journal), QString::fromUtf8(c.storedAs));
    }
    // Its table, kind and place stay.
    EXPECT_EQ(stored("TableName", journal), QStringLiteral("ddJournal"));
    // Index 1 is the first diary after the empty entry 0, so three successful renames have not
    // moved it.
    EXPECT_EQ(manager().EnumerateDiaries(true)->at(1), QStringLiteral("My Days"));
    EXPECT_EQ(stored("DiaryName", mine), QStringLiteral("It's mine"));

    // A diary the register does not hold is not renamed, and the caller hears of it.
    QString name = QStringLiteral("Taken over");
    // Bob's diary exists in the table, but the rename goes by the register, which holds Ann's
    // diaries alone.
    EXPECT_EQ(manager().RenameDiary(bobs, name), QStringLiteral("Could not find diary record to rename."));
    EXPECT_EQ(stored("DiaryName", bobs), QStringLiteral("Journal"));
    EXPECT_TRUE(errorLog().contains(QStringLiteral("Could not find diary record to rename.")));
    EXPECT_TRUE(hook_.messages.empty());
}

TEST_F(DiaryRegisterTest, DeletingAsksFirstAndMarksTheRowOnly)
{
    db::Database& database = *gDBC->Database();
    // A real table with one day in it, to show further down that deleting the diary leaves both.
    database.copyTableStructure(QStringLiteral("Diary_Template_Day"), QStringLiteral("ddJournal"));
    database.execute(QStringLiteral("INSERT INTO ddJournal (DateVal, CleanText) VALUES ('2026-03-01 00:00:00', 'x')"));

    gUserOptions->ConfirmDeletes(true);
    hook_.answers = {ui::vbNo};
    EXPECT_FALSE(manager().DeleteDiary(journal));
    ASSERT_EQ(hook_.messages.size(), 1u);
    EXPECT_EQ(hook_.messages[0].prompt, QStringLiteral("Are you sure you want to delete the selected item(s)?"));
    EXPECT_EQ(hook_.messages[0].title, QStringLiteral("Confirm Deletion"));
    // The second button is No, so Enter alone does not delete.
    EXPECT_EQ(hook_.messages[0].style, ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2);
    EXPECT_EQ(stored("DeletedIs", journal), QStringLiteral("0"));

    hook_.answers = {ui::vbYes};
    EXPECT_TRUE(manager().DeleteDiary(journal));
    EXPECT_EQ(stored("DeletedIs", journal), QStringLiteral("1"));
    // Marked in place: still found until the register is read again.
    EXPECT_EQ(manager().TranslateDiaryFriendlyName(journal), QStringLiteral("Journal"));
    manager().EnumerateDiaries(true);
    EXPECT_EQ(manager().TranslateDiaryFriendlyName(journal), QString());
    // Table and days stay.
    EXPECT_EQ(database.scalar(QStringLiteral("SELECT COUNT(*) FROM ddJournal")).toLong(), 1);
    EXPECT_EQ(stored("TableName", journal), QStringLiteral("ddJournal"));

    // Without confirmation nothing is asked; a diary not held gives false.
    gUserOptions->ConfirmDeletes(false);
    hook_.messages.clear();
    EXPECT_TRUE(manager().DeleteDiary(mine));
    EXPECT_FALSE(manager().DeleteDiary(bobs));
    EXPECT_FALSE(manager().DeleteDiary(987654));
    EXPECT_TRUE(hook_.messages.empty());
    EXPECT_EQ(stored("DeletedIs", bobs), QStringLiteral("0"));
}

TEST_F(DiaryRegisterTest, AfterAnUndeleteTheLiveDiariesAreFoundAgain)
{
    gUserOptions->ConfirmDeletes(false);
    // Deleted like Old but owned by Bob, so the owner alone makes the difference when it is
    // refused.
    const long bobsOld = addDiary(other, QStringLiteral("Older"), QStringLiteral("ddBobOld"), true, true);

    EXPECT_TRUE(manager().UnDeleteDiary(old));
    EXPECT_EQ(stored("DeletedIs", old), QStringLiteral("0"));
    // The register holds the live diaries, the one brought back among them.
    EXPECT_EQ(manager().TranslateDiaryFriendlyName(journal), QStringLiteral("Journal"));
    // No reload is asked for here, so UnDeleteDiary has brought the register up to date itself.
    EXPECT_EQ(manager().TranslateDiaryFriendlyName(old), QStringLiteral("Old"));
    QString name = QStringLiteral("Daybook");
    // Rename and delete refuse a diary the register does not hold, so they show that the other
    // live diaries are in it and not just the one undeleted.
    EXPECT_EQ(manager().RenameDiary(work, name), QString());
    EXPECT_EQ(stored("DiaryName", work), QStringLiteral("Daybook"));
    EXPECT_TRUE(manager().DeleteDiary(mine));

    // Neither a live diary nor another account's deleted one comes back.
    EXPECT_FALSE(manager().UnDeleteDiary(journal));
    EXPECT_FALSE(manager().UnDeleteDiary(bobsOld));
    EXPECT_EQ(stored("DeletedIs", bobsOld), QStringLiteral("1"));
    EXPECT_EQ(manager().TranslateDiaryFriendlyName(notebook), QStringLiteral("Notebook"));
    // DeleteDiary leaves the diary in the register, so this one can have gone only through the
    // refused undeletes: they reload too.
    EXPECT_EQ(manager().TranslateDiaryFriendlyName(mine), QString()) << "deleted before the last reload";
    EXPECT_TRUE(hook_.messages.empty());
}

} // namespace
