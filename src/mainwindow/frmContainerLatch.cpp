// The main window's part of the idle lock: the activity refresh, the
// timer's tick and the lock itself.
#include "accounts/clsLatchkeep.h"
#include "core/Globals.h"
#include "core/clsSecurityOptions.h"
#include "mainwindow/frmContainer.h"

void frmContainer::LatchFreshen()
{
    // Runs on nearly every mouse movement: one option, the timer, one time.
    try {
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
        LockNow();
    } catch (...) {
    }
}

void frmContainer::LockNow()
{
    Locking = true;
    // Saves the open editor, then closes every window but this one and the
    // tray window, open dialogs included.
    try {
        UnloadFormsForLock();
    } catch (...) {
    }
    // Minimizing hands the program over to the tray window (Form_Resize).
    try {
        SetWindowState(ui::vbMinimized);
    } catch (...) {
    }
    Locking = false;
}
