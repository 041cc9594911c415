// Importing an edition-97 file of one user with a hundred years of days
// (2-4 KB of rich text each, with keywords and ratings), beside the floor
// of the same work: the old engine's rows read raw, and the very rows the
// import wrote (the same columns and bytes, plain text included, taken from
// the imported tables before the clock starts: the days and their side
// table of packed text) inserted raw through prepared statements into
// tables of the same definitions and indexes in an encrypted database, in
// one transaction. The
// import includes the check of the file in a process of its own; that
// check is also timed alone, so that its share of the import shows.
// Build in Release; run with QT_QPA_PLATFORM=offscreen.
//   bench_import [days]
#include "core/Globals.h"
#include "core/ProgramFolder.h"
#include "core/clsDBC.h"
#include "core/clsErrors.h"
#include "importtool/OldFileCheck.h"
#include "importtool/clsLedg97.h"
#include "importtool/modTools.h"
#include "platform/db/Database.h"
#include "platform/mdb/JetWriter.h"
#include "../tests/importtool/OldFiles.h"
#include "platform/mdb/MdbDatabase.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <array>
#include <cstdio>
#include <sqlcipher/sqlite3.h>
#include <vector>

namespace {

QString entry(int day)
{
    static const QStringList words = {QStringLiteral("river"), QStringLiteral("morning"), QStringLiteral("letters"),
                                      QStringLiteral("walked"), QStringLiteral("quiet"), QStringLiteral("garden"),
                                      QStringLiteral("friends"), QStringLiteral("rain")};
    QString text = QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Times New Roman;}{\\f1 Arial;}}"
                                  "{\\colortbl;\\red192\\green0\\blue0;}\\f0\\fs20 ");
    const int target = 2048 + (day * 37) % 2048;
    int i = day;
    while (text.size() < target) {
        if (i % 11 == 0) text += QStringLiteral("\\b ");
        text += words.at(i % words.size());
        if (i % 11 == 0) text += QStringLiteral("\\b0");
        text += i % 17 == 0 ? QStringLiteral("\\par ") : QStringLiteral(" ");
        ++i;
    }
    return text + QLatin1Char('}');
}

// The import's budget against its floor.
constexpr double kMostOverFloor = 1.2;
constexpr double kMostImportMs = 10000;

// The columns the import writes for each day, in its order.
const char* const kDayColumns = "DiaryEntry, DateVal, Caption, DiaryID, DateCreated, DateUpdated, CleanText, "
                                "BackColor, PendingDelete, RatingID";
constexpr int kDayColumnCount = 10;

// One stored value as the engine holds it.
struct Cell {
    int type = SQLITE_NULL;
    qint64 integer = 0;
    double real = 0;
    QByteArray bytes;
};

// The columns of the side table the import fills as the days go in.
const char* const kSideColumns = "DayID, PendingDelete, DateVal, DateCreated, DateUpdated, Caption, PackedText";
constexpr int kSideColumnCount = 7;

struct ImportedDays {
    QStringList schema;    // the day table's and the side table's definitions, then their indexes
    QStringList triggers;  // made once the days are in, as the import does
    QString table;
    std::vector<std::array<Cell, kDayColumnCount>> rows;
    std::vector<std::array<Cell, kSideColumnCount>> sideRows;
};

// The bytes of the values in `rows`.
template <size_t N>
qint64 bytesOf(const std::vector<std::array<Cell, N>>& rows)
{
    qint64 bytes = 0;
    for (const auto& row : rows)
        for (const Cell& cell : row) bytes += cell.type == SQLITE_TEXT || cell.type == SQLITE_BLOB ? cell.bytes.size() : 8;
    return bytes;
}

// Every row `sql` gives, each value as stored.
template <size_t N>
std::vector<std::array<Cell, N>> storedRows(db::Database& database, const QString& sql)
{
    std::vector<std::array<Cell, N>> rows;
    sqlite3_stmt* read = nullptr;
    sqlite3_prepare_v2(database.handle(), sql.toUtf8().constData(), -1, &read, nullptr);
    while (sqlite3_step(read) == SQLITE_ROW) {
        std::array<Cell, N> row;
        for (size_t c = 0; c < N; ++c) {
            Cell& cell = row[c];
            const int at = static_cast<int>(c);
            cell.type = sqlite3_column_type(read, at);
            if (cell.type == SQLITE_INTEGER) cell.integer = sqlite3_column_int64(read, at);
            else if (cell.type == SQLITE_FLOAT) cell.real = sqlite3_column_double(read, at);
            else if (cell.type != SQLITE_NULL)
                cell.bytes = QByteArray(static_cast<const char*>(sqlite3_column_blob(read, at)), sqlite3_column_bytes(read, at));
        }
        rows.push_back(std::move(row));
    }
    sqlite3_finalize(read);
    return rows;
}

