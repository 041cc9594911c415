#pragma once

#include "platform/ui/Form.h"

// The search window across the account's panels and diaries. For now an empty window.
class frmSearch : public ui::Form {
    Q_OBJECT
public:
    frmSearch();
};
