// Saving the options dialog into the option objects, and the controls that
// act at once: the back colour swatch and the editor action buttons.
#include "periphery/frmOptions.h"
#include "periphery/frmOptionsSupport.h"

#include "core/ErrorInfo.h"
#include "core/ErrorSteps.h"
#include "core/Globals.h"
#include "core/SaveOutcome.h"
#include "core/StoredOptions.h"
#include "core/clsDBC.h"
#include "core/clsErrors.h"
#include "core/clsDateOptions.h"
#include "core/clsSecurityOptions.h"
#include "core/clsSpellOptions.h"
#include "core/clsUserOptions.h"
#include "core/modDeclarationsToolbars.h"
#include "editor/frmAutoCorrect.h"
#include "editor/frmEditStyles.h"
#include "mainwindow/frmContainer.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/ScreenPointer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <cmath>
#include <functional>
#include <limits>

namespace {

// Copies the dialog's controls into the shared option objects and stores them together, keeping
// the dialog open if the store fails. SaveSettings does the copying; StoreSettings then writes the
// options with a newly typed answer and puts the objects back on an exception. After a successful
// save the shown fields become the baseline in filled_, and Form_KeepTypedTextForEnd compares the
// screen with it to set unsaved changes aside. The colour swatch goes its own way: it stores as
// soon as a colour is chosen and returns to the former one on failure.
bool ticked(const QListWidget* list, int item) { return list->item(item)->checkState() == Qt::Checked; }

// The idle-lock delay typed or chosen, in whole minutes: rounded to the
// nearest whole number (a half to the even one), at least one minute, as
// a delay of none would lock the program again and again. Anything that
// is no number, or too large, fails and leaves the delay as it was.
long delayMinutes(const QString& text)
{
    bool number = false;
    const double value = text.trimmed().toDouble(&number);
    if (!number || !std::isfinite(value)) throw NumberedError(13, QStringLiteral("Type mismatch"));
    // With the default rounding mode "2.5" gives 2 and "3.5" gives 4.
    const double whole = std::nearbyint(value);
    // Tested before the cast, since converting a double that does not fit the integer type is
    // undefined. "1e10" fails here, while "-5" is in range and goes on.
    if (whole > std::numeric_limits<qint32>::max() || whole < std::numeric_limits<qint32>::min())
        throw NumberedError(6, QStringLiteral("Overflow"));
    // Zero and negative values end up as one minute: "0.4" rounds to 0 and gives 1, and "-5" gives
    // 1 as well.
    return std::max(1L, static_cast<long>(whole));
}

} // namespace

// Gives back whether the store succeeded; that result alone decides whether the dialog may close.
// The option objects are filled before StoreSettings runs, because it takes the values from them
// and not from the controls.
bool frmOptions::SaveSettings(bool closing)
{
    const auto step = [](const std::function<void()>& statement) {
        ErrorSteps::Logged("frmOptions.SaveSettings", statement, 999);
    };
    ui::setScreenPointer(ui::Pointer::ArrowHourglass);
    step([this] {
        clsUserOptions& user = need(gUserOptions);
        // The rows of lstProgram are addressed by fixed position, here and in the steps below,
        // which together use rows 0 to 13. Inserting or reordering entries in the list means
        // changing these numbers too, and each row must exist because ticked reads its item
        // directly.
        user.ConfirmDeletes(ticked(lstProgram, 0));
        user.ShowIconDescriptionsSB(ticked(lstProgram, 1));
        user.AutoBackup(ticked(lstProgram, 9));
        user.EnableSounds(ticked(lstProgram, 11));
        user.UseSystemSounds(ticked(lstProgram, 12));
        user.AutoCorrectText(chkAutoCorrect->isChecked());
        user.HotTracking(ticked(lstProgram, 13));
    });
    step([this] {
        clsSpellOptions& spell = need(gSpellOptions);
        spell.DictionaryLoadBritish(ticked(lstProgram, 2));
        spell.DictionaryLoadCustom(ticked(lstProgram, 3));
        spell.DictionaryLoadDanish(ticked(lstProgram, 4));
        spell.DictionaryLoadDutch(ticked(lstProgram, 5));
        spell.DictionaryLoadFrench(ticked(lstProgram, 6));
        spell.DictionaryLoadGerman(ticked(lstProgram, 7));
        spell.DictionaryLoadItalian(ticked(lstProgram, 8));
    });
    step([this] { need(gSecurityOptions).LatchOnMinimize(ticked(lstProgram, 10)); });
    step([this] { need(gSecurityOptions).LatchEnabled(chkUseLatch->isChecked()); });
    // A step of its own, so that a delay that is no number keeps only this setter from being
    // called, not the other security options.
    step([this] { need(gSecurityOptions).LatchTimeout(delayMinutes(cboLatchDelay->currentText())); });
    step([this] { need(gSecurityOptions).LatchPassbackRequired(chkLatchPassback->isChecked()); });
    step([this] { need(gSecurityOptions).FailSafeQuestion(txtQuestion->text()); });
    step([this] { need(gSecurityOptions).FailSafeUse(chkUseFailsafe->isChecked()); });
    step([this] { need(gSecurityOptions).PasswordsRequired(chkPasswordOnStart->isChecked()); });
    step([this] { need(gDateOptions).AutoOpenTodayForEdit(chkAutoOpenEdit->isChecked()); });
    // Stored at once, the failsafe answer with its question; when that
    // fails, the dialog stays with the user's choices on screen.
    const bool stored = confirmation_.Run([this] { return StoreSettings(); });
    // The new baseline is set before the unload, so that the saved values no longer count as
    // changes.
    if (stored) MarkFilled();
    if (closing && stored) step([this] { Unload(); });
    ui::setScreenPointer(ui::Pointer::Default);
    return stored;
}

