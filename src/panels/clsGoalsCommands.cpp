// The goals panel's commands: a new goal and a goal's properties through the
// goal dialog, the change of state of the selected goals, and the writing of
// one goal.
#include "panels/clsGoals.h"

#include "core/ErrorInfo.h"
#include "core/ErrorSteps.h"
#include "core/Globals.h"
#include "core/SaveOutcome.h"
#include "core/clsDBC.h"
#include "core/clsErrors.h"
#include "core/clsUserOptions.h"
#include "core/modDeclarationsEdit.h"
#include "core/modDeclarationsText.h"
#include "core/modGen.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/os/Clock.h"
#include "platform/ui/CommandBar.h"
#include "platform/ui/CommandBarTool.h"
#include "platform/ui/ListItem.h"
#include "platform/ui/ListView.h"
#include "platform/ui/ScreenPointer.h"

#include <vector>

namespace {

constexpr long kAddFailed = 4;
constexpr long kUpdateFailed = 6;
constexpr long kObjectNotSet = 91;
// A state code is the state plus this.
constexpr long kStateCodeOffset = 3;

// Gives the present time as formatted text, not as a date value; the goals' DateCreated and
// DateUpdated are both written in this form.
QString now() { return modDeclarations::FormatGeneralDate(db::Value(os::Clock::now())); }

// An invalid date becomes an empty value, the reverse of DoProps and GetProperties, which turn a
// null DateDue into an invalid QDate. A goal without a due date thus passes through the dialog
// unchanged.
db::Value dateValue(const QDate& date) { return date.isValid() ? db::Value(date) : db::Value(); }

// The dialog no longer writes through the panel once it is put away.
void releaseDialog()
{
    // Asks only for a dialog that is already loaded; there may be none, hence the test before its
    // pointer to the panel is cleared.
    if (frmNewGoal* dialog = ui::loadedInstance<frmNewGoal>()) dialog->Goals = nullptr;
}

} // namespace

// The dialog is modal, so what follows Show runs once the user has closed it. Any goal added by
// then was written through AddGoal, which does not reload the list itself; the reload here makes
// it appear.
void clsGoals::DoNew()
{
    ui::setScreenPointer(ui::Pointer::Hourglass);
    ErrorSteps::Quietly([this] {
        frmNewGoal& dialog = ui::defaultInstance<frmNewGoal>();
        dialog.SetMode(QStringLiteral("NEW"));
        // Has to be set before Show: the dialog calls AddGoal through this pointer while Show is
        // still running.
        dialog.Goals = this;
        dialog.Show(ui::vbModal);
        modGen::ResetBarHooks();
        releaseDialog();
        // Reloaded even when nothing was added.
        GetData();
        // Follows the reload so that the edit tools are judged by the rows now in the list, for
        // instance after the first goal was added to an empty one.
        modDeclarations::EnableEditTools(DataPresent());
    });
    ui::setScreenPointer(ui::Pointer::Default);
}

// Opens the selected goal in the dialog. editing_ is filled before the dialog shows and emptied
// after it closes, because UpdateGoal(const GoalFields&) looks at it to choose how to save. The
// steps are logged one by one, so a failure while showing the dialog still reaches the clean-up at
// the end.
void clsGoals::DoProps()
{
    WithSelectedRow([this](ui::ListItem& item) {
        editing_ = OpenStored("DoProps", StoredGoal(), item);
        if (!editing_) return;
        // The dialog shows the goal as stored: its line breaks, a missing due
        // date and its state.
        GoalFields goal;
        Logged("DoProps", [&] {
            goal.EntryID = static_cast<qint32>(editing_->Key());
            goal.GoalName = editing_->Stored(QStringLiteral("GoalName")).asText();
            goal.GoalDescription = editing_->Stored(QStringLiteral("Description")).asText();
            const db::Value due = editing_->Stored(QStringLiteral("DateDue"));
            goal.GoalDueDate = due.isNull() ? QDate() : due.toDateTime().date();
            const db::Value status = editing_->Stored(QStringLiteral("Status"));
            // A null state counts as 0. With a stored 2 StatusKey finds a key and 2 is passed on;
            // with a stored 9 the key is empty and 0 is passed instead.
            const long state = status.isNull() ? 0 : static_cast<long>(status.toLong());
            // A state out of range selects nothing: the dialog keeps the one it showed.
            goal.Status = static_cast<qint16>(StatusKey(state).isEmpty() ? 0 : state);
        });
        Logged("DoProps", [&] {
            frmNewGoal& dialog = ui::defaultInstance<frmNewGoal>();
            dialog.SetMode(QStringLiteral("EDIT"));
            dialog.Goals = this;
            dialog.Loading = true;
            dialog.SetFields(goal);
            dialog.Show(ui::vbModal);
        });
        Logged("DoProps", [] { modGen::ResetBarHooks(); });
        // Released before editing_ is emptied, so the dialog has no way to the panel once the goal
        // it was opened on is gone.
        releaseDialog();
        editing_.reset();
    });
}

