#pragma once

#include "platform/ui/Form.h"

#include <QDateTime>
#include <QIcon>
#include <array>
#include <vector>

class QLabel;
class QPushButton;

namespace ui {
class TrayIcon;
}

// The tray window of the idle lock: while it is loaded the main window is
// hidden and only its tray icon remains. Double-clicking the icon or its
// menu's "&Restore" brings the main window back (asking for the password
// when the options say so); "E&xit" ends the program. Where the desktop
// has no notification area the window itself is shown instead: a small
// window with the same two commands and nothing of the account's content.
class frmHidden : public ui::Form {
    Q_OBJECT
public:
    frmHidden();

    // The window state the main window gets back on unlock (0 normal,
    // 2 maximized).
    int ParentLastWindowState = 0;

    // The times of the wrong passwords typed since the lock engaged; the
    // text typed is never kept.
    const std::vector<QDateTime>& FailedAttempts() const { return failedAttempts_; }

    // The tray's menu: 0 "&Restore", 1 a separator, 2 "E&xit".
    void mnuPopupItem_Click(int index);
    // A double-click on the tray icon.
    void Tray_DoubleClick();

    ui::TrayIcon* Tray;
    // The tray's pictures: 0 the normal icon, 1 the alert icon.
    std::array<QIcon, 2> imgIcon;
    // Shown where there is no notification area.
    QLabel* picIcon;
    QLabel* lblProtected;
    QPushButton* cmdRestore;
    QPushButton* cmdExit;

protected:
    void Form_Load() override;
    void Form_Resize() override;
    void Form_QueryUnload(bool& cancel, ui::UnloadMode mode) override;
    void Form_Unload(bool& cancel) override;

private:
    void RestoreApp();
    void Restore();
    void SecurityBreached();
    QString alertText() const;

    std::vector<QDateTime> failedAttempts_;
};
