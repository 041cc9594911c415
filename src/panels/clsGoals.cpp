// The goals panel's list: its columns, states and tools, and the goals as
// text blocks, print rows and new goals made of copied or dropped text.
#include "panels/clsGoals.h"

#include "core/Globals.h"
#include "core/clsUserOptions.h"
#include "core/modDeclarationsText.h"
#include "mainwindow/frmContainer.h"
#include "platform/db/Recordset.h"
#include "platform/os/Clock.h"
#include "platform/os/DateText.h"
#include "platform/os/TextCut.h"
#include "platform/ui/ColumnHeader.h"
#include "platform/ui/CommandBar.h"
#include "platform/ui/CommandBarTool.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/ListItem.h"
#include "platform/ui/ListView.h"
#include "platform/ui/RichTextBox.h"
#include "platform/ui/Twips.h"

namespace {

// NewRow cuts the same text to both lengths, so a text of 300 characters gives a name of 25 and a
// description of 255.
constexpr int kNameLength = 25;
constexpr int kDescriptionLength = 255;

// Ties a stored status number to what the user sees: its text, the key of its picture and the bar
// tool that sets it. The number itself is not a field. It is the entry's place in the table plus
// one, so reordering the entries would change the meaning of goals already stored.
struct State {
    const char* text;
    const char* imageKey;
    const char* tool;
};
// By state, 1 to 4.
const State kStates[] = {
    {"Not Started", "not_started", "mnuNotStarted"},
    {"Started", "started", "mnuStarted"},
    {"Finished", "finished", "mnuFinished"},
    {"Cancelled", "cancelled", "mnuCancelled"},
};
// Has to equal the number of entries in kStates: stateOf and StateOfTool index the table by it.
constexpr long kStateCount = 4;

// Status 1 gives kStates[0] and status 4 gives kStates[3]; 0, 5 or a negative number gives null,
// which callers must test for.
const State* stateOf(long status) { return status >= 1 && status <= kStateCount ? &kStates[status - 1] : nullptr; }

// A null status reads as 0, which is no state, so its text and picture key both come out empty.
long statusOf(const db::Recordset& rows)
{
    const db::Value status = rows.Fields(QStringLiteral("Status"));
    return status.isNull() ? 0 : static_cast<long>(status.toLong());
}

QString field(const db::Recordset& rows, const char* name) { return rows.Fields(QString::fromLatin1(name)).asText(); }

// Whole calendar days from today to the due date; empty without one.
QString daysLeft(const db::Recordset& rows)
{
    const db::Value due = rows.Fields(QStringLiteral("DateDue"));
    if (due.isNull()) return QString();
    // Times of day are dropped first: at 23:50, a goal due at 00:10 the next day has 1 day left. A
    // goal due today shows 0, and one past its date shows a negative number.
    return QString::number(os::Clock::now().date().daysTo(due.toDateTime().date()));
}

// One goal as a text block: five labelled lines and an empty one.
QString textBlock(const db::Recordset& rows)
{
    static const QString kBreak = QStringLiteral("\r\n");
    return QStringLiteral("Goal Name: ") + field(rows, "GoalName") + kBreak + QStringLiteral("Description: ") +
           field(rows, "Description") + kBreak + QStringLiteral("Date Due: ") + field(rows, "DateDue") + kBreak +
           QStringLiteral("Date Created: ") + field(rows, "DateCreated") + kBreak + QStringLiteral("Status: ") +
           clsGoals::TranslateStatus(statusOf(rows)) + kBreak + kBreak;
}

QString now() { return modDeclarations::FormatGeneralDate(db::Value(os::Clock::now())); }

} // namespace

clsGoals::clsGoals() : ListPanel(ListDescription()) {}

QString clsGoals::TranslateStatus(long status)
{
    const State* state = stateOf(status);
    return state ? QString::fromLatin1(state->text) : QString();
}

// The key does double duty: it is the row's picture, and CheckStatusTool later reads the state
// back from it. An unknown status gives an empty key.
QString clsGoals::StatusKey(long status)
{
    const State* state = stateOf(status);
    return state ? QString::fromLatin1(state->imageKey) : QString();
}

