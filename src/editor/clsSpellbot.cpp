#include "editor/clsSpellbot.h"

#include "platform/ui/RichTextBox.h"

// No dictionary is available yet: the box is left as it is.
void clsSpellbot::DoSpellCheck() {}
