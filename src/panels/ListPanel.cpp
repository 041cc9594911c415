// The list panels' list: its columns and views, the fill from the open
// recordset, the tool states and the list's own events.
#include "panels/ListPanel.h"

#include "core/ErrorInfo.h"
#include "core/ErrorSteps.h"
#include "core/Globals.h"
#include "core/clsDBC.h"
#include "core/clsErrors.h"
#include "core/clsUserOptions.h"
#include "core/modDeclarationsEdit.h"
#include "core/modDeclarationsListViews.h"
#include "mainwindow/clsConductor.h"
#include "mainwindow/frmContainer.h"
#include "platform/db/Identifier.h"
#include "platform/db/Recordset.h"
#include "platform/os/Clipboard.h"
#include "platform/ui/ColumnHeader.h"
#include "platform/ui/CommandBar.h"
#include "platform/ui/CommandBarBand.h"
#include "platform/ui/CommandBarTool.h"
#include "platform/ui/EditStateWatch.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/ListItem.h"
#include "platform/ui/ListView.h"
#include "platform/ui/RichTextBox.h"
#include "platform/ui/ScreenPointer.h"
#include "platform/ui/Twips.h"
#include "platform/ui/VbInput.h"

#include <QMimeData>
#include <cmath>
#include <stdexcept>

namespace {

// The error number WriteRow throws when no recordset is open.
constexpr long kObjectNotSet = 91;

// Table and column names become part of the SQL text, where they can't be bound as parameters. The
// constructor calls this for the names it checks, so a bad one throws before the panel exists.
void requireIdentifier(const QString& name)
{
    if (!db::isValidIdentifier(name))
        throw std::invalid_argument("A list panel names a table or column that is no plain identifier.");
}

// A name's index is the view mode SetupViews hands to ChangeListView: "mnuLargeIcons" is 0,
// "mnuDetails" is 3. The order therefore matters, and the loop there counts to four.
const char* const kViewTools[] = {"mnuLargeIcons", "mnuSmallIcons", "mnuList", "mnuDetails"};

} // namespace

ListPanel::ListPanel(ListPanelDescription description, QObject* parent) : QObject(parent), desc_(std::move(description))
{
    requireIdentifier(desc_.table);
    requireIdentifier(desc_.keyColumn);
    requireIdentifier(desc_.ownerColumn);
    for (const QString& field : desc_.printFields) requireIdentifier(field);
    for (const QString& field : desc_.pasteColumns) requireIdentifier(field);
}

ListPanel::~ListPanel()
{
    // An exception that left a destructor would end the program, so the close is wrapped.
    ErrorSteps::Quietly([this] {
        if (rows_) rows_->Close();
    });
}

QString ListPanel::Source(const char* procedure) const
{
    const QString name = QString::fromLatin1(procedure);
    // Only the procedure part can be replaced by the description; the class name stays in front
    // either way.
    const auto own = desc_.procedureNames.find(name);
    return desc_.className + QLatin1Char('.') + (own == desc_.procedureNames.end() ? name : own->second);
}

void ListPanel::Logged(const char* procedure, const std::function<void()>& statement) const
{
    ErrorSteps::Logged(Source(procedure), statement);
}

SaveOutcome::Report ListPanel::SaveReport(long code, const char* procedure, const QString& lead) const
{
    return {code, Source(procedure), lead};
}

void ListPanel::Told(long code, const std::function<void()>& statement)
{
    try {
        statement();
    } catch (const std::exception&) {
        // The message box gets a wrapper of its own, since looking up the description or showing
        // it can fail too, and the command should still go on.
        ErrorSteps::Quietly(
            [code] { ui::MsgBox(clsErrors::GetErrorDescription(code), ui::vbCritical | ui::vbOKOnly); });
    }
}

