/*
 * Holds what a calendar shows and handles input for it: named style sets, per-day cells, the shown
 * date and the selected days. Period bounds, hit testing and page steps come from FirstShownDate,
 * LastShownDate, DateAt and PageStep. Mouse and keyboard input meets in chooseDay, which changes
 * the selection through SelectDay or by toggling, then emits SelChanged. Moving outside the shown
 * period resets the selection and emits ShownDateChanged. The geometry and paint helpers at the
 * end place days in a grid of six weeks and draw them.
 */
#include "platform/ui/CalendarView.h"

#include "platform/os/Clock.h"
#include "platform/os/DateText.h"
#include "platform/ui/ControlError.h"
#include "platform/ui/OleColor.h"
#include "platform/ui/Twips.h"
#include "platform/ui/VbInput.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <algorithm>

namespace ui {

namespace {

constexpr long kInvalidValue = 380;

// Builds the error without throwing it; the callers throw.
ControlError noStyleSet(const QString& name)
{
    return ControlError(kInvalidValue, QStringLiteral("There is no style set named \"%1\".").arg(name));
}

// Guards cell access, so that an invalid date cannot become a key in cells_.
void requireValid(const QDate& date)
{
    if (!date.isValid()) throw ControlError(kInvalidValue, QStringLiteral("Invalid day."));
}

// The month a name stands for (1–12; English or the locale's, full or short,
// case-blind), 0 for none.
int monthOfName(const QString& name)
{
    static const QStringList english = {
        QStringLiteral("january"), QStringLiteral("february"), QStringLiteral("march"),
        QStringLiteral("april"),   QStringLiteral("may"),      QStringLiteral("june"),
        QStringLiteral("july"),    QStringLiteral("august"),   QStringLiteral("september"),
        QStringLiteral("october"), QStringLiteral("november"), QStringLiteral("december")};
    const QString wanted = name.toLower();
    const QLocale locale;
    for (int month = 1; month <= 12; ++month) {
        const QString full = english.at(month - 1);
        // The short English form is the first three letters, so "Mar" and "march" both give 3.
        if (wanted == full || wanted == full.left(3)) return month;
        if (wanted == locale.monthName(month, QLocale::LongFormat).toLower() ||
            wanted == locale.monthName(month, QLocale::ShortFormat).toLower())
            return month;
    }
    return 0;
}

// "March/01/2004", "Mar 1 2004", "March-1-2004".
QDate parseMonthNameDate(const QString& text)
{
    // The optional dot stays outside the captured name, and a comma may follow the day: "Mar. 1,
    // 2004" gives "Mar", 1 and 2004.
    static const QRegularExpression pattern(QStringLiteral("^(\\p{L}+)\\.?[/\\- ](\\d{1,2})[/\\- ,]\\s*(\\d{1,4})$"));
    const auto match = pattern.match(text.trimmed());
    if (!match.hasMatch()) return {};
    const int month = monthOfName(match.captured(1));
    if (month == 0) return {};
    // An impossible day such as February 30 makes an invalid QDate, which the caller treats like
    // text that did not match.
    return QDate(match.captured(3).toInt(), month, match.captured(2).toInt());
}

// Black or white, whichever reads better on a back colour.
QColor textOn(const QColor& back) { return qGray(back.rgb()) >= 128 ? QColor(Qt::black) : QColor(Qt::white); }

} // namespace

CalendarView::CalendarView(QWidget* parent) : QWidget(parent), shownDate_(os::Clock::now().date())
{
    selected_.append(shownDate_);
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, Qt sends move events just while a button is held, and MouseMove would stay
    // silent on plain hovering.
    setMouseTracking(true);
    // Qt no longer clears the background first, so painting has to cover the whole widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// --- style sets --------------------------------------------------------------

void CalendarView::RemoveAllStyleSets()
{
    styleSets_.clear();
    update();
}

void CalendarView::AddStyleSet(const QString& name)
{
    // Keys are upper-cased, which makes names case-blind. Adding a name that exists changes
    // nothing: the set keeps its colour and its first spelling.
    styleSets_.try_emplace(name.toUpper(), StyleSet{name, kSystemWindow});
}

bool CalendarView::HasStyleSet(const QString& name) const { return styleSets_.count(name.toUpper()) > 0; }

qint32 CalendarView::StyleSetBackColor(const QString& name) const
{
    const auto found = styleSets_.find(name.toUpper());
    if (found == styleSets_.end()) throw noStyleSet(name);
    return found->second.backColor;
}

void CalendarView::SetStyleSetBackColor(const QString& name, qint32 color)
{
    const auto found = styleSets_.find(name.toUpper());
    if (found == styleSets_.end()) throw noStyleSet(name);
    found->second.backColor = color;
    update();
}

QStringList CalendarView::StyleSetNames() const
{
    QStringList names;
    // Returns the spelling given to AddStyleSet, not the upper-cased key.
    for (const auto& [key, set] : styleSets_) names.append(set.name);
    return names;
}

// --- cells -------------------------------------------------------------------

CalendarDayCell CalendarView::Cell(const QDate& date) const
{
    requireValid(date);
    const auto found = cells_.find(date);
    // A day without an entry reads as a default cell, and reading does not create one.
    return found == cells_.end() ? CalendarDayCell{} : found->second;
}

// Creates the entry if there is none. The setters call dropIfEmpty after writing, so setting a
// value back to empty does not leave a blank entry behind.
CalendarDayCell& CalendarView::cellFor(const QDate& date)
{
    requireValid(date);
    return cells_[date];
}

void CalendarView::dropIfEmpty(const QDate& date)
{
    const auto found = cells_.find(date);
    if (found != cells_.end() && found->second.isEmpty()) cells_.erase(found);
}

void CalendarView::SetCellStyleSet(const QDate& date, const QString& styleSet)
{
    // The name is not checked here. CellColor resolves it when asked, so the style set may be
    // added or recoloured later.
    cellFor(date).styleSet = styleSet;
    dropIfEmpty(date);
    update();
}

void CalendarView::SetCellCaption(const QDate& date, const QString& caption)
{
    cellFor(date).caption = caption;
    dropIfEmpty(date);
    update();
}

void CalendarView::SetCellTag(const QDate& date, const QVariant& tag)
{
    cellFor(date).tag = tag;
    dropIfEmpty(date);
    update();
}

void CalendarView::ClearShownCells()
{
    // The range includes both end dates; cells outside the shown period stay.
    cells_.erase(cells_.lower_bound(FirstShownDate()), cells_.upper_bound(LastShownDate()));
    update();
}

std::optional<QColor> CalendarView::CellColor(const QDate& date) const
{
    const auto cell = cells_.find(date);
    // No cell, no style name and an unknown style name all mean "no colour" rather than an error.
    if (cell == cells_.end() || cell->second.styleSet.isEmpty()) return std::nullopt;
    const auto set = styleSets_.find(cell->second.styleSet.toUpper());
    if (set == styleSets_.end()) return std::nullopt;
    return oleColor(set->second.backColor);
}

// --- shown date and selection --------------------------------------------------

void CalendarView::SetShownDate(const QDate& date)
{
    if (!date.isValid()) return;
    // This selects the date and emits ShownDateChanged if the period changes; the line after it
    // covers a move within the period. SelChanged is not emitted for changes made from code.
    moveShownDate(date);
    selected_ = {date};
    update();
}

bool CalendarView::SetShownDateText(const QString& text)
{
    // Month names are tried first, then the general date parser. Text that neither can read
    // returns false and leaves the date and selection as they were.
    QDate date = parseMonthNameDate(text);
    if (!date.isValid()) {
        if (const auto parsed = os::parseDateText(text)) date = parsed->date();
    }
    if (!date.isValid()) return false;
    SetShownDate(date);
    return true;
}

void CalendarView::moveShownDate(const QDate& date)
{
    // Compared before shownDate_ changes, so the bounds are those of the period being left.
    const bool samePeriod = date >= FirstShownDate() && date <= LastShownDate();
    shownDate_ = date;
    // Within the period nothing is repainted or reset here; the callers see to that.
    if (samePeriod) return;
    selected_ = {date};
    update();
    emit ShownDateChanged();
}

QList<QDate> CalendarView::SelectedDays() const
{
    // Sorts a copy. selected_ itself must stay in the order of picking, because SetMultiSelect
    // keeps its last day.
    QList<QDate> days = selected_;
    std::sort(days.begin(), days.end());
    return days;
}

bool CalendarView::IsSelected(const QDate& date) const { return selected_.contains(date); }

void CalendarView::SelectDay(const QDate& date)
{
    if (!date.isValid()) return;
    moveShownDate(date);
    if (!multiSelect_) selected_.clear();
    // Removing before appending keeps days unique and puts the newest last: with 3 and 5 selected,
    // picking 3 again gives 5, 3. It also covers moveShownDate having just selected the date.
    selected_.removeAll(date);
    selected_.append(date);
    update();
}

void CalendarView::DeselectDay(const QDate& date)
{
    if (selected_.removeAll(date) > 0) update();
}

void CalendarView::SetMultiSelect(bool on)
{
    multiSelect_ = on;
    if (!on && selected_.size() > 1) {
        selected_ = {selected_.last()};
        update();
    }
}

void CalendarView::chooseDay(const QDate& date, bool toggle)
{
    if (!date.isValid()) return;
    const bool samePeriod = date >= FirstShownDate() && date <= LastShownDate();
    // A second pick of a selected day takes it off again, though the shown date still moves there.
    // A day outside the shown period goes to SelectDay instead, which changes the period.
    if (toggle && samePeriod && selected_.contains(date)) {
        shownDate_ = date;
        selected_.removeAll(date);
        update();
    } else {
        SelectDay(date);
    }
    emit SelChanged();
}

// --- input -------------------------------------------------------------------

void CalendarView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // With multiple selection on, a click toggles. A click that hits no day gives an invalid date,
    // which chooseDay ignores.
    chooseDay(DateAt(event->position().toPoint()), multiSelect_);
}

void CalendarView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    const QDate date = DateAt(event->position().toPoint());
    // Double-clicking where there is no day emits nothing.
    if (!date.isValid()) return;
    // The press before this one may have toggled the day off again.
    if (!IsSelected(date)) chooseDay(date, false);
    emit DblClick();
}