// Runs the store and turns an exception into a message and a false result. On failure the option
// objects go back to their former values, but the controls are left alone so that the user can try
// again.
bool frmOptions::StoreSettings()
{
    // A new answer replaces the stored form the options hold; taken back
    // with everything else when the store fails.
    const QString heldAnswer = gSecurityOptions ? gSecurityOptions->FailSafeAnswer() : QString();
    // Tells a refused answer from other failures in the handler below. It is set just before the
    // throw, so an exception out of ChangeAnswer itself leaves it false and gets the general
    // message.
    bool answerRefused = false;
    try {
        StoredOptions::Store(ConnectedDatabase(), [&] {
            // Without a newly typed answer the stored one is not touched, and only the options are
            // written.
            if (!answerTyped_) return false;
            if (ChangeAnswer(txtAnswer->text())) return true;
            answerRefused = true;
            // A refusal is thrown rather than returned, so that it ends the store and takes the
            // same way back as any other failure.
            throw NumberedError(3020, QStringLiteral("The failsafe answer could not be changed."));
        });
    } catch (const std::exception& e) {
        StoredOptions::PutBack();
        if (gSecurityOptions) gSecurityOptions->FailSafeAnswer(heldAnswer);
        // Reset here because the messages below wait for the user, while SaveSettings resets the
        // pointer only after this method has returned.
        ui::setScreenPointer(ui::Pointer::Default);
        const QString kept = QStringLiteral("Nothing was changed. Your choices are still in this window: choose OK "
                                            "or Apply to try again, or Cancel to leave them.");
        const QString source = QStringLiteral("frmOptions.SaveSettings");
        if (!answerRefused) {
            SaveOutcome::Tell({0, source, kept}, ErrorInfo::from(e));
            return false;
        }
        if (gErrors) gErrors->ErrorRaise(999, source, QString(), true, ErrorInfo::from(e));
        SaveOutcome::Failed(ErrorInfo::from(e).description);
        ui::MsgBox(QStringLiteral("The failsafe answer could not be changed. The old answer is still in force.\n\n") +
                       kept,
                   ui::vbExclamation | ui::vbOKOnly, QStringLiteral("Options"));
        return false;
    }
    // Reached only after a successful store, so a failed one leaves the typed answer in its box
    // for the next try.
    if (answerTyped_) ShowAnswerMask();
    return true;
}

// Pairs each control's label with its value as text. The baseline and the later state both come
// from here, so a control added to this list is compared as well. The typed answer is left out on
// purpose.
std::vector<EndRecovery::Field> frmOptions::ShownFields() const
{
    const auto onOff = [](bool on) { return on ? QStringLiteral("On") : QStringLiteral("Off"); };
    std::vector<EndRecovery::Field> fields;
    for (int i = 0; i < lstProgram->count(); ++i)
        fields.push_back({lstProgram->item(i)->text(), onOff(ticked(lstProgram, i))});
    for (const QCheckBox* box : {chkAutoCorrect, chkAutoOpenEdit, chkUseLatch})
        fields.push_back({box->text(), onOff(box->isChecked())});
    fields.push_back({QStringLiteral("Latchkeep Delay (in min)"), cboLatchDelay->currentText()});
    for (const QCheckBox* box : {chkLatchPassback, chkPasswordOnStart, chkUseFailsafe})
        fields.push_back({box->text(), onOff(box->isChecked())});
    fields.push_back({QStringLiteral("FailSafe Question"), txtQuestion->text()});
    return fields;
}

