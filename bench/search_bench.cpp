// What the user waits for in "Search Quillory" over the encrypted database
// with its real key: an account with a daily diary of 100 years (36,500 days
// of diary prose, 2,700 characters a day on average) and 1,000 each of
// notes, contacts, goals, lists and safe entries. "All Quillory Data" is
// searched through the window (the Search Now button, offscreen) for a word
// on 1 % of the days, on none and on all, first on a fresh connection
// (cold), then after the window's idle warm-up (warm); beside the engine's
// own LIKE '%word%' over the same columns in the same run, cold and warm.
//   bench_search [runs]
#include "BenchEntry.h"
#include "BenchMainWindow.h"
#include "BenchProgram.h"
#include "BenchProse.h"
#include "accounts/SafeKey.h"
#include "core/Globals.h"
#include "core/SearchReaders.h"
#include "core/clsDBC.h"
#include "core/clsProgramInfo.h"
#include "core/clsUserOptions.h"
#include "diary/DayTextTable.h"
#include "diary/clsDiaryMgr.h"
#include "exchange/clsFind.h"
#include "exchange/frmSearch.h"
#include "exchange/frmSearchWarmer.h"
#include "platform/db/Database.h"
#include "platform/db/Identifier.h"
#include "platform/db/ReaderPool.h"
#include "platform/os/DateText.h"
#include "platform/os/FreeMemory.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/ListView.h"
#include "platform/ui/StatusBar.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <thread>
#include <sqlcipher/sqlite3.h>
#include <malloc.h>
#include <sys/resource.h>

