#include "core/ProgramFolder.h"

#include "core/DatabaseAtStart.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/os/FileHold.h"
#include "platform/os/PrivateFiles.h"
#include "platform/os/WholeFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QUuid>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <functional>
#include <optional>
#include <sys/stat.h>

namespace {

const char* const kDefaultDatabaseKey = "wemb_drako42";

// The shipped files (the :/dist resources), by their paths inside the
// program folder.
QStringList shippedFiles()
{
    QStringList files;
    QDirIterator it(QStringLiteral(":/dist"), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) files << it.next().mid(QStringLiteral(":/dist/").size());
    return files;
}

bool copyShippedFiles(const QString& target, QString* failure)
{
    for (const QString& relative : shippedFiles()) {
        const QString destination = target + QLatin1Char('/') + relative;
        QDir().mkpath(QFileInfo(destination).absolutePath());
        if (!QFile::copy(QStringLiteral(":/dist/") + relative, destination)) {
            if (failure) *failure = QStringLiteral("Could not copy %1.").arg(relative);
            return false;
        }
        QFile::setPermissions(destination, QFile::ReadOwner | QFile::WriteOwner);
    }
    return true;
}

void createDatabase(const QString& file, const QString& script, const QString& key)
{
    QFile source(script);
    if (!source.open(QIODevice::ReadOnly)) throw db::Error(db::FileNotFound, QStringLiteral("Missing %1.").arg(script));
    db::Database database;
    database.open(file, key, db::Database::OpenMode::CreateIfMissing);
    database.executeScript(QStringLiteral("BEGIN;\n") + QString::fromUtf8(source.readAll()) + QStringLiteral("\nCOMMIT;"));
    database.close();
}

// What a set-up leaves in the program folder while it runs, under names of
// its own: the file it holds while at work, the folder it builds the new
// installation in, and that folder renamed once the installation in it is
// whole, from which its entries are moved up. Names that are exactly these,
// of these kinds, are no content of the folder.
const char* const kHoldName = ".quilry-setup.hold";
const QLatin1String kBuildingPrefix(".quilry-setup-");
const QLatin1String kWholePrefix(".quilry-whole-");

enum class Own { None, Hold, Building, Whole };

Own ownEntry(const QString& folder, const QString& name)
{
    static const QRegularExpression staging(QStringLiteral("^\\.quilry-(setup|whole)-[0-9a-f]{32}$"));
    const bool hold = name == QLatin1String(kHoldName);
    const QRegularExpressionMatch match = staging.match(name);
    if (!hold && !match.hasMatch()) return Own::None;
    // A link to a file or folder of that name is somebody else's.
    struct stat info {};
    if (::lstat(QFile::encodeName(folder + QLatin1Char('/') + name).constData(), &info) != 0) return Own::None;
    if (hold) return S_ISREG(info.st_mode) ? Own::Hold : Own::None;
    if (!S_ISDIR(info.st_mode)) return Own::None;
    return match.captured(1) == QLatin1String("setup") ? Own::Building : Own::Whole;
}

const QString kDatabaseEndings[] = {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"),
                                    QStringLiteral("-journal")};

// What a lay-out of an empty database that was ended left: its new database
// under its temporary name, unless a running start still holds it, and the
// engine's files beside it. Names of earlier versions (not hidden) too.
void clearCutLayOuts(const QString& folder)
{
    static const QRegularExpression staging(QStringLiteral("^\\.?quilry\\.dat\\.setup-[0-9a-f]{32}$"));
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
        if (!staging.match(name).hasMatch() || !os::removeUnlessHeld(dir.filePath(name))) continue;
        for (const QString& ending : kDatabaseEndings) QFile::remove(dir.filePath(name + ending));
    }
}

std::function<void(LayOutStep)>& layOutObserver()
{
    static std::function<void(LayOutStep)> observer;
    return observer;
}

void tell(LayOutStep step)
{
    if (const auto& observer = layOutObserver()) observer(step);
}

// The entry quilry.dat is (its device and inode; for a link, the link's),
// while it names an empty file with no log or journal beside it.
struct EmptyEntry {
    dev_t device;
    ino_t inode;
    bool operator==(const EmptyEntry&) const = default;
};

