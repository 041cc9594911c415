/*
 * Checks the making of a new account from the typed name to the last copied file, against a
 * database and a program folder laid out for each test. A test feeds clsNewAccount through its
 * setters, calls CreateAccountNew, and then reads back the rows, the two diary tables, the
 * account's folder under Bin and error.log. The globals gDBC and gErrors carry the connection and
 * the log, so the fixture sets them up before an account object is used. Two subclasses hook into
 * AdvanceProgress to stop a creation at a chosen step, one by throwing and one by killing the
 * process. The killed creations run in a child process of this same test program, working on the
 * parent's folder.
 */
#include "accounts/AccountSecret.h"
#include "accounts/NewAccountDefaults.h"
#include "accounts/clsNewAccount.h"
#include "core/ErrorInfo.h"
#include "core/Globals.h"
#include "core/clsDBC.h"
#include "core/clsErrors.h"
#include "core/clsRegistryWrapper.h"
#include "core/frmProgress.h"
#include "core/modDeclarationsText.h"
#include "platform/db/Identifier.h"
#include "platform/os/AnsiText.h"
#include "platform/os/Clock.h"
#include "platform/ui/Twips.h"
#include "platform/os/WholeFiles.h"
#include "support/ChildRun.h"
#include "support/FileSizeLimit.h"
#include "support/KillAtFileSize.h"
#include "support/TestProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <cmath>
#include <csignal>
#include <ostream>
#include <unistd.h>

namespace {

// The clock is set to 10:30 on this day, while the stored dates are expected at midnight: the time
// of day is dropped before a date is written.
const QString kToday = QStringLiteral("2026-03-01 00:00:00");
// Kept as text because rows() turns each field into text before the comparison.
const QString kWindowBackground = QStringLiteral("-2147483643");

class NewAccountTest : public ProgramFolderTest {
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        layOut();
        gErrors = std::make_unique<clsErrors>();
        gDBC = std::make_unique<clsDBC>();
        gDBC->Connect();
        ASSERT_TRUE(gDBC->ConnectIs());
        // A fixed clock makes the date columns predictable. The hour is not midnight on purpose of
        // the checks against kToday, which would otherwise not notice a stored time.
        os::Clock::set(QDateTime(QDate(2026, 3, 1), QTime(10, 30)));
    }
    void TearDown() override
    {
        // The progress window may still be loaded when a test ends. It is unloaded first, and its
        // deferred deletion is delivered by hand since no event loop runs between tests; only then
        // do the connection and the log go.
        if (auto* progress = ui::loadedInstance<frmProgress>()) progress->Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        gDBC.reset();
        gErrors.reset();
        ProgramFolderTest::TearDown();
    }

    db::Database& database() { return *gDBC->Database(); }
    QString value(const QString& sql, const db::Params& params = {}) { return database().scalar(sql, params).asText(); }
    long count(const QString& sql, const db::Params& params = {}) { return database().scalar(sql, params).toLong(); }
    // A value as the database keeps it: Yes/No as 1/0, dates as ISO text.
    static QString stored(const db::Value& v)
    {
        switch (v.kind()) {
        case db::Value::Kind::Boolean: return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
        case db::Value::Kind::DateTime: return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        default: return v.asText();
        }
    }
    // Every row of a query, each row's fields joined by "|".
    QStringList rows(const QString& sql, const db::Params& params = {})
    {
        // A query without rows gives an empty list, while a row whose fields are all empty still
        // gives one text of bare separators, such as "||" for three fields. The two cases
        // therefore stay apart in the comparisons.
        QStringList out;
        auto rs = database().openRecordset(sql, db::RecordsetKind::Snapshot, params);
        for (; !rs->IsEOF(); rs->MoveNext()) {
            QStringList fields;
            for (int i = 0; i < rs->FieldCount(); ++i) fields << stored(rs->Fields(i));
            out << fields.join(QLatin1Char('|'));
        }
        return out;
    }
    // A table's columns: name, declared type and whether it is the key.
    QStringList columnsOf(const QString& table)
    {
        // The result is meant for comparing two tables, so the order of the columns counts too. A
        // key column reads like "DayID INTEGER key".
        QStringList out;
        for (const db::ColumnInfo& c : database().tableInfo(table).columns)
            out << c.name + QLatin1Char(' ') + c.declaredType + (c.primaryKey ? QStringLiteral(" key") : QString());
        return out;
    }
    QString errorLog() const { return readFile(QStringLiteral("error.log")); }

    // Rows any table holds for an account.
    long rowsOwnedBy(qint64 userID)
    {
        long total = 0;
        // The tables that hold a UserID are listed by hand, so a table missing here is not looked
        // at. DIARY_TREE_STRUCTURE is keyed by DiaryID, and the tests count it separately.
        for (const char* table : {"USERS", "LOGINS", "OPTIONS", "PROG_INFO", "FILE_OPS", "BIOGRAPHY", "SCRAPBOOK",
                                  "LISTS", "TEMPLATES", "TEXT_STYLES", "USER_RATINGS", "DIARY_MANAGER"})
            total += count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE UserID = ?").arg(QLatin1String(table)),
                           {static_cast<long long>(userID)});
        return total;
    }
    // The patterns match any table whose name begins with dd or ff, not just those of one account.
    // The number is therefore useful only when compared with one taken earlier in the same test.
    long diaryTables() { return count(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND "
                                                     "(name LIKE 'dd%' OR name LIKE 'ff%')")); }

    // Makes an account the short way and returns CreateAccountNew's text, which is empty on
    // success. Without a password SetPassword is not called at all, because it refuses an empty
    // entry.
    QString createAccount(const QString& name, const QString& password = QString())
    {
        clsNewAccount account;
        EXPECT_EQ(account.SetUserName(name), QString());
        account.PasswordsRequired(!password.isEmpty());
        if (!password.isEmpty()) {
            EXPECT_EQ(account.SetPassword(password), QString());
        }
        return account.CreateAccountNew();
    }

    QStringList defaultFiles() const
    {
        // Sorting by name matters to callers: one test damages the first of these files, and
        // others add a file named zz-large.tb so that it comes last.
        return QDir(path(QStringLiteral("Bin/Default"))).entryList(QDir::Files, QDir::Name);
    }
    // Compares the folder with Bin/Default file by file and by content. Further files in the
    // folder are not looked at, so a user's own file beside the defaults does not fail the check.
    void expectDefaultFilesIn(const QString& folder)
    {
        const QStringList files = defaultFiles();
        // Without this an empty Bin/Default would let the loop pass having compared nothing.
        ASSERT_FALSE(files.isEmpty());
        for (const QString& name : files) {
            const QString copy = readFile(folder + QLatin1Char('/') + name);
            const QString original = readFile(QStringLiteral("Bin/Default/") + name);
            // The comparison is made inside EXPECT_TRUE so that a failure prints the name and the
            // two sizes; EXPECT_EQ would print both contents, and one default file here is 16 MiB
            // long.
            EXPECT_TRUE(copy == original) << name.toStdString() << ": " << copy.size() << " characters of "
                                          << original.size();
        }
    }
};

