// Filling the options dialog from the account's option objects.
#include "periphery/frmOptions.h"
#include "periphery/frmOptionsSupport.h"

#include "accounts/AccountSecret.h"
#include "core/ErrorSteps.h"
#include "core/Globals.h"
#include "core/clsDateOptions.h"
#include "core/clsSecurityOptions.h"
#include "core/clsSpellOptions.h"
#include "core/clsUserOptions.h"
#include "editor/clsTextStyles.h"
#include "platform/ui/OleColor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <functional>

namespace {

// The item must be a row that BuildProgramTab added, as item() returns null for any other. Once
// the signals are connected, a changed tick also runs lstProgram_Click.
void tick(QListWidget* list, int item, bool on)
{
    list->item(item)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

// Colours the Window role, which shows only because both swatches were laid out with
// autoFillBackground on.
void paintBack(QLabel* sample, qint32 color)
{
    QPalette palette = sample->palette();
    palette.setColor(QPalette::Window, ui::oleColor(color));
    sample->setPalette(palette);
}

} // namespace

// The numbers given to tick are rows of the list in BuildProgramTab and follow its captions, not
// the option objects: 9 is the backup, 10 the Latchkeep on minimize. Inserting a caption there
// shifts every later number here.
void frmOptions::FillCurrentValues()
{
    const auto step = [](const std::function<void()>& statement) {
        ErrorSteps::Logged("frmOptions.FillCurrentValues", statement, 999);
    };
    step([this] {
        const clsUserOptions& user = need(gUserOptions);
        tick(lstProgram, 0, user.ConfirmDeletes());
        tick(lstProgram, 1, user.ShowIconDescriptionsSB());
        tick(lstProgram, 9, user.AutoBackup());
        tick(lstProgram, 11, user.EnableSounds());
        tick(lstProgram, 12, user.UseSystemSounds());
        tick(lstProgram, 13, user.HotTracking());
    });
    step([this] { SetSwatchColor(static_cast<qint32>(need(gUserOptions).DefaultBackColor())); });
    step([this] { chkAutoCorrect->setChecked(need(gUserOptions).AutoCorrectText()); });
    step([this] {
        const clsSpellOptions& spell = need(gSpellOptions);
        tick(lstProgram, 2, spell.DictionaryLoadBritish());
        tick(lstProgram, 3, spell.DictionaryLoadCustom());
        tick(lstProgram, 4, spell.DictionaryLoadDanish());
        tick(lstProgram, 5, spell.DictionaryLoadDutch());
        tick(lstProgram, 6, spell.DictionaryLoadFrench());
        tick(lstProgram, 7, spell.DictionaryLoadGerman());
        tick(lstProgram, 8, spell.DictionaryLoadItalian());
    });
    step([this] { tick(lstProgram, 10, need(gSecurityOptions).LatchOnMinimize()); });
    step([this] {
        chkUseLatch->setChecked(need(gSecurityOptions).LatchEnabled());
        // The box starts unticked, and setChecked(false) then emits no toggled signal, so
        // chkUseLatch_Click does not run and the delay is disabled here.
        if (!chkUseLatch->isChecked()) cboLatchDelay->setEnabled(false);
    });
    // Sets the text and not a list index, so a stored 20, which the list does not offer, still
    // shows as 20.
    step([this] { cboLatchDelay->setEditText(QString::number(need(gSecurityOptions).LatchTimeout())); });
    step([this] { chkLatchPassback->setChecked(need(gSecurityOptions).LatchPassbackRequired()); });
    step([this] { txtQuestion->setText(need(gSecurityOptions).FailSafeQuestion()); });
    step([this] { ShowAnswerMask(); });
    // Ticking the box runs chkUseFailsafe_Click, which enables the question and answer boxes; when
    // the option is off they stay greyed as laid out.
    step([this] { chkUseFailsafe->setChecked(need(gSecurityOptions).FailSafeUse()); });
    step([this] { chkPasswordOnStart->setChecked(need(gSecurityOptions).PasswordsRequired()); });
    step([this] { lstProgram->setCurrentRow(0); });
    step([this] { chkAutoOpenEdit->setChecked(need(gDateOptions).AutoOpenTodayForEdit()); });
    step([this] { PopulateUDSValues(true); });
    step([this] { FillTextStyles(); });
    step([this] { FillRatings(); });
}

void frmOptions::ShowAnswerMask()
{
    // Only whether an answer is stored shows, never the stored form.
    const bool stored = gSecurityOptions && AccountSecret::IsSet(need(gSecurityOptions).FailSafeAnswer());
    // With an answer stored, both boxes get the same mask and the first editing key clears them.
    // With none, or without option objects, both are empty and typing starts at once.
    txtAnswer->setText(stored ? kAnswerMask : QString());
    txtConfirmAnswer->setText(txtAnswer->text());
    answerMasked_ = stored;
    answerTyped_ = false;
}

void frmOptions::FillTextStyles()
{
    const auto step = [](const std::function<void()>& statement) {
        ErrorSteps::Logged("frmOptions.FillTextStyles", statement, 999);
    };
    // Emptied first, so filling again does not list the styles twice.
    step([this] { cboEdit[0]->clear(); });
    step([this] {
        if (!gTextStyles) return;
        for (const auto& style : *gTextStyles) cboEdit[0]->addItem(style->StyleName);
    });
    step([this] {
        if (cboEdit[0]->count() > 0) cboEdit[0]->setCurrentIndex(0);
    });
}

// Keeps the number as given beside the painted colour, so that SwatchColor() returns the stored
// value and not one converted for the screen.
void frmOptions::SetSwatchColor(qint32 color)
{
    swatchColor_ = color;
    paintBack(lblColors, color);
}

void frmOptions::SetRatingColor(qint32 color)
{
    ratingColor_ = color;
    paintBack(picRatingColor, color);
}
