#pragma once

#include "core/SaveOutcome.h"
#include "core/StoredRow.h"
#include "mainwindow/clsClipboard.h"
#include "platform/db/Value.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace db {
class Recordset;
}
namespace ui {
class ColumnHeader;
class CommandBar;
class ListItem;
class ListView;
} // namespace ui

// One column of a list panel: its heading, its width as a factor of the
// panel's width, its alignment (ui::ListColumnAlignment) and how a row
// gives its cell. The first column is the item's own text.
struct ListPanelColumn {
    QString heading;
    double widthFactor = 0.0;
    int alignment = 0;
    // The cell's text of the current row.
    std::function<QString(const db::Recordset&)> cell;
};

// What sets one list panel apart from another: its table and key, its
// columns, its bar's layout file and keys, and its flags. Table and column
// names come only from here and must be plain identifiers.
struct ListPanelDescription {
    // Error sources are "<className>.<procedure>".
    QString className;
    QString table;
    QString keyColumn;
    QString ownerColumn = QStringLiteral("UserID");
    // The bar's name in the panel's log entries ("<barName>_Click").
    QString barName = QStringLiteral("abBar");
    // The conductor's function code of the panel.
    long functionCode = 0;
    // The bar's layout file, restored by a layout reset.
    QString layoutFile;
    std::vector<ListPanelColumn> columns;
    // The image key of an item (every item when `itemIcon` is empty).
    QString icon;
    std::function<QString(const db::Recordset&)> itemIcon;
    // The text of a selected row for copying and saving.
    std::function<QString(const db::Recordset&)> selectedText;
    // Print titles and the fields printed under them, as stored.
    QStringList printHeadings;
    QStringList printFields;
    // The print titles whose fields hold rich text (their RTF); the others
    // are plain text.
    QStringList printRichHeadings;
    // The columns a paste of copied rows copies (never the key, the bin
    // columns or anything not named here).
    QStringList pasteColumns;
    // The file-type code of the Save As dialog.
    long saveAsType = 0;
    // Tool names compared upper-cased (else exactly, case included).
    bool upperCaseDispatch = true;
    // A tool that matches no key shows its name (else it is ignored).
    bool showUnknownTool = true;
    // The bar's tools enabled while the list holds items, disabled while it
    // holds none.
    QStringList itemTools = {QStringLiteral("mnuDelete"), QStringLiteral("mnuProperties")};
    // The print row of the current row when stored fields are not enough
    // (else printFields, as stored).
    std::function<std::vector<db::Value>(const db::Recordset&)> printRow;
    // Procedures the panel logs under names of its own ("GetData" →
    // "RefreshData" gives the source "<className>.RefreshData").
    std::map<QString, QString> procedureNames;
    // The view the list set-up gives before the stored layout (none: only
    // the bar's check marks decide it).
    std::optional<int> view;
    // The list set-up arranges icons automatically from the top.
    bool arrange = true;
    // Several items may be selected after a fill.
    bool multiSelect = true;
    // Above 0: every column is this many twips wide while the panel's width
    // is below 1.
    double narrowColumnWidth = 0.0;
    // A right-button press on the list shows this popup band of the main
    // window's bar (none when empty).
    QString pressPopupBand;
    // Items can be dragged out of the list.
    bool dragOut = true;
    // The view set up when no view tool of the bar is checked.
    int uncheckedView = 0;
    // Each fill selects the first item.
    bool fillSelectsFirst = true;
    // The bar's dispatch offers the shared edit keys (select all, cut, copy,
    // paste, find, print, print preview, Save As) besides the view keys.
    bool sharedEditKeys = true;
    // Every item shows a check box.
    bool checkboxes = false;
    // The fill enables the main window's edit tools while the list holds
    // items (and disables them while it holds none).
    bool editTools = true;
    // Save As writes a file that only its owner may read.
    bool privateSaveAs = false;
    // The column factors apply to the welcome page's text box (else to the
    // welcome page).
    bool widthOfWelcomeText = false;
    // The recycle bin hears of each row moved into it (else once per delete).
    bool binNoticePerRow = false;
    // A row moved into the recycle bin is dated with the day of the delete
    // (else with its time).
    bool deletedOnTheDay = false;
    // Above 0: a failing step of a delete tells the user the description of
    // this code (critical icon) instead of the log, and the delete goes on.
    long deleteFailureCode = 0;
    // Above 0: rows that cannot be opened tell the user the description of
    // this code (critical icon); the list is left empty.
    long readFailureCode = 0;
};

