/*
 * Saves one editor row by comparing the stored version with the one the editor holds, and brings
 * in the user when they differ. SaveOneRow alternates between a short write transaction and
 * Resolve, which asks, puts the text not kept into a recovery file and then tells the save how to
 * go on. The count behind Unattended turns the question into an error while nobody can answer it.
 */
#include "core/SaveConflict.h"

#include "core/EndRecovery.h"
#include "core/ErrorInfo.h"
#include "core/ProgramFolder.h"
#include "platform/db/Database.h"
#include "platform/os/Clock.h"
#include "platform/ui/Interaction.h"

namespace SaveConflict {

namespace {

const QString kTitle = QStringLiteral("Changed by another copy");

// A count, not a flag: when an inner scope ends, 2 falls to 1 and the outer scope still holds.
int unattended = 0;

} // namespace

QString ChangedReason()
{
    return QStringLiteral("The text was changed by another copy of Quillory since you opened it here; nothing was "
                          "written over it. Save again to choose which text to keep.");
}

Unattended::Unattended() { ++unattended; }
Unattended::~Unattended() { --unattended; }
bool Unattended::Active() { return unattended > 0; }

Saved SaveOneRow(db::Database& database, StoredVersion& held, bool changedHere, const QString& what,
                 const QString& panel, const QString& mineRtf,
                 const std::function<std::optional<StoredText>()>& read, const std::function<StoredVersion()>& write,
                 StoredText* theirs)
{
    if (!changedHere) {
        // Nothing typed here is at stake, and nothing is written: the editor
        // takes the row as stored now when the other copy changed it.
        const std::optional<StoredText> stored = read();
        if (!stored || held.Allows(stored->version)) return Saved::Written;
        held = stored->version;
        if (theirs) *theirs = *stored;
        return Saved::KeptTheirs;
    }
    for (;;) {
        std::optional<StoredText> stored;
        {
            // The lock is taken before the read, so no other copy can change the row between the
            // comparison and the write.
            db::Transaction save(database, db::Transaction::Lock::Immediate);
            stored = read();
            if (!stored || held.Allows(stored->version)) {
                const StoredVersion written = write();
                save.commit();
                // Moved after the commit: when the write or the commit throws, `held` still names
                // the version the editor had, and the next save compares against that.
                held = written;
                return Saved::Written;
            }
            // Nothing is written; the other copy is not kept waiting while
            // the user chooses.
        }
        // `stored` holds a row here, since a missing one was written above.
        switch (Resolve(what, {{panel, QString(), mineRtf, UnsavedText::Kind::Rich}},
                        {{panel, QString(), stored->rtf, UnsavedText::Kind::Rich}})) {
        case Kept::Neither: return Saved::NotSaved;
        case Kept::Unanswered: throw NumberedError(kChangedElsewhere, ChangedReason());
        case Kept::Theirs:
            held = stored->version;
            if (theirs) *theirs = *stored;
            return Saved::KeptTheirs;
        case Kept::Mine:
            // Written over the version the user saw, and over no later one.
            held = stored->version;
            // Leaves the switch, not the loop. If the editor held version 1 and the user saw
            // version 2, the next round writes over 2; a version 3 stored meanwhile brings the
            // question again.
            break;
        }
    }
}

Kept Resolve(const QString& what, std::vector<UnsavedText> mine, std::vector<UnsavedText> theirs,
             const QString& aboutTheFile)
{
    if (Unattended::Active()) return Kept::Unanswered;
    const QDateTime now = os::Clock::now();
    const QString folder = programFolder();
    RecoveryFile mineFile(std::move(mine), now, folder);
    RecoveryFile theirsFile(std::move(theirs), now, folder);
    // Both are named by the panel and the time: the same name, whichever is written.
    QStringList paths = theirsFile.Paths();
    for (const QString& path : mineFile.Paths())
        if (!paths.contains(path)) paths << path;

    const QString prompt =
        what + QStringLiteral(" was changed by another copy of Quillory after you opened it here.\n\n"
                              "Choose Yes to keep your text, or No to keep the text the other copy saved. "
                              "The text you do not keep is written to:\n") +
        paths.join(QLatin1Char('\n')) + (aboutTheFile.isEmpty() ? QString() : QStringLiteral("\n\n") + aboutTheFile);
    // Any answer other than No keeps the editor's text.
    const bool keepMine = ui::MsgBox(prompt, ui::vbYesNo | ui::vbExclamation | ui::vbDefaultButton1, kTitle) != ui::vbNo;

    RecoveryFile& notKept = keepMine ? theirsFile : mineFile;
    QString failure;
    // The text that loses must be on disk before the caller may replace it or drop it.
    if (notKept.Write(&failure)) {
        // Write may have chosen other names than the question showed, so the names shown are
        // passed along.
        EndRecovery::KeepWhatWasNotTold(notKept, paths);
        return keepMine ? Kept::Mine : Kept::Theirs;
    }
    ui::MsgBox((keepMine ? QStringLiteral("The other copy's text could not be written to a recovery file: ")
                         : QStringLiteral("Your text could not be written to a recovery file: ")) +
                   failure +
                   QStringLiteral("\n\nNothing was replaced: the other copy's text stays saved, and yours is still "
                                  "in the main window, not saved."),
               ui::vbCritical | ui::vbOKOnly, kTitle);
    return Kept::Neither;
}

} // namespace SaveConflict
