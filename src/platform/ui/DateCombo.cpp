/*
 * A date field that can be empty, built on a date edit that always holds some date: its minimum
 * date plays the part of "none". Reading and setting go through Date() and SetDate(), which
 * translate between that minimum and an invalid date. Key handling adjusts the current section
 * before the base class sees the key, and text the base class cannot accept is read separately on
 * Enter or on leaving the field.
 */
#include "platform/ui/DateCombo.h"

#include "platform/os/Clock.h"
#include "platform/os/DateText.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSignalBlocker>

namespace ui {

namespace {
// The combo's lowest value stands for "no date": it is shown as a blank
// and never handed out as a date.
const QDate kEmpty(100, 1, 1);
} // namespace

DateCombo::DateCombo(QWidget* parent) : QDateEdit(parent)
{
    setDisplayFormat(os::shortDateFormat());
    setCalendarPopup(true);
    setMinimumDate(kEmpty);
    // Qt shows this text in place of the minimum date; an empty text would switch that off, hence
    // the space.
    setSpecialValueText(QStringLiteral(" "));
    setDate(kEmpty);
    // Connected last, so setting up the empty state emits no Change.
    connect(this, &QDateEdit::dateChanged, this, [this] { emit Change(); });
}

QDate DateCombo::Date() const
{
    const QDate shown = date();
    return shown <= kEmpty ? QDate() : shown;
}

void DateCombo::SetDate(const QDate& value)
{
    // Dates up to and including 1 January 100 empty the combo; the next day is the earliest it can
    // hold.
    setDate(value.isValid() && value > kEmpty ? value : kEmpty);
}

bool DateCombo::IsEmpty() const { return !Date().isValid(); }

QString DateCombo::Text() const
{
    const QDate shown = Date();
    return shown.isValid() ? os::shortDate(shown) : QString();
}

bool DateCombo::SetText(const QString& text)
{
    if (text.trimmed().isEmpty()) {
        Clear();
        return true;
    }
    const auto parsed = os::parseDateText(text);
    if (!parsed || !parsed->date().isValid()) return false;
    SetDate(parsed->date());
    return true;
}

bool DateCombo::IsPopupShown() const
{
    const QCalendarWidget* calendar = calendarWidget();
    return calendar && calendar->isVisible();
}

void DateCombo::mousePressEvent(QMouseEvent* event)
{
    QDateEdit::mousePressEvent(event);
    // The base class must handle the press first, since that is what opens the calendar.
    showTodayInEmptyPopup();
}

void DateCombo::keyPressEvent(QKeyEvent* event)
{
    const QString typed = event->text();
    const bool printable = !typed.isEmpty() && typed.at(0).isPrint() &&
                           !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) takeTypedText();
    if (printable) {
        // Typing into an empty combo starts from today's date, and typing
        // over the whole text from the first part: the typed date replaces
        // the shown one part by part.
        if (IsEmpty()) {
            // This already changes the date and emits Change, before the typed key is handled.
            SetDate(os::Clock::now().date());
            setSelectedSection(sectionAt(0));
        } else if (lineEdit()->hasSelectedText() && lineEdit()->selectedText() == lineEdit()->text()) {
            setSelectedSection(sectionAt(0));
        }
        // In a day.month.year form, typing "31" moves on to the month by itself; the "." typed
        // next is dropped here, as it would otherwise act on the month. The flag is cleared, so a
        // second separator reaches the base class.
        if (movedOnByTyping_ && !typed.at(0).isLetterOrNumber()) {
            movedOnByTyping_ = false;
            event->accept();
            return;
        }
    }
    const int section = currentSectionIndex();
    QDateEdit::keyPressEvent(event);
    movedOnByTyping_ = printable && typed.at(0).isDigit() && currentSectionIndex() != section;
    showTodayInEmptyPopup();
}

void DateCombo::focusOutEvent(QFocusEvent* event)
{
    // Read before the base class handles the loss of focus and settles the text itself.
    takeTypedText();
    movedOnByTyping_ = false;
    QDateEdit::focusOutEvent(event);
}

void DateCombo::takeTypedText()
{
    QString text = lineEdit()->text();
    int position = lineEdit()->cursorPosition();
    // A text the base class accepts is left to it; only the others are parsed here.
    if (validate(text, position) == QValidator::Acceptable) return;
    if (const QDate typed = TypedDate(text); typed.isValid()) SetDate(typed);
}

QDate DateCombo::TypedDate(const QString& text) const
{
    static const QRegularExpression notDigits(QStringLiteral("\\D+"));
    const QStringList parts = text.split(notDigits, Qt::SkipEmptyParts);
    // The parts are matched to the form's sections by position, so their numbers must agree.
    if (parts.size() != sectionCount()) return QDate();
    int day = 0;
    int month = 0;
    int year = -1;
    for (int i = 0; i < parts.size(); ++i) {
        const int number = parts.at(i).toInt();
        switch (sectionAt(i)) {
        case QDateTimeEdit::DaySection: day = number; break;
        case QDateTimeEdit::MonthSection: month = number; break;
        case QDateTimeEdit::YearSection:
            year = number;
            // In a day.month.year form "5.3.24" gives 2024 and "5.3.30" gives 1930; a year of
            // three or more digits is taken as written.
            if (parts.at(i).size() <= 2) year += year < 30 ? 2000 : 1900;
            break;
        default: return QDate();
        }
    }
    const QDate date(year, month, day);
    // Impossible days such as 31 February end up invalid here, as does a form lacking day, month
    // or year, whose starting value yields no usable date.
    return date.isValid() && date > kEmpty ? date : QDate();
}

void DateCombo::showTodayInEmptyPopup()
{
    // Runs after mouse presses and handled keys, so it must do nothing once a date is set or while
    // the calendar is closed.
    if (!IsEmpty() || !IsPopupShown()) return;
    // Selecting today quietly marks it without choosing it: closing the
    // calendar leaves the combo empty, a click or Enter picks the day.
    QCalendarWidget* calendar = calendarWidget();
    const QSignalBlocker quiet(calendar);
    calendar->setSelectedDate(os::Clock::now().date());
}

} // namespace ui
