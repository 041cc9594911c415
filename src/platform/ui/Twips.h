#pragma once

// Positions and sizes in twips: 1440 to the inch at the screen's logical
// resolution.
namespace ui {

double twipsPerPixelX();
double twipsPerPixelY();

// Pixels for a length in twips (rounded).
int twips(double twipsValue);
int twipsY(double twipsValue);

// Twips for a length in pixels.
double toTwips(int pixels);
double toTwipsY(int pixels);

} // namespace ui