void frmOptions::MarkFilled()
{
    ErrorSteps::Quietly([this] { filled_ = ShownFields(); });
}

// Compares the screen with the baseline and sets aside only what differs: if the delay was "5" and
// now reads "10", that one field is kept. A hidden dialog or one without differences keeps
// nothing.
void frmOptions::Form_KeepTypedTextForEnd()
{
    if (!isVisible()) return;
    const std::vector<EndRecovery::Field> now = ShownFields();
    const std::vector<EndRecovery::Field> changed = EndRecovery::Changed(filled_, now);
    if (changed.empty()) return;
    QString what = confirmation_.WhyNotSaved(QStringLiteral("Your changes to the options"), true);
    // The answer is a secret: it is not written to a file in the clear.
    if (answerTyped_) what += QStringLiteral(" The failsafe answer you typed is not kept: type it again.");
    EndRecovery::KeepAside(what, EndRecovery::AsTexts(QStringLiteral("Options"), changed));
    // Kept once.
    filled_ = now;
}

void frmOptions::lblColors_MouseDown()
{
    const auto step = [](const std::function<void()>& statement) {
        ErrorSteps::Logged("frmOptions.lblColors_MouseDown", statement, 999);
    };
    frmContainer::LatchFreshenIfLoaded();
    MarkDirty();
    ui::setScreenPointer(ui::Pointer::Hourglass);
    // Taken before the dialog opens, as the way back if the new colour cannot be stored.
    const qint32 before = swatchColor_;
    bool changed = false;
    step([&] {
        const std::optional<qint32> chosen =
            ui::hook().colorDialog(swatchColor_, QStringLiteral("Default Background Color for Editor"));
        if (!chosen) return;
        SetSwatchColor(*chosen);
        need(gUserOptions).DefaultBackColor(*chosen);
        // Set last, so that neither a cancelled dialog nor a failed setter leads to a store.
        changed = true;
    });
    // Chosen is confirmed: stored at once (Cancel keeps it). A colour that
    // cannot be stored is not kept: the swatch and the option show the
    // colour stored, and the user is told.
    if (changed) {
        try {
            StoredOptions::Store(ConnectedDatabase());
        } catch (const std::exception& e) {
            ErrorSteps::Quietly([&] {
                need(gUserOptions).DefaultBackColor(before);
                SetSwatchColor(before);
            });
            ui::setScreenPointer(ui::Pointer::Default);
            SaveOutcome::Tell({0, QStringLiteral("frmOptions.lblColors_MouseDown"),
                               QStringLiteral("The background colour was not changed: choose it again to try "
                                              "again.")},
                              ErrorInfo::from(e));
        }
    }
    ui::setScreenPointer(ui::Pointer::Default);
}

// Index 0 opens the text styles, 1 the auto-correct entries, and 2 rebuilds the toolbar files. Any
// other index only marks the dialog as changed.
void frmOptions::cmdEditAction_Click(int index)
{
    const auto step = [](const std::function<void()>& statement) {
        ErrorSteps::Logged("frmOptions.cmdEditAction_Click", statement, 999);
    };
    frmContainer::LatchFreshenIfLoaded();
    MarkDirty();
    ui::setScreenPointer(ui::Pointer::Hourglass);
    switch (index) {
    case 0:
        step([] { ui::defaultInstance<frmEditStyles>().Show(ui::vbModal); });
        // The styles window is modal, so this runs after it has closed and picks up what was
        // edited there.
        step([this] { FillTextStyles(); });
        break;
    case 1:
        step([] { ui::defaultInstance<frmAutoCorrect>().Show(ui::vbModal); });
        break;
    case 2:
        step([] { modDeclarations::RecreateToolbarFiles(); });
        break;
    default:
        break;
    }
    ui::setScreenPointer(ui::Pointer::Default);
}