// A description with the names every list panel gives; the rest keeps its
// defaults for the panel to set.
ListPanelDescription DescribeListPanel(const QString& className, const QString& table, const QString& keyColumn,
                                       const QString& barName, long functionCode, const QString& layoutFile);

// The shared behaviour of the panels that list the logged-in account's rows
// of one table: the list and its bar, the open recordset of the rows, the
// fill, the tool states, the list's and the bar's events, the move to the
// recycle bin, pastes, the arrays other parts of the program ask for, Save
// As and the reload flag. A panel gives its differences as a description
// and overrides the hooks it needs.
class ListPanel : public QObject {
    Q_OBJECT
public:
    explicit ListPanel(ListPanelDescription description, QObject* parent = nullptr);
    ~ListPanel() override;

    const ListPanelDescription& Description() const { return desc_; }

    // The main window's list and bar of the panel; their events are
    // connected here. Either may be null (the panel then has none yet).
    void Attach(ui::ListView* list, ui::CommandBar* bar);
    ui::ListView* List() const { return list_; }
    ui::CommandBar* Bar() const { return bar_; }

    // First set-up: columns, views, data.
    void MyInitialize();
    // Reopens the account's rows outside the bin and refills the list.
    void GetData();
    bool DataPresent() const;
    long ItemCount() const { return itemCount_; }
    // -1 when the last press on the list hit no item.
    int ClickedIndex() const { return clickedIndex_; }

    // The reload flag: set by the recycle bin and the search window; a Let
    // reloads at once while the panel is in front.
    bool RecycleBinActivity() const { return reload_; }
    void RecycleBinActivity(bool value);

    // Selects the item of that key and opens its properties; when no item
    // has the key, the selection is cleared and nothing opens.
    void NavigateTo(long key);

    // The texts of the selected items whose rows are found, in list order;
    // no value when none.
    virtual std::optional<QStringList> GetSelectedItemsArray();
    const QStringList& PrintHeadersArray() const { return desc_.printHeadings; }
    const QStringList& PrintRichHeadersArray() const { return desc_.printRichHeadings; }
    // One row of stored values (Null kept) per selected item, or every item
    // with `allItems`, whose row is found; no value when none.
    using PrintRows = std::vector<std::vector<db::Value>>;
    virtual std::optional<PrintRows> PrintOutputArray(bool allItems);

    // Copied or dropped data as the one text of a new item: a text as its
    // plain text; items each followed by two line breaks; contacts each as
    // their details and the plain text of their description, each followed
    // by two line breaks.
    static QString DataToText(const ClipboardItems& data);
    // A date field of the current row as a list cell: its short date, empty
    // when Null.
    static QString ShortDateCell(const db::Recordset& rows, const QString& field);
    // One new row made of the data (see DataToText and NewRow). A row that
    // cannot be stored is told (SaveOutcome), and the list shows none.
    void DoNewFromCopyDrop(const ClipboardItems& data);
    // Duplicates the account's own rows of these keys, all or none; rows
    // that cannot be stored are told (SaveOutcome), and the list shows none.
    void PasteNewItems(const QStringList& keys);
    // Moves the selected rows to the recycle bin after confirmation.
    void DoDelete();
    void DoSaveAs();
    // The bar's click on a tool of that name.
    void ToolClick(const QString& name);
    // Restores the bar's shipped layout.
    void ResetToolbar();

    // The open recordset; null before the first GetData or after a failure.
    db::Recordset* Rows() const { return rows_.get(); }
    // Puts the recordset on the row of the item's key; false when none.
    bool FindRow(const ui::ListItem& item);
    // Puts the recordset on the row of a key as a list item's tag holds it;
    // false when none.
    bool FindRowOfTag(const QString& tag);
    // The list's selected item with the recordset on its row; null when no
    // item is selected or its row is gone.
    ui::ListItem* SelectedItemWithRow();
    // Runs `open` on the selected item whose row is found (the recordset on
    // it) under the busy pointer; nothing opens when there is none, so that
    // nothing else is written over.
    void WithSelectedRow(const std::function<void(ui::ListItem&)>& open);
    // The item's row as stored now, for an editor to open (another running
    // copy of the program may have changed it since the list was read); a
    // failure is logged under `procedure`. None when the account has no
    // such row any more: the list is then read again.
    std::optional<StoredRow> OpenStored(const char* procedure, const StoredRow::Table& table, const ui::ListItem& item);
    // Adds a row (else changes the current one) whose fields `fill` sets,
    // and stores it. On failure the pending change is dropped and the
    // failure reaches the caller.
    void WriteRow(bool adding, const std::function<void(db::Recordset&)>& fill);
    // Enables or disables the item tools (by default "mnuDelete" and
    // "mnuProperties") and the main window's edit tools.
    void UpdateTools(bool enabled);
    // The bar's Paste, enabled while the clipboard holds text to make items
    // of.
    void UpdatePasteTool();

