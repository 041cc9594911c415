#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

// Dates as the user's locale writes them, and as the database stores them.
namespace os {

// The day a value that holds only a time of day is counted from.
QDate zeroDate();

QString shortDateFormat();   // the locale's short date, always with a four-digit year
QString longDateFormat();
QString longTimeFormat();    // the locale's long time, without a time-zone name

// The general date form: short date and long time; the time is left out at
// midnight and the date when the value holds only a time of day.
QString generalDate(const QDateTime& value);
QString shortDate(const QDate& value);
QString longDate(const QDate& value);

// The stored form: "YYYY-MM-DD HH:MM:SS" (midnight for a date alone).
QString isoText(const QDateTime& value);
QString isoText(const QDate& value);

// Reads a date written in the stored form, the locale's general or short date
// form, or month/day/year. Empty when the text is no date.
std::optional<QDateTime> parseDateText(const QString& text);

// A date and the time of day as a text writes them.
struct WrittenDate {
    QDate date;
    QTime time;
};
// The date and time parseDateText reads from a text (its date() and time()),
// empty for the same texts, without building a local time for a text in a
// form the program writes: quick where many texts are compared, as when a
// list is sorted by a column of dates.
std::optional<WrittenDate> parseDateTextAsWritten(const QString& text);

} // namespace os
