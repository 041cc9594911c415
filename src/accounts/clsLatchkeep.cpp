/*
 * Keeps the deadline for locking and shows messages while watching whether the lock came
 * meanwhile. TellNotices works through its queue by way of ReadByTheUser, which counts a message
 * as read only if someone was there to answer it.
 */
#include "accounts/clsLatchkeep.h"

#include "accounts/frmHidden.h"
#include "platform/os/Clock.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/ScreenPointer.h"
#include "platform/ui/UnansweredHook.h"

void clsLatchkeep::Freshen(long minutes) { deadline_ = os::Clock::now().addSecs(static_cast<qint64>(minutes) * 60); }

// An invalid deadline is never due; after Freshen(5) at 10:00 it is due from 10:05.
bool clsLatchkeep::IsDue() const { return deadline_.isValid() && os::Clock::now() >= deadline_; }

bool clsLatchkeep::IsLocked() { return ui::loadedInstance<frmHidden>() != nullptr; }

void clsLatchkeep::TellNotices(const QString& title)
{
    while (!notices_.isEmpty()) {
        // Copied because the queue may change while the box is open.
        const QString notice = notices_.front();
        if (!ReadByTheUser(notice, ui::vbExclamation | ui::vbOKOnly, title)) return;
        // What the box waited on may have told the lock something new (kept
        // after this one) or begun a new session (nothing kept).
        if (!notices_.isEmpty() && notices_.front() == notice) notices_.removeFirst();
    }
}

bool ReadByTheUser(const QString& prompt, int style, const QString& title)
{
    if (clsLatchkeep::IsLocked()) return false;
    // Must exist before the box opens, to catch a lock that comes during it.
    const LockWatch watch;
    ui::MsgBox(prompt, style, title);
    return !watch.Came() && !ui::NobodyAnswering() && !ui::DisplayIsGone();
}

clsLatchkeep& Latchkeep()
{
    static clsLatchkeep latchkeep;
    return latchkeep;
}
