#include "core/ProgramFolder.h"

#include "core/DatabaseAtStart.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/os/PrivateFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QUuid>
#include <cstdio>

namespace {

const char* const kDefaultDatabaseKey = "wemb_drako42";

bool copyShippedFiles(const QString& target, QString* failure)
{
    QDirIterator it(QStringLiteral(":/dist"), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString relative = source.mid(QStringLiteral(":/dist/").size());
        const QString destination = target + QLatin1Char('/') + relative;
        QDir().mkpath(QFileInfo(destination).absolutePath());
        if (!QFile::copy(source, destination)) {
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

// A database file that is there but empty (a set-up or a copy cut short)
// holds nothing: it is laid out whole, as on the first start, and put in its
// place at once. A log beside it is left for the connection to judge.
bool layOutEmptyDatabase(const QString& folder, QString* failure)
{
    const QString file = folder + QStringLiteral("/quilry.dat");
    const QFileInfo info(file);
    if (!info.isFile() || info.size() != 0 || !DatabaseAtStart::FilesBeside(file).isEmpty()) return true;
    const QString staging = file + QStringLiteral(".setup-") + QUuid::createUuid().toString(QUuid::Id128);
    try {
        createDatabase(staging, QStringLiteral(":/schema/quilry.sql"), databaseKeySetting(folder));
        if (std::rename(QFile::encodeName(staging).constData(), QFile::encodeName(file).constData()) != 0)
            throw db::Error(db::GenericFailure, QStringLiteral("Could not replace the empty file %1.").arg(file));
    } catch (const db::Error& e) {
        // The engine's files beside it go too (its connection is closed by now).
        for (const char* ending : {"", "-wal", "-shm", "-journal"}) QFile::remove(staging + QLatin1String(ending));
        if (failure) *failure = e.description();
        return false;
    }
    return true;
}

} // namespace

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

bool layOutProgramFolder(const QString& folder, QString* failure)
{
    if (QFileInfo::exists(folder)) {
        // An older or hand-made folder may be open to other users.
        os::makePrivate(folder);
        return layOutEmptyDatabase(folder, failure);
    }

    // Build beside the target and move it into place whole, so that a failed
    // set-up leaves nothing half made.
    const QString staging = folder + QStringLiteral(".setup-") + QUuid::createUuid().toString(QUuid::Id128);
    if (!QDir().mkpath(staging)) {
        if (failure) *failure = QStringLiteral("Could not create the folder %1.").arg(folder);
        return false;
    }
    try {
        if (!copyShippedFiles(staging, failure)) throw db::Error(db::GenericFailure, failure ? *failure : QString());
        createDatabase(staging + QStringLiteral("/quilry.dat"), QStringLiteral(":/schema/quilry.sql"),
                       databaseKeySetting(staging));
        createDatabase(staging + QStringLiteral("/quotes.dat"), QStringLiteral(":/schema/quotes.sql"), QString());
        if (!os::makePrivate(staging))
            throw db::Error(db::GenericFailure, QStringLiteral("Could not make the folder %1 private.").arg(folder));
    } catch (const db::Error& e) {
        QDir(staging).removeRecursively();
        if (failure) *failure = e.description();
        return false;
    }
    if (!QDir().rename(staging, folder)) {
        QDir(staging).removeRecursively();
        if (failure) *failure = QStringLiteral("Could not create the folder %1.").arg(folder);
        return false;
    }
    return true;
}
