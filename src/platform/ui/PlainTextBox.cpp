/*
 * Asks os::holdsData both when a paste is offered and when it is carried out, before
 * QPlainTextEdit sees the source.
 */
#include "platform/ui/PlainTextBox.h"

#include "platform/os/Clipboard.h"

namespace ui {

bool PlainTextBox::canInsertFromMimeData(const QMimeData* source) const
{
    return os::holdsData(source) && QPlainTextEdit::canInsertFromMimeData(source);
}

void PlainTextBox::insertFromMimeData(const QMimeData* source)
{
    if (os::holdsData(source)) QPlainTextEdit::insertFromMimeData(source);
}

} // namespace ui
