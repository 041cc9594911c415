#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <QTableView>
#include <exception>
#include <functional>

namespace ui {

// The rows a data grid shows and edits, one text per cell. Each change is
// written at once; a change that cannot be written throws.
class DataGridSource {
public:
    virtual ~DataGridSource() = default;
    virtual int rowCount() = 0;
    virtual int columnCount() = 0;
    virtual QString columnName(int column) = 0;
    virtual QString value(int row, int column) = 0;
    virtual void setValue(int row, int column, const QString& text) = 0;
    // Appends a row whose `column` holds `text`, the rest left to the source.
    virtual void addRow(int column, const QString& text) = 0;
    virtual void deleteRow(int row) = 0;
};

// A change the source refused (or rows it could not give): what the user
// did, where, what was typed, and the failure as the source threw it.
struct DataGridFailure {
    enum class Change {
        Read,   // the rows could not be read
        Edit,   // a cell of a row was typed over
        NewRow, // a text was typed in the new row at the end
        Delete, // a row was to be deleted
    };
    Change change;
    // The source row: the one edited or deleted; for a new row, the row it
    // would have become. -1 for a read.
    int row;
    // The cell typed in; -1 for a delete or a read.
    int column;
    // What was typed; empty for a delete or a read.
    QString text;
    // Valid while the hook runs.
    const std::exception& error;

    QString description() const { return QString::fromUtf8(error.what()); }
};

// The table model over a source: one row per source row and, when adding is
// allowed, an empty row at the end where typing adds a row.
class DataGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DataGridModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    void setSource(DataGridSource* source);
    DataGridSource* source() const { return source_; }
    void setAllowAddNew(bool on);
    bool allowAddNew() const { return allowAddNew_; }
    // Reads the source's rows again.
    void reload();
    // Deletes a source row; false when the source refused.
    bool removeSourceRow(int row);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Told of every change the source refused, with what was typed.
    std::function<void(const DataGridFailure&)> onError;

private:
    int sourceRows() const { return rows_; }
    void fail(const DataGridFailure& failure);

    DataGridSource* source_ = nullptr;
    bool allowAddNew_ = false;
    int rows_ = 0;
    int columns_ = 0;
};

// A grid bound to a data source (which it does not own): cells are edited in
// place and written through at once. Column widths and the row height are in
// twips. With AllowDelete, the Delete key deletes the current row when
// BeforeDelete does not cancel it.
class DataGrid : public QTableView {
    Q_OBJECT
public:
    explicit DataGrid(QWidget* parent = nullptr);

    // nullptr empties the grid.
    void SetDataSource(DataGridSource* source);
    DataGridSource* DataSource() const { return model_->source(); }
    void Refresh() { model_->reload(); }

    double ColumnWidth(int column) const;
    void SetColumnWidth(int column, double twips);
    bool ColumnVisible(int column) const { return !isColumnHidden(column); }
    void SetColumnVisible(int column, bool visible) { setColumnHidden(column, !visible); }
    double RowHeight() const { return rowHeightTwips_; }
    void SetRowHeight(double twips);

    bool AllowAddNew() const { return model_->allowAddNew(); }
    void SetAllowAddNew(bool on) { model_->setAllowAddNew(on); }
    bool AllowDelete() const { return allowDelete_; }
    void SetAllowDelete(bool on) { allowDelete_ = on; }

    // Source rows (the new row at the end not counted).
    int Rows() const;
    QString Text(int row, int column) const;

    DataGridModel* Model() const { return model_; }

    // Asked before the Delete key deletes a row; setting cancel keeps it.
    std::function<void(int row, bool& cancel)> BeforeDelete;
    // Told of a change the source refused, with what was typed: the cell
    // shows the source's value again (a row not deleted stays).
    std::function<void(const DataGridFailure& failure)> Error;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    DataGridModel* model_;
    bool allowDelete_ = false;
    double rowHeightTwips_ = 0;
};

} // namespace ui
