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

// Marks `data`, about to go on the clipboard or the primary selection, as a
// secret (a password, an account number): clipboard managers keep no
// history of it, and clearSecrets takes it away again.
void markSecret(QMimeData* data);
// Whether the clipboard (or the primary selection) holds now a secret this
// program marked and put there itself.
bool holdsSecret(QClipboard::Mode mode);
// Empties the clipboard and the primary selection where they hold such a
// secret; what anything else put there since stays.
void clearSecrets();

// Empties the primary selection where this program holds it (a text the
// user selected in one of its boxes, which any client of the display may
// read for as long as the box keeps it).
void clearOwnSelection();

} // namespace os
