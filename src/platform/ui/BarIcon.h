#pragma once

#include <QIcon>
#include <QString>

namespace ui {

// The icon of a bar tool: the desktop theme's icon of that name, or, when the
// theme lacks it, a small picture drawn here (a rounded tile with the first
// letter of the caption). "swatch:#rrggbb" draws a colour sample.
QIcon barIcon(const QString& iconName, const QString& caption);

} // namespace ui
