#pragma once

// The pointer shown over the whole program. Setting it replaces the one
// before (it is not a stack); Default gives every window its own again.
namespace ui {

enum class Pointer { Default = 0, Arrow = 1, Hourglass = 11, ArrowHourglass = 13 };

void setScreenPointer(Pointer pointer);
Pointer screenPointer();

// Lets waiting events run (window painting, input).
void DoEvents();

} // namespace ui
