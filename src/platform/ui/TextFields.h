#pragma once

class QComboBox;
class QWidget;

namespace ui {

// The editable text control that `widget` is, or the line a combo box or a
// spin box edits its text in; nullptr for anything else, and for a text
// control that is read-only or not shown.
QWidget* editableTextOf(QWidget* widget);

// What the Edit commands can do in a text control now.
struct TextEditState {
    bool cut = false;    // a selection the control lets go of
    bool copy = false;   // a selection
    bool paste = false;  // the clipboard holds something the control takes
    bool undo = false;   // something to undo
};
TextEditState editStateOf(const QWidget* field);

// Makes a combo box one the user types a name or a number into: what is
// typed stays as typed, neither completed from the list nor added to it.
void makeTypedIn(QComboBox& combo);

} // namespace ui
