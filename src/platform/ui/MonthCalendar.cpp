/*
 * Lays out and paints one month as a caption, a row of weekday headings and a fixed grid of six
 * weeks. The three bands stack downwards, each placed from the one above it and sized by the font,
 * with the grid taking the rest. Painting, CellRect and DateAt share the same grid and first day,
 * so a point leads to the date drawn there.
 */
#include "platform/ui/MonthCalendar.h"

#include <QPainter>

namespace ui {

MonthCalendar::MonthCalendar(QWidget* parent) : CalendarView(parent) {}

QDate MonthCalendar::FirstShownDate() const { return QDate(ShownDate().year(), ShownDate().month(), 1); }

// In a 31-day month, 30 days are added to the 1st.
QDate MonthCalendar::LastShownDate() const { return FirstShownDate().addDays(DaysInMonth() - 1); }

// A day the target month lacks becomes its last one: 31 January steps forward to 28 or 29
// February.
QDate MonthCalendar::PageStep(const QDate& date, int direction) const { return date.addMonths(direction); }

QDate MonthCalendar::firstOnPage() const
{
    const QDate first = FirstShownDate();
    // When the 1st falls in column 3, the page opens three days earlier.
    return first.addDays(-WeekdayColumn(first));
}

QRect MonthCalendar::captionRect() const
{
    return QRect(0, 0, width(), fontMetrics().height() * 2);
}

QRect MonthCalendar::headingRect() const
{
    // QRect's bottom is the last row inside it, hence the + 1. With a 16-pixel line the caption
    // fills rows 0 to 31 and the headings start at 32, 24 high.
    return QRect(0, captionRect().bottom() + 1, width(), fontMetrics().height() * 3 / 2);
}

QRect MonthCalendar::gridRect() const
{
    const int top = headingRect().bottom() + 1;
    // A widget too short for the upper bands gets a grid of height 0, not a negative one.
    return QRect(0, top, width(), std::max(0, height() - top));
}

QRect MonthCalendar::CellRect(const QDate& date) const
{
    if (!date.isValid()) return {};
    const qint64 index = firstOnPage().daysTo(date);
    // Days of neighbouring months on the page have cells too. Index 17 lies in row 2, column 3.
    if (index < 0 || index >= 42) return {};
    return GridCell(gridRect(), static_cast<int>(index / 7), static_cast<int>(index % 7));
}

QDate MonthCalendar::DateAt(const QPoint& point) const
{
    const QRect grid = gridRect();
    if (!grid.contains(point)) return {};
    const QDate first = firstOnPage();
    for (int index = 0; index < 42; ++index) {
        // Testing the painted cells themselves avoids any rounding difference from a computed row
        // and column.
        if (GridCell(grid, index / 7, index % 7).contains(point)) return first.addDays(index);
    }
    return {};
}

QSize MonthCalendar::sizeHint() const
{
    const int line = fontMetrics().height();
    // A 16-pixel line gives 672 by 440.
    return QSize(7 * line * 6, line * 2 + line * 3 / 2 + 6 * line * 4);
}

QSize MonthCalendar::minimumSizeHint() const
{
    const int line = fontMetrics().height();
    const int digits = fontMetrics().horizontalAdvance(QStringLiteral("000"));
    return QSize(7 * digits, line * 2 + line * 3 / 2 + 6 * line);
}

void MonthCalendar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPalette& pal = palette();
    painter.fillRect(rect(), pal.color(QPalette::Base));

    // The caption line: "March 2004".
    const QDate shown = ShownDate();
    PaintCaptionLine(painter, captionRect(),
                     locale().standaloneMonthName(shown.month(), QLocale::LongFormat) + QLatin1Char(' ') +
                         QString::number(shown.year()));

    // Weekday headings.
    const QRect headings = headingRect();
    painter.fillRect(headings, pal.color(QPalette::AlternateBase));
    painter.setFont(font());
    painter.setPen(pal.color(QPalette::Text));
    // Full day names when every one fits its column, else the short ones.
    QLocale::FormatType format = QLocale::LongFormat;
    for (int column = 0; column < 7; ++column) {
        const QString name = locale().standaloneDayName(ColumnWeekday(column), QLocale::LongFormat);
        // One name that is too wide shortens all seven, so the forms never mix. With 8 pixels to
        // spare, a 60-pixel column takes names up to 52.
        if (fontMetrics().horizontalAdvance(name) + 8 > BandColumn(headings, column).width())
            format = QLocale::ShortFormat;
    }
    for (int column = 0; column < 7; ++column)
        painter.drawText(BandColumn(headings, column), Qt::AlignCenter,
                         locale().standaloneDayName(ColumnWeekday(column), format));
    painter.setPen(pal.color(QPalette::Mid));
    painter.drawLine(headings.bottomLeft(), headings.bottomRight());

    // The six weeks.
    const QRect grid = gridRect();
    const QDate first = firstOnPage();
    for (int index = 0; index < 42; ++index) {
        const QDate date = first.addDays(index);
        // Comparing months without years is enough, as 42 days cannot reach the same month of
        // another year.
        PaintDay(painter, GridCell(grid, index / 7, index % 7), date, true, date.month() != shown.month());
    }
}

} // namespace ui
