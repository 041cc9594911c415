/*
 * Splits a locale's date or time format once into pieces, each a run of literal text or one date
 * or time part, then writes values by walking that list. The constructor gives up at the first
 * thing it cannot reproduce and leaves usable_ false. It also copies the month names and AM/PM
 * texts, so writing needs no QLocale. Callers check usable() first and turn to QLocale when it is
 * false.
 */
#include "platform/os/CompiledDateForm.h"

namespace os {

namespace {

void appendNumber(QString& out, int value, int width)
{
    // Only width 2 pads: 7 becomes "07" and 12 stays "12".
    if (width == 2 && value < 10) out += QLatin1Char('0');
    out += QString::number(value);
}

} // namespace

CompiledDateForm::CompiledDateForm(const QLocale& locale, const QString& format)
{
    // Numbers are written through QString::number, which gives ASCII digits whatever the locale.
    if (locale.zeroDigit() != QLatin1String("0")) return;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format.at(i);
        qsizetype run = 1;
        while (i + run < format.size() && format.at(i + run) == c) ++run;
        if (!c.isLetter()) {
            // Quoted text is left to QLocale.
            if (c == QLatin1Char('\'')) return;
            pieces_.push_back({Part::Text, QString(run, c)});
            i += run;
            continue;
        }
        Part part;
        qsizetype used = run;
        switch (c.unicode()) {
        case 'd':
            if (run > 2) return;
            part = run == 1 ? Part::Day : Part::Day2;
            break;
        case 'M':
            // A fifth M starts a new piece on the next turn: "MMMMM" is the long name followed by
            // the month number.
            used = std::min<qsizetype>(run, 4);
            part = used == 1 ? Part::Month : used == 2 ? Part::Month2 : used == 3 ? Part::MonthShort : Part::MonthLong;
            break;
        case 'y':
            if (run == 2) part = Part::Year2;
            else if (run == 4) part = Part::Year4;
            else return;
            break;
        case 'H':
            if (run > 2) return;
            part = run == 1 ? Part::Hour : Part::Hour2;
            break;
        case 'h':
            if (run > 2) return;
            part = run == 1 ? Part::ClockHour : Part::ClockHour2;
            break;
        case 'A':
        case 'a':
            // "AP" or "ap" (or the letter alone): the locale's AM/PM text,
            // in the case of the first letter.
            used = i + 1 < format.size() && format.at(i + 1).toLower() == QLatin1Char('p') ? 2 : 1;
            part = c == QLatin1Char('A') ? Part::UpperMark : Part::LowerMark;
            // The mark may come after the hours, as in "h:mm AP", so the flag is applied in
            // write() and not in the "h" case here.
            twelveHours_ = true;
            break;
        case 'm':
            if (run > 2) return;
            part = run == 1 ? Part::Minute : Part::Minute2;
            break;
        case 's':
            if (run > 2) return;
            part = run == 1 ? Part::Second : Part::Second2;
            break;
        default:
            // Names of days, time zones, milliseconds: QLocale's own.
            return;
        }
        pieces_.push_back({part, QString()});
        i += used;
    }
    am_ = locale.amText();
    pm_ = locale.pmText();
    for (int m = 1; m <= 12; ++m) {
        shortMonths_ << locale.monthName(m, QLocale::ShortFormat);
        longMonths_ << locale.monthName(m, QLocale::LongFormat);
    }
    // Set last, so that an early return, which may leave pieces_ half filled, does not pass for a
    // whole form.
    usable_ = true;
}

// Either argument may be null as long as the form names no part of it; a null date has month 0,
// which would index the month names at -1.
QString CompiledDateForm::write(const QDate& date, const QTime& time) const
{
    QString out;
    out.reserve(24);
    // With a mark, hour 0 gives 11 % 12 + 1 = 12, and hour 13 gives 24 % 12 + 1 = 1.
    const int clockHour = twelveHours_ ? (time.hour() + 11) % 12 + 1 : time.hour();
    for (const Piece& piece : pieces_) {
        switch (piece.part) {
        case Part::Text: out += piece.text; break;
        case Part::Day: appendNumber(out, date.day(), 1); break;
        case Part::Day2: appendNumber(out, date.day(), 2); break;
        case Part::Month: appendNumber(out, date.month(), 1); break;
        case Part::Month2: appendNumber(out, date.month(), 2); break;
        case Part::MonthShort: out += shortMonths_.at(date.month() - 1); break;
        case Part::MonthLong: out += longMonths_.at(date.month() - 1); break;
        case Part::Year2: appendNumber(out, date.year() % 100, 2); break;
        case Part::Year4: {
            const int year = date.year();
            // The null text tells the caller to write this year with QLocale.
            if (year < 0 || year > 9999) return QString();
            out += QString::number(year).rightJustified(4, QLatin1Char('0'));
            break;
        }
        case Part::Hour: appendNumber(out, time.hour(), 1); break;
        case Part::Hour2: appendNumber(out, time.hour(), 2); break;
        case Part::ClockHour: appendNumber(out, clockHour, 1); break;
        case Part::ClockHour2: appendNumber(out, clockHour, 2); break;
        case Part::UpperMark: out += (time.hour() < 12 ? am_ : pm_).toUpper(); break;
        case Part::LowerMark: out += (time.hour() < 12 ? am_ : pm_).toLower(); break;
        case Part::Minute: appendNumber(out, time.minute(), 1); break;
        case Part::Minute2: appendNumber(out, time.minute(), 2); break;
        case Part::Second: appendNumber(out, time.second(), 1); break;
        case Part::Second2: appendNumber(out, time.second(), 2); break;
        }
    }
    return out;
}

} // namespace os
