#pragma once

namespace ui {
class RichTextBox;
}

// The account's auto-correct word list, applied while typing.
// One program-wide instance, created once the account has logged in.
class clsAutoCorrect {
public:
    // A key released in `box` (key code, modifier mask): a space replaces
    // the word before the caret by its correction.
    void DoKeyUp(ui::RichTextBox* box, int keyCode, int shift);
};