void CalendarView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    // The signal carries twips, not pixels, with buttons and modifiers converted as well.
    emit MouseMove(vbButtons(event->buttons()), vbShiftState(event->modifiers()), toTwips(at.x()), toTwipsY(at.y()));
}

void CalendarView::keyPressEvent(QKeyEvent* event)
{
    QDate target;
    switch (event->key()) {
    case Qt::Key_Left: target = shownDate_.addDays(-1); break;
    case Qt::Key_Right: target = shownDate_.addDays(1); break;
    case Qt::Key_Up: target = shownDate_.addDays(-7); break;
    case Qt::Key_Down: target = shownDate_.addDays(7); break;
    case Qt::Key_PageUp: target = PageStep(shownDate_, -1); break;
    case Qt::Key_PageDown: target = PageStep(shownDate_, 1); break;
    // Other keys go to the base class, so they can still reach the parent widget.
    default: QWidget::keyPressEvent(event); return;
    }
    if (!target.isValid()) return;
    // Keys move a single selected day, with multiple selection on as well.
    selected_.clear();
    // With multiple selection on, SelectDay would add to the old days; the clearing above leaves
    // the target alone selected.
    chooseDay(target, false);
}

// --- geometry and painting -----------------------------------------------------

int CalendarView::WeekdayColumn(const QDate& date) const
{
    // Adding 7 keeps the remainder from going negative. With weeks starting on Sunday (7), Monday
    // (1) gives (1 - 7 + 7) % 7 = 1 and Sunday gives 0.
    return (date.dayOfWeek() - static_cast<int>(locale().firstDayOfWeek()) + 7) % 7;
}

