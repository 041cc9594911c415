#pragma once

#include <QColor>
#include <QDate>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>
#include <map>
#include <optional>

class QPainter;

namespace ui {

// What a calendar keeps for one day cell: the style set that paints it ("" for
// none), a caption drawn in the cell, and a value of the caller's.
struct CalendarDayCell {
    QString styleSet;
    QString caption;
    QVariant tag;

    bool isEmpty() const { return styleSet.isEmpty() && caption.isEmpty() && !tag.isValid(); }
};

// The shared part of the month and year calendars: named style sets (a back
// colour each), day cells by date, the shown date, and the selection.
//
// Cells belong to their date: moving the shown date keeps every cell's style
// set, caption and tag, so a caller that colours the view clears it first.
// Selecting days by mouse or keyboard raises SelChanged (changes made by code
// raise nothing); a double click on a day raises DblClick after selecting it;
// moving the mouse over the view raises MouseMove (position in twips).
//
// The selection always lies in the month (month view) or the year (year view)
// shown: when the shown date moves to another month or year, by code or by
// the user, the new shown date becomes the only selected day.
class CalendarView : public QWidget {
    Q_OBJECT
public:
    explicit CalendarView(QWidget* parent = nullptr);

    // Style sets, found by name without regard to case.
    void RemoveAllStyleSets();
    // Adds a style set (back colour: the window colour); an existing name is
    // left as it is.
    void AddStyleSet(const QString& name);
    bool HasStyleSet(const QString& name) const;
    // Throws ControlError when there is no style set of that name.
    qint32 StyleSetBackColor(const QString& name) const;
    void SetStyleSetBackColor(const QString& name, qint32 color);
    // The names as they were added, in the order of their upper-cased forms.
    QStringList StyleSetNames() const;

    // The cell of a date; an invalid date (day 31 of a 30-day month …) throws
    // ControlError. A cell whose style set names no style set is not coloured.
    CalendarDayCell Cell(const QDate& date) const;
    void SetCellStyleSet(const QDate& date, const QString& styleSet);
    void SetCellCaption(const QDate& date, const QString& caption);
    void SetCellTag(const QDate& date, const QVariant& tag);
    // Empties style set, caption and tag of every cell from FirstShownDate()
    // to LastShownDate().
    void ClearShownCells();

    // The date shown: its month (month view) or its year (year view). It is
    // also the day the keyboard moves from.
    QDate ShownDate() const { return shownDate_; }
    // Shows a date and makes it the only selected day. An invalid date is
    // ignored.
    void SetShownDate(const QDate& date);
    // A date text: the stored form, the locale's date, month/day/year with the
    // month as a number or a name ("March/01/2004"). A text that names no date
    // leaves the shown date as it is; false then.
    bool SetShownDateText(const QString& text);

    // The selected days in date order; empty when every day was deselected.
    QList<QDate> SelectedDays() const;
    bool IsSelected(const QDate& date) const;
    // Selects one day (moving the shown date to it when it lies outside), or
    // adds it to the selection while multiple selection is on.
    void SelectDay(const QDate& date);
    // Takes a day out of the selection; the others stay selected.
    void DeselectDay(const QDate& date);
    bool MultiSelect() const { return multiSelect_; }
    // Turning multiple selection off keeps only the last day chosen.
    void SetMultiSelect(bool on);

    // The first and the last date of the month (month view) or the year (year
    // view) shown.
    virtual QDate FirstShownDate() const = 0;
    virtual QDate LastShownDate() const = 0;
    // The day under a point of the widget; invalid for none.
    virtual QDate DateAt(const QPoint& point) const = 0;
    // Where a day is drawn; an empty rectangle when it is not on view.
    virtual QRect CellRect(const QDate& date) const = 0;

signals:
    void SelChanged();
    void DblClick();
    void MouseMove(int button, int shift, double x, double y);
    // The shown month or year changed (by code or by the user).
    void ShownDateChanged();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

    // The date PgUp (-1) or PgDn (+1) moves a date to.
    virtual QDate PageStep(const QDate& date, int direction) const = 0;

    // The colour a cell is painted with: its style set's, else none.
    std::optional<QColor> CellColor(const QDate& date) const;
    // The column (0–6) of a weekday, counted from the locale's first day of
    // the week.
    int WeekdayColumn(const QDate& date) const;
    // The weekday shown in a column (1 Monday … 7 Sunday).
    int ColumnWeekday(int column) const;
    // Row and column of a date in a six-week grid whose first row holds the
    // 1st of the date's month.
    QPoint GridPosition(const QDate& date) const;
    // One of the 6×7 cells of a grid that fills `grid`.
    static QRect GridCell(const QRect& grid, int row, int column);
    // One of seven equal columns of a band (the weekday headings).
    static QRect BandColumn(const QRect& band, int column);
    // Paints a day: back colour or selection, the day number, and with
    // `withCaption` the cell's caption below the number, clipped to the cell.
    // `otherMonth` draws a day of a neighbouring month dimmed and plain.
    void PaintDay(QPainter& painter, const QRect& rect, const QDate& date, bool withCaption, bool otherMonth) const;
    // The caption line above the days ("March 2004", "2004"), in bold; the
    // painter keeps the bold font afterwards.
    void PaintCaptionLine(QPainter& painter, const QRect& rect, const QString& text) const;

private:
    struct StyleSet {
        QString name;
        qint32 backColor;
    };
    // The user picked a day (click or key): moves the shown date there and
    // selects it (a click with multiple selection on toggles it instead).
    void chooseDay(const QDate& date, bool toggle);
    // Moves the shown date; a move to another month or year makes the new
    // date the only selected day.
    void moveShownDate(const QDate& date);
    CalendarDayCell& cellFor(const QDate& date);
    void dropIfEmpty(const QDate& date);

    std::map<QString, StyleSet> styleSets_;   // by upper-cased name
    std::map<QDate, CalendarDayCell> cells_;  // only cells holding something
    QList<QDate> selected_;                   // in the order chosen
    QDate shownDate_;
    bool multiSelect_ = false;
};

} // namespace ui