// Built on the first call and shared afterwards. It lists the four columns the dialog can change,
// under the same names that DoProps reads and UpdateGoal saves; DateUpdated is not among them, as
// UpdateGoal hands it to Save separately.
const StoredRow::Table& clsGoals::StoredGoal()
{
    static const StoredRow::Table table{QStringLiteral("GOAL_MANAGER"),
                                        QStringLiteral("EntryID"),
                                        QStringLiteral("UserID"),
                                        {{QStringLiteral("GoalName"), QStringLiteral("Goal Name"), {}},
                                         {QStringLiteral("Description"), QStringLiteral("Description"), {}},
                                         {QStringLiteral("DateDue"), QStringLiteral("Date Due"), {}},
                                         {QStringLiteral("Status"), QStringLiteral("Status"), {}}},
                                        QStringLiteral("Goals")};
    return table;
}

// Marks the tool first, then writes the selected goals in one transaction, and touches their icons
// only after the commit. The list and bar are reloaded from the stored rows if the write did not
// go through.
void clsGoals::ChangeStatus(const QString& toolName)
{
    ui::setScreenPointer(ui::Pointer::Hourglass);
    const long state = StateOfTool(toolName);
    // The Started tool gives state 2 and code 5, which WriteGoal turns back into 2. Any other tool
    // gives 0 for both, and a code of 0 makes the count below 0, so no goal is written.
    const long code = state ? state + kStateCodeOffset : 0;
    Logged("ChangeStatus", [&] {
        // All checks are cleared before the one tool is checked, so two states are never shown as
        // chosen together.
        ClearStatusChecks();
        if (ui::CommandBarTool* tool = Bar() ? Bar()->FindTool(toolName) : nullptr) tool->SetChecked(true);
    });
    const QString key = StatusKey(state);
    ui::ListView* list = List();
    const int count = list && code ? list->ListItems().Count() : 0;
    // Each selected goal whose row is there, all of them or none; their
    // icons show the state once it is stored. The list keeps its other
    // cells until the next reload.
    std::vector<ui::ListItem*> changed;
    // With nothing to go through, the test ends at the count: no transaction is opened, the result
    // counts as stored, and the icon loop finds an empty vector.
    const bool stored =
        count == 0 ||
        SaveOutcome::Closes(SaveReport(kUpdateFailed, "ChangeStatus",
                                       QStringLiteral("The state of the goals was not changed: ")),
                            [&] {
                                // Covers the whole loop. If WriteGoal throws on the third goal,
                                // commit() is not reached and the first two are not kept either.
                                db::Transaction transaction(ConnectedDatabase(), db::Transaction::Lock::Immediate);
                                for (int i = 1; i <= count; ++i) {
                                    ui::ListItem* item = list->ListItems().Item(i);
                                    // Items without a row are passed over here, before WriteGoal
                                    // would silently return for them, so that they do not end up
                                    // in the changed list and get a new icon.
                                    if (!item->Selected() || !FindRow(*item)) continue;
                                    // WriteGoal is called rather than UpdateGoal, which logs a
                                    // failure and returns normally: the loop would then go on and
                                    // commit only part of the goals. The item's tag holds the
                                    // EntryID.
                                    WriteGoal(item->Tag().toLong(), code, std::nullopt, std::nullopt, std::nullopt,
                                              std::nullopt);
                                    changed.push_back(item);
                                }
                                transaction.commit();
                                return StoredRow::Saved::Written;
                            });
    if (stored) {
        // Each item has its own logged step, so one icon that cannot be set does not keep the
        // others from being updated.
        for (ui::ListItem* item : changed)
            Logged("ChangeStatus", [&] {
                item->SetIcon(key);
                item->SetSmallIcon(key);
            });
    } else {
        // Nothing was changed (the user was told): the list and the bar show
        // the goals as stored.
        GetData();
    }
    ui::setScreenPointer(ui::Pointer::Default);
}

// The overload with separate fields, for callers that expect no exception: a failure ends in the
// log. Callers that must know whether the write succeeded use WriteGoal.
void clsGoals::UpdateGoal(long entryID, std::optional<long> stateCode, std::optional<QString> description,
                          std::optional<QDate> dueDate, std::optional<QString> goalName, std::optional<long> state)
{
    Logged("UpdateGoal", [&] { WriteGoal(entryID, stateCode, description, dueDate, goalName, state); });
}

