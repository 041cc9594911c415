#pragma once

#include "platform/ui/Form.h"

// The diary manager: renames and deletes the account's diaries. For now an
// empty window that changes nothing.
class frmDiaryMgr : public ui::Form {
    Q_OBJECT
public:
    frmDiaryMgr();

    // True when the dialog created, renamed or deleted a diary.
    bool IsDirty() const { return dirty_; }

private:
    bool dirty_ = false;
};
