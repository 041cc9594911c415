#pragma once

#include "platform/ui/CalendarView.h"

namespace ui {

// One month as a calendar page: a caption line with the month and the year,
// the weekday headings (from the locale's first day of the week) and six
// weeks of day cells, the first week holding the 1st. Each day of the month
// shows its number, its style set's back colour and its caption below the
// number; the days of the neighbouring months fill the page dimmed, and a
// click on one of them shows its month.
class MonthCalendar : public CalendarView {
    Q_OBJECT
public:
    explicit MonthCalendar(QWidget* parent = nullptr);

    // The number of days of the month shown.
    int DaysInMonth() const { return ShownDate().daysInMonth(); }

    QDate FirstShownDate() const override;
    QDate LastShownDate() const override;
    QDate DateAt(const QPoint& point) const override;
    // Days of the neighbouring months on the page have a rectangle too.
    QRect CellRect(const QDate& date) const override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    QDate PageStep(const QDate& date, int direction) const override;

private:
    // The first day on the page (row 0, column 0).
    QDate firstOnPage() const;
    QRect captionRect() const;
    QRect headingRect() const;
    QRect gridRect() const;
};

} // namespace ui
