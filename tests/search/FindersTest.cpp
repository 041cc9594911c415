/*
 * Checks which rows each scope and condition of the search window finds, and what the list shows
 * for them. Each test writes its rows to the tables first, then opens the window, sets conditions
 * through its tabs and searches. Results are mostly compared as sorted strings made of the kind, a
 * blank and the row's tag, so the order of the list plays no part here. The tests go from scopes
 * and ownership through dates, goal status and authors to the columns, previews, patterns and
 * secrets. Conditions stay set in the window between searches, so loops put every control they use
 * into a known state.
 */
#include "search/SearchFixture.h"

#include "core/modDeclarationsText.h"

#include <QFile>

namespace {

// Formats a stored date with the program's own function, so the expected text follows its format
// instead of repeating it.
QString general(const QString& stored) { return modDeclarations::FormatGeneralDate(db::Value(stored)); }

} // namespace

using FindersTest = SearchFixture;

// Each finder finds the account's own live rows: not another account's, not
// rows in the recycle bin, but for list items, which are found there too.
TEST_F(FindersTest, EachFinderKeepsToTheAccountAndLeavesTheBinOutButForLists)
{
    // Most kinds get a live row, a binned one and one of the other account, all with the word.
    // Only keys of rows that should be found are kept, so any other row turns up as an extra
    // string.
    const qint64 note = addNote(user, QStringLiteral("n"), QStringLiteral("a walk"));
    addNote(user, QStringLiteral("n"), QStringLiteral("binned walk"), true);
    addNote(other, QStringLiteral("n"), QStringLiteral("bob's walk"));
    const qint64 contact = addContact(user, QStringLiteral("Walker"), QString());
    addContact(user, QStringLiteral("Walker"), QString(), true);
    addContact(other, QStringLiteral("Walker"), QString());
    const qint64 goal = addGoal(user, QStringLiteral("g"), QStringLiteral("walk daily"), 1);
    addGoal(user, QStringLiteral("g"), QStringLiteral("walk daily"), 1, db::Value(), true);
    addGoal(other, QStringLiteral("g"), QStringLiteral("walk daily"), 1);
    const qint64 list = addList(user, QStringLiteral("l"), QStringLiteral("walk"));
    // The key of this binned row is kept because the list finder is expected to return it beside
    // the live one.
    const qint64 binnedList = addList(user, QStringLiteral("l"), QStringLiteral("walk"), true);
    addList(other, QStringLiteral("l"), QStringLiteral("walk"));
    const qint64 safe = addSafe(user, QStringLiteral("walk club"), QStringLiteral("x"));
    addSafe(user, QStringLiteral("walk club"), QStringLiteral("x"), true);
    addDay(QStringLiteral("ddJournal"), QStringLiteral("2026-03-02 00:00:00"), QStringLiteral("walk"));
    // Stored under another date than the live day, so if it were found its tag,
    // 2026-03-03|ddJournal, would tell them apart.
    addDay(QStringLiteral("ddJournal"), QStringLiteral("2026-03-03 00:00:00"), QStringLiteral("walk"), {}, true);
    const qint64 item = addItem(QStringLiteral("ddNotebook"), QStringLiteral("Trips"), QStringLiteral("walk"));
    addBio(user, QStringLiteral("I walk"));
    addBio(other, QStringLiteral("I walk too"));
    addScrapbook(user, QStringLiteral("walk"));
    addScrapbook(other, QStringLiteral("walk"));
    const qint64 mine = addPublic(user, QStringLiteral("walk"));
    // Kept as well, since the public diary is searched across accounts and both entries are
    // expected.
    const qint64 bobs = addPublic(other, QStringLiteral("walk"));
    // Bob's own diary is never searched from Ann's account.
    db().copyTableStructure(QStringLiteral("Diary_Template_Day"), QStringLiteral("ddBob"));
    db().execute(QStringLiteral("INSERT INTO DIARY_MANAGER (UserID, DiaryName, TableName, DailyDiary, DeletedIs) "
                                "VALUES (?, 'Bob', 'ddBob', 1, 0)"),
                 {other});
    // Same date and word as the account's own day. If this table were searched, the row would show
    // up with the tag 2026-03-02|ddBob.
    addDay(QStringLiteral("ddBob"), QStringLiteral("2026-03-02 00:00:00"), QStringLiteral("walk"));

    struct Case {
        const char* scope;
        QStringList expected;
    };
    // Rows from diaries carry their table in the tag: a day is named by its date and an item by
    // its key, and neither alone tells which diary it belongs to.
    const QString dayTag = QStringLiteral("2026-03-02|ddJournal");
    const QString itemTag = QString::number(item) + QStringLiteral("|ddNotebook");
    // The biography and the scrapbook have an empty tag, so their strings end in a blank. The
    // other account's rows would read the same, but would still fail the comparison by making the
    // list longer.
    const Case cases[] = {
        {"Sticky Notes", {"Sticky Note " + QString::number(note)}},
        {"Contacts", {"Contact " + QString::number(contact)}},
        {"Goals", {"Goal " + QString::number(goal)}},
        {"Tallyforge", {"Tallyforge " + QString::number(list), "Tallyforge " + QString::number(binnedList)}},
        {"Hoardbox", {"Hoardbox " + QString::number(safe)}},
        {"Journal", {"Daily Diary " + dayTag}},
        {"Notebook", {"Free-Form Diary " + itemTag}},
        {"All of My Diaries", {"Daily Diary " + dayTag, "Free-Form Diary " + itemTag}},
        {"Biography", {"Biography "}},
        {"Scrapbook", {"Scrapbook "}},
        {"Public Diary", {"Public Diary " + QString::number(bobs), "Public Diary " + QString::number(mine)}},
    };
    open();
    QStringList everything;
    for (const Case& c : cases) {
        search(QStringLiteral("walk"), QString::fromLatin1(c.scope));
        // A copy, as the case is const. Sorting is by text, so a key of 10 comes before a key of
        // 9; this is harmless as long as both sides are sorted alike.
        QStringList expected = c.expected;
        expected.sort();
        EXPECT_EQ(rows(), expected) << c.scope;
        everything << c.expected;
    }
    search(QStringLiteral("walk"));
    // The scope of all diaries repeats the day and the item already listed under Journal and
    // Notebook. Without these repeats 12 rows remain, the number the status line must give for the
    // search of everything.
    everything.removeDuplicates();
    everything.sort();
    EXPECT_EQ(rows(), everything);
    EXPECT_EQ(status(), QStringLiteral("Finished Search...There were %1 matches").arg(everything.size()));
}

