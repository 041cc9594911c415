#pragma once

#include <QString>
#include <QStringView>

// Texts cut to a length: a caption, a list's text, a menu's item, a preview,
// a name for a field of fixed size.
namespace os {

// The start of `text` that is at most `units` UTF-16 code units long (the
// length the database's columns and QString count) and ends between two
// letters as the user sees them (grapheme clusters): an emoji, a joined
// emoji sequence or a letter with its combining marks is kept whole or left
// out whole. Only a first letter longer than the whole length is cut, then
// between its code points, never inside a surrogate pair. The whole text
// when it fits; "" for a length of 0 or less.
QString cutToLength(QStringView text, qsizetype units);

} // namespace os
