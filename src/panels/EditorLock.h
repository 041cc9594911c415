#pragma once

namespace ui {
class CommandBar;
class RichTextBox;
} // namespace ui

// The lock of a panel's editor while nothing editable is shown (a folder,
// no list chosen): read-only on the button-face colour with its editing
// bar's tools off. Unlocking leaves the background to the caller, who sets
// it from the row shown. Cut and Copy stay off either way: the editing
// bar's selection tools enable them as the user selects.
// Either control may be null.
void AllowForEdit(ui::RichTextBox* box, ui::CommandBar* editBar, bool allow);