void ListPanel::Attach(ui::ListView* list, ui::CommandBar* bar)
{
    // Drops the connections to the earlier controls first. Without this, attaching the same list
    // twice would run each handler twice per event.
    if (list_) disconnect(list_, nullptr, this, nullptr);
    if (bar_) disconnect(bar_, nullptr, this, nullptr);
    list_ = list;
    bar_ = bar;
    if (list_) {
        connect(list_, &ui::ListView::MouseDown, this,
                [this](int button, int, double, double) { MouseDown(button); });
        connect(list_, &ui::ListView::ItemClick, this, &ListPanel::ItemClick);
        connect(list_, &ui::ListView::MouseUp, this,
                [this](int button, int, double, double) { MouseUp(button); });
        connect(list_, &ui::ListView::DblClick, this, &ListPanel::DblClick);
        connect(list_, &ui::ListView::KeyUp, this, [this](int keyCode, int) { KeyUp(keyCode); });
        connect(list_, &ui::ListView::MouseMove, this,
                [](int, int, double, double) { frmContainer::LatchFreshenIfLoaded(); });
        connect(list_, &ui::ListView::ColumnClick, this, &ListPanel::ColumnClick);
    }
    if (bar_) {
        connect(bar_, &ui::CommandBar::Click, this, [this](ui::CommandBarTool* tool, int) {
            if (tool) ToolClick(tool->Name());
        });
        connect(bar_, &ui::CommandBar::ResetRequested, this, [this](const QString&) { ResetToolbar(); });
        // One watch serves the panel's whole life, as its child object. Its handler reads bar_
        // when the clipboard changes, so a bar attached later is served without a new watch.
        if (!pasteWatch_) {
            auto* watch = new ui::EditStateWatch(this);
            connect(watch, &ui::EditStateWatch::Changed, this, [this] { UpdatePasteTool(); });
            pasteWatch_ = watch;
        }
    }
    UpdatePasteTool();
}

void ListPanel::UpdatePasteTool()
{
    ErrorSteps::Quietly([this] {
        ui::CommandBarTool* tool = bar_ ? bar_->FindTool(QStringLiteral("mnuPaste")) : nullptr;
        if (!tool) return;
        const QMimeData* data = os::clipboardContents();
        const bool paste = data && data->hasText() && !data->text().isEmpty();
        if (tool->Enabled() != paste) tool->SetEnabled(paste);
    });
}

void ListPanel::MyInitialize()
{
    // The columns come before the data because the fill writes sub-items by column position and
    // sets an icon on the first heading. Each step is wrapped separately, so a failed one doesn't
    // keep the next from running.
    ErrorSteps::Quietly([this] { SetupListView(); });
    ErrorSteps::Quietly([this] { SetupViews(); });
    ErrorSteps::Quietly([this] { GetData(); });
    UpdatePasteTool();
}

double ListPanel::PanelWidth() const
{
    // Tries the welcome text box if the description asks for it, then the welcome page, then the
    // list itself. With none of them the width is 0, which SetupListView treats as narrow when a
    // narrow width is set.
    if (frmContainer* main = ui::loadedInstance<frmContainer>(); desc_.widthOfWelcomeText && main && main->rtfWelcome)
        return ui::toTwips(main->rtfWelcome->width());
    if (frmContainer* main = ui::loadedInstance<frmContainer>(); main && main->pnlWelcome)
        return ui::toTwips(main->pnlWelcome->width());
    return list_ ? list_->Width() : 0.0;
}

void ListPanel::SetupListView()
{
    if (!list_) return;
    const double width = std::round(PanelWidth());
    // Tested on the rounded width: 0.4 becomes 0 and is narrow, 0.6 becomes 1 and is not.
    // Otherwise a column takes its share, so a factor of 0.25 on 6000 twips gives 1500.
    const bool narrow = desc_.narrowColumnWidth > 0 && width < 1;
    Logged("SetupListView", [&] {
        list_->ColumnHeaders().Clear();
        for (const ListPanelColumn& column : desc_.columns)
            list_->ColumnHeaders().Add(column.heading, narrow ? desc_.narrowColumnWidth : column.widthFactor * width,
                                       column.alignment);
    });
    Logged("SetupListView", [&] {
        if (desc_.view) list_->SetView(*desc_.view);
        list_->SetSorted(true);
        list_->SetFullRowSelect(true);
        list_->SetAllowColumnReorder(true);
        list_->SetHotTracking(gUserOptions && gUserOptions->HotTracking());
        if (desc_.arrange) list_->SetArrange(ui::lvwAutoTop);
        list_->SetOLEDragMode(desc_.dragOut ? ui::oleDragAutomatic : ui::oleDragManual);
        list_->SetHideSelection(false);
        if (desc_.checkboxes) list_->SetCheckboxes(true);
    });
    // Comes last so that the loaded settings are applied over the columns and defaults set above.
    Logged("SetupListView", [&] { modDeclarations::LoadListViewSettings(*list_); });
}

