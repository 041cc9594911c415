/*
 * Turns a locale's date format into a list of fields, then reads texts by walking that list from
 * left to right with no backtracking. A format passes through compile once per thread and is kept,
 * refusals included; a refused format gives null, and a text that doesn't fit gives an empty
 * value, so the caller can tell both from a date. The last function is separate: it counts the
 * moments at which the local clock shows a given date and time.
 */
#include "platform/os/DateTextForm.h"

#include <QHash>
#include <algorithm>
#include <ctime>

namespace os::detail {

std::optional<DateForm> DateForm::compile(const QString& format, const QLocale& loc)
{
    DateForm form;
    bool hasYear = false, hasMonth = false, hasDay = false, hasHour = false, hasAmPm = false, hour24 = false;
    // Neighbouring literal pieces are joined into one field, so read compares them in a single
    // step.
    const auto literal = [&form](const QString& text) {
        if (!form.fields_.empty() && form.fields_.back().kind == Kind::Literal)
            form.fields_.back().literal += text;
        else
            form.fields_.push_back({Kind::Literal, 0, text, {}});
    };
    for (int i = 0; i < format.size();) {
        const QChar c = format.at(i);
        if (c == QLatin1Char('\'')) {
            const int end = format.indexOf(QLatin1Char('\''), i + 1);
            if (end < 0) return std::nullopt;
            // An opening quote closed at once stands for a quote mark itself; otherwise the text
            // between the quotes is taken without them.
            literal(end == i + 1 ? QStringLiteral("'") : format.mid(i + 1, end - i - 1));
            i = end + 1;
            continue;
        }
        // Only the letters a-z and A-Z can be fields; letters of other scripts
        // (Japanese or Korean units of time) are written as they are.
        if (c.unicode() > 127 || !c.isLetter()) {
            literal(QString(c));
            ++i;
            continue;
        }
        int run = 1;
        while (i + run < format.size() && format.at(i + run) == c) ++run;
        const char letter = c.toLatin1();
        i += run;
        if (letter == 'A' || letter == 'a') {
            // "AP" and "A" write the upper-case texts, "ap" and "a" the lower-case ones.
            if (run != 1) return std::nullopt;
            // The second letter must have the case of the first: "AP" and "ap" pass, "Ap" is
            // refused.
            if (i < format.size() && format.at(i).toLower() == QLatin1Char('p')) {
                if (format.at(i).isUpper() != c.isUpper()) return std::nullopt;
                ++i;
            }
            const bool upper = letter == 'A';
            const QString am = upper ? loc.amText().toUpper() : loc.amText().toLower();
            const QString pm = upper ? loc.pmText().toUpper() : loc.pmText().toLower();
            if (hasAmPm) return std::nullopt;
            // The order matters: read takes index 1 for PM.
            form.fields_.push_back({Kind::AmPm, 0, {}, {am, pm}});
            hasAmPm = true;
            continue;
        }
        Kind kind;
        bool* seen;
        switch (letter) {
        case 'y': kind = Kind::Year; seen = &hasYear; break;
        case 'M': kind = Kind::Month; seen = &hasMonth; break;
        case 'd': kind = Kind::Day; seen = &hasDay; break;
        case 'h':
        case 'H': kind = Kind::Hour; seen = &hasHour; hour24 = letter == 'H'; break;
        case 'm': kind = Kind::Minute; seen = nullptr; break;
        case 's': kind = Kind::Second; seen = nullptr; break;
        default: return std::nullopt;  // names of days, zones, fractions of seconds: the general parser's
        }
        // A second year, month, day or hour refuses the format, as read keeps one value for each.
        if (seen) {
            if (*seen) return std::nullopt;
            *seen = true;
        }
        if (kind == Kind::Month && (run == 3 || run == 4)) {
            QStringList names;
            for (int month = 1; month <= 12; ++month)
                names << loc.monthName(month, run == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
            // Zero digits tells read to match names; January is at index 0.
            form.fields_.push_back({kind, 0, {}, names});
            continue;
        }
        // The run length becomes the digit count: "d" gives 1 and "dd" gives 2, while "yy" and
        // "MMMMM" are refused.
        if (kind == Kind::Year ? run != 4 : run > 2) return std::nullopt;
        form.fields_.push_back({kind, run, {}, {}});
    }
    if (!hasYear || !hasMonth || !hasDay) return std::nullopt;
    // An hour of 24 with AM/PM, or AM/PM without an hour, is left to the general parser.
    if (hasAmPm && (!hasHour || hour24)) return std::nullopt;
    form.twelveHour_ = hasAmPm;
    return form;
}

const DateForm* DateForm::of(const QString& format, const QLocale& loc)
{
    // One compiled form per locale, format and AM/PM texts; a handful at most.
    thread_local QHash<QString, std::optional<DateForm>> forms;
    // The null characters keep the parts apart, so that the end of one can't pass for the start of
    // the next.
    const QString key = loc.name() + QChar(0) + format + QChar(0) + loc.amText() + QChar(0) + loc.pmText();
    auto found = forms.constFind(key);
    if (found == forms.constEnd()) found = forms.insert(key, compile(format, loc));
    // The pointer leads into this thread's table: use it on this thread and before the next call,
    // whose insertion may move the entries.
    return found->has_value() ? &**found : nullptr;
}

std::optional<DateForm::Value> DateForm::read(const QString& text) const
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    bool pm = false;
    int at = 0;
    // False past the end of the text, so callers may look ahead without checking the length. Only
    // ASCII digits pass, which the subtraction of '0' below relies on.
    const auto digitAt = [&text](int i) {
        return i < text.size() && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9');
    };
    for (const Field& field : fields_) {
        if (field.kind == Kind::Literal) {
            // Near the end of the text mid gives a shorter piece, which then differs from the
            // literal.
            if (QStringView(text).mid(at, field.literal.size()) != field.literal) return std::nullopt;
            at += static_cast<int>(field.literal.size());
            continue;
        }
        if (field.digits == 0) {
            // Exactly one of the names must fit here.
            const QStringView rest = QStringView(text).mid(at);
            int found = -1;
            for (int i = 0; i < field.names.size(); ++i) {
                // An empty name would fit anywhere, so it is passed over. The search goes on after
                // a fit, because a second one makes the text ambiguous.
                if (field.names.at(i).isEmpty() || !rest.startsWith(field.names.at(i))) continue;
                if (found >= 0) return std::nullopt;
                found = i;
            }
            if (found < 0) return std::nullopt;
            at += static_cast<int>(field.names.at(found).size());
            if (field.kind == Kind::AmPm)
                pm = found == 1;
            else
                month = found + 1;
            continue;
        }
        int count = 0;
        if (field.digits == 1) {
            // With one digit in the form, "7" takes one character and "12" two; "07" is refused,
            // but a lone "0" is taken.
            count = digitAt(at) ? (digitAt(at + 1) ? 2 : 1) : 0;
            if (count == 0 || (count == 2 && text.at(at) == QLatin1Char('0'))) return std::nullopt;
        } else {
            for (int i = 0; i < field.digits; ++i)
                if (!digitAt(at + i)) return std::nullopt;
            count = field.digits;
            if (field.kind == Kind::Year && text.at(at) == QLatin1Char('0')) return std::nullopt;
        }
        int value = 0;
        for (int i = 0; i < count; ++i) value = value * 10 + (text.at(at + i).unicode() - '0');
        at += count;
        switch (field.kind) {
        case Kind::Year: year = value; break;
        case Kind::Month: month = value; break;
        case Kind::Day: day = value; break;
        case Kind::Hour: hour = value; break;
        case Kind::Minute: minute = value; break;
        case Kind::Second: second = value; break;
        default: break;
        }
    }
    // Text left over after the last field means another form.
    if (at != text.size()) return std::nullopt;
    if (twelveHour_) {
        if (hour < 1 || hour > 12) return std::nullopt;
        // 12 AM becomes 0, 12 PM becomes 12 and 1 PM becomes 13.
        hour = hour % 12 + (pm ? 12 : 0);
    }
    // Parts of the time that the form lacks are still zero, so a date alone reads as midnight.
    // Numbers out of range, such as 30 February or minute 75, fail the check below.
    const QDate date(year, month, day);
    const QTime time(hour, minute, second);
    if (!date.isValid() || !time.isValid()) return std::nullopt;
    return Value{date, time};
}


int momentsShowing(const QDate& date, const QTime& time)
{
    // Within these years the local time is the system's own conversion, which
    // this asks the same way; outside them the caller asks the slow way.
    if (date.year() < 1971 || date.year() > 2037) return -1;
    // The seconds since 1970 if the clock showed UTC: 1 January 1971 01:00 gives 365 * 86400 +
    // 3600 = 31539600. Milliseconds are dropped.
    const qint64 asUtc = (date.toJulianDay() - QDate(1970, 1, 1).toJulianDay()) * 86400 +
                         time.msecsSinceStartOfDay() / 1000;
    // The offsets in force a day before, at and a day after: a moment the
    // clock shows this time has one of them.
    std::time_t found[3];
    int count = 0;
    // Say the offset is 3600 in winter and 7200 in summer. When clocks go back at 03:00, 02:30 is
    // shown under both offsets, giving 2. When they go forward at 02:00, the two candidates for
    // 02:30 show 03:30 and 01:30, giving 0.
    for (const qint64 probe : {asUtc - 86400, asUtc, asUtc + 86400}) {
        const std::time_t probeTime = static_cast<std::time_t>(probe);
        std::tm around{};
        if (!localtime_r(&probeTime, &around)) return -1;
        const std::time_t moment = static_cast<std::time_t>(asUtc - around.tm_gmtoff);
        std::tm shown{};
        if (!localtime_r(&moment, &shown)) return -1;
        // Converting the candidate back proves that its offset was really in force then.
        if (shown.tm_year + 1900 != date.year() || shown.tm_mon + 1 != date.month() || shown.tm_mday != date.day() ||
            shown.tm_hour != time.hour() || shown.tm_min != time.minute() || shown.tm_sec != time.second())
            continue;
        // On a day far from a change all three probes give the same moment, which must count once.
        if (std::find(found, found + count, moment) == found + count) found[count++] = moment;
    }
    return count;
}

} // namespace os::detail
