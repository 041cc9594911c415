#pragma once

// The running program as a child process, and what a test checks of it once
// it did what it was told: it still holds its locks on the database, so a
// second copy on another account that writes and ends leaves the log beside
// the file, and what the program saves next survives its being killed.
#include "core/Globals.h"
#include "core/ProgramFolder.h"
#include "core/clsDBC.h"
#include "core/clsUserOptions.h"
#include "exchange/frmImportExport.h"
#include "platform/ui/Interaction.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "support/ChildRun.h"
#include "support/ProcessLocks.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <functional>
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

// The running program's end, once it did its way in: tells the parent
// (WAY-DONE, or WAY-FAILED), saves when told to (then SAVED), and waits to
// be killed.
inline void saveWhenToldThenWaitForTheKill(bool failed, const std::function<void()>& save)
{
    tell(failed ? QStringLiteral("WAY-FAILED") : QStringLiteral("WAY-DONE"));
    ASSERT_TRUE(waitForWord());
    save();
    tell(QStringLiteral("SAVED"));
    waitForWord();
}

// Saves a note of the account logged in to the running program.
inline void saveANote(const QString& caption)
{
    gDBC->Database()->execute(
        QStringLiteral("INSERT INTO NOTES (UserID, Caption, NoteEntry, PendingDelete) VALUES (?, ?, ?, 0)"),
        {gUserOptions->UserID(), caption, QStringLiteral("{\\rtf1 ") + caption + QStringLiteral("}")});
}

// Exports the sticky notes with the Export dialog, as the user does: the
// type chosen with the keys, every field moved over, Export pressed (`export`
// presses it, answering the file dialog it opens), then Close.
inline void exportTheNotes(ui::InteractionHook& hook, const std::function<void(QWidget& exportButton)>& exportWith)
{
    auto* recording = dynamic_cast<ui::RecordingHook*>(&hook);
    ASSERT_NE(recording, nullptr);
    int shown = 0;
    recording->modalScripts[QStringLiteral("frmImportExport")] = [&](ui::Form& form) {
        if (++shown > 1) return;
        auto& dialog = static_cast<frmImportExport&>(form);
        dialog.cboDataType->setFocus();
        QTest::keyClick(dialog.cboDataType, Qt::Key_Home);
        for (int i = 0; i < 12 && dialog.cboDataType->currentText() != QLatin1String("Sticky Notes"); ++i)
            QTest::keyClick(dialog.cboDataType, Qt::Key_Down);
        ASSERT_EQ(dialog.cboDataType->currentText(), QLatin1String("Sticky Notes"));
        QTest::mouseClick(dialog.cmdMove[0], Qt::LeftButton);
        ASSERT_GT(dialog.lstFields[1]->count(), 0) << "no field to export";
        exportWith(*dialog.cmdAction[0]);
        QTest::mouseClick(dialog.cmdAction[1], Qt::LeftButton);
    };
    ui::defaultInstance<frmImportExport>().Show(ui::vbModal);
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

// The running program started as a child test, which writes its folder
// ("FOLDER=…"), does its way in and says how it went (WAY-DONE or
// WAY-FAILED). The folder outlives the child's kill: it goes with this
// object.
class ProgramChild {
public:
    ProgramChild(const QString& test, const QProcessEnvironment& environment)
    {
        startThisTestProgram(process, test, environment);
    }
    ~ProgramChild()
    {
        if (!folder.isEmpty()) QDir(QFileInfo(folder).absolutePath()).removeRecursively();
    }
    ProgramChild(const ProgramChild&) = delete;
    ProgramChild& operator=(const ProgramChild&) = delete;

    // Waits until it did its way in; false when it ended first.
    bool waitForTheWay()
    {
        if (!waitForOutput(process, output, "FOLDER=") || !waitForOutput(process, output, "\n")) return false;
        folder = folderOf(output);
        return waitForOutput(process, output, "WAY-") && waitForOutput(process, output, "\n");
    }
    bool wayDone() const { return output.contains(QLatin1String("WAY-DONE")); }

    QProcess process;
    QString output;
    QString folder;
};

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
