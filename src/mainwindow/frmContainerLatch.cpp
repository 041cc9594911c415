// The main window's part of the idle lock: the activity refresh, the
// timer's tick and the lock itself.
#include "accounts/SafeKey.h"
#include "accounts/clsLatchkeep.h"
#include "accounts/frmHidden.h"
#include "core/EndRecovery.h"
#include "core/ErrorMessagesHeld.h"
#include "core/Globals.h"
#include "core/clsSecurityOptions.h"
#include "mainwindow/SaveBeforeRelease.h"
#include "mainwindow/clsClipboard.h"
#include "mainwindow/frmContainer.h"
#include "platform/ui/Interaction.h"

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
        Lock(true);
    } catch (...) {
    }
}

bool frmContainer::SaveForLock(std::optional<ErrorMessagesHeld>& told, bool unattended)
{
    SaveBeforeRelease::Outcome outcome = SaveBeforeRelease::Outcome::Saved;
    if (unattended) {
        QString notice;
        outcome = SaveBeforeRelease::RunUnattended(SaveBeforeRelease::Sequence::Lock, notice);
        if (!notice.isEmpty()) Latchkeep().TellAfterUnlock(notice);
    } else {
        outcome = SaveBeforeRelease::Run(SaveBeforeRelease::Sequence::Lock);
    }
    if (outcome == SaveBeforeRelease::Outcome::Stopped) return false;
    if (outcome == SaveBeforeRelease::Outcome::Recovered) told.emplace();
    return true;
}

void frmContainer::LockNow() { Lock(false); }

void frmContainer::Lock(bool unattended)
{
    // The text on the screen is saved, or kept, before the lock hides it.
    std::optional<ErrorMessagesHeld> told;
    if (!SaveForLock(told, unattended)) return;
    Locking = true;
    // A window over this one (a sticky note, the templates, a contact) keeps
    // what was typed in it, as at the desktop's end, before the lock closes
    // it; the unlock tells where what was not stored went.
    try {
        EndRecovery::ForTheLock lock;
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
    // The safe closes behind the lock: a copy of its entries leaves the
    // clipboard, and its key is wiped when the unlock will ask the password
    // (which opens it again).
    try {
        if (gClipboard) gClipboard->ClearSecretCopy();
        if (gSecurityOptions && gSecurityOptions->LatchPassbackRequired() && gSecurityOptions->PasswordsRequired())
            SafeKey::Wipe();
    } catch (...) {
    }
    // Minimizing hands the program over to the tray window (Form_Resize).
    try {
        SetWindowState(ui::vbMinimized);
    } catch (...) {
    }
    // A window that was minimized already sees no change of state, so the
    // hand-over has not run: run it now.
    try {
        if (!clsLatchkeep::IsLocked()) Form_Resize();
    } catch (...) {
    }
    Locking = false;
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
