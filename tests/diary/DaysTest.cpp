/*
 * Checks the in-memory store of open diary days against real database tables. The fixture signs in
 * one account with two daily diaries, puts rows into their tables, reads them into the store and
 * changes them through the shared day objects. The tests then save or close the days and read the
 * rows back with plain SQL, so what was stored is judged apart from the store's own state. Return
 * codes, the error log and the messages shown are checked beside the rows, since a failed save has
 * to leave the day open. A commit counter watches how many transactions a save takes.
 */
#include "core/Globals.h"
#include "core/clsDBC.h"
#include "core/clsUserOptions.h"
#include "diary/clsDay.h"
#include "diary/clsDays.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/os/Clock.h"
#include "platform/ui/RichTextBox.h"
#include "support/AccountFixture.h"
#include "support/RichTexts.h"

#include <QDateTime>
#include <map>
#include <optional>
#include <sqlcipher/sqlite3.h>

namespace {

// Neither of these two texts holds a readable character. A day with one of them survives closing
// just because the picture or the object itself counts as content.
const QString kPicture = QStringLiteral(R"({\rtf1{\pict\pngblip\picw2\pich2\picwgoal300\pichgoal150 89504e47}})");
const QString kObject = QStringLiteral(
    R"({\rtf1{\object\objemb{\*\objclass Paint.Picture}\objw900\objh450{\*\objdata 0105}{\result{\pict\wmetafile8 01}}}})");

// Lets the rich text box write the RTF, so the entries in the tests have the form the control
// itself produces.
QString richText(const QString& text)
{
    ui::RichTextBox box;
    box.SetText(text);
    return box.TextRTF();
}

struct DayRow {
    QString entry = richText(QStringLiteral("Went walking."));
    QString clean = QStringLiteral("Went walking.");
    QString caption = QStringLiteral("walk");
    QString notes = {};
    QDate date = QDate(2026, 3, 4);
};

class DaysTest : public AccountFixture {
protected:
    // The account has to exist before its ID becomes the current user and before diaries are
    // entered for it. The clock is global, which is why TearDown resets it.
    void SetUp() override
    {
        AccountFixture::SetUp();
        user_ = addAccount({QStringLiteral("ann")});
        gUserOptions->UserID(user_);
        os::Clock::set(QDateTime(QDate(2026, 5, 6), QTime(10, 0)));
        home_ = addDiary(user_, QStringLiteral("ddHome"));
        work_ = addDiary(user_, QStringLiteral("ddWork"));
    }
    void TearDown() override
    {
        os::Clock::reset();
        AccountFixture::TearDown();
    }

    db::Database& base() { return *gDBC->Database(); }

    // Makes the table from the day template first, then registers it as a daily diary. The diary
    // name is the table name without its first two characters: ddHome becomes Home.
    long addDiary(long owner, const QString& table)
    {
        base().copyTableStructure(QStringLiteral("Diary_Template_Day"), table);
        base().execute(QStringLiteral("INSERT INTO DIARY_MANAGER (UserID, DiaryName, TableName, DailyDiary) "
                                      "VALUES (?, ?, ?, 1)"),
                       {owner, table.mid(2), table});
        // Must directly follow the INSERT, because another insert on the connection would replace
        // the value.
        const long id = static_cast<long>(base().lastInsertId());
        // The row helpers find the table through this map, and at() throws for an ID that was not
        // entered.
        tables_[id] = table;
        return id;
    }

    // Rating 2, colour 255, created 1 January and updated 2 January 2026 are the same for each
    // row. Tests compare against these values to see whether a save touched a column.
    long addRow(long diary, const DayRow& row)
    {
        base().execute(QStringLiteral("INSERT INTO %1 (DateVal, DiaryEntry, CleanText, Caption, Notes, RatingID, "
                                      "BackColor, DateCreated, DateUpdated) VALUES (?, ?, ?, ?, ?, 2, 255, ?, ?)")
                           .arg(tables_.at(diary)),
                       {row.date, row.entry, row.clean, row.caption, row.notes, QDate(2026, 1, 1), QDate(2026, 1, 2)});
        return static_cast<long>(base().lastInsertId());
    }

