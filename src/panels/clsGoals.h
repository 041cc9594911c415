#pragma once

#include "core/StoredRow.h"
#include "panels/ListPanel.h"
#include "panels/frmNewGoal.h"

#include <QDate>
#include <QString>
#include <optional>

namespace ui {
class CommandBar;
class ListView;
} // namespace ui

// The goals panel: the account's goals, each with a name, a description, a
// due date and one of four states, listed under the panel's bar; new goals
// and a goal's properties go through the goal dialog, which writes through
// this panel. One program-wide instance, created when its panel is first
// shown (or earlier by the recycle bin); the main window hands it its
// controls.
class clsGoals : public ListPanel, public GoalDialogOwner {
    Q_OBJECT
public:
    clsGoals();

    // What the shared list mechanism needs to know of the goals' list.
    static ListPanelDescription ListDescription();

    // The panel's list, whose events the class handles.
    ui::ListView* lvwGoal = nullptr;
    // The panel's tool bar.
    ui::CommandBar* abGoals = nullptr;

    // First set-up of the panel with the controls set above.
    void MyInitialize();

    // "Not Started", "Started", "Finished", "Cancelled" for 1 to 4; an
    // empty text for any other state.
    static QString TranslateStatus(long status);
    // The image key of a state ("not_started" …); empty for any other.
    static QString StatusKey(long status);

    // Writes the given fields of the goal `entryID` and its update time;
    // nothing when the open rows do not hold it. A state code is a state
    // plus 3 (4 Not Started … 7 Cancelled); a state given as well wins. An
    // invalid due date writes no due date. A failure goes to the error log.
    void UpdateGoal(long entryID, std::optional<long> stateCode = std::nullopt,
                    std::optional<QString> description = std::nullopt, std::optional<QDate> dueDate = std::nullopt,
                    std::optional<QString> goalName = std::nullopt, std::optional<long> state = std::nullopt);

    // Copies the name, description, due date and state of the first goal
    // of that name into the goal dialog, without showing it.
    void GetProperties(const QString& goalName);

    // What the goal dialog writes through (both throw when the goal could
    // not be written).
    void AddGoal(const GoalFields& goal) override;
    StoredRow::Saved UpdateGoal(const GoalFields& goal) override;

protected:
    double PanelWidth() const override;
    void DoNew() override;
    void DoProps() override;
    bool OwnTool(const QString& key) override;
    bool NewRow(db::Recordset& rows, const QString& text) override;
    void AfterFill() override;
    void ItemClicked(ui::ListItem* item) override;

private:
    // Sets the state of the selected goals from the state tool of that
    // name, all of them or, when that cannot be stored, none (the user is
    // told why).
    void ChangeStatus(const QString& toolName);
    // The state a state tool sets (1 to 4); 0 for any other tool.
    static long StateOfTool(const QString& toolName);
    void ClearStatusChecks();
    // Checks the state tool of that image key; false when the key is none
    // of the four states'.
    bool CheckStatusTool(const QString& imageKey);
    // A stored goal as the goal dialog edits it.
    static const StoredRow::Table& StoredGoal();
    // The goal the dialog was opened on, as read then or last saved.
    std::optional<StoredRow> editing_;

    // UpdateGoal without its log: throws when the goal could not be written.
    void WriteGoal(long entryID, std::optional<long> stateCode, const std::optional<QString>& description,
                   const std::optional<QDate>& dueDate, const std::optional<QString>& goalName,
                   std::optional<long> state);
};
