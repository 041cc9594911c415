/*
 * Lets a data grid read and edit a recordset by row number, though the recordset only steps from
 * one current row to the next. Reads, edits and deletes first walk to the row, and at_ remembers
 * where the walk ended.
 */
#include "periphery/frmCustomizePlumeTodaySource.h"

#include "platform/db/Recordset.h"

#include <cstdlib>

int RecordsetGridSource::rowCount() { return rs_ ? static_cast<int>(rs_->RecordCount()) : 0; }

int RecordsetGridSource::columnCount() { return rs_ ? rs_->FieldCount() : 0; }

QString RecordsetGridSource::columnName(int column) { return rs_->FieldName(column); }

void RecordsetGridSource::moveTo(int row)
{
    // Restarts from the first row when that is the shorter way: from 10 to 3, 7 > 3 restarts,
    // while from 10 to 8 steps back twice.
    if (at_ < 0 || rs_->IsEOF() || rs_->IsBOF() || std::abs(at_ - row) > row) {
        rs_->MoveFirst();
        at_ = 0;
    }
    for (; at_ < row; ++at_) rs_->MoveNext();
    for (; at_ > row; --at_) rs_->MovePrevious();
}

QString RecordsetGridSource::value(int row, int column)
{
    moveTo(row);
    return rs_->Fields(column).asText();
}

void RecordsetGridSource::setValue(int row, int column, const QString& text)
{
    moveTo(row);
    rs_->Edit();
    store(column, text);
}

void RecordsetGridSource::addRow(int column, const QString& text)
{
    at_ = -1;
    rs_->AddNew();
    store(column, text);
}

void RecordsetGridSource::store(int column, const QString& text)
{
    try {
        rs_->Fields(column) = db::Value(text);
        rs_->Update();
    } catch (...) {
        if (rs_->editMode() != db::Recordset::EditMode::None) rs_->CancelUpdate();
        throw;
    }
}

void RecordsetGridSource::deleteRow(int row)
{
    moveTo(row);
    // Set after the move, which still needs the old position; the next access then walks from the
    // first row.
    at_ = -1;
    rs_->Delete();
}
