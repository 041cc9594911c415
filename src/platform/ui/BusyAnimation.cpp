/*
 * Paints a looping animation whose motif follows from the clip number. Play chooses the clip and
 * starts a timer, the timer calls Tick to advance the frame, and paintEvent works out the whole
 * picture from clip_ and frame_. No other state passes from one frame to the next. The shapes come
 * from small helpers that outline with whatever pen the painter already has.
 */
#include "platform/ui/BusyAnimation.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace ui {

namespace {

void drawPage(QPainter& p, const QRectF& r)
{
    QPainterPath page;
    // The top right corner is cut off diagonally, 30% of the width along both edges.
    const double fold = r.width() * 0.3;
    page.moveTo(r.topLeft());
    page.lineTo(r.right() - fold, r.top());
    page.lineTo(r.right(), r.top() + fold);
    page.lineTo(r.bottomRight());
    page.lineTo(r.bottomLeft());
    page.closeSubpath();
    p.setBrush(Qt::white);
    p.drawPath(page);
    for (int i = 1; i <= 3; ++i) {
        // Places the three lines of text at 43%, 61% and 79% of the page's height.
        const double y = r.top() + r.height() * (0.25 + 0.18 * i);
        p.drawLine(QPointF(r.left() + 3, y), QPointF(r.right() - 3, y));
    }
}

void drawFolder(QPainter& p, const QRectF& r, const QColor& colour)
{
    p.setBrush(colour);
    p.drawRect(QRectF(r.left(), r.top() + r.height() * 0.2, r.width(), r.height() * 0.8));
    p.drawRect(QRectF(r.left(), r.top(), r.width() * 0.45, r.height() * 0.2));
}

void drawBin(QPainter& p, const QRectF& r)
{
    p.setBrush(QColor(200, 200, 205));
    QPainterPath bin;
    bin.moveTo(r.left(), r.top());
    bin.lineTo(r.right(), r.top());
    bin.lineTo(r.right() - r.width() * 0.12, r.bottom());
    bin.lineTo(r.left() + r.width() * 0.12, r.bottom());
    bin.closeSubpath();
    p.drawPath(bin);
    for (int i = 1; i <= 2; ++i) {
        const double x = r.left() + r.width() * i / 3.0;
        p.drawLine(QPointF(x, r.top() + 4), QPointF(x, r.bottom() - 4));
    }
}

} // namespace

BusyAnimation::BusyAnimation(QWidget* parent) : QWidget(parent)
{
    // 60 ms over 24 frames makes a loop of about 1.4 seconds.
    timer_.setInterval(60);
    connect(&timer_, &QTimer::timeout, this, &BusyAnimation::Tick);
}

BusyAnimation::Motif BusyAnimation::motifOf(int clip)
{
    // Tested from the highest range down, so one bound per range is enough: 155 fails the first
    // test and passes the second.
    if (clip >= 162) return Delete;
    if (clip >= 153) return Transfer;
    return Search;
}

void BusyAnimation::Play(int clip)
{
    clip_ = (clip >= kFirstClip && clip <= kLastClip) ? clip : kFirstClip;
    // Playing a clip while another runs restarts from the first frame.
    frame_ = 0;
    timer_.start();
    update();
}

void BusyAnimation::Stop()
{
    // frame_ is kept, so the picture freezes where it was; it is not blanked.
    timer_.stop();
    update();
}

void BusyAnimation::Tick()
{
    frame_ = (frame_ + 1) % kFrames;
    update();
}

void BusyAnimation::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(palette().color(QPalette::WindowText), 1.2));
    // The inset leaves room for strokes that spread beyond the shapes' edges.
    const QRectF area = rect().adjusted(2, 2, -2, -2);
    const double t = static_cast<double>(frame_) / kFrames;  // 0 … 1 through the loop
    // Shapes are sized from this, so they scale with the widget. At the 96 by 48 size hint the
    // area is 92 by 44 and the unit is min(23, 44) = 23.
    const double unit = std::min(area.width() / 4.0, area.height());

    switch (motifOf(clip_)) {
    case Search: {
        // A magnifying glass circling over a page (or a folder for 150).
        const QRectF target(area.center().x() - unit * 0.4, area.center().y() - unit * 0.45, unit * 0.8, unit * 0.9);
        if (clip_ == 150)
            drawFolder(p, target, QColor(240, 200, 90));
        else
            drawPage(p, target);
        const double angle = t * 2 * M_PI;
        // The path is a flat ellipse, 0.9 units to either side but 0.25 up and down. As t stops at
        // 23/24, the last frame does not repeat the first.
        const QPointF lens(area.center().x() + std::cos(angle) * unit * 0.9,
                           area.center().y() + std::sin(angle) * unit * 0.25);
        p.setBrush(QColor(180, 210, 255, 140));
        p.drawEllipse(lens, unit * 0.25, unit * 0.25);
        p.drawLine(lens + QPointF(unit * 0.18, unit * 0.18), lens + QPointF(unit * 0.4, unit * 0.4));
        break;
    }
    case Transfer: {
        // A page flying from one folder to another along an arc.
        const QRectF from(area.left(), area.center().y() - unit * 0.3, unit * 0.9, unit * 0.6);
        const QRectF to(area.right() - unit * 0.9, area.center().y() - unit * 0.3, unit * 0.9, unit * 0.6);
        drawFolder(p, from, QColor(240, 200, 90));
        drawFolder(p, to, QColor(240, 200, 90));
        const double x = from.center().x() + (to.center().x() - from.center().x()) * t;
        // The sine is 0 at both ends and 1 halfway, so the page leaves and arrives at folder
        // height and peaks half a unit above it.
        const double y = area.center().y() - std::sin(t * M_PI) * unit * 0.5;
        drawPage(p, QRectF(x - unit * 0.2, y - unit * 0.25, unit * 0.4, unit * 0.5));
        break;
    }
    case Delete: {
        // A page dropping into the bin.
        const QRectF bin(area.center().x() - unit * 0.35, area.bottom() - unit * 0.6, unit * 0.7, unit * 0.6);
        drawBin(p, bin);
        const double y = area.top() + (bin.top() - area.top()) * t;
        // Set after the bin is drawn, so the page alone fades, from opaque to about 0.43 on the
        // last frame.
        p.setOpacity(1.0 - t * 0.6);
        drawPage(p, QRectF(bin.center().x() - unit * 0.18, y - unit * 0.1, unit * 0.36, unit * 0.42));
        break;
    }
    }
}

} // namespace ui
