#pragma once

#include <QDate>
#include <QDateEdit>
#include <QString>

namespace ui {

// A date field with a drop-down calendar that may also be empty. The date
// is shown, typed and read as text in the locale's short date form; an
// empty combo shows no text and its text is "". Opening the calendar of an
// empty combo shows today without choosing it: the combo stays empty until
// the user picks a day.
class DateCombo : public QDateEdit {
    Q_OBJECT
public:
    explicit DateCombo(QWidget* parent = nullptr);

    // The date shown; an invalid date when the combo is empty.
    QDate Date() const;
    // Shows the date; an invalid date empties the combo.
    void SetDate(const QDate& date);
    bool IsEmpty() const;
    void Clear() { SetDate(QDate()); }

    // The date in the locale's short date form; "" when empty.
    QString Text() const;
    // Shows the date the text names; "" empties the combo. A text that
    // names no date changes nothing and gives false.
    bool SetText(const QString& text);
    // The short date form the combo shows and types.
    QString Format() const { return displayFormat(); }

    // The calendar drop-down is open.
    bool IsPopupShown() const;

    // The date a text typed in the short date form names, its parts in the
    // form's order and split by anything but digits; a year of one or two
    // digits is 2000–2029 or 1930–1999. Invalid when it names none.
    QDate TypedDate(const QString& text) const;

signals:
    // The date changed (emptied too), by the user or by code.
    void Change();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // An empty combo's calendar opens on today.
    void showTodayInEmptyPopup();
    // Takes the date typed so far when the combo cannot read it part by
    // part (a short year); Enter and leaving the combo end the typing.
    void takeTypedText();

    // The last digit typed completed its part and the typing moved on to the
    // next: a separator typed now is the one already passed.
    bool movedOnByTyping_ = false;
};

} // namespace ui
