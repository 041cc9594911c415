/*
 * Paints the log-in window's pictures in code and files them in an image list under fixed keys.
 * One routine draws them all: a person with an optional badge laid over the lower right, or a
 * question mark on a disc, which returns early without the person.
 */
#include "accounts/LoginIcons.h"

#include "platform/ui/ImageList.h"

#include <QPainter>
#include <QPainterPath>

namespace LoginIcons {

namespace {

enum class Badge { None, Lock, Plus, Question };

QIcon drawn(Badge badge)
{
    QPixmap picture(32, 32);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 60, 110), 1.5));
    p.setBrush(QColor(110, 150, 210));
    if (badge == Badge::Question) {
        p.drawEllipse(QRectF(3, 3, 26, 26));
        QFont font = p.font();
        font.setPixelSize(20);
        font.setBold(true);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(QRectF(3, 3, 26, 26), Qt::AlignCenter, QStringLiteral("?"));
        return QIcon(picture);
    }
    // A person: head and shoulders.
    p.drawEllipse(QRectF(10, 3, 12, 12));
    QPainterPath body;
    body.moveTo(4, 30);
    // With both control points at height 17, the curve tops out at 0.25 * 30 + 0.75 * 17 = 20.25,
    // just below the head, which ends at 15.
    body.cubicTo(4, 17, 28, 17, 28, 30);
    body.closeSubpath();
    p.drawPath(body);
    if (badge == Badge::Lock) {
        p.setPen(QPen(QColor(90, 60, 10), 1.5));
        p.setBrush(Qt::NoBrush);
        // Qt counts arc angles in sixteenths of a degree: 180 * 16 is the upper half turn, the
        // lock's shackle.
        p.drawArc(QRectF(20, 14, 8, 9), 0, 180 * 16);
        p.setBrush(QColor(230, 190, 60));
        p.drawRect(QRectF(18.5, 19, 11, 10));
    } else if (badge == Badge::Plus) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(40, 150, 60));
        p.drawEllipse(QRectF(18, 16, 14, 14));
        p.setPen(QPen(Qt::white, 2.5));
        // The disc's centre is (25, 23); each arm of the plus reaches 4 from it.
        p.drawLine(QPointF(25, 19), QPointF(25, 27));
        p.drawLine(QPointF(21, 23), QPointF(29, 23));
    }
    return QIcon(picture);
}

} // namespace

void Fill(ui::ImageList& images)
{
    images.Add(QStringLiteral("USER"), drawn(Badge::Lock));
    images.Add(QStringLiteral("NO_PASS"), drawn(Badge::None));
    images.Add(QStringLiteral("NEW_WIZ"), drawn(Badge::Plus));
    images.AddThemed(QStringLiteral("HELP"), QStringLiteral("help-browser"), drawn(Badge::Question));
}

} // namespace LoginIcons
