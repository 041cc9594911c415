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
    // Forgets the deadline, the last unlock and what was to be told (a new
    // session).
    void Reset()
    {
        deadline_ = QDateTime();
        liftedAt_ = QDateTime();
        notices_.clear();
    }

    // A message for the user that waits until the lock is lifted (what
    // happened while they were away); the unlock takes them, each once.
    void TellAfterUnlock(const QString& message) { notices_ << message; }
    QStringList TakeNotices()
    {
        const QStringList notices = notices_;
        notices_.clear();
        return notices;
    }

    // Notes that the lock has just been lifted. For a few seconds after,
    // the window system may still report the minimized state the main
    // window had while locked (X11 does, without a window manager): such a
    // report is no new minimize.
    void Lifted();
    bool JustLifted() const;

    // True while the program hides behind the tray window.
    static bool IsLocked();

private:
    QDateTime deadline_;
    QDateTime liftedAt_;
    QStringList notices_;
};

// The program's one idle lock.
clsLatchkeep& Latchkeep();
