#pragma once

#include "accounts/clsLoginClass.h"
#include "platform/ui/Form.h"
#include "platform/ui/ImageList.h"

#include <QString>
#include <memory>
#include <optional>

namespace ui {
class CommandBar;
class CommandBarTool;
class ListView;
class StatusBar;
} // namespace ui

// The first window: the accounts as large icons. A double click logs in
// (with the password, or the failsafe answer after a wrong one); the list
// also creates accounts, opens the help, and deletes, undeletes and renames
// accounts. A good log-in closes it and shows the splash; a failed one ends
// the program.
class frmLogin : public ui::Form {
    Q_OBJECT
public:
    frmLogin();
    ~frmLogin() override;

    // Logs in to `userName` (default: the selected item) with `password`
    // (default: asked for, unless the account has none).
    void DoLogin(const std::optional<QString>& userName = std::nullopt,
                 const std::optional<QString>& password = std::nullopt);

    ui::ListView* lvwLogin;
    ui::ImageList imglstLogin;
    ui::StatusBar* stbLogin;
    ui::CommandBar* abLogin;
    std::unique_ptr<clsLoginClass> LoginClass;
    int ClickedItemIndex = 0;

    // The hint the status bar shows for the item under the pointer.
    QString HintFor(double x, double y) const;

protected:
    void Form_Load() override;
    void Form_QueryUnload(bool& cancel, ui::UnloadMode mode) override;
    void Form_Unload(bool& cancel) override;
    void Form_Resize() override;

private:
    void BuildBar();
    void DoNewDiary();
    void ShowLoginHelp();
    void EndAfterFailedLogin();

    void abLogin_Click(ui::CommandBarTool* tool);
    void lvwLogin_AfterLabelEdit(int& cancel, QString& newString);
    void lvwLogin_DblClick();
    void lvwLogin_KeyDown(int keyCode, int shift);
    void lvwLogin_KeyUp(int keyCode, int shift);
    void lvwLogin_MouseDown(int button, int shift, double x, double y);
    void lvwLogin_MouseMove(int button, int shift, double x, double y);
    void lvwLogin_MouseUp(int button, int shift, double x, double y);
};