// Fails the creation from outside its steps after a given number of steps.
class InterruptedAccount : public clsNewAccount {
public:
    explicit InterruptedAccount(int failAfter) : failAfter_(failAfter) {}
    // Public so that a test can see that the count stopped at the failing step, which means no
    // later step was begun.
    int steps = 0;

protected:
    void AdvanceProgress() override
    {
        // The count goes up before the comparison, so the first call is step 1. The base method is
        // not called, so only the counting and the throw happen here.
        if (++steps == failAfter_) throw NumberedError(5, QStringLiteral("The progress window went away."));
    }

private:
    int failAfter_;
};

} // namespace

TEST_F(NewAccountTest, CreatesTheAccountRowsAndItsFirstContent)
{
    clsNewAccount account;
    // The blank, the apostrophe and the exclamation mark are cleaned away, which gives the user
    // name AnnONeil; the text as typed is kept as the alias.
    EXPECT_EQ(account.SetUserName(QStringLiteral("Ann O'Neil!")), QString());
    account.PasswordsRequired(true);
    EXPECT_EQ(account.SetPassword(QStringLiteral("  open sesame ")), QString());
    EXPECT_EQ(account.SetFailsafeQuestion(QStringLiteral(" First pet? ")), QString());
    EXPECT_EQ(account.SetFailsafeAnswer(QStringLiteral(" Rex ")), QString());
    account.FSUse(true);
    EXPECT_EQ(account.CreateAccountNew(), QString());
    EXPECT_EQ(account.msUserName, QStringLiteral("AnnONeil"));
    const qint32 id = account.mlUserID;
    ASSERT_GT(id, 0);
    const db::Params key = {id};

    // The account itself: names, hashed secrets, flags.
    auto users = database().openRecordset(QStringLiteral("SELECT * FROM USERS WHERE UserID = ?"),
                                          db::RecordsetKind::Snapshot, key);
    ASSERT_EQ(users->RecordCount(), 1);
    EXPECT_EQ(users->Fields(QStringLiteral("UserName")).asText(), QStringLiteral("AnnONeil"));
    EXPECT_EQ(users->Fields(QStringLiteral("AliasName")).asText(), QStringLiteral("Ann O'Neil!"));
    const QString password = users->Fields(QStringLiteral("Password")).asText();
    EXPECT_FALSE(password.contains(QStringLiteral("sesame")));
    // Only the outer blanks are trimmed before hashing: "open sesame" keeps its inner blank and
    // matches, and the text as typed, with its outer blanks, does not.
    EXPECT_TRUE(AccountSecret::Verify(password, QStringLiteral("open sesame")));
    EXPECT_FALSE(AccountSecret::Verify(password, QStringLiteral("  open sesame ")));
    EXPECT_EQ(users->Fields(QStringLiteral("FailSafeQuestion")).asText(), QStringLiteral("First pet?"));
    const QString answer = users->Fields(QStringLiteral("FailSafeAnswer")).asText();
    // The answer is hashed like the password, whereas the question is stored readable.
    EXPECT_NE(answer, QStringLiteral("Rex"));
    EXPECT_TRUE(AccountSecret::Verify(answer, QStringLiteral("Rex")));
    EXPECT_TRUE(users->Fields(QStringLiteral("FailSafeUse")).toBool());
    EXPECT_TRUE(users->Fields(QStringLiteral("PasswordsRequired")).toBool());
    EXPECT_FALSE(users->Fields(QStringLiteral("ClosedAccount")).toBool());

    EXPECT_EQ(rows(QStringLiteral("SELECT LastDateSuccess, LastFailedIs, LastFailedDate, LastFailedPassword FROM LOGINS "
                                  "WHERE UserID = ?"),
                   key),
              QStringList{kToday + QStringLiteral("|0||")});

    const double screenTwips = ui::toTwipsY(QGuiApplication::primaryScreen()->geometry().height());
    // Repeats the expected calculation: 27 percent of the screen height in twips, narrowed to
    // float first and rounded to a whole number. A height of 9000 twips gives 2430. The height is
    // read from the screen at run time, so the test does not depend on one resolution.
    const long splitDiary = std::lround(static_cast<double>(static_cast<float>(screenTwips)) * 0.27);
    EXPECT_EQ(rows(QStringLiteral("SELECT WindowState, WinLeft, WinTop, WinHeight, WinWidth, SplitOutlookbarV, "
                                  "SplitPublicDiaryV, SplitDiaryH, SplitFreeFormV FROM PROG_INFO WHERE UserID = ?"),
                   key),
              QStringList{QStringLiteral("2|0|0|0|0|1800|1800|%1|1800").arg(splitDiary)});
    // SQLite keeps a value's own type, so this makes sure the rounded split was stored as a whole
    // number and not as a real.
    EXPECT_EQ(value(QStringLiteral("SELECT typeof(SplitDiaryH) FROM PROG_INFO WHERE UserID = ?"), key),
              QStringLiteral("integer"));

    // Field names with their expected values as stored() writes them, so a Yes/No field appears as
    // 1 or 0 and a number as its digits.
    const std::pair<const char*, const char*> options[] = {
        {"ConfirmDeletes", "1"},        {"ShowIconDescriptionsSB", "0"}, {"AutoBackup", "1"},
        {"HotTracking", "1"},           {"EnableSounds", "1"},           {"UseSystemSounds", "0"},
        {"DefaultBackColor", "-2147483643"}, {"SelHangingIndent", "0"},  {"AutoCorrectText", "1"},
        {"CustomWordDictionary", ""},   {"DictionaryLoadBritish", "0"},  {"DictionaryLoadCustom", "1"},
        {"DictionaryLoadDanish", "0"},  {"DictionaryLoadDutch", "0"},    {"DictionaryLoadFrench", "0"},
        {"DictionaryLoadGerman", "0"},  {"DictionaryLoadItalian", "0"},  {"GoalsAheadDays", "90"},
        {"AutoOpenDayEdit", "1"},       {"MinimizeToTaskbar", "1"},      {"LatchOnMinimize", "1"},
        {"LatchEnabled", "1"},          {"LatchPassbackRequired", "1"},  {"LatchTimeout", "10"},
    };
    auto optionRow = database().openRecordset(QStringLiteral("SELECT * FROM OPTIONS WHERE UserID = ?"),
                                              db::RecordsetKind::Snapshot, key);
    ASSERT_EQ(optionRow->RecordCount(), 1);
    for (const auto& [field, expected] : options)
        EXPECT_EQ(stored(optionRow->Fields(QLatin1String(field))), QLatin1String(expected)) << field;
    // An empty text and a null are different defaults, and both occur in this row: the word
    // dictionary is an empty text, the background picture is null.
    EXPECT_TRUE(optionRow->Fields(QStringLiteral("CustomWordDictionary")).kind() == db::Value::Kind::Text);
    EXPECT_TRUE(optionRow->Fields(QStringLiteral("BackgroundPicture")).isNull());

    // The expected folder is asked for in the same session instead of being written out, as it
    // differs between machines.
    const QString documents = clsRegistryWrapper().GetShellFolder(9);
    EXPECT_FALSE(documents.isEmpty());
    EXPECT_EQ(rows(QStringLiteral("SELECT LastPathOpen, LastPathSave FROM FILE_OPS WHERE UserID = ?"), key),
              QStringList{documents + QLatin1Char('|') + documents});

    // Biography and scrapbook: empty pages on the window colour.
    EXPECT_EQ(rows(QStringLiteral("SELECT Entry, typeof(Entry), CleanText, BackColor, DateUpdated FROM BIOGRAPHY "
                                  "WHERE UserID = ?"),
                   key),
              QStringList{QStringLiteral("|text||") + kWindowBackground + QLatin1Char('|') + kToday});
    EXPECT_EQ(rows(QStringLiteral("SELECT ScrapEntry, CleanText, typeof(CleanText), BackColor, DateUpdated FROM "
                                  "SCRAPBOOK WHERE UserID = ?"),
                   key),
              QStringList{QStringLiteral("||text|") + kWindowBackground + QLatin1Char('|') + kToday});

    // Lists: one per shipped caption, in the order of their captions.
    QStringList expectedLists;
    // The expected rows are read by caption, the actual ones below by EntryID. They agree only if
    // the lists were inserted in the order of their captions.
    for (const QString& caption : rows(QStringLiteral("SELECT Caption FROM DEF_LISTS ORDER BY Caption")))
        expectedLists << caption + QStringLiteral("|||") + kWindowBackground + QLatin1Char('|') + kToday +
                             QLatin1Char('|') + kToday + QStringLiteral("|0|");
    // With fewer than two lists the order could not be seen to be right or wrong.
    ASSERT_GE(expectedLists.size(), 2);
    EXPECT_EQ(rows(QStringLiteral("SELECT Caption, Entry, CleanText, BackColor, DateCreated, DateUpdated, "
                                  "PendingDelete, DateDelete FROM LISTS WHERE UserID = ? ORDER BY EntryID"),
                   key),
              expectedLists);

    // Templates: the shipped files as they stand, captioned by their first words.
    QStringList expectedTemplates;
    const QDir templates(path(QStringLiteral("Templates")));
    for (const QString& name : templates.entryList({QStringLiteral("*.rtf")}, QDir::Files, QDir::Name)) {
        QFile file(templates.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // The file's base name serves as the expected caption, so a shipped template has to be
        // named exactly as its opening words are cut for a caption. The entry is the whole file
        // decoded from ANSI, and the name order of the files has to match the order of TemplateID.
        expectedTemplates << QFileInfo(name).completeBaseName() + QLatin1Char('|') + os::fromAnsi(file.readAll()) +
                                 QLatin1Char('|') + kWindowBackground + QStringLiteral("|0");
    }
    ASSERT_GE(expectedTemplates.size(), 4);
    EXPECT_EQ(rows(QStringLiteral("SELECT TemplateCaption, TemplateEntry, BackColor, PendingDelete FROM TEMPLATES "
                                  "WHERE UserID = ? ORDER BY TemplateID"),
                   key),
              expectedTemplates);

    // Text styles and ratings: copies of the pseudo-account's.
    const QString styleFields = QStringLiteral(
        "StyleName, FontName, FontSize, FontColor, FontBold, FontItalics, FontUnderline, FontStrike, FontAlign, "
        "FontBullet, SelIndent, Protected, PendingDelete, DateDelete");
    // User 999 is the pseudo-account that owns the default rows. Its identifying columns are left
    // out of the field list because the copies are bound to differ in them.
    const QStringList defaultStyles =
        rows(QStringLiteral("SELECT %1 FROM TEXT_STYLES WHERE UserID = 999 ORDER BY EntryID").arg(styleFields));
    ASSERT_FALSE(defaultStyles.isEmpty());
    EXPECT_EQ(rows(QStringLiteral("SELECT %1 FROM TEXT_STYLES WHERE UserID = ? ORDER BY EntryID").arg(styleFields), key),
              defaultStyles);
    // Catches a style added a second time beside the copied one.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TEXT_STYLES WHERE UserID = ? AND StyleName = 'Normal'"), key), 1);
    const QStringList defaultRatings = rows(
        QStringLiteral("SELECT RatingsDescription, ColorCode, PendingDelete FROM USER_RATINGS WHERE UserID = 999 "
                       "ORDER BY ID"));
    ASSERT_FALSE(defaultRatings.isEmpty());
    EXPECT_EQ(rows(QStringLiteral("SELECT RatingsDescription, ColorCode, PendingDelete FROM USER_RATINGS WHERE "
                                  "UserID = ? ORDER BY ID"),
                   key),
              defaultRatings);

    // The two diaries: their manager rows, their own empty tables with the
    // templates' counters and indexes, and the free-form tree.
    EXPECT_EQ(rows(QStringLiteral("SELECT DiaryName, TableName, DailyDiary, DeletedIs, DefaultTemplateID FROM "
                                  "DIARY_MANAGER WHERE UserID = ? ORDER BY DiaryID"),
                   key),
              (QStringList{QStringLiteral("Daily Diary|ddAnnONeil|1|0|"),
                           QStringLiteral("Free-Form Diary|ffAnnONeil|0|0|")}));
    // Each diary table is compared with the template table it is modelled on, so the test follows
    // a change in the templates without being edited.
    for (const auto& [table, templ] : {std::pair{"ddAnnONeil", "Diary_Template_Day"},
                                       std::pair{"ffAnnONeil", "Diary_Template_FreeForm"}}) {
        SCOPED_TRACE(table);
        ASSERT_TRUE(database().tableExists(QLatin1String(table)));
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(db::quoteIdentifier(QLatin1String(table)))), 0);
        EXPECT_EQ(columnsOf(QLatin1String(table)), columnsOf(QLatin1String(templ)));
        // SQLite's CREATE TABLE ... AS SELECT would carry over neither the key nor AUTOINCREMENT,
        // so the stored CREATE statement itself is searched for the word.
        EXPECT_TRUE(value(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = ?"), {QString::fromLatin1(table)})
                        .contains(QStringLiteral("AUTOINCREMENT")));
        // Index names are unique within a database, so the copies cannot have the templates' names
        // and only the number of indexes is compared.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND tbl_name = ?"),
                        {QString::fromLatin1(table)}),
                  count(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND tbl_name = ?"),
                        {QString::fromLatin1(templ)}));
    }
    const qint64 freeFormID =
        database().scalar(QStringLiteral("SELECT DiaryID FROM DIARY_MANAGER WHERE UserID = ? AND DailyDiary = 0"), key)
            .toLong();
    // The tree starts with two lines. The first has nothing before its comma and ends in the key
    // R1; the second begins with that R1, which hangs the new folder under the root.
    EXPECT_EQ(rows(QStringLiteral("SELECT DiaryID, TreeData FROM DIARY_TREE_STRUCTURE WHERE DiaryID = ?"),
                   {static_cast<long long>(freeFormID)}),
              QStringList{QString::number(freeFormID) + QStringLiteral("|,Free-Form Diary|R1\r\nR1,New Folder|Ch1")});

    // The tool-bar folder holds every default layout file.
    expectDefaultFilesIn(QStringLiteral("Bin/%1").arg(id));

    // A successful creation neither shows a message nor logs anything, so a step that failed
    // quietly would be noticed here.
    EXPECT_TRUE(hook_.messages.empty());
    EXPECT_EQ(errorLog(), QString());
}

