#pragma once

#include <QStringList>

namespace ui {

// The local files a page (HTML, as pasted or dropped) names for the toolkit
// to read, as the toolkit's own reader takes the page: pictures (<img> by
// src or source), backgrounds (of the page, a table, a cell, in a style)
// and style sheets, with entities and escapes read. Each name as written
// and as the file it names, relative names against the current folder.
// Reading the page here opens none of them.
QStringList filesNamedByPage(const QString& html);

} // namespace ui
