#pragma once

#include <QByteArray>

namespace ui {

class CommandBar;

// The layout file of a command bar: its tools with their settings and state,
// and its bands with the tools they show, as a JSON document.
QByteArray writeBarLayout(const CommandBar& bar);
// Adds the tools and bands of a layout file to an empty bar; throws
// ControlError 321 when the text is not a layout.
void readBarLayout(CommandBar& bar, const QByteArray& bytes);

} // namespace ui
