/*
 * Shows the year of ShownDate() as twelve month pages under a caption. Each rectangle is worked
 * out from the one before it, from caption to page, title, weekday headings and day grid, and none
 * is stored. Painting, CellRect() and DateAt() share these rectangles, so a change to the layout
 * reaches drawing and hit testing alike.
 */
#include "platform/ui/YearCalendar.h"

#include "platform/ui/ControlError.h"

#include <QPainter>

namespace ui {

namespace {

constexpr int kGap = 6;  // pixels between month pages

} // namespace

YearCalendar::YearCalendar(QWidget* parent) : CalendarView(parent) {}

int YearCalendar::DaysInMonth(int month) const
{
    if (month < 1 || month > 12) throw ControlError(380, QStringLiteral("Invalid month: %1.").arg(month));
    // The year matters for February: 29 days in 2024, 28 in 2023.
    return QDate(ShownDate().year(), month, 1).daysInMonth();
}

QDate YearCalendar::FirstShownDate() const { return QDate(ShownDate().year(), 1, 1); }

QDate YearCalendar::LastShownDate() const { return QDate(ShownDate().year(), 12, 31); }

// A day the target year lacks moves back: a step forward from 29 February 2024 gives 28 February
// 2025.
QDate YearCalendar::PageStep(const QDate& date, int direction) const { return date.addYears(direction); }

QRect YearCalendar::captionRect() const { return QRect(0, 0, width(), fontMetrics().height() * 2); }

QRect YearCalendar::monthRect(int month) const
{
    // A square widget counts as wide and gets four columns by three rows.
    const bool wide = width() >= height();
    const int columns = wide ? 4 : 3;
    const int rows = wide ? 3 : 4;
    // In the wide layout July (7) lands in column 2 of row 1, both counted from 0.
    const int column = (month - 1) % columns;
    const int row = (month - 1) / columns;
    // The area is inset at the left and top only, since each page gives up a gap at its own right
    // and bottom.
    const QRect area = QRect(0, captionRect().bottom() + 1, width(), std::max(0, height() - captionRect().height()))
                           .adjusted(kGap, kGap, 0, 0);
    // Multiplying before dividing spreads the leftover pixels: 410 pixels in four columns split at
    // 0, 102, 205, 307 and 410, with no remainder piling up at the edge.
    const int left = area.left() + area.width() * column / columns;
    const int right = area.left() + area.width() * (column + 1) / columns - kGap;
    const int top = area.top() + area.height() * row / rows;
    const int bottom = area.top() + area.height() * (row + 1) / rows - kGap;
    // QRect takes its bottom right corner as inclusive, hence the 1 taken off.
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

QRect YearCalendar::monthTitleRect(int month) const
{
    const QRect page = monthRect(month);
    return QRect(page.left(), page.top(), page.width(), std::min(page.height(), fontMetrics().height() + 4));
}

QRect YearCalendar::monthHeadingRect(int month) const
{
    const QRect page = monthRect(month);
    const QRect title = monthTitleRect(month);
    // On a low page the headings get only what the title leaves, down to nothing.
    return QRect(page.left(), title.bottom() + 1, page.width(),
                 std::max(0, std::min(page.bottom() - title.bottom(), fontMetrics().height())));
}

QRect YearCalendar::monthGridRect(int month) const
{
    const QRect page = monthRect(month);
    const int top = monthHeadingRect(month).bottom() + 1;
    return QRect(page.left(), top, page.width(), std::max(0, page.bottom() + 1 - top));
}

QRect YearCalendar::CellRect(const QDate& date) const
{
    // The other years have no cell here, and their dates give an empty rectangle.
    if (!date.isValid() || date.year() != ShownDate().year()) return {};
    const QPoint at = GridPosition(date);
    // GridPosition() holds the column in x and the row in y, while GridCell() takes the row first.
    return GridCell(monthGridRect(date.month()), at.y(), at.x());
}

QDate YearCalendar::DateAt(const QPoint& point) const
{
    const int year = ShownDate().year();
    for (int month = 1; month <= 12; ++month) {
        const QRect grid = monthGridRect(month);
        if (!grid.contains(point)) continue;
        const QDate first(year, month, 1);
        const int offset = WeekdayColumn(first);
        for (int day = 1; day <= first.daysInMonth(); ++day) {
            // With the 1st in column 2, day 10 has index 11, which is row 1, column 4.
            const int index = offset + day - 1;
            if (GridCell(grid, index / 7, index % 7).contains(point)) return QDate(year, month, day);
        }
        // The point is in this month's grid but on none of its days, so no other month needs a
        // look.
        return {};
    }
    return {};
}

QSize YearCalendar::sizeHint() const
{
    const int line = fontMetrics().height();
    const int page = fontMetrics().horizontalAdvance(QStringLiteral("00")) * 7 + 14;
    // Assumes the wide layout. Six week rows are allowed for because 31 days starting in the last
    // column fill 37 cells. With a line of 16 pixels the height is 32 + 3 * (36 + 108 + 6) + 6 =
    // 488.
    return QSize(4 * (page + kGap) + kGap, line * 2 + 3 * (line * 2 + 4 + 6 * (line + 2) + kGap) + kGap);
}

// Same sum as sizeHint() without the 2 spare pixels for each day column and week row.
QSize YearCalendar::minimumSizeHint() const
{
    const int line = fontMetrics().height();
    const int page = fontMetrics().horizontalAdvance(QStringLiteral("00")) * 7;
    return QSize(4 * (page + kGap) + kGap, line * 2 + 3 * (line * 2 + 4 + 6 * line + kGap) + kGap);
}

void YearCalendar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPalette& pal = palette();
    painter.fillRect(rect(), pal.color(QPalette::Window));

    const int year = ShownDate().year();
    PaintCaptionLine(painter, captionRect(), QString::number(year));
    // Taken after the caption is drawn and before the loop changes the painter's font, for use in
    // every month title.
    const QFont bold = painter.font();

    for (int month = 1; month <= 12; ++month) {
        const QRect page = monthRect(month);
        // In a very small widget the gaps can use up a whole page.
        if (page.width() <= 0 || page.height() <= 0) continue;
        painter.fillRect(page, pal.color(QPalette::Base));

        const QRect title = monthTitleRect(month);
        painter.fillRect(title, pal.color(QPalette::AlternateBase));
        // Font and pen are set again for each month, as the headings of the month before changed
        // them.
        painter.setFont(bold);
        painter.setPen(pal.color(QPalette::Text));
        painter.drawText(title, Qt::AlignCenter, locale().standaloneMonthName(month, QLocale::LongFormat));

        painter.setFont(font());
        painter.setPen(pal.color(QPalette::PlaceholderText));
        const QRect headings = monthHeadingRect(month);
        for (int column = 0; column < 7; ++column)
            painter.drawText(BandColumn(headings, column), Qt::AlignCenter,
                             locale().standaloneDayName(ColumnWeekday(column), QLocale::NarrowFormat));

        const QDate first(year, month, 1);
        const QRect grid = monthGridRect(month);
        for (int day = 1; day <= first.daysInMonth(); ++day) {
            const QDate date(year, month, day);
            const QPoint at = GridPosition(date);
            PaintDay(painter, GridCell(grid, at.y(), at.x()), date, false, false);
        }
        painter.setPen(pal.color(QPalette::Mid));
        painter.setBrush(Qt::NoBrush);
        // The outline is drawn last, over the day cells; drawRect() reaches one pixel past the
        // given size, so the rectangle is made smaller to stay on the page.
        painter.drawRect(page.adjusted(0, 0, -1, -1));
    }
}

} // namespace ui
