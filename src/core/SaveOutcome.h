#pragma once

#include "core/ErrorInfo.h"
#include "core/StoredRow.h"

#include <QString>
#include <functional>
#include <optional>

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

// What the last confirmation of an OK/Cancel dialog came to (its OK, or the
// options' Apply), so that what an end keeps of the dialog's text is told
// truly: a text whose save failed was confirmed, and is told as not saved
// for the failure's reason; a text never confirmed (or typed after a
// confirmation that stored what came before) is told as not confirmed.
class Confirmation {
public:
    Confirmation() = default;
    ~Confirmation();
    Confirmation(const Confirmation&) = delete;
    Confirmation& operator=(const Confirmation&) = delete;

    // Runs the dialog's save as its OK runs it, and gives what `save`
    // gives: true when what the dialog holds is stored. A failure told
    // while it runs (Tell, or Failed) is taken from the moment it is told,
    // before its box is shown, so that an end that arrives at the box tells
    // it already; a save that stored forgets the failure of one before.
    bool Run(const std::function<bool()>& save);
    // A new use of the dialog begins: nothing is confirmed in it yet.
    void Forget() { failure_.reset(); }

    // What the next log-in's notice says of the dialog's text that an end
    // kept aside: `subject` ("Your changes to the contact \"Ann\"", "The
    // new goal you were typing") could not be saved, and why, when the last
    // confirmation failed; else it had not been confirmed with OK. `changes`:
    // the subject is a set of changes ("they were not saved"), else one
    // thing ("it was not saved").
    QString WhyNotSaved(const QString& subject, bool changes) const;

private:
    friend void Failed(const QString& description);
    std::optional<QString> failure_;
};

// A save's failure that a dialog told in its own words, not through Tell:
// taken by the Confirmation running now, as Tell's failures are.
void Failed(const QString& description);

} // namespace SaveOutcome
