#pragma once

#include "core/ErrorInfo.h"
#include "core/StoredRow.h"

#include <QString>
#include <functional>

// The one handling of what an editor's save came to, for every editor that
// writes a row (a note, a contact, an entry of the safe, a goal, the options,
// a run of the recycle bin): the editor closes only when what it holds is
// stored; on any other outcome it stays with the user's text on screen, and
// the user is told why. A busy database (another copy's write outlasted the
// wait), a row that is no longer this account's and any other failure are
// logged and told; a question about a row changed elsewhere that could not
// keep a version aside (StoredRow::Saved::NotSaved) told the user itself.
namespace SaveOutcome {

// How one editor reports a save that failed: the code whose message leads
// (clsErrors::GetErrorDescription; 0 lets the failure's own description
// lead), the source of its error-log entry ("clsContacts.UpdateRecord"),
// and what the user reads before the failure's own description ("The
// contact was not saved: ").
struct Report {
    long code = 0;
    QString source;
    QString lead;
};

// Runs the save; what it raises is told as `report` says. True when the
// editor may close: the text is written, or was stored already.
bool Closes(const Report& report, const std::function<StoredRow::Saved()>& save);

// Logs the failure of a save and tells the user why nothing was written;
// `kept`, when given, is read after that: what became of the text (the
// recovery file it was written to).
void Tell(const Report& report, const ErrorInfo& failure, const QString& kept = {});

// Whether an editor whose save failed may be shown again for the user to
// try once more. Not once the program is ending (the desktop ended it, or
// its display went away): nobody is there to see it, and showing it again
// would only fail again. What it holds goes to a recovery file instead
// (EndRecovery::KeepAside), and the editor lets the end go on.
bool MayShowAgain();

} // namespace SaveOutcome
