#pragma once

class QWidget;

namespace ui {
class RichTextBox;
}

namespace modOle {

// The system's insert-object dialog over `owner`; the chosen object goes
// into the box at the selection.
void ShowOLEInsertDialog(ui::RichTextBox* box, QWidget* owner);

} // namespace modOle
