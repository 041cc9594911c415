// Writing the welcome page at log-in for an account with 1,000 open goals all
// due within the look-ahead (a tenth of them overdue, so red and black lines
// alternate), over the encrypted database with its real key; beside the
// engine running the page's goals query itself (every column of every row
// read), in the same run. Build in Release.
//   bench_welcome [runs]
#include "BenchEntry.h"
#include "BenchProgram.h"
#include "core/Globals.h"
#include "core/clsDBC.h"
#include "core/clsDateOptions.h"
#include "core/clsSecurityOptions.h"
#include "core/clsUserOptions.h"
#include "periphery/clsPlumeToday.h"
#include "platform/db/Database.h"
#include "platform/os/Clock.h"
#include "platform/os/DateText.h"

#include <QApplication>
#include <QDate>
#include <QFile>
#include <cstdio>
#include <ctime>
#include <sqlcipher/sqlite3.h>

namespace {

constexpr int kGoals = 1000;
constexpr long kUser = 1;
constexpr long kAheadDays = 90;
using bench::check;

void fill(db::Database& database, const QDate& today)
{
    db::Transaction transaction(database);
    const QString stamp = QStringLiteral("2025-06-01 10:00:00");
    for (int i = 0; i < kGoals; ++i) {
        // Due from 10 days ago to 80 days ahead; finished, cancelled and
        // binned goals around them that the page leaves out.
        const QDate due = today.addDays(-10 + i % 90);
        database.execute(QStringLiteral("INSERT INTO GOAL_MANAGER (UserID, GoalName, Description, DateDue, Status, "
                                        "DateCreated, DateUpdated, PendingDelete) VALUES (?, ?, ?, ?, ?, ?, ?, 0)"),
                         {kUser, QStringLiteral("Goal number %1").arg(i), QStringLiteral("What to do"), due, 1 + i % 2,
                          stamp, stamp});
        database.execute(QStringLiteral("INSERT INTO GOAL_MANAGER (UserID, GoalName, DateDue, Status, PendingDelete) "
                                        "VALUES (?, ?, ?, ?, ?)"),
                         {kUser, QStringLiteral("Left out %1").arg(i), due, i % 3 == 0 ? 1 : 3 + i % 2, i % 3 == 0});
    }
    transaction.commit();
}

// The engine's own run of the page's query; the rows read.
int rawGoals(sqlite3* handle, const QDate& limit)
{
    const char* sql = "SELECT * FROM Goal_Manager WHERE UserID = ? AND PendingDelete = 0 AND DateDue <= ? "
                      "AND Status <> 4 AND Status <> 3 ORDER BY DateDue, EntryID";
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(handle, sql, -1, &statement, nullptr) != SQLITE_OK) return -1;
    const QByteArray limitText = os::isoText(limit).toUtf8();
    sqlite3_bind_int64(statement, 1, kUser);
    sqlite3_bind_text(statement, 2, limitText.constData(), static_cast<int>(limitText.size()), SQLITE_TRANSIENT);
    int rows = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        for (int c = 0; c < sqlite3_column_count(statement); ++c) sqlite3_column_text(statement, c);
        ++rows;
    }
    sqlite3_finalize(statement);
    return rows;
}

// The processor time this thread has used, in milliseconds: what the page
// costs, whatever else the machine is busy with.
double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 15;
    bench::ProgramFolder folder;
    if (!folder.Ready()) return 1;
    gDBC = std::make_unique<clsDBC>();
    gDBC->Connect();
    check(gDBC->ConnectIs(), QStringLiteral("connected"));
    gDateOptions = std::make_unique<clsDateOptions>();
    gDateOptions->GoalsAheadDays(kAheadDays);
    gSecurityOptions = std::make_unique<clsSecurityOptions>();
    gSecurityOptions->LastDateSuccess(QDate(2026, 1, 2));
    gUserOptions->AliasName(QStringLiteral("Ann"));
    const QDate today(2026, 6, 15);
    os::Clock::set(QDateTime(today, QTime(9, 0)));
    fill(*gDBC->Database(), today);
    sqlite3* handle = gDBC->Database()->handle();

    // One of each first, so that neither pays for a cold start.
    clsPlumeToday().RefreshWelcomePage();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const int rows = rawGoals(handle, today.addDays(kAheadDays));
    check(rows == kGoals, QStringLiteral("the query finds %1 goals, not %2").arg(rows).arg(kGoals));
    QFile page(clsPlumeToday::PageFile());
    check(page.open(QIODevice::ReadOnly), QStringLiteral("the page is written"));
    const QByteArray rtf = page.readAll();
    check(rtf.count("The Goal entitled") == kGoals, QStringLiteral("every goal is on the page"));
    check(rtf.contains("is past due by 10 days."), QStringLiteral("overdue goals are on the page"));
    check(bench::ProgramFolder::ErrorLog().isEmpty(), QStringLiteral("nothing logged: ") + bench::ProgramFolder::ErrorLog());

    const double raw = bench::medianMs(runs, [&] { rawGoals(handle, today.addDays(kAheadDays)); });
    // The hidden form's windows go once control is back in the event loop,
    // between one page and the next, as in the program.
    const double refresh = bench::medianOfRounds(
        runs, [](int) { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); },
        [](int) { clsPlumeToday().RefreshWelcomePage(); }, [](int) {});
    std::vector<double> cpu;
    for (int i = 0; i < runs; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const double before = threadCpuMs();
        clsPlumeToday().RefreshWelcomePage();
        cpu.push_back(threadCpuMs() - before);
    }
    std::sort(cpu.begin(), cpu.end());
    const double refreshCpu = cpu[cpu.size() / 2];
    std::printf("%d open goals due within %ld days, %d runs, medians\n", kGoals, kAheadDays, runs);
    std::printf("raw SQLCipher goals query         %8.2f ms\n", raw);
    std::printf("RefreshWelcomePage                %8.2f ms (target <= 50)\n", refresh);
    std::printf("RefreshWelcomePage, thread CPU    %8.2f ms\n", refreshCpu);
    std::printf("page size                         %8lld bytes\n", static_cast<long long>(rtf.size()));
    check(refresh <= 50.0, QStringLiteral("RefreshWelcomePage within 50 ms"));

    gSecurityOptions.reset();
    gDateOptions.reset();
    gDBC.reset();
    os::Clock::reset();
    return bench::gFailed ? 2 : 0;
}