    // Reads the row into the store as the day opener does.
    clsDays::DayPtr open(long diary, long dayID)
    {
        auto rs = base().openRecordset(QStringLiteral("SELECT * FROM %1 WHERE DayID = ?").arg(tables_.at(diary)),
                                       db::RecordsetKind::Snapshot, {dayID});
        // Add hands the key back through this argument. It is dropped here because callers can ask
        // the returned day for KeyValue().
        QString key;
        // The arguments go by position and several neighbours share a type, so a swapped pair
        // would still compile. Opening a row whose key is already held gives back the held record,
        // not the values just read.
        return days_.Add(rs->Fields(QStringLiteral("DiaryEntry")).asText(),
                         rs->Fields(QStringLiteral("DateCreated")).toDateTime(),
                         rs->Fields(QStringLiteral("DateUpdated")).toDateTime(),
                         rs->Fields(QStringLiteral("Caption")).asText(), rs->Fields(QStringLiteral("DateVal")).toDateTime(),
                         rs->Fields(QStringLiteral("BackColor")).toLong(), rs->Fields(QStringLiteral("Notes")).asText(),
                         rs->Fields(QStringLiteral("RatingID")).toLong(), dayID, diary,
                         rs->Fields(QStringLiteral("CleanText")).asText(), key);
    }

    // The row's stored texts by column, or nothing when it is gone.
    std::optional<std::map<QString, QString>> row(long diary, long dayID)
    {
        auto rs = base().openRecordset(QStringLiteral("SELECT * FROM %1 WHERE DayID = ?").arg(tables_.at(diary)),
                                       db::RecordsetKind::Snapshot, {dayID});
        if (rs->IsEOF()) return std::nullopt;
        std::map<QString, QString> values;
        for (int i = 0; i < rs->FieldCount(); ++i) {
            const db::Value value = rs->Fields(i);
            // Dates get one fixed form with the time, so a test can compare them as plain text.
            // Other kinds use their own text, which is why a Boolean column reads as False. Two
            // results can be compared whole, covering each column at once.
            values[rs->FieldName(i)] = value.kind() == db::Value::Kind::DateTime
                                           ? value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                                           : value.asText();
        }
        return values;
    }

    // Changes the entry, plain text, keywords and update date, and leaves notes, rating and colour
    // as they were read. Nothing reaches the database until a save.
    void edit(const clsDays::DayPtr& day, const QString& text)
    {
        day->DiaryEntry(richText(text));
        day->CleanText(text);
        day->Keywords(QStringLiteral("edited"));
        day->DateUpdated(QDate(2026, 5, 6));
    }

    QString errorLog() const { return readFile(QStringLiteral("error.log")); }
    // Counts the messages put before the user. It is kept apart from the error log because some
    // failures are logged without being shown.
    int shownErrors() const { return static_cast<int>(hook_.messages.size()); }

