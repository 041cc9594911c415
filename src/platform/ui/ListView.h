#pragma once

#include "platform/ui/ColumnHeaders.h"
#include "platform/ui/ListItems.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class QAbstractItemView;
class QMimeData;
class QModelIndex;
class QStackedLayout;

namespace ui {

class ImageList;
class ListViewModel;
class ListViewDelegate;

// Display modes.
enum ListViewMode { lvwIcon = 0, lvwSmallIcon = 1, lvwList = 2, lvwReport = 3 };
enum ListSortOrder { lvwAscending = 0, lvwDescending = 1 };
// Label editing: automatic (a click on the selected item) or only on StartLabelEdit.
enum ListLabelEdit { lvwAutomatic = 0, lvwManual = 1 };
// Icon arrangement: none, from the left, from the top.
enum ListArrange { lvwNone = 0, lvwAutoLeft = 1, lvwAutoTop = 2 };
// Dragging items out: none, or started by the list itself.
enum OleDragMode { oleDragManual = 0, oleDragAutomatic = 1 };

// A list of items with four display modes (large icons, small icons, list,
// report with columns), selection, check boxes, sorting, in-place editing
// of item texts and dragging items out. Positions are in twips relative to
// the control; key codes, shift states and buttons as ui/VbInput numbers them.
class ListView : public QWidget {
    Q_OBJECT
public:
    explicit ListView(QWidget* parent = nullptr);
    ~ListView() override;

    // The name layouts are stored under.
    QString Name() const { return objectName(); }
    void SetName(const QString& name) { setObjectName(name); }

    int View() const { return view_; }
    void SetView(int view);

    ui::ListItems& ListItems() { return listItems_; }
    const ui::ListItems& ListItems() const { return listItems_; }
    ui::ColumnHeaders& ColumnHeaders() { return columnHeaders_; }
    const ui::ColumnHeaders& ColumnHeaders() const { return columnHeaders_; }

    // Image lists (not owned; they must outlive the list): large icons for
    // the icon view, small icons for the other views, column-header icons.
    void SetIcons(const ImageList* images);
    const ImageList* Icons() const { return icons_; }
    void SetSmallIcons(const ImageList* images);
    const ImageList* SmallIcons() const { return smallIcons_; }
    void SetColumnHeaderIcons(const ImageList* images);
    const ImageList* ColumnHeaderIcons() const { return headerIcons_; }

    // The current item when it is selected, else the first selected item, else none.
    ListItem* SelectedItem() const;
    // Makes the item current and the only one selected; nullptr clears the selection.
    void SetSelectedItem(ListItem* item);
    bool MultiSelect() const { return multiSelect_; }
    void SetMultiSelect(bool on);
    bool Checkboxes() const { return checkboxes_; }
    void SetCheckboxes(bool on);

    // Automatic sorting by the text of column SortKey + 1 (0 the item texts,
    // n sub-item n), without regard to case. While Sorted is on, added and
    // changed items take their sorted place.
    bool Sorted() const { return sorted_; }
    void SetSorted(bool on);
    int SortKey() const { return sortKey_; }
    void SetSortKey(int key);
    int SortOrder() const { return sortOrder_; }
    void SetSortOrder(int order);
    // Sorts once by the caller's comparison (negative, 0 or positive as a is
    // before, level with or after b in ascending order); descending reverses
    // it. Switches automatic sorting off and keeps the key and order. Items
    // that compare equal keep their order.
    using ItemCompare = std::function<int(const ListItem& a, const ListItem& b)>;
    void SortByValues(int sortKey, int sortOrder, const ItemCompare& compare);

    int LabelEdit() const { return labelEdit_; }
    void SetLabelEdit(int mode);
    // Opens the selected item's text for editing: BeforeLabelEdit may
    // cancel; AfterLabelEdit follows when the edit ends.
    void StartLabelEdit();
    bool IsEditingLabel() const { return editing_ != nullptr; }

    // The item at a point (twips, relative to the control), or none.
    ListItem* HitTest(double x, double y) const;
    // The first item whose text, any sub-item or tag equals `text` without regard to case.
    ListItem* FindItem(const QString& text, int where = lvwText) const;

    bool HotTracking() const { return hotTracking_; }
    void SetHotTracking(bool on);
    bool FullRowSelect() const { return fullRowSelect_; }
    void SetFullRowSelect(bool on);
    bool AllowColumnReorder() const { return allowColumnReorder_; }
    void SetAllowColumnReorder(bool on);
    // With HideSelection on, the selection shows only while the list has the focus.
    bool HideSelection() const { return hideSelection_; }
    void SetHideSelection(bool on);
    int Arrange() const { return arrange_; }
    void SetArrange(int arrange);
    int OLEDragMode() const { return oleDragMode_; }
    void SetOLEDragMode(int mode);

    // Geometry in twips.
    double Left() const;
    double Top() const;
    double Width() const;
    double Height() const;
    void Move(double left, double top, double width = -1, double height = -1);
    void SetFocus();

