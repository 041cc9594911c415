#pragma once

#include "platform/ui/Form.h"

class QComboBox;
class QPushButton;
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

    // 0 opens the text style editor and then refills the list of styles;
    // 1 opens the auto-correct editor.
    void cmdEditAction_Click(int index);
    // Lists the account's text styles in cboEdit0, the first one selected.
    void FillTextStyles();

    QTabWidget* tabOptions;
    QComboBox* cboEdit0 = nullptr;
    QPushButton* cmdEditAction0 = nullptr;
    QPushButton* cmdEditAction1 = nullptr;

protected:
    void Form_Load() override;
};
