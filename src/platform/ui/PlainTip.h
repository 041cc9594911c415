#pragma once

#include <QString>

namespace ui {

// A tip that shows `text` as written. The toolkit takes a tip that looks
// like markup for markup: a name such as "<b>x</b>" would show bold, and
// "<img src=…>" would have the toolkit read the file it names.
QString plainTip(const QString& text);

} // namespace ui