namespace {

const QString kPassword = QStringLiteral("Quill-2468");
constexpr int kDays = 36500;
constexpr int kEach = 1000;
const QString kRare = QStringLiteral("zeppelin");   // on 1 % of the days and rows
const QString kNone = QStringLiteral("quagmire");   // nowhere
const QString kEvery = QStringLiteral("river");     // on every day
using bench::check;

// Diary prose of 1,200 to 4,200 characters (2,700 on average: 98 million
// characters in 100 years), different for each seed.
QString dayText(int seed, bool rare)
{
    static const bench::Prose prose;
    const qsizetype length = 1200 + static_cast<qsizetype>((static_cast<quint64>(seed) * 7919u) % 3000u);
    QString text = QStringLiteral("By the river. ") + prose.Text(static_cast<quint64>(seed), length);
    if (rare) text.insert(text.indexOf(QLatin1Char(' '), 1000), QStringLiteral(" a ") + kRare + QStringLiteral(" passed"));
    return text;
}

QString dailyTable(db::Database& database, long user)
{
    const db::Value table = database.scalar(
        QStringLiteral("SELECT TableName FROM DIARY_MANAGER WHERE UserID = ? AND DailyDiary <> 0 ORDER BY DiaryID"),
        {user});
    return table.asText();
}

void fill(db::Database& database, long user, const QString& table)
{
    db::Transaction transaction(database);
    const QDate first = QDate(2026, 1, 1).addDays(-kDays);
    for (int d = 0; d < kDays; ++d) {
        const QString date = os::isoText(first.addDays(d));
        const QString text = dayText(d, d % 100 == 7);
        database.execute(QStringLiteral("INSERT INTO %1 (DateVal, DiaryEntry, CleanText, Caption, DateCreated, "
                                        "DateUpdated, PendingDelete) VALUES (?, ?, ?, ?, ?, ?, 0)")
                             .arg(db::quoteIdentifier(table)),
                         {date, QStringLiteral("{\\rtf1\\ansi\\f0 ") + text + QStringLiteral("\\par}"), text,
                          QStringLiteral("walk, letters"), date, date});
    }
    for (int i = 0; i < kEach; ++i) {
        const bool rare = i % 100 == 7;
        const QString text = (rare ? kRare + QStringLiteral(" ") : QString()) + dayText(kDays + i, false).left(400);
        const QString stamp = QStringLiteral("2025-06-01 10:00:00");
        database.execute(QStringLiteral("INSERT INTO NOTES (UserID, Caption, NoteEntry, DateCreated, DateUpdated, "
                                        "PendingDelete) VALUES (?, ?, ?, ?, ?, 0)"),
                         {user, text.left(25), QStringLiteral("{\\rtf1\\ansi ") + text + QStringLiteral("}"), stamp,
                          stamp});
        database.execute(QStringLiteral("INSERT INTO CONTACTS (UserID, FullName, Address, CleanText, DateCreated, "
                                        "DateUpdated, PendingDelete) VALUES (?, ?, ?, ?, ?, ?, 0)"),
                         {user, QStringLiteral("Person %1").arg(i), QStringLiteral("%1 Main Street").arg(i), text,
                          stamp, stamp});
        database.execute(QStringLiteral("INSERT INTO GOAL_MANAGER (UserID, GoalName, Description, Status, "
                                        "DateCreated, DateUpdated, PendingDelete) VALUES (?, ?, ?, 1, ?, ?, 0)"),
                         {user, QStringLiteral("Goal %1").arg(i), text, stamp, stamp});
        database.execute(QStringLiteral("INSERT INTO LISTS (UserID, Caption, Entry, CleanText, DateCreated, "
                                        "DateUpdated, PendingDelete) VALUES (?, ?, ?, ?, ?, ?, 0)"),
                         {user, QStringLiteral("List %1").arg(i), QStringLiteral("{\\rtf1 ") + text + QLatin1Char('}'),
                          text, stamp, stamp});
        database.execute(QStringLiteral("INSERT INTO HBox (UserID, Caption, Info, DateCreated, DateUpdated, "
                                        "PendingDelete) VALUES (?, ?, ?, ?, ?, 0)"),
                         {user, QStringLiteral("Entry %1").arg(i),
                          SafeKey::Seal(static_cast<qint32>(user), rare ? kRare + QStringLiteral("-4411")
                                                                        : QStringLiteral("pw-%1").arg(i)),
                          stamp, stamp});
    }
    transaction.commit();
}

// The engine's own LIKE over the same columns the finders read (the safe's
// caption only: its secret is enciphered), every column of every row read;
// the rows found.
long rawSearch(sqlite3* handle, long user, const QString& table, const QString& word)
{
    const QByteArray like = (QLatin1Char('%') + word + QLatin1Char('%')).toUtf8();
    const QString statements[] = {
        QStringLiteral("SELECT CleanText, DateUpdated FROM BIOGRAPHY WHERE UserID = ?1 AND CleanText LIKE ?2"),
        QStringLiteral("SELECT PersonalID, DateCreated, DateUpdated, FullName FROM CONTACTS WHERE UserID = ?1 AND "
                       "(FullName LIKE ?2 OR Address LIKE ?2 OR CleanText LIKE ?2 OR CustomFields LIKE ?2) AND "
                       "PendingDelete = 0"),
        QStringLiteral("SELECT DayID, DateVal, CleanText, DateCreated, DateUpdated FROM %1 WHERE (CleanText LIKE ?2 "
                       "OR Caption LIKE ?2) AND PendingDelete = 0")
            .arg(db::quoteIdentifier(table)),
        QStringLiteral("SELECT EntryID, DateCreated, DateUpdated, GoalName, Description, Status FROM GOAL_MANAGER "
                       "WHERE UserID = ?1 AND (GoalName LIKE ?2 OR Description LIKE ?2) AND PendingDelete = 0"),
        QStringLiteral("SELECT Caption, CleanText, EntryID, DateCreated, DateUpdated FROM LISTS WHERE UserID = ?1 "
                       "AND CleanText LIKE ?2 AND PendingDelete = 0"),
        QStringLiteral("SELECT ID, DateCreated, DateUpdated, Caption, NoteEntry FROM NOTES WHERE UserID = ?1 AND "
                       "NoteEntry LIKE ?2 AND PendingDelete = 0"),
        QStringLiteral("SELECT CleanText, DateCreated, EntryID, UserID FROM PUBLIC_DIARY WHERE CleanText LIKE ?2"),
        QStringLiteral("SELECT CleanText, DateUpdated FROM SCRAPBOOK WHERE UserID = ?1 AND CleanText LIKE ?2"),
        QStringLiteral("SELECT EntryID, DateCreated, DateUpdated, Caption, Info FROM HBox WHERE UserID = ?1 AND "
                       "Caption LIKE ?2 AND PendingDelete = 0"),
    };
    long rows = 0;
    for (const QString& sql : statements) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(handle, sql.toUtf8().constData(), -1, &statement, nullptr) != SQLITE_OK) return -1;
        if (sqlite3_bind_parameter_count(statement) >= 1) sqlite3_bind_int64(statement, 1, user);
        sqlite3_bind_text(statement, 2, like.constData(), static_cast<int>(like.size()), SQLITE_TRANSIENT);
        while (sqlite3_step(statement) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(statement); ++c) sqlite3_column_text(statement, c);
            ++rows;
        }
        sqlite3_finalize(statement);
    }
    return rows;
}

