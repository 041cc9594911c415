#pragma once

#include "platform/ui/Form.h"

class QListWidget;

// A window that is loaded but never shown: loading it enumerates the screen's
// font families into its sorted list and copies them into the font name list.
class frmFont : public ui::Form {
    Q_OBJECT
public:
    frmFont();

    // Keeps its names sorted without regard to case; keeps duplicates.
    QListWidget* List1;

protected:
    void Form_Load() override;
};
