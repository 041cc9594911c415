// The export of a 100-year daily diary (36,500 days of 2 to 4 KB rich-text
// entries) from the encrypted database with its real key: the fields "Daily
// Diary - Date" and "Daily Diary - Entry" to a QLX, a CSV and an Access
// file, as the export dialog runs it (its row count, its query stepped row
// by row into the writer), each beside raw SQLCipher stepping the same
// SELECT and reading every column, and beside the same step with the
// format's plain write of each row as it is read (the stored values framed
// as the format frames them, unconverted), in the same run. Memory is
// sampled as the rows go out: the growth over the export's start must stay
// flat.
//   bench_export [runs]
#include "BenchDiary.h"
#include "BenchMainWindow.h"
#include "BenchProgram.h"
#include "core/Globals.h"
#include "core/clsDBC.h"
#include "exchange/clsIO.h"
#include "exchange/clsIORows.h"
#include "platform/db/Database.h"
#include "platform/db/Identifier.h"
#include "platform/mdb/JetWriter.h"
#include "platform/os/DateText.h"
#include "platform/ui/Interaction.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <sqlcipher/sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

using bench::median;

const QString kPassword = QStringLiteral("Quill-2468");
constexpr int kDays = 36500;

void fillDiary(db::Database& database, const QString& table, int days)
{
    const QDate first = QDate::currentDate().addDays(-days);
    db::Transaction transaction(database);
    for (int d = 0; d < days; ++d) {
        const QString date = os::isoText(first.addDays(d));
        database.execute(QStringLiteral("INSERT INTO %1 (DateVal, DiaryEntry, CleanText, Caption, PendingDelete) "
                                        "VALUES (?, ?, ?, ?, 0)")
                             .arg(db::quoteIdentifier(table)),
                         {date, bench::dayEntryRtf(d), QStringLiteral("We walked along the river"), QStringLiteral("river")});
    }
    transaction.commit();
}

// The resident memory of the process now, in KB.
long residentKb()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLong() * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

long peakKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The same SELECT straight to the engine: every row stepped and each
// column read as text. The bytes read.
qint64 rawStep(sqlite3* handle, const QString& sql)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(handle, sql.toUtf8().constData(), -1, &statement, nullptr) != SQLITE_OK) return -1;
    qint64 bytes = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        for (int c = 0; c < sqlite3_column_count(statement); ++c) {
            sqlite3_column_text(statement, c);
            bytes += sqlite3_column_bytes(statement, c);
        }
    }
    sqlite3_finalize(statement);
    return bytes;
}

// The same SELECT stepped by the engine, each row written as it is read in
// the format's frame with its stored values as they are (no plain text, no
// escaping, no dates as the locale writes them): QLX and CSV to a buffered
// file, Access as the row's quoted line through the database writer. The
// least any export of these rows in that format can do.
double rawStepAndPlainWrite(sqlite3* handle, const QString& sql, long format, const QString& file)
{
    QFile::remove(file);
    QElapsedTimer timer;
    timer.start();
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(handle, sql.toUtf8().constData(), -1, &statement, nullptr) != SQLITE_OK) return -1;
    const int columns = sqlite3_column_count(statement);
    std::vector<QByteArray> names;
    for (int c = 0; c < columns; ++c) names.emplace_back(sqlite3_column_name(statement, c));
    const auto value = [&](int c) {
        const char* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, c));
        return QByteArray::fromRawData(text, sqlite3_column_bytes(statement, c));
    };
    QByteArray line;
    if (format == clsIO::ioAccess) {
        mdb::JetWriter writer(file);
        writer.addTable(QStringLiteral("QuilloryExport"), {mdb::JetColumn::memo(QStringLiteral("Field1"))});
        while (sqlite3_step(statement) == SQLITE_ROW) {
            line.clear();
            for (int c = 0; c < columns; ++c) line += (c ? ",\"" : "\"") + value(c) + '"';
            writer.addRow({QString::fromUtf8(line)});
        }
        writer.finish();
    } else {
        std::FILE* out = std::fopen(QFile::encodeName(file).constData(), "wb");
        if (!out) return -1;
        if (format == clsIO::ioQlx) std::fputs("<?xml version=\"1.0\"?>\r\n<table>", out);
        while (sqlite3_step(statement) == SQLITE_ROW) {
            line.clear();
            if (format == clsIO::ioQlx) {
                line += "<record>";
                for (int c = 0; c < columns; ++c)
                    line += '<' + names[c] + ">\r\n" + value(c) + "</" + names[c] + ">\r\n";
                line += "</record>\r\n";
            } else {
                for (int c = 0; c < columns; ++c) line += (c ? ",\"" : "\"") + value(c) + '"';
                line += '\n';
            }
            std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), out);
        }
        std::fputs(format == clsIO::ioQlx ? "</table>\r\n" : "\n", out);
        std::fclose(out);
    }
    sqlite3_finalize(statement);
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

