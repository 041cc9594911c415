/*
 * Keeps a tree of cells in one map keyed by number, where the host widget of a cell holds a
 * splitter or an attached control, not both. Splitting puts a splitter into the cell's host and
 * gives it two new cells, whose hosts are its panes. Joining takes the whole subtree down again,
 * and controls leave their cells before the widgets around them are deleted. Numbers are looked up
 * through cell(), which throws for an unknown one.
 */
#include "platform/ui/SplitFrame.h"

#include "platform/ui/ControlError.h"
#include "platform/ui/OleColor.h"
#include "platform/ui/Twips.h"

#include <QSplitter>
#include <QVBoxLayout>

namespace ui {

namespace {

// The layout without margins or spacing is what makes a control or splitter added to the host fill
// the cell.
QWidget* makeHost(QWidget* parent)
{
    auto* host = new QWidget(parent);
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return host;
}

} // namespace

SplitFrame::SplitFrame(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The root keeps parent -1, by which setChildSize knows that no splitter governs its size.
    Cell root;
    root.host = makeHost(this);
    layout->addWidget(root.host);
    cells_.insert(0, root);
}

// Throws instead of using operator[], which would quietly add an empty cell without a host for an
// unknown number.
SplitFrame::Cell& SplitFrame::cell(int number)
{
    auto it = cells_.find(number);
    if (it == cells_.end()) throw ControlError(380, QStringLiteral("Invalid cell number %1").arg(number));
    return it.value();
}

const SplitFrame::Cell& SplitFrame::cell(int number) const
{
    auto it = cells_.find(number);
    if (it == cells_.end()) throw ControlError(380, QStringLiteral("Invalid cell number %1").arg(number));
    return it.value();
}

int SplitFrame::SplitTopBottom(int number) const { return cell(number).topBottom; }
int SplitFrame::SplitLeftRight(int number) const { return cell(number).leftRight; }

// Setting the mode the cell already has changes nothing. A mode other than Split joins the cell
// only if it was split in this direction, so a left/right split survives a call with NotSplit
// here.
void SplitFrame::SetSplitTopBottom(int number, int mode)
{
    Cell& c = cell(number);
    if (mode == Split) {
        if (c.leftRight == Split) throw ControlError(380, QStringLiteral("Cell %1 is already split").arg(number));
        if (c.topBottom != Split) split(number, Qt::Vertical);
    } else if (c.topBottom == Split) {
        unsplit(number);
    }
}

void SplitFrame::SetSplitLeftRight(int number, int mode)
{
    Cell& c = cell(number);
    if (mode == Split) {
        if (c.topBottom == Split) throw ControlError(380, QStringLiteral("Cell %1 is already split").arg(number));
        if (c.leftRight != Split) split(number, Qt::Horizontal);
    } else if (c.leftRight == Split) {
        unsplit(number);
    }
}

QPair<int, int> SplitFrame::ChildCells(int number) const
{
    const Cell& c = cell(number);
    return {c.first, c.second};
}

// Counts from 1 because 0 is the root. With cells 0, 1, 2 and 4 it gives 3, and numbers freed by a
// join are used again.
int SplitFrame::freeNumber() const
{
    int n = 1;
    while (cells_.contains(n)) ++n;
    return n;
}

void SplitFrame::split(int number, Qt::Orientation orientation)
{
    // A control in the cell is detached, not handed to a child: it ends up hidden under the frame
    // until it is attached again.
    if (cell(number).control) DetachCell(number);
    auto* splitter = new QSplitter(orientation, cell(number).host);
    splitter->setChildrenCollapsible(false);
    cell(number).host->layout()->addWidget(splitter);
    const int first = freeNumber();
    // The first child must be in the map before the second number is sought, or both would get the
    // same one.
    cells_.insert(first, Cell{});
    const int second = freeNumber();
    cells_.insert(second, Cell{});
    for (int child : {first, second}) {
        Cell& c = cells_[child];
        c.parent = number;
        c.host = makeHost(splitter);
        splitter->addWidget(c.host);
    }
    splitter->show();
    Cell& c = cell(number);
    c.splitter = splitter;
    c.first = first;
    c.second = second;
    (orientation == Qt::Vertical ? c.topBottom : c.leftRight) = Split;
    // splitterMoved comes from dragging the divider, not from setSizes, so SetCellWidth and
    // SetCellHeight raise no ResizeCell. The connection ends when unsplit deletes the splitter.
    connect(splitter, &QSplitter::splitterMoved, this, [this, first, second] {
        emit ResizeCell(first);
        emit ResizeCell(second);
    });
}

void SplitFrame::unsplit(int number)
{
    Cell& c = cell(number);
    // Works from the bottom up. If 0 is split into 1 and 2, and 2 into 3 and 4, joining 0 removes
    // 1, then joins 2 (removing 3 and 4), then removes 2.
    for (int child : {c.first, c.second}) {
        if (!cells_.contains(child)) continue;
        if (cells_[child].topBottom == Split || cells_[child].leftRight == Split) unsplit(child);
        if (cells_[child].control) DetachCell(child);
        cells_.remove(child);
    }
    Cell& again = cell(number);
    // Deletes the child hosts too, as they are children of the splitter. Controls still inside
    // would go with them, hence the detaching above.
    delete again.splitter;
    again.splitter = nullptr;
    again.first = again.second = 0;
    again.topBottom = again.leftRight = NotSplit;
}

void SplitFrame::AttachControl(QWidget* control, int number)
{
    if (!control) throw ControlError(91, QStringLiteral("No control to attach"));
    Cell& c = cell(number);
    if (c.splitter) throw ControlError(380, QStringLiteral("Cell %1 is split").arg(number));
    if (c.control == control) return;
    if (c.control) DetachCell(number);
    // A control attached elsewhere leaves that cell first.
    for (auto it = cells_.begin(); it != cells_.end(); ++it) {
        // Only the record is cleared here; setParent below takes the control out of the old host.
        if (it.value().control == control) it.value().control = nullptr;
    }
    control->setParent(c.host);
    c.host->layout()->addWidget(control);
    c.control = control;
    // Changing the parent hides a widget, and DetachCell hides it as well, so it must be shown
    // again.
    control->show();
}

QWidget* SplitFrame::DetachCell(int number)
{
    Cell& c = cell(number);
    QWidget* control = c.control;
    c.control = nullptr;
    if (control) {
        c.host->layout()->removeWidget(control);
        control->hide();
        // Owned by the frame, the control outlives the host it was in. The caller may give it
        // another parent.
        control->setParent(this);
    }
    return control;
}

// Null for an empty cell, and also once the control has been deleted elsewhere, since the cell
// holds it by QPointer.
QWidget* SplitFrame::CellControl(int number) const { return cell(number).control; }

double SplitFrame::CellWidth(int number) const { return toTwips(cell(number).host->width()); }
double SplitFrame::CellHeight(int number) const { return toTwipsY(cell(number).host->height()); }

void SplitFrame::SetCellWidth(int number, double width) { setChildSize(number, width, Qt::Horizontal); }
void SplitFrame::SetCellHeight(int number, double height) { setChildSize(number, height, Qt::Vertical); }

// Does nothing for the root or for a cell whose parent is split in the other direction.
void SplitFrame::setChildSize(int number, double size, Qt::Orientation orientation)
{
    const Cell& c = cell(number);
    if (c.parent < 0) return;
    const Cell& parent = cell(c.parent);
    if (!parent.splitter || parent.splitter->orientation() != orientation) return;
    const int pixels = std::max(0, orientation == Qt::Horizontal ? twips(size) : twipsY(size));
    const bool isFirst = parent.first == number;
    const int total = orientation == Qt::Horizontal ? parent.splitter->width() : parent.splitter->height();
    // In a splitter 400 pixels wide with a 5 pixel handle, a cell set to 100 leaves 295 for its
    // sibling. The sibling is asked for at least 1 pixel, even if the cell wants more than there
    // is.
    const int rest = std::max(1, total - pixels - parent.splitter->handleWidth());
    // Stretch 0 for the sized cell and 1 for its sibling send later changes of the frame's size to
    // the sibling.
    parent.splitter->setStretchFactor(isFirst ? 0 : 1, 0);
    parent.splitter->setStretchFactor(isFirst ? 1 : 0, 1);
    parent.splitter->setSizes(isFirst ? QList<int>{pixels, rest} : QList<int>{rest, pixels});
}

int SplitFrame::CellOption(int number) const { return cell(number).option; }
void SplitFrame::SetCellOption(int number, int value) { cell(number).option = value; }

void SplitFrame::SetBackColor(qint32 color)
{
    backColor_ = color;
    QPalette p = palette();
    p.setColor(QPalette::Window, oleColor(color));
    setPalette(p);
    // Without this a child widget does not paint its own palette's window colour.
    setAutoFillBackground(true);
}

QSplitter* SplitFrame::splitterOf(int number) const { return cell(number).splitter; }

} // namespace ui
