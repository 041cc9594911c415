#pragma once

#include "core/SaveOutcome.h"
#include "panels/PanelDialog.h"
#include "platform/ui/FocusPlace.h"

#include <QString>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class clsHoardbox;
namespace ui {
class RichTextBox;
}

// The modal dialog of the safe's entries: several new entries in a row, or
// the kind and details of one entry. Its OK writes through the safe panel
// that opened it; the dialog itself touches no table. The close box hides
// it; it stays loaded for the next use.
class frmNewSafe : public PanelDialog {
    Q_OBJECT
public:
    frmNewSafe();

    static constexpr int ModeAdd = 1;
    static constexpr int ModeEdit = 2;

    // The kinds offered in the name box, in their order.
    static const QStringList& SafePresetKinds();

    // The entry to edit, set before the edit mode.
    QString What;
    QString Data;
    // The panel the entries are written through; cleared when the form
    // unloads.
    clsHoardbox* SafePanel = nullptr;

    // Sets the dialog up for adding (1) or for editing What and Data (2).
    void SetMode(int mode);
    int Mode() const { return mode_; }
    // After SetMode: the boxes hold what the user had typed in them when the
    // lock closed the dialog, as the user's change, not yet saved; the focus,
    // the caret and the selection are where the user left them (`focus`), so
    // that what is typed next goes where it went before the lock.
    void TypedBack(const QString& what, const QString& details, const ui::FocusPlace& focus);
    // The user changed the kind or the details since the mode was set.
    bool Changed() const { return changed_; }

    QLabel* imgWizard = nullptr;
    QLabel* lblName = nullptr;
    QComboBox* cboWhat = nullptr;
    QLabel* lblDetails = nullptr;
    ui::RichTextBox* txtData = nullptr;
    QFrame* lblSplit = nullptr;
    QCheckBox* chkMultiple = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void CloseBoxClicked() override;
    void Form_Unload(bool& cancel) override;
    // The program ends, or the lock closes the dialog: what the user changed
    // in it is not stored (it was not confirmed with OK, or OK could not
    // store it); it goes to a recovery file, the details sealed as the safe
    // stores them. At the lock the safe panel also keeps the changed
    // details, sealed, and where the user was in the dialog, and gives the
    // entry back at the unlock.
    void Form_KeepTypedTextForEnd() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FillCombos();
    void CloseDialog();
    void cmdOK_Click();
    void cmdCancel_Click();
    void UserChanged();
    // Empties both boxes without counting as the user's edit.
    void ClearBoxes();
    // The boxes as the dialog filled them are what the user's changes are
    // measured from (the details only as a digest).
    void MarkFilled();

    int mode_ = 0;
    bool filling_ = false;
    bool changed_ = false;
    QString filledWhat_;
    QByteArray filledDetails_;
    // What this use's last OK came to.
    SaveOutcome::Confirmation confirmation_;
};
