#pragma once

class QWidget;

namespace ui {

// The control the user works in, in `window`: the window's focus widget, or,
// while its menu bar holds the keyboard (Alt pressed, a menu opened from the
// keyboard), the control that had the focus before the menu bar took it.
// Edit commands and their states follow this control.
QWidget* workingFocusOf(const QWidget* window);

// Starts following which control the menu bar takes the focus from, and
// lets a one-line box keep its selection meanwhile. Called once the
// application object exists; calling it again does nothing.
void followWorkingFocus();

} // namespace ui
