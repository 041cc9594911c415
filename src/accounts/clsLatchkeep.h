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
        lateReportsDue_ = false;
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

    // Notes that the lock has just been lifted and the main window is shown
    // again. Until the window system has reported the window as shown, not
    // minimized, what it reports may be the minimized state the window had
    // while locked, reported late: X11 reports it when it maps the window
    // before the window manager has taken it back, and without a window
    // manager at all. Such a report is no new minimize.
    void Lifted() { lateReportsDue_ = true; }
    // The window system changed the main window's state (`minimized` or
    // not): true when this is such a late report, a minimized one before
    // the first that is not. That one ends the wait, so that every minimize
    // after it is the user's.
    bool IsLateReport(bool minimized)
    {
        if (!minimized) lateReportsDue_ = false;
        return lateReportsDue_;
    }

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
    bool lateReportsDue_ = false;
    QStringList notices_;
};

// The program's one idle lock.
clsLatchkeep& Latchkeep();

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
