/*
 * Shows one set of items in two panes, a tree view for the report and a list view for the other
 * views, which share one model and one selection. The items live in items_, and each one's row_
 * must equal its place there, so every insertion, removal or reordering renumbers and is announced
 * to the model. Sorting is put off: changes only mark the order as stale, and a queued call or the
 * next read that depends on the order sorts once. Label edits run from labelEditRequested to
 * finishLabelEdit or editorClosed, with editing_ as the shared state. Mouse events and drags leave
 * here as signals in twips and as mime data.
 */
#include "platform/ui/ListView.h"

#include "platform/ui/ControlError.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/ListViewDelegate.h"
#include "platform/ui/ListViewModel.h"
#include "platform/ui/ListViewPane.h"
#include "platform/ui/Twips.h"
#include "platform/ui/VbInput.h"

#include <QCollator>
#include <QDataStream>
#include <QHeaderView>
#include <QListView>
#include <QMimeData>
#include <QStackedLayout>
#include <QTreeView>
#include <QUuid>
#include <algorithm>

namespace ui {

const QString ListView::DragMimeType = QStringLiteral("application/x-quillory-list-items");

namespace {

// Written first in the drag data, and both readers refuse any other number. A change in the fields
// or their order needs a new one.
constexpr qint32 kDragFormatVersion = 2;

ControlError invalidValue() { return ControlError(380, QStringLiteral("Invalid property value")); }

} // namespace

// Builds both panes over the one model and then puts the default settings into effect. dragOrigin_
// gets a fresh UUID for each list view, which is how IsOwnDrag tells its own drags from those of
// other lists.
ListView::ListView(QWidget* parent)
    : QWidget(parent), listItems_(this), columnHeaders_(this), dragOrigin_(QUuid::createUuid().toRfc4122())
{
    model_ = new ListViewModel(this);

    auto* report = new ListViewPane<QTreeView>(this);
    report->setRootIsDecorated(false);
    report->setItemsExpandable(false);
    report->setUniformRowHeights(true);
    report->setAllColumnsShowFocus(true);
    report->setModel(model_);
    report->header()->setStretchLastSection(false);
    report->header()->setSectionsClickable(true);
    report->header()->setHighlightSections(false);
    report_ = report;

    auto* icons = new ListViewPane<QListView>(this);
    icons->setModel(model_);
    // setModel gave this pane a selection model of its own. It is swapped for the report pane's,
    // so that a change of view keeps the selection, and deleted here because setSelectionModel
    // does not delete the old one.
    QItemSelectionModel* own = icons->selectionModel();
    icons->setSelectionModel(report->selectionModel());
    delete own;
    icons->setMovement(QListView::Static);
    icons->setResizeMode(QListView::Adjust);
    icons->setWrapping(true);
    iconPane_ = icons;

    for (QAbstractItemView* pane : {report_, iconPane_}) {
        // Each pane has its own delegate: a delegate's editors belong to one view.
        pane->setItemDelegate(new ListViewDelegate(this));
        pane->setSelectionBehavior(QAbstractItemView::SelectRows);
        pane->setMouseTracking(true);
        pane->viewport()->setMouseTracking(true);
        pane->viewport()->setAttribute(Qt::WA_Hover);
        pane->setDefaultDropAction(Qt::CopyAction);
    }

    stack_ = new QStackedLayout(this);
    stack_->setContentsMargins(0, 0, 0, 0);
    stack_->addWidget(iconPane_);
    stack_->addWidget(report_);

    // The header counts sections from 0 and ColumnHeaders from 1. The logical index stays with a
    // column when the user drags it elsewhere, so the right header is found in any order.
    connect(report->header(), &QHeaderView::sectionClicked, this, [this](int logical) {
        if (logical < columnHeaders_.Count()) emit ColumnClick(columnHeaders_.Item(logical + 1));
    });
    connect(report->header(), &QHeaderView::sectionResized, this,
            [this](int logical, int, int size) { sectionResized(logical, size); });

    applyView();
    applySelectionMode();
    applyEditTriggers();
    SetOLEDragMode(oleDragManual);
}

ListView::~ListView()
{
    // The panes go before the items they show.
    delete stack_;
    delete iconPane_; // shares the report pane's selection model
    delete report_;
    report_ = iconPane_ = nullptr;
}

// ---- display ----------------------------------------------------------------

void ListView::SetView(int view)
{
    if (view < lvwIcon || view > lvwReport) throw invalidValue();
    view_ = view;
    applyView();
}

// Sets the icon pane up for the chosen view, brings the right pane to the front and has everything
// read again. SetView and SetArrange both end here, as the flow depends on view and arrangement
// together.
void ListView::applyView()
{
    auto* list = static_cast<QListView*>(iconPane_);
    // lvwAutoLeft fills columns from the top down, any other arrangement fills rows from the left.
    // lvwList does not look at it and fills columns in either case.
    const bool fromLeft = arrange_ == lvwAutoLeft;
    switch (view_) {
    case lvwIcon:
        list->setViewMode(QListView::IconMode);
        list->setFlow(fromLeft ? QListView::TopToBottom : QListView::LeftToRight);
        list->setIconSize(QSize(32, 32));
        list->setWordWrap(true);
        break;
    case lvwSmallIcon:
        list->setViewMode(QListView::ListMode);
        list->setFlow(fromLeft ? QListView::TopToBottom : QListView::LeftToRight);
        list->setIconSize(QSize(16, 16));
        list->setWordWrap(false);
        break;
    case lvwList:
        list->setViewMode(QListView::ListMode);
        list->setFlow(QListView::TopToBottom);
        list->setIconSize(QSize(16, 16));
        list->setWordWrap(false);
        break;
    // The report has a pane of its own, so the icon pane is left as it was.
    default: break;
    }
    list->setMovement(QListView::Static);
    list->setWrapping(true);
    report_->setIconSize(QSize(16, 16));
    // Asked before the switch, because the pane that has the focus loses it when it is hidden.
    // Without this the keyboard would stop working in the list after a change of view.
    const bool hadFocus = stack_->currentWidget() && stack_->currentWidget()->hasFocus();
    stack_->setCurrentWidget(ActivePane());
    setFocusProxy(ActivePane());
    if (hadFocus) ActivePane()->setFocus();
    model_->allChanged();
}

QAbstractItemView* ListView::ActivePane() const { return view_ == lvwReport ? report_ : iconPane_; }

void ListView::SetIcons(const ImageList* images)
{
    // Only the pointer is kept and the list does not delete it, so the image list must live as
    // long as it is set here.
    icons_ = images;
    model_->allChanged();
}

void ListView::SetSmallIcons(const ImageList* images)
{
    smallIcons_ = images;
    model_->allChanged();
}

void ListView::SetColumnHeaderIcons(const ImageList* images)
{
    headerIcons_ = images;
    for (int i = 0; i < columnHeaders_.Count(); ++i) model_->headerChanged(i);
}

void ListView::SetHotTracking(bool on)
{
    hotTracking_ = on;
    ActivePane()->viewport()->update();
}

void ListView::SetFullRowSelect(bool on)
{
    fullRowSelect_ = on;
    report_->viewport()->update();
}

void ListView::SetAllowColumnReorder(bool on)
{
    allowColumnReorder_ = on;
    static_cast<QTreeView*>(report_)->header()->setSectionsMovable(on);
}

void ListView::SetHideSelection(bool on)
{
    hideSelection_ = on;
    ActivePane()->viewport()->update();
}

void ListView::SetArrange(int arrange)
{
    if (arrange < lvwNone || arrange > lvwAutoTop) throw invalidValue();
    arrange_ = arrange;
    applyView();
}

void ListView::SetOLEDragMode(int mode)
{
    if (mode != oleDragManual && mode != oleDragAutomatic) throw invalidValue();
    oleDragMode_ = mode;
    for (QAbstractItemView* pane : {report_, iconPane_}) {
        pane->setDragEnabled(mode == oleDragAutomatic);
        // DragOnly lets items be dragged out while the pane itself takes no drops.
        pane->setDragDropMode(mode == oleDragAutomatic ? QAbstractItemView::DragOnly
                                                       : QAbstractItemView::NoDragDrop);
    }
}

double ListView::Left() const { return toTwips(x()); }
double ListView::Top() const { return toTwipsY(y()); }
double ListView::Width() const { return toTwips(width()); }
double ListView::Height() const { return toTwipsY(height()); }

void ListView::Move(double left, double top, double width, double height)
{
    // A negative width or height keeps the present one: Move(0, 0, -1, -1) only moves. Left and
    // top are always applied.
    setGeometry(twips(left), twipsY(top), width < 0 ? this->width() : twips(width),
                height < 0 ? this->height() : twipsY(height));
}

void ListView::SetFocus() { ActivePane()->setFocus(); }

// ---- items ------------------------------------------------------------------

ListItem* ListView::insertItem(int index, const QString& key, const QString& text, const QString& icon,
                               const QString& smallIcon)
{
    // Key and index are checked before anything is touched, so a refused item leaves the list as
    // it was.
    if (!key.isEmpty() && keys_.contains(key))
        throw ControlError(35602, QStringLiteral("Key is not unique in collection"));
    const int count = itemCount();
    // 0 appends, and 1 to count + 1 name a place. With 3 items, index 2 gives row 1 and index 4
    // gives row 3, the end.
    if (index < 0 || index > count + 1) throw ControlError(35600, QStringLiteral("Index out of bounds"));
    // A sorted list places the item itself.
    const int row = (sorted_ || index == 0) ? count : index - 1;
    // The item's constructor is private to its friends, which std::make_unique is not.
    auto owned = std::unique_ptr<ListItem>(new ListItem(this, key, text, icon, smallIcon));
    ListItem* item = owned.get();
    // Items, rows and keys all change between the begin and end calls, so that whoever the model
    // tells at the end finds the three in agreement.
    model_->beginInsertItem(row);
    items_.insert(items_.begin() + row, std::move(owned));
    renumber(row);
    if (!key.isEmpty()) keys_.insert(key, item);
    model_->endInsertItem();
    item->addedInTurn_ = addingTurn();
    // A sorted list has the new item at its end until the next sort; in an unsorted one this does
    // nothing.
    markUnsorted();
    return item;
}

void ListView::removeRow(int row)
{
    ListItem* item = itemAtRow(row);
    if (!item) throw ControlError(35600, QStringLiteral("Index out of bounds"));
    // Forgets an edit of this item, so that the editor's closing neither writes to a deleted item
    // nor emits AfterLabelEdit for it.
    if (editing_ == item) editing_ = nullptr;
    model_->beginRemoveItem(row);
    if (!item->key_.isEmpty()) keys_.remove(item->key_);
    items_.erase(items_.begin() + row);
    renumber(row);
    model_->endRemoveItem();
}

void ListView::clearItems()
{
    model_->beginReset();
    editing_ = nullptr;
    items_.clear();
    keys_.clear();
    // An empty list has nothing to sort. A sort that is already queued still runs, finds the flag
    // down and returns.
    unsorted_ = false;
    model_->endReset();
}

ListItem* ListView::itemAtRow(int row) const
{
    return row >= 0 && row < itemCount() ? items_[static_cast<size_t>(row)].get() : nullptr;
}

ListItem* ListView::itemWithKey(const QString& key) const { return keys_.value(key, nullptr); }

void ListView::renumber(int from)
{
    // Restores row_ for the rows from `from` on. Those before it have not moved, so an append
    // touches one item only.
    for (int row = std::max(0, from); row < itemCount(); ++row) items_[static_cast<size_t>(row)]->row_ = row;
}

// Gives the number of the present turn, the stretch until the event loop next runs queued calls.
// The first item added opens the turn and queues the call that closes it. If turn_ is 5, all items
// added before that call get 5; afterwards turn_ is 6, and itemChanged reports their changes one
// by one.
quint64 ListView::addingTurn()
{
    if (!turnOpen_) {
        turnOpen_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                ++turn_;
                turnOpen_ = false;
            },
            Qt::QueuedConnection);
    }
    return turn_;
}

