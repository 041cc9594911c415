#pragma once

#include <QDate>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTime>
#include <optional>
#include <vector>

// Reading dates in the forms the locale writes, quickly; used by DateText.
namespace os::detail {

// A date form of numbers, month names and AM/PM, as the locale writes it
// ("M/d/yyyy h:mm:ss AP", "d MMM yyyy HH:mm:ss"), read without Qt's general
// parser. It reads only what the locale itself writes (no leading zero where
// the form has none, a four-digit year, the locale's own month names and
// AM/PM texts in their own case); anything else it leaves to the general
// parser, so it can only be quicker, never read differently.
class DateForm {
public:
    // The compiled form, kept per locale and format; null for a format with
    // fields it does not read (names of days, zones, fractions of seconds) or
    // without a year, month and day.
    static const DateForm* of(const QString& format, const QLocale& loc);

    struct Value {
        QDate date;
        QTime time;
    };
    // The date and time the text writes in exactly this form; empty when it
    // is not in the form or names no real date and time of day.
    std::optional<Value> read(const QString& text) const;

private:
    enum class Kind { Literal, Year, Month, Day, Hour, Minute, Second, AmPm };
    struct Field {
        Kind kind;
        int digits = 0;     // 1: one digit, or two without a leading zero; 2 or 4: exactly so many;
                            // 0: one of `names`
        QString literal;    // the text of a literal
        QStringList names;  // AM and PM, or the months' names from January
    };
    std::vector<Field> fields_;
    bool twelveHour_ = false;

    static std::optional<DateForm> compile(const QString& format, const QLocale& loc);
};

// How many moments the local clock shows this date and time: 1 mostly, 0 in
// the gap of a clock change, 2 in its repeated hour; -1 when that cannot be
// told quickly. Found without the system's time conversion that rereads the
// zone each time.
int momentsShowing(const QDate& date, const QTime& time);

} // namespace os::detail
