// What the user waits for from the recycle bin in the encrypted database
// with its real key, an account with a daily diary of 100 years and 10,000
// live notes: the log-in check with nothing deleted, and the bin's list with
// 1,000 items of every kind; each beside the same statements run straight
// on the engine in the same run.
//   bench_recyclebin [runs]
#include "BenchEntry.h"
#include "BenchMainWindow.h"
#include "BenchProgram.h"
#include "core/Globals.h"
#include "core/clsDBC.h"
#include "core/clsUserOptions.h"
#include "panels/clsRecycleBin.h"
#include "platform/db/Database.h"
#include "platform/db/Identifier.h"
#include "platform/os/DateText.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/ListItem.h"
#include "platform/ui/ListView.h"

#include <QApplication>
#include <QDate>
#include <algorithm>
#include <cstdio>
#include <sqlcipher/sqlite3.h>

namespace {

const QString kPassword = QStringLiteral("Quill-2468");
constexpr int kYears = 100;
constexpr int kNotes = 10000;
// Has to equal what binRows marks: 400 days plus 100 rows of each of the six other kinds, 400 + 6
// * 100 = 1,000. The list and the raw selection are both checked against it.
constexpr int kBinned = 1000;
using bench::check;

// The account's one daily diary (made with the account, else made here),
// filled with `days` days up to yesterday; its table and name.
std::pair<QString, QString> fillDailyDiary(db::Database& database, long user, int days)
{
    auto diaries = database.openRecordset(QStringLiteral("SELECT TableName, DiaryName FROM DIARY_MANAGER WHERE "
                                                         "UserID = ? AND DailyDiary <> 0"),
                                          db::RecordsetKind::Snapshot, {user});
    QString table, name = QStringLiteral("Century");
    if (!diaries->IsEOF()) {
        table = diaries->Fields(QStringLiteral("TableName")).asText();
        name = diaries->Fields(QStringLiteral("DiaryName")).asText();
        diaries->MoveNext();
        // rawCheck and rawListing read a single day table, so a second daily diary could give the
        // bin work that the raw statements beside it leave out.
        check(diaries->IsEOF(), QStringLiteral("the account has one daily diary"));
    } else {
        // The template gives the new table the columns of a daily diary, and the row in
        // DIARY_MANAGER ties it to the account. The day table itself is never asked for a UserID
        // here.
        table = database.uniqueTableName(QStringLiteral("ddCentury"));
        database.copyTableStructure(QStringLiteral("Diary_Template_Day"), table);
        database.execute(QStringLiteral("INSERT INTO DIARY_MANAGER (UserID, DiaryName, TableName, DailyDiary, "
                                        "DeletedIs) VALUES (?, ?, ?, 1, 0)"),
                         {user, name, table});
    }
    // One transaction around all the days, about 36,525 of them for 100 years, spares a commit for
    // every row.
    db::Transaction transaction(database);
    const QDate first = QDate::currentDate().addDays(-days);
    for (int d = 0; d < days; ++d) {
        // The loop ends one short of today: with 3 days the dates are today less 3, less 2 and
        // less 1, each used once.
        const QString date = os::isoText(first.addDays(d));
        database.execute(QStringLiteral("INSERT INTO %1 (DateVal, DiaryEntry, CleanText, Caption, DateCreated, "
                                        "DateUpdated, PendingDelete) VALUES (?, ?, ?, ?, ?, ?, 0)")
                             .arg(db::quoteIdentifier(table)),
                         {date, QStringLiteral("{\\rtf1\\ansi\\f0 We walked along the river, day %1.\\par}").arg(d),
                          QStringLiteral("We walked along the river"), QStringLiteral("river, letters"), date, date});
    }
    transaction.commit();
    return {table, name};
}

void addLiveRows(db::Database& database, long user)
{
    db::Transaction transaction(database);
    for (int i = 0; i < kNotes; ++i) {
        database.execute(QStringLiteral("INSERT INTO NOTES (UserID, Caption, NoteEntry, PendingDelete) "
                                        "VALUES (?, ?, 'text', 0)"),
                         {user, QStringLiteral("Note %1").arg(i)});
        // Every tenth round adds a row to each of the kinds from ListItem up to, but not
        // including, DiaryDay: 10,000 / 10 = 1,000 rows a kind. That is more than the 100 that
        // binRows later takes from each.
        if (i % 10 == 0)
            for (int k = clsRecycleBin::ListItem; k < clsRecycleBin::DiaryDay; ++k) {
                // Table and column names come from the bin's own description of the kind, so the
                // rows land where the bin looks for them.
                const auto& info = clsRecycleBin::Info(static_cast<clsRecycleBin::Kind>(k));
                database.execute(QStringLiteral("INSERT INTO %1 (UserID, %2, PendingDelete) VALUES (?, ?, 0)")
                                     .arg(QLatin1String(info.table), QLatin1String(info.textField)),
                                 {user, QStringLiteral("Row %1").arg(i)});
            }
    }
    transaction.commit();
}

// Puts 1,000 rows in the bin: 400 days and 100 rows of each other kind.
void binRows(db::Database& database, long user, const QString& dayTable)
{
    const QString deleted = QStringLiteral("2026-03-04 10:20:00");
    db::Transaction transaction(database);
    // The inner SELECT sets the limit, because SQLite takes a LIMIT on UPDATE itself only when
    // built with that option. Ordering by DayID makes the choice of the 400 days the same in every
    // run.
    database.execute(QStringLiteral("UPDATE %1 SET PendingDelete = 1, DateDelete = ? WHERE DayID IN "
                                    "(SELECT DayID FROM %1 ORDER BY DayID LIMIT 400)")
                         .arg(db::quoteIdentifier(dayTable)),
                     {deleted});
    for (int k = 0; k < clsRecycleBin::DiaryDay; ++k) {
        const auto& info = clsRecycleBin::Info(static_cast<clsRecycleBin::Kind>(k));
        // %1 is the table and %2 its key, each used twice. The UserID condition keeps the other
        // account's rows out, which would otherwise use up some of the 100.
        database.execute(QStringLiteral("UPDATE %1 SET PendingDelete = 1, DateDelete = ? WHERE %2 IN "
                                        "(SELECT %2 FROM %1 WHERE UserID = ? ORDER BY %2 LIMIT 100)")
                             .arg(QLatin1String(info.table), QLatin1String(info.keyField)),
                         {deleted, user});
    }
    transaction.commit();
}

// Runs a statement straight on the engine with the account bound where
// asked, every column of every row read; the rows read, -1 on failure.
long raw(sqlite3* handle, const QString& sql, long user, int userParameters, const QStringList& texts = {},
         bool firstOnly = false)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(handle, sql.toUtf8().constData(), -1, &statement, nullptr) != SQLITE_OK) return -1;
    // SQLite numbers its parameters from 1. The account takes the first userParameters places and
    // the texts follow, so a statement must have its question marks in that order.
    int at = 1;
    for (int i = 0; i < userParameters; ++i) sqlite3_bind_int64(statement, at++, user);
    for (const QString& text : texts) {
        const QByteArray bytes = text.toUtf8();
        // SQLITE_TRANSIENT makes SQLite take its own copy; bytes is gone at the end of this round,
        // before the statement is stepped.
        sqlite3_bind_text(statement, at++, bytes.constData(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
    }
    long rows = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        // Asking for each column makes the engine fetch and convert the value. Stepping alone
        // could leave long values unread and make the raw time too short.
        for (int c = 0; c < sqlite3_column_count(statement); ++c) sqlite3_column_text(statement, c);
        ++rows;
        if (firstOnly) break;
    }
    sqlite3_finalize(statement);
    return rows;
}

