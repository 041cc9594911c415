#pragma once

#include "platform/ui/Form.h"

#include <QString>

// The go-to-date dialog of the daily diary's jump command: shown modally,
// it hands back the date the user picked.
class frmJump : public ui::Form {
    Q_OBJECT
public:
    frmJump();

    // The picked date as text; "" when none was picked (cancelled).
    QString NewDate() const;
};
