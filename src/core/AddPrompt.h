#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// The Add prompt (frmAddRTF) as every caller uses it: shown, and what was
// confirmed in it stored entry by entry through the caller's own step, with
// one handling of a store that fails. The prompt has closed by then, so what
// could not be stored is written to a recovery file before the user is told
// why (the box may be the last thing the program shows: the desktop may end
// it meanwhile); the box names the file, and so does the account's next
// log-in (see EndRecovery::KeepAside).
namespace AddPrompt {

struct Use {
    // As frmAddRTF::Mode: 1 adds (several at once when asked), 2 edits
    // `text`, 3 adds one.
    long mode = 1;
    QString text;
    // Mode 1: an empty first entry adds nothing at all, not even the
    // entries typed after it.
    bool emptyFirstAddsNothing = false;
    // Stores one entry; throws when it could not be stored.
    std::function<void(const QString& entry)> store;
    // How a recovery file names the panel ("Ratings").
    QString panel;
    // What an entry is, as the box and the next log-in's notice name it
    // before "was not saved" ("The rating you added").
    QString what;
    // The code whose message leads the box (clsErrors::GetErrorDescription),
    // and the source of the error-log record ("clsRatings.AddEntries").
    long code = 4;
    QString source;
};

// Shows the prompt modally, then stores the entries it gave in the order
// they were typed: none when it was cancelled or closed, nor an empty one;
// in mode 2 none when the text is empty or unchanged. When a store fails the
// entries stored before it stay stored; that one and those after it are not
// tried again but kept in a recovery file, the user is told why, and the
// failure is logged once. The entries stored; nothing when the prompt gave
// none to store.
std::optional<QStringList> Ask(const Use& use);

} // namespace AddPrompt