void ListView::itemChanged(ListItem* item, int column)
{
    // This comes before the early return below: a row added in this turn need not be reported, but
    // its new text must still be sorted in. Callers pass -1 for a change that touches no text.
    if (sorted_ && column == sortKey_) markUnsorted();
    // A row added in this turn is not laid out yet: the panes read it whole
    // when they lay it out.
    if (turnOpen_ && item->addedInTurn_ == turn_) return;
    model_->rowChanged(item->row_);
}

QModelIndex ListView::indexOf(const ListItem* item, int column) const
{
    return item ? model_->index(item->row_, column) : QModelIndex();
}

// Gives the first match in the order shown. The whole text must match, apart from case: "app" does
// not find "Apple".
ListItem* ListView::FindItem(const QString& text, int where) const
{
    ensureSorted();
    for (const auto& item : items_) {
        bool found = false;
        switch (where) {
        case lvwText: found = item->part(0).compare(text, Qt::CaseInsensitive) == 0; break;
        case lvwTag: found = item->part(1).compare(text, Qt::CaseInsensitive) == 0; break;
        case lvwSubItem:
            // Parts 0 and 1 are the text and the tag, so sub-items start at part 2.
            for (int part = 2; !found && part < item->parts(); ++part)
                found = item->part(part).compare(text, Qt::CaseInsensitive) == 0;
            break;
        default: throw invalidValue();
        }
        if (found) return item.get();
    }
    return nullptr;
}

