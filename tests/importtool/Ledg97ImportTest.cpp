/*
 * Runs the Ledg97 reader over old diary files made on the spot and checks what reaches the
 * program's database. Each test fills a Ledg97 description with rows, writes it to the test's
 * folder, runs clsLedg97 on that path, and then finds the new account by its user name. All
 * further queries hang on that account's key, and the days are reached through the table name that
 * Diary_Manager holds for it. The cases cover a full account, several users, a failure part way,
 * left-out users, long texts, cuts at 255 and awkward names.
 */
#include "ImportFixture.h"

#include "accounts/AccountSecret.h"
#include "accounts/SafeKey.h"
#include "core/Globals.h"
#include "core/clsDBC.h"
#include "diary/DayTextTable.h"
#include "importtool/clsLedg97.h"
#include "platform/os/Clock.h"

#include <QDate>
#include <QFile>

using oldfiles::Ledg97;
using oldfiles::Row;

namespace {

// Midnight unless an hour is given, so rows that only need a day can leave the time out.
QDateTime at(int y, int m, int d, int h = 0, int min = 0) { return QDateTime(QDate(y, m, d), QTime(h, min)); }

} // namespace

// The clock stands at 10:00 on 4 March 2026 for every test here. Dates the import takes from
// today, such as a log-in date or a missing due date, can then be compared with a fixed day, and
// dates that must come from the file stand out from it.
class Ledg97Import : public ImportFixture {
protected:
    void SetUp() override
    {
        ImportFixture::SetUp();
        os::Clock::set(at(2026, 3, 4, 10, 0));
    }
};

