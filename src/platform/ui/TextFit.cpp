#include "platform/ui/TextFit.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QStringList>
#include <QTabBar>
#include <QTextDocument>
#include <QToolButton>
#include <QTreeView>
#include <QWidget>
#include <algorithm>

namespace ui {

namespace {

// The text as shown: "&" marks the access key, "&&" is one "&".
QString shownText(const QString& text)
{
    QString shown;
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('&')) {
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('&')) {
                shown += QLatin1Char('&');
                ++i;
            }
            continue;
        }
        shown += text.at(i);
    }
    return shown;
}

int advance(const QWidget* widget, const QString& text)
{
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, widget->fontMetrics().horizontalAdvance(line));
    return widest;
}

// A label that shows one plain text line set by the window.
bool plainLabel(const QLabel* label)
{
    if (label->wordWrap() || label->text().isEmpty() || label->textFormat() == Qt::RichText) return false;
    if (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text())) return false;
    return true;
}

// What a button needs for its text: the style's margins around it (without
// the smallest width a style may give every button).
int buttonNeeds(const QPushButton* button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.features = button->isDefault() ? QStyleOptionButton::DefaultButton : QStyleOptionButton::None;
    if (button->menu()) option.features |= QStyleOptionButton::HasMenu;
    const QString text = shownText(button->text());
    int width = advance(button, text);
    if (!button->icon().isNull()) width += button->iconSize().width() + 4;
    return button->style()
        ->sizeFromContents(QStyle::CT_PushButton, &option, QSize(width, button->fontMetrics().height()), button)
        .width();
}

void checkControl(QWidget* widget, std::vector<ClippedText>& found)
{
    // A control given no room at all is not shown.
    if (widget->width() <= 0 || widget->height() <= 0) return;
    const auto add = [&](const QString& text, int needed, int available) {
        if (needed > available) found.push_back({widget, text, needed, available});
    };
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        if (plainLabel(label)) add(shownText(label->text()), label->minimumSizeHint().width(), label->width());
    } else if (auto* push = qobject_cast<QPushButton*>(widget)) {
        if (!push->text().isEmpty()) add(shownText(push->text()), buttonNeeds(push), push->width());
    } else if (qobject_cast<QCheckBox*>(widget) || qobject_cast<QRadioButton*>(widget)) {
        auto* box = static_cast<QAbstractButton*>(widget);
        if (!box->text().isEmpty()) add(shownText(box->text()), box->sizeHint().width(), box->width());
    } else if (auto* bar = qobject_cast<QTabBar*>(widget)) {
        const int space = bar->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, bar);
        for (int i = 0; i < bar->count(); ++i) {
            if (!bar->isTabVisible(i)) continue;
            const QString text = shownText(bar->tabText(i));
            int needed = advance(bar, text) + space;
            if (!bar->tabIcon(i).isNull()) needed += bar->iconSize().width() + 4;
            const QRect place = bar->tabRect(i);
            // A tab scrolled out of sight is whole where it is.
            if (bar->elideMode() == Qt::ElideNone || place.width() >= needed) continue;
            found.push_back({widget, text, needed, place.width()});
        }
    } else if (auto* header = qobject_cast<QHeaderView*>(widget)) {
        if (header->orientation() != Qt::Horizontal || !header->model()) return;
        const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        for (int i = 0; i < header->count(); ++i) {
            if (header->isSectionHidden(i) || header->sectionSize(i) == 0) continue;
            const QString text = header->model()->headerData(i, Qt::Horizontal).toString();
            if (text.isEmpty()) continue;
            add(text, advance(header, text) + 2 * margin, header->sectionSize(i));
        }
    }
}

// The widgets under `root` that are shown when it is, `root` first.
std::vector<QWidget*> shownControls(QWidget* root)
{
    std::vector<QWidget*> controls;
    if (!root) return controls;
    controls.push_back(root);
    for (QWidget* child : root->findChildren<QWidget*>()) {
        if (child->window() != root->window() || !child->isVisibleTo(root)) continue;
        controls.push_back(child);
    }
    return controls;
}

// True when a layout of its parent places the widget.
bool laidOut(const QWidget* widget)
{
    const QWidget* parent = widget->parentWidget();
    return parent && parent->layout() && parent->layout()->indexOf(const_cast<QWidget*>(widget)) >= 0;
}