    long user_ = 0;
    long home_ = 0;
    long work_ = 0;
    std::map<long, QString> tables_;
    // GoogleTest builds a new fixture object for each test, so a test starts with an empty store.
    clsDays days_;
};

// Counts the commits that reach the database file.
class CommitCounter {
public:
    // SQLite keeps one commit hook per connection, so a second counter on the same handle would
    // replace the first. The hook holds this object's address, and the destructor therefore has to
    // take it off again.
    explicit CommitCounter(sqlite3* handle) : handle_(handle) { sqlite3_commit_hook(handle_, &CommitCounter::hook, this); }
    ~CommitCounter() { sqlite3_commit_hook(handle_, nullptr, nullptr); }
    int commits = 0;

private:
    // Static because SQLite calls it through a plain C function pointer; the object arrives as the
    // context argument.
    static int hook(void* self)
    {
        ++static_cast<CommitCounter*>(self)->commits;
        // Zero lets the commit go ahead. Any other value would make SQLite turn it into a
        // rollback.
        return 0;
    }
    sqlite3* handle_;
};

// Keywords lose the blanks at both ends. The entry loses them too but keeps its line break, so
// spaces go and other white space stays. Plain text and notes come back exactly as given.
TEST(DayRecord, GettersTrimSpacesAndDateNullReadsAsToday)
{
    os::Clock::set(QDateTime(QDate(2026, 5, 6), QTime(14, 30)));
    clsDay day;
    day.Keywords(QStringLiteral("  rain, garden  "));
    day.DiaryEntry(QStringLiteral("  {\\rtf1 x}\r\n  "));
    day.CleanText(QStringLiteral("  x  "));
    day.Notes(QStringLiteral("  n  "));
    EXPECT_EQ(day.Keywords(), QStringLiteral("rain, garden"));
    EXPECT_EQ(day.DiaryEntry(), QStringLiteral("{\\rtf1 x}\r\n"));
    EXPECT_EQ(day.CleanText(), QStringLiteral("  x  "));
    EXPECT_EQ(day.Notes(), QStringLiteral("  n  "));

    EXPECT_FALSE(day.DateUpdated().isValid()) << "never assigned stays Empty";
    day.DateUpdated(clsDay::Null());
    day.DateCreated(clsDay::Null());
    // The clock stands at 14:30, yet the result is midnight: a Null date reads as today's date
    // without the time. A real date, as the one assigned below, keeps its time of day.
    EXPECT_EQ(day.DateUpdated().toDateTime(), QDateTime(QDate(2026, 5, 6), QTime(0, 0)));
    EXPECT_EQ(day.DateCreated().toDateTime(), QDateTime(QDate(2026, 5, 6), QTime(0, 0)));
    day.DateCreated(QDateTime(QDate(2020, 1, 2), QTime(8, 0)));
    EXPECT_EQ(day.DateCreated().toDateTime(), QDateTime(QDate(2020, 1, 2), QTime(8, 0)));
    // This test runs without the fixture, so it has to put the global clock back itself.
    os::Clock::reset();
}

TEST(DayStore, AddBuildsTheKeyAndKeepsTheFirstRecordOfAKey)
{
    clsDays days;
    QString key;
    // The day ID, 127, is passed before the diary ID, 3, but the key puts the diary first: 3|127.
    auto first = days.Add(QStringLiteral("e"), QDate(2026, 1, 1), QDate(2026, 1, 2), QStringLiteral("k"),
                          QDate(2026, 1, 1), 5, QStringLiteral("n"), 2, 127, 3, QStringLiteral("c"), key);
    EXPECT_EQ(key, QStringLiteral("3|127"));
    EXPECT_EQ(first->KeyValue(), QStringLiteral("3|127"));
    EXPECT_TRUE(first->IsBeingEdited());

    QString same;
    // The same two IDs give the same key, so the held record comes back and the new values are
    // dropped: the keywords stay k and the colour stays 5. Otherwise reopening a day would wipe
    // out its unsaved edits.
    auto again = days.Add(QStringLiteral("other"), {}, {}, QStringLiteral("other"), {}, 9, {}, 9, 127, 3, {}, same);
    EXPECT_EQ(again, first);
    EXPECT_EQ(again->Keywords(), QStringLiteral("k"));
    EXPECT_EQ(again->BackColor(), 5);

    QString otherDiary;
    // Day IDs repeat between diary tables. Day 127 of diary 13 is another record, and just the
    // diary part of the key tells the two apart.
    auto second = days.Add({}, {}, {}, {}, QDate(2026, 1, 1), 0, {}, 0, 127, 13, {}, otherDiary);
    EXPECT_EQ(otherDiary, QStringLiteral("13|127"));
    EXPECT_NE(second, first);
    ASSERT_EQ(days.Count(), 2);
    // Positions count from 1 in the order of adding. With two records held, Item(3) throws, as do
    // Item and Remove for an unknown key.
    EXPECT_EQ(days.Item(1), first);
    EXPECT_EQ(days.Item(2), second);
    EXPECT_EQ(days.Item(QStringLiteral("13|127")), second);

    EXPECT_THROW(days.Item(QStringLiteral("3|128")), std::exception);
    EXPECT_THROW(days.Item(3), std::exception);
    EXPECT_THROW(days.Remove(QStringLiteral("3|128")), std::exception);
    days.Remove(QStringLiteral("3|127"));
    EXPECT_EQ(days.Count(), 1);
    // Removing a record moves the later ones up, so code that removes while it walks by position
    // must allow for the shift.
    EXPECT_EQ(days.Item(1), second);
}

// Two days of one diary and one of another are edited, then saved first by diary and later by key.
// The rows show which columns a save writes and which keep the values from addRow.
TEST_F(DaysTest, SavesWriteTheDaysFieldsAndLeaveTheRest)
{
    const long a = addRow(home_, {});
    const long b = addRow(home_, {.date = QDate(2026, 3, 5)});
    const long other = addRow(work_, {});
    auto dayA = open(home_, a);
    auto dayB = open(home_, b);
    auto dayOther = open(work_, other);
    for (const auto& day : {dayA, dayB, dayOther}) edit(day, QStringLiteral("Rewritten"));
    dayA->Keywords(QStringLiteral("  sun, sea  "));
    dayA->Notes(richText(QStringLiteral("a note")));
    dayA->RatingID(4);
    // A negative colour has to come back with its sign.
    dayA->BackColor(-2147483643);
    dayB->Keywords(QString(300, QLatin1Char('k')));

    EXPECT_EQ(days_.SaveAllDays(home_), 0);
    const auto rowA = row(home_, a);
    ASSERT_TRUE(rowA);
    // The blanks around the keywords are gone in the row as well.
    EXPECT_EQ(rowA->at("Caption"), QStringLiteral("sun, sea"));
    EXPECT_EQ(rowA->at("CleanText"), QStringLiteral("Rewritten"));
    EXPECT_EQ(rowA->at("DiaryEntry"), dayA->DiaryEntry());
    EXPECT_EQ(rowA->at("Notes"), dayA->Notes());
    EXPECT_EQ(rowA->at("RatingID"), QStringLiteral("4"));
    EXPECT_EQ(rowA->at("BackColor"), QStringLiteral("-2147483643"));
    EXPECT_EQ(rowA->at("DateUpdated"), QStringLiteral("2026-05-06 00:00:00"));
    // The creation date and the day's own date stay as inserted; the save moves just the update
    // date.
    EXPECT_EQ(rowA->at("DateCreated"), QStringLiteral("2026-01-01 00:00:00"));
    EXPECT_EQ(rowA->at("DateVal"), QStringLiteral("2026-03-04 00:00:00"));
    // row() formats dates itself and would hide how the value was stored, so this reads the
    // column's own text.
    EXPECT_EQ(base().scalar(QStringLiteral("SELECT DateUpdated FROM ddHome WHERE DayID = ?"), {a}).asText().left(10),
              QStringLiteral("2026-05-06"))
        << "stored in the ISO form";
    // Of the 300 characters given, the row holds the first kMaxKeywords, and the save still
    // returns 0.
    EXPECT_EQ(row(home_, b)->at("Caption"), QString(clsDays::kMaxKeywords, QLatin1Char('k')));
    EXPECT_EQ(row(work_, other)->at("CleanText"), QStringLiteral("Went walking.")) << "another diary's day waits";
    EXPECT_EQ(days_.Count(), 3);

    // Saving by key writes the day's row and keeps the day in the store, so the count stays at 3.
    EXPECT_EQ(days_.SaveDay(dayOther->KeyValue()), 0);
    EXPECT_EQ(row(work_, other)->at("CleanText"), QStringLiteral("Rewritten"));
    EXPECT_EQ(days_.Count(), 3);
    EXPECT_EQ(errorLog(), QString());
}

TEST_F(DaysTest, EachSaveCommitsOnce)
{
    for (const QDate& date : {QDate(2026, 3, 4), QDate(2026, 3, 5), QDate(2026, 3, 6)})
        edit(open(home_, addRow(home_, {.date = date})), QStringLiteral("x"));
    open(home_, addRow(home_, {.entry = {}, .clean = {}, .caption = {}}));
    edit(open(work_, addRow(work_, {})), QStringLiteral("y"));

    // Created after the rows are inserted, so the commits of the preparation are not counted.
    CommitCounter counter(base().handle());
    days_.SaveAllDays(home_);
    // Four days of the home diary are open, one of them empty, and they share a single
    // transaction.
    EXPECT_EQ(counter.commits, 1);
    days_.SaveDay(days_.Item(1)->KeyValue());
    EXPECT_EQ(counter.commits, 2);
    // Takes the first home day out of the store, so Item(1) means the next one from here on.
    days_.SaveDayAndRemove(days_.Item(1)->KeyValue(), false);
    EXPECT_EQ(counter.commits, 3);
    // Three home days are left: two with text and the empty one. They are closed within one
    // commit, which leaves the single work day for the last call.
    days_.SaveAllDaysAndRemove(home_);
    EXPECT_EQ(counter.commits, 4);
    days_.SaveEveryDiaryAndRemove();
    EXPECT_EQ(counter.commits, 5);
    EXPECT_EQ(days_.Count(), 0);
}

// The cases fill this by position, and the order is clean text, keywords, notes, entry. All four
// are strings, so a value in the wrong place would compile and test another field.
struct EmptyCase {
    const char* name;
    QString clean;
    QString keywords;
    QString notes = {};
    QString entry;
    bool deleted;
};

// Blanks count differently by field: keywords of three blanks are nothing, while plain text of one
// blank keeps the day. Notes or an entry with nothing but formatting do not keep it, but a picture
// or an object does.
TEST_F(DaysTest, ClosingAppliesTheEmptyDayRule)
{
    const std::vector<EmptyCase> cases{
        {"nothing at all", {}, {}, {}, {}, true},
        {"notes with formatting only", {}, {}, formattingOnlyRichText(), formattingOnlyRichText(), true},
        {"keywords of blanks only", {}, QStringLiteral("   "), {}, {}, true},
        {"plain text of one blank", QStringLiteral(" "), {}, {}, {}, false},
        {"keywords", {}, QStringLiteral("x"), {}, {}, false},
        {"notes with text", {}, {}, richText(QStringLiteral("n")), {}, false},
        {"a picture in the notes", {}, {}, kPicture, {}, false},
        {"a picture in the entry", {}, {}, {}, kPicture, false},
        {"an object in the entry", {}, {}, {}, kObject, false},
    };
    for (const EmptyCase& c : cases) {
        // The row starts with content and the case then overwrites the four fields in memory. A
        // deletion thus follows from the state at closing, not from what the row held.
        const long id = addRow(home_, {});
        auto day = open(home_, id);
        day->CleanText(c.clean);
        day->Keywords(c.keywords);
        day->Notes(c.notes);
        day->DiaryEntry(c.entry);
        EXPECT_EQ(clsDays::IsEmptyDay(*day), c.deleted) << c.name;
        // Returns 0 whether the row was written or deleted, so the code alone does not tell a
        // caller which of the two happened.
        EXPECT_EQ(days_.SaveDayAndRemove(day->KeyValue(), false), 0) << c.name;
        EXPECT_EQ(row(home_, id).has_value(), !c.deleted) << c.name;
        if (!c.deleted) {
            EXPECT_EQ(row(home_, id)->at("Notes"), c.notes) << c.name;
        }
        EXPECT_FALSE(days_.Contains(day->KeyValue())) << c.name;
    }
    EXPECT_EQ(errorLog(), QString());
}

TEST_F(DaysTest, ClosingWithoutSavingWritesNothingButDeletesAnEmptyDay)
{
    const long kept = addRow(home_, {});
    const long empty = addRow(home_, {.entry = {}, .clean = {}, .caption = {}});
    const auto before = row(home_, kept);
    edit(open(home_, kept), QStringLiteral("never saved"));
    open(home_, empty);

    // The second argument, true, closes the day without saving. The edited text is dropped and the
    // row keeps every column as it was.
    days_.SaveDayAndRemove(clsDay::DayKey(home_, kept), true);
    // The same flag does not spare an empty day: its row is deleted although nothing is to be
    // saved.
    days_.SaveDayAndRemove(clsDay::DayKey(home_, empty), true);
    EXPECT_EQ(row(home_, kept), before);
    EXPECT_FALSE(row(home_, empty));
    EXPECT_EQ(days_.Count(), 0);
}

TEST_F(DaysTest, SavingAllAndRemovingTakesOnlyThatDiarysDays)
{
    // The empty day is opened first, so the store loses a record and a row while other days of the
    // diary still wait for their turn.
    const long empty = addRow(home_, {.entry = {}, .clean = {}, .caption = {}});
    const long second = addRow(home_, {.date = QDate(2026, 3, 5)});
    const long third = addRow(home_, {.date = QDate(2026, 3, 6)});
    const long other = addRow(work_, {});
    open(home_, empty);
    edit(open(home_, second), QStringLiteral("second"));
    edit(open(home_, third), QStringLiteral("third"));
    edit(open(work_, other), QStringLiteral("other"));

    EXPECT_EQ(days_.SaveAllDaysAndRemove(home_), 0);
    EXPECT_FALSE(row(home_, empty));
    EXPECT_EQ(row(home_, second)->at("CleanText"), QStringLiteral("second"));
    EXPECT_EQ(row(home_, third)->at("CleanText"), QStringLiteral("third"));
    EXPECT_EQ(row(work_, other)->at("CleanText"), QStringLiteral("Went walking."));
    // Stops the test here if the count is wrong, because Item(1) throws when the store holds
    // nothing.
    ASSERT_EQ(days_.Count(), 1);
    EXPECT_EQ(days_.Item(1)->KeyValue(), clsDay::DayKey(work_, other));

    EXPECT_EQ(days_.SaveAllDays(home_), 0) << "no open day of the diary: nothing to do";
    EXPECT_EQ(errorLog(), QString());
}

// One call covers days of two diaries. Each day goes to its own diary's table, and the empty day
// among them loses its row.
TEST_F(DaysTest, ReleaseSavesAndClosesTheDaysOfEveryDiary)
{
    const long home = addRow(home_, {});
    const long emptyWork = addRow(work_, {.entry = {}, .clean = {}, .caption = {}});
    const long work = addRow(work_, {.date = QDate(2026, 3, 9)});
    edit(open(home_, home), QStringLiteral("home"));
    open(work_, emptyWork);
    edit(open(work_, work), QStringLiteral("work"));

    EXPECT_EQ(days_.SaveEveryDiaryAndRemove(), 0);
    EXPECT_EQ(row(home_, home)->at("CleanText"), QStringLiteral("home"));
    EXPECT_EQ(row(work_, work)->at("CleanText"), QStringLiteral("work"));
    EXPECT_FALSE(row(work_, emptyWork));
    EXPECT_EQ(days_.Count(), 0);
}

// Another copy of the program removed rows of open days: a day with text
// changed here is stored in its row again, where it was; a day with nothing
// to keep, or nothing changed here, is not brought back.
TEST_F(DaysTest, ADayWhoseRowVanishedIsAddedAgainWithWhatWasChangedHere)
{
    const long gone = addRow(home_, {});
    const long fine = addRow(home_, {.date = QDate(2026, 3, 5)});
    const long goneEmpty = addRow(home_, {.entry = {}, .clean = {}, .caption = {}, .date = QDate(2026, 3, 6)});
    const long goneUntouched = addRow(home_, {.date = QDate(2026, 3, 7)});
    edit(open(home_, gone), QStringLiteral("unsaved work"));
    edit(open(home_, fine), QStringLiteral("fine"));
    open(home_, goneEmpty);
    const clsDays::DayPtr untouched = open(home_, goneUntouched);
    // Records the fields as they stand now as the unchanged version, which marks the day as not
    // edited here. open() does not do this, so the test has to.
    untouched->UnchangedAs(clsDays::FieldsVersion(*untouched));
    // Deletes the rows behind the store's back; the day objects still hold their keys and texts.
    base().execute(QStringLiteral("DELETE FROM ddHome WHERE DayID IN (?, ?, ?)"), {gone, goneEmpty, goneUntouched});

    EXPECT_EQ(days_.SaveAllDaysAndRemove(home_), 0);
    // Looks the row up by its old ID, so the day must have been added again under the same DayID
    // and not under a new one. Its dates come from the day object, 4 March and 1 January, with the
    // update date set by edit().
    const auto again = row(home_, gone);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->at("CleanText"), QStringLiteral("unsaved work"));
    EXPECT_EQ(again->at("Caption"), QStringLiteral("edited"));
    EXPECT_EQ(again->at("DateVal"), QStringLiteral("2026-03-04 00:00:00"));
    EXPECT_EQ(again->at("DateCreated"), QStringLiteral("2026-01-01 00:00:00"));
    EXPECT_EQ(again->at("DateUpdated"), QStringLiteral("2026-05-06 00:00:00"));
    EXPECT_EQ(again->at("PendingDelete"), QStringLiteral("False"));
    EXPECT_EQ(row(home_, fine)->at("CleanText"), QStringLiteral("fine"));
    EXPECT_FALSE(row(home_, goneEmpty));
    EXPECT_FALSE(row(home_, goneUntouched));
    EXPECT_EQ(days_.Count(), 0);
    EXPECT_EQ(shownErrors(), 0);
    EXPECT_EQ(errorLog(), QString());