TEST_F(FindersTest, DatesCompareByTheWholeDay)
{
    // Created in the morning of 1 March, updated at midnight of 5 March.
    addNote(user, QStringLiteral("n"), QStringLiteral("walk"));
    frmSearch& w = open();
    struct Case {
        int row;          // 0 created, 1 updated
        int op;           // equal, earlier, later
        QDate day;
        bool found;
    };
    // A row created on the morning of 1 March is after that day's midnight, yet "later than 1
    // March" must not find it, while "later than 28 February" must. The time of day is left out on
    // the updated side too.
    const Case cases[] = {
        {0, 0, QDate(2026, 3, 1), true},  {0, 0, QDate(2026, 3, 2), false}, {0, 1, QDate(2026, 3, 1), false},
        {0, 1, QDate(2026, 3, 2), true},  {0, 2, QDate(2026, 3, 1), false}, {0, 2, QDate(2026, 2, 28), true},
        {1, 0, QDate(2026, 3, 5), true},  {1, 1, QDate(2026, 3, 5), false}, {1, 2, QDate(2026, 3, 4), true},
        {1, 2, QDate(2026, 3, 5), false},
    };
    for (const Case& c : cases) {
        // Each round goes back to the tab with the dates before it touches the controls there.
        clickTab(2);
        // A click toggles the box, so it is made only when the box is not ticked yet.
        if (!w.chkUseDates[c.row]->isChecked()) click(w.chkUseDates[c.row]);
        // 1 - c.row is the other date row. It is unticked so that the result depends on one
        // condition alone.
        if (w.chkUseDates[1 - c.row]->isChecked()) click(w.chkUseDates[1 - c.row]);
        w.cboOperator[c.row]->setCurrentIndex(c.op);
        w.cboDate[c.row]->SetDate(c.day);
        search(QStringLiteral("walk"), QStringLiteral("Sticky Notes"));
        EXPECT_EQ(count(), c.found ? 1 : 0) << c.row << " " << c.op << " " << c.day.toString().toStdString();
    }
}