int CalendarView::ColumnWeekday(int column) const
{
    // The inverse of WeekdayColumn, in Qt's numbering from Monday = 1 to Sunday = 7. With Sunday
    // first, column 0 gives 7 and column 1 gives 1.
    return (static_cast<int>(locale().firstDayOfWeek()) - 1 + column) % 7 + 1;
}

QPoint CalendarView::GridPosition(const QDate& date) const
{
    const QDate first(date.year(), date.month(), 1);
    // Counts days from the grid's first slot. March 2004 starts on a Monday, so with Sunday first
    // March 31 has index 1 + 31 - 1 = 31: column 3, row 4. The highest index is 6 + 30 = 36, in
    // row 5, so six rows are enough.
    const int index = WeekdayColumn(first) + date.day() - 1;
    return {index % 7, index / 7};
}

QRect CalendarView::BandColumn(const QRect& band, int column)
{
    // Both edges come from the same formula, so neighbours meet without gaps and the remainder is
    // spread out. A band 100 wide has edges at 0, 14, 28, 42, 57, 71, 85 and 100; a fixed width of
    // 14 would leave 2 pixels over.
    const int left = band.left() + band.width() * column / 7;
    const int right = band.left() + band.width() * (column + 1) / 7;
    return QRect(left, band.top(), right - left, band.height());
}

