#pragma once

#include <QHash>
#include <QString>

namespace ui {
class MonthCalendar;
class YearCalendar;
} // namespace ui

// Paints the current daily diary's days into a month or year calendar: one
// style set per rating (its description without blanks, in the rating's
// colour) plus "DEF_SS", and each day that has an entry gets its rating's
// style set and its DayID as tag; the month view also shows the keywords.
// Made for one colouring and dropped afterwards.
class clsColor {
public:
    // The style set of a day that was moved to the recycle bin.
    static inline const QString kDefaultStyleSet = QStringLiteral("DEF_SS");
    static constexpr qint32 kDefaultBackColor = static_cast<qint32>(0x8000000Fu);

    // Empties every day cell of the year shown: style set, caption and tag.
    void ClearYear(ui::YearCalendar& yearView);
    // Empties day cells 1 to 31 of the month shown.
    void ClearColors(ui::MonthCalendar& monthView);
    // Colours the year or month shown, first building the style sets when
    // `addSets`.
    void ColorYears(ui::YearCalendar& yearView, bool addSets);
    void ColorDays(ui::MonthCalendar& monthView, bool addSets);
    // Replaces the view's style sets by those of the account's ratings and "DEF_SS".
    void AddStyleSetsYear(ui::YearCalendar& yearView);
    void AddStyleSets(ui::MonthCalendar& monthView);

    // The style set named after a rating: its description without blanks;
    // "" for an ID that names no rating.
    QString StyleSetOf(long ratingID);

private:
    QHash<long, QString> styleSets_;
};
