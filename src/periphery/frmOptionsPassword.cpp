// The password and the failsafe answer: both are stored hashed, together
// with the safe key's wrap under them, in one transaction (the answer with
// the question and the other options of the dialog).
#include "periphery/frmOptions.h"

#include "accounts/SafeKey.h"
#include "accounts/frmPassword.h"
#include "core/ErrorInfo.h"
#include "core/ErrorSteps.h"
#include "core/Globals.h"
#include "core/clsDBC.h"
#include "core/clsUserOptions.h"
#include "mainwindow/frmContainer.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/ScreenPointer.h"

#include <QLineEdit>
#include <QPointer>
#include <functional>

namespace {

// Changes the logged-in account's password or answer; false when nothing
// changed.
bool changeSecret(SafeKey::Secret kind, const QString& secret)
{
    if (!gDBC || !gDBC->Database() || !gUserOptions)
        throw NumberedError(91, QStringLiteral("Object variable not set"));
    return SafeKey::ChangeSecret(*gDBC->Database(), static_cast<qint32>(gUserOptions->UserID()), kind, secret);
}

} // namespace

void frmOptions::cmdChangePassword_Click()
{
    const auto step = [](const std::function<void()>& statement) {
        ErrorSteps::Logged("frmOptions.cmdChangePassword_Click", statement, 999);
    };
    frmContainer::LatchFreshenIfLoaded();
    ui::setScreenPointer(ui::Pointer::Hourglass);
    MarkDirty();
    QPointer<frmPassword> prompt;
    step([&] {
        prompt = &ui::defaultInstance<frmPassword>();
        prompt->Mode(frmPassword::ModeChangePassword);
    });
    const bool modal = IsModalShown();
    step([this] { Hide(); });
    step([&] {
        if (prompt) prompt->Show(ui::vbModal);
    });
    std::optional<QString> typed;
    step([&] {
        if (prompt) typed = prompt->Results();
    });
    // Only OK gives a new password; a cancelled prompt leaves it alone.
    if (typed) {
        step([&] {
            if (!changeSecret(SafeKey::Secret::Password, *typed))
                ui::MsgBox(QStringLiteral("The password could not be changed. The old password is still in force."),
                           ui::vbExclamation | ui::vbOKOnly, QStringLiteral("Change Password"));
        });
    }
    step([&] {
        if (prompt) prompt->Unload();
    });
    ui::setScreenPointer(ui::Pointer::Default);
    step([this, modal] { Show(modal ? ui::vbModal : ui::vbModeless); });
}

bool frmOptions::AnswerConfirmed()
{
    if (!answerTyped_ || txtAnswer->text() == txtConfirmAnswer->text()) return true;
    ui::MsgBox(QStringLiteral("The two failsafe answers you typed are not the same. Type the answer again in both "
                              "boxes.\n\nNothing has been changed."),
               ui::vbExclamation | ui::vbOKOnly, QStringLiteral("FailSafe Login Backup"));
    TabSwitchTo(3);
    txtAnswer->clear();
    txtConfirmAnswer->clear();
    txtAnswer->setFocus();
    return false;
}

bool frmOptions::ChangeAnswer(const QString& answer) { return changeSecret(SafeKey::Secret::Answer, answer); }