TEST_F(NewAccountTest, AnAccountWithoutPasswordOrFailsafeStoresEmptyTexts)
{
    EXPECT_EQ(createAccount(QStringLiteral("Bob")), QString());
    // Without a password the column holds an empty text, neither null nor the hash of an empty
    // password.
    EXPECT_EQ(rows(QStringLiteral("SELECT Password, typeof(Password), FailSafeQuestion, FailSafeAnswer, FailSafeUse, "
                                  "PasswordsRequired FROM USERS WHERE UserName = 'Bob'")),
              QStringList{QStringLiteral("|text|||0|0")});
}

TEST_F(NewAccountTest, NoAccountGetsThePseudoAccountsNumber)
{
    EXPECT_EQ(createAccount(QStringLiteral("First")), QString());
    // SQLite hands out the number after seq, so 998 would make the next account 999, the
    // pseudo-account's number. The first account was created beforehand so that the USERS row in
    // sqlite_sequence exists to be updated.
    gDBC->Database()->execute(QStringLiteral("UPDATE sqlite_sequence SET seq = 998 WHERE name = 'USERS'"));
    EXPECT_EQ(createAccount(QStringLiteral("Next")), QString());
    EXPECT_EQ(rows(QStringLiteral("SELECT UserID FROM USERS WHERE UserName = 'Next'")), QStringList{QStringLiteral("1000")});
    // Rows under 999 would otherwise pass for defaults, so nothing may have been left there on the
    // way to 1000.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM OPTIONS WHERE UserID = 999")), 0);
}

