/*
 * Keeps a current cell of its own, row_ and col_, beside the one of the table widget, since code
 * may make a heading current without moving the highlight. Moves by code go out through
 * showCurrent(), moves by mouse and keys come back through followCurrent(). The setters of the
 * shape call fillItems(), so the methods that work on a cell can count on its item once the
 * indices are checked. Sizes arrive in twips and are handed to Qt in pixels; applyRowHeights()
 * lays the heights in rowHeights_ over a default taken from the font.
 */
#include "platform/ui/FlexGrid.h"

#include "platform/ui/ControlError.h"
#include "platform/ui/Twips.h"
#include "platform/ui/VbInput.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// Where the alignment number is kept on a cell.
constexpr int kAlignmentRole = Qt::UserRole + 1;
// In twips, 1440 to the inch: 960 is two thirds of an inch, 240 a sixth.
constexpr double kDefaultColWidth = 960;
constexpr double kMinRowHeight = 240;

ControlError invalidValue() { return ControlError(380, QStringLiteral("Invalid property value")); }
ControlError outOfRange() { return ControlError(381, QStringLiteral("Subscript out of range")); }

Qt::Alignment qtAlignment(int alignment, const QString& text)
{
    switch (alignment) {
    case flexAlignLeftTop: return Qt::AlignLeft | Qt::AlignTop;
    case flexAlignLeftCenter: return Qt::AlignLeft | Qt::AlignVCenter;
    case flexAlignLeftBottom: return Qt::AlignLeft | Qt::AlignBottom;
    case flexAlignCenterTop: return Qt::AlignHCenter | Qt::AlignTop;
    case flexAlignCenterCenter: return Qt::AlignCenter;
    case flexAlignCenterBottom: return Qt::AlignHCenter | Qt::AlignBottom;
    case flexAlignRightTop: return Qt::AlignRight | Qt::AlignTop;
    case flexAlignRightCenter: return Qt::AlignRight | Qt::AlignVCenter;
    case flexAlignRightBottom: return Qt::AlignRight | Qt::AlignBottom;
    default: {
        // " 12 " counts as a number and goes right; "12a", "1,234" and an empty text go left.
        bool number = false;
        text.trimmed().toDouble(&number);
        return (number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    }
    }
}

// Has to run after each change of text as well as of alignment: under flexAlignGeneral a cell
// going from "12" to "n/a" moves from right to left.
void align(QTableWidgetItem* item)
{
    const int alignment = item->data(kAlignmentRole).toInt();
    item->setTextAlignment(qtAlignment(alignment, item->text()));
}

} // namespace

