#pragma once

#include "core/RecoveryFile.h"
#include "core/StoredVersion.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace db {
class Database;
}

// A save that found its row changed by another copy of the program since the
// editor read it. The user chooses which text the row keeps; the one not kept
// is first written to a recovery file in the program folder (named in the
// question), so that neither is lost.
namespace SaveConflict {

enum class Kept {
    Mine,       // the editor's text is to be written over the other copy's
    Theirs,     // the row keeps the other copy's text, which the editor is to show
    Neither,    // the recovery file could not be written (the user was told):
                // nothing may be replaced, and the editor keeps its text unsaved
    Unanswered  // nobody is there to answer (see Unattended): nothing may be
                // replaced, the save fails with ChangedReason, and the user
                // chooses at the next save
};

// The number and description of the failure of a save that found its row
// changed by another copy and could not ask.
inline constexpr long kChangedElsewhere = 3197;
QString ChangedReason();

// While one lives, nobody is there to answer (the idle lock's save): a save
// that finds its row changed asks nothing and fails instead. Scopes nest.
class Unattended {
public:
    Unattended();
    ~Unattended();
    Unattended(const Unattended&) = delete;
    Unattended& operator=(const Unattended&) = delete;
    static bool Active();
};

// Asks which to keep. `what` names the text for the user ("This list", "The
// entry of Thursday, 10 December 2026"); `aboutTheFile`, when given, is what
// the question adds of how the file holds the text (only sealed).
Kept Resolve(const QString& what, std::vector<UnsavedText> mine, std::vector<UnsavedText> theirs,
             const QString& aboutTheFile = {});

// An editor's one row as stored: its rich text, its background and its version.
struct StoredText {
    QString rtf;
    std::optional<qint32> backColor;
    StoredVersion version;
};

enum class Saved {
    Written,     // the editor's text is stored (unchanged here: it was already)
    KeptTheirs,  // the user kept the other copy's text: the editor is to show it
    NotSaved     // neither could be kept aside: nothing was written (the user was told)
};

// The save of an editor of one row. In one transaction that holds the write
// lock, `read` gives the row as stored (none when there is no row) and, when
// the row is still as `held` (the version the editor read or last wrote),
// `write` writes the editor's text and gives the version written, which
// `held` becomes. A row that `read` did not find (another copy removed it)
// is added again by `write`, with the editor's text. A row changed since is
// settled with the user, outside the transaction, and the save is tried
// again over the version the user saw.
// `panel` and `mineRtf` are the editor's text as a recovery file keeps it;
// `theirs` receives the row the user kept. An editor whose text is unchanged
// since it was read (`changedHere` false) has nothing to lose and writes
// nothing, not even a row that has gone: it takes the other copy's text
// without asking. Failures of `read` and `write` reach the caller, with
// nothing written, and so does a change nobody could be asked about
// (kChangedElsewhere).
Saved SaveOneRow(db::Database& database, StoredVersion& held, bool changedHere, const QString& what,
                 const QString& panel, const QString& mineRtf,
                 const std::function<std::optional<StoredText>()>& read, const std::function<StoredVersion()>& write,
                 StoredText* theirs);

} // namespace SaveConflict
