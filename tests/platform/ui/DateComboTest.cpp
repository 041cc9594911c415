#include "platform/os/Clock.h"
#include "platform/os/DateText.h"
#include "platform/ui/DateCombo.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class DateComboTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        os::Clock::set(QDateTime(kToday, QTime(9, 30)));
        combo.resize(200, 30);
        combo.show();
    }
    void TearDown() override { os::Clock::reset(); }

    QString shown() const { return combo.findChild<QLineEdit*>()->text(); }
    // A click on the drop-down arrow at the combo's right end.
    void clickArrow() { QTest::mouseClick(&combo, Qt::LeftButton, {}, QPoint(combo.width() - 6, combo.height() / 2)); }
    // The keys that type a date part by part, in the order the format shows
    // them: each part moves on to the next once it is complete.
    QString keysFor(const QDate& date) const
    {
        QString keys;
        for (int i = 0; i < combo.sectionCount(); ++i) {
            switch (combo.sectionAt(i)) {
            case QDateTimeEdit::DaySection: keys += QString::number(date.day()); break;
            case QDateTimeEdit::MonthSection: keys += QString::number(date.month()); break;
            case QDateTimeEdit::YearSection: keys += QString::number(date.year()); break;
            default: break;
            }
        }
        return keys;
    }
    QTableView* days() const { return combo.calendarWidget()->findChild<QTableView*>(); }

    static inline const QDate kToday{2026, 12, 10};
    ui::DateCombo combo;
};

} // namespace

// A new combo holds no date; emptying it again shows no text and raises Change.
TEST_F(DateComboTest, StartsEmptyAndCanBeEmptiedAgain)
{
    EXPECT_TRUE(combo.IsEmpty());
    EXPECT_FALSE(combo.Date().isValid());
    EXPECT_EQ(combo.Text(), QString());
    EXPECT_EQ(shown().trimmed(), QString());
    EXPECT_EQ(combo.Format(), os::shortDateFormat());

    QSignalSpy changes(&combo, &ui::DateCombo::Change);
    combo.SetDate(kToday);
    EXPECT_FALSE(combo.IsEmpty());
    EXPECT_EQ(shown(), os::shortDate(kToday));
    EXPECT_EQ(changes.count(), 1);

    combo.Clear();
    EXPECT_TRUE(combo.IsEmpty());
    EXPECT_EQ(combo.Text(), QString());
    EXPECT_EQ(shown().trimmed(), QString());
    EXPECT_EQ(changes.count(), 2);

    combo.SetDate(kToday);
    combo.SetDate(QDate());
    EXPECT_TRUE(combo.IsEmpty()) << "an invalid date empties the combo";
}

