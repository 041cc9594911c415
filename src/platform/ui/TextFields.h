#pragma once

class QWidget;

namespace ui {

// The editable text control that `widget` is, or the line a combo box or a
// spin box edits its text in; nullptr for anything else, and for a text
// control that is read-only or not shown.
QWidget* editableTextOf(QWidget* widget);

} // namespace ui
