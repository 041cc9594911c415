// Listing a folder of 10,000 files while the database is open and its files
// are held, the guard beneath the toolkit's files looking at every name,
// against the same listing in a process where the same database is open but
// nothing is held (the guard asks nothing then), and, for reference, in one
// with no database at all:
//   (a) the names only (the cheapest listing, where a cost per name shows
//       most),
//   (b) each entry with its kind, size and time, as a file dialog lists it,
//   (c) a file dialog's own model reading the folder, each file with its
//       type.
// The three run in turn in processes of their own, several rounds, each
// round in another order; each figure is the median of its rounds, each
// round the best of its runs. The budget: 5 % more held than not held.
//   bench_listing [rounds]
#include "platform/db/Database.h"
#include "platform/os/HeldFiles.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileSystemModel>
#include <QIcon>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kFiles = 10000;
constexpr int kRuns = 15;
constexpr int kModelRuns = 3;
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
    bool done = QTest::qWaitFor([&] { return model.rowCount(root) >= kFiles; }, 600000);
    for (int row = 0; done && row < model.rowCount(root); ++row)
        done = QTest::qWaitFor([&] { return !model.type(model.index(row, 0, root)).isEmpty(); }, 600000);
    if (!done) std::fprintf(stderr, "the model did not list the folder\n");
    return timer.nsecsElapsed() / 1e6;
}

enum class Mode { NoDatabase, NothingHeld, Held };

// One process: the best of kRuns of each kind, on one line.
int measure(const QString& folder, Mode mode, const QString& databaseFolder)
{
    db::Database database;
    if (mode != Mode::NoDatabase) {
        const QString file = databaseFolder + QStringLiteral("/quilry.dat");
        database.open(file, QStringLiteral("a key"), db::Database::OpenMode::CreateIfMissing);
        database.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS notes (caption TEXT)"));
        database.execute(QStringLiteral("INSERT INTO notes VALUES ('a note')"));
        if (mode == Mode::NothingHeld)
            for (const char* ending : {"", "-wal", "-shm", "-journal"})
                os::HeldFiles::remove(file + QLatin1String(ending));
        if (os::HeldFiles::any() != (mode == Mode::Held)) {
            std::fprintf(stderr, "the database's files are %s\n", os::HeldFiles::any() ? "held" : "not held");
            return 1;
        }
    }
    double best[3] = {1e18, 1e18, 1e18};
    for (int run = 0; run < kRuns; ++run) {
        best[0] = std::min(best[0], namesOnly(folder));
        best[1] = std::min(best[1], withDetails(folder));
    }
    // The model reads the folder in a thread of its own; a few models one
    // after another, the first of them also loading the icons and types.
    for (int run = 0; run < kModelRuns; ++run) best[2] = std::min(best[2], inADialogsModel(folder));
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
    // The program's icons, as it sets them outside a full desktop.
    if (QDir(QStringLiteral("/usr/share/icons/Tango")).exists()) QIcon::setThemeName(QStringLiteral("Tango"));
    const QStringList args = app.arguments();
    if (args.size() >= 5 && args.at(1) == QLatin1String("--measure"))
        return measure(args.at(2), static_cast<Mode>(args.at(3).toInt()), args.at(4));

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
    const char* const modes[] = {"no database", "nothing held", "held"};
    std::vector<double> figures[3][3];
    for (int round = 0; round < rounds; ++round) {
        // Each round in another order, so that none is always first.
        for (int turn = 0; turn < 3; ++turn) {
            const int mode = (round + turn) % 3;
            QProcess one;
            one.start(QCoreApplication::applicationFilePath(),
                      {QStringLiteral("--measure"), folder.path(), QString::number(mode), held.path()});
            if (!one.waitForFinished(-1) || one.exitCode() != 0) {
                std::fprintf(stderr, "a measuring run failed: %s\n", one.readAllStandardError().constData());
                return 1;
            }
            const QList<QByteArray> times = one.readAllStandardOutput().trimmed().split(' ');
            for (int kind = 0; kind < 3 && kind < times.size(); ++kind) figures[mode][kind].push_back(times.at(kind).toDouble());
        }
    }
    bool within = true;
    std::printf("listing %d files, median of %d rounds (each the best of %d runs, the model's of %d):\n", kFiles,
                rounds, kRuns, kModelRuns);
    for (int kind = 0; kind < 3; ++kind) {
        const double bare = median(figures[0][kind]);
        const double unheld = median(figures[1][kind]);
        const double guarded = median(figures[2][kind]);
        const double ratio = guarded / unheld;
        within = within && ratio <= kBudget;
        std::printf("  %-22s %s %8.2f ms   %s %8.2f ms   %s %8.2f ms   held/not held x%.3f\n", kKinds[kind], modes[0],
                    bare, modes[1], unheld, modes[2], guarded, ratio);
    }
    std::printf("%s (budget x%.2f)\n", within ? "within budget" : "OVER BUDGET", kBudget);
    return within ? 0 : 2;
}
