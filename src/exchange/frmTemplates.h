#pragma once

#include "platform/ui/Form.h"

// The templates manager. For now an empty window.
class frmTemplates : public ui::Form {
    Q_OBJECT
public:
    frmTemplates();
};