FlexGrid::FlexGrid(QWidget* parent) : QTableWidget(2, 2, parent)
{
    horizontalHeader()->hide();
    verticalHeader()->hide();
    // Left alone, the headers take a smallest section size from the style and font, too large for
    // very narrow columns and low rows.
    horizontalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setDefaultSectionSize(twips(kDefaultColWidth));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    // Tab leaves the grid for the next control instead of stepping through the cells.
    setTabKeyNavigation(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    connect(this, &QTableWidget::currentCellChanged, this,
            [this](int row, int col, int, int) { followCurrent(row, col); });
    fillItems();
    applyRowHeights();
    showCurrent();
}

// Gives null for a place that has no item yet, which is how fillItems() finds the cells to make.
QTableWidgetItem* FlexGrid::existingCell(int row, int col) const { return item(row, col); }

QTableWidgetItem* FlexGrid::cell(int row, int col) const
{
    requireCell(row, col);
    return item(row, col);
}

void FlexGrid::requireCell(int row, int col) const
{
    if (row < 0 || row >= rowCount() || col < 0 || col >= columnCount()) throw outOfRange();
}

bool FlexGrid::movable(int row, int col) const
{
    // With one fixed row and one fixed column, (1, 1) is movable and (0, 3) is not.
    return row >= fixedRows_ && row < rowCount() && col >= fixedCols_ && col < columnCount();
}

void FlexGrid::styleCell(QTableWidgetItem* item, bool fixed) const
{
    if (fixed) {
        // Headings are never selected nor reached with the keys or the mouse.
        item->setFlags(Qt::NoItemFlags);
        item->setBackground(palette().button());
        item->setForeground(palette().buttonText());
    } else {
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        // An empty value takes the heading's colours off again, for a cell that was fixed before
        // the fixed area shrank.
        item->setData(Qt::BackgroundRole, QVariant());
        item->setData(Qt::ForegroundRole, QVariant());
    }
}

// Every cell has an item, so that each carries its alignment and its place.
void FlexGrid::fillItems()
{
    for (int r = 0; r < rowCount(); ++r) {
        for (int c = 0; c < columnCount(); ++c) {
            QTableWidgetItem* it = existingCell(r, c);
            if (!it) {
                it = new QTableWidgetItem;
                // A role never set reads as 0, which would mean flexAlignLeftTop.
                it->setData(kAlignmentRole, flexAlignGeneral);
                align(it);
                // The table owns the item from here on and deletes it with its row or column.
                setItem(r, c, it);
            }
            // Cells that already had an item are styled too, as the fixed area may have changed
            // around them.
            styleCell(it, r < fixedRows_ || c < fixedCols_);
        }
    }
}

void FlexGrid::SetRows(int rows)
{
    if (rows <= fixedRows_) throw ControlError(30009, QStringLiteral("Invalid Row value"));
    setRowCount(rows);
    // Heights of rows cut off are forgotten, so a row added later at that number starts at the
    // default. The entry at -1 is below any row count and stays.
    for (auto it = rowHeights_.begin(); it != rowHeights_.end();) it = it.key() >= rows ? rowHeights_.erase(it) : ++it;
    fillItems();
    // Cut to 5 rows, a current row of 7 becomes 4. As rows is greater than fixedRows_, the last
    // row is never a heading.
    row_ = std::min(row_, rows - 1);
    applyRowHeights();
    showCurrent();
}

void FlexGrid::SetCols(int cols)
{
    if (cols <= fixedCols_) throw ControlError(30010, QStringLiteral("Invalid Col value"));
    // New columns take the header's default width, so no counterpart of applyRowHeights() is
    // needed here.
    setColumnCount(cols);
    fillItems();
    col_ = std::min(col_, cols - 1);
    showCurrent();
}

void FlexGrid::SetFixedRows(int rows)
{
    if (rows < 0 || rows >= rowCount()) throw ControlError(30009, QStringLiteral("Invalid Row value"));
    fixedRows_ = rows;
    fillItems();
    // With 3 fixed rows a current row of 1 becomes 3; with fewer fixed rows than before it stays
    // where it is.
    row_ = std::max(row_, rows);
    showCurrent();
}

void FlexGrid::SetFixedCols(int cols)
{
    if (cols < 0 || cols >= columnCount()) throw ControlError(30010, QStringLiteral("Invalid Col value"));
    fixedCols_ = cols;
    fillItems();
    col_ = std::max(col_, cols);
    showCurrent();
}

double FlexGrid::ColWidth(int col) const
{
    // Row 0 always exists, so only the column is really checked.
    requireCell(0, col);
    return toTwips(columnWidth(col));
}

void FlexGrid::SetColWidth(int col, double twipsValue)
{
    if (twipsValue < 0) throw invalidValue();
    const int px = twips(twipsValue);
    if (col == -1) {
        // The default changes along with the present columns, so that columns added later get this
        // width too.
        horizontalHeader()->setDefaultSectionSize(px);
        for (int c = 0; c < columnCount(); ++c) setColumnWidth(c, px);
        return;
    }
    requireCell(0, col);
    setColumnWidth(col, px);
}

double FlexGrid::RowHeight(int row) const
{
    requireCell(row, 0);
    return toTwipsY(rowHeight(row));
}

void FlexGrid::SetRowHeight(int row, double twipsValue)
{
    if (twipsValue < 0) throw invalidValue();
    if (row == -1) {
        // Setting all rows drops the single heights set before: row 3 at 600, then -1 at 300,
        // leaves row 3 at 300. In the other order row 3 keeps 600.
        rowHeights_.clear();
    } else {
        requireCell(row, 0);
    }
    rowHeights_[row] = twipsY(twipsValue);
    applyRowHeights();
}

// Rows nobody sized are tall enough for the grid's font.
void FlexGrid::applyRowHeights()
{
    // A font sized in pixels reports -1 points; 8 stands in for it.
    const double points = font().pointSizeF() > 0 ? font().pointSizeF() : 8.0;
    // A point is 20 twips and a row is one and a half times the font size: 8 points give 240, 12
    // points 360.
    int px = twipsY(std::max(kMinRowHeight, std::round(points * 20 * 1.5)));
    if (auto all = rowHeights_.find(-1); all != rowHeights_.end()) px = all.value();
    verticalHeader()->setDefaultSectionSize(px);
    // All rows get the common height first, then the rows with a height of their own get theirs.
    for (int r = 0; r < rowCount(); ++r) setRowHeight(r, px);
    for (auto it = rowHeights_.cbegin(); it != rowHeights_.cend(); ++it)
        if (it.key() >= 0 && it.key() < rowCount()) setRowHeight(it.key(), it.value());
}

QString FlexGrid::TextMatrix(int row, int col) const { return cell(row, col)->text(); }

void FlexGrid::SetTextMatrix(int row, int col, const QString& text)
{
    QTableWidgetItem* it = cell(row, col);
    it->setText(text);
    align(it);
}

void FlexGrid::Clear()
{
    for (int r = 0; r < rowCount(); ++r) {
        for (int c = 0; c < columnCount(); ++c) {
            QTableWidgetItem* it = existingCell(r, c);
            // Headings are emptied as well; a cell keeps its item, font and alignment number.
            it->setText(QString());
            align(it);
        }
    }
}

void FlexGrid::SetRow(int row)
{
    requireCell(row, col_);
    row_ = row;
    showCurrent();
}

void FlexGrid::SetCol(int col)
{
    requireCell(row_, col);
    col_ = col;
    showCurrent();
}

// The highlighted cell follows the current cell when that is one the user
// could reach; code may make a heading current (to format it) without
// moving the highlight.
void FlexGrid::showCurrent()
{
    if (!movable(row_, col_)) return;
    // setCurrentCell comes back through followCurrent() with the same row and column, so the two
    // places agree and the exchange ends there.
    if (currentRow() != row_ || currentColumn() != col_) setCurrentCell(row_, col_);
}

void FlexGrid::followCurrent(int row, int col)
{
    // Also refuses the -1 the table reports when it has no current cell, so row_ and col_ keep
    // their last place.
    if (!movable(row, col)) return;
    row_ = row;
    col_ = col;
}

int FlexGrid::CellAlignment() const { return cell(row_, col_)->data(kAlignmentRole).toInt(); }

void FlexGrid::SetCellAlignment(int alignment)
{
    if (alignment < flexAlignLeftTop || alignment > flexAlignGeneral) throw invalidValue();
    QTableWidgetItem* it = cell(row_, col_);
    it->setData(kAlignmentRole, alignment);
    align(it);
}

namespace {
// The setters change a copy of this and store it on the cell: one made bold while the grid is at 8
// points still reports 8 after SetFontSize(12).
QFont cellFont(const QTableWidgetItem* item, const QFont& gridFont)
{
    const QVariant own = item->data(Qt::FontRole);
    return own.isValid() ? own.value<QFont>() : gridFont;
}
} // namespace

QString FlexGrid::CellFontName() const { return cellFont(cell(row_, col_), font()).family(); }

void FlexGrid::SetCellFontName(const QString& name)
{
    QTableWidgetItem* it = cell(row_, col_);
    QFont f = cellFont(it, font());
    f.setFamilies(QStringList{name});
    it->setFont(f);
}

double FlexGrid::CellFontSize() const { return cellFont(cell(row_, col_), font()).pointSizeF(); }

void FlexGrid::SetCellFontSize(double points)
{
    if (points <= 0) throw invalidValue();
    QTableWidgetItem* it = cell(row_, col_);
    QFont f = cellFont(it, font());
    f.setPointSizeF(points);
    it->setFont(f);
}

bool FlexGrid::CellFontBold() const { return cellFont(cell(row_, col_), font()).bold(); }

void FlexGrid::SetCellFontBold(bool bold)
{
    QTableWidgetItem* it = cell(row_, col_);
    QFont f = cellFont(it, font());
    f.setBold(bold);
    it->setFont(f);
}

QRect FlexGrid::CellRect(int row, int col) const
{
    requireCell(row, col);
    // Qt gives cell positions within the viewport, scrolling included; frame and margins are added
    // to count from the grid's corner. With a 1-pixel frame and no margins, 64 becomes 65, and a
    // cell scrolled off to the left has a negative left edge.
    const QMargins margins = viewportMargins();
    const QPoint origin = contentsRect().topLeft() + QPoint(margins.left(), margins.top());
    return QRect(origin.x() + columnViewportPosition(col), origin.y() + rowViewportPosition(row), columnWidth(col),
                 rowHeight(row));
}

double FlexGrid::CellLeft() const { return toTwips(CellRect().left()); }
double FlexGrid::CellTop() const { return toTwipsY(CellRect().top()); }
double FlexGrid::CellWidth() const { return toTwips(CellRect().width()); }
double FlexGrid::CellHeight() const { return toTwipsY(CellRect().height()); }

void FlexGrid::SetFontName(const QString& name)
{
    QFont f = font();
    f.setFamilies(QStringList{name});
    setFont(f);
}

void FlexGrid::SetFontSize(double points)
{
    if (points <= 0) throw invalidValue();
    QFont f = font();
    f.setPointSizeF(points);
    setFont(f);
    // Default row heights come from the point size alone, which is why SetFontName() has no such
    // call.
    applyRowHeights();
}

void FlexGrid::keyPressEvent(QKeyEvent* event)
{
    int code = vbKeyCode(event);
    if (code != 0) {
        emit KeyDown(code, vbShiftState(event->modifiers()));
        // The handler gets code by reference, so 0 here means it swallowed the key. Another
        // non-zero code changes nothing, as the table is given the original event.
        if (code == 0) {
            event->accept();
            return;
        }
    }
    QTableWidget::keyPressEvent(event);
}

void FlexGrid::mousePressEvent(QMouseEvent* event)
{
    pressed_ = event->button() == Qt::LeftButton;
    QTableWidget::mousePressEvent(event);
}

void FlexGrid::mouseReleaseEvent(QMouseEvent* event)
{
    QTableWidget::mouseReleaseEvent(event);
    // A click needs the left button both pressed and released on the grid; dragging out of the
    // viewport before letting go cancels it.
    const bool click = pressed_ && event->button() == Qt::LeftButton &&
                       viewport()->rect().contains(event->position().toPoint());
    // Cleared before the signal, so that a handler running its own event loop finds no press
    // pending.
    pressed_ = false;
    if (click) emit Click();
}

} // namespace ui
