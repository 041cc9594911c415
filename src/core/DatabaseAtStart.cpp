#include "core/DatabaseAtStart.h"

#include "platform/db/Database.h"
#include "platform/db/OpenFiles.h"
#include "platform/os/Clock.h"
#include "platform/os/WholeFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStorageInfo>
#include <algorithm>
#include <memory>

namespace DatabaseAtStart {

namespace {

const char* const kBesideEndings[] = {"-wal", "-journal"};

// "quilry.dat" and "quilry.dat-wal" set aside at one moment are
// "quilry.dat.20261213-161700-123.saved" and
// "quilry.dat-wal.20261213-161700-123.saved": the engine never takes the
// copy of a log for the log of the copy, and the names sort by time.
const QString kSavedEnding = QStringLiteral(".saved");
const QString kStampForm = QStringLiteral("yyyyMMdd-HHmmss-zzz");
const QString kUnfinishedEnding = QStringLiteral(".saving");

QString savedName(const QString& file, const QString& stamp)
{
    return file + QLatin1Char('.') + stamp + kSavedEnding;
}

// The moment in the name of the copy `copy` of `path`.
QString stampOf(const QString& path, const QString& copy)
{
    const QString prefix = QFileInfo(path).fileName() + QLatin1Char('.');
    const QString name = QFileInfo(copy).fileName();
    return name.mid(prefix.size(), name.size() - prefix.size() - kSavedEnding.size());
}

// The temporary name a copy is written under: hidden, and with an ending
// that neither SetsKept nor the engine takes for a copy or a log
// (".quilry.dat.20261213-161700-123.saved-5f3a9c1e.saving"). The random part
// keeps two starts at the same moment apart.
QString unfinishedName(const QString& file, const QString& stamp)
{
    return QLatin1Char('.') + savedName(file, stamp) + QLatin1Char('-') +
           QString::number(QRandomGenerator::global()->generate() | 0x10000000u, 16) + kUnfinishedEnding;
}

// The stamps in the names above.
const QString kStampPattern = QStringLiteral("[0-9]{8}-[0-9]{6}-[0-9]{3}");

// The name the program gives its copy of `path`
// ("quilry.dat.20261213-161700-123.saved"), with the moment as its capture.
QRegularExpression fileCopyName(const QString& path)
{
    return QRegularExpression(QStringLiteral("^%1\\.(%2)\\.saved$")
                                  .arg(QRegularExpression::escape(QFileInfo(path).fileName()), kStampPattern));
}

// Whether `copy` is a file of its own: a link, even one named as a copy, is
// somebody else's.
bool plainFile(const QString& copy)
{
    const QFileInfo info(copy);
    return info.isFile() && !info.isSymLink();
}

// What a start that was ended while it set copies aside left in the folder
// of `path`: copies under their temporary names that no running start is
// still writing, and with such a copy of the file, the copies of its set
// that had taken their names already (it was ended between the renames).
// Only those names, and only files. Anything else in the folder is left
// alone, a lone copy of a log too: nothing tells whether it is the only
// copy of what that log held.
void clearCutCopies(const QString& path)
{
    const QFileInfo info(path);
    const QDir folder(info.absolutePath());
    const QString name = QRegularExpression::escape(info.fileName());
    const QRegularExpression unfinished(
        QStringLiteral("^\\.%1(-wal|-journal)?\\.(%2)\\.saved-[0-9a-f]{8}\\.saving$").arg(name, kStampPattern));
    const QDir::Filters files = QDir::Files | QDir::Hidden | QDir::System;
    QStringList cut;
    for (const QString& entry : folder.entryList(files, QDir::Name)) {
        const QRegularExpressionMatch match = unfinished.match(entry);
        if (!match.hasMatch() || !os::removeUnlessHeld(folder.filePath(entry))) continue;
        // The copy of the file takes its name last: its set was cut short.
        if (match.captured(1).isEmpty()) cut << match.captured(2);
    }
    for (const QString& stamp : cut) {
        const QString fileCopy = savedName(info.fileName(), stamp);
        // Two starts at one moment: another one still at a set of this name
        // (its copy held under a temporary name), or done with it.
        if (QFileInfo::exists(folder.filePath(fileCopy)) ||
            !folder.entryList({QLatin1Char('.') + fileCopy + QStringLiteral("-*") + kUnfinishedEnding}, files)
                 .isEmpty())
            continue;
        for (const char* ending : kBesideEndings) {
            const QString copy = folder.filePath(savedName(info.fileName() + QLatin1String(ending), stamp));
            if (plainFile(copy)) QFile::remove(copy);
        }
    }
}

// The moment a new set is named by: now, or just after the newest set kept
// when the clock was set back, so that the newest set always sorts last; its
// names free for the whole set.
QString freeStamp(const QString& folder, const QStringList& files, const QString& newestKept)
{
    QDateTime when = os::Clock::now();
    const QDateTime newest = QDateTime::fromString(newestKept, kStampForm);
    if (newest.isValid() && when <= newest) when = newest.addMSecs(1);
    for (;; when = when.addMSecs(1)) {
        const QString stamp = when.toString(kStampForm);
        if (std::none_of(files.begin(), files.end(), [&](const QString& file) {
                return QFileInfo::exists(folder + QLatin1Char('/') + savedName(file, stamp));
            }))
            return stamp;
    }
}

QString bytesText(qint64 bytes) { return QLocale().formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat); }

// Sets a copy of `path` and of each file of `beside` aside in its folder;
// the copies' paths, the file's first. Throws Refused when one could not be
// made, leaving none of the set.
QStringList setAside(const QString& path, const QStringList& beside)
{
    const QFileInfo info(path);
    const QString folder = info.absolutePath();
    QStringList files{info.fileName()};
    qint64 needed = info.size();
    for (const QString& file : beside) {
        files << QFileInfo(file).fileName();
        needed += QFileInfo(file).size();
    }
    const auto refuse = [&](const QString& why) {
        return Refused(db::GenericFailure,
                       QStringLiteral("The database '%1' was not opened, and nothing was written to it.")
                           .arg(QDir::toNativeSeparators(path)),
                       QStringLiteral("The file %1 lies beside it, and a copy of the two (%2) could not be set aside "
                                      "before opening them: %3")
                           .arg(files.mid(1).join(QStringLiteral(", ")), bytesText(needed), why));
    };
    const QStorageInfo disk(folder);
    if (disk.isValid() && disk.bytesAvailable() >= 0 && disk.bytesAvailable() < needed)
        throw refuse(QStringLiteral("only %1 is free in %2. Make room there and start the program again.")
                         .arg(bytesText(disk.bytesAvailable()), QDir::toNativeSeparators(folder)));
    const std::vector<QStringList> earlier = SetsKept(path);
    const QString stamp = freeStamp(folder, files, earlier.empty() ? QString() : stampOf(path, earlier.front().front()));
    // Each copy is written whole and onto the disk under a temporary name
    // first, then the set takes its names: the copies of what lay beside the
    // file first, the copy of the file last. SetsKept counts a set by its
    // copy of the file, so a set it counts has every copy whole; a start
    // ended in between leaves copies that no set counts, and the next start
    // clears them. Older sets go only once the new one is whole.
    std::vector<std::unique_ptr<os::UnfinishedFile>> unfinished;
    QStringList copies;
    for (const QString& file : files) {
        const QString copy = folder + QLatin1Char('/') + savedName(file, stamp);
        const QString temporary = folder + QLatin1Char('/') + unfinishedName(file, stamp);
        unfinished.push_back(std::make_unique<os::UnfinishedFile>(temporary));
        os::UnfinishedFile& writing = *unfinished.back();
        // The user is told of the copy by its name.
        if (!writing.made() || !writing.copyFrom(folder + QLatin1Char('/') + file))
            throw refuse(QString(writing.failure())
                             .replace(QDir::toNativeSeparators(temporary), QDir::toNativeSeparators(copy)));
        copies << copy;
    }
    for (qsizetype n = copies.size() - 1; n >= 0; --n) {
        if (!unfinished[size_t(n)]->finish(copies[n])) {
            for (qsizetype named = n + 1; named < copies.size(); ++named) QFile::remove(copies[named]);
            throw refuse(unfinished[size_t(n)]->failure());
        }
    }
    // The last few sets are kept.
    const std::vector<QStringList> kept = SetsKept(path);
    for (size_t n = kSetsKept; n < kept.size(); ++n)
        for (const QString& copy : kept[n]) QFile::remove(copy);
    return copies;
}

// True when the file at `path` reads whole through what lies beside it, on a
// connection that writes nothing (not even the log into the file at its
// close). `path` is a copy set aside: the files the engine makes beside it
// go with the connection.
bool readsWhole(const QString& path, const QString& password, bool isCopy)
{
    bool whole = false;
    try {
        db::Database reader;
        reader.open(path, password, db::Database::OpenMode::ReadOnly);
        whole = reader.quickCheck().isEmpty();
    } catch (const db::Error&) {
        // Not readable at all.
    }
    if (isCopy)
        for (const char* ending : {"-wal", "-shm"}) QFile::remove(path + QLatin1String(ending));
    return whole;
}

// Sets a copy of the file and of what lies beside it aside, and reads the
// file through: one that is not whole is refused, and the log is blamed only
// when the file reads whole without it.
void checkBeforeOpening(const QString& path, const QString& password, const QStringList& beside)
{
    const QStringList copies = setAside(path, beside);
    if (readsWhole(path, password, false)) return;
    QStringList besideNames;
    for (const QString& file : beside) besideNames << QFileInfo(file).fileName();
    const QString names = besideNames.join(QStringLiteral(", "));
    QStringList copyNames;
    for (const QString& copy : copies) copyNames << QDir::toNativeSeparators(copy);
    const QString kept = QStringLiteral("Nothing was written to it. A copy of each was set aside: %1.")
                             .arg(copyNames.join(QStringLiteral(", ")));
    if (readsWhole(copies.front(), password, true))
        throw Refused(db::NotADatabase,
                      QStringLiteral("Cannot open database '%1'. It cannot be read whole with the file %2 beside it.")
                          .arg(QDir::toNativeSeparators(path), names),
                      kept + QStringLiteral(" If %1 belongs to another database, move it out of the folder and start "
                                            "the program again.")
                                 .arg(names));
    throw Refused(db::NotADatabase,
                  QStringLiteral("Cannot open database '%1'. It is damaged: it cannot be read whole, with or without "
                                 "the file %2 beside it.")
                      .arg(QDir::toNativeSeparators(path), names),
                  kept);
}

// Where the engine keeps a file of its own beside `path`, something else
// (a folder a file dialog made under that name, say) keeps it from reading
// or writing the database whole: refused, naming what is there, before
// anything is read or copied.
void refuseWhatIsNoFileBeside(const QString& path)
{
    for (const QString& name : db::namesBeside(path)) {
        const QFileInfo beside(name);
        if (!beside.exists() || beside.isFile()) continue;
        const QString file = beside.fileName();
        const bool folder = beside.isDir();
        throw Refused(db::GenericFailure,
                      QStringLiteral("Cannot open database '%1'. The engine keeps a file of its own beside it under "
                                     "the name %2, and %3 is there instead.")
                          .arg(QDir::toNativeSeparators(path), file,
                               folder ? QStringLiteral("a folder") : QStringLiteral("something that is not a file")),
                      QStringLiteral("Nothing was written to it. Move %1 out of %2 or give it another name, then "
                                     "start the program again.")
                          .arg(folder ? QStringLiteral("the folder ") + file : file,
                               QDir::toNativeSeparators(beside.absolutePath())));
    }
}

} // namespace