// One user with every kind of row: each member's fields, cuts and defaults.
TEST_F(Ledg97Import, EveryMemberWritesItsFieldsAndCuts)
{
    Ledg97 file;
    // The changes below go by position in the manager row, so they depend on the column order that
    // Ledg97::user lays down. A column added in the middle there would shift them onto other
    // fields.
    Row anna = Ledg97::user(7, QStringLiteral("Anna"));
    anna[5] = true;                             // failed
    anna[6] = QVariant();                       // failed_date Null
    anna[8] = QStringLiteral("secret-typed");   // failed_pass
    anna[9] = 15;                               // time_out
    anna[10] = false;                           // passback
    // The second row has a reserved name and must give no account, which is why accounts() is
    // expected to be 1 and not 2.
    file.manager << anna << Ledg97::user(8, QStringLiteral("dummy"));
    // One text sits exactly on the limit of 255 and one is 45 characters over it, so the first
    // must come through whole and the second must lose its tail.
    const QString longName(255, QLatin1Char('g'));
    const QString longDescription(300, QLatin1Char('d'));
    // The owner is matched without regard to capitals: "anna" and "Anna" both belong to the
    // account, Bert's row does not, and two goals remain. The status values 2 and 3 differ so that
    // the later queries can pick out each goal by its status.
    file.goals << Row{QStringLiteral("anna"), longName, longDescription, 2, QVariant(), at(2020, 1, 2)}
               << Row{QStringLiteral("Anna"), QStringLiteral("Run"), QStringLiteral("far"), 3, at(2024, 7, 8, 13, 45),
                      at(2020, 1, 3)}
               << Row{QStringLiteral("Bert"), QStringLiteral("Not hers"), QStringLiteral("x"), 1, QVariant(), at(2020, 1, 3)};
    // Five list answers follow the name, each testing one form of "nothing written". Only the
    // lower-case "n/a", the empty text and the blanks count as nothing; "N/A" and " kind " are
    // real items, the latter with its blanks kept.
    file.personal << Row{QStringLiteral("ANNA"), QStringLiteral("n/a"), QString(), QStringLiteral("   "),
                         QStringLiteral("N/A"), QStringLiteral(" kind ")};
    // The entry carries a colour table, bold and a paragraph mark. Its plain text must drop the
    // first two and turn the mark into a line break, giving "Bold and red", CR LF, "Second".
    file.publicDiary << Row{QStringLiteral("Anna"), at(2019, 9, 9),
                            QStringLiteral("{\\rtf1\\ansi{\\colortbl;\\red255\\green0\\blue0;}\\b Bold\\b0  and "
                                           "\\cf1 red\\cf0\\par Second}")};
    file.userDefined << Row{QStringLiteral("Anna"), QStringLiteral("Regards")};
    file.hoardbox << Row{QStringLiteral("Anna"), QStringLiteral("Bank"), QStringLiteral("PIN 4321")};
    // Of these six days four are stored. The first goes because its entry is exactly "dummy" and
    // the last because its entry is Null; a Null caption or a Null rating does not cost a day its
    // place. The entries all differ, since the checks below find a day by its text.
    file.diaries[QStringLiteral("Anna")] = {
        Row{at(2001, 1, 1), QStringLiteral("dummy"), QStringLiteral("avg"), QStringLiteral("none")},
        Row{at(2001, 1, 2), QStringLiteral("Dummy"), QStringLiteral("avg"), QStringLiteral("one")},
        Row{at(2001, 1, 3), QStringLiteral("{\\rtf1 Third}"), QStringLiteral("avg-"), QString(300, QLatin1Char('c'))},
        Row{at(2001, 1, 4), QStringLiteral("Fourth"), QStringLiteral("avg+"), QVariant()},
        Row{at(2001, 1, 5), QStringLiteral("Fifth"), QVariant(), QStringLiteral("k")},
        Row{at(2001, 1, 6), QVariant(), QStringLiteral("avg"), QStringLiteral("no entry")}};
    // The left-out user has a diary too, here without a single day.
    file.diaries[QStringLiteral("dummy")] = {};
    file.write(oldFile(QStringLiteral("Ledg.97")));

    clsLedg97 reader;
    ASSERT_EQ(run(reader, oldFile(QStringLiteral("Ledg.97"))), ImportOutcome::Imported);
    ASSERT_EQ(accounts(), 1);
    const qint32 id = accountOf(QStringLiteral("Anna"));
    ASSERT_GT(id, 0);
    // 999 is the key that accounts() leaves out of its count, so a new account must not be given
    // it.
    EXPECT_NE(id, 999);

    // The account: secrets only as hashes, the failsafe usable.
    const db::Params who{id};
    const QString storedPassword = value(QStringLiteral("SELECT Password FROM USERS WHERE UserID = ?"), who).asText();
    EXPECT_NE(storedPassword, QStringLiteral("pw-Anna"));
    // The stored text differs from the password, so a plain comparison would fail; Verify has to
    // accept the old password against it. The failsafe answer is checked the same way, which shows
    // that both still work after the import.
    EXPECT_TRUE(AccountSecret::Verify(storedPassword, QStringLiteral("pw-Anna")));
    EXPECT_TRUE(AccountSecret::Verify(value(QStringLiteral("SELECT FailSafeAnswer FROM USERS WHERE UserID = ?"), who).asText(),
                                      QStringLiteral("Rex")));
    EXPECT_EQ(value(QStringLiteral("SELECT AliasName FROM USERS WHERE UserID = ?"), who).asText(), QStringLiteral("Anna"));
    EXPECT_EQ(count(QStringLiteral("SELECT FailSafeUse FROM USERS WHERE UserID = ?"), who), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT PasswordsRequired FROM USERS WHERE UserID = ?"), who), 1);

    // Goals: the name whole at 255, the description cut, due dates.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM GOAL_MANAGER WHERE UserID = ?"), who), 2);
    EXPECT_EQ(value(QStringLiteral("SELECT GoalName FROM GOAL_MANAGER WHERE UserID = ? AND Status = 2"), who).asText(),
              longName);
    EXPECT_EQ(value(QStringLiteral("SELECT Description FROM GOAL_MANAGER WHERE UserID = ? AND Status = 2"), who).asText(),
              longDescription.left(255));
    // The goal with status 2 has no due date in the file and gets the clock's day. The one with
    // status 3 keeps its own; only the day is compared, so its 13:45 plays no part.
    EXPECT_EQ(value(QStringLiteral("SELECT DateDue FROM GOAL_MANAGER WHERE UserID = ? AND Status = 2"), who).toDateTime().date(),
              QDate(2026, 3, 4));
    EXPECT_EQ(value(QStringLiteral("SELECT DateDue FROM GOAL_MANAGER WHERE UserID = ? AND Status = 3"), who).toDateTime().date(),
              QDate(2024, 7, 8));
    EXPECT_EQ(value(QStringLiteral("SELECT DateCreated FROM GOAL_MANAGER WHERE UserID = ? AND Status = 3"), who).toDateTime().date(),
              QDate(2020, 1, 3));

    // Lists: "n/a", empty and blank give none; capitals and padded text are
    // items (stored as rich text, with their plain text beside it).
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM LISTS WHERE UserID = ? AND CleanText IN ('n/a', '', '   ', "
                                   "'N/A', ' kind ')"),
                    who),
              2);
    EXPECT_EQ(value(QStringLiteral("SELECT CleanText FROM LISTS WHERE UserID = ? AND Caption = "
                                   "'List some negative things about yourself'"),
                    who)
                  .asText(),
              QStringLiteral(" kind "));
    EXPECT_EQ(value(QStringLiteral("SELECT CleanText FROM LISTS WHERE UserID = ? AND Caption = "
                                   "'List some positive things about yourself'"),
                    who)
                  .asText(),
              QStringLiteral("N/A"));

    // Log-ins: today, the failure kept, an unknown date unknown, the typed text dropped.
    EXPECT_EQ(value(QStringLiteral("SELECT LastDateSuccess FROM LOGINS WHERE UserID = ?"), who).toDateTime().date(), QDate(2026, 3, 4));
    // The failed flag was set and its date made Null above. The flag must survive without a date
    // being made up for it, and the mistyped password must not be carried into the new table.
    EXPECT_EQ(count(QStringLiteral("SELECT LastFailedIs FROM LOGINS WHERE UserID = ?"), who), 1);
    EXPECT_TRUE(value(QStringLiteral("SELECT LastFailedDate FROM LOGINS WHERE UserID = ?"), who).isNull());
    EXPECT_EQ(value(QStringLiteral("SELECT LastFailedPassword FROM LOGINS WHERE UserID = ?"), who).asText(), QString());

    // Options: the fixed defaults, the idle lock and background from the file.
    EXPECT_EQ(count(QStringLiteral("SELECT LatchEnabled FROM OPTIONS WHERE UserID = ?"), who), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT LatchPassbackRequired FROM OPTIONS WHERE UserID = ?"), who), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT LatchTimeout FROM OPTIONS WHERE UserID = ?"), who), 15);
    EXPECT_EQ(value(QStringLiteral("SELECT BackgroundPicture FROM OPTIONS WHERE UserID = ?"), who).asText(),
              QStringLiteral("bg.bmp"));
    EXPECT_EQ(count(QStringLiteral("SELECT GoalsAheadDays FROM OPTIONS WHERE UserID = ?"), who), 90);
    // The column holds a signed number. 0x80000005 is 2147483653 when unsigned and becomes
    // -2147483643 through the cast, and without the cast the comparison with the stored value
    // would fail.
    EXPECT_EQ(count(QStringLiteral("SELECT DefaultBackColor FROM OPTIONS WHERE UserID = ?"), who),
              static_cast<qint32>(0x80000005u));
    // Four flags are added up in one query, so with values of 0 or 1 the sum reaches 4 only when
    // every one of them is on.
    EXPECT_EQ(count(QStringLiteral("SELECT DictionaryLoadCustom + HotTracking + AutoBackup + AutoOpenDayEdit FROM "
                                   "OPTIONS WHERE UserID = ?"),
                    who),
              4);

    // Placement as the file kept it; the fixed splitters.
    EXPECT_EQ(count(QStringLiteral("SELECT WinLeft + WinTop * 1000 FROM Prog_Info WHERE UserID = ?"), who), 200100);
    EXPECT_EQ(count(QStringLiteral("SELECT WinWidth FROM Prog_Info WHERE UserID = ?"), who), 8000);
    EXPECT_EQ(count(QStringLiteral("SELECT SplitDiaryH FROM Prog_Info WHERE UserID = ?"), who), 500);

    // The public entry's plain text.
    EXPECT_EQ(value(QStringLiteral("SELECT CleanText FROM Public_Diary WHERE UserID = ?"), who).asText(),
              QStringLiteral("Bold and red\r\nSecond"));
    EXPECT_EQ(value(QStringLiteral("SELECT DateCreated FROM Public_Diary WHERE UserID = ?"), who).toDateTime().date(),
              QDate(2019, 9, 9));

    // User-defined strings and ratings with their colours.
    EXPECT_EQ(value(QStringLiteral("SELECT UserString FROM User_Defined_Strings WHERE UserID = ?"), who).asText(),
              QStringLiteral("Regards"));
    EXPECT_EQ(count(QStringLiteral("SELECT ColorCode FROM User_Ratings WHERE UserID = ? AND RatingsDescription = "
                                   "'Bad day'"),
                    who),
              255);
    EXPECT_EQ(count(QStringLiteral("SELECT ColorCode FROM User_Ratings WHERE UserID = ? AND RatingsDescription = "
                                   "'Great'"),
                    who),
              65280);

    // The safe: sealed in the table, opened by the old password.
    const db::Value info = value(QStringLiteral("SELECT Info FROM HBox WHERE UserID = ?"), who);
    EXPECT_FALSE(info.asText().contains(QStringLiteral("4321")));
    // The safe is opened twice, once by each secret. Wiping the key in between matters: otherwise
    // the second read could succeed on the key the password had opened, and would prove nothing
    // about the answer.
    ASSERT_TRUE(SafeKey::Open(quilry(), id, SafeKey::Secret::Password, QStringLiteral("pw-Anna")));
    EXPECT_EQ(SafeKey::Read(id, info).text, QStringLiteral("PIN 4321"));
    SafeKey::Wipe();
    ASSERT_TRUE(SafeKey::Open(quilry(), id, SafeKey::Secret::Answer, QStringLiteral("Rex")));
    EXPECT_EQ(SafeKey::Read(id, info).text, QStringLiteral("PIN 4321"));
    SafeKey::Wipe();

    // The days: "dummy" and an empty entry left out, "Dummy" kept; ratings
    // by the exact old text; dates from the old day.
    const QString table =
        value(QStringLiteral("SELECT TableName FROM Diary_Manager WHERE UserID = ? AND DailyDiary = 1"), who).asText();
    // A table name cannot be bound as a parameter, so it is put into the SQL text in double
    // quotes. An empty name would make every query below fail, hence the stop here.
    ASSERT_FALSE(table.isEmpty());
    const qint64 diaryID = count(QStringLiteral("SELECT DiaryID FROM Diary_Manager WHERE TableName = ?"), {table});
    const QString days = QStringLiteral("\"%1\"").arg(table);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(days)), 4);
    // The same 4 as the line above, now with the diary's key as a condition: every stored day must
    // point at its own catalogue row.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE DiaryID = ?").arg(days), {diaryID}), 4);
    // Follows a day's RatingID to the text of the rating, so a day with no matching rating would
    // give no row. "avg-" leads to "Bad day", "avg" to "So-so", and both "avg+" and a Null rating
    // to "Great".
    auto ratingOf = [&](const QString& entry) {
        return value(QStringLiteral("SELECT r.RatingsDescription FROM %1 d JOIN User_Ratings r ON r.ID = d.RatingID "
                                    "WHERE d.DiaryEntry = ?")
                         .arg(days),
                     {entry})
            .asText();
    };
    EXPECT_EQ(ratingOf(QStringLiteral("Dummy")), QStringLiteral("So-so"));
    EXPECT_EQ(ratingOf(QStringLiteral("{\\rtf1 Third}")), QStringLiteral("Bad day"));
    EXPECT_EQ(ratingOf(QStringLiteral("Fourth")), QStringLiteral("Great"));
    EXPECT_EQ(ratingOf(QStringLiteral("Fifth")), QStringLiteral("Great"));
    EXPECT_EQ(value(QStringLiteral("SELECT CleanText FROM %1 WHERE DiaryEntry = ?").arg(days), {QStringLiteral("{\\rtf1 Third}")})
                  .asText(),
              QStringLiteral("Third"));
    EXPECT_EQ(value(QStringLiteral("SELECT Caption FROM %1 WHERE DiaryEntry = ?").arg(days), {QStringLiteral("{\\rtf1 Third}")})
                  .asText(),
              QString(255, QLatin1Char('c')));
    // Had the import stamped the day with the current time, this would be 4 March 2026.
    EXPECT_EQ(value(QStringLiteral("SELECT DateUpdated FROM %1 WHERE DiaryEntry = 'Fourth'").arg(days)).toDateTime().date(),
              QDate(2001, 1, 4));
    EXPECT_EQ(value(QStringLiteral("SELECT DateVal FROM %1 WHERE DiaryEntry = 'Fourth'").arg(days)).toDateTime().date(),
              QDate(2001, 1, 4));

    // What the shared account creation adds, and the tool-bar folder.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Biography WHERE UserID = ?"), who), 1);
    EXPECT_TRUE(binFolder(id));
}