TEST_F(NewAccountTest, SettersRefuseShortEntriesAndKeepWhatTheyHad)
{
    struct Case {
        const char* typed;
        // A pointer to a member function lets one loop drive three setters, which share the same
        // signature and the same way of refusing.
        QString (clsNewAccount::*setter)(const QString&);
        const char* refusal;  // nullptr: accepted
    };
    const Case cases[] = {
        {"abc", &clsNewAccount::SetPassword, "Password needs to be at least 4 characters in length."},
        {"", &clsNewAccount::SetPassword, "Password needs to be at least 4 characters in length."},
        {"abcd", &clsNewAccount::SetPassword, nullptr},
        {"  ab", &clsNewAccount::SetPassword, nullptr},  // counted before the blanks go
        {"", &clsNewAccount::SetFailsafeQuestion, "Failsafe Question needs to be at least 1 character in length."},
        {"   ", &clsNewAccount::SetFailsafeQuestion, nullptr},
        {"", &clsNewAccount::SetFailsafeAnswer, "Failsafe Answer needs to be at least 1 character in length."},
        {"x", &clsNewAccount::SetFailsafeAnswer, nullptr},
    };
    for (const Case& c : cases) {
        // Each case gets its own object, so an entry accepted earlier cannot influence the next
        // one.
        clsNewAccount account;
        EXPECT_EQ((account.*c.setter)(QLatin1String(c.typed)), c.refusal ? QLatin1String(c.refusal) : QString())
            << c.typed;
    }

    // What is stored: trimmed values; a refused value leaves the old one.
    clsNewAccount account;
    account.SetUserName(QStringLiteral("Carol"));
    account.PasswordsRequired(true);
    EXPECT_EQ(account.SetPassword(QStringLiteral(" pass word ")), QString());
    EXPECT_NE(account.SetPassword(QStringLiteral("abc")), QString());
    // Four blanks pass the length check of one character and are then trimmed to nothing, which is
    // why the stored question is expected to be empty.
    EXPECT_EQ(account.SetFailsafeQuestion(QStringLiteral("    ")), QString());
    // Only blanks are trimmed here. The tab in front stays part of the answer, and the answer is
    // verified below with the tab.
    EXPECT_EQ(account.SetFailsafeAnswer(QStringLiteral("\tred ")), QString());
    ASSERT_EQ(account.CreateAccountNew(), QString());
    auto user = database().openRecordset(QStringLiteral("SELECT * FROM USERS WHERE UserName = 'Carol'"),
                                         db::RecordsetKind::Snapshot);
    EXPECT_TRUE(AccountSecret::Verify(user->Fields(QStringLiteral("Password")).asText(), QStringLiteral("pass word")));
    EXPECT_EQ(user->Fields(QStringLiteral("FailSafeQuestion")).asText(), QString());
    EXPECT_TRUE(AccountSecret::Verify(user->Fields(QStringLiteral("FailSafeAnswer")).asText(), QStringLiteral("\tred")));
}

TEST_F(NewAccountTest, ATakenNameIsRefusedAsTypedAndCreationWritesNothing)
{
    ASSERT_EQ(createAccount(QStringLiteral("Ann O'Neil")), QString());
    // All five spellings clean to AnnONeil when letter case is ignored, so each of them meets the
    // account made above.
    for (const char* typed : {"Ann O'Neil", "ann oneil", "Ann O'Neil!", " AnnONeil.", "ANNONEIL"}) {
        clsNewAccount account;
        // The refusal quotes the name as typed, since that is what the user recognises, not the
        // cleaned form used for the comparison.
        EXPECT_EQ(account.SetUserName(QLatin1String(typed)),
                  QStringLiteral("There is already another account with the name \"") + QLatin1String(typed) +
                      QStringLiteral("\"\r\n\r\nPlease choose another name for your account."))
            << typed;
        // A refused name is still taken over in its cleaned form. CreateAccountNew therefore has
        // to check again by itself, and its own message quotes the cleaned name.
        EXPECT_EQ(account.msUserName, modDeclarations::CleanUnwantedChars(QLatin1String(typed)));

        const long users = count(QStringLiteral("SELECT COUNT(*) FROM USERS"));
        const long managed = count(QStringLiteral("SELECT COUNT(*) FROM DIARY_MANAGER"));
        EXPECT_EQ(account.CreateAccountNew(), QStringLiteral("Another account exists with the account name: \"") +
                                                  account.msUserName +
                                                  QStringLiteral("\". Please pick another account name."));
        // The counts before and after show that the second check comes before anything is written.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM USERS")), users);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM DIARY_MANAGER")), managed);
    }
    // A closed account keeps its name.
    database().execute(QStringLiteral("UPDATE USERS SET ClosedAccount = 1"));
    clsNewAccount again;
    EXPECT_NE(again.SetUserName(QStringLiteral("Ann O'Neil")), QString());
    EXPECT_EQ(errorLog(), QString());
}

// Names that differ only in letter case are the same account's name in any
// script, as the log-in finds accounts; other letters make another name.
TEST_F(NewAccountTest, ANameDifferingOnlyInCaseInAnyScriptIsTaken)
{
    for (const char* existing : {"Åsa", "Ödön", "ΟΔΥΣΣΕΥΣ", "Straße", "Ann"})
        ASSERT_EQ(createAccount(QString::fromUtf8(existing)), QString()) << existing;
    struct Case {
        const char* typed;
        bool taken;
    };
    // The decomposed A with its ring equals the single letter, and the capital sharp s equals the
    // small one. Yet "Strasse" is a different name, so sharp s is not folded to ss, and letters
    // without their marks are different names as well.
    const Case cases[] = {
        {"åsa", true},     {"A\u030Asa", true},  // an A followed by a combining ring
        {"ÖDÖN", true},    {"οδυσσευς", true},   // final and medial sigma alike
        {"STRAẞE", true},  {"aNN", true},
        {"Asa", false},    {"Odon", false},      {"Strasse", false},
    };
    for (const Case& c : cases) {
        const QString typed = QString::fromUtf8(c.typed);
        const long users = count(QStringLiteral("SELECT COUNT(*) FROM USERS"));
        clsNewAccount account;
        EXPECT_EQ(account.SetUserName(typed).isEmpty(), !c.taken) << c.typed;
        EXPECT_EQ(account.CreateAccountNew().isEmpty(), !c.taken) << c.typed;
        // An accepted case really creates its account, which is then taken for the cases after it.
        // New entries that are expected to be free must not match an earlier one.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM USERS")), c.taken ? users : users + 1) << c.typed;
    }
    EXPECT_EQ(errorLog(), QString());
}

