#pragma once

#include <QColor>
#include <QFont>
#include <QLineF>
#include <QPageSize>
#include <QPen>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <memory>
#include <vector>

class QPainter;
class QPaintDevice;
class QTextDocument;

// The recorded pages of a document: drawing operations in twips from the
// paper's top-left corner.
namespace print {

constexpr double kTwipsPerInch = 1440.0;
constexpr double kTwipsPerPoint = 20.0;

struct PageOp {
    enum Kind { Line, Text, Document };
    Kind kind = Line;

    // Line: the pen (width in twips) and the line.
    QPen pen;
    QLineF line;

    // Text: one line of text aligned (flags) in a rectangle, the font's
    // pixel size in twips.
    QRectF rect;
    QString text;
    QFont font;
    QColor color;
    int flags = 0;

    // Document: the laid-out document moved by `offset` (document
    // coordinates to page coordinates), drawn only within `clip` (in
    // document coordinates); text without a colour of its own in `color`.
    std::shared_ptr<QTextDocument> document;
    QPointF offset;
    QRectF clip;
};

struct Page {
    std::vector<PageOp> ops;
};

struct PageList {
    std::vector<Page> pages;
    QPageSize pageSize;
    int orientation = 0; // 0 portrait, 1 landscape
    double width = 0;    // the paper in this orientation
    double height = 0;

    // Draws page `index` with a painter whose units are twips.
    void draw(QPainter& painter, int index) const;
};

// The device documents are laid out on: 1440 dots to the inch, so that its
// pixels are twips. Lives for the whole run.
QPaintDevice* layoutDevice();

// A pen of the style numbers 0-6 (5 draws nothing, out of range solid).
QPen penForStyle(qint32 style);

} // namespace print
