/*
 * Writes small old-edition databases with a User table, imports them through clsDiary32 (2.0) or
 * clsSLG (1.0), and compares what lands in the program's own database with expected values. A test
 * fills a UserTableFile in memory, writes it to disk, lets a reader import it, looks up the new
 * account's id by user name and queries the tables with that id. Contents must be complete before
 * the write, since the reader sees just the file on disk. One test covers names and slots, a
 * parameterised one the idle lock in both editions, the last one text in a Cyrillic code page.
 */
#include "ImportFixture.h"

#include "importtool/clsDiary32.h"
#include "importtool/clsKestrom.h"

#include <QDateTime>

using oldfiles::Row;
using oldfiles::UserTableFile;

namespace {

// Column positions of the User table rows.
enum UserColumn { Name = 1, Failed = 5, FailedDate = 6, TimeOut = 9, Passback = 10, Uds1 = 14, Uds2 = 15, Uds3 = 16 };

// Builds a row of 19 values: the user, then nine pairs laid flat. Pairs not given become null
// values, because value(n) past the end of the list returns a default pair; three pairs given
// leave the last twelve values null.
Row safeRow(const QString& user, const QList<QPair<QVariant, QVariant>>& pairs)
{
    Row row{user};
    for (int n = 0; n < 9; ++n) {
        const auto pair = pairs.value(n);
        row << pair.first << pair.second;
    }
    return row;
}

} // namespace

class UserTableImport : public ImportFixture {};