    // A save that keeps the day, and a close without saving, which writes nothing.
    edit(open(home_, fine), QStringLiteral("kept open"));
    base().execute(QStringLiteral("DELETE FROM ddHome WHERE DayID = ?"), {fine});
    // Stores the vanished row again and leaves the day open, which the close without saving below
    // relies on.
    EXPECT_EQ(days_.SaveDay(clsDay::DayKey(home_, fine)), 0);
    EXPECT_EQ(row(home_, fine)->at("CleanText"), QStringLiteral("kept open"));
    base().execute(QStringLiteral("DELETE FROM ddHome WHERE DayID = ?"), {fine});
    days_.SaveDayAndRemove(clsDay::DayKey(home_, fine), true);
    EXPECT_FALSE(row(home_, fine));
    EXPECT_EQ(days_.Count(), 0);
}

TEST_F(DaysTest, AFailedWriteIsUndoneAndKeepsTheDayOpen)
{
    const long refused = addRow(home_, {});
    const long fine = addRow(home_, {.date = QDate(2026, 3, 5)});
    // Refuses updates of one row and lets the others through. ABORT undoes the refused statement
    // and hands the error to the caller.
    base().execute(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON ddHome WHEN OLD.DayID = %1 "
                                  "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                       .arg(refused));
    const auto before = row(home_, refused);
    edit(open(home_, refused), QStringLiteral("kept in memory"));
    edit(open(home_, fine), QStringLiteral("fine"));

    EXPECT_NE(days_.SaveAllDays(home_), 0);
    EXPECT_EQ(shownErrors(), 0) << "the days stay open: logged only";
    // The refused day does not take the other one down with it: this text is stored although the
    // call as a whole returned an error.
    EXPECT_EQ(row(home_, fine)->at("CleanText"), QStringLiteral("fine"));

    // Now the days should close. The one that was saved leaves the store; the refused one stays
    // with its text in memory, its row is unchanged, and this time the user gets a message.
    EXPECT_NE(days_.SaveAllDaysAndRemove(home_), 0);
    EXPECT_EQ(row(home_, refused), before);
    ASSERT_EQ(days_.Count(), 1);
    EXPECT_EQ(days_.Item(1)->DayID(), refused);
    EXPECT_EQ(shownErrors(), 1);
}

TEST_F(DaysTest, OnlyTheAccountsOwnDailyDiaryTablesAreWritten)
{
    const long stranger = addAccount({QStringLiteral("bob")});
    const long foreign = addDiary(stranger, QStringLiteral("ddBob"));
    const long foreignDay = addRow(foreign, {});
    // This row belongs to the current account and is marked as daily, so neither owner nor kind
    // can be the reason for refusing it. What is left is its table name.
    base().execute(QStringLiteral("INSERT INTO DIARY_MANAGER (UserID, DiaryName, TableName, DailyDiary) "
                                  "VALUES (?, 'Bad', 'ddHome; DROP TABLE USERS', 1)"),
                   {user_});
    const long bad = static_cast<long>(base().lastInsertId());
    const auto before = row(foreign, foreignDay);

    QString key;
    // Added by hand with edited values, so a save that skipped the ownership check would visibly
    // change Bob's row.
    auto day = days_.Add(QStringLiteral("x"), {}, {}, QStringLiteral("k"), {}, 0, {}, 0, foreignDay, foreign,
                         QStringLiteral("x"), key);
    QString badKey;
    days_.Add(QStringLiteral("x"), {}, {}, QStringLiteral("k"), {}, 0, {}, 0, 1, bad, QStringLiteral("x"), badKey);

    EXPECT_NE(days_.SaveAllDaysAndRemove(foreign), 0);
    EXPECT_NE(days_.SaveDay(badKey), 0);
    EXPECT_EQ(row(foreign, foreignDay), before);
    EXPECT_TRUE(base().tableExists(QStringLiteral("USERS")));
    // Both refused days remain in the store, so their texts are not lost.
    EXPECT_EQ(days_.Count(), 2);
}

TEST_F(DaysTest, AFreeFormDiarysTableIsNeverWrittenAsDays)
{
    // Even a table with the columns of days is written only for a daily diary.
    base().copyTableStructure(QStringLiteral("Diary_Template_Day"), QStringLiteral("ffLooksLikeDays"));
    base().execute(QStringLiteral("INSERT INTO DIARY_MANAGER (UserID, DiaryName, TableName, DailyDiary) "
                                  "VALUES (?, 'Notes', 'ffLooksLikeDays', 0)"),
                   {user_});
    const long freeForm = static_cast<long>(base().lastInsertId());
    // Entered by hand because addDiary() would register the table as a daily diary, and the row
    // helpers need the name.
    tables_[freeForm] = QStringLiteral("ffLooksLikeDays");
    const long id = addRow(freeForm, {});
    const auto before = row(freeForm, id);

    auto day = open(freeForm, id);
    edit(day, QStringLiteral("written to the wrong kind of diary"));
    EXPECT_NE(days_.SaveDay(day->KeyValue()), 0);
    EXPECT_NE(days_.SaveAllDaysAndRemove(freeForm), 0);
    EXPECT_EQ(row(freeForm, id), before);
    EXPECT_EQ(days_.Count(), 1) << "the unsaved day stays open";
    EXPECT_TRUE(errorLog().contains(QStringLiteral("is no daily diary")));
}

TEST_F(DaysTest, AKeyTheStoreDoesNotHoldChangesNothing)
{
    const long id = addRow(home_, {});
    open(home_, id);
    const auto before = row(home_, id);
    // A key that is not held gives 5 from both calls. Each adds one entry to the log, nothing is
    // shown to the user, and the day that is open stays as it is.
    EXPECT_EQ(days_.SaveDay(QStringLiteral("99|1")), 5);
    EXPECT_EQ(days_.SaveDayAndRemove(QStringLiteral("99|1"), false), 5);
    EXPECT_EQ(days_.Count(), 1);
    EXPECT_EQ(row(home_, id), before);
    EXPECT_EQ(errorLog().count(QStringLiteral("Source: clsDays.")), 2);
    EXPECT_EQ(shownErrors(), 0);
}

TEST_F(DaysTest, AnUpdateDateThatIsNoDateLeavesTheColumnAndWritesTheRest)
{
    const long id = addRow(home_, {});
    auto day = open(home_, id);
    edit(day, QStringLiteral("new text"));
    // The day accepts a text that is no date without complaint; the error comes up at the save.
    day->DateUpdated(QStringLiteral("not a date"));
    // A result other than 0 does not mean here that nothing was stored. The new text is in the
    // row, and the update date keeps 2 January from addRow().
    EXPECT_EQ(days_.SaveDay(day->KeyValue()), 13);
    EXPECT_EQ(row(home_, id)->at("CleanText"), QStringLiteral("new text"));
    EXPECT_EQ(row(home_, id)->at("DateUpdated"), QStringLiteral("2026-01-02 00:00:00"));
}

} // namespace
