#pragma once

class QLineEdit;

namespace ui {

// Makes `box` take text as a one-line box of the platform does: whatever is
// pasted, dropped or set into it is taken up to its first line break, and
// the rest of that text is dropped. The box's validator serves this; it
// replaces any other.
void keepToOneLine(QLineEdit* box);

} // namespace ui