// Widens the parents up to `root` so that the widget's right edge is inside.
void makeRoom(QWidget* widget, QWidget* root)
{
    for (QWidget* child = widget; child != root && child->parentWidget(); child = child->parentWidget()) {
        QWidget* parent = child->parentWidget();
        const int right = child->geometry().right() + 1;
        if (right <= parent->width()) break;
        if (parent->layout() && parent != root) break;
        if (parent->isWindow()) {
            if (parent->maximumWidth() < right) parent->setMaximumWidth(right);
            if (parent->minimumWidth() == parent->maximumWidth() || parent->sizePolicy().horizontalPolicy() == QSizePolicy::Fixed)
                parent->setFixedWidth(right);
            else
                parent->resize(right, parent->height());
            break;
        }
        if (laidOut(parent)) break;
        parent->resize(right, parent->height());
    }
}

void grow(const ClippedText& clipped, QWidget* root)
{
    QWidget* widget = clipped.widget;
    if (auto* bar = qobject_cast<QTabBar*>(widget)) {
        bar->setElideMode(Qt::ElideNone);
        bar->setUsesScrollButtons(true);
        return;
    }
    if (auto* header = qobject_cast<QHeaderView*>(widget)) {
        for (int i = 0; i < header->count(); ++i) {
            const QString text = header->model()->headerData(i, Qt::Horizontal).toString();
            if (text == clipped.text && header->sectionSize(i) < clipped.needed &&
                header->sectionResizeMode(i) == QHeaderView::Interactive)
                header->resizeSection(i, clipped.needed);
        }
        return;
    }
    if (widget->isWindow() || laidOut(widget)) return;
    QRect place = widget->geometry();
    const int more = clipped.needed - place.width();
    const auto* label = qobject_cast<QLabel*>(widget);
    if (label && (label->alignment() & Qt::AlignRight) && place.left() >= more)
        place.setLeft(place.left() - more);
    else
        place.setWidth(clipped.needed);
    if (widget->maximumWidth() < place.width()) widget->setMaximumWidth(place.width());
    // The window's own resize rules place it again later: they cannot make
    // it narrower than its text.
    widget->setMinimumWidth(clipped.needed);
    widget->setGeometry(place);
    makeRoom(widget, root);
}

} // namespace

std::vector<ClippedText> clippedTexts(QWidget* root)
{
    std::vector<ClippedText> found;
    for (QWidget* control : shownControls(root)) checkControl(control, found);
    return found;
}

QString describe(const ClippedText& clipped)
{
    QStringList path;
    for (const QWidget* w = clipped.widget; w; w = w->isWindow() ? nullptr : w->parentWidget())
        if (!w->objectName().isEmpty() || w->isWindow())
            path.prepend(w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName());
    return QStringLiteral("%1 %2 \"%3\": needs %4 px, has %5")
        .arg(path.join(QLatin1Char('.')), QString::fromLatin1(clipped.widget->metaObject()->className()), clipped.text)
        .arg(clipped.needed)
        .arg(clipped.available);
}

void fitTexts(QWidget* root)
{
    for (const ClippedText& clipped : clippedTexts(root)) grow(clipped, root);
}

int widthForItems(QWidget* panel)
{
    int needed = 0;
    for (QAbstractItemView* view : panel->findChildren<QAbstractItemView*>()) {
        if (view->window() != panel->window() || !view->isVisibleTo(panel) || !view->model()) continue;
        // A list with a header row needs its columns; other views their items.
        auto* tree = qobject_cast<QTreeView*>(view);
        const bool columns = tree && !tree->isHeaderHidden();
        if (!columns && view->model()->rowCount() == 0) continue;
        const int items = columns ? tree->header()->length() : view->sizeHintForColumn(0);
        if (items <= 0) continue;
        const int frame = 2 * view->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, view);
        const int scrollBar = view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view);
        needed = std::max(needed, view->mapTo(panel, QPoint(0, 0)).x() + items + frame + scrollBar);
    }
    return needed;
}

void fitListToEntries(QComboBox* combo)
{
    QAbstractItemView* list = combo->view();
    list->setTextElideMode(Qt::ElideNone);
    int widest = 0;
    for (int row = 0; row < combo->count(); ++row)
        widest = std::max(widest, list->sizeHintForIndex(list->model()->index(row, combo->modelColumn())).width());
    const int scrollBar = list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
    const int frame = 2 * list->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, list);
    list->setMinimumWidth(std::max(combo->width(), widest + scrollBar + frame));
}

} // namespace ui