ListPanelDescription clsGoals::ListDescription()
{
    ListPanelDescription d = DescribeListPanel(QStringLiteral("clsGoals"), QStringLiteral("GOAL_MANAGER"), QStringLiteral("EntryID"),
                                               QStringLiteral("abGoals"), 4, QStringLiteral("goals.tb"));
    // The returned function keeps only the pointer to the name, so names passed here must outlive
    // the description, as string literals do.
    const auto oneLine = [](const char* name) {
        return [name](const db::Recordset& r) { return modDeclarations::LineBreaksToBlanks(field(r, name)); };
    };
    const auto shortDate = [](const char* name) {
        return [name](const db::Recordset& r) { return ShortDateCell(r, QString::fromLatin1(name)); };
    };
    d.columns = {
        {QStringLiteral("Goal Name"), 0.2, ui::lvwColumnLeft, oneLine("GoalName")},
        {QStringLiteral("Description"), 0.33, ui::lvwColumnLeft, oneLine("Description")},
        {QStringLiteral("Due Date"), 0.13, ui::lvwColumnRight, shortDate("DateDue")},
        {QStringLiteral("Days Left"), 0.13, ui::lvwColumnRight, daysLeft},
        {QStringLiteral("Status"), 0.14, ui::lvwColumnLeft,
         [](const db::Recordset& r) { return TranslateStatus(statusOf(r)); }},
        {QStringLiteral("Date Created"), 0.14, ui::lvwColumnRight, shortDate("DateCreated")},
        {QStringLiteral("Date Updated"), 0.14, ui::lvwColumnRight, shortDate("DateUpdated")},
    };
    d.itemIcon = [](const db::Recordset& r) { return StatusKey(statusOf(r)); };
    d.selectedText = textBlock;
    d.printHeadings = {QStringLiteral("Goal Name"), QStringLiteral("Date Due"), QStringLiteral("Date Created"),
                       QStringLiteral("Status"), QStringLiteral("Description")};
    // The values stand in the order of printHeadings, with the description last; change both
    // together. The status is printed as its text, not its number.
    d.printRow = [](const db::Recordset& r) {
        return std::vector<db::Value>{r.Fields(QStringLiteral("GoalName")), r.Fields(QStringLiteral("DateDue")),
                                      r.Fields(QStringLiteral("DateCreated")), TranslateStatus(statusOf(r)),
                                      r.Fields(QStringLiteral("Description"))};
    };
    // These are the same seven columns that NewRow fills; a column added to one belongs in the
    // other too.
    d.pasteColumns = {QStringLiteral("UserID"), QStringLiteral("GoalName"),    QStringLiteral("Description"),
                      QStringLiteral("DateDue"), QStringLiteral("Status"),     QStringLiteral("DateCreated"),
                      QStringLiteral("DateUpdated")};
    d.saveAsType = 0;
    d.upperCaseDispatch = false;
    d.procedureNames = {{QStringLiteral("ItemClick"), QStringLiteral("lvwGoal_ItemClick")},
                        {QStringLiteral("DoDelete"), QStringLiteral("DeleteGoal")}};
    d.itemTools = {QStringLiteral("mnuProperties"), QStringLiteral("mnuDelete")};
    // Taken from the table, so a state added there gets its tool listed here as well.
    for (const State& state : kStates) d.itemTools << QString::fromLatin1(state.tool);
    return d;
}

void clsGoals::MyInitialize()
{
    Attach(lvwGoal, abGoals);
    ListPanel::MyInitialize();
}

// The box's width is converted to twips. Without the main window or its box, the base panel's
// width is used.
double clsGoals::PanelWidth() const
{
    // The goals' columns are measured on the welcome page's text box.
    if (frmContainer* main = ui::loadedInstance<frmContainer>(); main && main->rtfWelcome)
        return ui::toTwips(main->rtfWelcome->width());
    return ListPanel::PanelWidth();
}

// Returns true when the key was one of this panel's tools and has been acted on, false when it was
// not. Names are compared with their case, so "MNUNEW" would not match.
bool clsGoals::OwnTool(const QString& key)
{
    if (key == QLatin1String("mnuNew")) {
        DoNew();
        return true;
    }
    if (key == QLatin1String("mnuDelete")) {
        DoDelete();
        return true;
    }
    if (key == QLatin1String("mnuProperties")) {
        DoProps();
        return true;
    }
    if (StateOfTool(key) != 0) {
        ChangeStatus(key);
        return true;
    }
    return false;
}

// The reverse of the table lookup: "mnuFinished" is the third entry and gives 3. 0 means the tool
// sets no state, which OwnTool relies on.
long clsGoals::StateOfTool(const QString& toolName)
{
    for (long status = 1; status <= kStateCount; ++status)
        if (toolName == QLatin1String(kStates[status - 1].tool)) return status;
    return 0;
}

// CheckStatusTool only sets a check and never removes one, so this has to run before it to keep a
// single state checked.
void clsGoals::ClearStatusChecks()
{
    if (!Bar()) return;
    for (const State& state : kStates)
        if (ui::CommandBarTool* tool = Bar()->FindTool(QString::fromLatin1(state.tool))) tool->SetChecked(false);
}

// The result tells whether the key belongs to a known state, not whether a tool was checked: it is
// true even when the bar or the tool is absent.
bool clsGoals::CheckStatusTool(const QString& imageKey)
{
    for (const State& state : kStates) {
        if (imageKey != QLatin1String(state.imageKey)) continue;
        if (ui::CommandBarTool* tool = Bar() ? Bar()->FindTool(QString::fromLatin1(state.tool)) : nullptr)
            tool->SetChecked(true);
        return true;
    }
    return false;
}

void clsGoals::AfterFill()
{
    // The goal selected by the fill shows its state on the bar; a state the
    // panel does not know is told.
    ClearStatusChecks();
    // With nothing selected, as in an empty list, the checks stay cleared and no message appears.
    ui::ListItem* first = List() ? List()->SelectedItem() : nullptr;
    if (first && !CheckStatusTool(first->Icon()))
        ui::MsgBox(QStringLiteral("Case Else in clsGoals.CreateIcons: ") + first->Icon());
}

// Unlike after a fill, an unknown state is passed over silently here and just leaves every state
// tool unchecked. A null item does the same.
void clsGoals::ItemClicked(ui::ListItem* item)
{
    ClearStatusChecks();
    if (item) CheckStatusTool(item->Icon());
}

// Sets the fields of a goal made from plain text; the row is not saved here. Without user options
// there is no user to own the goal, so it returns false before any field is touched.
bool clsGoals::NewRow(db::Recordset& rows, const QString& text)
{
    if (!gUserOptions) return false;
    rows.Fields(QStringLiteral("UserID")) = gUserOptions->UserID();
    rows.Fields(QStringLiteral("DateCreated")) = now();
    rows.Fields(QStringLiteral("DateUpdated")) = now();
    rows.Fields(QStringLiteral("GoalName")) = os::cutToLength(text, kNameLength);
    rows.Fields(QStringLiteral("Description")) = os::cutToLength(text, kDescriptionLength);
    // Due at the moment it is made, so a new goal shows 0 days left until its date is changed.
    rows.Fields(QStringLiteral("DateDue")) = now();
    // 1 is the first entry of kStates, "Not Started".
    rows.Fields(QStringLiteral("Status")) = 1;
    return true;
}
