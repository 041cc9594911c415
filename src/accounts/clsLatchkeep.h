#pragma once

#include <QDateTime>
#include <QStringList>

// The idle lock ("Latchkeep"): the moment it engages once user activity has
// armed it.
class clsLatchkeep {
public:
    // When the lock engages; invalid until activity first arms it.
    QDateTime Deadline() const { return deadline_; }
    // Moves the deadline to `minutes` from now.
    void Freshen(long minutes);
    // True when armed and the deadline has come.
    bool IsDue() const;
    // Forgets the deadline and what was to be told (a new session).
    void Reset()
    {
        deadline_ = QDateTime();
        notices_.clear();
    }

    // A message for the user that waits until the lock is lifted (what
    // happened while they were away); the unlock tells them, each once.
    void TellAfterUnlock(const QString& message) { notices_ << message; }
    // Tells the messages kept for the unlock, one box each under `title`,
    // in the order kept; each is forgotten once the user has read it
    // (ReadByTheUser). One the lock came back at is kept, with the ones
    // after it, for the next unlock.
    void TellNotices(const QString& title);

    // True while the program hides behind the tray window.
    static bool IsLocked();

    // Called by the lock as it engages, before it closes the windows over
    // the main window.
    void Engaged() { ++engagements_; }
    // How many times the lock has engaged since the program started.
    quint64 Engagements() const { return engagements_; }

private:
    quint64 engagements_ = 0;
    QDateTime deadline_;
    QStringList notices_;
};

// The program's one idle lock.
clsLatchkeep& Latchkeep();

// Shows `prompt` in a message box (`style` and `title` as ui::MsgBox takes
// them) to tell the user what they must not miss: true once the user has
// answered it. False when nobody read it: the program is locked (nothing is
// shown over the lock), the lock came while the box was up and closed it,
// or the program is ending with nobody at the screen. What the box told is
// then the caller's to keep and tell again, at the next unlock or log-in.
bool ReadByTheUser(const QString& prompt, int style, const QString& title);

// Held by code that shows one window after another (each misspelled word,
// each time a dialog is shown again): the lock closes the window shown
// and hides the program, and such code stops there, as if the user had
// cancelled, showing nothing more, changing nothing more.
class LockWatch {
public:
    LockWatch() : since_(Latchkeep().Engagements()) {}
    // True once the lock has engaged since this watch began.
    bool Came() const { return Latchkeep().Engagements() != since_ || clsLatchkeep::IsLocked(); }

private:
    quint64 since_;
};