TEST_F(NewAccountTest, AnEmptyNameMakesOneAccountAndIsThenTaken)
{
    clsNewAccount first;
    EXPECT_EQ(first.SetUserName(QString()), QString());
    EXPECT_EQ(first.CreateAccountNew(), QString());
    // With nothing left of the name, the tables are called by their bare prefixes dd and ff.
    EXPECT_EQ(rows(QStringLiteral("SELECT TableName FROM DIARY_MANAGER WHERE UserID = ? ORDER BY DiaryID"),
                   {first.mlUserID}),
              (QStringList{QStringLiteral("dd"), QStringLiteral("ff")}));
    clsNewAccount second;
    // The two exclamation marks are cleaned away, which leaves the empty name that the first
    // account already holds.
    EXPECT_NE(second.SetUserName(QStringLiteral("!!")), QString());
}

TEST_F(NewAccountTest, DiaryTablesAreWhitelistedAndNeverShared)
{
    // Another account already made a diary whose table has this account's name.
    database().execute(QStringLiteral("CREATE TABLE ddZoe (DayID INTEGER PRIMARY KEY)"));
    // The row belongs to user 5, so the table name is taken by someone other than either account
    // made below.
    database().execute(QStringLiteral("INSERT INTO DIARY_MANAGER (UserID, DiaryName, TableName, DailyDiary) "
                                      "VALUES (5, 'Zoe', 'ddZoe', 1)"));
    // The cleaning keeps brackets, semicolons and accents; table names don't.
    clsNewAccount account;
    EXPECT_EQ(account.SetUserName(QStringLiteral("Zo\u00eb];DROP TABLE USERS;--")), QString());
    // The cleaning drops the blanks and the dashes but keeps the accent, the bracket and the
    // semicolons. The table names below keep only the plain letters, which turns the same entry
    // into ZoDROPTABLEUSERS.
    EXPECT_EQ(account.msUserName, QStringLiteral("Zo\u00eb];DROPTABLEUSERS;"));
    EXPECT_EQ(account.CreateAccountNew(), QString());

    EXPECT_EQ(rows(QStringLiteral("SELECT DiaryName, TableName FROM DIARY_MANAGER WHERE UserID = ? ORDER BY DiaryID"),
                   {account.mlUserID}),
              (QStringList{QStringLiteral("Daily Diary|ddZoDROPTABLEUSERS"),
                           QStringLiteral("Free-Form Diary|ffZoDROPTABLEUSERS")}));
    EXPECT_TRUE(database().tableExists(QStringLiteral("USERS")));

    // The same base name twice: the second gets a number, the first table is untouched.
    clsNewAccount clash;
    EXPECT_EQ(clash.SetUserName(QStringLiteral("Zoe")), QString());
    EXPECT_EQ(clash.CreateAccountNew(), QString());
    // Each table gets a number only if its own name is taken: ddZoe exists and becomes ddZoe2,
    // while ffZoe is free and stays as it is.
    EXPECT_EQ(rows(QStringLiteral("SELECT TableName FROM DIARY_MANAGER WHERE UserID = ? ORDER BY DiaryID"),
                   {clash.mlUserID}),
              (QStringList{QStringLiteral("ddZoe2"), QStringLiteral("ffZoe")}));
    // The single DayID column shows that the other account's table was neither replaced nor
    // altered.
    EXPECT_EQ(columnsOf(QStringLiteral("ddZoe")), QStringList{QStringLiteral("DayID INTEGER key")});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM (SELECT TableName FROM DIARY_MANAGER GROUP BY TableName "
                                   "HAVING COUNT(*) > 1)")),
              0);
    EXPECT_EQ(errorLog(), QString());
}

TEST_F(NewAccountTest, AnInterruptedCreationLeavesNothing)
{
    // Taken before the first attempt; after each failed one the same numbers have to come back.
    const long usersBefore = count(QStringLiteral("SELECT COUNT(*) FROM USERS"));
    const long treesBefore = count(QStringLiteral("SELECT COUNT(*) FROM DIARY_TREE_STRUCTURE"));
    const long tablesBefore = diaryTables();
    // The first 13 steps belong to the rows and the 14th to the folder, so this fails at the
    // beginning, in the middle, at the last row step and after the folder work.
    for (int failAfter : {1, 7, 13, 14}) {
        SCOPED_TRACE(failAfter);
        InterruptedAccount account(failAfter);
        // Each pass uses the same name, so it is accepted here only if the failed creation before
        // it gave the name up.
        EXPECT_EQ(account.SetUserName(QStringLiteral("Dora")), QString());
        EXPECT_EQ(account.CreateAccountNew(),
                  QStringLiteral("Error creating new account. Please contact technical support."));
        EXPECT_EQ(account.steps, failAfter);
        // The object keeps the number it was given even after the failure, which makes it possible
        // to look for rows left under that number.
        ASSERT_GT(account.mlUserID, 0);
        EXPECT_EQ(rowsOwnedBy(account.mlUserID), 0);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM USERS")), usersBefore);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM DIARY_TREE_STRUCTURE")), treesBefore);
        EXPECT_EQ(diaryTables(), tablesBefore);
    }
    // Logged, not shown twice: the caller shows the returned text.
    EXPECT_TRUE(hook_.messages.empty());
    // One entry for each of the four values of failAfter. The source is logged as CreateNewAccount
    // although the method called is CreateAccountNew, so the search text follows the log and not
    // the method.
    EXPECT_EQ(errorLog().count(QStringLiteral("Source: clsNewAccount.CreateNewAccount")), 4);
    EXPECT_TRUE(errorLog().contains(QStringLiteral("Other Information:  Error creating new account.")));

    // The name is free again and the database still works.
    EXPECT_EQ(createAccount(QStringLiteral("Dora")), QString());
    // Had a failed attempt left its tables or manager rows behind, the names would carry a number,
    // as ddZoe2 does in the test above.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM DIARY_MANAGER WHERE TableName IN ('ddDora', 'ffDora')")), 2);
}

TEST_F(NewAccountTest, AStepThatFailsIsLoggedAndTheOthersRun)
{
    // RAISE(ABORT) undoes only the refused insert and leaves an open transaction usable, so the
    // rows of the other steps can still be written and stored.
    database().execute(QStringLiteral("CREATE TRIGGER no_bio BEFORE INSERT ON BIOGRAPHY BEGIN "
                                      "SELECT RAISE(ABORT, 'biography refused'); END"));
    clsNewAccount account;
    account.SetUserName(QStringLiteral("Eve"));
    // The empty result means success: a missing biography is logged but does not turn the account
    // down.
    EXPECT_EQ(account.CreateAccountNew(), QString());
    const db::Params key = {account.mlUserID};
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BIOGRAPHY WHERE UserID = ?"), key), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SCRAPBOOK WHERE UserID = ?"), key), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM DIARY_MANAGER WHERE UserID = ?"), key), 2);
    EXPECT_TRUE(errorLog().contains(QStringLiteral("Source: clsNewAccount.DoNewBio")));
    EXPECT_TRUE(errorLog().contains(QStringLiteral("biography refused")));
    EXPECT_TRUE(hook_.messages.empty());
}