void ListPanel::SetupViews()
{
    if (!list_ || !bar_) return;
    Logged("SetupViews", [&] {
        // The first checked view tool in the bar's order decides; none checked
        // gives the panel's own view (large icons unless it says otherwise).
        int mode = desc_.uncheckedView;
        for (int i = 1; i <= bar_->ToolCount(); ++i) {
            const ui::CommandBarTool* tool = bar_->Tool(i);
            if (!tool || !tool->Checked()) continue;
            bool found = false;
            for (int m = 0; m < 4; ++m) {
                if (tool->Name() == QLatin1String(kViewTools[m])) {
                    mode = m;
                    found = true;
                    break;
                }
            }
            // A checked tool that is no view tool leaves `found` false, and the search goes on
            // with the next tool.
            if (found) break;
        }
        modDeclarations::ChangeListView(*bar_, mode, *list_);
    });
}

// Lets the panel prepare, replaces the recordset, then either empties the list or counts the rows
// and refills it. The tool states come last in both cases because they depend on what the list
// then holds.
void ListPanel::GetData()
{
    Logged("GetData", [this] { BeforeReload(); });
    const auto open = [this] {
        // The old recordset goes before the new one is opened. If OpenRows throws, rows_ stays
        // null and the branch below empties the list instead of leaving stale items in it.
        rows_.reset();
        rows_ = OpenRows();
    };
    if (desc_.readFailureCode > 0)
        Told(desc_.readFailureCode, open);
    else
        Logged("GetData", open);
    // Being before the first and after the last row at once means there are no rows. The null test
    // must come first, as a failed open ends here too.
    if (!rows_ || (rows_->IsBOF() && rows_->IsEOF())) {
        itemCount_ = 0;
        Logged("GetData", [this] {
            if (list_) list_->ListItems().Clear();
        });
        Logged("GetData", [this] { AfterEmpty(); });
        UpdateTools(false);
        return;
    }
    Logged("GetData", [this] {
        // The count is taken from the last row; the move back returns the recordset to the start
        // for the fill.
        rows_->MoveLast();
        itemCount_ = rows_->RecordCount();
        rows_->MoveFirst();
    });
    CreateIcons();
    UpdateTools(true);
}

std::unique_ptr<db::Recordset> ListPanel::OpenRows()
{
    // The exception ends up in GetData, which logs or tells it and then shows an empty list.
    if (!gDBC || !gUserOptions) throw std::runtime_error("No account is logged in.");
    // The names are quoted into the text, while the user's ID is bound to the "?".
    const QString sql = QStringLiteral("SELECT * FROM %1 WHERE %2 = ? AND PendingDelete = 0")
                            .arg(db::quoteIdentifier(desc_.table), db::quoteIdentifier(desc_.ownerColumn));
    return gDBC->ExecuteQuery(sql, false, {static_cast<qint64>(gUserOptions->UserID())});
}

void ListPanel::CreateIcons()
{
    if (!list_ || !rows_) return;
    Logged("CreateIcons", [this] {
        list_->ListItems().Clear();
        // Multiple selection is off while items are added and gets the panel's own setting back
        // once the first item has been selected.
        list_->SetMultiSelect(false);
        rows_->MoveFirst();
    });
    // Both limits are needed: the count ends the loop at the number GetData found, and the EOF
    // test ends it sooner if the recordset runs out.
    for (long n = 0; n < itemCount_ && !rows_->IsEOF(); ++n) {
        Logged("CreateIcons", [this] {
            ui::ListItem* item = list_->ListItems().Add();
            const QString icon = desc_.itemIcon ? desc_.itemIcon(*rows_) : desc_.icon;
            item->SetIcon(icon);
            item->SetSmallIcon(icon);
            // The tag is the item's only link to its row. FindRowOfTag, OpenStored and NavigateTo
            // all read the key back from it, so it must stay the plain number.
            item->SetTag(rows_->Fields(desc_.keyColumn).asText());
            for (size_t c = 0; c < desc_.columns.size(); ++c) {
                const ListPanelColumn& column = desc_.columns[c];
                const QString text = column.cell ? column.cell(*rows_) : QString();
                // Column 0 is the item's own text, so sub-items start at 1 and column c is
                // sub-item c.
                if (c == 0)
                    item->SetText(text);
                else
                    item->SetSubItems(static_cast<int>(c), text);
            }
        });
        // Stands outside the logged step, so a row whose cell fails is logged and the recordset
        // still moves on to the next one.
        rows_->MoveNext();
    }
    ErrorSteps::Quietly([this] {
        if (list_->ColumnHeaders().Count() > 0) list_->ColumnHeaders().Item(1)->SetIcon(QStringLiteral("sort_a"));
    });
    ErrorSteps::Quietly([this] {
        if (desc_.fillSelectsFirst && list_->ListItems().Count() > 0)
            list_->SetSelectedItem(list_->ListItems().Item(1));
    });
    ErrorSteps::Quietly([this] { list_->SetMultiSelect(desc_.multiSelect); });
    // The hook runs last, after the selection steps, so a panel can change the selection here
    // without having it overwritten.
    ErrorSteps::Quietly([this] { AfterFill(); });
}

