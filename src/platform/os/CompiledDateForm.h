#pragma once

#include <QDate>
#include <QLocale>
#include <QString>
#include <QTime>
#include <vector>

namespace os {

// A date or time form of a locale (a QLocale format such as "M/d/yyyy" or
// "HH:mm:ss") read once, that writes dates and times as QLocale::toString
// does with it, many times faster: a list of thousands of dates is written
// in the forms of the locale in use. Forms with parts it does not write
// itself (quoted text, day names, the era, time zones) and locales with
// other digits are not `usable()`; write those with QLocale.
class CompiledDateForm {
public:
    CompiledDateForm() = default;
    CompiledDateForm(const QLocale& locale, const QString& format);

    bool usable() const { return usable_; }
    // The date's and time's parts the form names, in its order.
    QString write(const QDate& date, const QTime& time) const;

private:
    enum class Part { Text, Day, Day2, Month, Month2, MonthShort, MonthLong, Year2, Year4, Hour, Hour2, Minute,
                      Minute2, Second, Second2, ClockHour, ClockHour2, UpperMark, LowerMark };
    struct Piece {
        Part part;
        QString text;
    };
    bool usable_ = false;
    // With an AM/PM mark the "h" hours count 1 to 12 ("H" always 0 to 23).
    bool twelveHours_ = false;
    QString am_;
    QString pm_;
    std::vector<Piece> pieces_;
    QStringList shortMonths_;
    QStringList longMonths_;
};

} // namespace os
