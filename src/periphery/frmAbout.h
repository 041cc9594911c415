#pragma once

#include "platform/ui/Form.h"

// The about box. For now an empty window.
class frmAbout : public ui::Form {
    Q_OBJECT
public:
    frmAbout();
};