std::optional<EmptyEntry> emptyDatabase(const QString& file)
{
    struct stat entry {};
    if (::lstat(QFile::encodeName(file).constData(), &entry) != 0) return std::nullopt;
    const QFileInfo info(file);
    if (!info.isFile() || info.size() != 0 || !DatabaseAtStart::FilesBeside(file).isEmpty()) return std::nullopt;
    return EmptyEntry{entry.st_dev, entry.st_ino};
}

// Lays the empty quilry.dat in `folder` out, under the set-up hold.
bool layOutHeld(const QString& folder, QString* failure)
{
    const QString file = folder + QStringLiteral("/quilry.dat");
    // Looked at again under the hold: a start that held it before may have
    // laid the database out meanwhile, and maybe written to it since. That
    // one is used.
    const std::optional<EmptyEntry> seen = emptyDatabase(file);
    if (!seen) return true;
    tell(LayOutStep::LayingOut);
    // Made under a hidden name that this start holds until the new database
    // has its name: whatever ends the start, the next one removes it.
    const QString staging =
        folder + QStringLiteral("/.quilry.dat.setup-") + QUuid::createUuid().toString(QUuid::Id128);
    const os::UnfinishedFile held(staging);
    const auto removeStaging = [&] {
        // The engine's files beside it go too (its connection is closed by now).
        for (const QString& ending : kDatabaseEndings) QFile::remove(staging + ending);
    };
    try {
        createDatabase(staging, QStringLiteral(":/schema/quilry.sql"), databaseKeySetting(folder));
        // Only the empty file seen is replaced. Whatever took its place (a
        // database laid out by a copy of the program that could not take
        // the hold) is used as it is.
        if (emptyDatabase(file) != seen) {
            removeStaging();
            return true;
        }
        if (std::rename(QFile::encodeName(staging).constData(), QFile::encodeName(file).constData()) != 0)
            throw db::Error(db::GenericFailure, QStringLiteral("Could not replace the empty file %1.").arg(file));
    } catch (const db::Error& e) {
        removeStaging();
        if (failure) *failure = e.description();
        return false;
    }
    // The new name is on the disk before anything is written to it.
    (void)os::syncFolder(folder);
    return true;
}

// A database file that is there but empty (a set-up or a copy cut short)
// holds nothing: it is laid out whole, as on the first start, and put in its
// place at once. A log beside it is left for the connection to judge. The
// caller holds the set-up hold.
bool layOutEmptyDatabaseHeld(const QString& folder, QString* failure)
{
    clearCutLayOuts(folder);
    return layOutHeld(folder, failure);
}

// The same, for a start that does not hold the set-up hold yet. One lay-out
// at a time, under the hold a new folder's set-up takes: a start that comes
// while another lays the database out waits for it, then finds the database
// laid out and uses it. Where the file system keeps no holds, nobody else is
// taken to be at work.
bool layOutEmptyDatabase(const QString& folder, QString* failure)
{
    clearCutLayOuts(folder);
    if (!emptyDatabase(folder + QStringLiteral("/quilry.dat"))) return true;
    tell(LayOutStep::SeenEmpty);
    const QString holdFile = folder + QLatin1Char('/') + QLatin1String(kHoldName);
    os::FileHold hold(holdFile);
    if (hold.state() == os::FileHold::State::HeldElsewhere) {
        tell(LayOutStep::WaitingForHold);
        hold.waitUntilHeld();
    }
    const bool done = layOutHeld(folder, failure);
    if (ownEntry(folder, QLatin1String(kHoldName)) == Own::Hold) QFile::remove(holdFile);
    return done;
}

// Every entry of `folder`, hidden ones too, sorted; none when it cannot be
// read whole.
std::optional<QStringList> entriesOf(const QString& folder)
{
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir) return std::nullopt;
    QStringList names;
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (!entry) break;
        const QString name = QFile::decodeName(entry->d_name);
        if (name != QLatin1String(".") && name != QLatin1String("..")) names << name;
    }
    const bool read = errno == 0;
    ::closedir(dir);
    if (!read) return std::nullopt;
    names.sort();
    return names;
}

