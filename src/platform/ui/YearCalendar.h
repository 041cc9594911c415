#pragma once

#include "platform/ui/CalendarView.h"

namespace ui {

// The twelve months of a year: a caption line with the year above small month
// pages, four across and three down (three across and four down when the view
// is taller than wide). Each page has the month's name, one-letter weekday
// headings and its days in six weeks; a day shows its number on its style
// set's back colour. Captions are not drawn.
class YearCalendar : public CalendarView {
    Q_OBJECT
public:
    explicit YearCalendar(QWidget* parent = nullptr);

    // The number of days of a month (1–12) of the year shown; any other
    // number throws ControlError.
    int DaysInMonth(int month) const;

    QDate FirstShownDate() const override;
    QDate LastShownDate() const override;
    QDate DateAt(const QPoint& point) const override;
    QRect CellRect(const QDate& date) const override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    QDate PageStep(const QDate& date, int direction) const override;

private:
    QRect captionRect() const;
    // The whole page of a month (1–12) and, inside it, its parts.
    QRect monthRect(int month) const;
    QRect monthTitleRect(int month) const;
    QRect monthHeadingRect(int month) const;
    QRect monthGridRect(int month) const;
};

} // namespace ui
