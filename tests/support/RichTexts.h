#pragma once

#include "platform/ui/RichTextBox.h"

#include <QString>

// The rich text a box hands over when it was given formatting but no
// character, as an emptied notes box does.
inline QString formattingOnlyRichText()
{
    ui::RichTextBox box;
    box.SetSelBold(true);
    return box.TextRTF();
}