// What a new installation puts in the program folder, sorted.
QStringList installationNames()
{
    QStringList names{QStringLiteral("quilry.dat"), QStringLiteral("quotes.dat")};
    for (const QString& file : shippedFiles()) names << file.section(QLatin1Char('/'), 0, 0);
    names.removeDuplicates();
    names.sort();
    return names;
}

// The database files of an installation, each with the engine's files that
// may lie beside it.
QStringList databaseFiles()
{
    QStringList files;
    for (const char* database : {"quilry.dat", "quotes.dat", "quilry.bak"})
        for (const char* ending : {"", "-wal", "-shm", "-journal"})
            files << QLatin1String(database) + QLatin1String(ending);
    return files;
}

// Whether the entry `name` of an installation is the program's own: what it
// ships, its databases, and what it writes there as it runs (the error log
// and its backup, the settings and registry stores, the accounts' folders,
// the account holds, the web shortcuts, the speller's words, the copies of a
// database set aside at start, the recovery files). Anything else in the
// folder is the user's.
bool ownName(const QString& name)
{
    static const QStringList names = [] {
        QStringList all = installationNames() + databaseFiles();
        for (const char* written : {"error.log", "error.bak", "quilry.ini", "registry.ini", "Bin", "Locks", "Web",
                                    "Spell", "Templates"})
            all << QLatin1String(written);
        all.removeDuplicates();
        return all;
    }();
    static const QRegularExpression written(QStringLiteral(
        "^(quilry\\.dat(-wal|-journal)?\\.[0-9]{8}-[0-9]{6}-[0-9]{3}\\.saved"
        "|recovered-[0-9]{4}-[0-9]{2}-[0-9]{2}-[0-9]{6}-[a-z0-9-]+\\.rtf)$"));
    return names.contains(name) || written.match(name).hasMatch();
}

// Makes the program's own entries of the installation in `folder` its
// user's alone: the folder itself (for a link to a folder, that folder) and
// each entry that ownName() names, with what is in it. Links are not
// followed, and a file of the user's beside them keeps its mode.
void makeOwnEntriesPrivate(const QString& folder)
{
    const QString real = QFileInfo(folder).canonicalFilePath();
    const QString base = real.isEmpty() ? folder : real;
    os::makePrivate(base, os::Reach::Itself);
    for (const QString& name : entriesOf(base).value_or(QStringList()))
        if (ownName(name)) os::makePrivate(base + QLatin1Char('/') + name, os::Reach::WithContent);
}

// A set-up killed after it moved the installation up, before it removed
// its own folder and the file it held, leaves them behind the whole
// installation. They are cleared under the hold (a set-up still finishing
// keeps what is its own): empty folders of a set-up, and the hold file.
// A leftover with anything in it stays.
void clearLeftovers(const QString& folder)
{
    const std::optional<QStringList> entries = entriesOf(folder);
    if (!entries) return;
    bool holdFile = false;
    QStringList empty;
    for (const QString& name : *entries) {
        switch (ownEntry(folder, name)) {
        case Own::None: break;
        case Own::Hold: holdFile = true; break;
        case Own::Building:
        case Own::Whole: {
            const std::optional<QStringList> inside = entriesOf(folder + QLatin1Char('/') + name);
            if (inside && inside->isEmpty()) empty << name;
            break;
        }
        }
    }
    if (!holdFile && empty.isEmpty()) return;
    const QString holdPath = folder + QLatin1Char('/') + QLatin1String(kHoldName);
    const os::FileHold hold(holdPath);
    if (hold.held()) {
        for (const QString& name : empty) QDir().rmdir(folder + QLatin1Char('/') + name);
        if (ownEntry(folder, QLatin1String(kHoldName)) == Own::Hold) QFile::remove(holdPath);
    } else if (!holdFile && hold.state() == os::FileHold::State::Unavailable &&
               ownEntry(folder, QLatin1String(kHoldName)) == Own::Hold) {
        // Where no file can be held, the file opened to try is not left behind.
        QFile::remove(holdPath);
    }
}

