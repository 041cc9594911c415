#include "editor/clsAutoCorrect.h"

#include "platform/ui/RichTextBox.h"

// The word list is not loaded yet, so no word is ever replaced.
void clsAutoCorrect::DoKeyUp(ui::RichTextBox*, int, int) {}
