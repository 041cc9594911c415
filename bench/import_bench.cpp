// Importing an edition-97 file of one user with a hundred years of days
// (2-4 KB of rich text each, with keywords and ratings), beside the floor
// of the same work: the old engine's rows read raw and the same number of
// rows inserted raw into an encrypted database in one transaction. The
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
#include <cstdio>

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
    gDBC.reset();
    gErrors.reset();

    // The floor: the rows read raw, then inserted raw in one transaction.
    timer.restart();
    std::vector<QList<QVariant>> rows;
    {
        auto database = mdb::MdbDatabase::open(old);
        auto table = database->table(QStringLiteral("Bench"));
        while (table->next()) rows.push_back(table->row());
    }
    const double readMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    timer.restart();
    {
        db::Database raw;
        raw.open(temp.filePath(QStringLiteral("raw.dat")), QStringLiteral("bench key"),
                 db::Database::OpenMode::CreateIfMissing);
        raw.execute(QStringLiteral("CREATE TABLE days (DayID INTEGER PRIMARY KEY, DateVal TEXT, DiaryEntry TEXT, "
                                   "Caption TEXT, Rating TEXT)"));
        db::Transaction transaction(raw);
        for (const auto& row : rows)
            raw.execute(QStringLiteral("INSERT INTO days (DateVal, DiaryEntry, Caption, Rating) VALUES (?, ?, ?, ?)"),
                        {mdb::fromJetDate(row.at(0).toDouble()).date(), row.at(1).toString(), row.at(3).toString(),
                         row.at(2).toString()});
        transaction.commit();
    }
    const double insertMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;

    std::printf("days %d, checked %s, imported %s\n", days, checked ? "yes" : "NO", imported ? "yes" : "NO");
    std::printf("import            %9.0f ms (with the check)\n", importMs);
    std::printf("check alone       %9.0f ms\n", checkMs);
    std::printf("import - check    %9.0f ms\n", importMs - checkMs);
    std::printf("check / (import - check) %5.1f %%\n", 100.0 * checkMs / (importMs - checkMs));
    std::printf("raw read (libmdb) %9.0f ms\n", readMs);
    std::printf("raw insert        %9.0f ms\n", insertMs);
    std::printf("import / raw      %9.2f\n", importMs / (readMs + insertMs));
    return imported && checked ? 0 : 1;
}
