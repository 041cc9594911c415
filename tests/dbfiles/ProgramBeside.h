#pragma once

// The running program as a child process, and what a test checks of it once
// it did what it was told: it still holds its locks on the database, so a
// second copy on another account that writes and ends leaves the log beside
// the file, and what the program saves next survives its being killed.
#include "core/ProgramFolder.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "support/ChildRun.h"
#include "support/ProcessLocks.h"

#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <gtest/gtest.h>
#include <iostream>
#include <map>
#include <string>

namespace programBeside {

inline const QString kOthersNote = QStringLiteral("written by the second copy");
inline const QString kProgramsNote = QStringLiteral("saved after the second copy ended");

// The child test that connects to a folder as a second copy, writes a note
// of bob's and ends; the variable that names the folder for it.
inline const char* const kSecondCopyTest = "SecondCopy.ChildWritesAndEnds";
inline const char* const kSecondCopyFolder = "QUILLORY_LOCK_FOLDER";

// One line to the parent, at once.
inline void tell(const QString& line) { std::cout << line.toStdString() << std::endl; }

// Waits for the parent's next line; false when it is gone.
inline bool waitForWord()
{
    std::string line;
    return static_cast<bool>(std::getline(std::cin, line));
}

// What the child wrote after "FOLDER=" on that line.
inline QString folderOf(const QString& output)
{
    const qsizetype at = output.indexOf(QLatin1String("FOLDER="));
    if (at < 0) return QString();
    return output.mid(at + 7, output.indexOf(QLatin1Char('\n'), at) - at - 7).trimmed();
}

inline QProcessEnvironment childEnvironment(const std::map<QString, QString>& values)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const auto& [name, value] : values) environment.insert(name, value);
    return environment;
}

// Reads the notes in the database at `folder` from this process; the
// integrity check's answer in `integrity`.
inline QStringList notesIn(const QString& folder, QString* integrity)
{
    db::Database database;
    database.open(folder + QStringLiteral("/quilry.dat"), databaseKeySetting(folder));
    QStringList captions;
    const auto rows = database.openRecordset(QStringLiteral("SELECT Caption FROM NOTES ORDER BY Caption"),
                                             db::RecordsetKind::Snapshot);
    for (; !rows->IsEOF(); rows->MoveNext()) captions << rows->Fields(QStringLiteral("Caption")).asText();
    if (integrity) *integrity = database.scalar(QStringLiteral("PRAGMA integrity_check")).asText();
    return captions;
}

// The program (a child that wrote its FOLDER line, then did its way in and
// waits to be told to save) still holds its locks on the database and its
// shared memory; a second copy writes and ends and leaves the log; the
// program saves (it writes "SAVED" once it did) and is killed; the database
// holds every note, whole. `notesBefore` are the notes the program had
// before.
inline void expectTheProgramKeptItsDatabase(QProcess& program, QString& output, const QString& folder,
                                            const QStringList& notesBefore)
{
    const QString file = folder + QStringLiteral("/quilry.dat");
    EXPECT_GE(locksHeldOn(program.processId(), file), 1) << "the program dropped its lock on the database";
    EXPECT_GE(locksHeldOn(program.processId(), file + QStringLiteral("-shm")), 1)
        << "the program dropped its lock on the database's shared memory";

    QProcess second;
    startThisTestProgram(second, QString::fromLatin1(kSecondCopyTest),
                         childEnvironment({{QString::fromLatin1(kSecondCopyFolder), folder}}));
    QString secondOutput;
    EXPECT_TRUE(passedInChild(second, &secondOutput)) << secondOutput.toStdString();
    EXPECT_TRUE(QFileInfo::exists(file + QStringLiteral("-wal")))
        << "the second copy's end removed the log the program writes to";

    program.write("save\n");
    ASSERT_TRUE(waitForOutput(program, output, "SAVED")) << output.toStdString();
    program.kill();
    ASSERT_TRUE(program.waitForFinished(120000));

    QString integrity;
    const QStringList notes = notesIn(folder, &integrity);
    EXPECT_EQ(integrity, QStringLiteral("ok"));
    for (const QString& note : notesBefore + QStringList{kProgramsNote, kOthersNote})
        EXPECT_TRUE(notes.contains(note)) << "the note \"" << note.toStdString()
                                          << "\" is gone: " << notes.join(QStringLiteral(", ")).toStdString();
}

} // namespace programBeside
