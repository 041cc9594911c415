#pragma once

#include <QDateTime>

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
    // Forgets the deadline (a new session).
    void Reset() { deadline_ = QDateTime(); }

    // True while the program hides behind the tray window.
    static bool IsLocked();

private:
    QDateTime deadline_;
};

// The program's one idle lock.
clsLatchkeep& Latchkeep();
