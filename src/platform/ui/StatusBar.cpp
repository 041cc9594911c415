/*
 * Lays text labels out in a row and reports the mouse over them. The labels receive the mouse
 * events themselves, so the bar watches each one through an event filter and turns its events into
 * signals with panel numbers or bar positions. Panel numbers start at 1 and go through panel(),
 * which gives null outside the range; setters then do nothing and getters return an empty or false
 * value.
 */
#include "platform/ui/StatusBar.h"

#include "platform/ui/PlainTip.h"

#include "platform/ui/Twips.h"
#include "platform/ui/VbInput.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <algorithm>

namespace ui {

StatusBar::StatusBar(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 1, 2, 1);
    layout->setSpacing(2);
    setMouseTracking(true);
}

int StatusBar::AddPanel(const QString& text, double widthTwips)
{
    auto* label = new QLabel(text, this);
    // A panel's text is shown as written (it may name the user's things).
    label->setTextFormat(Qt::PlainText);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // Without tracking, moves over the label would arrive only while a button is held down.
    label->setMouseTracking(true);
    label->installEventFilter(this);
    // The cast holds because the constructor installs a QHBoxLayout.
    auto* box = static_cast<QHBoxLayout*>(layout());
    if (widthTwips > 0) {
        label->setFixedWidth(twips(widthTwips));
        box->addWidget(label);
    } else {
        // Panels without a width all get stretch 1, so they share what the fixed ones leave.
        box->addWidget(label, 1);
    }
    panels_.push_back(label);
    return PanelCount();
}

QLabel* StatusBar::panel(int index) const
{
    if (index < 1 || index > PanelCount()) return nullptr;
    return panels_[static_cast<size_t>(index - 1)];
}

QString StatusBar::PanelText(int index) const
{
    const QLabel* label = panel(index);
    return label ? label->text() : QString();
}

void StatusBar::SetPanelText(int index, const QString& text)
{
    if (QLabel* label = panel(index)) label->setText(text);
}

void StatusBar::SetPanelToolTip(int index, const QString& tip)
{
    if (QLabel* label = panel(index)) label->setToolTip(plainTip(tip));
}

void StatusBar::SetPanelClickable(int index, bool clickable)
{
    QLabel* label = panel(index);
    if (!label) return;
    QFont font = label->font();
    font.setUnderline(clickable);
    label->setFont(font);
    label->setCursor(clickable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // The mark is kept on the label itself, where PanelClickable reads it back; a label never
    // marked reads as false.
    label->setProperty("clickable", clickable);
}

bool StatusBar::PanelClickable(int index) const
{
    const QLabel* label = panel(index);
    return label && label->property("clickable").toBool();
}

double StatusBar::Height() const { return toTwipsY(height()); }

// With a font height of 16, a frame of 1 and margins of 1 above and below, this gives 16 + 2 + 2 =
// 20 pixels. Before the first panel exists, the bar's own font and a frame of 1 stand in.
int StatusBar::lineHeight() const
{
    // A panel's line of text inside its sunken frame, inside the strip's margins.
    const QMargins margins = layout()->contentsMargins();
    const QWidget* text = panels_.empty() ? static_cast<const QWidget*>(this) : panels_.front();
    const int frame = panels_.empty() ? 1 : panels_.front()->frameWidth();
    return text->fontMetrics().height() + 2 * frame + margins.top() + margins.bottom();
}

QSize StatusBar::sizeHint() const
{
    QSize size = QWidget::sizeHint();
    // The layout's own hint still wins when it is taller than one line.
    size.setHeight(std::max(size.height(), lineHeight()));
    return size;
}

QSize StatusBar::minimumSizeHint() const
{
    QSize size = QWidget::minimumSizeHint();
    size.setHeight(std::max(size.height(), lineHeight()));
    return size;
}

bool StatusBar::eventFilter(QObject* watched, QEvent* event)
{
    auto* label = qobject_cast<QLabel*>(watched);
    if (label && event->type() == QEvent::MouseButtonRelease) {
        // PanelClick is raised for a release on any panel, marked clickable or not; a handler that
        // cares asks PanelClickable.
        for (int i = 1; i <= PanelCount(); ++i)
            if (panel(i) == label) emit PanelClick(i);
    } else if (label && event->type() == QEvent::MouseMove) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // The event's position is relative to the label, while the signal gives it relative to the
        // bar.
        const QPoint p = label->mapTo(this, mouse->position().toPoint());
        emit MouseMove(vbButtons(mouse->buttons()), vbShiftState(mouse->modifiers()), toTwips(p.x()), toTwipsY(p.y()));
    }
    // The base filter returns false, so the label still handles the event itself.
    return QWidget::eventFilter(watched, event);
}

} // namespace ui
