#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <QTableView>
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

    // Told of every change the source refused, with the failure's text.
    std::function<void(const QString&)> onError;

private:
    int sourceRows() const { return rows_; }
    void fail(const std::exception& e);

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
    // Told of a change the source refused.
    std::function<void(const QString& description)> Error;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    DataGridModel* model_;
    bool allowDelete_ = false;
    double rowHeightTwips_ = 0;
};

} // namespace ui
