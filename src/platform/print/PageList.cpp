/*
 * Replays recorded pages onto a painter, and supplies what recording and drawing share: a device
 * of 1440 dots to the inch for laying text out, and pens by style number. Layout, ops and drawing
 * all count in twips, so draw scales nothing and the caller's painter decides how twips map to its
 * target. Ops run in the order they were added, so later ones cover earlier ones.
 */
#include "platform/print/PageList.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>

namespace print {

void PageList::draw(QPainter& painter, int index) const
{
    if (index < 0 || index >= static_cast<int>(pages.size())) return;
    for (const PageOp& op : pages[static_cast<size_t>(index)].ops) {
        switch (op.kind) {
        case PageOp::Line:
            if (op.pen.style() == Qt::NoPen) break;
            painter.setPen(op.pen);
            painter.drawLine(op.line);
            break;
        case PageOp::Text:
            painter.setPen(op.color);
            painter.setFont(op.font);
            painter.drawText(op.rect, op.flags, op.text);
            break;
        case PageOp::Document: {
            if (!op.document) break;
            // The shift and the clip belong to this op alone; without save and restore they would
            // move and cut the ops after it.
            painter.save();
            painter.translate(op.offset);
            // Set after the shift, so the clip is read in document coordinates.
            painter.setClipRect(op.clip, Qt::IntersectClip);
            QAbstractTextDocumentLayout::PaintContext context;
            // Lines that only touch the clip's edges belong to the pages
            // before and after: leave them out, not just hidden.
            context.clip = op.clip.adjusted(0, 0.5, 0, -0.5);
            context.palette.setColor(QPalette::Text, op.color);
            op.document->documentLayout()->draw(&painter, context);
            painter.restore();
            break;
        }
        }
    }
}

QPaintDevice* layoutDevice()
{
    // Never painted on: only its resolution and font metrics are used.
    static QBuffer* sink = new QBuffer;
    // Built on the first call and never deleted, since text layouts keep the bare pointer.
    static QPdfWriter* device = [] {
        auto* writer = new QPdfWriter(sink);
        writer->setResolution(static_cast<int>(kTwipsPerInch));
        return writer;
    }();
    return device;
}

QPen penForStyle(qint32 style)
{
    Qt::PenStyle qtStyle = Qt::SolidLine;
    switch (style) {
    case 1: qtStyle = Qt::DashLine; break;
    case 2: qtStyle = Qt::DotLine; break;
    case 3: qtStyle = Qt::DashDotLine; break;
    case 4: qtStyle = Qt::DashDotDotLine; break;
    case 5: qtStyle = Qt::NoPen; break;
    default: break; // 0 solid, 6 solid inside the frame
    }
    // 15 twips are 0.75 point; flat caps end a line exactly at its end points.
    QPen pen(Qt::black, 15.0, qtStyle, Qt::FlatCap, Qt::MiterJoin);
    return pen;
}

} // namespace print