    // Dragged items carry this type (see DragData) and their texts as plain
    // text, one per line (CR LF between).
    static const QString DragMimeType;
    struct DraggedItem {
        int index = 0;
        QString key;
        QString tag;
        QString text;
    };
    // The data a drag of the selected items carries (caller owns it).
    QMimeData* DragData() const;
    // Reads DragData's own type: the list's name and the items; false when
    // the data does not carry it.
    static bool ReadDragData(const QMimeData* data, QString& listName, QList<DraggedItem>& items);
    // True when the data is a drag of this very list's items: not of
    // another list, nor of a list of another program (a copy of this one
    // included), whatever their names.
    bool IsOwnDrag(const QMimeData* data) const;

    // The widget showing the current view (for layouts and tests).
    QAbstractItemView* ActivePane() const;

signals:
    void ItemClick(ui::ListItem* item);
    void ColumnClick(ui::ColumnHeader* column);
    void DblClick();
    void KeyDown(int keyCode, int shift);
    void KeyUp(int keyCode, int shift);
    void GotFocus();
    void MouseDown(int button, int shift, double x, double y);
    void MouseMove(int button, int shift, double x, double y);
    void MouseUp(int button, int shift, double x, double y);
    // Set cancel to non-zero to refuse the edit.
    void BeforeLabelEdit(int& cancel);
    // newString is the typed text (handlers may change it), or a null
    // QString when the user abandoned the edit (Esc). Non-zero cancel keeps the old text.
    void AfterLabelEdit(int& cancel, QString& newString);

private:
    friend class ListItem;
    friend class ui::ListItems;
    friend class ui::ColumnHeaders;
    friend class ColumnHeader;
    friend class ListViewModel;
    friend class ListViewDelegate;
    template <class> friend class ListViewPane;

    // Items.
    ListItem* insertItem(int index, const QString& key, const QString& text, const QString& icon,
                         const QString& smallIcon);
    void removeRow(int row);
    void clearItems();
    int itemCount() const { return static_cast<int>(items_.size()); }
    ListItem* itemAtRow(int row) const;
    ListItem* itemWithKey(const QString& key) const;
    void renumber(int from);
    void itemChanged(ListItem* item, int column);
    // The event-loop turn items are being added in: the panes lay the rows
    // added in a turn out after it, reading them as they are then, so a
    // change to such a row before then need not be told to them.
    quint64 addingTurn();
    QModelIndex indexOf(const ListItem* item, int column = 0) const;
    bool isSelected(const ListItem* item) const;
    void setSelected(ListItem* item, bool selected);

    // Columns.
    void columnAdded(ColumnHeader* header);
    void columnRemoved(int index);
    void columnsCleared();
    void columnChanged(ColumnHeader* header);
    void applyWidth(ColumnHeader* header);
    void sectionResized(int logical, int newSize);
    int columnPosition(const ColumnHeader* header) const;
    void setColumnPosition(ColumnHeader* header, int position);

    // Sorting.
    void markUnsorted();
    void ensureSorted() const;
    void sortNow();
    void reorder(const std::vector<ListItem*>& order);

    // Panes.
    void applyView();
    void applySelectionMode();
    void applyEditTriggers();
    void paneMousePress(QAbstractItemView* pane, const QPoint& viewportPos, Qt::MouseButton button,
                        Qt::KeyboardModifiers modifiers, bool after);
    enum class MouseKind { Down, Move, Up };
    void paneMouse(QAbstractItemView* pane, MouseKind kind, const QPoint& viewportPos, int button,
                   Qt::KeyboardModifiers modifiers);
    bool labelEditRequested(const QModelIndex& index);
    bool finishLabelEdit(const QModelIndex& index, const QString& text);
    void editorClosed();

    ListViewModel* model_ = nullptr;
    QAbstractItemView* report_ = nullptr;
    QAbstractItemView* iconPane_ = nullptr;
    QStackedLayout* stack_ = nullptr;

    ui::ListItems listItems_;
    ui::ColumnHeaders columnHeaders_;
    std::vector<std::unique_ptr<ListItem>> items_;
    quint64 turn_ = 1;
    bool turnOpen_ = false;
    QHash<QString, ListItem*> keys_;
    const ImageList* icons_ = nullptr;
    const ImageList* smallIcons_ = nullptr;
    const ImageList* headerIcons_ = nullptr;

    int view_ = lvwIcon;
    bool multiSelect_ = false;
    bool checkboxes_ = false;
    bool sorted_ = false;
    int sortKey_ = 0;
    int sortOrder_ = lvwAscending;
    mutable bool unsorted_ = false;
    bool sortPosted_ = false;
    int labelEdit_ = lvwManual;
    ListItem* editing_ = nullptr;
    bool hotTracking_ = false;
    bool fullRowSelect_ = false;
    bool allowColumnReorder_ = false;
    bool hideSelection_ = true;
    int arrange_ = lvwNone;
    int oleDragMode_ = oleDragManual;
    bool settingWidth_ = false;
    // Marks the drags of this list's items (random, so no other list or
    // program has it).
    QByteArray dragOrigin_;
};

} // namespace ui
