#pragma once

#include "platform/ui/Form.h"

#include <array>

class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;

// The dialog of the editors' web-link command: a title, a scheme and an
// address. OK hides it, so the caller reads the fields and the next opening
// shows them again; Cancel (and the close box) unloads it, so the caller
// finds it gone and the next opening is blank.
class frmAddNet : public ui::Form {
    Q_OBJECT
public:
    frmAddNet();

    // 0 OK, 1 Cancel.
    void cmdAction_Click(int index);

    std::array<QLabel*, 2> lblCaptions{};
    QLineEdit* txtTitle = nullptr;
    QComboBox* cboPrefix = nullptr;
    QLineEdit* txtURL = nullptr;
    QLabel* imgNet = nullptr;
    std::array<QPushButton*, 2> cmdAction{};

protected:
    void Form_Load() override;
    void Form_QueryUnload(bool& cancel, ui::UnloadMode mode) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A full stop typed into the title: refused with a message.
    bool txtTitle_KeyDown(QKeyEvent* event);
    void txtURL_GotFocus();
};
