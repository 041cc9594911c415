#pragma once

#include "core/RecoveryFile.h"

#include <QStringList>
#include <vector>

// Saves what the editors hold before the closing sequence or the lock lets
// anything go. When a save fails the sequence waits there: the main window
// and the text on it stay, and the user is told once, in words and with the
// failure's own message, and chooses to try again or to go on anyway. Going
// on first writes every unsaved text to recovery files in the program folder
// (named in the message; the next log-in names any other file that took
// them); when even that fails the user is told and the sequence stops. A
// lock that closes the exit's box leaves its question for after the unlock.
class SaveBeforeRelease {
public:
    enum class Sequence {
        Close, // every editor, the daily diary's open days of every diary
        Lock,  // the editor in front, as the forced save does
        Session, // every editor, each left open as it is (the program runs on)
        End      // as Session, but the program is ending: nothing stays in the editors
    };
    enum class Outcome {
        Saved,      // nothing is left unsaved
        Recovered,  // the user went on; the recovery files hold the texts
        Stopped,    // nothing could keep the texts: the sequence must stop
        Deferred    // the lock closed the exit's box: the exit waits for the unlock
    };

    // When a box is answered by nobody (the desktop ends the program while
    // it waits), the texts go to recovery files as Cancel would have it, and
    // the next log-in is told where; a text that can be kept nowhere is
    // told in the error log and on standard error. The sequence goes on
    // then: the program ends.
    static Outcome Run(Sequence sequence);
    // As Run, for a sequence that starts while the user is away (the idle
    // lock, the desktop's end): nobody is there to choose, so nothing
    // waits. A failed save writes the unsaved texts to recovery files at
    // once and goes on; the texts also stay in their editors. Where they
    // went is kept for the next log-in at once, whatever comes after;
    // `notice` holds it as this session tells it (the unlock shows it so);
    // `noticeKept` is false when it could not be kept. Never Stopped.
    static Outcome RunUnattended(Sequence sequence, QString& notice, bool* noticeKept = nullptr);

    // What one pass of saves leaves: the texts not written and the reasons.
    struct Pass {
        bool failed = false;
        std::vector<UnsavedText> unsaved;
        QStringList reasons;
    };
    // The lock's save asks nothing about a text another copy of the program
    // changed (nobody may be there), unless `userPresent` (the user just
    // chose to try again).
    static Pass SaveOnce(Sequence sequence, bool userPresent = false);
    // The unsaved texts of the editor of a function (codes as the conductor's).
    static std::vector<UnsavedText> TextsOf(long functionCode);
};