// The name test and the fixed slots of edition 2.0.
TEST_F(UserTableImport, Edition20NamesSlotsAndWindow)
{
    UserTableFile file;
    // Of these four names just "Use" gets an account. The other three begin with "user" in some
    // mix of capitals, while "Use" is one letter short of it.
    file.addUser(1, QStringLiteral("Use"));
    file.addUser(2, QStringLiteral("User1"));
    file.addUser(3, QStringLiteral("user"));
    file.addUser(4, QStringLiteral("USERS"));
    // The first and third slots must leave no string behind: group_concat would join a further one
    // to "Regards" with a comma and fail the comparison below.
    file.users[0][Uds1] = QStringLiteral("User Defined");
    file.users[0][Uds2] = QStringLiteral("Regards");
    file.users[0][Uds3] = QString();
    file.users[0][TimeOut] = -5;
    // Text with the month first; 14 cannot be a month, so a reader taking the day first could not
    // arrive at July 14.
    file.users[0][FailedDate] = QStringLiteral("7/14/1998");
    // The user is in lower case here and "Use" in the User table, yet the row must still reach
    // that account. Of its pairs, those captioned "n/a" and null are dropped, which leaves one
    // HBox row, "Bank".
    file.safe << safeRow(QStringLiteral("use"), {{QStringLiteral("n/a"), QStringLiteral("x")},
                                                 {QString(), QStringLiteral("y")},
                                                 {QStringLiteral("Bank"), QStringLiteral("PIN 1")}});
    file.personal << Row{QStringLiteral("Use"), QStringLiteral("Paris"), QStringLiteral("n/a"), QVariant(),
                         QStringLiteral("1"), QString()};
    file.write(oldFile(QStringLiteral("Diary32.mdb")));

    clsDiary32 reader;
    ASSERT_EQ(run(reader, oldFile(QStringLiteral("Diary32.mdb"))), ImportOutcome::Imported);
    EXPECT_EQ(accounts(), 1);
    const qint32 id = accountOf(QStringLiteral("Use"));
    ASSERT_GT(id, 0);
    const db::Params who{id};
    EXPECT_EQ(value(QStringLiteral("SELECT group_concat(UserString) FROM User_Defined_Strings WHERE UserID = ?"), who)
                  .asText(),
              QStringLiteral("Regards"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM HBox WHERE UserID = ?"), who), 1);
    EXPECT_EQ(value(QStringLiteral("SELECT Caption FROM HBox WHERE UserID = ?"), who).asText(), QStringLiteral("Bank"));
    // "Paris" and a stored 1 are list items; "n/a", Null and empty are not.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM LISTS WHERE UserID = ? AND CleanText IN ('Paris', '1', 'n/a', '')"),
                    who),
              2);
    // time_out -5: the lock off with 0.
    EXPECT_EQ(count(QStringLiteral("SELECT LatchEnabled FROM OPTIONS WHERE UserID = ?"), who), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT LatchTimeout FROM OPTIONS WHERE UserID = ?"), who), 0);
    EXPECT_EQ(value(QStringLiteral("SELECT LastFailedDate FROM LOGINS WHERE UserID = ?"), who).toDateTime().date(),
              QDate(1998, 7, 14));
    // Maximised, with the size a new account gets rather than none.
    qint32 height = 0, width = 0;
    clsKestrom::NewAccountWindowSize(height, width);
    EXPECT_EQ(count(QStringLiteral("SELECT WindowState FROM Prog_Info WHERE UserID = ?"), who), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT WinHeight FROM Prog_Info WHERE UserID = ?"), who), height);
    EXPECT_EQ(count(QStringLiteral("SELECT WinWidth FROM Prog_Info WHERE UserID = ?"), who), width);
    // Without this, a default width of 0 would satisfy the comparison above and the account would
    // still have no usable size.
    EXPECT_GT(width, 0);
    // The day, rated below average.
    const QString table =
        value(QStringLiteral("SELECT TableName FROM Diary_Manager WHERE UserID = ? AND DailyDiary = 1"), who).asText();
    // A table name cannot be a bound parameter in SQL, so it is put into the text as a quoted
    // identifier.
    EXPECT_EQ(value(QStringLiteral("SELECT r.RatingsDescription FROM \"%1\" d JOIN User_Ratings r ON r.ID = d.RatingID")
                        .arg(table))
                  .asText(),
              QStringLiteral("Bad day"));
}

// One stored pair of lock settings and what the import should make of it. With imports false the
// test returns early, and the three expected values after it are not read.
struct OptionsCase {
    // Becomes the end of the test's name, so it must be unique among the cases and hold no spaces
    // or punctuation.
    const char* name;
    bool ledg1;
    // A QVariant so that a case can store Null as well as a number.
    QVariant timeOut;
    // A bool for edition 2.0, text such as "True" for edition 1.0.
    QVariant passback;
    bool imports;
    int latchEnabled;
    int latchTimeout;
    int passbackRequired;
};

// TEST_P needs a fixture with a parameter interface, so these cases have a class apart from
// UserTableImport.
class UserTableOptions : public ImportFixture, public ::testing::WithParamInterface<OptionsCase> {};

// The idle-lock settings as each edition reads them, and the values that
// fail their user.
TEST_P(UserTableOptions, IdleLockAsTheEditionReadsIt)
{
    const OptionsCase& c = GetParam();
    UserTableFile file;
    file.passbackAsText = c.ledg1;
    if (c.ledg1) file.options.password.clear();
    file.addUser(1, QStringLiteral("Ivan"));
    file.users[0][TimeOut] = c.timeOut;
    file.users[0][Passback] = c.passback;
    const QString path = oldFile(c.ledg1 ? QStringLiteral("slgsys.slg") : QStringLiteral("Diary32.mdb"));
    file.write(path);
    std::unique_ptr<ImportReader> reader;
    if (c.ledg1) reader = std::make_unique<clsSLG>();
    else reader = std::make_unique<clsDiary32>();
    const ImportOutcome outcome = run(*reader, path);
    if (!c.imports) {
        EXPECT_EQ(outcome, ImportOutcome::Failed);
        EXPECT_EQ(accountOf(QStringLiteral("Ivan")), 0);
        EXPECT_EQ(accountFolders(), 0);
        ASSERT_EQ(hook_.messages.size(), 1u);
        // The message has to name ImportOptions, so a failure at some other step does not pass for
        // the expected one.
        EXPECT_TRUE(hook_.messages.front().prompt.contains(QStringLiteral("ImportOptions")));
        return;
    }
    ASSERT_EQ(outcome, ImportOutcome::Imported);
    const db::Params who{accountOf(QStringLiteral("Ivan"))};
    EXPECT_EQ(count(QStringLiteral("SELECT LatchEnabled FROM OPTIONS WHERE UserID = ?"), who), c.latchEnabled);
    EXPECT_EQ(count(QStringLiteral("SELECT LatchTimeout FROM OPTIONS WHERE UserID = ?"), who), c.latchTimeout);
    EXPECT_EQ(count(QStringLiteral("SELECT LatchPassbackRequired FROM OPTIONS WHERE UserID = ?"), who),
              c.passbackRequired);
}

// The same stored value can end differently by edition: -5 becomes 0 in 2.0 but stays -5 in 1.0,
// with the lock off in both. A null time-out turns the lock off in 2.0 and keeps passback, whereas
// in 1.0 it fails the user, as does a passback text that is empty or "maybe".
INSTANTIATE_TEST_SUITE_P(
    Editions, UserTableOptions,
    ::testing::Values(OptionsCase{"E20On", false, 20, true, true, 1, 20, 1},
                      OptionsCase{"E20Negative", false, -5, false, true, 0, 0, 0},
                      OptionsCase{"E20NullTimeOut", false, QVariant(), true, true, 0, 0, 1},
                      OptionsCase{"E10On", true, 30, QStringLiteral("True"), true, 1, 30, 1},
                      OptionsCase{"E10Negative", true, -5, QStringLiteral("False"), true, 0, -5, 0},
                      OptionsCase{"E10NullTimeOutFails", true, QVariant(), QStringLiteral("True"), false, 0, 0, 0},
                      OptionsCase{"E10EmptyPassbackFails", true, 5, QString(), false, 0, 0, 0},
                      OptionsCase{"E10WordPassbackFails", true, 5, QStringLiteral("maybe"), false, 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A day of an edition 1.0 file kept in Cyrillic (code page 1251): its
// entry and plain text read back as the same letters.
TEST_F(UserTableImport, CyrillicDayKeepsItsLetters)
{
    UserTableFile file;
    file.options = {mdb::JetVersion::Jet3, 1251, QString(), {}};
    file.passbackAsText = true;
    file.addUser(1, QStringLiteral("Мария"));
    file.users[0][Passback] = QStringLiteral("True");
    // The space after \par ends the control word and is not text, so the second line starts
    // directly with Ё. In code page 1251 that letter lies outside the unbroken run from А to я, so
    // shifting codes by a fixed offset would lose it.
    const QString rtf = QStringLiteral("{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0 Arial;}}\\f0 Привет, \\b мир\\b0\\par "
                                       "Ёлка}");
    // Assigning replaces whatever rows the table had, so one day is imported and the queries below
    // need no WHERE.
    file.diaries[QStringLiteral("tbl1")] = {Row{QDateTime(QDate(2000, 1, 2), QTime(0, 0)), rtf, QStringLiteral("avg"),
                                                QStringLiteral("ключ")}};
    file.write(oldFile(QStringLiteral("slgsys.slg")));

    clsSLG reader;
    // The reader is driven step by step here: the file is named first, then imported, and the
    // outcome is read last.
    reader.Database(oldFile(QStringLiteral("slgsys.slg")));
    reader.ImportData();
    ASSERT_EQ(reader.Outcome(), ImportOutcome::Imported);
    const qint32 id = accountOf(QStringLiteral("Мария"));
    ASSERT_GT(id, 0);
    const QString table =
        value(QStringLiteral("SELECT TableName FROM Diary_Manager WHERE UserID = ? AND DailyDiary = 1"), {id}).asText();
    EXPECT_EQ(value(QStringLiteral("SELECT CleanText FROM \"%1\"").arg(table)).asText(),
              QStringLiteral("Привет, мир\r\nЁлка"));
    EXPECT_EQ(value(QStringLiteral("SELECT Caption FROM \"%1\"").arg(table)).asText(), QStringLiteral("ключ"));
    // The entry keeps its RTF exactly as written, while CleanText holds the same words without
    // markup and with \par turned into a line break.
    EXPECT_EQ(value(QStringLiteral("SELECT DiaryEntry FROM \"%1\"").arg(table)).asText(), rtf);
}
