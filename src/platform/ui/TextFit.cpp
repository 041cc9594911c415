#include "platform/ui/TextFit.h"

#include "platform/ui/ElidedLabel.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/Twips.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QListView>
#include <QRadioButton>
#include <QScreen>
#include <QStyleOptionButton>
#include <QStringList>
#include <QTabBar>
#include <QTextDocument>
#include <QToolButton>
#include <QTreeView>
#include <QWidget>
#include <algorithm>
#include <climits>

namespace ui {

namespace {

// What a window manager's title bar shows besides the title: the window's
// icon and its minimise, maximise and close buttons, with their spacing.
constexpr double kTitleBarExtrasTwips = 1800;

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
    // A text set while the program runs is shortened to its place.
    if (qobject_cast<const ElidedLabel*>(label)) return false;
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

// True when the window manager gives the window a title bar.
bool hasTitleBar(const QWidget* window)
{
    if (!window->isWindow() || window->windowTitle().isEmpty()) return false;
    const Qt::WindowFlags flags = window->windowFlags();
    switch (window->windowType()) {
    case Qt::Popup:
    case Qt::ToolTip:
    case Qt::SplashScreen:
    case Qt::Desktop:
    case Qt::SubWindow: return false;
    default: break;
    }
    if (flags & Qt::FramelessWindowHint) return false;
    return !(flags & Qt::CustomizeWindowHint) || (flags & Qt::WindowTitleHint);
}

// The left edge of the first control beside `widget` (its parent's other
// children to its right) that stands in the `reach` pixels from its left
// edge, on its lines; INT_MAX when none does.
int coveredFrom(const QWidget* widget, int reach)
{
    const QWidget* parent = widget->parentWidget();
    if (!parent || widget->isWindow()) return INT_MAX;
    const QRect place = widget->geometry();
    const QRect wanted(place.left(), place.top(), reach, place.height());
    int from = INT_MAX;
    for (QObject* object : parent->children()) {
        auto* sibling = qobject_cast<QWidget*>(object);
        if (!sibling || sibling == widget || sibling->isWindow() || !sibling->isVisibleTo(parent)) continue;
        const QRect other = sibling->geometry();
        if (other.isEmpty() || other.left() <= place.left() || !other.intersects(wanted)) continue;
        from = std::min(from, other.left());
    }
    return from;
}

// The width of `widget` that its parents show, up to the window (or the
// view it scrolls in).
int shownWidth(const QWidget* widget)
{
    int shown = widget->width();
    int left = 0;
    for (const QWidget* child = widget; !child->isWindow() && child->parentWidget(); child = child->parentWidget()) {
        const QWidget* parent = child->parentWidget();
        if (qobject_cast<const QAbstractScrollArea*>(parent->parentWidget()) &&
            static_cast<const QAbstractScrollArea*>(parent->parentWidget())->viewport() == parent)
            break;
        left += child->x();
        shown = std::min(shown, parent->width() - left);
    }
    return shown;
}

// The room a text drawn from the left edge of `widget` has: up to its right
// edge or the first control beside it, whichever is nearer.
int roomFromLeft(const QWidget* widget, int needed)
{
    const int covered = coveredFrom(widget, needed);
    return covered == INT_MAX ? widget->width() : std::min(widget->width(), covered - widget->x());
}

// The clipped item texts of a list that shows its items as icons with
// their texts below, wrapped between words: each word must fit the item's
// width and every line its height.
void checkIconTexts(QListView* list, std::vector<ClippedText>& found)
{
    if (list->viewMode() != QListView::IconMode || !list->model()) return;
    const int margin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
    const QFontMetrics metrics = list->fontMetrics();
    const QModelIndex root = list->rootIndex();
    for (int row = 0; row < list->model()->rowCount(root); ++row) {
        if (list->isRowHidden(row)) continue;
        const QModelIndex index = list->model()->index(row, list->modelColumn(), root);
        const QString text = index.data(Qt::DisplayRole).toString();
        const QRect place = list->visualRect(index);
        if (text.isEmpty() || place.isEmpty()) continue;
        int widestWord = 0;
        for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            widestWord = std::max(widestWord, metrics.horizontalAdvance(word));
        const int width = place.width() - 2 * margin;
        if (widestWord > width) {
            found.push_back({list, text, widestWord + 2 * margin, place.width()});
            continue;
        }
        const int lines = metrics.boundingRect(QRect(0, 0, width, INT_MAX / 2), Qt::TextWordWrap, text).height();
        // Below the icon and its head room.
        const int room = place.height() - list->iconSize().height() - margin;
        if (lines > room) found.push_back({list, text, lines, room});
    }
}

void checkControl(QWidget* widget, std::vector<ClippedText>& found)
{
    // A control given no room at all is not shown.
    if (widget->width() <= 0 || widget->height() <= 0) return;
    const int shown = shownWidth(widget);
    const auto add = [&](const QString& text, int needed, int available) {
        available = std::min(available, shown);
        if (needed > available) found.push_back({widget, text, needed, available});
    };
    if (hasTitleBar(widget)) add(widget->windowTitle(), titleBarNeeds(widget), widget->width());
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        if (!plainLabel(label)) return;
        const int needed = label->minimumSizeHint().width();
        const bool fromLeft = !(label->alignment() & (Qt::AlignRight | Qt::AlignHCenter));
        add(shownText(label->text()), needed, fromLeft ? roomFromLeft(label, needed) : label->width());
    } else if (auto* strip = qobject_cast<StatusBar*>(widget)) {
        // Each panel holds a line of text, also before any is set.
        for (QLabel* panel : strip->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
            const int line = panel->fontMetrics().height();
            const int room = panel->contentsRect().height();
            if (panel->isVisibleTo(strip) && room < line) found.push_back({panel, panel->text(), line, room, true});
        }
    } else if (auto* push = qobject_cast<QPushButton*>(widget)) {
        if (!push->text().isEmpty()) add(shownText(push->text()), buttonNeeds(push), push->width());
    } else if (qobject_cast<QCheckBox*>(widget) || qobject_cast<QRadioButton*>(widget)) {
        auto* box = static_cast<QAbstractButton*>(widget);
        const int needed = box->sizeHint().width();
        if (!box->text().isEmpty()) add(shownText(box->text()), needed, roomFromLeft(box, needed));
    } else if (auto* date = qobject_cast<QDateTimeEdit*>(widget)) {
        add(date->text(), date->sizeHint().width(), date->width());
    } else if (auto* list = qobject_cast<QListView*>(widget)) {
        checkIconTexts(list, found);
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
            widenWindow(parent, right);
            break;
        }
        if (laidOut(parent)) break;
        parent->resize(right, parent->height());
    }
}

