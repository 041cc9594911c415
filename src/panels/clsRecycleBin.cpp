// The bin panel: its list's description, the bin picture and tools, the
// bar's commands and the list's events.
#include "panels/clsRecycleBin.h"

#include "core/ErrorSteps.h"
#include "core/Globals.h"
#include "core/modDeclarationsAccounts.h"
#include "core/modDeclarationsText.h"
#include "mainwindow/frmContainer.h"
#include "platform/db/Recordset.h"
#include "platform/ui/ColumnHeader.h"
#include "platform/ui/CommandBar.h"
#include "platform/ui/CommandBarBand.h"
#include "platform/ui/CommandBarTool.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/ListItem.h"
#include "platform/ui/ListView.h"
#include "platform/ui/SideBar.h"

namespace {

// The tools that EnableBinTools switches with the bin picture. The view tools are not among them
// and keep their state.
const char* const kBinTools[] = {"mnuRestore", "mnuEmptyBin", "mnuSelectAll", "mnuDeselectAll"};

// The fields of the bin's one listing (see OpenRows).
const QString kKindField = QStringLiteral("Kind");
// For a diary day this field holds the day's date, and the diary's name comes from the field
// below; for the other kinds it is the item's own text.
const QString kTextField = QStringLiteral("ItemText");
const QString kDiaryField = QStringLiteral("DiaryName");

clsRecycleBin::Kind kindOf(const db::Recordset& rows)
{
    // Info indexes its array without a check, so a number outside 0 to 6 must not get through: a
    // 7, which equals KindCount, is treated as a sticky note.
    const long kind = rows.Fields(kKindField).toLong();
    return kind >= 0 && kind < clsRecycleBin::KindCount ? static_cast<clsRecycleBin::Kind>(kind)
                                                        : clsRecycleBin::StickyNote;
}

} // namespace

const clsRecycleBin::KindInfo& clsRecycleBin::Info(Kind kind)
{
    // The rows must stand in the order of the Kind enumeration, since the kind is the index: Goal
    // is 3 and finds GOAL_MANAGER. The days name no table, because each daily diary has its own.
    static const KindInfo kinds[KindCount] = {
        {"Sticky Note", "NOTES", "Caption", "ID", "note"},
        {"Tallyforge Item", "LISTS", "Caption", "EntryID", "doc"},
        {"Contact", "CONTACTS", "FullName", "PersonalID", "contacts"},
        {"Goal", "GOAL_MANAGER", "GoalName", "EntryID", "cancelled"},
        {"Hoard Box Entry", "HBox", "Caption", "EntryID", "lock"},
        {"Text Style", "TEXT_STYLES", "StyleName", "EntryID", "textstyle"},
        {"Daily Diary Entry", "", "DateVal", "DayID", "days"},
    };
    return kinds[kind];
}

ListPanelDescription clsRecycleBin::ListDescription()
{
    ListPanelDescription d;
    d.className = QStringLiteral("clsRecycleBin");
    // The listing is made of several tables (OpenRows); these name its
    // fields.
    d.table = QStringLiteral("BinItems");
    d.keyColumn = QStringLiteral("Tag");
    d.barName = QStringLiteral("abBin");
    d.functionCode = 9;
    d.layoutFile = QStringLiteral("rbin.tb");
    d.columns = {
        {QStringLiteral("Item Description"), 0.45, ui::lvwColumnLeft,
         [](const db::Recordset& r) {
             const db::Value text = r.Fields(kTextField);
             // A day reads as its date, " From " and the diary's name. Other texts may run over
             // several lines and are flattened to fit one list row.
             if (kindOf(r) == DiaryDay)
                 return modDeclarations::FormatGeneralDate(text) + QStringLiteral(" From ") +
                        r.Fields(kDiaryField).asText();
             return modDeclarations::LineBreaksToBlanks(text.asText());
         }},
        {QStringLiteral("Type"), 0.3, ui::lvwColumnLeft,
         [](const db::Recordset& r) { return QString::fromLatin1(Info(kindOf(r)).typeText); }},
        {QStringLiteral("Deleted Date"), 0.235, ui::lvwColumnRight,
         [](const db::Recordset& r) {
             const db::Value deleted = r.Fields(QStringLiteral("DateDelete"));
             return deleted.isNull() ? QString() : modDeclarations::FormatGeneralDate(deleted);
         }},
    };
    d.itemIcon = [](const db::Recordset& r) { return QString::fromLatin1(Info(kindOf(r)).icon); };
    // OwnTool compares keys in their mixed case, such as mnuRestore, so they must arrive as
    // spelled.
    d.upperCaseDispatch = false;
    d.showUnknownTool = true;
    d.sharedEditKeys = false;
    d.itemTools = {};
    d.procedureNames = {{QStringLiteral("GetData"), QStringLiteral("DislayItems")},
                        {QStringLiteral("CreateIcons"), QStringLiteral("DislayItems")}};
    d.view = 3;
    d.uncheckedView = 3;
    d.multiSelect = false;
    d.dragOut = false;
    // Restoring and destroying go by the check boxes, so no item needs to be selected after a
    // fill.
    d.fillSelectsFirst = false;
    d.checkboxes = true;
    d.editTools = false;
    return d;
}