// The engine's own scan of the diary's plain text where search reads it
// (the side table beside the days), split into as many ranges of days as the
// window's readers, each on a connection and thread of its own, every column
// of every row found read; the rows found. `readers` are open already.
long rawParallelSearch(std::vector<std::unique_ptr<db::Database>>& readers, const QString& table, const QString& word)
{
    const QByteArray like = (QLatin1Char('%') + word + QLatin1Char('%')).toUtf8();
    const QByteArray sql = QStringLiteral("SELECT DayID, DateVal, UNPACK_TEXT(PackedText), DateCreated, DateUpdated "
                                          "FROM %1 WHERE (UNPACK_TEXT(PackedText) LIKE ?1 OR Caption LIKE ?1) AND "
                                          "PendingDelete = 0 AND DayID >= ?2 AND DayID < ?3")
                               .arg(db::quoteIdentifier(DayTextTable::NameFor(table)))
                               .toUtf8();
    const int count = static_cast<int>(readers.size());
    std::vector<long> found(readers.size(), 0);
    std::vector<std::thread> threads;
    for (int i = 0; i < count; ++i) {
        threads.emplace_back([&, i] {
            sqlite3* handle = readers[static_cast<size_t>(i)]->handle();
            sqlite3_stmt* statement = nullptr;
            if (sqlite3_prepare_v2(handle, sql.constData(), -1, &statement, nullptr) != SQLITE_OK) return;
            sqlite3_bind_text(statement, 1, like.constData(), static_cast<int>(like.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int64(statement, 2, 1 + static_cast<qint64>(kDays) * i / count);
            sqlite3_bind_int64(statement, 3, 1 + static_cast<qint64>(kDays) * (i + 1) / count);
            while (sqlite3_step(statement) == SQLITE_ROW) {
                for (int c = 0; c < sqlite3_column_count(statement); ++c) sqlite3_column_text(statement, c);
                ++found[static_cast<size_t>(i)];
            }
            sqlite3_finalize(statement);
        });
    }
    for (std::thread& thread : threads) thread.join();
    long rows = 0;
    for (long n : found) rows += n;
    return rows;
}

// The readers for the engine's parallel scan: fresh connections with the
// cache the window's readers have.
std::vector<std::unique_ptr<db::Database>> openReaders(const QString& path)
{
    std::vector<std::unique_ptr<db::Database>> readers;
    const int count = db::ReaderPool::defaultCount();
    for (int i = 0; i < count; ++i) {
        readers.push_back(std::make_unique<db::Database>());
        readers.back()->open(path, db::passwordFromConnect(clsProgramInfo().DatabasePassword()));
        readers.back()->setPageCacheBytes(SearchReaders::CacheBytesEach(count));
    }
    return readers;
}

// The pages the readers had to read from the file (not found in their
// caches) while `work` ran.
long cacheMisses(std::vector<std::unique_ptr<db::Database>>& readers, const std::function<void()>& work)
{
    int misses = 0, high = 0;
    for (auto& reader : readers) sqlite3_db_status(reader->handle(), SQLITE_DBSTATUS_CACHE_MISS, &misses, &high, 1);
    work();
    long total = 0;
    for (auto& reader : readers) {
        sqlite3_db_status(reader->handle(), SQLITE_DBSTATUS_CACHE_MISS, &misses, &high, 1);
        total += misses;
    }
    return total;
}

// The processor time the process has used, ms (every thread).
double cpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// The process's resident memory now, MiB.
double residentMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').front().toDouble() / 1024.0;
    return -1;
}

// Where the resident memory is: anonymous and file-backed, and what the
// allocator holds in use and free.
void printMemorySplit(const char* when)
{
    QFile status(QStringLiteral("/proc/self/status"));
    QByteArray anon, file;
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("RssAnon:")) anon = line.mid(8).trimmed();
            if (line.startsWith("RssFile:")) file = line.mid(8).trimmed();
        }
    const struct mallinfo2 heap = mallinfo2();
    std::printf("memory %s: anonymous %s, file-backed %s; heap in use %.1f MiB (the engine's %.1f MiB), free in heap "
                "%.1f MiB, mapped %.1f MiB\n",
                when, anon.constData(), file.constData(), (heap.uordblks) / 1048576.0,
                static_cast<double>(sqlite3_memory_used()) / 1048576.0, heap.fordblks / 1048576.0,
                heap.hblkhd / 1048576.0);
}

