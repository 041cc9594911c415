/*
 * Shows a source's rows as an editable table and writes edits, additions and deletions through to
 * the source at once. The model calls the source first and adjusts its cached row count only once
 * the source has accepted. A refusal, thrown as an exception, goes through the model's hook to the
 * grid's own. Counts are read from the source only on a reload, while cell texts are fetched on
 * request, so rows added or removed behind the model's back need a reload.
 */
#include "platform/ui/DataGrid.h"

#include "platform/ui/Twips.h"

#include <QHeaderView>
#include <QKeyEvent>

namespace ui {

void DataGridModel::setSource(DataGridSource* source)
{
    // Only the pointer is kept, so the source must stay alive until another one or nullptr is set.
    source_ = source;
    reload();
}

void DataGridModel::setAllowAddNew(bool on)
{
    allowAddNew_ = on;
    // The flag changes the row count, which views learn of through the reset.
    reload();
}

void DataGridModel::reload()
{
    beginResetModel();
    rows_ = 0;
    columns_ = 0;
    if (source_) {
        try {
            rows_ = source_->rowCount();
            columns_ = source_->columnCount();
        } catch (const std::exception& e) {
            rows_ = columns_ = 0;
            // The reset is closed before the failure is reported, so the hook meets a consistent,
            // empty model. The report stays inside the catch block because it refers to the caught
            // exception.
            endResetModel();
            fail({DataGridFailure::Change::Read, -1, -1, QString(), e});
            return;
        }
    }
    endResetModel();
}

void DataGridModel::fail(const DataGridFailure& failure)
{
    if (onError) onError(failure);
}

int DataGridModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() || !source_) return 0;
    // The extra row needs at least one column to type in; with 3 source rows and adding allowed
    // the result is 4.
    return rows_ + (allowAddNew_ && columns_ > 0 ? 1 : 0);
}

int DataGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : columns_; }

QVariant DataGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !source_ || index.row() >= rows_) return QVariant();
    if (role != Qt::DisplayRole && role != Qt::EditRole) return QVariant();
    try {
        return source_->value(index.row(), index.column());
    } catch (...) {
        // An unreadable cell shows blank and is not reported, unlike a failed write.
        return QVariant();
    }
}

bool DataGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || !source_ || role != Qt::EditRole) return false;
    const QString text = value.toString();
    // The empty row's index equals the source row count, which is also the row a new entry would
    // take.
    const bool newRow = index.row() >= rows_;
    try {
        if (!newRow) {
            // An unchanged text counts as success without a write. This read can throw too, and is
            // then reported as a failed edit.
            if (source_->value(index.row(), index.column()) == text) return true;
            source_->setValue(index.row(), index.column(), text);
            emit dataChanged(index, index);
            return true;
        }
        // Typing in the new row adds a row; an empty text adds nothing.
        if (text.isEmpty()) return false;
        source_->addRow(index.column(), text);
    } catch (const std::exception& e) {
        // The cell shows the source's value again; the editor that made the
        // change is still closing, so the rows are left as they are.
        fail({newRow ? DataGridFailure::Change::NewRow : DataGridFailure::Change::Edit, index.row(), index.column(),
              text, e});
        emit dataChanged(index, index);
        return false;
    }
    // The empty row that was typed in becomes the source row, and a fresh empty one is announced
    // below it. With 3 source rows the typing was in row 3, so row 4 is inserted and the open
    // editor's index stays on its own data.
    beginInsertRows(QModelIndex(), rows_ + 1, rows_ + 1);
    ++rows_;
    endInsertRows();
    // The source may have filled the other cells, so the whole row is announced.
    emit dataChanged(this->index(rows_ - 1, 0), this->index(rows_ - 1, columns_ - 1));
    return true;
}

bool DataGridModel::removeSourceRow(int row)
{
    if (!source_ || row < 0 || row >= rows_) return false;
    try {
        source_->deleteRow(row);
    } catch (const std::exception& e) {
        fail({DataGridFailure::Change::Delete, row, -1, QString(), e});
        reload();
        return false;
    }
    // The removal is announced only after the source has deleted the row, so a refusal never
    // leaves a removal half begun.
    beginRemoveRows(QModelIndex(), row, row);
    --rows_;
    endRemoveRows();
    return true;
}

Qt::ItemFlags DataGridModel::flags(const QModelIndex& index) const
{
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

QVariant DataGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole) return QVariant();
    if (orientation == Qt::Vertical) return section < rows_ ? QVariant() : QVariant(QStringLiteral("*"));
    if (!source_ || section >= columns_) return QVariant();
    try {
        return source_->columnName(section);
    } catch (...) {
        return QVariant();
    }
}

DataGrid::DataGrid(QWidget* parent) : QTableView(parent), model_(new DataGridModel(this))
{
    setModel(model_);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    setWordWrap(true);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Error is looked up when a failure occurs, so it may be set or replaced at any time after
    // construction.
    model_->onError = [this](const DataGridFailure& failure) {
        if (Error) Error(failure);
    };
    // Rows the model adds take the grid's row height.
    connect(model_, &QAbstractItemModel::rowsInserted, this, [this] {
        if (rowHeightTwips_ > 0) verticalHeader()->setDefaultSectionSize(twipsY(rowHeightTwips_));
    });
}

void DataGrid::SetDataSource(DataGridSource* source) { model_->setSource(source); }

double DataGrid::ColumnWidth(int column) const { return toTwips(columnWidth(column)); }

// The parameter hides the conversion function of the same name, hence the qualified call.
void DataGrid::SetColumnWidth(int column, double twips) { setColumnWidth(column, ui::twips(twips)); }

void DataGrid::SetRowHeight(double twips)
{
    rowHeightTwips_ = twips;
    // Lowers the header's smallest allowed size so that small row heights are possible.
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(twipsY(twips));
}

// Must subtract the empty row under the same condition by which the model's rowCount() adds it.
int DataGrid::Rows() const { return model_->rowCount() - (model_->allowAddNew() && model_->columnCount() > 0 ? 1 : 0); }

QString DataGrid::Text(int row, int column) const { return model_->index(row, column).data().toString(); }

void DataGrid::keyPressEvent(QKeyEvent* event)
{
    // While a cell is being edited, Delete goes on to the base class instead of deleting the row.
    if (event->key() == Qt::Key_Delete && allowDelete_ && state() != QAbstractItemView::EditingState) {
        const int row = currentIndex().isValid() ? currentIndex().row() : -1;
        if (row >= 0 && row < Rows()) {
            bool cancel = false;
            if (BeforeDelete) BeforeDelete(row, cancel);
            if (!cancel) model_->removeSourceRow(row);
        }
        // The key is used up even when nothing was deleted, as on the empty row or after a cancel,
        // so it cannot start an edit.
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

} // namespace ui
