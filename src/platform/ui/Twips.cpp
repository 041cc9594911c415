/*
 * Converts between twips and pixels with the primary screen's resolution, read anew on each call
 * and separately for the two axes.
 */
#include "platform/ui/Twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace ui {

namespace {
double dpi(bool vertical)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // The fallback to 96 keeps the divisions below from meeting a zero.
    if (!screen) return 96.0;
    const double value = vertical ? screen->logicalDotsPerInchY() : screen->logicalDotsPerInchX();
    return value > 0 ? value : 96.0;
}
} // namespace

// At 96 dots per inch this is 15, so twips(100) rounds 6.67 to 7 and toTwips(7) gives 105.
double twipsPerPixelX() { return 1440.0 / dpi(false); }
double twipsPerPixelY() { return 1440.0 / dpi(true); }

int twips(double twipsValue) { return static_cast<int>(std::lround(twipsValue / twipsPerPixelX())); }
int twipsY(double twipsValue) { return static_cast<int>(std::lround(twipsValue / twipsPerPixelY())); }

double toTwips(int pixels) { return pixels * twipsPerPixelX(); }
double toTwipsY(int pixels) { return pixels * twipsPerPixelY(); }

} // namespace ui
