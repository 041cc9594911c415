#pragma once

#include "platform/ui/Form.h"

class QTabWidget;

// The options dialog: General, Dates, Security, User-Defined Strings and
// Spelling tabs. For now the tabs are empty pages.
class frmOptions : public ui::Form {
    Q_OBJECT
public:
    frmOptions();

    // Selects a tab (1 to 5) before the dialog is shown.
    void TabSwitchTo(int index);
    int CurrentTab() const;

    QTabWidget* tabOptions;
};
