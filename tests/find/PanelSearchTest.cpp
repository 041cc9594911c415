/*
 * Runs the searches of clsFind against a database with rows of two accounts and checks which rows
 * come back, under which field names and as which kind of recordset. Each test inserts its own
 * rows, most of them through a small lambda that fills in defaults, then calls a search and reads
 * the result through column() and fieldNames(). Near misses are planted beside the matches: binned
 * rows, the other account's rows, and words that occur in the markup alone. The safe key is state
 * outside the fixture object, so it is created after the base set-up and wiped before the base
 * tear-down.
 */
#include "accounts/SafeKey.h"
#include "core/clsDBC.h"
#include "exchange/clsFind.h"
#include "platform/db/Recordset.h"
#include "support/TwoAccountsFixture.h"

#include <map>

namespace {

using Fields = std::map<QString, db::Value>;

// The header itself holds words such as "fonttbl" and "rtf1", and rich() adds "par" at the end.
// Tests search for these words, and a hit would mean that the markup was searched.
const QString kRtfHead = QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 ");
QString rich(const QString& text) { return kRtfHead + text + QStringLiteral("\\par}"); }

// The three times sit around day borders: a morning, the last second of the 6th and the very start
// of the 7th. A clause that compared moments instead of days would sort the last two wrongly.
const QDateTime kJan5(QDate(2026, 1, 5), QTime(8, 0));
const QDateTime kJan6Late(QDate(2026, 1, 6), QTime(23, 59, 59));
const QDateTime kJan7(QDate(2026, 1, 7), QTime(0, 0));

// Ann (logged in) and Bob, each with rows in every searched table, some of
// Ann's in the recycle bin.
class PanelSearchTest : public TwoAccountsFixture {
protected:
    void SetUp() override
    {
        // The base goes first because creating the safe needs the open database and the account
        // id.
        TwoAccountsFixture::SetUp();
        SafeKey::Create(db(), static_cast<qint32>(user), QStringLiteral("ann pw"), QString());
    }

    void TearDown() override
    {
        // The key is reached without an object, so it would outlive this fixture and leave the
        // safe open for the next test.
        SafeKey::Wipe();
        TwoAccountsFixture::TearDown();
    }

    db::Database& db() { return *gDBC->Database(); }

    // Puts the column names into the statement and binds the values, so quotes and nulls in a
    // value need no escaping. Caption and UserID give "(Caption,UserID) VALUES (?,?)"; names,
    // marks and values are filled in one pass and stay in step. The table name goes in as it
    // stands, so a caller must quote one that is an SQL word. Columns left out get the table's
    // default.
    qint64 insert(const QString& table, const Fields& fields)
    {
        QStringList names;
        QStringList marks;
        db::Params params;
        for (const auto& [name, value] : fields) {
            names << name;
            marks << QStringLiteral("?");
            params.push_back(value);
        }
        // The three-argument arg() replaces the places in one pass, so a percent sign in an
        // argument is not taken for another place.
        db().execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                         .arg(table, names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                     params);
        return db().lastInsertId();
    }

    // The rows of a result, the named field of each, in key order.
    static QStringList column(clsFind::Result& rs, const char* field)
    {
        QStringList values;
        // A missing recordset gives a marker text instead of an empty list, so a failed search
        // can't pass for one that found nothing.
        if (!rs) return {QStringLiteral("<no recordset>")};
        if (rs->RecordCount() == 0) return values;
        // Leaves the cursor past the last row; whoever reads the same recordset again must call
        // MoveFirst first.
        for (rs->MoveFirst(); !rs->IsEOF(); rs->MoveNext()) values << rs->Fields(QString::fromLatin1(field)).asText();
        // Sorts by the text of the field, not by the order of the rows, so expected lists are
        // written in text order and the tests say nothing about the order of a result. Duplicates
        // stay and are counted.
        values.sort();
        return values;
    }

    static QStringList fieldNames(const clsFind::Result& rs)
    {
        QStringList names;
        // The loop tests rs as well, so a missing recordset gives an empty list rather than a
        // crash.
        for (int i = 0; rs && i < rs->FieldCount(); ++i) names << rs->FieldName(i);
        return names;
    }

    // Shortens the case tables. Where a table has {} instead, the clause is empty and sets no
    // condition.
    static FindClause on(FindDateClause::Field field, FindDateClause::Compare compare, const QDate& day)
    {
        return FindDateClause{field, compare, day};
    }