// Two users: two accounts in the file's order, each with its own ratings
// given to its own days, and the rows between belong to the first.
TEST_F(Ledg97Import, TwoUsersGetTheirOwnAccountsAndRatings)
{
    Ledg97 file;
    file.addUser(1, QStringLiteral("First"));
    file.addUser(2, QStringLiteral("Second"));
    // Position 18 of the manager row is the text for the middle rating. Changing it for the second
    // user alone makes the two accounts' ratings tell apart.
    file.manager[1][18] = QStringLiteral("Middling");
    file.goals << Row{QStringLiteral("First"), QStringLiteral("G1"), QStringLiteral("d"), 1, QVariant(), at(2020, 1, 1)};
    file.write(oldFile(QStringLiteral("Ledg.97")));

    clsLedg97 reader;
    ASSERT_EQ(run(reader, oldFile(QStringLiteral("Ledg.97"))), ImportOutcome::Imported);
    const qint32 first = accountOf(QStringLiteral("First"));
    const qint32 second = accountOf(QStringLiteral("Second"));
    ASSERT_GT(first, 0);
    // Keys grow in the order the accounts are made, so the larger key shows that the second user
    // came second.
    EXPECT_GT(second, first);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM GOAL_MANAGER WHERE UserID = ?"), {first}), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM GOAL_MANAGER WHERE UserID = ?"), {second}), 0);
    const QString table =
        value(QStringLiteral("SELECT TableName FROM Diary_Manager WHERE UserID = ? AND DailyDiary = 1"), {second})
            .asText();
    EXPECT_EQ(value(QStringLiteral("SELECT r.RatingsDescription FROM \"%1\" d JOIN User_Ratings r ON r.ID = d.RatingID")
                        .arg(table))
                  .asText(),
              QStringLiteral("Middling"));
    // The text alone would not show whose rating the day uses. This looks up the rating row by the
    // day's RatingID and asks that it belong to the second account.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM User_Ratings WHERE ID = (SELECT RatingID FROM \"%1\") AND "
                                   "UserID = ?")
                        .arg(table),
                    {second}),
              1);
}

