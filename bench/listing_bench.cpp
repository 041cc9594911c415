// Listing a folder of 10,000 files while the database is held open, with the
// guard beneath the toolkit's files looking at every name, against the same
// listing in a process where no file is held and no guard is installed:
//   (a) the names only (the cheapest listing, where a cost per name shows
//       most),
//   (b) each entry with its kind, size and time, as a file dialog lists it,
//   (c) a file dialog's own model reading the folder, each file with its
//       type.
// The two run in turn in processes of their own, several rounds; each
// figure is the median of its rounds, each round the best of its runs. The
// budget: 5 % more with the guard than without.
//   bench_listing [rounds]
#include "platform/db/Database.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileSystemModel>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kFiles = 10000;
constexpr int kRuns = 5;
constexpr double kBudget = 1.05;
const char* const kKinds[] = {"names only", "kind, size and time", "a file dialog's model"};

double namesOnly(const QString& folder)
{
    QElapsedTimer timer;
    timer.start();
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot);
    if (names.size() < kFiles) std::fprintf(stderr, "listed %lld\n", static_cast<long long>(names.size()));
    return timer.nsecsElapsed() / 1e6;
}

double withDetails(const QString& folder)
{
    QElapsedTimer timer;
    timer.start();
    qint64 total = 0;
    for (QDirIterator it(folder, QDir::Files | QDir::NoDotAndDotDot); it.hasNext();) {
        it.next();
        const QFileInfo info = it.fileInfo();
        total += info.size() + (info.isFile() ? 1 : 0) + info.lastModified().toSecsSinceEpoch() % 2;
    }
    if (total < kFiles) std::fprintf(stderr, "listed %lld\n", static_cast<long long>(total));
    return timer.nsecsElapsed() / 1e6;
}

double inADialogsModel(const QString& folder)
{
    QElapsedTimer timer;
    timer.start();
    QFileSystemModel model;
    const QModelIndex root = model.setRootPath(folder);
    // Listed, and each file typed as the dialog shows it.
    QTest::qWaitFor([&] { return model.rowCount(root) >= kFiles + 1; }, 600000);
    QTest::qWaitFor([&] { return !model.type(model.index(model.rowCount(root) - 1, 0, root)).isEmpty(); }, 600000);
    for (int row = 0; row < model.rowCount(root); ++row)
        QTest::qWaitFor([&] { return !model.type(model.index(row, 0, root)).isEmpty(); }, 600000);
    return timer.nsecsElapsed() / 1e6;
}

// One process: the best of kRuns of each kind, on one line.
int measure(const QString& folder, const QString& heldFolder)
{
    db::Database database;
    if (!heldFolder.isEmpty()) {
        database.open(heldFolder + QStringLiteral("/quilry.dat"), QStringLiteral("a key"),
                      db::Database::OpenMode::CreateIfMissing);
        database.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS notes (caption TEXT)"));
        database.execute(QStringLiteral("INSERT INTO notes VALUES ('a note')"));
    }
    double best[3] = {1e18, 1e18, 1e18};
    for (int run = 0; run < kRuns; ++run) {
        best[0] = std::min(best[0], namesOnly(folder));
        best[1] = std::min(best[1], withDetails(folder));
    }
    // The model reads the folder in a thread of its own, once per process.
    best[2] = inADialogsModel(folder);
    std::printf("%.3f %.3f %.3f\n", best[0], best[1], best[2]);
    return 0;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() >= 3 && args.at(1) == QLatin1String("--measure"))
        return measure(args.at(2), args.size() > 3 ? args.at(3) : QString());

    const int rounds = args.size() > 1 ? std::max(1, args.at(1).toInt()) : 7;
    QTemporaryDir folder;
    QTemporaryDir held;
    for (int i = 0; i < kFiles; ++i) {
        // Names a file dialog types by their endings, and some it must read.
        static const char* const endings[] = {"txt", "rtf", "png", "dat", "qlx"};
        QFile file(folder.filePath(QStringLiteral("entry %1.%2").arg(i, 5, 10, QLatin1Char('0')).arg(QLatin1String(endings[i % 5]))));
        if (!file.open(QIODevice::WriteOnly)) return 1;
        file.write("a diary entry\n");
    }
    std::vector<double> without[3], with[3];
    for (int round = 0; round < rounds; ++round) {
        for (const bool guarded : {false, true}) {
            QProcess one;
            QStringList oneArgs = {QStringLiteral("--measure"), folder.path()};
            if (guarded) oneArgs << held.path();
            one.start(QCoreApplication::applicationFilePath(), oneArgs);
            if (!one.waitForFinished(-1) || one.exitCode() != 0) {
                std::fprintf(stderr, "a measuring run failed: %s\n", one.readAllStandardError().constData());
                return 1;
            }
            const QList<QByteArray> figures = one.readAllStandardOutput().trimmed().split(' ');
            for (int kind = 0; kind < 3 && kind < figures.size(); ++kind)
                (guarded ? with : without)[kind].push_back(figures.at(kind).toDouble());
        }
    }
    bool within = true;
    std::printf("listing %d files, median of %d rounds (each the best of %d runs but the model's):\n", kFiles, rounds,
                kRuns);
    for (int kind = 0; kind < 3; ++kind) {
        const double base = median(without[kind]);
        const double guarded = median(with[kind]);
        const double ratio = guarded / base;
        within = within && ratio <= kBudget;
        std::printf("  %-22s without %8.2f ms   with the guard %8.2f ms   x%.3f\n", kKinds[kind], base, guarded, ratio);
    }
    std::printf("%s (budget x%.2f)\n", within ? "within budget" : "OVER BUDGET", kBudget);
    return within ? 0 : 2;
}