// What a set-up is to do in the program folder.
struct Plan {
    QString whole;       // the whole installation to move up; empty: build one
    QStringList stale;   // what earlier set-ups left there, to clear first
};

// A set-up for a folder with nothing in it but what earlier set-ups left;
// or, for one a set-up cut short while moving a whole installation up
// (quilry.dat, moved last, still in it), the rest of that installation.
// None for a folder with anything else in it, or that cannot be read: what
// is in it is the user's.
std::optional<Plan> planFor(const QString& folder)
{
    const std::optional<QStringList> entries = entriesOf(folder);
    if (!entries) return std::nullopt;
    QStringList others;
    QStringList wholes;
    Plan plan;
    for (const QString& name : *entries) {
        switch (ownEntry(folder, name)) {
        case Own::None: others << name; break;
        case Own::Hold: break;
        case Own::Building: plan.stale << name; break;
        case Own::Whole: wholes << name; break;
        }
    }
    for (const QString& whole : wholes) {
        const std::optional<QStringList> inside = entriesOf(folder + QLatin1Char('/') + whole);
        // What was moved up and what is still to move make the installation, once.
        QStringList all = others + inside.value_or(QStringList());
        all.sort();
        if (plan.whole.isEmpty() && inside && inside->contains(QStringLiteral("quilry.dat")) &&
            all == installationNames())
            plan.whole = whole;
        else
            plan.stale << whole;
    }
    if (!others.isEmpty() && plan.whole.isEmpty()) return std::nullopt;
    return plan;
}

// Builds a new installation in a folder of its own inside `folder` and,
// once it is whole and private, gives that folder the name that says so
// (`whole`).
bool buildInstallation(const QString& folder, QString* whole, QString* failure)
{
    const QString id = QUuid::createUuid().toString(QUuid::Id128);
    const QString building = folder + QLatin1Char('/') + kBuildingPrefix + id;
    if (!QDir().mkdir(building)) {
        if (failure) *failure = QStringLiteral("Could not create a folder in %1.").arg(folder);
        return false;
    }
    try {
        if (!copyShippedFiles(building, failure)) throw db::Error(db::GenericFailure, failure ? *failure : QString());
        for (const auto& [name, key] : {std::pair{QStringLiteral("quilry"), databaseKeySetting(building)},
                                        std::pair{QStringLiteral("quotes"), QString()}}) {
            try {
                createDatabase(building + QStringLiteral("/%1.dat").arg(name),
                               QStringLiteral(":/schema/%1.sql").arg(name), key);
            } catch (const db::Error& e) {
                throw db::Error(e.number(), QStringLiteral("Could not create %1.dat: %2").arg(name, e.description()));
            }
        }
        if (!os::makePrivate(building))
            throw db::Error(db::GenericFailure, QStringLiteral("Could not make the folder %1 private.").arg(folder));
        *whole = kWholePrefix + id;
        if (!QDir().rename(building, folder + QLatin1Char('/') + *whole))
            throw db::Error(db::GenericFailure, QStringLiteral("Could not rename a folder in %1.").arg(folder));
    } catch (const db::Error& e) {
        QDir(building).removeRecursively();
        if (failure) *failure = e.description();
        return false;
    }
    return true;
}

// Moves every entry of the whole installation in `whole` up into `folder`,
// quilry.dat last: with it the folder is a whole installation. Nothing in
// the folder is replaced; when an entry cannot be moved, those moved before
// it are taken back.
bool moveUp(const QString& whole, const QString& folder, QString* failure)
{
    std::optional<QStringList> names = entriesOf(whole);
    if (!names) {
        if (failure) *failure = QStringLiteral("Could not read the folder %1.").arg(whole);
        return false;
    }
    names->removeAll(QStringLiteral("quilry.dat"));
    names->append(QStringLiteral("quilry.dat"));
    QStringList moved;
    for (const QString& name : *names) {
        if (os::moveWithoutReplacing(whole + QLatin1Char('/') + name, folder + QLatin1Char('/') + name)) {
            moved.prepend(name);
            continue;
        }
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        for (const QString& back : moved)
            os::moveWithoutReplacing(folder + QLatin1Char('/') + back, whole + QLatin1Char('/') + back);
        if (failure) *failure = QStringLiteral("Could not move %1 into the folder %2: %3.").arg(name, folder, reason);
        return false;
    }
    return true;
}

