/*
 * Presents a list view's items and column headers to Qt's views without storing any of them: reads
 * go straight to the owner's containers. Input takes the opposite way, with typed texts and check
 * marks arriving in setData and drags in mimeData, and is handed to the owner or the item. Changes
 * are announced through signals, and reorder also moves the persistent indexes. Qt counts columns
 * from 0 while the header collection counts from 1, hence the + 1 at each header lookup.
 */
#include "platform/ui/ListViewModel.h"

#include "platform/ui/ImageList.h"
#include "platform/ui/ListView.h"

#include <QIcon>
#include <QMimeData>
#include <vector>

namespace ui {

namespace {

constexpr int kLargeIcon = 32;
constexpr int kSmallIcon = 16;

// The dimmed form of an icon, for ghosted items.
QIcon dimmed(const QIcon& icon)
{
    QIcon result;
    // The disabled-looking pictures are added under the normal mode, so a view that asks for an
    // ordinary icon gets the dimmed one.
    for (int size : {kSmallIcon, kLargeIcon}) result.addPixmap(icon.pixmap(size, size, QIcon::Disabled));
    return result;
}

Qt::Alignment qtAlignment(int alignment)
{
    switch (alignment) {
    case lvwColumnRight: return Qt::AlignRight | Qt::AlignVCenter;
    case lvwColumnCenter: return Qt::AlignHCenter | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

} // namespace

ListViewModel::ListViewModel(ListView* owner) : QAbstractTableModel(owner), owner_(owner) {}

int ListViewModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : owner_->itemCount();
}

int ListViewModel::columnCount(const QModelIndex& parent) const
{
    // Without headers the count is still 1, so the item texts stay visible; three headers give 3.
    return parent.isValid() ? 0 : std::max(1, owner_->columnHeaders_.Count());
}

QVariant ListViewModel::data(const QModelIndex& index, int role) const
{
    const ListItem* item = owner_->itemAtRow(index.row());
    if (!item) return {};
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
    // Editing starts from the same text that is displayed.
    case Qt::EditRole: return item->cell(column);
    case Qt::DecorationRole: {
        if (column != 0) return {};
        const bool large = owner_->view_ == lvwIcon;
        const ImageList* images = large ? owner_->icons_ : owner_->smallIcons_;
        const QString& key = large ? item->icon_ : item->smallIcon_;
        // No image list, an empty key or a key the list lacks all mean a cell without an icon.
        if (!images || key.isEmpty() || !images->Contains(key)) return {};
        const QIcon icon = images->Icon(key);
        return item->ghosted_ ? dimmed(icon) : icon;
    }
    case Qt::CheckStateRole:
        // An empty value, unlike Unchecked, makes the delegate draw no box at all.
        if (column != 0 || !owner_->checkboxes_) return {};
        return item->checked_ ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole:
        // The item texts always stand left; the other columns follow their headers.
        if (owner_->view_ != lvwReport || column == 0 || column >= owner_->columnHeaders_.Count()) return {};
        return QVariant::fromValue(qtAlignment(owner_->columnHeaders_.Item(column + 1)->Alignment()));
    default: return {};
    }
}

bool ListViewModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    ListItem* item = owner_->itemAtRow(index.row());
    if (!item || index.column() != 0) return false;
    // The text is not stored here: the owner settles the edit and its answer becomes the result.
    if (role == Qt::EditRole) return owner_->finishLabelEdit(index, value.toString());
    if (role == Qt::CheckStateRole && owner_->checkboxes_) {
        item->SetChecked(value.toInt() == Qt::Checked);
        return true;
    }
    return false;
}

Qt::ItemFlags ListViewModel::flags(const QModelIndex& index) const
{
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (owner_->oleDragMode_ == oleDragAutomatic) result |= Qt::ItemIsDragEnabled;
    if (index.column() == 0) {
        result |= Qt::ItemIsEditable;
        if (owner_->checkboxes_) result |= Qt::ItemIsUserCheckable;
    }
    return result;
}

QVariant ListViewModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // A list without headers still has column 0, which gets no title here.
    if (orientation != Qt::Horizontal || section >= owner_->columnHeaders_.Count()) return {};
    const ColumnHeader* header = owner_->columnHeaders_.Item(section + 1);
    switch (role) {
    case Qt::DisplayRole: return header->Text();
    case Qt::DecorationRole:
        if (header->Icon().isEmpty() || !owner_->headerIcons_) return {};
        return owner_->headerIcons_->Icon(header->Icon());
    case Qt::TextAlignmentRole: return QVariant::fromValue(qtAlignment(header->Alignment()));
    default: return {};
    }
}

QStringList ListViewModel::mimeTypes() const { return {ListView::DragMimeType, QStringLiteral("text/plain")}; }

// The indexes passed in are ignored, as the owner gathers its selected items itself.
QMimeData* ListViewModel::mimeData(const QModelIndexList&) const { return owner_->DragData(); }

Qt::DropActions ListViewModel::supportedDragActions() const { return Qt::CopyAction | Qt::MoveAction; }

void ListViewModel::rowChanged(int row)
{
    // Rows out of range are ignored. With three columns, a change to row 4 is announced from (4,
    // 0) to (4, 2), as any cell of the item may differ.
    if (row < 0 || row >= rowCount()) return;
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void ListViewModel::allChanged()
{
    // An empty list has no last row to form an index from.
    if (rowCount() == 0) return;
    emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void ListViewModel::headerChanged(int section) { emit headerDataChanged(Qt::Horizontal, section, section); }

void ListViewModel::reorder(const std::function<void()>& apply)
{
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Read only after the signal above, since views may save their places as persistent indexes in
    // answer to it.
    const QModelIndexList from = persistentIndexList();
    std::vector<std::pair<const ListItem*, int>> held;
    held.reserve(from.size());
    // Places are held by item pointer, because row numbers lose their meaning once apply runs.
    for (const QModelIndex& index : from) held.emplace_back(owner_->itemAtRow(index.row()), index.column());
    apply();
    QModelIndexList to;
    to.reserve(from.size());
    // This relies on apply having updated row_ in each item. An index at (5, 1) whose item moved
    // to row 2 becomes (2, 1). A place without an item gets an invalid index, so that both lists
    // stay equally long and matched pair by pair.
    for (const auto& [item, column] : held) to << (item ? createIndex(item->row_, column) : QModelIndex());
    changePersistentIndexList(from, to);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

} // namespace ui