// Binds a row's values to `insert` and runs it.
template <size_t N>
void insertRow(sqlite3_stmt* insert, const std::array<Cell, N>& row)
{
    sqlite3_reset(insert);
    for (size_t c = 0; c < N; ++c) {
        const Cell& cell = row[c];
        const int at = static_cast<int>(c) + 1;
        switch (cell.type) {
        case SQLITE_INTEGER: sqlite3_bind_int64(insert, at, cell.integer); break;
        case SQLITE_FLOAT: sqlite3_bind_double(insert, at, cell.real); break;
        case SQLITE_TEXT:
            sqlite3_bind_text(insert, at, cell.bytes.constData(), static_cast<int>(cell.bytes.size()), SQLITE_STATIC);
            break;
        case SQLITE_BLOB:
            sqlite3_bind_blob(insert, at, cell.bytes.constData(), static_cast<int>(cell.bytes.size()), SQLITE_STATIC);
            break;
        default: sqlite3_bind_null(insert, at);
        }
    }
    sqlite3_step(insert);
}

// The imported daily diary's definitions and rows, and its side table's,
// read back as stored.
ImportedDays importedDays(db::Database& database)
{
    ImportedDays days;
    days.table = database.scalar(QStringLiteral("SELECT TableName FROM DIARY_MANAGER WHERE DailyDiary = 1")).asText();
    {
        db::Statement schema(database.handle(),
                             QStringLiteral("SELECT type, sql FROM sqlite_master WHERE tbl_name IN (?1, 'DayText_' || ?1) "
                                            "AND sql IS NOT NULL ORDER BY type = 'table' DESC, type = 'index' DESC"));
        schema.bind({days.table});
        while (schema.step())
            (schema.column(0).asText() == QLatin1String("trigger") ? days.triggers : days.schema)
                << schema.column(1).asText();
    }
    days.rows = storedRows<kDayColumnCount>(
        database, QStringLiteral("SELECT %1 FROM \"%2\" ORDER BY DayID").arg(QLatin1String(kDayColumns), days.table));
    days.sideRows = storedRows<kSideColumnCount>(
        database,
        QStringLiteral("SELECT %1 FROM \"DayText_%2\" ORDER BY DayID").arg(QLatin1String(kSideColumns), days.table));
    return days;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int days = argc > 1 ? std::max(1, atoi(argv[1])) : 36500;
    QTemporaryDir temp;
    const QString home = temp.filePath(QStringLiteral("home"));
    qputenv("QUILLORY_HOME", home.toUtf8());
    QString failure;
    if (!layOutProgramFolder(home, &failure)) {
        std::fprintf(stderr, "%s\n", qPrintable(failure));
        return 1;
    }

    // The old file, laid out as the import tests' edition-97 files.
    const QString old = temp.filePath(QStringLiteral("Ledg.97"));
    {
        oldfiles::Ledg97 file;
        file.manager << oldfiles::Row{1, QStringLiteral("Bench"), QStringLiteral("bench-pw"), QStringLiteral("Q"),
                                      QStringLiteral("A"), false, QVariant(), QVariant(), QVariant(), 10, true,
                                      QString(), 2, 0, 0, 9000, 12000, QStringLiteral("Low"), QStringLiteral("Mid"),
                                      QStringLiteral("High")};
        oldfiles::Rows& diary = file.diaries[QStringLiteral("Bench")];
        const QString ratings[] = {QStringLiteral("avg-"), QStringLiteral("avg"), QStringLiteral("avg+")};
        const QDate first(1926, 1, 1);
        for (int d = 0; d < days; ++d)
            diary << oldfiles::Row{QDateTime(first.addDays(d), QTime(0, 0)), entry(d), ratings[d % 3],
                                   QStringLiteral("keyword%1 river").arg(d % 50)};
        file.write(old);
    }

    OldFileCheck::instance().setProgram(QStringLiteral(QUILLORY_PLUMEIMPORT));
    // The check alone, as the import starts it.
    QElapsedTimer timer;
    timer.start();
    const bool checked = OldFileCheck::instance().run(old).state == OldFileCheck::State::Clean;
    const double checkMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;

    // The import as the wizard runs it.
    ImportMode::on = true;
    gErrors = std::make_unique<clsErrors>();
    gDBC = std::make_unique<clsDBC>();
    gDBC->Connect();
    timer.restart();
    clsLedg97 reader;
    reader.msDatabase = old;
    reader.ImportData();
    const double importMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    const bool imported = reader.Outcome() == ImportOutcome::Imported;
    const ImportedDays written = importedDays(*gDBC->Database());
    gDBC.reset();
    gErrors.reset();

    // The floor: the rows read raw, each as the import reads it and none
    // kept (the import streams them too), then the imported rows inserted
    // raw in one transaction.
    timer.restart();
    qsizetype readRows = 0;
    {
        auto database = mdb::MdbDatabase::open(old);
        auto table = database->table(QStringLiteral("Bench"));
        while (table->next()) readRows += table->row().isEmpty() ? 0 : 1;
    }
    const double readMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    timer.restart();
    {
        db::Database raw;
        raw.open(temp.filePath(QStringLiteral("raw.dat")), QStringLiteral("bench key"),
                 db::Database::OpenMode::CreateIfMissing);
        for (const QString& definition : written.schema) raw.execute(definition);
        db::Transaction transaction(raw);
        // Each day, then its row of the side table, as the import's trigger
        // writes them; the side table's triggers once the days are in.
        sqlite3_stmt* insert = nullptr;
        sqlite3_stmt* insertSide = nullptr;
        sqlite3_prepare_v2(raw.handle(),
                           QStringLiteral("INSERT INTO \"%1\" (%2) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                               .arg(written.table, QLatin1String(kDayColumns))
                               .toUtf8()
                               .constData(),
                           -1, &insert, nullptr);
        sqlite3_prepare_v2(raw.handle(),
                           QStringLiteral("INSERT INTO \"DayText_%1\" (%2) VALUES (?, ?, ?, ?, ?, ?, ?)")
                               .arg(written.table, QLatin1String(kSideColumns))
                               .toUtf8()
                               .constData(),
                           -1, &insertSide, nullptr);
        for (size_t r = 0; r < written.rows.size(); ++r) {
            insertRow(insert, written.rows[r]);
            if (r < written.sideRows.size()) insertRow(insertSide, written.sideRows[r]);
        }
        sqlite3_finalize(insert);
        sqlite3_finalize(insertSide);
        for (const QString& trigger : written.triggers) raw.execute(trigger);
        transaction.commit();
    }
    const double insertMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;

    std::printf("days %d, checked %s, imported %s, day rows written %zu; the floor inserts the same rows and %d columns\n",
                days, checked ? "yes" : "NO", imported ? "yes" : "NO", written.rows.size(), kDayColumnCount);
    std::printf("bytes written by the import and by the floor alike: days %.1f MB, side table %.1f MB (%zu rows)\n",
                bytesOf(written.rows) / 1e6, bytesOf(written.sideRows) / 1e6, written.sideRows.size());
    std::printf("import            %9.0f ms (with the check)\n", importMs);
    std::printf("check alone       %9.0f ms\n", checkMs);
    std::printf("import - check    %9.0f ms\n", importMs - checkMs);
    std::printf("check / (import - check) %5.1f %%\n", 100.0 * checkMs / (importMs - checkMs));
    std::printf("raw read (libmdb) %9.0f ms\n", readMs);
    std::printf("raw insert        %9.0f ms\n", insertMs);
    const double ratio = importMs / (readMs + insertMs);
    std::printf("import / raw      %9.2f\n", ratio);
    // The budget: the import within 1.2 times its floor and within 10 s.
    const bool inBudget = ratio <= kMostOverFloor && importMs <= kMostImportMs;
    std::printf("budget (<= %.1fx and <= %.0f s) %s\n", kMostOverFloor, kMostImportMs / 1000, inBudget ? "held" : "MISSED");
    return imported && checked && written.rows.size() == static_cast<size_t>(days) &&
                   written.sideRows.size() == written.rows.size() && readRows == days && inBudget
               ? 0
               : 1;
}
