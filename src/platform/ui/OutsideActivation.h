#pragma once

class QFocusEvent;
class QWidget;

namespace ui {

// Coming back to the program from outside it (another program's window,
// the window manager, the desktop) is no change of focus within the
// program: the window activated then runs no activation of its own, and
// the control that takes the focus with it runs no handler of the
// program's, so the focus, the caret and the selection stay where they
// stood. The program was outside when it had no active window until the
// activation came. A window the program showed (opened, or shown again)
// and that has not been active since is new to the user: its first
// activation is the program's, wherever it comes from. The focus moving
// within the active window (a click, Tab, the program's own setFocus) is
// always the program's.
//
// Leaving the program for another one lets go of whatever holds the
// keyboard and the pointer in it: its open menus and lists close as Esc
// closes them (nothing of them is chosen), and the menu bar leaves its
// keyboard mode, giving the focus back to the control that had it, with
// its caret and selection. Going from one of the program's windows to
// another leaves them open.
//
// Starts following the program's activations; calling it again does
// nothing. Called before the first window is shown.
void followOutsideActivation();

// Whether the activation of `window` (a top-level window) delivered now
// brings the user back from outside the program.
bool activatedFromOutside(const QWidget& window);

// Whether `event`, a focus-in delivered now to `control`, is the focus the
// control takes back as its window is activated from outside the program.
// Such an event reaches the control's own handling only: no event filter
// sees it.
bool focusedFromOutside(const QWidget& control, const QFocusEvent& event);

// The window of the program the user was in last (the last one that was
// its active window), but `besides`, that is still shown and not
// minimized; nullptr when there is none.
QWidget* lastWindowInUse(const QWidget* besides);

} // namespace ui
