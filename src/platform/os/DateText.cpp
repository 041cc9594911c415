/*
 * Writes dates and times in the forms of the default locale, and reads such texts and the stored
 * form back. Writing goes through localeForms, which keeps the adjusted formats and their compiled
 * forms until the locale changes; QLocale writes what those forms cannot. Reading tries the stored
 * form first, then the program's own locale forms, then a list of formats through QLocale. A value
 * with only a time of day carries zeroDate in both directions.
 */
#include "platform/os/DateText.h"

#include "platform/os/CompiledDateForm.h"
#include "platform/os/DateTextForm.h"

#include <QLocale>
#include <QRegularExpression>

namespace os {

namespace {

QLocale locale() { return QLocale(); }

// Removes a format token (and the blanks before it) from a Qt date/time format.
QString withoutToken(QString format, QChar token)
{
    static const QRegularExpression blanksBefore(QStringLiteral("\\s+$"));
    QString out;
    bool quoted = false;
    for (int i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        // A doubled quote flips the state twice and so leaves it as it was.
        if (c == QLatin1Char('\'')) quoted = !quoted;
        if (!quoted && c == token) {
            // Run for each letter of the token, so "h:mm:ss AP tttt" ends as "h:mm:ss AP" with no
            // blank left behind.
            out.remove(blanksBefore);
            continue;
        }
        out.append(c);
    }
    return out.trimmed();
}

std::optional<QDateTime> tryFormats(const QString& text, const QStringList& formats)
{
    // The first format that fits wins, so callers list the preferred reading first.
    const QLocale loc = locale();
    for (const QString& format : formats) {
        QDateTime dt = loc.toDateTime(text, format);
        if (dt.isValid()) return dt;
        const QDate d = loc.toDate(text, format);
        if (d.isValid()) return QDateTime(d, QTime(0, 0));
    }
    return std::nullopt;
}

} // namespace

// generalDate leaves this day out and parseDateText gives it to a bare time, so both must use the
// same day.
QDate zeroDate() { return QDate(1899, 12, 30); }

namespace {

// The forms of the locale in use, worked out once for each locale: a list
// of many dates shows them all in the same forms.
struct LocaleForms {
    QLocale locale{QLocale::C};
    QString shortDate;
    QString longTime;
    CompiledDateForm shortDateForm;
    CompiledDateForm longTimeForm;
    // Needed because the initial locale is C: where C is also the locale in use, the comparison
    // alone would hand out empty forms.
    bool known = false;
};

const LocaleForms& localeForms()
{
    // One copy for each thread, so no lock is needed. A later call on the same thread rewrites it
    // in place if the locale has changed.
    thread_local LocaleForms forms;
    const QLocale current = locale();
    if (!forms.known || !(forms.locale == current)) {
        forms.locale = current;
        forms.shortDate = current.dateFormat(QLocale::ShortFormat);
        // "M/d/yy" becomes "M/d/yyyy". Without the check, a format that already has "yyyy" would
        // be doubled to eight letters.
        if (!forms.shortDate.contains(QLatin1String("yyyy")))
            forms.shortDate.replace(QLatin1String("yy"), QLatin1String("yyyy"));
        forms.longTime = withoutToken(current.timeFormat(QLocale::LongFormat), QLatin1Char('t'));
        // Compiled from the adjusted formats, so both lines must follow the changes above.
        forms.shortDateForm = CompiledDateForm(current, forms.shortDate);
        forms.longTimeForm = CompiledDateForm(current, forms.longTime);
        forms.known = true;
    }
    return forms;
}

} // namespace

QString shortDateFormat() { return localeForms().shortDate; }

QString longDateFormat() { return locale().dateFormat(QLocale::LongFormat); }

QString longTimeFormat() { return localeForms().longTime; }

namespace {

// A date in the short form and a time in the long form, written by the
// forms read once when they can be, by QLocale when not.
QString shortDateText(const LocaleForms& forms, const QDate& date)
{
    if (forms.shortDateForm.usable()) {
        const QString text = forms.shortDateForm.write(date, QTime());
        if (!text.isNull()) return text;
    }
    return forms.locale.toString(date, forms.shortDate);
}

QString longTimeText(const LocaleForms& forms, const QTime& time)
{
    // No check for null as with the date: write() returns it only for a four-digit year, which a
    // time form does not name.
    if (forms.longTimeForm.usable()) return forms.longTimeForm.write(QDate(), time);
    return forms.locale.toString(time, forms.longTime);
}

} // namespace

QString generalDate(const QDateTime& value)
{
    if (!value.isValid()) return QString();
    return generalDate(value.date(), value.time());
}

QString generalDate(const QDate& date, const QTime& time)
{
    if (!date.isValid()) return QString();
    const LocaleForms& forms = localeForms();
    // Tested before midnight, so zeroDate at 0:00 is written as a time and not as a date in 1899.
    if (date == zeroDate()) return longTimeText(forms, time);
    if (time == QTime(0, 0)) return shortDateText(forms, date);
    return shortDateText(forms, date) + QLatin1Char(' ') + longTimeText(forms, time);
}

QString shortDate(const QDate& value) { return locale().toString(value, shortDateFormat()); }

QString longDate(const QDate& value) { return locale().toString(value, longDateFormat()); }

QString isoText(const QDateTime& value)
{
    return value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString isoText(const QDate& value) { return isoText(QDateTime(value, QTime(0, 0))); }

namespace {

// The value of the `count` ASCII digits at `from`; -1 when any is not one.
int digitsAt(const QString& text, qsizetype from, qsizetype count)
{
    int number = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        // No bounds check: the caller must know that the text reaches from + count.
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9') return -1;
        number = number * 10 + (c - u'0');
    }
    return number;
}

// Expects a size of 10, 16 or 19. In "2024-03-05 14:07" it checks 2024 at 0, 03 at 5, 05 at 8, 14
// at 11 and 07 at 14; the separators are readStoredForm's to check.
bool allAsciiDigitsWhereDigitsGo(const QString& text)
{
    const qsizetype size = text.size();
    return digitsAt(text, 0, 4) >= 0 && digitsAt(text, 5, 2) >= 0 && digitsAt(text, 8, 2) >= 0 &&
           (size == 10 || (digitsAt(text, 11, 2) >= 0 && digitsAt(text, 14, 2) >= 0)) &&
           (size != 19 || digitsAt(text, 17, 2) >= 0);
}

// None lets the caller try other forms. Refused means the shape fits but the day or time does not
// exist, as in "2024-02-30", and ends the reading.
enum class IsoReading { None, Refused, Read };

// The stored form, "YYYY-MM-DD" with an optional time.
IsoReading readIso(const QString& text, QDate& date, QTime& time)
{
    // The form as the program stores it, read digit by digit first: a search
    // of a long diary reads three for each day it finds.
    if (readStoredForm(text, date, time)) return IsoReading::Read;
    // Tells the two failures of readStoredForm apart: a wrong shape does not match, an impossible
    // day does.
    static const QRegularExpression iso(
        QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})(?:[ T](\\d{2}):(\\d{2})(?::(\\d{2}))?)?$"));
    const auto m = iso.match(text);
    if (!m.hasMatch()) return IsoReading::None;
    date = QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    // Groups that took no part are empty and toInt makes them 0, so a date alone gets midnight.
    time = QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    return date.isValid() && time.isValid() ? IsoReading::Read : IsoReading::Refused;
}

// The general date and the short date, the forms the program writes, read
// quickly: a list sorted by a date column reads one for each row.
std::optional<detail::DateForm::Value> readOwnForms(const QString& text, const QString& date, const QString& time)
{
    const QLocale loc = locale();
    // The longer form goes first; an empty result means that neither form read the text.
    for (const QString& format : {QString(date + QLatin1Char(' ') + time), date})
        if (const detail::DateForm* form = detail::DateForm::of(format, loc))
            if (auto value = form->read(text)) return value;
    return std::nullopt;
}

} // namespace

