/*
 * Draws a label's text cut to the present width at every paint, so that a resize needs no stored
 * short form and text() stays whole.
 */
#include "platform/ui/ElidedLabel.h"

#include <QPainter>
#include <QStyle>

namespace ui {

ElidedLabel::ElidedLabel(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
}

QString ElidedLabel::shownText() const
{
    // The margin counts on both sides: 100 pixels with a margin of 4 leave 92. A label narrower
    // than its margins gives 0, not a negative width.
    return fontMetrics().elidedText(text(), Qt::ElideMiddle, std::max(0, contentsRect().width() - 2 * margin()));
}

QSize ElidedLabel::minimumSizeHint() const
{
    const QSize whole = QLabel::minimumSizeHint();
    // If "…" is 10 pixels wide, a text of 200 asks for 40 and one of 25 for 25.
    return {std::min(whole.width(), fontMetrics().horizontalAdvance(QStringLiteral("…")) * 4), whole.height()};
}

QSize ElidedLabel::sizeHint() const { return minimumSizeHint(); }

void ElidedLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawFrame(&painter);
    const QRect place = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    style()->drawItemText(&painter, place, QStyle::visualAlignment(layoutDirection(), alignment()), palette(),
                          isEnabled(), shownText(), foregroundRole());
}

} // namespace ui
