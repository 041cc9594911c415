#pragma once

#include <Qt>

class QKeyEvent;

// Keys, shift states and mouse buttons as the program's handlers number them.
namespace ui {

enum VbKey : int {
    vbKeyBack = 8, vbKeyTab = 9, vbKeyReturn = 13, vbKeyShift = 16, vbKeyControl = 17, vbKeyMenu = 18,
    vbKeyPause = 19, vbKeyCapital = 20, vbKeyEscape = 27, vbKeySpace = 32, vbKeyPageUp = 33, vbKeyPageDown = 34,
    vbKeyEnd = 35, vbKeyHome = 36, vbKeyLeft = 37, vbKeyUp = 38, vbKeyRight = 39, vbKeyDown = 40,
    vbKeyInsert = 45, vbKeyDelete = 46, vbKey0 = 48, vbKeyA = 65, vbKeyNumpad0 = 96, vbKeyMultiply = 106,
    vbKeyAdd = 107, vbKeySubtract = 109, vbKeyDecimal = 110, vbKeyDivide = 111, vbKeyF1 = 112,
};

// Shift masks: 1 Shift, 2 Ctrl, 4 Alt.
enum VbShift : int { vbShiftMask = 1, vbCtrlMask = 2, vbAltMask = 4 };
// Mouse buttons: 1 left, 2 right, 4 middle.
enum VbButton : int { vbLeftButton = 1, vbRightButton = 2, vbMiddleButton = 4 };

// The key code of a key event, 0 for keys without one.
int vbKeyCode(const QKeyEvent* event);
int vbKeyCode(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// The Qt key for a key code (letters, digits, function and editing keys).
int qtKeyFromVb(int keyCode);
int vbShiftState(Qt::KeyboardModifiers modifiers);
int vbButtons(Qt::MouseButtons buttons);

} // namespace ui
