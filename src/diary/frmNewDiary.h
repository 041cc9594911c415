#pragma once

#include "platform/ui/Form.h"

#include <array>

class QRadioButton;

// The new-diary dialog. For now it offers the diary's type and creates nothing.
class frmNewDiary : public ui::Form {
    Q_OBJECT
public:
    frmNewDiary();

    // True when the dialog created a diary.
    bool IsDirty() const { return dirty_; }

    // The diary's type: 0 daily, 1 free-form.
    std::array<QRadioButton*, 2> optType{};

private:
    bool dirty_ = false;
};