    // Runs one statement of the procedure; a failure goes to the error log
    // under "<className>.<procedure>" and the procedure goes on.
    void Logged(const char* procedure, const std::function<void()>& statement) const;
    // Runs one statement of a command; a failure shows the description of
    // `code` with the critical icon and the command goes on.
    static void Told(long code, const std::function<void()>& statement);
    // How a save of the procedure reports its failure to the user (see
    // SaveOutcome), logged under "<className>.<procedure>".
    SaveOutcome::Report SaveReport(long code, const char* procedure, const QString& lead) const;

protected:
    // The panel's width the column factors apply to, in twips.
    virtual double PanelWidth() const;
    // A new item (a double click on empty space) and the selected item's
    // properties (a double click on an item, NavigateTo).
    virtual void DoNew() {}
    virtual void DoProps() {}
    // The panel's own tools, before the shared keys: true when `key`
    // (upper-cased when the panel says so) was one of them.
    virtual bool OwnTool(const QString& key) { Q_UNUSED(key); return false; }
    // Fills the fields of a new row (the recordset is in AddNew) from the
    // text of copied or dropped data; false adds no row.
    virtual bool NewRow(db::Recordset& rows, const QString& text)
    {
        Q_UNUSED(rows);
        Q_UNUSED(text);
        return false;
    }
    // After each fill of a list that holds items.
    virtual void AfterFill() {}
    // After the shared handling of a click on an item.
    virtual void ItemClicked(ui::ListItem* item) { Q_UNUSED(item); }
    // The rows GetData lists (null when they cannot be read): the account's
    // rows outside the bin, unless the panel lists others.
    virtual std::unique_ptr<db::Recordset> OpenRows();
    // After GetData found no row (the list is emptied).
    virtual void AfterEmpty() {}
    // Whether NavigateTo clears the list's selection and selects the item it
    // opens; a panel that says no leaves the selection as it is.
    virtual bool NavigateSelects() const { return true; }
    // What NavigateTo does with the item it found: its properties.
    virtual void ShowFound(ui::ListItem& item)
    {
        Q_UNUSED(item);
        DoProps();
    }
    // The Delete key released in the list: the selected rows go to the bin.
    virtual void DeleteKey();
    // Before a delete command moves the selected rows: false stops it.
    virtual bool BeforeDelete() { return true; }
    // After every delete command that BeforeDelete let go on, whether it
    // moved rows or stopped early (nothing selected, not confirmed).
    virtual void AfterDelete() {}
    // The recycle bin's Let came while another panel was in front, so
    // nothing was reloaded.
    virtual void ReloadPutOff() {}
    // At the start of GetData, while the open rows are still there.
    virtual void BeforeReload() {}
    // Refills the list from the open rows without reading them again.
    void RefillList() { CreateIcons(); }

private:
    // What the user reads before the failure when a paste or a drop added
    // nothing.
    static QString NotAddedLead();
    void SetupListView();
    void SetupViews();
    void CreateIcons();
    void MoveSelectedToBin();
    void ItemClick(ui::ListItem* item);
    void MouseDown(int button);
    // A right-button release shows the bar's "popupRightMenu" at the pointer.
    void MouseUp(int button);
    void DblClick();
    void KeyUp(int keyCode);
    void ColumnClick(ui::ColumnHeader* column);
    bool SharedTool(const QString& name);
    QString Source(const char* procedure) const;

    ListPanelDescription desc_;
    ui::ListView* list_ = nullptr;
    ui::CommandBar* bar_ = nullptr;
    // Follows the clipboard for the bar's Paste.
    QObject* pasteWatch_ = nullptr;
    std::unique_ptr<db::Recordset> rows_;
    long itemCount_ = 0;
    int clickedIndex_ = -1;
    bool reload_ = false;
};