// ---- selection ----------------------------------------------------------------

bool ListView::isSelected(const ListItem* item) const
{
    // The icon pane shares this selection model, so the answer holds for either pane.
    return report_->selectionModel()->isSelected(indexOf(item));
}

void ListView::setSelected(ListItem* item, bool selected)
{
    QItemSelectionModel* selection = report_->selectionModel();
    const QModelIndex index = indexOf(item);
    // With multiple selection the item is added or taken away and the current item stays where it
    // is. With single selection it also becomes the current item, and ClearAndSelect drops the one
    // selected before.
    if (!selected)
        selection->select(index, QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    else if (multiSelect_)
        selection->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    else
        selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

ListItem* ListView::SelectedItem() const
{
    ensureSorted();
    const QItemSelectionModel* selection = report_->selectionModel();
    const QModelIndex current = selection->currentIndex();
    // The current item wins if it is selected; in a multiple selection it may be current without
    // being selected.
    if (current.isValid() && selection->isSelected(model_->index(current.row(), 0))) return itemAtRow(current.row());
    int first = -1;
    // selectedIndexes comes in no set order and names a row once per column, so the lowest row is
    // looked for. With rows 7 and 3 selected and neither current, the result is row 3. With none,
    // first stays -1 and itemAtRow gives null.
    for (const QModelIndex& index : selection->selectedIndexes())
        if (first < 0 || index.row() < first) first = index.row();
    return itemAtRow(first);
}

void ListView::SetSelectedItem(ListItem* item)
{
    QItemSelectionModel* selection = report_->selectionModel();
    if (!item) {
        selection->clearSelection();
        return;
    }
    // A row number of another list would select an unrelated item here, so items of other lists
    // are refused.
    if (item->owner_ != this) throw ControlError(35601, QStringLiteral("Element not found"));
    selection->setCurrentIndex(indexOf(item), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void ListView::SetMultiSelect(bool on)
{
    multiSelect_ = on;
    applySelectionMode();
}

void ListView::applySelectionMode()
{
    const auto mode = multiSelect_ ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection;
    report_->setSelectionMode(mode);
    iconPane_->setSelectionMode(mode);
    // SelectedItem picks the one that stays, and setSelected clears the others because
    // multiSelect_ is already off here.
    if (!multiSelect_) {
        // A single-selection list keeps at most one selected item.
        if (ListItem* keep = SelectedItem()) setSelected(keep, true);
    }
}

void ListView::SetCheckboxes(bool on)
{
    checkboxes_ = on;
    model_->allChanged();
}

// ---- columns ------------------------------------------------------------------

void ListView::columnAdded(ColumnHeader* header)
{
    applyWidth(header);
    model_->headerChanged(header->Index() - 1);
    model_->allChanged();
}

void ListView::columnRemoved(int index)
{
    // The headers after the removed one have moved down by one, so their widths go to other
    // sections. After removing column 2 of 4, headers 2 and 3 are applied again; after removing
    // the last, none.
    for (int i = index; i <= columnHeaders_.Count(); ++i) applyWidth(columnHeaders_.Item(i));
    model_->headerChanged(0);
    model_->allChanged();
}

void ListView::columnsCleared()
{
    model_->headerChanged(0);
    model_->allChanged();
}

void ListView::columnChanged(ColumnHeader* header)
{
    model_->headerChanged(header->Index() - 1);
    model_->allChanged();
}

void ListView::applyWidth(ColumnHeader* header)
{
    // resizeSection emits sectionResized, which would write the width back after rounding to
    // pixels. At 15 twips to the pixel, 1000 would come back as a multiple of 15. The flag keeps
    // the width as it was set.
    settingWidth_ = true;
    static_cast<QTreeView*>(report_)->header()->resizeSection(header->Index() - 1, twips(header->Width()));
    settingWidth_ = false;
}

void ListView::sectionResized(int logical, int newSize)
{
    if (settingWidth_ || logical >= columnHeaders_.Count()) return;
    // Reached when the header itself changed the size, as when the user drags a border. The field
    // is written directly, since the section already has this size.
    columnHeaders_.Item(logical + 1)->width_ = toTwips(newSize);
}

int ListView::columnPosition(const ColumnHeader* header) const
{
    return static_cast<QTreeView*>(report_)->header()->visualIndex(header->Index() - 1) + 1;
}

void ListView::setColumnPosition(ColumnHeader* header, int position)
{
    if (position < 1 || position > columnHeaders_.Count()) throw invalidValue();
    QHeaderView* view = static_cast<QTreeView*>(report_)->header();
    // moveSection takes places as shown, so the header's logical index is translated first. Only
    // the display order changes: Index, the model's columns and the sort key stay as they are. In
    // three unmoved columns, position 1 for header 3 moves place 2 to place 0.
    view->moveSection(view->visualIndex(header->Index() - 1), position - 1);
}

// ---- sorting ------------------------------------------------------------------

void ListView::SetSorted(bool on)
{
    // A pending sort has to run while sorted_ is still on, as sortNow does nothing without it. The
    // items then keep the order the caller last asked for.
    if (!on) ensureSorted();
    sorted_ = on;
    markUnsorted();
}

void ListView::SetSortKey(int key)
{
    if (key < 0) throw invalidValue();
    // Counts as ListItem::cell does: 0 is the text, n is sub-item n. A key beyond an item's
    // sub-items reads as "", and if that holds for all items their order does not change.
    sortKey_ = key;
    markUnsorted();
}

void ListView::SetSortOrder(int order)
{
    if (order != lvwAscending && order != lvwDescending) throw invalidValue();
    sortOrder_ = order;
    markUnsorted();
}

// Marks the order as stale and queues one sort, however many changes follow. A thousand items
// added in a row cost one sort if nothing reads the order in between.
void ListView::markUnsorted()
{
    if (!sorted_) return;
    unsorted_ = true;
    if (sortPosted_) return;
    // The screen catches up once the caller is done adding; every read of
    // the order sorts first.
    sortPosted_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Lowered before sorting, so that a change made during the sort can queue another.
            sortPosted_ = false;
            ensureSorted();
        },
        Qt::QueuedConnection);
}

void ListView::ensureSorted() const
{
    if (!unsorted_) return;
    // Lowered before sorting, because the reordering tells the views, and a read from there would
    // otherwise start the sort again. The method is const so that reading methods can call it.
    unsorted_ = false;
    const_cast<ListView*>(this)->sortNow();
}

void ListView::sortNow()
{
    if (!sorted_ || items_.size() < 2) return;
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::vector<std::pair<QCollatorSortKey, ListItem*>> keyed;
    keyed.reserve(items_.size());
    // The collation key of each text is made once here, which spares working it out again in every
    // comparison.
    for (const auto& item : items_) keyed.emplace_back(collator.sortKey(item->cell(sortKey_)), item.get());
    const bool descending = sortOrder_ == lvwDescending;
    // Items with equal keys keep their present order. Descending turns the comparison round, not
    // the result: "A" and "a" count as equal and stay in the order they had, in both directions.
    std::stable_sort(keyed.begin(), keyed.end(), [descending](const auto& a, const auto& b) {
        const int c = a.first.compare(b.first);
        return descending ? c > 0 : c < 0;
    });
    std::vector<ListItem*> order;
    order.reserve(keyed.size());
    for (const auto& entry : keyed) order.push_back(entry.second);
    reorder(order);
}

// Sorts once by the caller's comparison, which gives a negative, zero or positive number for
// ascending order. Afterwards the list no longer sorts itself, so later changes of text do not
// undo this order.
void ListView::SortByValues(int sortKey, int sortOrder, const ItemCompare& compare)
{
    if (sortKey < 0 || (sortOrder != lvwAscending && sortOrder != lvwDescending)) throw invalidValue();
    // A pending sort by text goes first, while sorted_ is still on; its order then decides between
    // items that compare as equal.
    ensureSorted();
    sorted_ = false;
    sortKey_ = sortKey;
    sortOrder_ = sortOrder;
    std::vector<ListItem*> order;
    order.reserve(items_.size());
    for (const auto& item : items_) order.push_back(item.get());
    const bool descending = sortOrder == lvwDescending;
    std::stable_sort(order.begin(), order.end(), [&](const ListItem* a, const ListItem* b) {
        const int c = compare(*a, *b);
        return descending ? c > 0 : c < 0;
    });
    reorder(order);
}

void ListView::reorder(const std::vector<ListItem*>& order)
{
    bool same = true;
    for (size_t i = 0; i < order.size() && same; ++i) same = order[i]->row_ == static_cast<int>(i);
    // An order that is already in place is not announced, which spares the views a new layout.
    if (same) return;
    model_->reorder([&] {
        std::vector<std::unique_ptr<ListItem>> held(items_.size());
        // `order` must name every item exactly once, and row_ still holds the old places here, so
        // renumber has to wait until all are moved. If A is in row 0 and C in row 1, the order C,
        // A takes row 1 and then row 0. The items keep their addresses, so keys_, editing_ and
        // callers' handles stay valid.
        for (size_t i = 0; i < order.size(); ++i) held[i] = std::move(items_[static_cast<size_t>(order[i]->row_)]);
        items_ = std::move(held);
        renumber(0);
    });
}

// ---- label editing --------------------------------------------------------------

void ListView::SetLabelEdit(int mode)
{
    if (mode != lvwAutomatic && mode != lvwManual) throw invalidValue();
    labelEdit_ = mode;
    applyEditTriggers();
}

void ListView::applyEditTriggers()
{
    const auto triggers = labelEdit_ == lvwAutomatic
                              ? QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed
                              : QAbstractItemView::NoEditTriggers;
    report_->setEditTriggers(triggers);
    iconPane_->setEditTriggers(triggers);
}

void ListView::StartLabelEdit()
{
    ListItem* item = SelectedItem();
    if (!item || editing_) return;
    QAbstractItemView* pane = ActivePane();
    const QModelIndex index = indexOf(item);
    pane->scrollTo(index);
    // startEdit belongs to the pane template and not to QAbstractItemView, so the pane's actual
    // type has to be found first.
    if (auto* report = dynamic_cast<ListViewPane<QTreeView>*>(pane))
        report->startEdit(index);
    else if (auto* icons = dynamic_cast<ListViewPane<QListView>*>(pane))
        icons->startEdit(index);
}

// Decides whether an edit may begin. Only the text in column 0 can be edited, one item at a time,
// and a BeforeLabelEdit handler refuses by setting cancel to other than 0. From here editing_
// names the item until the edit is committed or abandoned, or the item is removed.
bool ListView::labelEditRequested(const QModelIndex& index)
{
    ListItem* item = itemAtRow(index.row());
    if (!item || index.column() != 0 || editing_) return false;
    int cancel = 0;
    emit BeforeLabelEdit(cancel);
    if (cancel != 0) return false;
    editing_ = item;
    return true;
}

bool ListView::finishLabelEdit(const QModelIndex& index, const QString& text)
{
    ListItem* item = itemAtRow(index.row());
    if (!item || item != editing_) return false;
    // Cleared before the signal, so that editorClosed finds no edit afterwards and does not emit
    // AfterLabelEdit a second time.
    editing_ = nullptr;
    // A null string in AfterLabelEdit means an abandoned edit, so a label the user emptied is
    // passed as "" instead.
    QString newString = text.isNull() ? QStringLiteral("") : text;
    int cancel = 0;
    emit AfterLabelEdit(cancel, newString);
    if (cancel != 0) return false;
    // The handler may have removed the item.
    const bool present = std::any_of(items_.cbegin(), items_.cend(), [item](const auto& p) { return p.get() == item; });
    if (!present) return false;
    // Stores the string as the handler left it, which may differ from what was typed. SetText also
    // has the list sorted again if it sorts by the text.
    item->SetText(newString.isNull() ? QStringLiteral("") : newString);
    return true;
}

void ListView::editorClosed()
{
    if (!editing_) return;
    // Closed without a commit: the user abandoned the edit.
    editing_ = nullptr;
    // The signal needs a cancel argument, but nothing is left to cancel, so its value is not read.
    int cancel = 0;
    QString none;
    emit AfterLabelEdit(cancel, none);
}

// ---- hit test and mouse -----------------------------------------------------

ListItem* ListView::HitTest(double x, double y) const
{
    ensureSorted();
    QAbstractItemView* pane = ActivePane();
    // Turns twips within the list into pixels within the pane's viewport.
    const QPoint local = pane->viewport()->mapFrom(this, QPoint(twips(x), twipsY(y)));
    // Points over the column headers or scroll bars lie outside the viewport and hit no item.
    if (!pane->viewport()->rect().contains(local)) return nullptr;
    const QModelIndex index = pane->indexAt(local);
    return index.isValid() ? itemAtRow(index.row()) : nullptr;
}

// Serves both halves of a press: with `after` false it emits MouseDown, with `after` true
// ItemClick for the item under the pointer, if there is one.
void ListView::paneMousePress(QAbstractItemView* pane, const QPoint& viewportPos, Qt::MouseButton button,
                              Qt::KeyboardModifiers modifiers, bool after)
{
    if (!after) {
        paneMouse(pane, MouseKind::Down, viewportPos, static_cast<int>(button), modifiers);
        return;
    }
    // The item click follows the press, once the press has selected.
    ensureSorted();
    const QModelIndex index = pane->indexAt(viewportPos);
    if (ListItem* item = index.isValid() ? itemAtRow(index.row()) : nullptr) emit ItemClick(item);
}

void ListView::paneMouse(QAbstractItemView* pane, MouseKind kind, const QPoint& viewportPos, int button,
                         Qt::KeyboardModifiers modifiers)
{
    // Positions are reported relative to the list, not the viewport, so x and y from a mouse
    // signal can go straight to HitTest.
    const QPoint at = pane->viewport()->mapTo(this, viewportPos);
    const double x = toTwips(at.x());
    const double y = toTwipsY(at.y());
    const int vbButton = vbButtons(Qt::MouseButtons(button));
    const int shift = vbShiftState(modifiers);
    switch (kind) {
    case MouseKind::Down: emit MouseDown(vbButton, shift, x, y); break;
    case MouseKind::Move: emit MouseMove(vbButton, shift, x, y); break;
    case MouseKind::Up: emit MouseUp(vbButton, shift, x, y); break;
    }
}

// ---- dragging out ---------------------------------------------------------------

QMimeData* ListView::DragData() const
{
    ensureSorted();
    QList<const ListItem*> chosen;
    // Walks the items and not the selection, which gives the order shown and each item once.
    for (const auto& item : items_)
        if (isSelected(item.get())) chosen << item.get();
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // ReadDragData must read these fields, and those of each item below, in the same order and
    // with the same types.
    out << kDragFormatVersion << dragOrigin_ << Name() << static_cast<qint32>(chosen.size());
    QStringList texts;
    for (const ListItem* item : chosen) {
        out << static_cast<qint32>(item->row_ + 1) << item->key_ << item->Tag() << item->Text();
        texts << item->Text();
    }
    auto* data = new QMimeData;
    data->setData(DragMimeType, bytes);
    data->setText(texts.join(QStringLiteral("\r\n")));
    return data;
}

bool ListView::ReadDragData(const QMimeData* data, QString& listName, QList<DraggedItem>& items)
{
    if (!data || !data->hasFormat(DragMimeType)) return false;
    QDataStream in(data->data(DragMimeType));
    qint32 version = 0;
    qint32 count = 0;
    in >> version;
    // Data too short to hold a version leaves 0 here and is refused as well. Up to this point
    // listName and items are untouched.
    if (version != kDragFormatVersion) return false;
    QByteArray origin;
    in >> origin >> listName >> count;
    items.clear();
    // Stops at the first failed read, so a count larger than the data does not keep the loop
    // going. The items may then be incomplete, and the caller should use them only when the result
    // is true.
    for (qint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        DraggedItem item;
        qint32 index = 0;
        in >> index >> item.key >> item.tag >> item.text;
        item.index = index;
        items << item;
    }
    return in.status() == QDataStream::Ok;
}

bool ListView::IsOwnDrag(const QMimeData* data) const
{
    if (!data || !data->hasFormat(DragMimeType)) return false;
    QDataStream in(data->data(DragMimeType));
    qint32 version = 0;
    QByteArray origin;
    in >> version;
    if (version != kDragFormatVersion) return false;
    in >> origin;
    // Compares the origin and not the list's name, which two lists may share. Only these first two
    // fields are read, so the items need not be unpacked.
    return in.status() == QDataStream::Ok && origin == dragOrigin_;
}

} // namespace ui
