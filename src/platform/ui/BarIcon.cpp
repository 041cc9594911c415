#include "platform/ui/BarIcon.h"

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPixmap>

namespace ui {

namespace {

QPixmap swatch(const QColor& color, int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(QColor(96, 96, 96));
    painter.setBrush(color);
    painter.drawRect(2, 2, size - 5, size - 5);
    return pixmap;
}

QPixmap tile(const QString& iconName, const QString& caption, int size)
{
    // The tile's colour follows the icon name, so one name always looks the same.
    const uint hue = qHash(iconName) % 360;
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromHsv(static_cast<int>(hue), 120, 190));
    painter.drawRoundedRect(QRectF(1, 1, size - 2, size - 2), size / 5.0, size / 5.0);
    QString letter;
    for (const QChar c : caption) {
        if (c.isLetterOrNumber()) {
            letter = c.toUpper();
            break;
        }
    }
    if (!letter.isEmpty()) {
        QFont font = painter.font();
        font.setBold(true);
        font.setPixelSize(size * 5 / 8);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, letter);
    }
    return pixmap;
}

} // namespace

QIcon barIcon(const QString& iconName, const QString& caption)
{
    if (iconName.isEmpty()) return {};
    if (iconName.startsWith(QLatin1String("swatch:"))) {
        const QColor color(iconName.mid(7));
        QIcon icon;
        for (int size : {16, 24, 32}) icon.addPixmap(swatch(color.isValid() ? color : QColor(Qt::black), size));
        return icon;
    }
    if (QIcon::hasThemeIcon(iconName)) return QIcon::fromTheme(iconName);
    QIcon icon;
    for (int size : {16, 24, 32}) icon.addPixmap(tile(iconName, caption, size));
    return icon;
}

} // namespace ui