// Dates go in and come out as the locale's short date, which reads back as
// the same day; texts that name no date leave the combo as it was.
TEST_F(DateComboTest, DatesAndTextsRoundTrip)
{
    for (const QDate& date : {kToday, QDate(2000, 1, 1), QDate(1999, 12, 31), QDate(2024, 2, 29), QDate(100, 1, 2),
                              QDate(9999, 12, 31)}) {
        SCOPED_TRACE(date.toString(Qt::ISODate).toStdString());
        combo.SetDate(date);
        EXPECT_EQ(combo.Date(), date);
        EXPECT_EQ(combo.Text(), os::shortDate(date));
        const auto readBack = os::parseDateText(combo.Text());
        ASSERT_TRUE(readBack.has_value());
        EXPECT_EQ(readBack->date(), date);

        combo.Clear();
        EXPECT_TRUE(combo.SetText(os::shortDate(date)));
        EXPECT_EQ(combo.Date(), date);
    }

    const struct {
        const char* text;
        bool accepted;
        QDate date;
    } cases[] = {
        {"2026-03-04", true, QDate(2026, 3, 4)},
        {"2026-03-04 10:00:00", true, QDate(2026, 3, 4)},
        {"", true, QDate()},
        {"   ", true, QDate()},
        {"no date", false, QDate(2025, 5, 6)},
        {"2026-13-40", false, QDate(2025, 5, 6)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        combo.SetDate(QDate(2025, 5, 6));
        EXPECT_EQ(combo.SetText(QString::fromLatin1(c.text)), c.accepted);
        EXPECT_EQ(combo.Date(), c.date);
    }
}

// The user types a date into an empty combo.
TEST_F(DateComboTest, TypedDateIsTaken)
{
    QSignalSpy changes(&combo, &ui::DateCombo::Change);
    combo.setFocus(Qt::TabFocusReason);
    QTest::keyClicks(&combo, keysFor(QDate(2026, 3, 4)));
    EXPECT_EQ(combo.Date(), QDate(2026, 3, 4));
    EXPECT_EQ(combo.Text(), os::shortDate(QDate(2026, 3, 4)));
    EXPECT_GE(changes.count(), 1);

    // Typed again over a date, from its first part.
    combo.setSelectedSection(combo.sectionAt(0));
    QTest::keyClicks(&combo, keysFor(QDate(2027, 11, 25)));
    EXPECT_EQ(combo.Date(), QDate(2027, 11, 25));
}

// A date typed in the short form as a user writes it: parts with or without
// leading zeros, separators typed, a year of two digits; taken on Enter or
// when the focus leaves. The table is in the pinned locale's order (M/d/y).
TEST_F(DateComboTest, DatesTypedInTheShortFormAreTaken)
{
    ASSERT_EQ(combo.Format(), QStringLiteral("M/d/yyyy"));
    QApplication::setActiveWindow(&combo);
    const struct {
        const char* keys;
        bool overADate;
        bool byEnter;
        QDate date;
    } cases[] = {
        {"12/25/2026", false, true, {2026, 12, 25}}, {"3/4/2026", false, true, {2026, 3, 4}},
        {"03/04/2026", true, true, {2026, 3, 4}},    {"3/4/26", false, true, {2026, 3, 4}},
        {"11/30/99", true, false, {1999, 11, 30}},   {"1/9/2031", true, false, {2031, 1, 9}},
        {"10/31/2026", false, false, {2026, 10, 31}},
    };
    for (const auto& c : cases) {
        combo.SetDate(c.overADate ? QDate(2001, 6, 15) : QDate());
        combo.setFocus(Qt::TabFocusReason);
        combo.findChild<QLineEdit*>()->selectAll();
        QTest::keyClicks(&combo, QString::fromLatin1(c.keys));
        if (c.byEnter)
            QTest::keyClick(&combo, Qt::Key_Return);
        else
            combo.clearFocus();
        EXPECT_EQ(combo.Date(), c.date) << c.keys << " shows " << shown().toStdString();
    }
}

// The arrow opens the calendar; an empty combo's calendar shows today but
// the combo stays empty until a day is picked.
TEST_F(DateComboTest, EmptyComboPopupShowsTodayAndPicksOnlyWhenChosen)
{
    clickArrow();
    ASSERT_TRUE(combo.IsPopupShown());
    EXPECT_EQ(combo.calendarWidget()->selectedDate(), kToday);
    EXPECT_EQ(combo.calendarWidget()->yearShown(), kToday.year());
    EXPECT_EQ(combo.calendarWidget()->monthShown(), kToday.month());
    EXPECT_TRUE(combo.IsEmpty());

    QTest::keyClick(days(), Qt::Key_Escape);
    EXPECT_FALSE(combo.IsPopupShown());
    EXPECT_TRUE(combo.IsEmpty()) << "closing the calendar picks nothing";

    clickArrow();
    ASSERT_TRUE(combo.IsPopupShown());
    QTest::keyClick(days(), Qt::Key_Return);
    EXPECT_FALSE(combo.IsPopupShown());
    EXPECT_EQ(combo.Date(), kToday);
}

// A combo with a date opens the calendar on it; a day clicked there is taken.
TEST_F(DateComboTest, PopupPicksTheClickedDay)
{
    combo.SetDate(QDate(2026, 3, 4));
    QSignalSpy changes(&combo, &ui::DateCombo::Change);
    clickArrow();
    ASSERT_TRUE(combo.IsPopupShown());
    EXPECT_EQ(combo.calendarWidget()->selectedDate(), QDate(2026, 3, 4));

    QTableView* view = days();
    ASSERT_NE(view, nullptr);
    // Find the cell of the 20th on the page shown.
    QModelIndex twentieth;
    for (int row = 0; row < view->model()->rowCount() && !twentieth.isValid(); ++row)
        for (int column = 0; column < view->model()->columnCount(); ++column) {
            const QModelIndex index = view->model()->index(row, column);
            if (row > 1 && view->model()->data(index).toString() == QLatin1String("20")) {
                twentieth = index;
                break;
            }
        }
    ASSERT_TRUE(twentieth.isValid());
    const QPoint cell = view->visualRect(twentieth).center();
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, cell);
    EXPECT_FALSE(combo.IsPopupShown());
    EXPECT_EQ(combo.Date(), QDate(2026, 3, 20));
    EXPECT_GE(changes.count(), 1);
}
