#pragma once

#include <QClipboard>

class QMimeData;

namespace os {

// What the desktop's clipboard offers now; nullptr when it offers nothing.
// Where no program owns the clipboard (a new desktop session, or the owner
// has quit) Qt hands out an object with no formats, which its own text boxes
// cannot take: here that is nothing as well.
const QMimeData* clipboardContents(QClipboard::Mode mode = QClipboard::Clipboard);

// Whether `data` offers anything at all.
bool holdsData(const QMimeData* data);

} // namespace os
