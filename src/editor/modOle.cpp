#include "editor/modOle.h"

namespace modOle {

// No object types can be embedded yet: the box is left as it is.
void ShowOLEInsertDialog(ui::RichTextBox*, QWidget*) {}

} // namespace modOle