// Treats two cases differently: without open rows it throws, but a goal that the open rows do not
// hold is passed over without an error. A caller therefore cannot take a normal return as proof
// that a row was written.
void clsGoals::WriteGoal(long entryID, std::optional<long> stateCode, const std::optional<QString>& description,
                         const std::optional<QDate>& dueDate, const std::optional<QString>& goalName,
                         std::optional<long> state)
{
    if (!Rows()) throw NumberedError(kObjectNotSet, QStringLiteral("Object variable not set"));
    // Also makes the goal the current row, which is the one WriteRow(false, …) then changes;
    // nothing may move the rows in between.
    if (!FindRowOfTag(QString::number(entryID))) return;
    WriteRow(false, [&](db::Recordset& rows) {
        // Code 7 is stored as 4, Cancelled. When a plain state is given too, the assignment
        // further down replaces this one: code 4 with state 3 ends as 3.
        if (stateCode) rows.Fields(QStringLiteral("Status")) = *stateCode - kStateCodeOffset;
        if (description) rows.Fields(QStringLiteral("Description")) = *description;
        // An absent date leaves the stored one alone, while a date that is given but invalid
        // clears it.
        if (dueDate) rows.Fields(QStringLiteral("DateDue")) = dateValue(*dueDate);
        if (goalName) rows.Fields(QStringLiteral("GoalName")) = *goalName;
        if (state) rows.Fields(QStringLiteral("Status")) = *state;
        rows.Fields(QStringLiteral("DateUpdated")) = now();
    });
}

// The dialog's save, with two ways to write. A goal that is not the one in editing_ has all four
// fields written directly; the opened goal goes through StoredRow, which compares with what was
// read. An exception passes to the dialog before the list is reloaded.
StoredRow::Saved clsGoals::UpdateGoal(const GoalFields& goal)
{
    if (!editing_ || editing_->Key() != goal.EntryID) {
        WriteGoal(goal.EntryID, std::nullopt, goal.GoalDescription, goal.GoalDueDate, goal.GoalName,
                  static_cast<long>(goal.Status));
        GetData();
        return StoredRow::Saved::Written;
    }
    // The goal the dialog was opened on: only what was changed in it here.
    const StoredRow::Saved saved =
        editing_->Save(ConnectedDatabase(),
                       {{QStringLiteral("GoalName"), goal.GoalName},
                        {QStringLiteral("Description"), goal.GoalDescription},
                        {QStringLiteral("DateDue"), dateValue(goal.GoalDueDate)},
                        {QStringLiteral("Status"), static_cast<long>(goal.Status)}},
                       QStringLiteral("The goal \"%1\"").arg(editing_->Stored(QStringLiteral("GoalName")).asText()),
                       {{QStringLiteral("DateUpdated"), now()}});
    // Reloaded whichever outcome Save returned, so the list shows the stored goal even when the
    // save did not write it as typed.
    GetData();
    return saved;
}

// Needs open rows and a user's options, since the new row takes its UserID from them. Without
// either it throws before a row is begun, and the dialog learns that nothing was added.
void clsGoals::AddGoal(const GoalFields& goal)
{
    if (!Rows() || !gUserOptions) throw NumberedError(kAddFailed, clsErrors::GetErrorDescription(kAddFailed));
    WriteRow(true, [&](db::Recordset& rows) {
        rows.Fields(QStringLiteral("UserID")) = gUserOptions->UserID();
        rows.Fields(QStringLiteral("GoalName")) = goal.GoalName;
        rows.Fields(QStringLiteral("Description")) = goal.GoalDescription;
        rows.Fields(QStringLiteral("DateDue")) = dateValue(goal.GoalDueDate);
        rows.Fields(QStringLiteral("Status")) = static_cast<long>(goal.Status);
        rows.Fields(QStringLiteral("DateCreated")) = now();
        rows.Fields(QStringLiteral("DateUpdated")) = now();
    });
}

// Looks the goal up by moving the current row of the panel's own recordset, so the row found stays
// current afterwards. Without open rows or a match the dialog keeps what it held.
void clsGoals::GetProperties(const QString& goalName)
{
    Logged("GetProperties", [&] {
        db::Recordset* rows = Rows();
        if (!rows) return;
        // The name is matched as a value, whatever quotes it holds.
        rows->FindFirst(QStringLiteral("GoalName"), db::Value(goalName));
        if (rows->NoMatch()) return;
        frmNewGoal& dialog = ui::defaultInstance<frmNewGoal>();
        dialog.SetGoalName(rows->Fields(QStringLiteral("GoalName")).asText());
        dialog.SetGoalDescription(rows->Fields(QStringLiteral("Description")).asText());
        const db::Value due = rows->Fields(QStringLiteral("DateDue"));
        dialog.SetGoalDueDate(due.isNull() ? QDate() : due.toDateTime().date());
        const db::Value status = rows->Fields(QStringLiteral("Status"));
        dialog.SetStatus(static_cast<qint16>(status.isNull() ? 0 : status.toLong()));
    });
}
