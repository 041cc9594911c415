/*
 * Converts between stored 32-bit colours and QColor. On the way in, isSystemColor decides whether
 * the low byte is an index into the application's palette or the red part of a plain colour. On
 * the way out, toOleColor packs through rgb and yields plain values only, so a system colour does
 * not survive the round trip.
 */
#include "platform/ui/OleColor.h"

#include <QGuiApplication>
#include <QPalette>

namespace ui {

// The whole top byte has to be 0x80: 0x80000005 is a system colour, 0x81000005 is not.
bool isSystemColor(qint32 value) { return (static_cast<quint32>(value) & 0xFF000000u) == 0x80000000u; }

QColor oleColor(qint32 value)
{
    const quint32 v = static_cast<quint32>(value);
    if (isSystemColor(value)) {
        const QPalette palette = QGuiApplication::palette();
        // Only the low byte picks the colour, so 0x80000005 gives Base; an index not listed, such
        // as 0x0A, gives Window.
        switch (v & 0xFFu) {
        case 0x00: return palette.color(QPalette::Window);            // scroll bar
        case 0x01: return palette.color(QPalette::Dark);              // desktop
        case 0x02: return palette.color(QPalette::Highlight);         // active title
        case 0x03: return palette.color(QPalette::Mid);               // inactive title
        case 0x04: return palette.color(QPalette::Window);            // menu
        case 0x05: return palette.color(QPalette::Base);              // window background
        case 0x06: return palette.color(QPalette::Shadow);            // window frame
        case 0x07: return palette.color(QPalette::WindowText);        // menu text
        case 0x08: return palette.color(QPalette::Text);              // window text
        case 0x09: return palette.color(QPalette::HighlightedText);   // title text
        case 0x0D: return palette.color(QPalette::Highlight);         // highlight
        case 0x0E: return palette.color(QPalette::HighlightedText);   // highlighted text
        case 0x0F: return palette.color(QPalette::Button);            // button face
        case 0x10: return palette.color(QPalette::Dark);              // button shadow
        case 0x11: return palette.color(QPalette::PlaceholderText);   // grey text
        case 0x12: return palette.color(QPalette::ButtonText);        // button text
        case 0x14: return palette.color(QPalette::Light);             // 3-D highlight
        case 0x15: return palette.color(QPalette::Shadow);            // 3-D dark shadow
        case 0x16: return palette.color(QPalette::Midlight);          // 3-D light
        case 0x17: return palette.color(QPalette::ToolTipText);
        case 0x18: return palette.color(QPalette::ToolTipBase);
        default: return palette.color(QPalette::Window);
        }
    }
    // The top byte is ignored here, and the colour comes out opaque.
    return QColor(static_cast<int>(v & 0xFFu), static_cast<int>((v >> 8) & 0xFFu), static_cast<int>((v >> 16) & 0xFFu));
}

qint32 toOleColor(const QColor& color) { return rgb(color.red(), color.green(), color.blue()); }

qint32 rgb(int red, int green, int blue)
{
    // Each part is cut to its low byte, so 256 becomes 0. The top byte stays zero, which keeps the
    // result from being a system colour: rgb(255, 128, 0) gives 0x000080FF.
    return static_cast<qint32>((static_cast<quint32>(blue & 0xFF) << 16) | (static_cast<quint32>(green & 0xFF) << 8) |
                               static_cast<quint32>(red & 0xFF));
}

} // namespace ui
