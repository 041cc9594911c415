#pragma once

#include <QMargins>
#include <QRect>
#include <QString>
#include <vector>

class QComboBox;
class QWidget;

// Whether the texts of a window fit their places at the font in use:
// labels, buttons, check and option boxes, date fields, the item texts of
// icon lists, tabs, column captions and window titles; and the panels of
// status strips, in height. Forms
// are laid out in twips for a smaller font than this desktop's; what does
// not fit is found here, and the places grow.
namespace ui {

struct ClippedText {
    QWidget* widget = nullptr;
    QString text;
    int needed = 0;     // pixels the text needs, with the control's own margins
    int available = 0;  // pixels it has
    bool height = false;  // the pixels are of height (a status panel), not width
};

// The texts of the shown controls under `root` (itself included) that are
// wider than their place, and the status panels lower than a line of text.
std::vector<ClippedText> clippedTexts(QWidget* root);
// One line per clipped text: the window, the control, the text and both widths.
QString describe(const ClippedText& clipped);

// Grows the place of every clipped text under `root` that the window places
// itself (not a layout): a control grows to the right (a label aligned to the
// right grows to the left) and moves the controls in its way to the right,
// a tab bar shows its tabs whole or scrolls, a column grows to its caption,
// a window to its title. A control that then passes its parent's right edge
// widens the parent, up to the window. A window never grows past its screen
// and is moved back onto it; a text set while the program runs belongs in
// an ElidedLabel, which shortens it to its place.
void fitTexts(QWidget* root);

// The width a window needs for its title in a window manager's title bar,
// beside the bar's icon and buttons.
int titleBarNeeds(const QWidget* window);
// The frame a window manager puts around the window: as it is, or before
// the window is framed, the usual border and title bar.
QMargins frameMargins(const QWidget* window);
// The part of the window's screen that windows may use.
QRect screenArea(const QWidget* window);
// Widens a window to `width`, or to the screen's width when that is less,
// and moves it back onto the screen where it passes an edge.
void widenWindow(QWidget* window, int width);
// Moves a window that passes an edge of its screen back onto it; one that
// is maximized or full screen stays where the window manager puts it.
void keepOnScreen(QWidget* window);

// The width, in pixels, at which the item views under `panel` show their
// items whole: a tree its names at their depth, a list with a header row its
// columns; 0 when there is nothing to show.
int widthForItems(QWidget* panel);

// Makes a combo box's drop-down list as wide as its widest entry (at least
// as wide as the box), its entries not shortened: run before it drops down.
void fitListToEntries(QComboBox* combo);

} // namespace ui