// Carries out `plan` in `folder`: clears what earlier set-ups left, builds
// the installation unless there is a whole one to finish, and moves it up.
// An installation this set-up built is gone again when it fails; one that
// an earlier set-up left whole stays for the next start.
bool setUp(const QString& folder, Plan plan, QString* failure)
{
    for (const QString& name : plan.stale) QDir(folder + QLatin1Char('/') + name).removeRecursively();
    const bool built = plan.whole.isEmpty();
    if (built && !buildInstallation(folder, &plan.whole, failure)) return false;
    const QString whole = folder + QLatin1Char('/') + plan.whole;
    if (!moveUp(whole, folder, failure)) {
        if (built) QDir(whole).removeRecursively();
        return false;
    }
    QDir().rmdir(whole);
    // The installation's names are on the disk before anything is written to it.
    (void)os::syncFolder(folder);
    return true;
}

} // namespace

void SetLayOutObserver(std::function<void(LayOutStep)> observer)
{
    layOutObserver() = std::move(observer);
}

QString programFolder()
{
    const QString home = qEnvironmentVariable("QUILLORY_HOME");
    if (!home.isEmpty()) return QDir::cleanPath(QDir(home).absolutePath());
    return QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                           QStringLiteral("/quillory"));
}

QString databaseKeySetting(const QString& folder)
{
    QSettings settings(folder + QStringLiteral("/quilry.ini"), QSettings::IniFormat);
    return settings.value(QStringLiteral("Database/DatabasePassword"), QString::fromLatin1(kDefaultDatabaseKey))
        .toString();
}

bool isInstallation(const QString& folder)
{
    // A link to a file counts; a folder of that name, or a link to one, is
    // the user's and makes no installation.
    return QFileInfo(folder + QStringLiteral("/quilry.dat")).isFile();
}

bool layOutProgramFolder(const QString& folder, QString* failure)
{
    const QFileInfo given(folder);
    const bool existed = given.exists();
    if (existed && !given.isDir()) {
        if (failure) *failure = QStringLiteral("The program folder %1 is not a folder.").arg(folder);
        return false;
    }
    if (!existed && !QDir().mkpath(folder)) {
        if (failure) *failure = QStringLiteral("Could not create the folder %1.").arg(folder);
        return false;
    }
    if (!planFor(folder)) {
        // A folder with content is the program's to touch only when it is
        // its installation; any other is left exactly as it is (a missing
        // quilry.dat is the connection's to report).
        if (!isInstallation(folder)) return true;
        clearLeftovers(folder);
        // An older or hand-made installation may be open to other users.
        makeOwnEntriesPrivate(folder);
        return layOutEmptyDatabase(folder, failure);
    }
    // A folder to lay out is made the user's alone before anything goes in.
    makeOwnEntriesPrivate(folder);

    bool done = false;
    {
        // One set-up at a time: what other set-ups left is stale once this
        // one holds the folder. Where the file system keeps no holds, nobody
        // else is taken to be at work.
        const QString holdFile = folder + QLatin1Char('/') + QLatin1String(kHoldName);
        const os::FileHold hold(holdFile);
        if (hold.state() == os::FileHold::State::HeldElsewhere) {
            if (failure) *failure = QStringLiteral("The folder %1 is being set up by another start.").arg(folder);
            return false;
        }
        // Looked at again under the hold: another set-up may have ended
        // meanwhile, or the folder been filled. The hold is this start's
        // already: a hold taken again on its file would wait for itself.
        tell(LayOutStep::FolderHeld);
        const std::optional<Plan> plan = planFor(folder);
        done = plan ? setUp(folder, *plan, failure) : layOutEmptyDatabaseHeld(folder, failure);
        if (ownEntry(folder, QLatin1String(kHoldName)) == Own::Hold) QFile::remove(holdFile);
    }
    // A folder this start made is not left behind empty.
    if (!done && !existed) QDir().rmdir(folder);
    return done;
}
