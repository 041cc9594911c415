#include "platform/ui/DateCombo.h"

#include "platform/os/Clock.h"
#include "platform/os/DateText.h"

#include <QCalendarWidget>
#include <QKeyEvent>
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
    setSpecialValueText(QStringLiteral(" "));
    setDate(kEmpty);
    connect(this, &QDateEdit::dateChanged, this, [this] { emit Change(); });
}

QDate DateCombo::Date() const
{
    const QDate shown = date();
    return shown <= kEmpty ? QDate() : shown;
}

void DateCombo::SetDate(const QDate& value)
{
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
    showTodayInEmptyPopup();
}

void DateCombo::keyPressEvent(QKeyEvent* event)
{
    // Typing into an empty combo starts from today's date, its first part
    // selected, so that the typed date replaces it part by part.
    if (IsEmpty() && !event->text().isEmpty() && event->text().at(0).isPrint() &&
        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        SetDate(os::Clock::now().date());
        setSelectedSection(sectionAt(0));
    }
    QDateEdit::keyPressEvent(event);
    showTodayInEmptyPopup();
}

void DateCombo::showTodayInEmptyPopup()
{
    if (!IsEmpty() || !IsPopupShown()) return;
    // Selecting today quietly marks it without choosing it: closing the
    // calendar leaves the combo empty, a click or Enter picks the day.
    QCalendarWidget* calendar = calendarWidget();
    const QSignalBlocker quiet(calendar);
    calendar->setSelectedDate(os::Clock::now().date());
}

} // namespace ui