struct Figures {
    double ms = 0;
    long growthKb = 0;
    qint64 bytes = 0;
};

// One export as the dialog runs it: the row count, then the query's rows
// stepped into the writer. The file is removed before each run (an Access
// export refuses an existing file).
Figures exportOnce(db::Database& database, long format, const QString& table, const QString& file)
{
    QFile::remove(file);
    const QString from = QStringLiteral(" FROM ") + db::quoteIdentifier(table);
    const long before = residentKb();
    long highest = before;
    QElapsedTimer timer;
    timer.start();
    const long count = static_cast<long>(database.scalar(QStringLiteral("SELECT COUNT(*)") + from).toLong());
    IORows rows(database, QStringLiteral("SELECT DateVal, DiaryEntry") + from, {TextKind::Plain, TextKind::Rich});
    long seen = 0;
    rows.SetReader([&](int field, const db::Value& stored) {
        if (field == 0 && ++seen % 1000 == 0) highest = std::max(highest, residentKb());
        return stored;
    });
    const long failed = clsIO().SaveFileFromRS(format, file, rows, table);
    Figures f;
    f.ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    f.growthKb = std::max(highest, residentKb()) - before;
    f.bytes = QFileInfo(file).size();
    bench::check(failed == 0, QStringLiteral("the export of format %1 failed").arg(format));
    bench::check(count == kDays && seen == count,
                 QStringLiteral("format %1: %2 rows counted, %3 read").arg(format).arg(count).arg(seen));
    return f;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 3;

    bench::ProgramFolder folder;
    if (!folder.Ready()) return 1;
    ui::RecordingHook hook;
    const long ann = bench::connectAndLogIn(hook, QStringLiteral("ann"), kPassword);
    if (!ann) return 1;
    db::Database& database = *gDBC->Database();
    const QString table = bench::firstDailyDiary(database, ann).table;
    fillDiary(database, table, kDays);

    QTemporaryDir out;
    const struct {
        const char* name;
        long format;
        const char* file;
    } formats[] = {{"QLX", clsIO::ioQlx, "diary.qlx"}, {"CSV", clsIO::ioCommaSeparated, "diary.csv"},
                   {"Access", clsIO::ioAccess, "diary.mdb"}};

    const QString sql = QStringLiteral("SELECT DateVal, DiaryEntry FROM ") + db::quoteIdentifier(table);
    std::printf("export of %d days (date and entry), median of %d runs; budget 10 s each, memory flat\n", kDays, runs);
    std::printf("peak RSS before the exports: %ld KB\n", peakKb());
    for (const auto& f : formats) {
        std::vector<double> raw, plain, times;
        long growth = 0;
        qint64 rawBytes = 0, fileBytes = 0;
        for (int r = 0; r < runs; ++r) {
            QElapsedTimer timer;
            timer.start();
            rawBytes = rawStep(database.handle(), sql);
            raw.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
            plain.push_back(rawStepAndPlainWrite(database.handle(), sql, f.format,
                                                 out.filePath(QStringLiteral("plain-") + QString::fromLatin1(f.file))));
            const Figures figures = exportOnce(database, f.format, table, out.filePath(QString::fromLatin1(f.file)));
            times.push_back(figures.ms);
            growth = std::max(growth, figures.growthKb);
            fileBytes = figures.bytes;
        }
        const double ms = median(times);
        std::printf("%-7s export %8.0f ms   raw SQLCipher step %6.0f ms (%lld bytes read)   file %lld bytes   "
                    "memory growth during export %ld KB\n",
                    f.name, ms, median(raw), static_cast<long long>(rawBytes), static_cast<long long>(fileBytes), growth);
        std::printf("%-7s raw step and the format's plain write %6.0f ms; export / that %.2f (budget 1.5)\n", f.name,
                    median(plain), ms / median(plain));
        bench::check(ms <= 10000, QStringLiteral("%1 export over 10 s").arg(QString::fromLatin1(f.name)));
        // Flat: the rows do not pile up (36,500 entries are over 100 MB as text).
        bench::check(growth < 32 * 1024, QStringLiteral("%1 export memory grew by %2 KB").arg(QString::fromLatin1(f.name)).arg(growth));
    }
    std::printf("peak RSS of the run: %ld KB\n", peakKb());
    const QString log = bench::ProgramFolder::ErrorLog();
    bench::check(log.isEmpty(), QStringLiteral("the program logged: ") + log.left(500));
    gDBC.reset();
    return bench::gFailed ? 1 : 0;
}
