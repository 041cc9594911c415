/*
 * Reads what a drag carries out of its mime data, one pair of test and reader for each format. A
 * reader makes its own test first, so it gives an empty string when there is no data or the format
 * is absent.
 */
#include "platform/ui/SideBarDrop.h"

#include <QMimeData>

namespace ui {

const QString SideBarDrop::ItemMimeType = QStringLiteral("application/x-quillory-sidebar-item");
const QString SideBarDrop::RichTextMimeType = QStringLiteral("text/rtf");

bool SideBarDrop::HasItem() const { return data && data->hasFormat(ItemMimeType); }
QString SideBarDrop::ItemKey() const { return HasItem() ? QString::fromUtf8(data->data(ItemMimeType)) : QString(); }
bool SideBarDrop::HasRichText() const { return data && data->hasFormat(RichTextMimeType); }
QString SideBarDrop::RichText() const
{
    // Rich text travels as 8-bit text; its own escapes carry anything else.
    return HasRichText() ? QString::fromLatin1(data->data(RichTextMimeType)) : QString();
}
bool SideBarDrop::HasText() const { return data && data->hasText(); }
QString SideBarDrop::Text() const { return HasText() ? data->text() : QString(); }

} // namespace ui
