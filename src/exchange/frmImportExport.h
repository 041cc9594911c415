#pragma once

#include "platform/ui/Form.h"

// The import and export dialog. For now an empty window.
class frmImportExport : public ui::Form {
    Q_OBJECT
public:
    frmImportExport();
};
