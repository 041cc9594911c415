#pragma once

#include "core/EndRecovery.h"
#include "core/SaveOutcome.h"
#include "core/StoredRow.h"
#include "panels/PanelDialog.h"

#include <QDate>
#include <QString>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
namespace ui {
class DateCombo;
class RichTextBox;
}

// One goal as the goal dialog takes and gives it.
struct GoalFields {
    qint32 EntryID = 0;
    QString GoalName;
    QString GoalDescription;
    QDate GoalDueDate;  // invalid: no due date
    qint16 Status = 1;  // 1 Not Started, 2 Started, 3 Finished, 4 Cancelled
};

// What the goal dialog writes through: the goals panel that opened it.
// Both throw when the goal could not be written; the dialog then stays with
// the goal on screen (see SaveOutcome).
class GoalDialogOwner {
public:
    virtual ~GoalDialogOwner() = default;
    // A new goal of the logged-in account, name and description trimmed.
    virtual void AddGoal(const GoalFields& goal) = 0;
    // The changed goal `goal.EntryID`, as typed; the owner then reloads
    // its list. What came of the save: anything but Written or Unchanged
    // keeps the dialog open.
    virtual StoredRow::Saved UpdateGoal(const GoalFields& goal) = 0;
};

// The modal dialog of a new goal ("NEW": several in a row with "Add
// Multiple Goals") or of a goal's properties ("EDIT"). The close box hides
// it; it stays loaded for the next use.
class frmNewGoal : public PanelDialog {
    Q_OBJECT
public:
    frmNewGoal();

    // The panel the goal is written through; cleared when the form unloads.
    GoalDialogOwner* Goals = nullptr;
    // While set, filling the fields leaves the dialog unchanged; cleared
    // when the dialog is activated.
    bool Loading = false;

    // The stored values: reading gives what was last set, not what the
    // user typed since (that is Entered()). Setting one also shows it.
    qint32 EntryID() const { return fields_.EntryID; }
    void SetEntryID(qint32 id) { fields_.EntryID = id; }
    QDate GoalDueDate() const { return fields_.GoalDueDate; }
    void SetGoalDueDate(const QDate& date);
    QString GoalDescription() const { return fields_.GoalDescription; }
    void SetGoalDescription(const QString& text);
    qint16 Status() const { return fields_.Status; }
    void SetStatus(qint16 status);
    QString GoalName() const { return fields_.GoalName; }
    void SetGoalName(const QString& name);
    QString Mode() const { return mode_; }
    void SetMode(const QString& mode);

    // Sets every stored value from a goal's row, as the properties of a
    // goal need them.
    void SetFields(const GoalFields& goal);
    // The fields as the user has them now, untrimmed, with the stored
    // EntryID.
    GoalFields Entered() const;
    // The user changed the goal since the dialog was set up.
    bool IsDirty() const { return dirty_; }

    QLabel* lblCaption = nullptr;
    QLineEdit* txtGoalName = nullptr;
    QLabel* lblDescription = nullptr;
    ui::RichTextBox* txtDescription = nullptr;
    ui::DateCombo* cboDate = nullptr;
    QLabel* lblStatus = nullptr;
    QComboBox* cboStatus = nullptr;
    QCheckBox* chkMultiple = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdClose = nullptr;
    QLabel* imgWizard = nullptr;
    QFrame* lblSplit = nullptr;

protected:
    void Form_Load() override;
    void Form_Activate() override;
    void CloseBoxClicked() override;
    void Form_Unload(bool& cancel) override;
    // The program ends while the dialog is open: what the user changed in
    // it is not stored (it was not confirmed with OK, or OK could not store
    // it); it goes to a recovery file.
    void Form_KeepTypedTextForEnd() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The fields as they stand, labelled as a recovery file names them.
    std::vector<EndRecovery::Field> ShownFields() const;
    // The fields as the dialog filled them are what the user's changes are
    // measured from.
    void MarkFilled();
    void HideAndClear();
    void FillStatusList();
    void cmdOK_Click();
    void cmdClose_Click();
    void AddNewGoal();
    void UserChanged();
    void txtDescription_KeyUp(int& keyCode, int shift);

    GoalFields fields_;
    QString mode_;
    bool dirty_ = false;
    std::vector<EndRecovery::Field> filled_;
    // What this use's last OK came to.
    SaveOutcome::Confirmation confirmation_;
    // Code is filling the controls: their change events are not the user's.
    int filling_ = 0;
};