// A fresh connection: nothing of the file in memory.
db::Database& reconnect()
{
    gDBC.reset();
    gDBC = std::make_unique<clsDBC>();
    gDBC->Connect();
    return *gDBC->Database();
}

double timeMs(const std::function<void()>& work)
{
    QElapsedTimer clock;
    clock.start();
    work();
    return clock.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;

    bench::ProgramFolder folder;
    if (!folder.Ready()) return 1;
    ui::RecordingHook hook;
    const long ann = bench::connectAndLogIn(hook, QStringLiteral("ann"), kPassword);
    if (!ann) return 1;
    check(SafeKey::Open(*gDBC->Database(), static_cast<qint32>(ann), SafeKey::Secret::Password, kPassword),
          QStringLiteral("the safe opens"));
    const QString table = dailyTable(*gDBC->Database(), ann);
    check(!table.isEmpty(), QStringLiteral("the account has a daily diary"));
    QElapsedTimer filling;
    filling.start();
    fill(*gDBC->Database(), ann, table);
    gDiaryMgr = std::make_unique<clsDiaryMgr>();
    const qint64 fileBytes = QFileInfo(gDBC->Database()->path()).size();
    std::printf("filled in %.1f s: %d days, %d each of notes, contacts, goals, lists, safe entries; file %.0f MB\n",
                filling.elapsed() / 1000.0, kDays, kEach, fileBytes / 1048576.0);

    const struct {
        const char* what;
        QString word;
        double budget;
    } words[] = {{"a word on 1 % of the days", kRare, 100}, {"a word on none", kNone, 100},
                 {"a word on every day", kEvery, 250}};
    // The first search of a session, on a fresh connection, for a word that
    // is rare or nowhere; the memory the process keeps after the searches.
    constexpr double kColdBudgetMs = 500;
    constexpr double kColdToEngine = 1.5;
    constexpr double kResidentBudgetMiB = 150;
    // The rows expected: 1 % of 36,500 days, and of each 1,000 notes,
    // contacts (their text), goals, lists and safe entries (their secret).
    const int rareRows = kDays / 100 + 5 * (kEach / 100);

    // The engine alone, cold (a fresh connection, its default cache) and warm.
    sqlite3* handle = reconnect().handle();
    double rawCold[3];
    double rawWarm[3];
    for (int w = 0; w < 3; ++w) rawCold[w] = timeMs([&] { rawSearch(handle, ann, table, words[w].word); });
    for (int w = 0; w < 3; ++w)
        rawWarm[w] = bench::medianMs(runs, [&] { rawSearch(handle, ann, table, words[w].word); });
    // The same with the window's page cache: once to fill it, then warm.
    db::Database& raised = reconnect();
    raised.setPageCacheBytes(db::Database::kMaxPageCacheBytes);
    handle = raised.handle();
    double rawBigFirst = timeMs([&] { rawSearch(handle, ann, table, kRare); });
    double rawBigWarm[3];
    for (int w = 0; w < 3; ++w)
        rawBigWarm[w] = bench::medianMs(runs, [&] { rawSearch(handle, ann, table, words[w].word); });

    // The engine's parallel scan of the plain text, on fresh readers (their
    // keys derived before the clock starts), cold and warm.
    double rawParallelCold[3];
    double rawParallelWarm[3];
    long rawParallelRows[3];
    long rawParallelWarmMisses[3];
    for (int w = 0; w < 3; ++w) {
        auto readers = openReaders(gDBC->Database()->path());
        rawParallelCold[w] = timeMs([&] { rawParallelRows[w] = rawParallelSearch(readers, table, words[w].word); });
        rawParallelWarm[w] = bench::medianMs(runs, [&] { rawParallelSearch(readers, table, words[w].word); });
        rawParallelWarmMisses[w] = cacheMisses(readers, [&] { rawParallelSearch(readers, table, words[w].word); });
    }
    // What the side table holds: its text packed, beside the text itself.
    const double packedMB =
        gDBC->Database()
            ->scalar(QStringLiteral("SELECT sum(length(PackedText)) FROM %1")
                         .arg(db::quoteIdentifier(DayTextTable::NameFor(table))))
            .toDouble() / 1e6;
    const double textMB =
        gDBC->Database()
            ->scalar(QStringLiteral("SELECT sum(length(CAST(CleanText AS BLOB))) FROM %1").arg(db::quoteIdentifier(table)))
            .toDouble() / 1e6;
    const double textChars =
        gDBC->Database()->scalar(QStringLiteral("SELECT sum(length(CleanText)) FROM %1").arg(db::quoteIdentifier(table))).toDouble();

    // The window on a fresh connection: the first search cold, before any typing.
    // The engine's runs above leave their freed pages with the allocator;
    // they go back first, so the memory measured is the window's.
    reconnect();
    os::ReturnFreeMemory();
    printMemorySplit("before the window opens");
    frmSearch& window = ui::defaultInstance<frmSearch>();
    window.resize(1000, 700);
    window.Show(ui::vbModeless);
    QCoreApplication::processEvents();
    const auto search = [&](const QString& word) {
        frmSearch& shown = *ui::loadedInstance<frmSearch>();
        shown.cboSearchItems->setCurrentIndex(0);
        shown.txtContaining->setText(word);
        shown.cmdAction[0]->click();
    };
    double cold[3];
    for (int w = 0; w < 3; ++w) {
        // Each cold figure on a connection of its own.
        if (w > 0) {
            ui::loadedInstance<frmSearch>()->Unload();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            reconnect();
            frmSearch& again = ui::defaultInstance<frmSearch>();
            again.Show(ui::vbModeless);
            QCoreApplication::processEvents();
        }
        frmSearch& current = *ui::loadedInstance<frmSearch>();
        cold[w] = timeMs([&] {
            current.cboSearchItems->setCurrentIndex(0);
            current.txtContaining->setText(words[w].word);
            current.cmdAction[0]->click();
        });
    }
    // A fresh connection again: the user opens the window and types, and
    // the idle warm-up runs to its end before Search Now.
    ui::loadedInstance<frmSearch>()->Unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    reconnect();
    frmSearch& warmWindow = ui::defaultInstance<frmSearch>();
    warmWindow.Show(ui::vbModeless);
    QCoreApplication::processEvents();
    const double warming = timeMs([&] { warmWindow.Warmer().RunToEnd(); });
    const int warmSteps = warmWindow.Warmer().Steps();
    const qint64 longestStep = warmWindow.Warmer().LongestStepMs();
    double warm[3];
    double warmCpu[3];
    double rssAfter[3];
    int found[3] = {0, 0, 0};
    const double rssWarmedUp = residentMiB();
    printMemorySplit("warmed up");
    // Between searches the window idles, as between a user's: what it does
    // then (giving back the memory a search freed) is not timed; what that
    // costs the next search is.
    const auto idle = [] { QCoreApplication::processEvents(); };
    for (int w = 0; w < 3; ++w) {
        const double cpuBefore = cpuMs();
        warm[w] = bench::medianMs(
            runs,
            [&] {
                warmWindow.cboSearchItems->setCurrentIndex(0);
                warmWindow.txtContaining->setText(words[w].word);
                warmWindow.cmdAction[0]->click();
            },
            idle);
        warmCpu[w] = (cpuMs() - cpuBefore) / runs;
        found[w] = warmWindow.lvwSearch->ListItems().Count();
        idle();
        rssAfter[w] = residentMiB();
        printMemorySplit(words[w].what);
    }
    const double rssAfterSearches = residentMiB();
    printMemorySplit("after the searches");
    const double trimMs = timeMs([] { os::ReturnFreeMemory(); });
    const double rssTrimmed = residentMiB();
    std::printf("giving the free memory back took %.1f ms\n", trimMs);
    {
        // What the window's connection holds: its cache and a warm search's hits and misses.
        sqlite3* live = gDBC->Database()->handle();
        int used = 0, high = 0, hits = 0, misses = 0;
        sqlite3_db_status(live, SQLITE_DBSTATUS_CACHE_USED, &used, &high, 0);
        sqlite3_db_status(live, SQLITE_DBSTATUS_CACHE_HIT, &hits, &high, 1);
        sqlite3_db_status(live, SQLITE_DBSTATUS_CACHE_MISS, &misses, &high, 1);
        search(kRare);
        sqlite3_db_status(live, SQLITE_DBSTATUS_CACHE_HIT, &hits, &high, 1);
        sqlite3_db_status(live, SQLITE_DBSTATUS_CACHE_MISS, &misses, &high, 1);
        std::printf("window's connection: cache_size %lld, cache used %.0f MB; a warm search: %d hits, %d misses\n",
                    static_cast<long long>(gDBC->Database()->scalar(QStringLiteral("PRAGMA cache_size")).toLong()),
                    used / 1048576.0, hits, misses);
    }
    // Where a warm search's time goes: each of the finders' statements alone.
    for (const QString& word : {kRare, kEvery}) {
        clsFind find;
        const std::pair<const char*, std::function<void()>> parts[] = {
            {"diary", [&] { find.SearchDiary(table, word, false); }},
            {"notes", [&] { find.SearchNotes(word); }},
            {"contacts", [&] { find.SearchContacts(word); }},
            {"goals", [&] { find.SearchGoals(word); }},
            {"lists", [&] { find.SearchTallyforge(word); }},
            {"safe", [&] { find.SearchHoardbox(word); }},
            {"public, bio, scrapbook", [&] {
                 find.SearchPublic(word);
                 find.SearchBio(word);
                 find.SearchScrapbook(word);
             }},
        };
        std::printf("warm, each search alone for \"%s\" (ms):", qPrintable(word));
        for (const auto& [name, work] : parts) std::printf("  %s %.1f", name, bench::medianMs(runs, work));
        std::printf("\n");
    }
    // The days found through the side table on the readers are the days,
    // fields and order the day table itself gives, for every word.
    for (const auto& w : words) {
        const auto before = gDBC->ExecuteQuery(
            // The dates as stored, as the search gives them.
            QStringLiteral("SELECT DayID, +DateVal, CleanText, +DateCreated, +DateUpdated FROM %1 WHERE "
                           "(JETLIKE(CleanText, ?) OR JETLIKE(Caption, ?)) AND PendingDelete = 0")
                .arg(db::quoteIdentifier(table)),
            true, {clsFind::SearchPattern(w.word), clsFind::SearchPattern(w.word)});
        const auto parts = clsFind().SearchDiaryInRanges(table, w.word, false);
        long same = 0, rows = 0;
        bool equal = before && parts.size() > 1;
        for (const auto& part : parts) {
            for (; equal && part && !part->IsEOF(); part->MoveNext(), before->MoveNext(), ++rows) {
                if (before->IsEOF()) {
                    equal = false;
                    break;
                }
                for (int f = 0; f < 5; ++f)
                    if (part->Fields(f).asText() != before->Fields(f).asText()) equal = false;
                if (equal) ++same;
            }
        }
        equal = equal && before->IsEOF();
        check(equal, QStringLiteral("\"%1\": the side table's %2 rows are the day table's").arg(w.word).arg(rows));
        std::printf("\"%s\": %ld rows through the side table in %zu ranges, each equal to the day table's\n",
                    qPrintable(w.word), same, parts.size());
    }
    check(found[0] == rareRows, QStringLiteral("the rare word is found %1 times (found %2)").arg(rareRows).arg(found[0]));
    check(found[1] == 0, QStringLiteral("the absent word is found nowhere"));
    check(found[2] >= kDays, QStringLiteral("the common word is found on every day"));
    check(warmWindow.stbFind->PanelText(1).startsWith(QStringLiteral("Finished Search")),
          QStringLiteral("the search finished"));
    check(!bench::ProgramFolder::ErrorLog().contains(kRare), QStringLiteral("no search text was logged"));

    std::printf("\"All Quillory Data\" through the window (ms); engine LIKE '%%word%%' over the same columns (ms)\n");
    std::printf("%-28s %10s %10s %12s %12s %14s\n", "", "cold", "warm", "raw cold", "raw warm", "raw warm 256M");
    for (int w = 0; w < 3; ++w)
        std::printf("%-28s %10.1f %10.1f %12.1f %12.1f %14.1f   (budget warm %.0f; %d rows)\n", words[w].what, cold[w],
                    warm[w], rawCold[w], rawWarm[w], rawBigWarm[w], words[w].budget, found[w]);
    std::printf("raw, the first search filling the 256 MB cache: %.1f ms\n", rawBigFirst);
    std::printf("warm through the window, processor time a search (ms, every thread): %.0f / %.0f / %.0f\n",
                warmCpu[0], warmCpu[1], warmCpu[2]);
    std::printf("the diary's text: %.1f M characters, %.1f MB; its side table packed: %.1f MB (%.1f %%)\n",
                textChars / 1e6, textMB, packedMB, 100 * packedMB / textMB);
    std::printf("engine's parallel scan of the plain text (%d readers, at most %.0f MiB of cache each), ms:\n",
                db::ReaderPool::defaultCount(),
                SearchReaders::CacheBytesEach(db::ReaderPool::defaultCount()) / 1048576.0);
    for (int w = 0; w < 3; ++w)
        std::printf("%-28s %10.1f %10.1f   (%ld rows of the diary; a warm scan read %ld pages not in the caches)\n",
                    words[w].what, rawParallelCold[w], rawParallelWarm[w], rawParallelRows[w],
                    rawParallelWarmMisses[w]);
    std::printf("idle warm-up: %.1f ms in %d steps, longest step %lld ms (budget %d)\n", warming, warmSteps,
                static_cast<long long>(longestStep), SearchWarmer::kStepBudgetMs);
    for (int w = 0; w < 3; ++w)
        if (warm[w] > words[w].budget)
            check(false, QStringLiteral("%1 warm within %2 ms").arg(QString::fromLatin1(words[w].what)).arg(words[w].budget));
    check(longestStep <= SearchWarmer::kStepBudgetMs, QStringLiteral("each warm-up step within its budget"));
    for (int w = 0; w < 2; ++w) {
        check(cold[w] <= kColdBudgetMs,
              QStringLiteral("%1 cold within %2 ms").arg(QString::fromLatin1(words[w].what)).arg(kColdBudgetMs));
        check(cold[w] <= kColdToEngine * rawParallelCold[w],
              QStringLiteral("%1 cold within %2 times the engine's parallel scan")
                  .arg(QString::fromLatin1(words[w].what))
                  .arg(kColdToEngine));
    }
    check(rssAfterSearches <= kResidentBudgetMiB,
          QStringLiteral("resident memory after the searches within %1 MiB").arg(kResidentBudgetMiB));
    ui::loadedInstance<frmSearch>()->Unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    printMemorySplit("window closed");
    std::printf("resident memory: %.0f MiB after the searches with the window open, %.0f MiB after it closed\n",
                rssAfterSearches, residentMiB());
    std::printf("(%.0f MiB with the window open once the memory freed was given back; %.0f MiB once warmed up, "
                "before the searches; %.0f / %.0f / %.0f MiB after each word's searches)\n",
                rssTrimmed, rssWarmedUp, rssAfter[0], rssAfter[1], rssAfter[2]);
    SafeKey::Wipe();
    gDiaryMgr.reset();
    gDBC.reset();
    return bench::gFailed ? 1 : 0;
}
