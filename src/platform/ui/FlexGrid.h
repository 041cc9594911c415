#pragma once

#include <QMap>
#include <QRect>
#include <QString>
#include <QTableWidget>

namespace ui {

// How a cell's text sits in it.
enum FlexAlignment : int {
    flexAlignLeftTop = 0,
    flexAlignLeftCenter = 1,
    flexAlignLeftBottom = 2,
    flexAlignCenterTop = 3,
    flexAlignCenterCenter = 4,
    flexAlignCenterBottom = 5,
    flexAlignRightTop = 6,
    flexAlignRightCenter = 7,
    flexAlignRightBottom = 8,
    // Text on the left, numbers on the right, both centred in height.
    flexAlignGeneral = 9,
};

// A grid of text cells. Rows and columns are numbered from 0; the first
// FixedRows rows and FixedCols columns are headings: drawn like buttons and
// never the current cell. Widths, heights and cell offsets are in twips.
// A new grid has 2 rows and 2 columns, one of each fixed.
//
// The current cell (Row, Col) follows the mouse and the arrow keys; a mouse
// click raises Click after the current cell has moved to the clicked cell.
// KeyDown comes before the grid handles a key; setting the key code to 0
// swallows it. Cells cannot be edited in place.
class FlexGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit FlexGrid(QWidget* parent = nullptr);

    // There is always at least one row below the fixed rows and one column
    // right of the fixed columns: shapes without are refused (ControlError
    // 30009 for rows, 30010 for columns). New cells are empty; cells cut off
    // are gone, and the current cell moves back inside the grid.
    int Rows() const { return rowCount(); }
    void SetRows(int rows);
    int Cols() const { return columnCount(); }
    void SetCols(int cols);
    int FixedRows() const { return fixedRows_; }
    void SetFixedRows(int rows);
    int FixedCols() const { return fixedCols_; }
    void SetFixedCols(int cols);

    // -1 as the index sets every column (row).
    double ColWidth(int col) const;
    void SetColWidth(int col, double twips);
    double RowHeight(int row) const;
    void SetRowHeight(int row, double twips);

    // Any cell's text; out-of-range cells raise ControlError 381.
    QString TextMatrix(int row, int col) const;
    void SetTextMatrix(int row, int col, const QString& text);
    // The current cell's text.
    QString Text() const { return TextMatrix(Row(), Col()); }
    void SetText(const QString& text) { SetTextMatrix(Row(), Col(), text); }
    // Empties every cell's text; rows, columns and sizes stay.
    void Clear();

    // The current cell. Moving it by code raises no Click; a row or column
    // outside the grid or in the fixed area raises ControlError 381.
    int Row() const { return row_; }
    void SetRow(int row);
    int Col() const { return col_; }
    void SetCol(int col);

    // The current cell's alignment (FlexAlignment), font and offsets. The
    // offsets are from the grid's own top-left corner, as the cell is shown now.
    int CellAlignment() const;
    void SetCellAlignment(int alignment);
    QString CellFontName() const;
    void SetCellFontName(const QString& name);
    double CellFontSize() const;
    void SetCellFontSize(double points);
    bool CellFontBold() const;
    void SetCellFontBold(bool bold);
    double CellLeft() const;
    double CellTop() const;
    double CellWidth() const;
    double CellHeight() const;
    // The same place in pixels of the grid.
    QRect CellRect() const { return CellRect(row_, col_); }
    QRect CellRect(int row, int col) const;

    // The font of every cell that has none of its own. Rows whose height was
    // never set follow the size.
    QString FontName() const { return font().family(); }
    void SetFontName(const QString& name);
    double FontSize() const { return font().pointSizeF(); }
    void SetFontSize(double points);

    // Typing a letter does not jump to a cell.
    void keyboardSearch(const QString&) override {}

signals:
    void Click();
    void KeyDown(int& keyCode, int shift);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QTableWidgetItem* cell(int row, int col) const;
    QTableWidgetItem* existingCell(int row, int col) const;
    void fillItems();
    void styleCell(QTableWidgetItem* item, bool fixed) const;
    void followCurrent(int row, int col);
    void applyRowHeights();
    void showCurrent();
    void requireCell(int row, int col) const;
    bool movable(int row, int col) const;

    int fixedRows_ = 1;
    int fixedCols_ = 1;
    int row_ = 1;
    int col_ = 1;
    bool pressed_ = false;
    // Row heights set by code, in pixels; -1 holds the height of every row.
    QMap<int, int> rowHeights_;
};

} // namespace ui