// The check's statements on the engine: each bin table for a first row of
// the account, then the account's daily diaries, the table's existence and
// its first row in the bin.
bool rawCheck(sqlite3* handle, long user, const QString& dayTable)
{
    // Returns at the first kind with a row in the bin. Only an empty bin takes the check through
    // every table, so that is the case main times.
    for (int k = 0; k < clsRecycleBin::DiaryDay; ++k) {
        const auto& info = clsRecycleBin::Info(static_cast<clsRecycleBin::Kind>(k));
        if (raw(handle,
                QStringLiteral("SELECT 1 FROM \"%1\" WHERE UserID = ? AND PendingDelete <> 0 LIMIT 1")
                    .arg(QLatin1String(info.table)),
                user, 1) > 0)
            return true;
    }
    // The rows are not used; the statement runs for its cost alone, as does the next one.
    raw(handle,
        QStringLiteral("SELECT DiaryName, TableName FROM DIARY_MANAGER WHERE UserID = ? AND DailyDiary <> 0 "
                       "ORDER BY DiaryID"),
        user, 1);
    // No account is bound here: with 0 user parameters the table's name takes the first place.
    raw(handle, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"), user,
        0, {dayTable});
    // The day table is picked by its diary, which belongs to one account, so the condition on
    // PendingDelete is enough.
    return raw(handle,
               QStringLiteral("SELECT 1 FROM %1 WHERE PendingDelete <> 0 LIMIT 1").arg(db::quoteIdentifier(dayTable)),
               user, 0) > 0;
}

// The listing's one statement on the engine.
long rawListing(sqlite3* handle, long user, const QString& dayTable, qint64 diaryID)
{
    QStringList parts;
    for (int k = 0; k < clsRecycleBin::DiaryDay; ++k) {
        const auto& info = clsRecycleBin::Info(static_cast<clsRecycleBin::Kind>(k));
        // The first arg fills %1 with the kind, then the call with three values fills %2, %3 and
        // %4 together. NULL stands in for the diary's name, since all parts of a UNION ALL need
        // the same number of columns.
        parts << QStringLiteral("SELECT %1 AS Kind, %2 AS ItemText, DateDelete, %3 AS Tag, NULL AS DiaryName "
                                "FROM \"%4\" WHERE UserID = ? AND PendingDelete <> 0")
                     .arg(k)
                     .arg(QLatin1String(info.textField), QLatin1String(info.keyField), QLatin1String(info.table));
    }
    // DiaryID picks one row of DIARY_MANAGER, so the join gives each deleted day once. The tag
    // joins table and key: day 12 of table T becomes T|12.
    parts << QStringLiteral("SELECT * FROM (SELECT 6, d.DateVal, d.DateDelete, m.TableName || '|' || d.DayID, "
                            "m.DiaryName FROM %1 AS d, DIARY_MANAGER AS m WHERE m.DiaryID = %2 AND "
                            "d.PendingDelete <> 0)")
                 .arg(db::quoteIdentifier(dayTable))
                 .arg(diaryID);
    // Each part before the last has one question mark for the account, and the day part has its
    // diary written in. The number of kinds before DiaryDay is therefore also the number of
    // parameters.
    return raw(handle, parts.join(QStringLiteral(" UNION ALL ")), user, clsRecycleBin::DiaryDay);
}

} // namespace