// Moves the controls beside `widget` that stand in the way of its text
// (see coveredFrom), and the rest of their row, to the right of it.
void makeWayFor(QWidget* widget, int needed, QWidget* root)
{
    const int covered = coveredFrom(widget, needed);
    if (covered == INT_MAX) return;
    QWidget* parent = widget->parentWidget();
    const int gap = twips(60);
    const int shift = widget->x() + needed + gap - covered;
    if (shift <= 0) return;
    // The row: what stands from there on, level with the first control in the way.
    QRect row;
    for (QWidget* sibling : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (sibling != widget && sibling->isVisibleTo(parent) && sibling->x() == covered &&
            sibling->geometry().intersects(QRect(widget->x(), widget->y(), needed, widget->height())))
            row |= sibling->geometry();
    std::vector<QWidget*> moved;
    for (QWidget* sibling : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (sibling == widget || sibling->isWindow() || !sibling->isVisibleTo(parent)) continue;
        const QRect other = sibling->geometry();
        if (other.left() < covered || other.bottom() < row.top() || other.top() > row.bottom()) continue;
        sibling->move(other.x() + shift, other.y());
        moved.push_back(sibling);
    }
    for (QWidget* sibling : moved) makeRoom(sibling, root);
}

void grow(const ClippedText& clipped, QWidget* root)
{
    QWidget* widget = clipped.widget;
    if (widget->isWindow()) {
        // The title in the window manager's title bar.
        if (clipped.text == widget->windowTitle()) widenWindow(widget, clipped.needed);
        return;
    }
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
    // A list lays out its own items.
    if (qobject_cast<QListView*>(widget) || laidOut(widget)) return;
    makeWayFor(widget, clipped.needed, root);
    QRect place = widget->geometry();
    const int more = clipped.needed - place.width();
    if (more <= 0) return;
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

int titleBarNeeds(const QWidget* window)
{
    QFont font = window->font();
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(window->windowTitle()) + twips(kTitleBarExtrasTwips);
}

QRect screenArea(const QWidget* window)
{
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

QMargins frameMargins(const QWidget* window)
{
    const QRect frame = window->frameGeometry();
    const QRect inner = window->geometry();
    if (frame != inner)
        return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                frame.bottom() - inner.bottom()};
    if (!hasTitleBar(window)) return {};
    // Not framed yet: a window manager's usual border and title bar.
    const int border = window->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, window);
    const int title = window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
    return {border, title + border, border, border};
}

void keepOnScreen(QWidget* window)
{
    // The window manager places a maximized or full-screen window; a move
    // would end that state.
    if (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) return;
    const QRect area = screenArea(window);
    if (area.isEmpty()) return;
    const QRect outer = window->geometry().marginsAdded(frameMargins(window));
    int x = outer.x();
    if (outer.right() > area.right()) x = area.right() + 1 - outer.width();
    x = std::max(x, area.left());
    int y = outer.y();
    if (outer.bottom() > area.bottom()) y = area.bottom() + 1 - outer.height();
    y = std::max(y, area.top());
    // A window's position is its frame's.
    if (x != outer.x() || y != outer.y()) window->move(x, y);
}

void widenWindow(QWidget* window, int width)
{
    const QRect area = screenArea(window);
    const QMargins frame = frameMargins(window);
    if (!area.isEmpty()) width = std::min(width, area.width() - frame.left() - frame.right());
    if (width > window->width()) {
        if (window->maximumWidth() < width) window->setMaximumWidth(width);
        if (window->minimumWidth() == window->maximumWidth() ||
            window->sizePolicy().horizontalPolicy() == QSizePolicy::Fixed)
            window->setFixedWidth(width);
        else
            window->resize(width, window->height());
    }
    keepOnScreen(window);
}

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
    return QStringLiteral("%1 %2 \"%3\": needs %4 px%6, has %5")
        .arg(path.join(QLatin1Char('.')), QString::fromLatin1(clipped.widget->metaObject()->className()), clipped.text)
        .arg(clipped.needed)
        .arg(clipped.available)
        .arg(clipped.height ? QStringLiteral(" of height") : QString());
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