TEST_F(NewAccountTest, WithoutTheUsersRowNothingIsWritten)
{
    // This step differs from the biography's: the other rows need the number that the USERS row
    // provides, so a refusal here has to end the whole creation.
    database().execute(QStringLiteral("CREATE TRIGGER no_users BEFORE INSERT ON USERS BEGIN "
                                      "SELECT RAISE(ABORT, 'users refused'); END"));
    const long tablesBefore = diaryTables();
    clsNewAccount account;
    account.SetUserName(QStringLiteral("Fay"));
    EXPECT_EQ(account.CreateAccountNew(),
              QStringLiteral("Error creating new account. Please contact technical support."));
    EXPECT_EQ(account.mlUserID, 0);
    // Looks for rows written under 0, the number the object still holds when no account was
    // stored.
    EXPECT_EQ(rowsOwnedBy(0), 0);
    EXPECT_EQ(diaryTables(), tablesBefore);
    // A folder named after the unset number would likewise be a leftover.
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("Bin/0"))));
    EXPECT_TRUE(errorLog().contains(QStringLiteral("Source: clsNewAccount.DoNewUser")));
}

TEST_F(NewAccountTest, CreateBinDirFillsAnExistingFolderAndLogsOnce)
{
    // One file has the name of a default and outdated content, the other is the user's own. The
    // first has to be overwritten with the default, the second has to survive.
    writeFile(QStringLiteral("Bin/77/diary.tb"), "an old layout");
    writeFile(QStringLiteral("Bin/77/mine.dat"), "teh;the\r\n");
    clsNewAccount account;
    account.CreateBinDir(77);
    // The number passed in also becomes the object's own number.
    EXPECT_EQ(account.mlUserID, 77);
    expectDefaultFilesIn(QStringLiteral("Bin/77"));
    EXPECT_EQ(readFile(QStringLiteral("Bin/77/mine.dat")), QStringLiteral("teh;the\r\n"));
    // That the folder was already there is logged once, not once for each file, and does not stop
    // the files from being filled in.
    EXPECT_EQ(errorLog().count(QStringLiteral("Source: clsNewAccount.CreateBinDir")), 1);

    // Without an argument the account's own number is used.
    clsNewAccount fresh;
    fresh.mlUserID = 78;
    fresh.CreateBinDir();
    expectDefaultFilesIn(QStringLiteral("Bin/78"));
    // The count is still 1 because Bin/78 did not exist before, so making it logged nothing.
    EXPECT_EQ(errorLog().count(QStringLiteral("Source: clsNewAccount.CreateBinDir")), 1);
}

namespace {

// The number the next account will get.
qint64 nextUserID(db::Database& database)
{
    // In sqlite_sequence seq is the last number given out. MAX returns one row even when none
    // matches, and ifnull turns its null into 0, so a table never used gives 1. The skipping of
    // 999 is not reproduced here.
    return database.scalar(QStringLiteral("SELECT ifnull(MAX(seq), 0) FROM sqlite_sequence WHERE name = 'USERS'"))
               .toLong() +
           1;
}

} // namespace

// A folder that an older version left under the number the next account
// gets (it was ended in a creation after it made the folder and before the
// account's rows were stored) does not stand in its way: the account is
// made, and its folder has every default file whole.
TEST_F(NewAccountTest, AStrayFolderOfTheNextNumberDoesNotBreakTheNextAccount)
{
    ASSERT_EQ(createAccount(QStringLiteral("First")), QString());
    // Read before the second account is made, because creating it moves the sequence on.
    const qint64 next = nextUserID(database());
    const QStringList files = defaultFiles();
    ASSERT_GE(files.size(), 2);
    // A default file cut off in the middle: if the folder were taken as it stands, this fragment
    // would remain and the comparison below would fail.
    writeFile(QStringLiteral("Bin/%1/%2").arg(next).arg(files.front()), "{\"half a lay");

    clsNewAccount account;
    EXPECT_EQ(account.SetUserName(QStringLiteral("Second")), QString());
    EXPECT_EQ(account.CreateAccountNew(), QString());

    EXPECT_EQ(account.mlUserID, next);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM USERS WHERE UserID = ? AND UserName = 'Second'"), {next}), 1);
    expectDefaultFilesIn(QStringLiteral("Bin/%1").arg(next));
    EXPECT_EQ(errorLog().count(QStringLiteral("Source: clsNewAccount.CreateBinDir")), 1);
}