// The order of the steps matters: the log-in check is timed while the account's bin is still
// empty, and only then does binRows fill it for the listing. Each timing through the bin is
// followed by its raw counterpart on the same data.
int main(int argc, char** argv)
{
    // Qt picks its platform plugin when the application object is made, so this has to come first.
    // A platform set from outside is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // atoi gives 0 for text that is no number, which max turns into one run.
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 11;

    bench::ProgramFolder folder;
    if (!folder.Ready()) return 1;
    ui::RecordingHook hook;
    const long ann = bench::connectAndLogIn(hook, QStringLiteral("ann"), kPassword);
    if (!ann) return 1;
    db::Database& database = *gDBC->Database();
    const int days = QDate::currentDate().addYears(-kYears).daysTo(QDate::currentDate());
    const QString dayTable = fillDailyDiary(database, ann, days).first;
    const qint64 diaryID = database
                               .scalar(QStringLiteral("SELECT DiaryID FROM DIARY_MANAGER WHERE TableName = ?"),
                                       {dayTable})
                               .toLong();
    addLiveRows(database, ann);
    // A second account's bin is no part of the first one's.
    const long bob = bench::createAccount(QStringLiteral("bob"), kPassword);
    // This row makes the next check mean something: a bin that overlooked UserID would report
    // itself full for the first account.
    database.execute(QStringLiteral("INSERT INTO GOAL_MANAGER (UserID, GoalName, PendingDelete) VALUES (?, 'x', 1)"),
                     {bob});
    // The raw statements go through the program's own connection, so they share its key and its
    // page cache.
    sqlite3* handle = database.handle();

    clsRecycleBin bin;
    ui::ListView list;
    list.SetName(QStringLiteral("lvwBin"));
    list.resize(900, 600);
    list.show();
    bin.lvwBin = &list;

    // The log-in check with nothing of the account in the bin.
    bin.DisplayItems(true);
    check(bin.BinFullIs() == 0, QStringLiteral("an empty bin is found empty"));
    const double loginCheck = bench::medianMs(runs, [&] { bin.DisplayItems(true); });
    // Starts as true so that the check below passes only if rawCheck has run and found nothing.
    bool rawFound = true;
    const double loginRaw = bench::medianMs(runs, [&] { rawFound = rawCheck(handle, ann, dayTable); });
    check(!rawFound, QStringLiteral("the engine finds nothing either"));

    binRows(database, ann, dayTable);
    bin.DisplayItems(true);
    check(bin.BinFullIs() == 1, QStringLiteral("a full bin is found full"));
    const double listing = bench::medianMs(runs, [&] {
        bin.DisplayItems(false);
        // The sorted order is asked for, as the list's painting would.
        list.ListItems().Item(1);
    });
    // The list has been filled once in every round by now, so a count of exactly 1,000 also shows
    // that the rounds do not add up.
    check(list.ListItems().Count() == kBinned, QStringLiteral("the bin lists 1,000 items"));
    long rawRows = 0;
    const double listingRaw = bench::medianMs(runs, [&] { rawRows = rawListing(handle, ann, dayTable, diaryID); });
    check(rawRows == kBinned, QStringLiteral("the engine selects 1,000 items"));
    check(bench::ProgramFolder::ErrorLog().isEmpty(), QStringLiteral("nothing was logged"));

    std::printf("median of %d runs (ms), a daily diary of %d days, %d live notes, encrypted database with its key\n",
                runs, days, kNotes);
    std::printf("  log-in check, nothing in the bin (DisplayItems True)   %8.3f   (budget 10)\n", loginCheck);
    std::printf("  raw engine, the same statements                        %8.3f\n", loginRaw);
    std::printf("  list 1,000 items, sorted (DisplayItems False)          %8.2f   (budget 100)\n", listing);
    std::printf("  raw engine, the same statement, every column read      %8.2f\n", listingRaw);
    // The budgets are tested after the printing, so the figures are there to read when one is
    // missed.
    if (loginCheck > 10) check(false, QStringLiteral("the log-in check within 10 ms"));
    if (listing > 100) check(false, QStringLiteral("the listing within 100 ms"));
    // The database goes while the program folder and the application still exist, as they leave
    // scope only at the end of main. The raw handle must not be used after this.
    gDBC.reset();
    return bench::gFailed ? 1 : 0;
}
