#pragma once

#include "platform/ui/Form.h"

// The find and replace window for the panel in front. For now an empty
// window that shows its mode in its caption.
class frmFind : public ui::Form {
    Q_OBJECT
public:
    frmFind();

    // 1 find ("Find"), any other value find and replace ("Find/Replace").
    void FindMode(int mode);

protected:
    void Form_Load() override;
};