// A tool-bar folder that cannot be built whole (the disk fills up while
// its files are copied) is not made at all, nor left half built: the next
// try (the account's log-in) makes it whole.
TEST_F(NewAccountTest, AFolderThatCannotBeBuiltWholeIsNotMade)
{
    // Written at its full 1 MiB before the limit of 512 KiB applies. Its copy then fails partway,
    // and as its name sorts last the smaller files have their turn before it.
    writeFile(QStringLiteral("Bin/Default/zz-large.tb"), QByteArray(1 << 20, 'x'));
    {
        // The limit is held by an object in a block of its own, so that it is gone again when the
        // second attempt below is made.
        const FileSizeLimit full(512 * 1024);
        clsNewAccount().CreateBinDir(77);
    }
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("Bin/77"))));
    // Hidden entries are listed too, because a folder under construction has a name that begins
    // with a dot and would otherwise be overlooked.
    EXPECT_EQ(QDir(path(QStringLiteral("Bin"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("Default")});
    EXPECT_EQ(errorLog().count(QStringLiteral("Source: clsNewAccount.CreateBinDir")), 1);

    clsNewAccount().CreateBinDir(77);
    expectDefaultFilesIn(QStringLiteral("Bin/77"));
}

// What a creation that was ended left of a tool-bar folder (under the name
// it is built under) goes at the next creation; a folder a running copy
// of the program is building stays, and so does what is the user's.
TEST_F(NewAccountTest, WhatAnEndedCreationLeftOfAFolderGoesAtTheNextCreation)
{
    // The name is made up of a dot, the account's number, ".building-" and eight hexadecimal
    // digits. No running program holds this folder, which makes it a leftover.
    const QString leftover = QStringLiteral("Bin/.12.building-1a2b3c4d");
    writeFile(leftover + QStringLiteral("/main.tb"), "half");
    // This object stays alive until the end of the test and stands for a copy of the program that
    // is still building its folder.
    os::UnfinishedFolder running(path(QStringLiteral("Bin/.13.building-0badf00d")));
    ASSERT_TRUE(running.made()) << running.failure().toStdString();
    // Near misses: a hidden folder of another name, one whose ending is not hexadecimal, and one
    // with a further ending that is a file, not a folder. A looser match would delete them.
    const QStringList users = {QStringLiteral("Bin/.mine/notes.txt"), QStringLiteral("Bin/.14.building-mine/notes.txt"),
                               QStringLiteral("Bin/.15.building-1a2b3c4d.txt")};
    for (const QString& file : users) writeFile(file, "the user's");
    // The name fits the pattern exactly, but it is a link to the user's folder. Neither the link
    // nor the notes behind it may go.
    const QString link = path(QStringLiteral("Bin/.16.building-2a2b3c4d"));
    ASSERT_TRUE(QFile::link(path(QStringLiteral("Bin/.mine")), link));

    ASSERT_EQ(createAccount(QStringLiteral("Fresh")), QString());

    EXPECT_FALSE(QFileInfo::exists(path(leftover)));
    EXPECT_TRUE(QFileInfo(running.path()).isDir());
    for (const QString& file : users) EXPECT_EQ(readFile(file), QStringLiteral("the user's")) << file.toStdString();
    // The link itself is asked for, since exists() would follow it and report on the target.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
}

namespace {

// How far the creation below goes before it is ended, in its environment:
// "step:N" at its Nth step, "bytes:N" once it has written N bytes of a file.
const char* const kCutCreation = "QUILLORY_CUT_CREATION";

// A creation ended where it stands (a kill, or the timed end before a
// log-in) at one of its steps.
class KilledAccount : public clsNewAccount {
public:
    explicit KilledAccount(int killAt) : killAt_(killAt) {}

protected:
    void AdvanceProgress() override
    {
        // SIGKILL cannot be caught, so no destructor, rollback or clean-up of the program runs
        // after it. The count starts at 1, so a killAt of 0 never matches and leaves the ending to
        // the file size.
        if (++steps_ == killAt_) ::kill(::getpid(), SIGKILL);
    }

private:
    int killAt_;
    int steps_ = 0;
};

} // namespace

// Runs only as the child of the test below: the account's creation, on the
// parent's folder, ended where it stands.
TEST(CutCreationChild, CreatesAnAccount)
{
    // An ordinary run of the test program reaches this test as well; without the variable there is
    // no parent and no folder to work on.
    if (!qEnvironmentVariableIsSet(kCutCreation)) GTEST_SKIP() << "runs only as the child of a test";
    ui::RecordingHook hook;
    ui::setHook(&hook);
    // The globals are set up by hand instead of by the fixture, which would lay out a folder of
    // its own while this creation has to work on the parent's.
    gErrors = std::make_unique<clsErrors>();
    gDBC = std::make_unique<clsDBC>();
    gDBC->Connect();
    ASSERT_TRUE(gDBC->ConnectIs());
    const QString cut = qEnvironmentVariable(kCutCreation);
    const bool atBytes = cut.startsWith(QLatin1String("bytes:"));
    if (atBytes) killAtFileSize(rlim_t(cut.mid(6).toLongLong()));
    // The number follows the prefix: "step:" is 5 characters long, so "step:13" gives 13, and
    // "bytes:" is 6 long, so "bytes:8388608" gives 8388608.
    KilledAccount account(atBytes ? 0 : cut.mid(5).toInt());
    EXPECT_EQ(account.SetUserName(QStringLiteral("Cut")), QString());
    account.CreateAccountNew();
    // Reached only if the process outlived its creation. It then exits normally, and the parent,
    // which expects a crash, fails with this text in its output.
    ADD_FAILURE() << "the creation was not ended";
}

namespace {

struct CutCreation {
    // Becomes the last part of the test's name, so it may hold only letters, digits and
    // underscores, as GoogleTest demands.
    const char* name;
    const char* cut;
    bool inTheFolder;  // ended once its folder was begun
};

// GoogleTest finds this through the type's namespace and prints the case's name; without it the
// raw bytes of the struct would be shown.
void PrintTo(const CutCreation& c, std::ostream* out) { *out << c.name; }

class CutCreationTest : public NewAccountTest, public testing::WithParamInterface<CutCreation> {};

// The creation's steps: 13 for its rows, then one for its tool-bar folder.
const CutCreation kCutCreations[] = {
    {"BeforeTheFolder", "step:13", false},
    {"AfterTheFolder", "step:14", true},
    {"WhileTheFolderIsCopied", "bytes:8388608", true},
};

} // namespace

// A creation ended at any moment (the desktop's end not heard within its
// few seconds, a kill) leaves no account folder under its number without
// the account, and no folder of an account half made; the next creation,
// which gets the same number when the account was not stored, works.
TEST_P(CutCreationTest, LeavesNoFolderWithoutItsAccount)
{
    // Sorted last among the default files: the others are copied by then.
    writeFile(QStringLiteral("Bin/Default/zz-large.tb"), QByteArray(16 << 20, 'x'));
    // Read before the child starts, since the child may use up this very number.
    const qint64 next = nextUserID(database());

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kCutCreation), QString::fromLatin1(GetParam().cut));
    // The child must be able to run its progress window on a machine without a display.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    startThisTestProgram(child, QStringLiteral("CutCreationChild.CreatesAnAccount"), environment);
    ASSERT_TRUE(child.waitForFinished(120000));
    const std::string output = child.readAll().toStdString();
    // Only an end by signal counts. A normal exit means the creation ran to its end or failed
    // before the chosen moment, and the checks below would then prove nothing.
    ASSERT_EQ(child.exitStatus(), QProcess::CrashExit) << "the creation was not ended where it stood: " << output;

    // Every numbered folder is an account's, and whole.
    const QDir bin(path(QStringLiteral("Bin")));
    static const QRegularExpression number(QStringLiteral("^[0-9]+$"));
    for (const QString& name : bin.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        // Skips Default and other folders whose names are not purely digits; only numbered folders
        // belong to accounts.
        if (!number.match(name).hasMatch()) continue;
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM USERS WHERE UserID = ?"), {name.toLongLong()}), 1)
            << "Bin/" << name.toStdString() << " is no account's";
        expectDefaultFilesIn(QStringLiteral("Bin/") + name);
    }
    // Whether the account was stored depends on the moment of the end, so both outcomes are
    // allowed and remembered for the check of the next number.
    const long stored = count(QStringLiteral("SELECT COUNT(*) FROM USERS WHERE UserName = 'Cut'"));
    // Ended in or after its folder: what it built is under its own name.
    EXPECT_EQ(bin.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot).filter(QStringLiteral("building")).size(),
              GetParam().inTheFolder ? 1 : 0);

    clsNewAccount after;
    EXPECT_EQ(after.SetUserName(QStringLiteral("Next")), QString());
    ASSERT_EQ(after.CreateAccountNew(), QString());
    // If the cut creation was not stored, its number was never used up and goes to the next
    // account; otherwise the next account simply gets a later one.
    if (stored == 0) {
        EXPECT_EQ(after.mlUserID, next);
    }
    expectDefaultFilesIn(QStringLiteral("Bin/%1").arg(after.mlUserID));
    EXPECT_EQ(bin.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot).filter(QStringLiteral("building")),
              QStringList())
        << "what the ended creation left is gone";
    // The leftover was under its building name and not under the account's number, so the new
    // folder found its place free and logged nothing.
    EXPECT_EQ(errorLog().count(QStringLiteral("Source: clsNewAccount.CreateBinDir")), 0) << output;
}

// The suffix comes from the case's name, so a failure reads as BeforeTheFolder and not as a bare
// index.
INSTANTIATE_TEST_SUITE_P(Moments, CutCreationTest, testing::ValuesIn(kCutCreations),
                         [](const testing::TestParamInfo<CutCreation>& info) { return std::string(info.param.name); });

