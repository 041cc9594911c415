#pragma once

#include <QIcon>
#include <QString>

namespace ui {

// The icon of a bar tool: the desktop theme's icon of that name (a
// freedesktop icon name), or of another name for the same command that
// themes carry more often; else a picture drawn here for the few commands
// themes often lack (bullets, text and background colour, the list views);
// else a rounded tile with the first letter of the caption. "swatch:#rrggbb"
// draws a colour sample.
QIcon barIcon(const QString& iconName, const QString& caption);

} // namespace ui