TEST_F(FindersTest, EachKindHonoursOnlyItsOwnDateConditions)
{
    addBio(user, QStringLiteral("walk"));
    addScrapbook(user, QStringLiteral("walk"));
    addPublic(user, QStringLiteral("walk"));
    frmSearch& w = open();
    clickTab(2);
    click(w.chkUseDates[0]);
    // Far before the dates of the rows. A kind that honours the condition finds nothing, and one
    // that ignores it still finds its single row, so the count tells which happened.
    w.cboDate[0]->SetDate(QDate(2000, 1, 1));
    // The created date does not restrict the biography and the scrapbook.
    search(QStringLiteral("walk"), QStringLiteral("Biography"));
    EXPECT_EQ(count(), 1);
    search(QStringLiteral("walk"), QStringLiteral("Scrapbook"));
    EXPECT_EQ(count(), 1);
    search(QStringLiteral("walk"), QStringLiteral("Public Diary"));
    EXPECT_EQ(count(), 0);
    // The updated date does not restrict the public diary.
    clickTab(2);
    // Unticks the created date before the updated one is ticked, or the public diary would still
    // be held back by the old condition.
    click(w.chkUseDates[0]);
    click(w.chkUseDates[1]);
    w.cboDate[1]->SetDate(QDate(2000, 1, 1));
    search(QStringLiteral("walk"), QStringLiteral("Public Diary"));
    EXPECT_EQ(count(), 1);
    search(QStringLiteral("walk"), QStringLiteral("Biography"));
    EXPECT_EQ(count(), 0);
}

TEST_F(FindersTest, GoalStatusAndDueConditions)
{
    // The expected rows hold only if the window counts from this same day. The goals are then due
    // on 10, 13 and 9 March, with statuses 1, 2 and 3.
    const QDate today(2026, 3, 10);
    const auto at = [](const QDate& d) { return db::Value(d.toString(Qt::ISODate) + QStringLiteral(" 00:00:00")); };
    const qint64 dueToday = addGoal(user, QStringLiteral("a"), QStringLiteral("walk"), 1, at(today));
    const qint64 dueSoon = addGoal(user, QStringLiteral("b"), QStringLiteral("walk"), 2, at(today.addDays(3)));
    const qint64 overdue = addGoal(user, QStringLiteral("c"), QStringLiteral("walk"), 3, at(today.addDays(-1)));
    frmSearch& w = open();
    // Turns keys into the strings rows() gives, sorted for the comparison; no keys give an empty
    // list, meaning that nothing may be found.
    const auto goals = [&](std::initializer_list<qint64> keys) {
        QStringList list;
        for (qint64 key : keys) list << QStringLiteral("Goal ") + QString::number(key);
        list.sort();
        return list;
    };
    struct Case {
        bool dueOn;
        // Typed into the field as text, so entries that are not numbers can be tried too.
        const char* days;
        bool statusOn;
        int status;  // list position, -1 none chosen
        QStringList expected;
    };
    // The span runs from today to the given day, both included: 3 reaches 13 March, while 2.5
    // becomes 2 and stops at 12 March. Overdue goals fall outside it, and -1 leaves no day at all.
    // Text that is no number, or none, drops the condition. A status is stored as its list
    // position plus one, so position 1 finds the goal with status 2. With both conditions on, a
    // goal must meet both.
    const Case cases[] = {
        {false, "", false, -1, goals({dueToday, dueSoon, overdue})},
        {true, "0", false, -1, goals({dueToday})},
        {true, "3", false, -1, goals({dueToday, dueSoon})},
        {true, "2.5", false, -1, goals({dueToday})},  // a half goes to the even number
        {true, "-1", false, -1, goals({})},
        {true, "x", false, -1, goals({dueToday, dueSoon, overdue})},
        {true, "", false, -1, goals({dueToday, dueSoon, overdue})},
        {false, "", true, 1, goals({dueSoon})},
        {false, "", true, 2, goals({overdue})},
        {false, "", true, -1, goals({dueToday, dueSoon, overdue})},  // ticked with no status: no condition
        {true, "5", true, 0, goals({dueToday})},
    };
    for (const Case& c : cases) {
        clickTab(3);
        if (w.chkGoals[0]->isChecked() != c.dueOn) click(w.chkGoals[0]);
        if (w.chkGoals[1]->isChecked() != c.statusOn) click(w.chkGoals[1]);
        // Typed keys add to what the field holds, so the text of the case before has to go first.
        w.txtDueDateDays->clear();
        QTest::keyClicks(w.txtDueDateDays, QString::fromLatin1(c.days));
        // Position -1 clears the choice of a combo box, which gives the cases where the box is
        // ticked but no status is chosen.
        w.cboGoalStatuses->setCurrentIndex(c.status);
        search(QStringLiteral("walk"), QStringLiteral("Goals"));
        EXPECT_EQ(rows(), c.expected) << c.dueOn << " '" << c.days << "' " << c.statusOn << " " << c.status;
    }
}

