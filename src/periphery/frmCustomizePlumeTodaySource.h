#pragma once

#include "platform/ui/DataGrid.h"

namespace db {
class Recordset;
}

// A recordset as the rows of a data grid: each cell is a field of a row, and
// each change goes to the recordset's table at once.
class RecordsetGridSource : public ui::DataGridSource {
public:
    explicit RecordsetGridSource(db::Recordset* recordset) : rs_(recordset) {}

    int rowCount() override;
    int columnCount() override;
    QString columnName(int column) override;
    QString value(int row, int column) override;
    void setValue(int row, int column, const QString& text) override;
    void addRow(int column, const QString& text) override;
    void deleteRow(int row) override;

private:
    // Makes `row` the recordset's current row.
    void moveTo(int row);
    // Writes the field of the row being edited or added; a refused write
    // is cancelled and thrown on.
    void store(int column, const QString& text);

    db::Recordset* rs_;
    // The recordset's current row as this source last left it; -1 unknown.
    int at_ = -1;
};
