#pragma once

#include "platform/ui/Form.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <array>

// "New Account Wizard": five panels (welcome, account name, password,
// failsafe question, confirmation) that collect a new account's entries;
// Finish creates the account and hides the wizard, which ends its modal
// show. The password and the failsafe answer are each typed twice into
// masked boxes, and Finish creates nothing while the two differ. The log-in
// window then reads UserNameGet and PasswordGet.
class frmNewAccount : public ui::Form {
    Q_OBJECT
public:
    frmNewAccount();

    // The created account's user name as stored; "" when none was created.
    QString UserNameGet() const { return msNewUserName; }
    // The password the created account was given (without the blanks at
    // either end, "" when it has none), so that it can be logged in at once.
    QString PasswordGet() const { return msNewPassword; }

    void cmdAction_Click(int index);
    void chkSecurity_Click(int index);

    std::array<QFrame*, 5> picPanel{};
    std::array<QFrame*, 2> picSubPanel{};
    std::array<QCheckBox*, 2> chkSecurity{};
    QLineEdit* txtUserName = nullptr;
    QLineEdit* txtPassword = nullptr;
    // The password typed a second time.
    QLineEdit* txtConfirmPassword = nullptr;
    std::array<QLineEdit*, 2> txtFailSafe{};
    // The failsafe answer typed a second time.
    QLineEdit* txtConfirmAnswer = nullptr;
    QTextEdit* rtfFinish = nullptr;
    // 0 Finish, 1 Next, 2 Previous, 3 Help.
    std::array<QPushButton*, 4> cmdAction{};
    QLabel* imgWizard = nullptr;
    std::array<QLabel*, 14> lblMessages{};
    QLabel* lblConfirmPassword = nullptr;
    QLabel* lblConfirmAnswer = nullptr;

    // Where a panel stands while it is shown and while it is put away (twips).
    static constexpr double kShownLeft = 2280;
    static constexpr double kShownTop = 120;
    static constexpr double kHiddenLeft = -15500;
    static constexpr double kHiddenTop = -15500;

protected:
    void Form_Load() override;
    void Form_QueryUnload(bool& cancel, ui::UnloadMode mode) override;

private:
    void EnableButtons(int panel);
    void ShowPanel(int panel);
    void DoCreateAccount();
    void DoConfirmReport();

    int miPanel = 0;
    QString msNewUserName;
    QString msNewPassword;
};
