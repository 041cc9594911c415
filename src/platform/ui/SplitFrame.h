#pragma once

#include <QMap>
#include <QPointer>
#include <QWidget>

class QSplitter;

namespace ui {

// A frame divided into numbered cells. Cell 0 is the whole frame; splitting a
// cell top/bottom or left/right gives it two child cells numbered with the
// two lowest free numbers (the first child upper or left). A control attached
// to a cell fills it. Sizes are in twips.
class SplitFrame : public QWidget {
    Q_OBJECT
public:
    enum SplitMode { NotSplit = 1, Split = 2 };

    explicit SplitFrame(QWidget* parent = nullptr);

    bool HasCell(int cell) const { return cells_.contains(cell); }
    QList<int> Cells() const { return cells_.keys(); }

    // Split modes (1 not split, 2 split). Setting 2 divides the cell; setting 1
    // removes its child cells, whose controls are detached first.
    int SplitTopBottom(int cell) const;
    void SetSplitTopBottom(int cell, int mode);
    int SplitLeftRight(int cell) const;
    void SetSplitLeftRight(int cell, int mode);
    // The two cells a split cell was divided into.
    QPair<int, int> ChildCells(int cell) const;

    // Places a control in a cell (replacing the one there, which is detached).
    void AttachControl(QWidget* control, int cell);
    // Takes the control out of a cell; it is hidden and kept by the frame.
    QWidget* DetachCell(int cell);
    QWidget* CellControl(int cell) const;

    double CellWidth(int cell) const;
    double CellHeight(int cell) const;
    // Sizes a child of a left/right (width) or top/bottom (height) split; its
    // sibling takes the rest, and the sized cell keeps its size when the frame
    // is resized.
    void SetCellWidth(int cell, double width);
    void SetCellHeight(int cell, double height);

    // A further setting per cell, kept for the caller.
    int CellOption(int cell) const;
    void SetCellOption(int cell, int value);

    // Stored colours: back and fore colour and the four edge colours of the
    // dividers (highlight, light, shadow, dark shadow).
    qint32 BackColor() const { return backColor_; }
    void SetBackColor(qint32 color);
    qint32 ForeColor() const { return foreColor_; }
    void SetForeColor(qint32 color) { foreColor_ = color; }
    QList<qint32> EdgeColors() const { return edgeColors_; }
    void SetEdgeColors(const QList<qint32>& colors) { edgeColors_ = colors; }

    // The divider owning a split cell's children (for tests and styling).
    QSplitter* splitterOf(int cell) const;

signals:
    // The user dragged a divider: raised for each of the two cells beside it.
    void ResizeCell(int cell);

private:
    struct Cell {
        int parent = -1;
        QWidget* host = nullptr;
        QSplitter* splitter = nullptr;
        QPointer<QWidget> control;
        int topBottom = NotSplit;
        int leftRight = NotSplit;
        int option = 0;
        int first = 0, second = 0;
    };

    Cell& cell(int number);
    const Cell& cell(int number) const;
    void split(int number, Qt::Orientation orientation);
    void unsplit(int number);
    int freeNumber() const;
    void setChildSize(int number, double size, Qt::Orientation orientation);

    QMap<int, Cell> cells_;
    qint32 backColor_ = 0;
    qint32 foreColor_ = 0;
    QList<qint32> edgeColors_;
};

} // namespace ui
