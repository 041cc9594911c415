/*
 * Translates keys, modifiers and buttons between Qt's numbering and that of the program's
 * handlers. Letters, digits and function keys run in sequence on both sides and are mapped by
 * offset; the remaining keys come from one table searched in either direction. A key without a
 * counterpart gives 0.
 */
#include "platform/ui/VbInput.h"

#include <QKeyEvent>
#include <utility>

namespace ui {

namespace {

// The order matters to qtKeyFromVb(), which takes the first match: vbKeyTab gives Key_Tab rather
// than Key_Backtab, and vbKeyReturn gives Key_Return rather than Key_Enter.
constexpr std::pair<int, int> kKeys[] = {
    {Qt::Key_Backspace, vbKeyBack}, {Qt::Key_Tab, vbKeyTab},       {Qt::Key_Backtab, vbKeyTab},
    {Qt::Key_Return, vbKeyReturn},  {Qt::Key_Enter, vbKeyReturn},  {Qt::Key_Shift, vbKeyShift},
    {Qt::Key_Control, vbKeyControl}, {Qt::Key_Alt, vbKeyMenu},     {Qt::Key_Pause, vbKeyPause},
    {Qt::Key_CapsLock, vbKeyCapital}, {Qt::Key_Escape, vbKeyEscape}, {Qt::Key_Space, vbKeySpace},
    {Qt::Key_PageUp, vbKeyPageUp},  {Qt::Key_PageDown, vbKeyPageDown}, {Qt::Key_End, vbKeyEnd},
    {Qt::Key_Home, vbKeyHome},      {Qt::Key_Left, vbKeyLeft},     {Qt::Key_Up, vbKeyUp},
    {Qt::Key_Right, vbKeyRight},    {Qt::Key_Down, vbKeyDown},     {Qt::Key_Insert, vbKeyInsert},
    {Qt::Key_Delete, vbKeyDelete},
};

} // namespace

int vbKeyCode(int key, Qt::KeyboardModifiers modifiers)
{
    // The keypad comes first because its digits have the same Qt keys as the top row: Key_5 gives
    // 101 with the keypad modifier and 53 without. Other keypad keys, such as Enter or the arrows,
    // fall through to the table.
    if (modifiers & Qt::KeypadModifier) {
        if (key >= Qt::Key_0 && key <= Qt::Key_9) return vbKeyNumpad0 + (key - Qt::Key_0);
        switch (key) {
        case Qt::Key_Asterisk: return vbKeyMultiply;
        case Qt::Key_Plus: return vbKeyAdd;
        case Qt::Key_Minus: return vbKeySubtract;
        case Qt::Key_Period: return vbKeyDecimal;
        case Qt::Key_Slash: return vbKeyDivide;
        default: break;
        }
    }
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return vbKeyA + (key - Qt::Key_A);
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return vbKey0 + (key - Qt::Key_0);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return vbKeyF1 + (key - Qt::Key_F1);
    for (const auto& [qt, vb] : kKeys)
        if (qt == key) return vb;
    return 0;
}

int vbKeyCode(const QKeyEvent* event) { return event ? vbKeyCode(event->key(), event->modifiers()) : 0; }

int qtKeyFromVb(int code)
{
    // Code 67 gives Key_C. Keypad codes, 96 to 111, match no range or table entry here and give 0.
    if (code >= vbKeyA && code < vbKeyA + 26) return Qt::Key_A + (code - vbKeyA);
    if (code >= vbKey0 && code < vbKey0 + 10) return Qt::Key_0 + (code - vbKey0);
    if (code >= vbKeyF1 && code < vbKeyF1 + 24) return Qt::Key_F1 + (code - vbKeyF1);
    for (const auto& [qt, vb] : kKeys)
        if (vb == code) return qt;
    return 0;
}

// The masks combine, so Shift with Ctrl gives 3; modifiers other than these three are dropped.
int vbShiftState(Qt::KeyboardModifiers modifiers)
{
    int shift = 0;
    if (modifiers & Qt::ShiftModifier) shift |= vbShiftMask;
    if (modifiers & Qt::ControlModifier) shift |= vbCtrlMask;
    if (modifiers & Qt::AltModifier) shift |= vbAltMask;
    return shift;
}

// Left and middle held together give 5; further buttons add nothing.
int vbButtons(Qt::MouseButtons buttons)
{
    int result = 0;
    if (buttons & Qt::LeftButton) result |= vbLeftButton;
    if (buttons & Qt::RightButton) result |= vbRightButton;
    if (buttons & Qt::MiddleButton) result |= vbMiddleButton;
    return result;
}

} // namespace ui