TEST_F(FindersTest, TheAuthorIsTakenByItsItemEvenWhenAliasesRepeat)
{
    // Names can no longer tell the two authors apart, so a search that went by the alias shown
    // could return the wrong entry or both.
    db().execute(QStringLiteral("UPDATE USERS SET AliasName = 'Annie' WHERE UserID = ?"), {other});
    const qint64 mine = addPublic(user, QStringLiteral("walk"));
    const qint64 bobs = addPublic(other, QStringLiteral("walk"));
    frmSearch& w = open();
    // Both authors need an item of their own; a list that merged equal names would have just one.
    ASSERT_EQ(w.cboPublicUserID->count(), 2);
    clickTab(3);
    click(w.chkPublicUser);
    // Ticked with no author chosen: every author.
    search(QStringLiteral("walk"), QStringLiteral("Public Diary"));
    EXPECT_EQ(count(), 2);
    for (int position = 0; position < 2; ++position) {
        clickTab(3);
        w.cboPublicUserID->setCurrentIndex(position);
        // The order of the two items is not assumed. The user key held as the item's data decides
        // which entry is expected at this position.
        const qint64 expected = w.cboPublicUserID->currentData().toLongLong() == user ? mine : bobs;
        search(QStringLiteral("walk"), QStringLiteral("Public Diary"));
        EXPECT_EQ(rows(), QStringList{QStringLiteral("Public Diary ") + QString::number(expected)}) << position;
    }
}

TEST_F(FindersTest, ADiaryNamedLikeAPanelIsSearchedAsThatDiary)
{
    addDiary(QStringLiteral("Goals"), true);
    // The diary needs a day table of its own, copied from the template, before a day can be added
    // to it.
    db().copyTableStructure(QStringLiteral("Diary_Template_Day"), QStringLiteral("ddGoals"));
    addDay(QStringLiteral("ddGoals"), QStringLiteral("2026-03-02 00:00:00"), QStringLiteral("walk"));
    addGoal(user, QStringLiteral("g"), QStringLiteral("walk"), 1);
    frmSearch& w = open();
    // Two items have this text, and findText gives the first one.
    const int diaryItem = w.cboSearchItems->findText(QStringLiteral("Goals"));
    const int panelItem = w.cboSearchItems->findText(QStringLiteral("Goals"), Qt::MatchExactly | Qt::MatchCaseSensitive);
    ASSERT_EQ(diaryItem, panelItem);  // the first "Goals" is the diary, between the fixed scopes
    ASSERT_LT(diaryItem, w.cboSearchItems->findText(QStringLiteral("Biography")));
    type(QStringLiteral("walk"));
    // Chosen by position and started with the button, since the name of the scope would not say
    // which of the two items is meant.
    w.cboSearchItems->setCurrentIndex(diaryItem);
    click(w.cmdAction[0]);
    EXPECT_EQ(rows(), QStringList{QStringLiteral("Daily Diary 2026-03-02|ddGoals")});
    // The panel's item still searches the goals.
    int goalsPanel = -1;
    // Starts after the diary's item and keeps the last match. If there is none, -1 stays and the
    // assertion below stops the test.
    for (int i = diaryItem + 1; i < w.cboSearchItems->count(); ++i)
        if (w.cboSearchItems->itemText(i) == QLatin1String("Goals")) goalsPanel = i;
    ASSERT_GT(goalsPanel, diaryItem);
    w.cboSearchItems->setCurrentIndex(goalsPanel);
    click(w.cmdAction[0]);
    ASSERT_EQ(count(), 1);
    EXPECT_EQ(results().ListItems().Item(1)->SubItems(1), QStringLiteral("Goal"));
}

