/*
 * Turns an engine result code into an Error holding a number callers can test, a text for the user
 * and the full engine code. The code's primary part is tried first; the engine's message is read
 * only when that does not settle the number. What is still unsettled becomes GenericFailure,
 * described by the engine's own message.
 */
#include "platform/db/Error.h"

#include <sqlcipher/sqlite3.h>

namespace db {

Error::Error(long number, const QString& description, int engineCode)
    : std::runtime_error(description.toStdString()),
      number_(number),
      description_(description),
      engineCode_(engineCode)
{
}

Error errorFromEngine(int engineCode, const QString& engineMessage, const QString& subject)
{
    // Extended codes keep their primary code in the low byte: SQLITE_CONSTRAINT_UNIQUE, 2067,
    // gives 19, SQLITE_CONSTRAINT.
    const int primary = engineCode & 0xff;
    switch (primary) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        return Error(NotADatabase,
                     QStringLiteral("Cannot open database '%1'. It may not be a database that "
                                    "this program recognizes, or the file may be corrupt.")
                         .arg(subject),
                     engineCode);
    case SQLITE_CANTOPEN:
        return Error(FileNotFound, QStringLiteral("Could not find file '%1'.").arg(subject), engineCode);
    case SQLITE_CONSTRAINT:
        // Tested on the full code: a bare 19, or another constraint such as NOT NULL, goes on to
        // the message test below.
        if (engineCode == SQLITE_CONSTRAINT_UNIQUE || engineCode == SQLITE_CONSTRAINT_PRIMARYKEY)
            return Error(DuplicateKey,
                         QStringLiteral("The changes you requested to the table were not successful "
                                        "because they would create duplicate values in the index or "
                                        "primary key."),
                         engineCode);
        break;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return Error(Locked, QStringLiteral("Could not update; the database is currently locked."),
                     engineCode);
    case SQLITE_READONLY:
        return Error(ReadOnlyRecordset, QStringLiteral("Cannot update. Database or object is read-only."),
                     engineCode);
    default:
        break;
    }
    // The engine reports a missing table under the general SQLITE_ERROR, so only the text tells it
    // apart.
    if (engineMessage.startsWith(QLatin1String("no such table")))
        return Error(TableNotFound,
                     QStringLiteral("The database engine cannot find the input table or query (%1).")
                         .arg(engineMessage),
                     engineCode);
    return Error(GenericFailure, engineMessage, engineCode);
}

} // namespace db
