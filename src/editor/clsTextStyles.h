#pragma once

#include "editor/clsTextStyle.h"

#include <QString>
#include <memory>
#include <vector>

// The logged-in account's text styles ("Normal" among them), read from the
// database.
class clsTextStyles {
public:
    // Reads the account's styles that are not in the recycle bin.
    void LoadStyles(long userID);
    int Count() const { return static_cast<int>(styles_.size()); }
    // The style of that name (without regard to case), or nullptr.
    const clsTextStyle* Item(const QString& name) const;

private:
    std::vector<std::unique_ptr<clsTextStyle>> styles_;
};
