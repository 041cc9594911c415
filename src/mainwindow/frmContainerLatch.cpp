// The main window's part of the idle lock: the activity refresh, the
// timer's tick and the lock itself.
#include "accounts/SafeKey.h"
#include "accounts/clsLatchkeep.h"
#include "accounts/frmHidden.h"
#include "core/EndRecovery.h"
#include "core/ErrorMessagesHeld.h"
#include "core/ErrorSteps.h"
#include "core/Globals.h"
#include "core/ProgramFlags.h"
#include "core/SaveConflict.h"
#include "core/clsSecurityOptions.h"
#include "mainwindow/SaveBeforeRelease.h"
#include "mainwindow/clsClipboard.h"
#include "mainwindow/clsConductor.h"
#include "mainwindow/frmContainer.h"
#include "panels/clsHoardbox.h"
#include "platform/os/Clipboard.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/WindowHold.h"

#include <QTimer>
#include <optional>

void frmContainer::LatchFreshenIfLoaded()
{
    if (frmContainer* main = ui::loadedInstance<frmContainer>()) main->LatchFreshen();
}

void frmContainer::LatchFreshen()
{
    // Runs on nearly every mouse movement: one option, the timer, one time.
    try {
        // Input over the lock window or its password prompt is no activity
        // of the user's: the deadline stays where the lock left it.
        if (clsLatchkeep::IsLocked()) return;
        if (!gSecurityOptions || !gSecurityOptions->LatchEnabled()) return;
        if (!tmrLatchkeep.isActive()) tmrLatchkeep.start();
        Latchkeep().Freshen(gSecurityOptions->LatchTimeout());
    } catch (...) {
    }
}

void frmContainer::tmrLatchkeep_Timer()
{
    try {
        if (!Latchkeep().IsDue()) return;
        tmrLatchkeep.stop();
        // Nobody is at the screen: the lock must not wait for an answer
        // with the diary on it.
        Lock(LockWay::Idle);
    } catch (...) {
    }
}

bool frmContainer::SaveForLock(std::optional<ErrorMessagesHeld>& told, bool unattended)
{
    SaveBeforeRelease::Outcome outcome = SaveBeforeRelease::Outcome::Saved;
    if (unattended) {
        // Where the text went is kept for the next log-in at once, so that
        // an end while locked still tells it; the unlock shows it too.
        QString notice;
        bool kept = true;
        outcome = SaveBeforeRelease::RunUnattended(SaveBeforeRelease::Sequence::Lock, notice, &kept);
        if (!kept && !notice.isEmpty()) Latchkeep().TellAfterUnlock(notice);
    } else {
        outcome = SaveBeforeRelease::Run(SaveBeforeRelease::Sequence::Lock);
    }
    if (outcome == SaveBeforeRelease::Outcome::Stopped) return false;
    if (outcome == SaveBeforeRelease::Outcome::Recovered) told.emplace();
    return true;
}

void frmContainer::LockNow() { Lock(LockWay::Command); }

bool frmContainer::Lock(LockWay way)
{
    // A lock under way, or one that is on, has nothing more to do: a
    // minimize while the lock's save waits for an answer is the lock's own.
    if (Locking || clsLatchkeep::IsLocked()) return true;
    Locking = true;
    const struct Done {
        bool& locking;
        ~Done() { locking = false; }
    } done{Locking};
    const bool unattended = way == LockWay::Idle;

    // The text on the screen is saved, or kept, before the lock hides it.
    std::optional<ErrorMessagesHeld> told;
    if (!SaveForLock(told, unattended)) return false;
    // What shows one window after another stops at the windows closed next.
    Latchkeep().Engaged();
    // A window over this one (a sticky note, the templates, a contact, the
    // Add prompt) keeps what was typed in it, as at the desktop's end,
    // before the lock closes it; the unlock tells where what was not stored
    // went.
    try {
        EndRecovery::ForTheLock lock(unattended);
        KeepTextOfWindowsOver();
    } catch (...) {
    }
    // Saves the open editor, then closes every window but this one and the
    // tray window, open dialogs included.
    try {
        UnloadFormsForLock();
    } catch (...) {
    }
    // Message boxes and file, colour and input dialogs end as cancelled
    // once control is back in their loops: their callers stop there.
    try {
        ui::hook().cancelDialogs();
    } catch (...) {
    }
    // The safe closes behind the lock: what was copied of it leaves the
    // clipboard and the primary selection, and its key is wiped when the unlock will ask the password
    // (which opens it again). Nor does a text selected in the diary stay
    // readable as the primary selection behind the lock.
    try {
        if (gClipboard) gClipboard->ClearSecrets();
        os::clearOwnSelection();
        if (gSecurityOptions && gSecurityOptions->LatchPassbackRequired() && gSecurityOptions->PasswordsRequired())
            SafeKey::Wipe();
    } catch (...) {
    }
    try {
        if (WindowState() != ui::vbMinimized) SetWindowState(ui::vbMinimized);
    } catch (...) {
    }
    // A window that starts minimized comes back maximized.
    try {
        HandOverToTray(way == LockWay::StartMinimized ? ui::vbMaximized : lastRestoredState_);
    } catch (...) {
    }
    return true;
}

void frmContainer::HandOverToTray(int restoredState)
{
    UnloadOtherForms();
    // Whoever maps a window of the diary while it is locked finds nothing
    // that answers or shows a thing: this one and every window over it are
    // held until the unlock. The lock's own windows come after.
    windowsHeld_ = std::make_unique<ui::WindowHold>(
        [this](const QWidget& window) { return &window != this && StaysThroughTheLock(window); });
    frmHidden& tray = ui::defaultInstance<frmHidden>();
    tray.ParentLastWindowState = restoredState;
    // Nobody may be there to answer a question.
    SaveConflict::Unattended away;
    if (gConductor) gConductor->SaveForced();
}

void frmContainer::TakeBackFromTray(int restoredState)
{
    windowsHeld_.reset();
    RenewHiddenWindow(restoredState);
}

void frmContainer::AfterUnlock()
{
    // Once the unlock is done with: what it shows comes first. A lock that
    // comes back before then leaves all of it for the next unlock.
    QTimer::singleShot(0, this, [this] {
        const auto unlocked = [this] { return IsLoaded() && !gFlags.Closing && !clsLatchkeep::IsLocked(); };
        if (!unlocked()) return;
        // The safe's entry the lock closed opens again with what was typed
        // in it, for the user to confirm or cancel; an exit waits for it.
        if (gHoardbox)
            ErrorSteps::Logged(QStringLiteral("frmContainer.AfterUnlock"), [] { gHoardbox->GiveBackAfterUnlock(); }, 999);
        // The exit is held up until it goes on: a lock at the entry keeps
        // it for the next unlock.
        if (!exitAfterUnlock_ || !unlocked()) return;
        exitAfterUnlock_ = false;
        gFlags.Closing = true;
        Unload(ui::UnloadMode::Code);
    });
}

void frmContainer::ComeToFront()
{
    if (frmHidden* tray = ui::loadedInstance<frmHidden>()) {
        tray->Tray_DoubleClick();
        return;
    }
    if (WindowState() == ui::vbMinimized) SetWindowState(lastRestoredState_);
    show();
    raise();
    activateWindow();
}
