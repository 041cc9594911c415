#pragma once

#include "platform/ui/Form.h"

#include <QString>

class QPushButton;
namespace ui {
class DateCombo;
}

// The go-to-date dialog of the daily diary's jump command: shown modally,
// it hands back the date the user picked. It only collects the date; the
// daily diary's editor judges and opens it.
class frmJump : public ui::Form {
    Q_OBJECT
public:
    frmJump();

    // The picked date in the locale's short date form; "" when none was
    // picked (cancelled, or closed with the close box).
    QString NewDate() const;

    ui::DateCombo* cboDate = nullptr;
    QPushButton* cmdGo = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    void Form_Load() override;
    void Form_Activate() override;
    // The close box acts as "Cancel": the dialog is hidden with no date and
    // stays loaded for its caller to read and unload.
    void Form_QueryUnload(bool& cancel, ui::UnloadMode mode) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void cmdGo_Click();
    void cmdCancel_Click();
};