    // GoogleTest builds a new fixture for each test, so nothing kept in this object passes from
    // one test to the next. It is constructed before SetUp runs, thus before the database is
    // ready.
    clsFind find;
};

// Notes: the plain text of the note is searched (rich or pasted plain),
// never its markup; other accounts' notes and binned ones are not found.
TEST_F(PanelSearchTest, NotesMatchTheirPlainText)
{
    // Bold markup splits the phrase in the stored text, so "WALK THE DOG" can match only once the
    // markup is taken out and the plain text reads "Walk the dog."
    insert("NOTES", {{"UserID", user}, {"Caption", "rich"}, {"NoteEntry", rich("Walk the \\b dog\\b0 .")},
                     {"DateCreated", kJan5}, {"DateUpdated", kJan5}, {"PendingDelete", false}});
    insert("NOTES", {{"UserID", user}, {"Caption", "plain"}, {"NoteEntry", QStringLiteral("It's a sidewalk caf\u00e9")},
                     {"DateCreated", kJan6Late}, {"DateUpdated", kJan7}, {"PendingDelete", false}});
    // The binned note and Bob's both hold "walk", so nothing but the bin flag and the account
    // keeps them out of the results.
    insert("NOTES", {{"UserID", user}, {"Caption", "binned"}, {"NoteEntry", "walk"}, {"PendingDelete", true}});
    insert("NOTES", {{"UserID", user}, {"Caption", "null"}, {"NoteEntry", db::Value()}, {"PendingDelete", false}});
    insert("NOTES", {{"UserID", other}, {"Caption", "bob"}, {"NoteEntry", "walk"}, {"PendingDelete", false}});

    // The cases also fix the matching rules. "CAFÉ" needs case folding beyond ASCII. In
    // "side*caf?" the star spans "walk " and the question mark stands for the last letter. The
    // empty text finds the notes that have text, but not the one whose entry is null.
    const struct {
        const char* text;
        QStringList captions;
    } cases[] = {
        {"walk", {"plain", "rich"}},
        {"WALK THE DOG", {"rich"}},
        {"fonttbl", {}},
        {"par", {}},
        // Quotes are dropped from the text: "it's" looks for "its".
        {"it's", {}},
        {"CAFÉ", {"plain"}},
        {"side*caf?", {"plain"}},
        {"", {"plain", "rich"}},
    };
    for (const auto& c : cases) {
        auto rs = find.SearchNotes(QString::fromUtf8(c.text));
        EXPECT_EQ(column(rs, "Caption"), c.captions) << c.text;
    }
    auto rs = find.SearchNotes(QStringLiteral("walk"));
    EXPECT_EQ(fieldNames(rs), (QStringList{"ID", "DateCreated", "DateUpdated", "Caption", "NoteEntry"}));
    // Notes come as a dynaset, while the scrapbook and the lists are expected as snapshots further
    // down.
    EXPECT_EQ(rs->kind(), db::RecordsetKind::Dynaset);
}

// Dates compare by day: "equal to" takes the whole day, "earlier" the days
// before, "later" the days after; two clauses both apply.
TEST_F(PanelSearchTest, DateClausesCompareWholeDays)
{
    using F = FindDateClause::Field;
    using C = FindDateClause::Compare;
    insert("LISTS", {{"UserID", user}, {"Caption", "fifth"}, {"CleanText", "walk"}, {"DateCreated", kJan5},
                     {"DateUpdated", kJan5}, {"PendingDelete", false}});
    // Created one second before midnight and updated at midnight, so its two dates fall on
    // different days although they are a second apart.
    insert("LISTS", {{"UserID", user}, {"Caption", "sixth late"}, {"CleanText", "walk"}, {"DateCreated", kJan6Late},
                     {"DateUpdated", kJan7}, {"PendingDelete", false}});
    insert("LISTS", {{"UserID", user}, {"Caption", "seventh"}, {"CleanText", "walk"}, {"DateCreated", kJan7},
                     {"DateUpdated", kJan7}, {"PendingDelete", false}});
    // Has no dates: it is found while no clause is given, and any of the date clauses below drops
    // it.
    insert("LISTS", {{"UserID", user}, {"Caption", "undated"}, {"CleanText", "walk"}, {"PendingDelete", false}});
    const QDate jan6(2026, 1, 6);
    // "Equal to the 6th" must take the row of 23:59:59, which a comparison with midnight of the
    // 6th would miss, and "later than the 6th" must begin at 00:00 on the 7th. With two clauses,
    // "fifth" drops out, while both later rows were created after the 5th and updated on the 7th.
    const struct {
        const char* what;
        FindClause created;
        FindClause updated;
        QStringList captions;
    } cases[] = {
        {"none", {}, {}, {"fifth", "seventh", "sixth late", "undated"}},
        {"created on the 6th", on(F::DateCreated, C::EqualTo, jan6), {}, {"sixth late"}},
        {"created before the 6th", on(F::DateCreated, C::EarlierThan, jan6), {}, {"fifth"}},
        {"created after the 6th", on(F::DateCreated, C::LaterThan, jan6), {}, {"seventh"}},
        {"created after the 5th, updated on the 7th", on(F::DateCreated, C::LaterThan, QDate(2026, 1, 5)),
         on(F::DateUpdated, C::EqualTo, QDate(2026, 1, 7)), {"seventh", "sixth late"}},
        {"updated before the 7th", {}, on(F::DateUpdated, C::EarlierThan, QDate(2026, 1, 7)), {"fifth"}},
    };
    for (const auto& c : cases) {
        auto rs = find.SearchTallyforge(QStringLiteral("walk"), c.created, c.updated);
        EXPECT_EQ(column(rs, "Caption"), c.captions) << c.what;
    }
}

// Contacts: name, address, the description's plain text and the custom
// fields are searched; not the rich description.
TEST_F(PanelSearchTest, ContactsMatchNameAddressDescriptionAndCustomFields)
{
    // Every contact gets a rich description containing "fonttbl", so the search for that word
    // below would find all of Ann's unbinned contacts if the rich column were read. An account of
    // 0 stands for Ann.
    auto contact = [&](const char* name, Fields more, long account = 0, bool binned = false) {
        Fields row = {{"UserID", account ? account : user},       {"FullName", name},
                      {"Description", rich("fonttbl words")}, {"PendingDelete", binned},
                      {"DateCreated", kJan5},                    {"DateUpdated", kJan5}};
        // Applied after the defaults, so a column named by the caller replaces the default value.
        for (auto& [k, v] : more) row[k] = v;
        insert("CONTACTS", row);
    };
    contact("Walker Ann", {});
    contact("By address", {{"Address", "12 Walk St"}});
    contact("By notes", {{"CleanText", "Met on a walk"}});
    contact("By custom", {{"CustomFields", "Hobby|walking|"}});
    contact("No match", {{"Address", "Elm Road"}});
    contact("Binned walker", {}, 0, true);
    contact("Bob's walker", {}, other);
    auto rs = find.SearchContacts(QStringLiteral("walk"));
    // Each of the four is found through a different column: address, custom fields, plain
    // description and name.
    EXPECT_EQ(column(rs, "FullName"), (QStringList{"By address", "By custom", "By notes", "Walker Ann"}));
    EXPECT_EQ(fieldNames(rs), (QStringList{"PersonalID", "DateCreated", "DateUpdated", "FullName"}));
    auto markup = find.SearchContacts(QStringLiteral("fonttbl"));
    EXPECT_EQ(column(markup, "FullName"), QStringList());
    // All the contacts were updated at 08:00 on the 5th. "Later than the 5th" begins with the 6th,
    // so the hour does not count and nothing is found.
    auto dated = find.SearchContacts(
        QStringLiteral("walk"), {}, on(FindDateClause::Field::DateUpdated, FindDateClause::Compare::LaterThan,
                                       QDate(2026, 1, 5)));
    EXPECT_EQ(column(dated, "FullName"), QStringList());
}

// The safe: caption or secret; the secret is read in memory only, the
// entry returned as stored. An entry whose secret cannot be read is matched
// by its caption; a closed safe finds by caption alone.
TEST_F(PanelSearchTest, TheSafeMatchesCaptionOrSecretAndReturnsNothingRead)
{
    const qint32 ann = static_cast<qint32>(user);
    // Stores the secret as given, so the caller decides whether it is sealed, damaged or plain. An
    // account of 0 stands for Ann.
    auto entry = [&](const char* caption, const db::Value& info, long account = 0, bool binned = false) {
        return insert("HBOX", {{"UserID", account ? account : user},
                               {"Caption", caption},
                               {"Info", info},
                               {"DateCreated", kJan5},
                               {"DateUpdated", kJan5},
                               {"PendingDelete", binned}});
    };
    // The caption lacks "walk", so this entry is found only if its secret is opened and searched.
    entry("Bank", SafeKey::Seal(ann, QStringLiteral("pin 4711 for the walkway")));
    entry("Walk club", SafeKey::Seal(ann, QStringLiteral("x")));
    entry("Other", SafeKey::Seal(ann, QStringLiteral("nothing here")));
    // Neither value can be opened. The pair shows that such an entry doesn't end the search: one
    // is still found by its caption, the other is passed over.
    entry("Damaged walk", QStringLiteral("v1:not-a-sealed-value"));
    entry("Damaged other", QStringLiteral("v1:not-a-sealed-value"));
    entry("Binned", SafeKey::Seal(ann, QStringLiteral("walk")), 0, true);
    entry("Bob walk", QStringLiteral("walk"), other);

    auto rs = find.SearchHoardbox(QStringLiteral("walk"));
    EXPECT_EQ(column(rs, "Caption"), (QStringList{"Bank", "Damaged walk", "Walk club"}));
    EXPECT_EQ(fieldNames(rs), (QStringList{"EntryID", "DateCreated", "DateUpdated", "Caption", "Info"}));
    // "Bank" matched through a secret that contains "walk", so finding the word in its Info here
    // would mean that the opened text had been put into the result. MoveFirst is needed because
    // column() left the cursor at the end.
    for (rs->MoveFirst(); !rs->IsEOF(); rs->MoveNext())
        EXPECT_FALSE(rs->Fields(QStringLiteral("Info")).asText().contains(QStringLiteral("walk")))
            << "the secret is returned as stored";
    // The wildcards work on secrets too: # stands for one digit, so "47#1" matches 4711.
    auto pin = find.SearchHoardbox(QStringLiteral("47#1"));
    EXPECT_EQ(column(pin, "Caption"), QStringList{"Bank"});

    // Closes the safe in mid-test. "Bank" drops out of the next result, as its caption doesn't
    // match, while the two captions with "walk" remain.
    SafeKey::Wipe();
    auto closed = find.SearchHoardbox(QStringLiteral("walk"));
    EXPECT_EQ(column(closed, "Caption"), (QStringList{"Damaged walk", "Walk club"}));
    EXPECT_FALSE(readFile(QStringLiteral("error.log")).contains(QStringLiteral("4711")));
}

// Goals: name or description; a status of -1 adds no condition; the due
// clause applies.
TEST_F(PanelSearchTest, GoalsByStatusAndDueDate)
{
    // Name, description, status and due date vary from goal to goal; the creation and update dates
    // are the same for each, so they can't explain a difference between results.
    auto goal = [&](const char* name, const char* description, int status, const QDateTime& due, long account = 0,
                    bool binned = false) {
        insert("GOAL_MANAGER", {{"UserID", account ? account : user},
                                {"GoalName", name},
                                {"Description", description},
                                {"Status", status},
                                {"DateDue", due},
                                {"DateCreated", kJan5},
                                {"DateUpdated", kJan5},
                                {"PendingDelete", binned}});
    };
    goal("Walk daily", "", 2, kJan5);
    goal("Run", "then walk home", 3, kJan7);
    goal("Swim", "", 3, kJan7);
    goal("Binned walk", "", 3, kJan7, 0, true);
    goal("Bob walk", "", 3, kJan7, other);
    using F = FindDateClause::Field;
    using C = FindDateClause::Compare;
    // "Run" matches by its description and "Swim" not at all, so status 3 gives one goal of the
    // two. The last case is a border: "Run" is due at 00:00 on the 7th, which is not earlier than
    // the 7th.
    const struct {
        int status;
        FindClause due;
        QStringList names;
    } cases[] = {
        {-1, {}, {"Run", "Walk daily"}},
        {3, {}, {"Run"}},
        {2, {}, {"Walk daily"}},
        {4, {}, {}},
        {-1, on(F::DateDue, C::EqualTo, QDate(2026, 1, 5)), {"Walk daily"}},
        {3, on(F::DateDue, C::EarlierThan, QDate(2026, 1, 7)), {}},
    };
    for (const auto& c : cases) {
        auto rs = find.SearchGoals(QStringLiteral("walk"), {}, {}, c.status, c.due);
        EXPECT_EQ(column(rs, "GoalName"), c.names) << c.status;
    }
    // Leaves out the status and the clauses, so the defaults are used. The due date can be
    // filtered on but is not among the returned fields.
    auto rs = find.SearchGoals(QStringLiteral("walk"));
    EXPECT_EQ(fieldNames(rs),
              (QStringList{"EntryID", "DateCreated", "DateUpdated", "GoalName", "Description", "Status"}));
}

// The scrapbook, the biography and the public diary match their plain
// text, never the markup; the public diary has every author or one.
TEST_F(PanelSearchTest, PagesMatchThePlainTextAndThePublicDiaryItsAuthors)
{
    // Both accounts get the same pages, differing in the name at the end, so a result shows whose
    // page was found.
    for (long account : {user, other}) {
        const QString who = account == user ? QStringLiteral("ann") : QStringLiteral("bob");
        insert("SCRAPBOOK", {{"UserID", account}, {"ScrapEntry", rich("walk " + who)}, {"CleanText", "walk " + who},
                             {"DateUpdated", kJan5}});
        insert("BIOGRAPHY", {{"UserID", account}, {"Entry", rich("walk " + who)}, {"CleanText", "walk " + who},
                             {"DateUpdated", kJan7}});
        insert("PUBLIC_DIARY", {{"UserID", account}, {"DiaryEntry", rich("walk " + who)},
                                {"CleanText", "walk " + who}, {"DateCreated", kJan5}});
    }
    insert("PUBLIC_DIARY", {{"UserID", user}, {"DiaryEntry", rich("run")}, {"CleanText", "run"}, {"DateCreated", kJan5}});

    auto scrap = find.SearchScrapbook(QStringLiteral("walk"));
    EXPECT_EQ(column(scrap, "CleanText"), QStringList{"walk ann"});
    EXPECT_EQ(fieldNames(scrap), (QStringList{"CleanText", "DateUpdated"}));
    EXPECT_EQ(scrap->kind(), db::RecordsetKind::Snapshot);
    auto bio = find.SearchBio(QStringLiteral("WALK"));
    EXPECT_EQ(column(bio, "CleanText"), QStringList{"walk ann"});
    EXPECT_EQ(fieldNames(bio), (QStringList{"CleanText", "DateUpdated"}));
    // Ann's biography was updated at 00:00 on the 7th, so "earlier than the 7th" must leave it
    // out.
    auto bioBefore = find.SearchBio(QStringLiteral("walk"), FindDateClause{FindDateClause::Field::DateUpdated,
                                                                            FindDateClause::Compare::EarlierThan,
                                                                            QDate(2026, 1, 7)});
    EXPECT_EQ(column(bioBefore, "CleanText"), QStringList());
    for (const char* markup : {"fonttbl", "rtf1", "par"}) {
        auto s = find.SearchScrapbook(QString::fromLatin1(markup));
        auto b = find.SearchBio(QString::fromLatin1(markup));
        auto p = find.SearchPublic(QString::fromLatin1(markup));
        // Adding up the three sizes also catches a failed search, since column() gives one marker
        // entry for a missing recordset and the sum is then not 0.
        EXPECT_EQ(column(s, "CleanText").size() + column(b, "CleanText").size() + column(p, "CleanText").size(), 0)
            << markup;
    }

    auto everyone = find.SearchPublic(QStringLiteral("walk"));
    EXPECT_EQ(column(everyone, "CleanText"), (QStringList{"walk ann", "walk bob"}));
    EXPECT_EQ(fieldNames(everyone), (QStringList{"CleanText", "DateCreated", "EntryID", "UserID"}));
    auto bobs = find.SearchPublic(QStringLiteral("walk"), other);
    EXPECT_EQ(column(bobs, "CleanText"), QStringList{"walk bob"});
    // The author comes before the clause, so -1 fills its place here. The pages date from the 5th,
    // and "later than the 5th" finds none.
    auto none = find.SearchPublic(QStringLiteral("walk"), -1,
                                  FindDateClause{FindDateClause::Field::DateCreated, FindDateClause::Compare::LaterThan,
                                                 QDate(2026, 1, 5)});
    EXPECT_EQ(column(none, "CleanText"), QStringList());
}

// Lists: binned ones are found too, other accounts' are not; the fields come
// in their order.
TEST_F(PanelSearchTest, ListsFindTheBinnedButNotOtherAccounts)
{
    insert("LISTS", {{"UserID", user}, {"Caption", "Walks"}, {"CleanText", "Long walk"}, {"PendingDelete", false}});
    // Unlike notes, contacts, safe entries and goals, a binned list is expected in the result.
    insert("LISTS", {{"UserID", user}, {"Caption", "Old"}, {"CleanText", "walk"}, {"PendingDelete", true}});
    insert("LISTS", {{"UserID", other}, {"Caption", "Bob"}, {"CleanText", "walk"}, {"PendingDelete", false}});
    auto rs = find.SearchTallyforge(QStringLiteral("walk"));
    EXPECT_EQ(column(rs, "Caption"), (QStringList{"Old", "Walks"}));
    EXPECT_EQ(fieldNames(rs), (QStringList{"Caption", "CleanText", "EntryID", "DateCreated", "DateUpdated"}));
    EXPECT_EQ(rs->kind(), db::RecordsetKind::Snapshot);
}

// Diaries: only a table the register gives the account is searched, quoted;
// a daily diary matches text or keywords outside the bin, a free-form
// diary its text.
TEST_F(PanelSearchTest, DiariesByTheirRegisteredTable)
{
    // A diary needs two things: its row in the register and a table copied from the template of
    // its kind.
    auto diary = [&](long account, const QString& name, const QString& table, bool daily) {
        insert("DIARY_MANAGER", {{"UserID", account}, {"DiaryName", name}, {"TableName", table},
                                 {"DailyDiary", daily}, {"DeletedIs", false}});
        db().copyTableStructure(daily ? QStringLiteral("Diary_Template_Day") : QStringLiteral("Diary_Template_FreeForm"),
                                table);
    };
    // A name that is also a word of SQL: only its quoted form can be read.
    const QString dailyTable = QStringLiteral("Order");
    diary(user, QStringLiteral("Goals"), dailyTable, true);
    diary(user, QStringLiteral("Book"), QStringLiteral("FFBook"), false);
    diary(other, QStringLiteral("Bob's"), QStringLiteral("ddBob"), true);
    // insert() puts the table name into the statement unchanged, so the quotes must be part of the
    // name there. The register and SearchDiary get it without them.
    const QString quoted = QStringLiteral("\"Order\"");
    auto day = [&](const QDate& date, const char* text, const char* keywords, bool binned) {
        insert(quoted, {{"DateVal", QDateTime(date, QTime())}, {"CleanText", text}, {"Caption", keywords},
                        {"DateCreated", QDateTime(date, QTime(9, 0))}, {"DateUpdated", QDateTime(date, QTime(9, 0))},
                        {"PendingDelete", binned}});
    };
    // The first day matches by text, the second by its keywords, the third not at all, and the
    // fourth matches but is binned.
    day(QDate(2026, 1, 1), "A walk in the snow", "", false);
    day(QDate(2026, 1, 2), "Stayed in", "walking", false);
    day(QDate(2026, 1, 3), "Stayed in", "", false);
    day(QDate(2026, 1, 4), "walk", "", true);
    insert("FFBook", {{"NodeKey", "Ch1"}, {"NodeText", "One"}, {"CleanText", "walk"}, {"DateCreated", kJan5},
                      {"DateUpdated", kJan5}});
    insert("FFBook", {{"NodeKey", "Ch2"}, {"NodeText", "Two"}, {"CleanText", "run"}, {"DateCreated", kJan5},
                      {"DateUpdated", kJan5}});
    // Bob's table exists and holds a match, so the missing recordset below comes from the register
    // and not from an empty or absent table.
    insert("ddBob", {{"DateVal", kJan5}, {"CleanText", "walk"}, {"PendingDelete", false}});

    auto days = find.SearchDiary(dailyTable, QStringLiteral("walk"), false);
    // Two unbinned days read "Stayed in", but the text is expected once: the day with the keyword
    // "walking". A second one would mean that the third day was found as well.
    EXPECT_EQ(column(days, "CleanText"), (QStringList{"A walk in the snow", "Stayed in"}));
    EXPECT_EQ(fieldNames(days), (QStringList{"DayID", "DateVal", "CleanText", "DateCreated", "DateUpdated"}));
    auto onSecond = find.SearchDiary(dailyTable, QStringLiteral("walk"), false,
                                     FindDateClause{FindDateClause::Field::DateCreated,
                                                    FindDateClause::Compare::EqualTo, QDate(2026, 1, 2)});
    EXPECT_EQ(column(onSecond, "CleanText"), QStringList{"Stayed in"});

    // The table was registered as "FFBook", so this also checks that the name is compared without
    // regard to case. The last argument is true for a free-form diary, the reverse of the
    // DailyDiary column.
    auto items = find.SearchDiary(QStringLiteral("ffbook"), QStringLiteral("walk"), true);
    EXPECT_EQ(column(items, "NodeText"), QStringList{"One"});
    EXPECT_EQ(fieldNames(items),
              (QStringList{"EntryID", "NodeKey", "CleanText", "DateCreated", "DateUpdated", "NodeText"}));

    // Bob's diary, a table of no diary, and a name made to break the
    // statement give no recordset.
    for (const QString& table : {QStringLiteral("ddBob"), QStringLiteral("USERS"), QStringLiteral("x; DROP TABLE USERS")}) {
        EXPECT_EQ(find.SearchDiary(table, QStringLiteral("walk"), false), nullptr) << table.toStdString();
    }
    // The last name above carries a DROP TABLE; that the table is still there shows it was not
    // run.
    EXPECT_TRUE(db().tableExists(QStringLiteral("USERS")));
}

// The text keeps its quotes and its wildcards; no search text reaches the
// error log, even when the search fails.
TEST_F(PanelSearchTest, QuotesAreDroppedWildcardsKeepTheirMeaningAndTheTextIsNeverLogged)
{
    insert("LISTS", {{"UserID", user}, {"Caption", "a"}, {"CleanText", "it's \"quoted\""}, {"PendingDelete", false}});
    insert("LISTS", {{"UserID", user}, {"Caption", "b"}, {"CleanText", "its 5 cats"}, {"PendingDelete", false}});
    // The null text is not found even by the empty search, whereas the empty text of "d" is.
    insert("LISTS", {{"UserID", user}, {"Caption", "c"}, {"CleanText", db::Value()}, {"PendingDelete", false}});
    insert("LISTS", {{"UserID", user}, {"Caption", "d"}, {"CleanText", ""}, {"PendingDelete", false}});
    const struct {
        const char* text;
        QStringList captions;
    } cases[] = {
        // Single and double quotes are dropped, not doubled.
        {"it's", {"b"}},
        {"\"quoted\"", {"a"}},
        {"its", {"b"}},
        {"# cat", {"b"}},
        {"i?s", {"b"}},
        {"i??s", {"a"}},
        {"[!']s ", {}},
        {"[!t]s ", {"a"}},
        {"t*d", {"a"}},
        {"'; DROP TABLE LISTS; --", {}},
        {"", {"a", "b", "d"}},
    };
    for (const auto& c : cases) {
        auto rs = find.SearchTallyforge(QString::fromUtf8(c.text));
        EXPECT_EQ(column(rs, "Caption"), c.captions) << c.text;
    }

    // A diary registered for the account whose table is of the other kind:
    // the statement fails and is logged without the text.
    insert("DIARY_MANAGER", {{"UserID", user}, {"DiaryName", "D"}, {"TableName", "ddD"}, {"DailyDiary", true}});
    // The table gets the daily columns, while the search below passes true and so asks for
    // free-form fields such as NodeKey.
    db().copyTableStructure(QStringLiteral("Diary_Template_Day"), QStringLiteral("ddD"));
    EXPECT_EQ(find.SearchDiary(QStringLiteral("ddD"), QStringLiteral("s3cret-pin"), true), nullptr);
    const QString log = readFile(QStringLiteral("error.log"));
    // Checked first, because an empty log would pass the next check without proving anything.
    EXPECT_FALSE(log.isEmpty()) << "the failure is logged";
    EXPECT_FALSE(log.contains(QStringLiteral("s3cret"))) << log.toStdString();
    EXPECT_TRUE(hook_.messages.empty()) << "silently";
}

} // namespace
