#pragma once

#include <QAbstractTableModel>
#include <functional>

namespace ui {

class ListView;

// The table a list view's panes show: one row per item in the order shown,
// one column per column header (at least one, for the item texts).
class ListViewModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ListViewModel(ListView* owner);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    Qt::DropActions supportedDragActions() const override;

    // Notifications from the list view.
    void beginInsertItem(int row) { beginInsertRows(QModelIndex(), row, row); }
    void endInsertItem() { endInsertRows(); }
    void beginRemoveItem(int row) { beginRemoveRows(QModelIndex(), row, row); }
    void endRemoveItem() { endRemoveRows(); }
    void beginReset() { beginResetModel(); }
    void endReset() { endResetModel(); }
    void beginInsertColumn(int column) { beginInsertColumns(QModelIndex(), column, column); }
    void endInsertColumn() { endInsertColumns(); }
    void beginRemoveColumnRange(int first, int last) { beginRemoveColumns(QModelIndex(), first, last); }
    void endRemoveColumnRange() { endRemoveColumns(); }
    void rowChanged(int row);
    void allChanged();
    void headerChanged(int section);
    // Runs `apply`, which puts the items in a new order, keeping selections
    // and other held places on the same items.
    void reorder(const std::function<void()>& apply);

private:
    ListView* owner_;
};

} // namespace ui