bool readStoredForm(const QString& text, QDate& date, QTime& time)
{
    const qsizetype size = text.size();
    // The at() calls below depend on these sizes: positions 4 and 7 exist from 10 on, 13 from 16
    // on, and 16 only at 19.
    if (size != 10 && size != 16 && size != 19) return false;
    const QChar mark = size > 10 ? text.at(10) : QChar();
    if (text.at(4) != u'-' || text.at(7) != u'-') return false;
    if (size > 10 && ((mark != u' ' && mark != u'T') || text.at(13) != u':' || (size == 19 && text.at(16) != u':')))
        return false;
    if (!allAsciiDigitsWhereDigitsGo(text)) return false;
    // Every digit is checked by now, so digitsAt cannot give -1 here. Both results are assigned
    // even when the function then returns false.
    date = QDate(digitsAt(text, 0, 4), digitsAt(text, 5, 2), digitsAt(text, 8, 2));
    time = size == 10 ? QTime(0, 0)
                      : QTime(digitsAt(text, 11, 2), digitsAt(text, 14, 2), size == 19 ? digitsAt(text, 17, 2) : 0);
    return date.isValid() && time.isValid();
}

std::optional<QDateTime> parseDateText(const QString& input)
{
    const QString text = input.trimmed();
    if (text.isEmpty()) return std::nullopt;

    QDate isoDate;
    QTime isoTime;
    switch (readIso(text, isoDate, isoTime)) {
    case IsoReading::Read: return QDateTime(isoDate, isoTime);
    case IsoReading::Refused: return std::nullopt;
    case IsoReading::None: break;
    }

    const QString date = shortDateFormat();
    const QString time = longTimeFormat();
    // A time the local clock skips or repeats (a clock change) is the general
    // parser's to settle.
    if (const auto own = readOwnForms(text, date, time); own && detail::momentsShowing(own->date, own->time) == 1)
        return QDateTime(own->date, own->time);
    const QString shortTime = locale().timeFormat(QLocale::ShortFormat);
    // The locale's forms come before month/day/year: where the short date is "d/M/yyyy",
    // "3/4/2024" is 3 April, while "3/25/2024" fails there and is read as 25 March.
    if (auto dt = tryFormats(text, {date + QLatin1Char(' ') + time, date + QLatin1Char(' ') + shortTime, date,
                                    QStringLiteral("M/d/yyyy h:mm:ss AP"), QStringLiteral("M/d/yyyy H:mm:ss"),
                                    QStringLiteral("M/d/yyyy"), longDateFormat()}))
        return dt;
    // Only the time is kept; the date that came with it was not in the text.
    if (auto t = tryFormats(text, {time, shortTime}); t) return QDateTime(zeroDate(), t->time());
    const QTime onlyTime = locale().toTime(text, time);
    if (onlyTime.isValid()) return QDateTime(zeroDate(), onlyTime);
    return std::nullopt;
}

std::optional<WrittenDate> parseDateTextAsWritten(const QString& input)
{
    const QString text = input.trimmed();
    if (text.isEmpty()) return std::nullopt;
    const auto fromLocal = [](const QDateTime& value) { return WrittenDate{value.date(), value.time()}; };

    QDate isoDate;
    QTime isoTime;
    switch (readIso(text, isoDate, isoTime)) {
    case IsoReading::Read:
        // A repeated time reads the same at either moment, so one showing is enough here, where
        // parseDateText wants exactly one. A skipped time goes through QDateTime, so that the
        // result matches what parseDateText gives.
        if (detail::momentsShowing(isoDate, isoTime) > 0) return WrittenDate{isoDate, isoTime};
        return fromLocal(QDateTime(isoDate, isoTime));
    case IsoReading::Refused: return std::nullopt;
    case IsoReading::None: break;
    }
    if (const auto own = readOwnForms(text, shortDateFormat(), longTimeFormat());
        own && detail::momentsShowing(own->date, own->time) > 0)
        return WrittenDate{own->date, own->time};
    // Takes the skipped times too, which the test above lets through to here.
    if (const auto value = parseDateText(text)) return fromLocal(*value);
    return std::nullopt;
}

} // namespace os
