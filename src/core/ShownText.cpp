/*
 * Tells a real edit from a mere key press by comparing versions made of the box's rich text and
 * background colour.
 */
#include "core/ShownText.h"

#include "platform/ui/RichTextBox.h"

namespace {

StoredVersion versionOf(const ui::RichTextBox& box) { return StoredVersion::Of({box.TextRTF(), box.BackColor()}); }

} // namespace

void ShownText::Take(const ui::RichTextBox& box) { version_ = versionOf(box); }

bool ShownText::Changed(const ui::RichTextBox& box, bool dirty) const
{
    return dirty && (!version_.IsKnown() || versionOf(box) != version_);
}