// A failure at the third user: the first two accounts stay whole, the third
// leaves no row and no folder, no fourth is tried, and the report names
// the reader, the user and the step.
TEST_F(Ledg97Import, FailureAtTheThirdUserKeepsTheFirstTwo)
{
    Ledg97 file;
    const QStringList names{QStringLiteral("Bx"), QStringLiteral("Cx"), QStringLiteral("Dx"), QStringLiteral("Ex")};
    // The position in the list gives each user's number, from 1 to 4, and the import takes them in
    // that order; the failing user must have both finished and untried ones around it.
    for (int i = 0; i < names.size(); ++i) file.addUser(i + 1, names.at(i));
    // The third has a goal without a name.
    file.goals << Row{QStringLiteral("Dx"), QVariant(), QStringLiteral("d"), 1, QVariant(), at(2020, 1, 1)};
    file.write(oldFile(QStringLiteral("Ledg.97")));

    clsLedg97 reader;
    ASSERT_EQ(run(reader, oldFile(QStringLiteral("Ledg.97"))), ImportOutcome::Failed);
    EXPECT_GT(accountOf(QStringLiteral("Bx")), 0);
    EXPECT_GT(accountOf(QStringLiteral("Cx")), 0);
    EXPECT_EQ(accountOf(QStringLiteral("Dx")), 0);
    EXPECT_EQ(accountOf(QStringLiteral("Ex")), 0);
    EXPECT_EQ(accounts(), 2);
    // Nothing of the third account is left: no rows under a later key, no folder.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM OPTIONS WHERE UserID > ?"), {accountOf(QStringLiteral("Cx"))}), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SAFE_KEYS WHERE UserID > ?"), {accountOf(QStringLiteral("Cx"))}), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Diary_Manager WHERE UserID > ? AND UserID <> 999"),
                    {accountOf(QStringLiteral("Cx"))}),
              0);
    EXPECT_EQ(accountFolders(), 2);
    // Cx was the last account finished before the failure, so its row here shows that undoing the
    // next user did not reach back into it.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Biography WHERE UserID = ?"), {accountOf(QStringLiteral("Cx"))}), 1);

    // One message for the whole run: the failure is told once, and the user after it adds nothing.
    ASSERT_EQ(hook_.messages.size(), 1u);
    const auto& shown = hook_.messages.front();
    EXPECT_EQ(shown.title, QStringLiteral("An error has occcured..."));
    EXPECT_TRUE(shown.prompt.contains(QStringLiteral("\"Dx\""))) << shown.prompt.toStdString();
    EXPECT_TRUE(shown.prompt.contains(QStringLiteral("ImportGoals")));
    const QString log = readFile(QStringLiteral("error.log"));
    EXPECT_TRUE(log.contains(QStringLiteral("Source: clsLedg97.ImportData")));
    EXPECT_TRUE(log.contains(QStringLiteral("\"Import Function: ImportGoals\"")));
    EXPECT_TRUE(log.contains(QStringLiteral("App.Version: 1.0.3 ")));
}

