#pragma once

// The pointer shown over the whole program. Setting it replaces the one
// before (it is not a stack); Default gives every window its own again.
namespace ui {

enum class Pointer { Default = 0, Arrow = 1, Hourglass = 11, ArrowHourglass = 13 };

void setScreenPointer(Pointer pointer);
Pointer screenPointer();
// The display went away: from now on the pointer is only remembered (a new
// shape would be asked of the display, and that ends the program at once),
// and DoEvents and WaitForEvents return at once (the toolkit would end the
// program from inside them); windows are no longer shown (see Form::Show).
void DisplayGone();
bool DisplayIsGone();

// Lets waiting events run (window painting, timers), but not the user's
// input: a key or click waits until the running handler has returned.
void DoEvents();
// Waits for the next event that is not the user's input and runs it, as
// DoEvents does: for loops that wait a minimum time inside a handler.
void WaitForEvents();

} // namespace ui