bool ListPanel::DataPresent() const
{
    bool present = false;
    ErrorSteps::Quietly([&] { present = list_ && list_->ListItems().Count() > 0; });
    return present;
}

void ListPanel::UpdateTools(bool enabled)
{
    ErrorSteps::Quietly([&] {
        if (bar_)
            for (const QString& name : desc_.itemTools)
                if (ui::CommandBarTool* tool = bar_->FindTool(name)) tool->SetEnabled(enabled);
        // Follows the list's contents and not `enabled`, which is why GetData fills or clears the
        // list before it calls this.
        if (desc_.editTools) modDeclarations::EnableEditTools(DataPresent());
    });
}

bool ListPanel::FindRow(const ui::ListItem& item) { return FindRowOfTag(item.Tag()); }

bool ListPanel::FindRowOfTag(const QString& tag)
{
    if (!rows_) return false;
    bool ok = false;
    const qint64 key = tag.toLongLong(&ok);
    // A tag that is no whole number, or one too large for 64 bits, counts as not found without a
    // search.
    if (!ok) return false;
    rows_->FindFirst(desc_.keyColumn, db::Value(static_cast<long long>(key)));
    return !rows_->NoMatch();
}

ui::ListItem* ListPanel::SelectedItemWithRow()
{
    ui::ListItem* item = list_ ? list_->SelectedItem() : nullptr;
    // Also moves the recordset, so a caller that gets an item can read its fields from rows_ at
    // once.
    return item && FindRow(*item) ? item : nullptr;
}

void ListPanel::WithSelectedRow(const std::function<void(ui::ListItem&)>& open)
{
    ui::setScreenPointer(ui::Pointer::Hourglass);
    if (ui::ListItem* item = SelectedItemWithRow()) open(*item);
    ui::setScreenPointer(ui::Pointer::Default);
}

std::optional<StoredRow> ListPanel::OpenStored(const char* procedure, const StoredRow::Table& table,
                                               const ui::ListItem& item)
{
    std::optional<StoredRow> row;
    Logged(procedure, [&] {
        if (gUserOptions)
            row = StoredRow::Open(ConnectedDatabase(), table, item.Tag().toLongLong(), gUserOptions->UserID());
    });
    // Reached when the row is gone and also when opening it failed. The reload clears the list's
    // items, so a caller must not use `item` again after an empty result.
    if (!row) GetData();
    return row;
}

void ListPanel::WriteRow(bool adding, const std::function<void(db::Recordset&)>& fill)
{
    if (!rows_) throw NumberedError(kObjectNotSet, QStringLiteral("Object variable not set"));
    try {
        if (adding)
            rows_->AddNew();
        else
            rows_->Edit();
        fill(*rows_);
        rows_->Update();
    } catch (...) {
        // Wrapped so that a failing cancel can't take the place of the error that is rethrown
        // below, which is the one the caller reports.
        ErrorSteps::Quietly([this] { rows_->CancelUpdate(); });
        throw;
    }
}

void ListPanel::RecycleBinActivity(bool value)
{
    reload_ = value;
    // The reload runs for either value of the flag. A panel that isn't in front only keeps the
    // value and gets the ReloadPutOff hook.
    if (gConductor && gConductor->CurrentFunction() == desc_.functionCode)
        GetData();
    else
        ReloadPutOff();
}