TEST_F(FindersTest, RowsCarryTheirKindsTextImageDatesPreviewAndTag)
{
    // The line breaks in the captions are there to see how each kind shows them: most turn them
    // into one blank, while the list keeps its own as stored.
    const qint64 note = addNote(user, QStringLiteral("line\r\nbreak"), QStringLiteral("{\\rtf1\\ansi a long walk in the park today}"));
    const qint64 contact = addContact(user, QStringLiteral("Walt\r\nWhite"), QStringLiteral("walkway 1"));
    const qint64 goal = addGoal(user, QStringLiteral("Walk\r\nmore"), QStringLiteral("   walk every day"), 3);
    const qint64 list = addList(user, QStringLiteral("To\r\nwalk"), QStringLiteral("walk the dog"));
    const qint64 safe = addSafe(user, QStringLiteral("Walk\r\nclub"), QStringLiteral("walk-secret"));
    addDay(QStringLiteral("ddJournal"), QStringLiteral("2026-03-02 00:00:00"), QStringLiteral("a walk"));
    const qint64 item = addItem(QStringLiteral("ddNotebook"), QStringLiteral("Trips"), QStringLiteral("walk far"));
    addBio(user, QStringLiteral("I like to walk"));
    addScrapbook(user, QStringLiteral("walk notes"));
    // Written by the other account, so the text of the row has to come from the author's alias and
    // not from the user searching.
    const qint64 pub = addPublic(other, QStringLiteral("walk together"));
    const QString created = general(kCreated);
    const QString updated = general(kUpdated);

    struct Expected {
        QString type;
        QString tag;
        QString text;
        QString image;
        QString preview;
        QString created;
        QString updated;
    };
    // A contact and an entry of the safe have no preview, though the address and the secret
    // contain the word too. The preview of the goal begins at the match, so the blanks before it
    // are not seen. The biography and the scrapbook show no created date, and the public entry no
    // updated one.
    const Expected expected[] = {
        {"Sticky Note", QString::number(note), "line break", "note", "walk in the park today", created, updated},
        {"Contact", QString::number(contact), "Walt White", "contacts", "", created, updated},
        {"Goal", QString::number(goal), "Walk more", "finished", "walk every day", created, updated},
        {"Tallyforge", QString::number(list), "To\r\nwalk", "doc", "walk the dog", created, updated},
        {"Hoardbox", QString::number(safe), "Walk club", "lock", "", created, updated},
        {"Daily Diary", "2026-03-02|ddJournal", general("2026-03-02 00:00:00") + " from Journal", "days", "walk",
         created, updated},
        {"Free-Form Diary", QString::number(item) + "|ddNotebook", "Trips from Notebook", "ff", "walk far", created,
         updated},
        {"Biography", "", "Your Biography", "bio", "walk", "", updated},
        {"Scrapbook", "", "Scrapbook", "scraps", "walk notes", "", updated},
        {"Public Diary", QString::number(pub), "Entry by Bobby", "pub", "walk together", created, ""},
    };
    frmSearch& w = open();
    click(w.chkPreviewResults);
    // Capitals on purpose: the stored texts have the word in small letters, and both the match and
    // the start of the preview must ignore case.
    search(QStringLiteral("WALK"));
    // One row for each kind; together with the lookups below, this leaves no room for a row that
    // is not expected.
    ASSERT_EQ(count(), static_cast<int>(std::size(expected)));
    for (const Expected& e : expected) {
        ui::ListItem* found = row(e.type, e.tag);
        ASSERT_NE(found, nullptr) << e.type.toStdString();
        EXPECT_EQ(found->Text(), e.text) << e.type.toStdString();
        EXPECT_EQ(found->SmallIcon(), e.image) << e.type.toStdString();
        EXPECT_EQ(found->SubItems(2), e.preview) << e.type.toStdString();
        EXPECT_EQ(found->SubItems(3), e.created) << e.type.toStdString();
        EXPECT_EQ(found->SubItems(4), e.updated) << e.type.toStdString();
    }
    // Without the option no row has a preview.
    click(w.chkPreviewResults);
    // Searched again after the option is turned off, and every row is checked, whatever its kind.
    search(QStringLiteral("walk"));
    for (int i = 1; i <= count(); ++i) EXPECT_EQ(results().ListItems().Item(i)->SubItems(2), QString());
}