clsRecycleBin::clsRecycleBin() : ListPanel(ListDescription()) {}

void clsRecycleBin::AttachControls()
{
    // Each connect adds another handler, so without this test every showing of the bin would add
    // one more for the same list.
    if (List() == lvwBin && Bar() == abBin) return;
    Attach(lvwBin, abBin);
    // Any release of a mouse button over the list counts as activity.
    if (lvwBin)
        connect(lvwBin, &ui::ListView::MouseUp, this,
                [](int, int, double, double) { frmContainer::LatchFreshenIfLoaded(); });
}

void clsRecycleBin::DisplayItems(bool checkForFirstOnly)
{
    // This check touches none of the panel's controls, so it can run before the panel is first
    // shown. It only ever turns the picture to full; finding nothing leaves the picture as it was.
    if (checkForFirstOnly) {
        if (AnyInBin()) BinHasDataNow();
        return;
    }
    AttachControls();
    // Columns, settings, saved layout, view from the bar, then the listing.
    MyInitialize();
}

void clsRecycleBin::ChangeBinIcon(bool full)
{
    // Set before the picture is touched, so the bin's state is right even while the main window or
    // its side bar is not there.
    binFull_ = full ? 1 : 0;
    Logged("ChangeBinIcon", [full] {
        frmContainer* main = ui::loadedInstance<frmContainer>();
        if (!main || !main->lstOutlookBar) return;
        main->lstOutlookBar->SetItemIcon(QStringLiteral("BIN"),
                                         full ? QStringLiteral("BIN_FULL") : QStringLiteral("BIN_EMPTY"));
    });
}

void clsRecycleBin::BinHasDataNow() { ChangeBinIcon(true); }

void clsRecycleBin::AfterFill()
{
    // A fresh listing starts with every item checked, so a restore or an emptying covers the whole
    // bin unless the user clears some boxes first.
    CheckAllItems(true);
    EnableBinTools();
}

void clsRecycleBin::AfterEmpty()
{
    // Must come before EnableBinTools, which reads the state set here; the other way round the
    // tools would follow the old picture.
    ChangeBinIcon(false);
    EnableBinTools();
}

void clsRecycleBin::EnableBinTools()
{
    ErrorSteps::Quietly([this] {
        if (!Bar()) return;
        // A tool that the bar does not have is skipped, and the others are still set.
        for (const char* name : kBinTools)
            if (ui::CommandBarTool* tool = Bar()->FindTool(QString::fromLatin1(name))) tool->SetEnabled(binFull_ == 1);
    });
}

void clsRecycleBin::CheckAllItems(bool checked)
{
    ErrorSteps::Quietly([&] {
        if (!List()) return;
        // The list's items count from 1, so the last index is Count itself.
        for (int i = 1; i <= List()->ListItems().Count(); ++i) List()->ListItems().Item(i)->SetChecked(checked);
    });
}

// True tells the shared mechanism that the key was dealt with here; false hands it back. Restoring
// and emptying act on the checked items, while the two select tools change only the check boxes
// and leave the stored rows alone.
bool clsRecycleBin::OwnTool(const QString& key)
{
    if (key == QLatin1String("mnuRestore")) {
        RestoreItems();
    } else if (key == QLatin1String("mnuEmptyBin")) {
        DestroyItems();
    } else if (key == QLatin1String("mnuSelectAll")) {
        CheckAllItems(true);
    } else if (key == QLatin1String("mnuDeselectAll")) {
        CheckAllItems(false);
    } else {
        // The view tools are the shared ones.
        return false;
    }
    return true;
}
