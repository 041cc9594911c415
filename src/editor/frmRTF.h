#pragma once

#include "platform/ui/Form.h"

namespace ui {
class RichTextBox;
}

// A window that is never shown, holding a rich text box for work on rich text
// off screen (plain text of an entry, empty checks, conversions). Use the
// program-wide instance (ui::defaultInstance<frmRTF>()) and unload it when
// done, so that the next use starts again in the account's style "Normal".
class frmRTF : public ui::Form {
    Q_OBJECT
public:
    frmRTF();

    ui::RichTextBox* rtfUse;

protected:
    void Form_Load() override;
};