QStringList FilesBeside(const QString& path)
{
    QStringList found;
    for (const char* ending : kBesideEndings) {
        const QFileInfo file(path + QLatin1String(ending));
        // An empty log or journal holds nothing the engine would apply.
        if (file.isFile() && file.size() > 0) found << file.absoluteFilePath();
    }
    return found;
}

std::vector<QStringList> SetsKept(const QString& path)
{
    const QFileInfo info(path);
    const QDir folder(info.absolutePath());
    // Only the names the program gives its copies count: a file of the
    // user's named alike (a copy kept before an upgrade) is neither counted
    // nor removed.
    const QRegularExpression copyName = fileCopyName(path);
    QStringList copies;
    for (const QString& copy : folder.entryList(QDir::Files | QDir::System, QDir::Name))
        if (copyName.match(copy).hasMatch() && plainFile(folder.filePath(copy))) copies << copy;
    std::reverse(copies.begin(), copies.end());
    std::vector<QStringList> sets;
    for (const QString& copy : copies) {
        const QString stamp = stampOf(path, copy);
        QStringList set{folder.filePath(copy)};
        for (const char* ending : kBesideEndings) {
            const QString beside = folder.filePath(savedName(info.fileName() + QLatin1String(ending), stamp));
            if (plainFile(beside)) set << beside;
        }
        sets.push_back(set);
    }
    return sets;
}

void Open(db::Database& database, const QString& path, const QString& password)
{
    refuseWhatIsNoFileBeside(path);
    if (QFileInfo(path).isFile()) clearCutCopies(path);
    const QStringList beside = FilesBeside(path);
    // The log of a copy of the program that is running is that copy's own,
    // not a stray one: it is neither copied nor checked.
    if (!beside.isEmpty() && QFileInfo(path).isFile() && !db::isOpenAnywhere(path))
        checkBeforeOpening(path, password, beside);
    database.open(path, password);
    // A file the engine can only read would take the user's typing and
    // drop it at the first save.
    if (!database.writable()) {
        database.close();
        throw Refused(db::NotWritable,
                      QStringLiteral("The database '%1' cannot be written, so nothing typed could be kept.")
                          .arg(QDir::toNativeSeparators(path)),
                      QStringLiteral("It was not opened. The file (or its log beside it) may be read-only, marked as "
                                     "unchangeable, or on a disk that cannot be written: make it writable and start "
                                     "the program again."));
    }
}

} // namespace DatabaseAtStart