TEST_F(NewAccountTest, ImportEntryPointsMakeTheRestOfAnImportedAccount)
{
    // Only the USERS row exists at first, as after an import that brings the account itself. The
    // doubled quote is SQL's way of writing one apostrophe.
    database().execute(QStringLiteral("INSERT INTO USERS (UserID, UserName, AliasName) VALUES (50, 'Old User''s', 'Old')"));

    clsNewAccount daily;
    daily.mlUserID = 50;
    const QString table = daily.DoNewDailyDiaryFromImport(50, QStringLiteral("Old User's"));
    EXPECT_EQ(table, QStringLiteral("ddOldUsers"));
    ASSERT_TRUE(database().tableExists(table));
    // This row marks the imported table. The count of 1 near the end shows that the later call
    // neither emptied nor remade it.
    database().execute(QStringLiteral("INSERT INTO %1 (DateVal) VALUES ('2001-01-01 00:00:00')").arg(db::quoteIdentifier(table)));

    clsNewAccount rest;
    // The name is set directly, because SetUserName would find user 50 and refuse it.
    // CreateAccountImported relies on both fields having been filled in by the caller.
    rest.msUserName = QStringLiteral("Old User's");
    rest.mlUserID = 50;
    rest.CreateAccountImported();

    const db::Params key = {50};
    // Exactly one daily diary is expected, the one made by the first call; the second call adds
    // only the free-form one.
    EXPECT_EQ(rows(QStringLiteral("SELECT DiaryName, TableName, DailyDiary FROM DIARY_MANAGER WHERE UserID = ? ORDER "
                                  "BY DiaryID"),
                   key),
              (QStringList{QStringLiteral("Daily Diary|ddOldUsers|1"), QStringLiteral("Free-Form Diary|ffOldUsers|0")}));
    for (const char* table : {"BIOGRAPHY", "FILE_OPS", "SCRAPBOOK"})
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE UserID = ?").arg(QLatin1String(table)), key), 1)
            << table;
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM LISTS WHERE UserID = ?"), key),
              count(QStringLiteral("SELECT COUNT(*) FROM DEF_LISTS")));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TEMPLATES WHERE UserID = ?"), key), 5);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TEXT_STYLES WHERE UserID = ?"), key),
              count(QStringLiteral("SELECT COUNT(*) FROM TEXT_STYLES WHERE UserID = 999")));
    // These tables are left alone by CreateAccountImported, so it makes fewer rows than
    // CreateAccountNew does.
    for (const char* table : {"LOGINS", "OPTIONS", "PROG_INFO", "USER_RATINGS"})
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE UserID = ?").arg(QLatin1String(table)), key), 0)
            << table;
    // The tree has no UserID of its own and is traced to the account through its diary's number.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM DIARY_TREE_STRUCTURE t JOIN DIARY_MANAGER m ON m.DiaryID = "
                                   "t.DiaryID WHERE m.UserID = ?"),
                    key),
              1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ddOldUsers")), 1);
    expectDefaultFilesIn(QStringLiteral("Bin/50"));
    EXPECT_EQ(errorLog(), QString());

    // A second import of the same name gets a table of its own.
    clsNewAccount again;
    again.mlUserID = 51;
    // The clash is found by table name and not by account, so user 51 gets ddOldUsers2 for the
    // same imported name.
    EXPECT_EQ(again.DoNewDailyDiaryFromImport(51, QStringLiteral("Old User's")), QStringLiteral("ddOldUsers2"));
}

TEST_F(NewAccountTest, TemplatesComeFromTheFolderFilesOnly)
{
    // A missing folder counts as having no templates: the account is still made, just without
    // them.
    QDir(path(QStringLiteral("Templates"))).removeRecursively();
    ASSERT_EQ(createAccount(QStringLiteral("NoTemplates")), QString());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TEMPLATES")), 0);

    // One file; a folder and another kind of file beside it are no templates.
    writeFile(QStringLiteral("Templates/one.rtf"),
              "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\*\\generator Hand;}\\pard\\f0  Short line\\par\r\nmore text\\par}");
    // The folder's name matches *.rtf too, so picking by name alone would take it for a template.
    QDir().mkpath(path(QStringLiteral("Templates/folder.rtf")));
    writeFile(QStringLiteral("Templates/notes.txt"), "plain");
    clsNewAccount account;
    account.SetUserName(QStringLiteral("OneTemplate"));
    ASSERT_EQ(account.CreateAccountNew(), QString());
    // The second blank after \f0 belongs to the text. The first 16 characters are that blank,
    // "Short line", the line break as two characters, and "mor"; with the break turned into a
    // blank and the front trimmed, "Short line mor" remains.
    EXPECT_EQ(rows(QStringLiteral("SELECT TemplateCaption FROM TEMPLATES WHERE UserID = ?"), {account.mlUserID}),
              QStringList{QStringLiteral("Short line mor")});
}

TEST_F(NewAccountTest, EmptyDefaultsGiveNoListsStylesOrRatings)
{
    // The three sources are emptied, so each copying step finds no rows. That has to count as done
    // and not as a failure, which is why the log is expected to be empty.
    database().execute(QStringLiteral("DELETE FROM DEF_LISTS"));
    database().execute(QStringLiteral("DELETE FROM TEXT_STYLES WHERE UserID = 999"));
    database().execute(QStringLiteral("DELETE FROM USER_RATINGS WHERE UserID = 999"));
    clsNewAccount account;
    account.SetUserName(QStringLiteral("Bare"));
    ASSERT_EQ(account.CreateAccountNew(), QString());
    const db::Params key = {account.mlUserID};
    for (const char* table : {"LISTS", "TEXT_STYLES", "USER_RATINGS"})
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE UserID = ?").arg(QLatin1String(table)), key), 0)
            << table;
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM BIOGRAPHY WHERE UserID = ?"), key), 1);
    EXPECT_EQ(errorLog(), QString());
}

TEST(NewAccountDefaultsTest, TemplateCaptions)
{
    using NewAccountDefaults::TemplateCaption;
    // The cut at 16 characters comes before the tidying. "Daily Journal" with three characters of
    // line breaks fills all 16 and is trimmed back, and "Short line" with one break leaves room
    // for "more". The tab is dropped without a blank in its place. "Tagebuch im Cafe" is 16 long,
    // but the accent that follows belongs to the e, so the e goes too.
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("Daily Journal\r\n\r\nHow I feel"), QStringLiteral("Daily Journal")},
        {QStringLiteral("Short line\r\nmore text here"), QStringLiteral("Short line more")},
        {QStringLiteral("A much longer first line of text"), QStringLiteral("A much longer fi")},
        {QStringLiteral("  Tab\there   \r\n"), QStringLiteral("Tabhere")},
        {QString(), QString()},
        // A letter across the 16th character is left out whole.
        {QStringLiteral("Fifteen letters\U0001F600 more"), QStringLiteral("Fifteen letters")},
        {QStringLiteral("Fifteen letters👩\u200d💻 more"), QStringLiteral("Fifteen letters")},
        {QStringLiteral("Tagebuch im Cafe\u0301s"), QStringLiteral("Tagebuch im Caf")},
    };
    for (const auto& [plain, expected] : cases) EXPECT_EQ(TemplateCaption(plain), expected) << plain.toStdString();
}
