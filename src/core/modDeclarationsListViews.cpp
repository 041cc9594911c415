/*
 * Stores a list's view, column widths and sort key under the account and the list's name, and puts
 * them back later. Loading and saving share one query and key; a load that finds no row calls the
 * save to create it. A load swallows its failures, while a save called directly passes them on.
 * The other functions work on controls in memory: view switching, selection, ghosted rows and
 * sorting. List positions count from 1, sort keys from 0.
 */
#include "core/modDeclarationsListViews.h"

#include "core/ErrorSteps.h"
#include "core/Globals.h"
#include "core/MListView.h"
#include "core/clsDBC.h"
#include "core/clsErrors.h"
#include "core/clsUserOptions.h"
#include "platform/os/DateText.h"
#include "platform/ui/ColumnHeader.h"
#include "platform/ui/CommandBar.h"
#include "platform/ui/CommandBarTool.h"
#include "platform/ui/ListItem.h"
#include "platform/ui/ListView.h"
#include "platform/ui/ScreenPointer.h"
#include "platform/ui/TreeNode.h"
#include "platform/ui/TreeView.h"

#include <QLocale>
#include <cmath>

namespace modDeclarations {

namespace {

const QString kRowQuery = QStringLiteral("SELECT * FROM ListViews WHERE UserID = ? AND ListViewName = ?");

db::Params rowKey(const ui::ListView& list) { return {gUserOptions->UserID(), list.Name()}; }

void ensureTable()
{
    db::Database* database = gDBC ? gDBC->Database() : nullptr;
    if (!database || database->tableExists(QStringLiteral("ListViews"))) return;
    // NOCASE on ListViewName lets the lookup find a row whatever the ASCII letter case of the
    // list's name.
    database->execute(QStringLiteral("CREATE TABLE ListViews (UserID INTEGER, ListViewName TEXT COLLATE NOCASE, "
                                     "View INTEGER, Width INTEGER, ColWidths TEXT COLLATE NOCASE, "
                                     "SortKey TEXT COLLATE NOCASE)"));
}

// Builds the text that LoadListViewSettings splits again: widths 120.4, 80 and 200 become
// "120,80,200". They are rounded because the load accepts whole numbers only.
QString widthList(const ui::ListView& list)
{
    QStringList widths;
    for (int i = 1; i <= list.ColumnHeaders().Count(); ++i)
        widths << QString::number(std::lround(list.ColumnHeaders().Item(i)->Width()));
    return widths.join(QLatin1Char(','));
}

void ignoringErrors(const std::function<void()>& statement) { ErrorSteps::Quietly(statement); }

// SortListView asks this before isNumberText, so a text such as "12.5" has to be turned away here
// even if the date reader accepts it.
bool isDateText(const QString& text)
{
    if (!os::parseDateText(text)) return false;
    // Plain numbers are numbers, not dates.
    bool number = false;
    text.trimmed().toDouble(&number);
    return !number;
}

bool isNumberText(const QString& text)
{
    bool ok = false;
    QLocale().toDouble(text.trimmed(), &ok);
    if (!ok) text.trimmed().toDouble(&ok);
    return ok;
}

} // namespace

// Looks the row up first to choose between adding and updating, since the table has no unique key
// that would stop a second row for the same account and list.
void SaveListViewSettings(ui::ListView& list)
{
    ensureTable();
    const QString widths = widthList(list);
    const long width = std::lround(list.Width());
    auto rs = gDBC->ExecuteQuery(kRowQuery, false, rowKey(list));
    if (!rs) throw NumberedError(91, QStringLiteral("Object variable not set"));
    if (rs->IsBOF() && rs->IsEOF()) {
        rs->AddNew();
        rs->Fields(QStringLiteral("UserID")) = gUserOptions->UserID();
        rs->Fields(QStringLiteral("ListViewName")) = list.Name();
        rs->Fields(QStringLiteral("View")) = list.View();
        rs->Fields(QStringLiteral("Width")) = width;
        rs->Fields(QStringLiteral("ColWidths")) = widths;
        rs->Fields(QStringLiteral("SortKey")) = QString::number(list.SortKey());
        rs->Update();
        return;
    }
    gDBC->ExecuteActionQuery(QStringLiteral("UPDATE ListViews SET View = ?, Width = ?, ColWidths = ?, SortKey = ? "
                                            "WHERE UserID = ? AND ListViewName = ?"),
                             {list.View(), width, widths, QString::number(list.SortKey()), gUserOptions->UserID(),
                              list.Name()});
}

// A failed query leaves rs empty and the list as it is. View, widths and sort key are applied in
// separate steps, so that a bad value in one does not hold back the others.
void LoadListViewSettings(ui::ListView& list)
{
    std::unique_ptr<db::Recordset> rs;
    ignoringErrors([&] {
        ensureTable();
        rs = gDBC->ExecuteQuery(kRowQuery, true, rowKey(list));
    });
    if (!rs) return;
    if (rs->IsBOF() || rs->IsEOF()) {
        ignoringErrors([&] { SaveListViewSettings(list); });
        return;
    }
    ignoringErrors([&] { list.SetView(static_cast<int>(rs->Fields(QStringLiteral("View")).toLong())); });
    ignoringErrors([&] {
        const QStringList pieces = rs->Fields(QStringLiteral("ColWidths")).asText().split(QLatin1Char(','));
        // Piece 0 belongs to column 1. The loop ends with the shorter of the two lists, and a
        // piece that is no whole number leaves its column alone: "120,,80" sets columns 1 and 3.
        for (int i = 0; i < pieces.size() && i < list.ColumnHeaders().Count(); ++i) {
            bool ok = false;
            const int width = pieces.at(i).trimmed().toInt(&ok);
            if (ok) list.ColumnHeaders().Item(i + 1)->SetWidth(width);
        }
    });
    ignoringErrors([&] {
        bool ok = false;
        const int key = rs->Fields(QStringLiteral("SortKey")).asText().toInt(&ok);
        if (ok) list.SetSortKey(key);
    });
}

// The mode is also the index into the tool names: 0 large icons, 1 small icons, 2 list, 3 details.
// A mode outside that range checks no tool but still goes to the list.
void ChangeListView(ui::CommandBar& bar, int mode, ui::ListView& list)
{
    const char* tools[] = {"mnuLargeIcons", "mnuSmallIcons", "mnuList", "mnuDetails"};
    const auto report = [](const std::exception& e) {
        if (gErrors)
            gErrors->ErrorRaise(999, QStringLiteral("modDeclarations.ChangeListView"), QString(), true,
                                ErrorInfo::from(e));
    };
    for (const char* name : tools) {
        try {
            if (ui::CommandBarTool* tool = bar.Tool(QString::fromLatin1(name))) tool->SetChecked(false);
        } catch (const std::exception& e) {
            report(e);
        }
    }
    try {
        if (mode >= 0 && mode <= 3)
            if (ui::CommandBarTool* tool = bar.Tool(QString::fromLatin1(tools[mode]))) tool->SetChecked(true);
        list.SetView(mode);
    } catch (const std::exception& e) {
        report(e);
    }
}

bool AnyItemSelected(const ui::ListView& list)
{
    for (int i = 1; i <= list.ListItems().Count(); ++i)
        if (list.ListItems().Item(i)->Selected()) return true;
    return false;
}

bool MultipleItemsSelected(const ui::ListView& list)
{
    int selected = 0;
    for (int i = 1; i <= list.ListItems().Count(); ++i)
        if (list.ListItems().Item(i)->Selected() && ++selected == 2) return true;
    return false;
}

void ClearSelection(QWidget* control)
{
    if (auto* list = qobject_cast<ui::ListView*>(control)) {
        for (int i = 1; i <= list->ListItems().Count(); ++i) list->ListItems().Item(i)->SetSelected(false);
    } else if (auto* tree = qobject_cast<ui::TreeView*>(control)) {
        for (int i = 1; i <= tree->Nodes().Count(); ++i) tree->Nodes().Item(i)->SetSelected(false);
    }
}

void RemoveGhostedItems(ui::ListView& list)
{
    // Runs backwards because a removal moves the later items down: once item 2 is gone, the old
    // item 3 is item 2, and a forward loop would skip it.
    for (int i = list.ListItems().Count(); i >= 1; --i)
        if (list.ListItems().Item(i)->Ghosted()) list.ListItems().Remove(i);
}

// One row's value decides how the whole column is compared, so the result can depend on which row
// is current. An empty list just loses its header icons.
void SortListView(ui::ListView& list, ui::ColumnHeader& column)
{
    ui::setScreenPointer(ui::Pointer::Hourglass);
    try {
        for (int i = 1; i <= list.ColumnHeaders().Count(); ++i) list.ColumnHeaders().Item(i)->SetIcon(QString());
        if (list.ListItems().Count() > 0) {
            // Without a current item the first row gives the sample.
            const ui::ListItem* sampleRow = list.SelectedItem() ? list.SelectedItem() : list.ListItems().Item(1);
            // Column 1 gives key 0, the item's own text; column 3 gives key 2, read through
            // SubItems(2).
            const int key = column.Index() - 1;
            const QString sample = key == 0 ? sampleRow->Text() : sampleRow->SubItems(key);
            // The flip starts from the list's present order, whichever column was sorted before.
            const int order = list.SortOrder() == 0 ? 1 : 0;
            column.SetIcon(order == 1 ? QStringLiteral("sort_d") : QStringLiteral("sort_a"));
            if (isDateText(sample)) {
                MListView::SortListItems(list, key, MListView::SortDate, order);
            } else if (isNumberText(sample)) {
                MListView::SortListItems(list, key, MListView::SortNumber, order);
            } else {
                list.SetSorted(true);
                list.SetSortKey(key);
                list.SetSortOrder(order);
            }
        }
    } catch (const std::exception& e) {
        if (gErrors)
            gErrors->ErrorRaise(999, QStringLiteral("modDeclarations.SortListView"), QString(), true, ErrorInfo::from(e));
    }
    ui::setScreenPointer(ui::Pointer::Default);
}

} // namespace modDeclarations