TEST_F(FindersTest, PreviewsAreTwentyFiveCharactersFromTheFirstOccurrence)
{
    addList(user, QStringLiteral("a"), QStringLiteral("first line\r\nthen the walk goes on and on and on"));
    addList(user, QStringLiteral("b"), QStringLiteral("no such word here, but a long text to show"));
    frmSearch& w = open();
    click(w.chkPreviewResults);
    struct Case {
        const char* text;
        const char* caption;
        const char* preview;
    };
    // From "walk" on, 25 characters end inside the last "on", hence the final "o". Without a place
    // to start from, the preview takes the first 25 characters of the text. In the first list
    // these include both characters of the line break, of which one becomes a blank and one goes,
    // leaving 24. In the second the 25th is a blank at the end, which is dropped.
    const Case cases[] = {
        {"walk", "a", "walk goes on and on and o"},
        {"", "a", "first line then the walk"},  // the line break becomes a blank; "\n" goes
        {"", "b", "no such word here, but a"},
        {"w?lk", "a", "first line then the walk"},  // a pattern is not looked for in the preview
    };
    for (const Case& c : cases) {
        search(QString::fromLatin1(c.text), QStringLiteral("Tallyforge"));
        // Found by its caption, because the empty text returns both lists and the one meant has to
        // be picked.
        ui::ListItem* found = results().FindItem(QString::fromLatin1(c.caption));
        ASSERT_NE(found, nullptr) << c.text;
        EXPECT_EQ(found->SubItems(2), QString::fromLatin1(c.preview)) << c.text << " " << c.caption;
        EXPECT_LE(found->SubItems(2).size(), 25);
    }
}

TEST_F(FindersTest, PatternsKeepTheirMeaningAndQuotesAreDropped)
{
    // The four texts differ in just what the patterns test: an apostrophe, the same letters
    // without one, digits with an accented capital, and a square bracket.
    const qint64 its = addList(user, QStringLiteral("a"), QStringLiteral("it's late"));
    const qint64 its2 = addList(user, QStringLiteral("b"), QStringLiteral("its own"));
    const qint64 room = addList(user, QStringLiteral("c"), QStringLiteral("Room 42 at CAFÉ"));
    const qint64 bracket = addList(user, QStringLiteral("d"), QStringLiteral("see [note]"));
    const auto lists = [](std::initializer_list<qint64> keys) {
        QStringList list;
        for (qint64 key : keys) list << QStringLiteral("Tallyforge ") + QString::number(key);
        list.sort();
        return list;
    };
    open();
    struct Case {
        QString text;
        QStringList expected;
    };
    // Quotes are taken out of the text searched for, not out of the stored one: "it's" becomes
    // "its" and finds "its own", but not "it's late". A star can bridge the stored apostrophe.
    // Each # stands for one digit, so "room ##" finds "Room 42". "[[]" means a bracket itself, and
    // a bracket that is never closed counts as one too. The blank at the end of "[t]s " belongs to
    // the pattern, and the empty text finds every list.
    const Case cases[] = {
        {QStringLiteral("it's"), lists({its2})},
        {QStringLiteral("its"), lists({its2})},
        {QStringLiteral("\"its\" own"), lists({its2})},
        {QStringLiteral("'r'oom"), lists({room})},
        {QStringLiteral("it*'late"), lists({its})},
        {QStringLiteral("room ##"), lists({room})},
        {QStringLiteral("café"), lists({room})},
        {QStringLiteral("r?om"), lists({room})},
        {QStringLiteral("it*late"), lists({its})},
        {QStringLiteral("[[]note"), lists({bracket})},
        {QStringLiteral("[note"), lists({bracket})},
        {QStringLiteral("[t]s "), lists({its2})},
        {QString(), lists({its, its2, room, bracket})},
    };
    for (const Case& c : cases) {
        search(c.text, QStringLiteral("Tallyforge"));
        EXPECT_EQ(rows(), c.expected) << c.text.toStdString();
    }
}

