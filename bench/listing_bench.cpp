// Listing a folder of many entries while the database is open and its
// files are held, the guard beneath the toolkit's files looking at every
// name, against the same listing in a process where the same database is
// open but nothing is held (the guard asks nothing then), and, for
// reference, in one with no database at all. Three folders:
//   plain:    10,000 files;
//   links:    5,000 symbolic links, one to each of half of those files (each
//             link is looked at more closely than a file);
//   no kinds: the 10,000 files, with the system's listing giving no entry's
//             kind, as some volumes do (each entry then looked at itself),
// each listed three ways:
//   (a) the names only (the cheapest listing, where a cost per name shows
//       most),
//   (b) each entry with its kind, size and time, as a file dialog lists it,
//   (c) a file dialog's own model reading the folder, each file with its
//       type.
// The processes run in turn, several rounds, each round in another order;
// each figure is the median of its rounds, each round the best of its
// runs. The budget: 10 % more held than not held, for each folder and way.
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
constexpr int kLinks = 5000;
constexpr int kRuns = 15;
constexpr int kModelRuns = 3;
constexpr double kBudget = 1.10;
const char* const kKinds[] = {"names only", "kind, size and time", "a file dialog's model"};

enum class Folder { Plain, Links, NoKinds };
const char* const kFolders[] = {"plain", "links", "no kinds"};

double namesOnly(const QString& folder, int entries)
{
    QElapsedTimer timer;
    timer.start();
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot);
    if (names.size() < entries) std::fprintf(stderr, "listed %lld\n", static_cast<long long>(names.size()));
    return timer.nsecsElapsed() / 1e6;
}

double withDetails(const QString& folder, int entries)
{
    QElapsedTimer timer;
    timer.start();
    qint64 total = 0;
    for (QDirIterator it(folder, QDir::Files | QDir::NoDotAndDotDot); it.hasNext();) {
        it.next();
        const QFileInfo info = it.fileInfo();
        total += info.size() + (info.isFile() ? 1 : 0) + info.lastModified().toSecsSinceEpoch() % 2;
    }
    if (total < entries) std::fprintf(stderr, "listed %lld\n", static_cast<long long>(total));
    return timer.nsecsElapsed() / 1e6;
}

double inADialogsModel(const QString& folder, int entries)
{
    QElapsedTimer timer;
    timer.start();
    QFileSystemModel model;
    const QModelIndex root = model.setRootPath(folder);
    // Listed, and each file typed as the dialog shows it.
    bool done = QTest::qWaitFor([&] { return model.rowCount(root) >= entries; }, 600000);
    for (int row = 0; done && row < model.rowCount(root); ++row)
        done = QTest::qWaitFor([&] { return !model.type(model.index(row, 0, root)).isEmpty(); }, 600000);
    if (!done) std::fprintf(stderr, "the model did not list the folder\n");
    return timer.nsecsElapsed() / 1e6;
}

enum class Mode { NoDatabase, NothingHeld, Held };

// One process: the best of kRuns of each kind, on one line.
int measure(const QString& folder, int entries, Mode mode, const QString& databaseFolder)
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
        best[0] = std::min(best[0], namesOnly(folder, entries));
        best[1] = std::min(best[1], withDetails(folder, entries));
    }
    // The model reads the folder in a thread of its own; a few models one
    // after another, the first of them also loading the icons and types.
    for (int run = 0; run < kModelRuns; ++run) best[2] = std::min(best[2], inADialogsModel(folder, entries));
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
    if (args.size() >= 6 && args.at(1) == QLatin1String("--measure"))
        return measure(args.at(2), args.at(3).toInt(), static_cast<Mode>(args.at(4).toInt()), args.at(5));

    const int rounds = args.size() > 1 ? std::max(1, args.at(1).toInt()) : 7;
    QTemporaryDir files;
    QTemporaryDir links;
    QTemporaryDir held;
    for (int i = 0; i < kFiles; ++i) {
        // Names a file dialog types by their endings, and some it must read.
        static const char* const endings[] = {"txt", "rtf", "png", "dat", "qlx"};
        const QString name = QStringLiteral("entry %1.%2").arg(i, 5, 10, QLatin1Char('0')).arg(QLatin1String(endings[i % 5]));
        QFile file(files.filePath(name));
        if (!file.open(QIODevice::WriteOnly)) return 1;
        file.write("a diary entry\n");
        if (i % 2 == 0 && !QFile::link(file.fileName(), links.filePath(QStringLiteral("link to ") + name))) return 1;
    }
    const QString folders[] = {files.path(), links.path(), files.path()};
    const int entries[] = {kFiles, kLinks, kFiles};
    const char* const modes[] = {"no database", "nothing held", "held"};
    std::vector<double> figures[3][3][3]; // folder, mode, way
    for (int round = 0; round < rounds; ++round) {
        // Each round in another order, so that none is always first.
        for (int turn = 0; turn < 9; ++turn) {
            const int folder = (round + turn / 3) % 3;
            const int mode = (round + turn) % 3;
            QProcess one;
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            if (static_cast<Folder>(folder) == Folder::NoKinds)
                environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(QUILLORY_UNTYPED_LISTINGS));
            one.setProcessEnvironment(environment);
            one.start(QCoreApplication::applicationFilePath(),
                      {QStringLiteral("--measure"), folders[folder], QString::number(entries[folder]),
                       QString::number(mode), held.path()});
            if (!one.waitForFinished(-1) || one.exitCode() != 0) {
                std::fprintf(stderr, "a measuring run failed: %s\n", one.readAllStandardError().constData());
                return 1;
            }
            const QList<QByteArray> times = one.readAllStandardOutput().trimmed().split(' ');
            for (int way = 0; way < 3 && way < times.size(); ++way)
                figures[folder][mode][way].push_back(times.at(way).toDouble());
        }
    }
    bool within = true;
    std::printf("listing, median of %d rounds (each the best of %d runs, the model's of %d):\n", rounds, kRuns,
                kModelRuns);
    for (int folder = 0; folder < 3; ++folder) {
        std::printf(" %s (%d entries)\n", kFolders[folder], entries[folder]);
        for (int way = 0; way < 3; ++way) {
            const double bare = median(figures[folder][0][way]);
            const double unheld = median(figures[folder][1][way]);
            const double guarded = median(figures[folder][2][way]);
            const double ratio = guarded / unheld;
            within = within && ratio <= kBudget;
            std::printf("  %-22s %s %8.2f ms   %s %8.2f ms   %s %8.2f ms   held/not held x%.3f\n", kKinds[way],
                        modes[0], bare, modes[1], unheld, modes[2], guarded, ratio);
        }
    }
    std::printf("%s (budget x%.2f)\n", within ? "within budget" : "OVER BUDGET", kBudget);
    return within ? 0 : 2;
}
