#pragma once

#include "core/ProgramFolder.h"
#include "core/clsProgramInfo.h"
#include "platform/db/Database.h"
#include "platform/db/Identifier.h"
#include "support/BytesFromElsewhere.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <functional>

inline QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool putBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// What a program ended right after a write leaves: the database file and the
// log beside it as they were at that moment.
struct LeftBehind {
    QByteArray database;
    QByteArray log;

    // Writes with `write` to the database `file` (keyed as the program
    // folder's) and copies it and its log while the writer still has them
    // open, by another process (none of this one opens them then).
    static LeftBehind after(const QString& file, const std::function<void(db::Database&)>& write)
    {
        db::Database writer;
        writer.open(file, db::passwordFromConnect(clsProgramInfo().DatabasePassword()));
        write(writer);
        return {bytesReadElsewhere(file), bytesReadElsewhere(file + QStringLiteral("-wal"))};
    }

    // ... by the program of another program folder, `folder`, laid out
    // first when it is not there.
    static LeftBehind inAnotherFolder(const QString& folder, const std::function<void(db::Database&)>& write)
    {
        if (!QFileInfo::exists(folder) && !layOutProgramFolder(folder)) return {};
        return after(folder + QStringLiteral("/quilry.dat"), write);
    }
};

// A day saved: a row of a table changed, not the file's first page.
inline void saveOfADay(db::Database& database)
{
    database.execute(QStringLiteral("UPDATE DEF_LISTS SET Caption = 'Changed elsewhere'"));
}
