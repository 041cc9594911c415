#pragma once

#include "platform/ui/Form.h"

// A panel's modal dialog that stays loaded between uses: the user's close
// box does what the dialog says (hide it, cancel, or press its Close
// button) instead of unloading it; only the program's own closing and code
// unload it.
class PanelDialog : public ui::Form {
    Q_OBJECT
public:
    using ui::Form::Form;

protected:
    // The user pressed the window's close box.
    virtual void CloseBoxClicked() = 0;
    void Form_QueryUnload(bool& cancel, ui::UnloadMode mode) override;
};
