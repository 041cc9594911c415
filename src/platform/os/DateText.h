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
// The same for a date and a time of day read apart, without placing them in
// the local time zone: quick where thousands are written, as in a long list.
QString generalDate(const QDate& date, const QTime& time);
QString shortDate(const QDate& value);
QString longDate(const QDate& value);

// The stored form: "YYYY-MM-DD HH:MM:SS" (midnight for a date alone).
QString isoText(const QDateTime& value);
QString isoText(const QDate& value);
// Reads "YYYY-MM-DD", "YYYY-MM-DD HH:MM" or "YYYY-MM-DD HH:MM:SS" (a "T" may
// stand for the blank) digit by digit; false for any other text or for a
// day or time that does not exist.
bool readStoredForm(const QString& text, QDate& date, QTime& time);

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