TEST_F(FindersTest, RichTextIsMatchedByItsPlainTextOnly)
{
    // "fonttbl" occurs only in the markup and "hello" only in the text, so each word tells which
    // of the two was searched.
    const QString rich = QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\par hello}");
    // The note is given only the rich text, so the plain text to match has to be worked out from
    // it. The other two kinds get their plain text beside the rich one.
    const qint64 note = addNote(user, QStringLiteral("n"), rich);
    addBio(user, QStringLiteral("hello"), rich);
    // Inserted directly so that the entry and its plain text can be given separately.
    db().execute(QStringLiteral("INSERT INTO PUBLIC_DIARY (UserID, DiaryEntry, CleanText, DateCreated) VALUES (?, ?, ?, ?)"),
                 {user, rich, QStringLiteral("hello"), kCreated});
    open();
    for (const char* scope : {"Sticky Notes", "Biography", "Public Diary"}) {
        search(QStringLiteral("fonttbl"), QString::fromLatin1(scope));
        EXPECT_EQ(count(), 0) << scope;
        search(QStringLiteral("hello"), QString::fromLatin1(scope));
        EXPECT_EQ(count(), 1) << scope;
    }
    // The loop only counted rows; this checks that the row found is the note itself.
    search(QStringLiteral("hello"), QStringLiteral("Sticky Notes"));
    EXPECT_NE(row(QStringLiteral("Sticky Note"), note), nullptr);
}

TEST_F(FindersTest, TheSafeFindsASecretWithoutWritingIt)
{
    const QString secret = QStringLiteral("zebra-7731-quartz");
    // The caption shares no word with the secret, so a search for part of the secret can find this
    // entry only by opening what is stored.
    const qint64 bySecret = addSafe(user, QStringLiteral("Bank"), secret);
    const qint64 byCaption = addSafe(user, QStringLiteral("quartz mine"), QStringLiteral("other"));
    // An entry whose secret does not open is found by its caption only.
    const qint64 damaged = addRow(QStringLiteral("INSERT INTO HBox (UserID, Caption, Info, DateCreated, PendingDelete) "
                                                 "VALUES (?, 'quartz box', 'v1:broken', ?, 0)"),
                                  {user, kCreated});
    // Has the same secret as the live entry, so the search below would give two rows if the bin
    // were included.
    addSafe(user, QStringLiteral("Binned"), secret, true);
    frmSearch& w = open();
    // Previews are on, because that column is where text from an opened secret would be most
    // likely to appear.
    click(w.chkPreviewResults);
    search(QStringLiteral("zebra-7731"), QStringLiteral("Hoardbox"));
    EXPECT_EQ(rows(), QStringList{QStringLiteral("Hoardbox ") + QString::number(bySecret)});
    // Now every kind is searched. The first entry matches by its secret, the other two by their
    // captions, the one that does not open among them.
    search(QStringLiteral("quartz"));
    QStringList expected{QStringLiteral("Hoardbox ") + QString::number(bySecret),
                         QStringLiteral("Hoardbox ") + QString::number(byCaption),
                         QStringLiteral("Hoardbox ") + QString::number(damaged)};
    expected.sort();
    EXPECT_EQ(rows(), expected);
    // Nothing opened is shown, stored or logged.
    for (int i = 1; i <= count(); ++i) {
        ui::ListItem* item = results().ListItems().Item(i);
        // Column 0 is the item's own text and 1 to 4 are its sub-items: kind, preview and the two
        // dates.
        for (int column = 0; column <= 4; ++column)
            EXPECT_FALSE((column == 0 ? item->Text() : item->SubItems(column)).contains(QStringLiteral("zebra")));
    }
    // A failing statement is logged without the text searched for.
    db().execute(QStringLiteral("ALTER TABLE BIOGRAPHY RENAME TO BIOGRAPHY_GONE"));
    // With its table renamed, the biography's statement fails while the secret is the text
    // searched for, which is when an error entry could carry it along.
    search(secret);
    // Moves what is still in the write-ahead log into the database file and empties the log, so
    // the bytes read next are up to date.
    db().execute(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    for (const QString& file : {QStringLiteral("quilry.dat"), QStringLiteral("quilry.dat-wal"), QStringLiteral("error.log")}) {
        QFile stored(path(file));
        // A file that can't be opened is passed over, as there may be no write-ahead log. That the
        // error log exists is checked separately after the loop.
        if (!stored.open(QIODevice::ReadOnly)) continue;
        const QByteArray bytes = stored.readAll();
        EXPECT_FALSE(bytes.contains(secret.toUtf8())) << file.toStdString();
        // Looks for a part as well, so that a secret cut short or split up is noticed too.
        EXPECT_FALSE(bytes.contains(QByteArray("zebra"))) << file.toStdString();
    }
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("error.log"))));
    // Shows that the failure really was logged. Without it, finding no secret in the log would
    // prove nothing.
    EXPECT_TRUE(readFile(QStringLiteral("error.log")).contains(QStringLiteral("BIOGRAPHY")));
}
