#include "core/DatabaseAtStart.h"

#include "platform/db/Database.h"
#include "platform/os/Clock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <unistd.h>

namespace DatabaseAtStart {

namespace {

const char* const kBesideEndings[] = {"-wal", "-journal"};

// "quilry.dat" and "quilry.dat-wal" set aside at one moment are
// "quilry.dat.20261213-161700-123.saved" and
// "quilry.dat-wal.20261213-161700-123.saved": the engine never takes the
// copy of a log for the log of the copy, and the names sort by time.
const QString kSavedEnding = QStringLiteral(".saved");
const QString kStampForm = QStringLiteral("yyyyMMdd-HHmmss-zzz");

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

// Copies `source` into the new file `target` (0600) whole and onto the
// disk, or leaves no file.
bool copyPrivately(const QString& source, const QString& target, QString* failure)
{
    QFile from(source);
    QFile to(target);
    bool created = false;
    bool copied = from.open(QIODevice::ReadOnly);
    if (copied) {
        created = to.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFile::ReadOwner | QFile::WriteOwner);
        copied = created;
    }
    while (copied && !from.atEnd()) {
        const QByteArray chunk = from.read(1 << 20);
        copied = !chunk.isEmpty() && to.write(chunk) == chunk.size();
    }
    copied = copied && from.error() == QFileDevice::NoError && to.flush() && ::fsync(to.handle()) == 0;
    if (!copied) {
        const QString reason = from.error() != QFileDevice::NoError ? from.errorString() : to.errorString();
        if (failure) *failure = QDir::toNativeSeparators(target) + QStringLiteral(": ") + reason;
        if (created) {
            to.close();
            QFile::remove(target);
        }
    }
    return copied;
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

// Sets a copy of `path` and of each file of `beside` aside in its folder;
// the copies' paths, the file's first. Throws Refused when one could not be
// made, leaving none of the set.
QStringList setAside(const QString& path, const QStringList& beside)
{
    const QFileInfo info(path);
    const QString folder = info.absolutePath();
    QStringList files{info.fileName()};
    for (const QString& file : beside) files << QFileInfo(file).fileName();
    const std::vector<QStringList> earlier = SetsKept(path);
    const QString stamp = freeStamp(folder, files, earlier.empty() ? QString() : stampOf(path, earlier.front().front()));
    QStringList copies;
    for (const QString& file : files) {
        const QString copy = folder + QLatin1Char('/') + savedName(file, stamp);
        QString failure;
        if (!copyPrivately(folder + QLatin1Char('/') + file, copy, &failure)) {
            for (const QString& made : copies) QFile::remove(made);
            throw Refused(db::GenericFailure,
                          QStringLiteral("The database '%1' was not opened, and nothing was written to it.")
                              .arg(QDir::toNativeSeparators(path)),
                          QStringLiteral("The file %1 lies beside it, and a copy of the two could not be set aside "
                                         "before opening them: %2")
                              .arg(files.mid(1).join(QStringLiteral(", ")), failure));
        }
        copies << copy;
    }
    // The last few sets are kept.
    const std::vector<QStringList> kept = SetsKept(path);
    for (size_t n = kSetsKept; n < kept.size(); ++n)
        for (const QString& copy : kept[n]) QFile::remove(copy);
    return copies;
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
    const QString prefix = info.fileName() + QLatin1Char('.');
    QStringList copies = folder.entryList({prefix + QLatin1Char('*') + kSavedEnding}, QDir::Files, QDir::Name);
    std::reverse(copies.begin(), copies.end());
    std::vector<QStringList> sets;
    for (const QString& copy : copies) {
        const QString stamp = stampOf(path, copy);
        QStringList set{folder.filePath(copy)};
        for (const char* ending : kBesideEndings) {
            const QString beside = folder.filePath(savedName(info.fileName() + QLatin1String(ending), stamp));
            if (QFileInfo::exists(beside)) set << beside;
        }
        sets.push_back(set);
    }
    return sets;
}

void Open(db::Database& database, const QString& path, const QString& password)
{
    const QStringList beside = FilesBeside(path);
    if (!beside.isEmpty() && QFileInfo(path).isFile()) {
        const QStringList copies = setAside(path, beside);
        // Read through once by a connection that writes nothing: a log that
        // does not fit the file is found here, and its close cannot copy the
        // log into the file.
        bool whole = false;
        try {
            db::Database reader;
            reader.open(path, password, db::Database::OpenMode::ReadOnly);
            whole = reader.quickCheck().isEmpty();
        } catch (const db::Error&) {
            // Not readable with what lies beside it: refused below.
        }
        if (!whole) {
            QStringList besideNames;
            for (const QString& file : beside) besideNames << QFileInfo(file).fileName();
            const QString names = besideNames.join(QStringLiteral(", "));
            QStringList copyNames;
            for (const QString& copy : copies) copyNames << QDir::toNativeSeparators(copy);
            throw Refused(db::NotADatabase,
                          QStringLiteral("Cannot open database '%1'. It cannot be read whole with the file %2 "
                                         "beside it.")
                              .arg(QDir::toNativeSeparators(path), names),
                          QStringLiteral("Nothing was written to it. A copy of each was set aside: %1. If %2 belongs "
                                         "to another database, move it out of the folder and start the program again.")
                              .arg(copyNames.join(QStringLiteral(", ")), names));
        }
    }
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