// Users the query leaves out, and what a user without side rows gets.
TEST_F(Ledg97Import, DummyAndNamelessUsersAreLeftOut)
{
    Ledg97 file;
    file.addUser(1, QStringLiteral("Real"));
    // For user names any capitals of "dummy" count, unlike day entries, where "Dummy" is kept. A
    // Null name is left out as well.
    file.manager << Ledg97::user(2, QStringLiteral("DUMMY")) << Ledg97::user(3, QVariant());
    file.manager[0][9] = 0; // time_out 0: the lock off with 0
    file.write(oldFile(QStringLiteral("Ledg.97")));

    clsLedg97 reader;
    ASSERT_EQ(run(reader, oldFile(QStringLiteral("Ledg.97"))), ImportOutcome::Imported);
    EXPECT_EQ(accounts(), 1);
    const qint32 id = accountOf(QStringLiteral("Real"));
    EXPECT_EQ(count(QStringLiteral("SELECT LatchEnabled FROM OPTIONS WHERE UserID = ?"), {id}), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT LatchTimeout FROM OPTIONS WHERE UserID = ?"), {id}), 0);
    // addUser brings no rows for these four tables, and the import must not fill them with
    // defaults.
    for (const char* table : {"GOAL_MANAGER", "Public_Diary", "User_Defined_Strings", "HBox"})
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE UserID = ?").arg(QLatin1String(table)), {id}), 0)
            << table;
    // Leaving users out is an ordinary outcome and is not reported as an error.
    EXPECT_TRUE(hook_.messages.empty());
}

// A day far longer than a page (and than the reader's usual memo buffer)
// arrives whole, in both file formats.
TEST_F(Ledg97Import, LongDayArrivesWhole)
{
    for (const mdb::JetVersion version : {mdb::JetVersion::Jet3, mdb::JetVersion::Jet4}) {
        SCOPED_TRACE(version == mdb::JetVersion::Jet3 ? "Jet 3" : "Jet 4");
        // Both rounds import into the same database, so each format needs its own user and file
        // name; with a shared name accountOf could not tell the two accounts apart.
        const QString name = version == mdb::JetVersion::Jet3 ? QStringLiteral("Long3") : QStringLiteral("Long4");
        Ledg97 file;
        file.options.version = version;
        file.addUser(1, name);
        QString body;
        // Numbered words make every stretch of the text different, so a page that was lost,
        // repeated or put in the wrong order would show up in the comparison.
        for (int i = 0; body.size() < 150000; ++i) body += QStringLiteral("word%1 ").arg(i);
        const QString entry = QStringLiteral("{\\rtf1 ") + body + QStringLiteral("\\par end}");
        file.diaries[name] = {Row{at(2002, 2, 2), entry, QStringLiteral("avg"), QStringLiteral("long")}};
        file.write(oldFile(name + QStringLiteral(".97")));

        clsLedg97 reader;
        ASSERT_EQ(run(reader, oldFile(name + QStringLiteral(".97"))), ImportOutcome::Imported);
        const qint32 id = accountOf(name);
        const QString table =
            value(QStringLiteral("SELECT TableName FROM Diary_Manager WHERE UserID = ? AND DailyDiary = 1"), {id}).asText();
        EXPECT_EQ(value(QStringLiteral("SELECT DiaryEntry FROM \"%1\"").arg(table)).asText(), entry);
        // The body ends in a blank, which stays in front of the line break; only the blank that
        // closes the \rtf1 control word is dropped.
        EXPECT_EQ(value(QStringLiteral("SELECT CleanText FROM \"%1\"").arg(table)).asText(),
                  body + QStringLiteral("\r\nend"));
        // The diary has the plain text search reads beside its days, packed.
        EXPECT_TRUE(DayTextTable::IsAttached(*gDBC->Database(), table));
        // The type is checked apart from the content, since the unpacked text alone would not show
        // that the side table holds it in packed form.
        EXPECT_EQ(value(QStringLiteral("SELECT typeof(PackedText) FROM \"DayText_%1\"").arg(table)).asText(),
                  QStringLiteral("blob"));
        EXPECT_EQ(value(QStringLiteral("SELECT UNPACK_TEXT(PackedText) FROM \"DayText_%1\"").arg(table)).asText(),
                  body + QStringLiteral("\r\nend"));
    }
}

// A goal's description and a day's keywords longer than the 255 characters
// they keep, with a letter of two or more characters across the 255th: the
// text before that letter is kept, never half of it.
TEST_F(Ledg97Import, LongTextsAreCutBetweenLetters)
{
    // Three ways for one visible letter to take several UTF-16 units: an e with a combining accent
    // (2), a Korean syllable in three parts (3), and a character past 16 bits that needs a
    // surrogate pair (2).
    const QString letters[] = {QStringLiteral("e\u0301"), QStringLiteral("\u1100\u1161\u11A8"),
                               QStringLiteral("\U0001F600")};
    int n = 0;
    for (const QString& letter : letters) {
        SCOPED_TRACE(letter.toStdString());
        const QString name = QStringLiteral("Cut%1").arg(++n);
        QString before;
        while (before.size() < 254) before += QStringLiteral("Привет日本 ");
        // The filler is built past 254 and trimmed to it; its characters take one unit each, so
        // the trimming itself splits nothing.
        before.truncate(254);
        // The first character is swapped for D or K, which keeps the length at 254 and tells the
        // two texts apart. The letter then starts at the 255th unit, so a plain cut at 255 would
        // keep its first unit only; the right result stops at 254.
        const QString description = QStringLiteral("D") + before.mid(1) + letter + QStringLiteral(" tail");
        const QString keywords = QStringLiteral("K") + before.mid(1) + letter + QStringLiteral(" tail");
        Ledg97 file;
        file.addUser(1, name);
        file.goals << Row{name, QStringLiteral("Long"), description, 1, QVariant(), at(2020, 1, 2)};
        file.diaries[name] = {Row{at(2002, 2, 2), QStringLiteral("{\\rtf1 day}"), QStringLiteral("avg"), keywords}};
        file.write(oldFile(name + QStringLiteral(".97")));

        clsLedg97 reader;
        ASSERT_EQ(run(reader, oldFile(name + QStringLiteral(".97"))), ImportOutcome::Imported);
        const qint32 id = accountOf(name);
        ASSERT_GT(id, 0);
        EXPECT_EQ(value(QStringLiteral("SELECT Description FROM GOAL_MANAGER WHERE UserID = ?"), {id}).asText(),
                  description.left(254));
        const QString table =
            value(QStringLiteral("SELECT TableName FROM Diary_Manager WHERE UserID = ? AND DailyDiary = 1"), {id}).asText();
        EXPECT_EQ(value(QStringLiteral("SELECT Caption FROM \"%1\"").arg(table)).asText(), keywords.left(254));
    }
}

// Names with blanks and quotes: the user's rows are found by the name as it
// stands, and the diary table by its name in the catalogue.
TEST_F(Ledg97Import, NamesWithQuotesAndBlanksImport)
{
    const QString name = QStringLiteral("Anne \"Nan\" O'Neil");
    Ledg97 file;
    file.addUser(1, name);
    file.userDefined << Row{name, QStringLiteral("It's mine")};
    // The owner is written in small letters here, so the match must ignore capitals even in a name
    // with quotes and blanks.
    file.hoardbox << Row{QStringLiteral("anne \"nan\" o'neil"), QStringLiteral("Door"), QStringLiteral("1234")};
    file.write(oldFile(QStringLiteral("Ledg.97")));

    clsLedg97 reader;
    ASSERT_EQ(run(reader, oldFile(QStringLiteral("Ledg.97"))), ImportOutcome::Imported);
    const qint32 id = accountOf(name);
    ASSERT_GT(id, 0);
    EXPECT_EQ(value(QStringLiteral("SELECT UserString FROM User_Defined_Strings WHERE UserID = ?"), {id}).asText(),
              QStringLiteral("It's mine"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HBox WHERE UserID = ?"), {id}), 1);
    const QString table =
        value(QStringLiteral("SELECT TableName FROM Diary_Manager WHERE UserID = ? AND DailyDiary = 1"), {id}).asText();
    // The day that addUser makes has the user's name in its text, so this also shows that both
    // kinds of quote come through the import unchanged.
    EXPECT_EQ(value(QStringLiteral("SELECT CleanText FROM \"%1\"").arg(table)).asText(), QStringLiteral("Day of ") + name);
}
