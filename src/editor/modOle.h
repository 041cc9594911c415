#pragma once

class QWidget;

namespace ui {
class RichTextBox;
}

namespace modOle {

// The insert-object dialog over `owner`: a file chooser whose chosen file
// is embedded in the box at the selection. Cancelled, it inserts nothing.
void ShowOLEInsertDialog(ui::RichTextBox* box, QWidget* owner);

} // namespace modOle
