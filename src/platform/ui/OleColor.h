#pragma once

#include <QColor>
#include <QtGlobal>

// Colours as stored: signed 32-bit values, red in the low byte; a value with
// the top bit set names a system colour (0x80000005 the window background …).
namespace ui {

constexpr qint32 kSystemWindow = static_cast<qint32>(0x80000005u);
constexpr qint32 kSystemWindowText = static_cast<qint32>(0x80000008u);
constexpr qint32 kSystemButtonFace = static_cast<qint32>(0x8000000Fu);

bool isSystemColor(qint32 value);
// The colour to paint with; system colours come from the desktop palette.
QColor oleColor(qint32 value);
// The stored value of a plain colour.
qint32 toOleColor(const QColor& color);
// From red, green and blue parts (each 0–255).
qint32 rgb(int red, int green, int blue);

} // namespace ui
