#pragma once

#include "core/RecoveryFile.h"

#include <QString>
#include <vector>

// The program is ending with nobody at the screen (the desktop ended it), or
// the idle lock closes the windows, or a save that leaves nothing on screen
// failed, and typed text is not to be stored, or could not be: the text goes
// to a recovery file in the program folder that only the user may read, and
// the account is told where (see NoticeForNextLogin) at its next log-in or
// when the lock is lifted.
namespace EndRecovery {

// While one lives, texts are kept aside because the lock closes their
// windows: the notice says so instead of the desktop's end, and whether the
// program locked itself with the user away (the idle lock) or was locked by
// the user (the menu, a minimize).
class ForTheLock {
public:
    explicit ForTheLock(bool userAway);
    ~ForTheLock();
    ForTheLock(const ForTheLock&) = delete;
    ForTheLock& operator=(const ForTheLock&) = delete;
};

// While one lives, texts are kept aside because their save failed and no
// window holds them any more (the dialog they were typed in has closed, or
// its cell shows what is stored again): the notice says so. The user may be told at once as well (see `told`), but the
// desktop may end the program before that is read.
class ForAFailedSave {
public:
    ForAFailedSave();
    ~ForAFailedSave();
    ForAFailedSave(const ForAFailedSave&) = delete;
    ForAFailedSave& operator=(const ForAFailedSave&) = delete;
};

// Writes `texts` to a recovery file and keeps the notice for the logged-in
// account: `what` says what the texts are and why they were not stored ("Your
// changes to the contact \"Ann\" were not confirmed with OK, so they were not
// saved."). When a file cannot be written the notice names the texts it was
// to hold, and why, beside the files that were written. True when every
// text is in a file. Nothing to write is nothing to tell, and so are
// texts that are all in a recovery file written before (see RecoveryFile). `told`, when
// given, gets what the notice says of the file (where the texts are, or why
// they could not be kept), for a box shown now. `whatInThisSession`, when
// given, is said in place of `what` where the notice is shown while this
// process runs (at the unlock): the words that hold only while it runs on.
bool KeepAside(const QString& what, std::vector<UnsavedText> texts, QString* told = nullptr,
               const QString& whatInThisSession = {});

// After a write of `recovery` whose files the user was told before it was
// written (`told`, the names it would choose then): the next log-in names
// every file that holds one of its texts and that was not among them (a
// name another write took meanwhile, a file that a lock wrote the text to
// while the box waited).
void KeepWhatWasNotTold(const RecoveryFile& recovery, const QStringList& told);

// A field of a window: how a recovery file names it, and its text.
struct Field {
    QString label;
    QString text;
    // Rich text: two texts that read as the same document are the same.
    bool rich = false;
};
// The fields of `now` whose text differs from the one of the same label in
// `opened` (what the window showed when its use began).
std::vector<Field> Changed(const std::vector<Field>& opened, const std::vector<Field>& now);
// The fields as texts of the panel `panel`, each headed by its label.
std::vector<UnsavedText> AsTexts(const QString& panel, const std::vector<Field>& fields);

} // namespace EndRecovery
