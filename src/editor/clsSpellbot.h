#pragma once

#include <QPointer>

namespace ui {
class RichTextBox;
}

// The spelling check of a rich text box. One program-wide instance, created
// with the main window.
class clsSpellbot {
public:
    // The box the next check works on.
    ui::RichTextBox* moTargetBox() const { return target_; }
    void moTargetBox(ui::RichTextBox* box) { target_ = box; }
    // Checks the spelling of the target box.
    void DoSpellCheck();

private:
    QPointer<ui::RichTextBox> target_;
};