void ListPanel::ItemClick(ui::ListItem* item)
{
    frmContainer::LatchFreshenIfLoaded();
    Logged("ItemClick", [&] {
        if (!list_ || !bar_) return;
        ui::CommandBarTool* props = bar_->FindTool(QStringLiteral("mnuProperties"));
        ui::CommandBarTool* del = bar_->FindTool(QStringLiteral("mnuDelete"));
        // With several items selected only Properties is turned off; Delete keeps its state, since
        // a delete can take several rows.
        if (modDeclarations::MultipleItemsSelected(*list_)) {
            if (props) props->SetEnabled(false);
            // The press hit an item: the release that follows must not
            // enable Properties again.
            if (item) clickedIndex_ = item->Index();
            return;
        }
        const bool any = modDeclarations::AnyItemSelected(*list_);
        if (props) props->SetEnabled(any);
        if (del) del->SetEnabled(any);
        if (item) clickedIndex_ = item->Index();
    });
    // The returns above leave only the logged step, so this hook also runs after a multiple
    // selection or a failure there.
    Logged("ItemClick", [&] { ItemClicked(item); });
}

void ListPanel::MouseDown(int button)
{
    // Each press starts at -1 and a click on an item then stores its index. MouseUp and DblClick
    // rely on this order: -1 tells them the press hit no item.
    clickedIndex_ = -1;
    if (button != ui::vbRightButton || desc_.pressPopupBand.isEmpty()) return;
    ErrorSteps::Quietly([this] {
        frmContainer* main = ui::loadedInstance<frmContainer>();
        if (!main || !main->abMainCoolbar) return;
        if (ui::CommandBarBand* band = main->abMainCoolbar->FindBand(desc_.pressPopupBand)) band->PopupMenu(-1, -1);
    });
}

void ListPanel::MouseUp(int button)
{
    ErrorSteps::Quietly([&] {
        if (!list_ || !bar_) return;
        if (list_->ListItems().Count() > 0 && clickedIndex_ == -1)
            if (ui::CommandBarTool* props = bar_->FindTool(QStringLiteral("mnuProperties"))) props->SetEnabled(true);
        if (button == ui::vbRightButton)
            if (ui::CommandBarBand* band = bar_->FindBand(QStringLiteral("popupRightMenu"))) band->PopupMenu(-1, -1);
    });
}

void ListPanel::DblClick()
{
    ErrorSteps::Quietly([this] {
        ui::setScreenPointer(ui::Pointer::Hourglass);
        // Empty space makes a new item, while a hit on an item opens its properties.
        if (clickedIndex_ == -1)
            DoNew();
        else
            DoProps();
    });
    // Outside the wrapped step, so the pointer is also reset when DoNew or DoProps fails.
    ui::setScreenPointer(ui::Pointer::Default);
}

void ListPanel::KeyUp(int keyCode)
{
    ErrorSteps::Quietly([&] {
        if (keyCode == ui::vbKeyDelete) DeleteKey();
    });
}

void ListPanel::DeleteKey()
{
    // With nothing selected no delete command starts, so the hooks around a delete aren't reached
    // by the key.
    if (list_ && modDeclarations::AnyItemSelected(*list_)) DoDelete();
}

void ListPanel::ColumnClick(ui::ColumnHeader* column)
{
    Logged("ColumnClick", [&] {
        if (list_ && column) modDeclarations::SortListView(*list_, *column);
    });
}

void ListPanel::NavigateTo(long key)
{
    Logged("NavigateTo", [&] {
        if (!list_) return;
        ui::ListItem* found = nullptr;
        // Items count from 1, and the loop ends at the first match.
        for (int i = 1; i <= list_->ListItems().Count() && !found; ++i) {
            ui::ListItem* item = list_->ListItems().Item(i);
            // Compared as text, the form in which CreateIcons stored the key: 42 matches the tag
            // "42".
            if (item->Tag() == QString::number(key)) found = item;
        }
        // Only an item whose row is there opens.
        const bool opens = found && FindRow(*found);
        if (NavigateSelects()) {
            // The selection is cleared even when the key names no item.
            modDeclarations::ClearSelection(list_);
            if (opens) {
                list_->SetSelectedItem(found);
                // No mouse press came before this, so the index is set as a click would have set
                // it; otherwise it would still describe the last press.
                clickedIndex_ = found->Index();
            }
        }
        // Comes last because FindRow has already put the recordset on the row, and the default
        // ShowFound opens the properties of the item selected just before.
        if (opens) ShowFound(*found);
    });
}