QRect CalendarView::GridCell(const QRect& grid, int row, int column)
{
    const int top = grid.top() + grid.height() * row / 6;
    const int bottom = grid.top() + grid.height() * (row + 1) / 6;
    const QRect band(grid.left(), top, grid.width(), bottom - top);
    return BandColumn(band, column);
}

void CalendarView::PaintDay(QPainter& painter, const QRect& rect, const QDate& date, bool withCaption,
                            bool otherMonth) const
{
    const QPalette& pal = palette();
    // Days of a neighbouring month show neither selection nor colour, even if they have them.
    const bool selected = !otherMonth && IsSelected(date);
    const std::optional<QColor> color = otherMonth ? std::nullopt : CellColor(date);

    QColor back = pal.color(QPalette::Base);
    QColor text = pal.color(otherMonth ? QPalette::PlaceholderText : QPalette::Text);
    if (color) {
        back = *color;
        text = textOn(back);
    } else if (selected) {
        back = pal.color(QPalette::Highlight);
        text = pal.color(QPalette::HighlightedText);
    }
    painter.fillRect(rect, back);
    if (selected && color) {
        // A coloured day keeps its colour inside a frame in the highlight.
        const int w = std::max(2, std::min(rect.width(), rect.height()) / 16);
        const QColor frame = pal.color(QPalette::Highlight);
        painter.fillRect(QRect(rect.left(), rect.top(), rect.width(), w), frame);
        // QRect::bottom() is the last row inside the rectangle, hence the + 1 to get a strip of
        // exactly w rows.
        painter.fillRect(QRect(rect.left(), rect.bottom() - w + 1, rect.width(), w), frame);
        painter.fillRect(QRect(rect.left(), rect.top(), w, rect.height()), frame);
        painter.fillRect(QRect(rect.right() - w + 1, rect.top(), w, rect.height()), frame);
    }
    painter.setPen(pal.color(QPalette::Mid));
    // Drawing just the right and bottom edges keeps the lines between neighbouring cells single.
    painter.drawLine(rect.topRight(), rect.bottomRight());
    painter.drawLine(rect.bottomLeft(), rect.bottomRight());

    if (hasFocus() && date == shownDate_ && !otherMonth) {
        painter.setPen(QPen(text, 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        // drawRect reaches one pixel past the width and height, so -2 keeps the dotted frame
        // inside the grid lines.
        painter.drawRect(rect.adjusted(1, 1, -2, -2));
    }

    painter.setPen(text);
    if (!withCaption) {
        painter.drawText(rect, Qt::AlignCenter, QString::number(date.day()));
        return;
    }
    const QRect inner = rect.adjusted(4, 2, -4, -2);
    painter.drawText(inner, Qt::AlignTop | Qt::AlignRight, QString::number(date.day()));
    const auto cell = cells_.find(date);
    if (otherMonth || cell == cells_.end() || cell->second.caption.isEmpty()) return;
    // Starts one text line down, below the day number; a cell too short for that shows the number
    // alone.
    const QRect captionRect = inner.adjusted(0, QFontMetrics(painter.font()).height(), 0, 0);
    if (captionRect.height() <= 0) return;
    // drawText clips to the rectangle: a long caption ends at the cell's edge.
    painter.drawText(captionRect, Qt::AlignTop | Qt::AlignLeft | Qt::TextWordWrap, cell->second.caption);
}

void CalendarView::PaintCaptionLine(QPainter& painter, const QRect& rect, const QString& text) const
{
    const QPalette& pal = palette();
    painter.fillRect(rect, pal.color(QPalette::Button));
    QFont bold = font();
    bold.setBold(true);
    // The bold font and the pen stay set on the painter, so callers that go on drawing with it
    // must set their own.
    painter.setFont(bold);
    painter.setPen(pal.color(QPalette::ButtonText));
    painter.drawText(rect, Qt::AlignCenter, text);
}

} // namespace ui
