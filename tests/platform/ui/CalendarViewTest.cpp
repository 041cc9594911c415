/*
 * Drives the month and year calendar views as a caller and a user would, and checks what they
 * report, signal and paint. Dates tie the parts together: a test sets the shown date, which also
 * becomes the selected day, then asks the view where a date's cell lies and sends mouse events or
 * reads pixels there. Cells, the shown date and the selection are separate state, so several tests
 * change one and check that the others follow or stay. Signal spies are attached after the set-up
 * calls, so that the counts cover just the steps under test.
 */
#include "platform/ui/ControlError.h"
#include "platform/ui/MonthCalendar.h"
#include "platform/ui/OleColor.h"
#include "platform/ui/Twips.h"
#include "platform/ui/VbInput.h"
#include "platform/ui/YearCalendar.h"

#include "support/EventSenders.h"

#include <QImage>
#include <QKeySequence>
#include <QLocale>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A month view of a known month, on screen at a size with whole-pixel columns.
struct MonthFixture {
    // The locale is fixed before the date is shown, so that weeks start on Sunday whatever the
    // machine's own settings. Seven columns share 700 pixels, which makes each 100 wide. The shown
    // date, 10 March by default, starts out selected.
    explicit MonthFixture(const QDate& shown = QDate(2004, 3, 10))
    {
        view.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        view.SetShownDate(shown);
        view.resize(700, 520);
        view.show();
    }
    ui::MonthCalendar view;
};

// The same known date and locale in the year view, with a larger window because twelve months
// share it.
struct YearFixture {
    explicit YearFixture(const QDate& shown = QDate(2004, 3, 10))
    {
        view.setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        view.SetShownDate(shown);
        view.resize(900, 640);
        view.show();
    }
    ui::YearCalendar view;
};

// Gives the expected dates the same type as SelectedDays(), so the two lists compare directly. The
// call's parentheses also keep the commas between dates from splitting the arguments of EXPECT_EQ.
QList<QDate> days(std::initializer_list<QDate> list) { return QList<QDate>(list); }

// Clicks the middle of the cell the view itself reports for the date, so tests hold no layout
// numbers. The date must be on the page: an empty rectangle has no usable centre. The assertion
// leaves just this helper, and the calling test runs on with a failure recorded.
void click(ui::CalendarView& view, const QDate& date)
{
    const QRect cell = view.CellRect(date);
    ASSERT_FALSE(cell.isEmpty()) << date.toString(Qt::ISODate).toStdString();
    QTest::mouseClick(&view, Qt::LeftButton, {}, cell.center());
}

// Drops the alpha byte so that grabbed pixels and palette colours compare by red, green and blue
// alone: qRgb(0, 160, 0) is 0xFF00A000 and becomes 0x00A000. The expected side must be masked in
// the same way.
QRgb pixelIn(const QImage& image, const QPoint& point) { return image.pixel(point) & 0xFFFFFFu; }

} // namespace

// --- style sets -------------------------------------------------------------------

TEST(CalendarStyleSets, FoundByNameWithoutRegardToCase)
{
    ui::MonthCalendar view;
    view.AddStyleSet(QStringLiteral("AboveAverage"));
    EXPECT_TRUE(view.HasStyleSet(QStringLiteral("aboveaverage")));
    // A new set starts with the system window colour until one is given.
    EXPECT_EQ(view.StyleSetBackColor(QStringLiteral("ABOVEAVERAGE")), ui::kSystemWindow);

    view.SetStyleSetBackColor(QStringLiteral("aboveAVERAGE"), ui::rgb(10, 200, 30));
    EXPECT_EQ(view.StyleSetBackColor(QStringLiteral("AboveAverage")), ui::rgb(10, 200, 30));

    // Adding a name again in another case keeps the first set and its colour.
    view.AddStyleSet(QStringLiteral("ABOVEAVERAGE"));
    view.AddStyleSet(QStringLiteral("DEF_SS"));
    view.SetStyleSetBackColor(QStringLiteral("def_ss"), ui::kSystemButtonFace);
    // Had the repeated add replaced the set, its colour would be back at the window default here.
    EXPECT_EQ(view.StyleSetBackColor(QStringLiteral("AboveAverage")), ui::rgb(10, 200, 30));
    EXPECT_EQ(view.StyleSetBackColor(QStringLiteral("DEF_SS")), ui::kSystemButtonFace);
    // The names keep the spelling of the first add, and the repeated add leaves no second entry.
    EXPECT_EQ(view.StyleSetNames(), (QStringList{QStringLiteral("AboveAverage"), QStringLiteral("DEF_SS")}));

    // A plain try block, because the error's number is checked as well as its type. ADD_FAILURE is
    // reached when nothing was thrown, and does not itself throw.
    try {
        view.StyleSetBackColor(QStringLiteral("Poor"));
        ADD_FAILURE() << "an unknown style set has no colour";
    } catch (const ui::ControlError& error) {
        EXPECT_EQ(error.number(), 380);
    }
    EXPECT_THROW(view.SetStyleSetBackColor(QStringLiteral("Poor"), 0), ui::ControlError);

    view.RemoveAllStyleSets();
    EXPECT_FALSE(view.HasStyleSet(QStringLiteral("AboveAverage")));
    EXPECT_TRUE(view.StyleSetNames().isEmpty());
}

// --- cells ------------------------------------------------------------------------

TEST(CalendarCells, KeepTheirValuesAcrossMonthsAndClearEmptiesAllThree)
{
    ui::MonthCalendar view;
    view.SetShownDate(QDate(2010, 3, 1));
    // The two ends of March and the days just beyond them, so that a range wrong by one day at
    // either end shows up.
    const QDate first(2010, 3, 1), last(2010, 3, 31), april(2010, 4, 1), february(2010, 2, 28);
    for (const QDate& date : {first, last, april, february}) {
        view.SetCellStyleSet(date, QStringLiteral("Good"));
        view.SetCellCaption(date, QStringLiteral("walk ") + date.toString(Qt::ISODate));
        view.SetCellTag(date, date.day());
    }

    // Leaves March and comes back: cells belong to their dates, not to the page on screen, so
    // paging must not drop them.
    view.SetShownDate(april);
    view.SetShownDate(first);
    EXPECT_EQ(view.Cell(last).styleSet, "Good");
    EXPECT_EQ(view.Cell(last).caption, "walk 2010-03-31");
    EXPECT_EQ(view.Cell(last).tag.toInt(), 31);

    // Clearing goes by month, not by what the page displays. The 31 days of March and at most six
    // days before them leave room on a 42-cell page, so 1 April is displayed there and still keeps
    // its cell.
    view.ClearShownCells();
    for (const QDate& date : {first, last}) {
        const ui::CalendarDayCell cell = view.Cell(date);
        EXPECT_EQ(cell.styleSet, "");
        EXPECT_EQ(cell.caption, "");
        // An emptied tag is an invalid QVariant. Testing toInt() would not do, since it gives 0
        // for an invalid value and for a stored zero alike.
        EXPECT_FALSE(cell.tag.isValid()) << date.toString(Qt::ISODate).toStdString();
    }
    // The neighbouring months are not shown and keep their cells.
    EXPECT_EQ(view.Cell(april).caption, "walk 2010-04-01");
    EXPECT_EQ(view.Cell(february).tag.toInt(), 28);

    // The setters empty one value each.
    view.SetCellStyleSet(april, QString());
    view.SetCellCaption(april, QString());
    EXPECT_EQ(view.Cell(april).styleSet, "");
    EXPECT_EQ(view.Cell(april).caption, "");
    EXPECT_EQ(view.Cell(april).tag.toInt(), 1);
    view.SetCellTag(april, QVariant());
    EXPECT_FALSE(view.Cell(april).tag.isValid());

    // Day 31 of a 30-day month is no cell.
    EXPECT_THROW(view.Cell(QDate(2010, 4, 31)), ui::ControlError);
    // QDate does not roll 31 April over to 1 May but makes an invalid date, and both reading and
    // writing a cell throw on it.
    EXPECT_THROW(view.SetCellStyleSet(QDate(2010, 4, 31), QStringLiteral("Good")), ui::ControlError);
}

// The shown date lies in June, yet clearing reaches from 1 January to 31 December of that year.
// The days on either side of those limits keep their tags.
TEST(CalendarCells, YearViewClearsItsWholeYearOnly)
{
    ui::YearCalendar view;
    view.SetShownDate(QDate(2010, 6, 15));
    const QDate inside[] = {QDate(2010, 1, 1), QDate(2010, 12, 31)};
    const QDate outside[] = {QDate(2009, 12, 31), QDate(2011, 1, 1)};
    for (const QDate& date : inside) view.SetCellTag(date, 7);
    for (const QDate& date : outside) view.SetCellTag(date, 7);
    view.ClearShownCells();
    for (const QDate& date : inside) EXPECT_FALSE(view.Cell(date).tag.isValid());
    for (const QDate& date : outside) EXPECT_EQ(view.Cell(date).tag.toInt(), 7);
}

// --- shown date ---------------------------------------------------------------------

TEST(CalendarShownDate, FromDateTexts)
{
    // One expected date settles four checks: whether the text is taken, which date is shown, how
    // often the signal comes, and what is selected.
    struct Case {
        const char* text;
        QDate expected;  // invalid: the text is no date
    };
    // Slashed dates are read month first, so 7/4/2010 is 4 July and not 7 April. The month may be
    // a number, a full name in lower case too, or a short name. A day past the month's end, such
    // as 30 February, is refused rather than carried into March.
    const Case cases[] = {
        {"March/01/2004", QDate(2004, 3, 1)},
        {"december/31/2299", QDate(2299, 12, 31)},
        {"Feb/29/2004", QDate(2004, 2, 29)},
        {"7/4/2010", QDate(2010, 7, 4)},
        {"2010-07-04", QDate(2010, 7, 4)},
        {"February/30/2004", {}},
        {"Smarch/01/2004", {}},
        {"/01/", {}},
        {"", {}},
        {"no date", {}},
    };
    for (const Case& c : cases) {
        ui::MonthCalendar view;
        // No case below gives May 1999, so a text that is taken must change the month and raise
        // the signal once, and a refused one must leave this date standing.
        view.SetShownDate(QDate(1999, 5, 20));
        QSignalSpy moved(&view, &ui::CalendarView::ShownDateChanged);
        const bool taken = view.SetShownDateText(QString::fromUtf8(c.text));
        EXPECT_EQ(taken, c.expected.isValid()) << c.text;
        EXPECT_EQ(view.ShownDate(), c.expected.isValid() ? c.expected : QDate(1999, 5, 20)) << c.text;
        EXPECT_EQ(moved.count(), c.expected.isValid() ? 1 : 0) << c.text;
        // The selection follows the shown date, and a refused text leaves the old day selected.
        EXPECT_EQ(view.SelectedDays(), days({view.ShownDate()})) << c.text;
    }
}

TEST(CalendarShownDate, ChangedOnlyWhenTheMonthOrYearChanges)
{
    ui::MonthCalendar month;
    month.SetShownDate(QDate(2004, 3, 1));
    QSignalSpy monthMoved(&month, &ui::CalendarView::ShownDateChanged);
    // From the 1st to the 31st of one month the shown date moves but the page does not, so there
    // is no signal.
    month.SetShownDate(QDate(2004, 3, 31));
    EXPECT_EQ(monthMoved.count(), 0);
    month.SetShownDate(QDate(2004, 4, 1));
    EXPECT_EQ(monthMoved.count(), 1);
    EXPECT_EQ(month.DaysInMonth(), 30);

    ui::YearCalendar year;
    year.SetShownDate(QDate(2004, 1, 1));
    QSignalSpy yearMoved(&year, &ui::CalendarView::ShownDateChanged);
    // The year view's page is the whole year: going from January to December is no change for it,
    // while the next day, 1 January 2005, is.
    year.SetShownDate(QDate(2004, 12, 31));
    EXPECT_EQ(yearMoved.count(), 0);
    year.SetShownDate(QDate(2005, 1, 1));
    EXPECT_EQ(yearMoved.count(), 1);
    // An invalid date is ignored without an exception, unlike in the cell calls, which throw.
    year.SetShownDate(QDate());
    EXPECT_EQ(year.ShownDate(), QDate(2005, 1, 1));
}

TEST(YearCalendar, DaysInMonthFollowsLeapYears)
{
    struct Case {
        int year;
        int february;
    };
    // The century years tell the full leap rule from a plain division by four: 2000 divides by 400
    // and has 29 days in February, while 1900 and 2100 divide by 100 but not by 400 and have 28.
    for (const Case c : {Case{2004, 29}, Case{2010, 28}, Case{2000, 29}, Case{1900, 28}, Case{2100, 28}}) {
        ui::YearCalendar view;
        view.SetShownDate(QDate(c.year, 7, 1));
        EXPECT_EQ(view.DaysInMonth(2), c.february) << c.year;
        EXPECT_EQ(view.DaysInMonth(1), 31);
        EXPECT_EQ(view.DaysInMonth(4), 30);
        EXPECT_EQ(view.DaysInMonth(12), 31);
    }
    ui::YearCalendar view;
    // Months count from 1 to 12, and the numbers just outside that range throw.
    EXPECT_THROW(view.DaysInMonth(0), ui::ControlError);
    EXPECT_THROW(view.DaysInMonth(13), ui::ControlError);
}

// --- selection ----------------------------------------------------------------------

TEST(CalendarSelection, SingleAndMultipleSelection)
{
    ui::MonthCalendar view;
    view.SetShownDate(QDate(2004, 3, 10));
    EXPECT_EQ(view.SelectedDays(), days({QDate(2004, 3, 10)}));

    view.SelectDay(QDate(2004, 3, 12));
    EXPECT_EQ(view.SelectedDays(), days({QDate(2004, 3, 12)}));
    EXPECT_FALSE(view.IsSelected(QDate(2004, 3, 10)));

    // Switching multiple selection on keeps 12 March, which the next choices then join.
    view.SetMultiSelect(true);
    view.SelectDay(QDate(2004, 3, 20));
    view.SelectDay(QDate(2004, 3, 5));
    view.SelectDay(QDate(2004, 3, 20));  // again: stays selected once
    // Date order, whatever the order chosen.
    EXPECT_EQ(view.SelectedDays(), days({QDate(2004, 3, 5), QDate(2004, 3, 12), QDate(2004, 3, 20)}));

    view.DeselectDay(QDate(2004, 3, 12));
    EXPECT_EQ(view.SelectedDays(), days({QDate(2004, 3, 5), QDate(2004, 3, 20)}));

    // Off again: only the day chosen last stays.
    view.SelectDay(QDate(2004, 3, 1));
    // 20 March is the latest date still selected but 1 March was chosen after it, so the view has
    // to know the order of choosing and not just the sorted list.
    view.SetMultiSelect(false);
    EXPECT_FALSE(view.MultiSelect());
    EXPECT_EQ(view.SelectedDays(), days({QDate(2004, 3, 1)}));

    // Single selection does not force a day to be selected: taking out the last one leaves the
    // list empty.
    view.DeselectDay(QDate(2004, 3, 1));
    EXPECT_TRUE(view.SelectedDays().isEmpty());
}

TEST(CalendarSelection, AnotherMonthSelectsTheNewDayAlone)
{
    ui::MonthCalendar view;
    view.SetShownDate(QDate(2004, 3, 10));
    view.SetMultiSelect(true);
    view.SelectDay(QDate(2004, 3, 11));
    QSignalSpy moved(&view, &ui::CalendarView::ShownDateChanged);
    // Even with multiple selection on, moving to April drops 10 and 11 March, so the list holds no
    // day of the month left behind.
    view.SelectDay(QDate(2004, 4, 2));
    EXPECT_EQ(moved.count(), 1);
    EXPECT_EQ(view.ShownDate(), QDate(2004, 4, 2));
    EXPECT_EQ(view.SelectedDays(), days({QDate(2004, 4, 2)}));
}

// --- mouse -----------------------------------------------------------------------

TEST(CalendarMouse, ClicksSelectDaysAndRaiseSelChanged)
{
    MonthFixture f;
    QSignalSpy changed(&f.view, &ui::CalendarView::SelChanged);

    click(f.view, QDate(2004, 3, 17));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(f.view.SelectedDays(), days({QDate(2004, 3, 17)}));
    // Strong focus lets both a click and the Tab key bring the keyboard to the view.
    EXPECT_EQ(f.view.focusPolicy(), Qt::StrongFocus);

    click(f.view, QDate(2004, 3, 2));
    EXPECT_EQ(f.view.SelectedDays(), days({QDate(2004, 3, 2)}));

    // With multiple selection a click adds a day, and a second click takes it out.
    f.view.SetMultiSelect(true);
    click(f.view, QDate(2004, 3, 25));
    click(f.view, QDate(2004, 3, 9));
    EXPECT_EQ(f.view.SelectedDays(), days({QDate(2004, 3, 2), QDate(2004, 3, 9), QDate(2004, 3, 25)}));
    click(f.view, QDate(2004, 3, 2));
    EXPECT_EQ(f.view.SelectedDays(), days({QDate(2004, 3, 9), QDate(2004, 3, 25)}));
    // Two clicks in single selection and three in multiple: the one that took 2 March out counts
    // too, while switching the mode raised nothing.
    EXPECT_EQ(changed.count(), 5);

    // Outside the days (the caption line) nothing happens.
    QTest::mouseClick(&f.view, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(changed.count(), 5);
    // Nor with the right button.
    QTest::mouseClick(&f.view, Qt::RightButton, {}, f.view.CellRect(QDate(2004, 3, 30)).center());
    EXPECT_EQ(changed.count(), 5);
    EXPECT_FALSE(f.view.IsSelected(QDate(2004, 3, 30)));
}

TEST(CalendarMouse, ADayOfTheNextMonthShowsThatMonth)
{
    MonthFixture f(QDate(2004, 3, 10));  // March 2004 ends on a Wednesday
    QSignalSpy moved(&f.view, &ui::CalendarView::ShownDateChanged);
    QSignalSpy changed(&f.view, &ui::CalendarView::SelChanged);
    // The week from Sunday 28 March to Saturday 3 April is on March's page, so 2 April has a cell
    // to click. One click both turns the page and selects, raising each of the two signals once.
    click(f.view, QDate(2004, 4, 2));
    EXPECT_EQ(moved.count(), 1);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(f.view.ShownDate(), QDate(2004, 4, 2));
    // This is the first day of the shown month, not the clicked day and not the first cell of the
    // page, which is 28 March.
    EXPECT_EQ(f.view.FirstShownDate(), QDate(2004, 4, 1));
    EXPECT_EQ(f.view.SelectedDays(), days({QDate(2004, 4, 2)}));
}

TEST(CalendarMouse, DoubleClickSelectsAndRaisesDblClick)
{
    for (const bool multi : {false, true}) {
        MonthFixture f;
        f.view.SetMultiSelect(multi);
        QSignalSpy doubles(&f.view, &ui::CalendarView::DblClick);
        const QDate day(2004, 3, 23);
        QTest::mouseDClick(&f.view, Qt::LeftButton, {}, f.view.CellRect(day).center());
        EXPECT_EQ(doubles.count(), 1) << multi;
        // In multiple selection a click on a selected day takes it out, so a double-click handled
        // as two plain clicks would leave the day unselected. It has to end up selected in both
        // modes.
        EXPECT_TRUE(f.view.IsSelected(day)) << multi;
        // The whole list is checked in single selection alone, since in the other mode 10 March
        // from the fixture may be selected as well.
        if (!multi) {
            EXPECT_EQ(f.view.SelectedDays(), days({day}));
        }

        // Not on a day: no DblClick.
        QTest::mouseDClick(&f.view, Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_EQ(doubles.count(), 1) << multi;
    }
}

TEST(CalendarMouse, YearViewClicksAndDoubleClicks)
{
    YearFixture f;
    QSignalSpy changed(&f.view, &ui::CalendarView::SelChanged);
    QSignalSpy doubles(&f.view, &ui::CalendarView::DblClick);
    for (const QDate& day : {QDate(2004, 1, 1), QDate(2004, 7, 15), QDate(2004, 12, 31), QDate(2004, 2, 29)}) {
        // Finding a cell from a date and a date from a point must agree, because a click depends
        // on both. The dates include both ends of the year and the leap day.
        EXPECT_EQ(f.view.DateAt(f.view.CellRect(day).center()), day);
        click(f.view, day);
        EXPECT_EQ(f.view.SelectedDays(), days({day}));
    }
    EXPECT_EQ(changed.count(), 4);
    QTest::mouseDClick(&f.view, Qt::LeftButton, {}, f.view.CellRect(QDate(2004, 11, 5)).center());
    EXPECT_EQ(doubles.count(), 1);
    EXPECT_EQ(f.view.SelectedDays(), days({QDate(2004, 11, 5)}));
    // A date outside the shown year has an empty rectangle here, so it cannot be clicked.
    EXPECT_TRUE(f.view.CellRect(QDate(2005, 1, 1)).isEmpty());
}

TEST(CalendarMouse, MovingRaisesMouseMoveInTwips)
{
    MonthFixture f;
    QSignalSpy moves(&f.view, &ui::CalendarView::MouseMove);
    // The signal carries button, shift state, x and y, in that order. Different values for x and y
    // make a swap of the two visible, and each has its own conversion to twips.
    sendMouse(&f.view, QEvent::MouseMove, QPoint(100, 200), Qt::NoButton, Qt::NoButton);
    ASSERT_EQ(moves.count(), 1);
    EXPECT_EQ(moves.last().at(0).toInt(), 0);  // no button
    EXPECT_DOUBLE_EQ(moves.last().at(2).toDouble(), ui::toTwips(100));
    EXPECT_DOUBLE_EQ(moves.last().at(3).toDouble(), ui::toTwipsY(200));
    // A move has no button of its own, so the left one is passed as held down, and the signal must
    // report that held button.
    sendMouse(&f.view, QEvent::MouseMove, QPoint(30, 40), Qt::NoButton, Qt::LeftButton, Qt::ShiftModifier);
    ASSERT_EQ(moves.count(), 2);
    EXPECT_EQ(moves.last().at(0).toInt(), ui::vbLeftButton);
    EXPECT_EQ(moves.last().at(1).toInt(), ui::vbShiftMask);
}

// --- keyboard -------------------------------------------------------------------

TEST(CalendarKeys, KeysMoveTheSelection)
{
    struct Case {
        Qt::Key key;
        QDate from;
        QDate to;
        bool monthChanges;
    };
    // Left and Right move a day, Up and Down a week, and the page keys a month. Steps run over the
    // edge of the month: a week after 28 December 2004 is 4 January 2005. When the target month is
    // shorter, the day is cut to its last one, so 31 January pages down to 29 February 2004.
    const Case cases[] = {
        {Qt::Key_Right, QDate(2004, 3, 10), QDate(2004, 3, 11), false},
        {Qt::Key_Left, QDate(2004, 3, 10), QDate(2004, 3, 9), false},
        {Qt::Key_Down, QDate(2004, 3, 10), QDate(2004, 3, 17), false},
        {Qt::Key_Up, QDate(2004, 3, 10), QDate(2004, 3, 3), false},
        {Qt::Key_Left, QDate(2004, 3, 1), QDate(2004, 2, 29), true},
        {Qt::Key_Down, QDate(2004, 12, 28), QDate(2005, 1, 4), true},
        {Qt::Key_PageDown, QDate(2004, 1, 31), QDate(2004, 2, 29), true},
        {Qt::Key_PageUp, QDate(2004, 3, 10), QDate(2004, 2, 10), true},
    };
    for (const Case& c : cases) {
        MonthFixture f(c.from);
        f.view.setFocus();
        QSignalSpy changed(&f.view, &ui::CalendarView::SelChanged);
        QSignalSpy moved(&f.view, &ui::CalendarView::ShownDateChanged);
        QTest::keyClick(&f.view, c.key);
        const std::string what =
            (QKeySequence(c.key).toString() + QStringLiteral(" from ") + c.from.toString(Qt::ISODate)).toStdString();
        EXPECT_EQ(f.view.SelectedDays(), days({c.to})) << what;
        // The shown date follows the selected day within the month as well, though
        // ShownDateChanged is then not raised.
        EXPECT_EQ(f.view.ShownDate(), c.to) << what;
        EXPECT_EQ(changed.count(), 1) << what;
        EXPECT_EQ(moved.count(), c.monthChanges ? 1 : 0) << what;
    }
}

TEST(CalendarKeys, KeysMoveASingleDayWithMultipleSelectionAndPagesAYearInTheYearView)
{
    MonthFixture month;
    month.view.SetMultiSelect(true);
    month.view.SelectDay(QDate(2004, 3, 20));
    // 10 and 20 March are both selected. The key starts from 20 March, the one chosen last, and
    // the result replaces the whole selection instead of adding to it.
    QTest::keyClick(&month.view, Qt::Key_Right);
    EXPECT_EQ(month.view.SelectedDays(), days({QDate(2004, 3, 21)}));

    YearFixture year(QDate(2004, 2, 29));
    QSignalSpy moved(&year.view, &ui::CalendarView::ShownDateChanged);
    // A page is a year here, and 29 February 2004 has no counterpart in 2005, so the day becomes
    // the 28th.
    QTest::keyClick(&year.view, Qt::Key_PageDown);
    EXPECT_EQ(year.view.ShownDate(), QDate(2005, 2, 28));
    EXPECT_EQ(year.view.SelectedDays(), days({QDate(2005, 2, 28)}));
    QTest::keyClick(&year.view, Qt::Key_PageUp);
    QTest::keyClick(&year.view, Qt::Key_PageUp);
    EXPECT_EQ(year.view.ShownDate(), QDate(2003, 2, 28));
    EXPECT_EQ(moved.count(), 3);
    // A week after 28 February is 7 March, another month but the same year, so the count of
    // changes stays at three.
    QTest::keyClick(&year.view, Qt::Key_Down);
    EXPECT_EQ(year.view.SelectedDays(), days({QDate(2003, 3, 7)}));
    EXPECT_EQ(moved.count(), 3);
}

// --- the month grid ----------------------------------------------------------------

TEST(MonthCalendar, TheFirstLiesInItsWeekdayColumn)
{
    struct Case {
        QDate month;
        QLocale::Country country;
        int column;  // of the 1st, counted from the locale's first day of the week
    };
    // The column is the distance from the week's first day to the 1st. For Sunday 1 February 2004
    // that is 0 where weeks start on Sunday and 6 where they start on Monday.
    const Case cases[] = {
        {QDate(2004, 2, 1), QLocale::UnitedStates, 0},  // leap February, starts on a Sunday
        {QDate(2004, 2, 1), QLocale::Germany, 6},
        {QDate(2004, 3, 1), QLocale::UnitedStates, 1},  // a Monday
        {QDate(2004, 3, 1), QLocale::Germany, 0},
        {QDate(2010, 9, 1), QLocale::UnitedStates, 3},  // a Wednesday
        {QDate(2010, 5, 1), QLocale::UnitedStates, 6},  // a Saturday: 31 days reach the sixth week
        {QDate(2010, 5, 1), QLocale::Germany, 5},
    };
    for (const Case& c : cases) {
        ui::MonthCalendar view;
        // The country decides the first day of the week; the language is chosen just to match it.
        view.setLocale(QLocale(c.country == QLocale::Germany ? QLocale::German : QLocale::English, c.country));
        view.SetShownDate(c.month);
        view.resize(700, 520);  // columns of exactly 100 pixels
        const std::string what = c.month.toString(Qt::ISODate).toStdString() + " " +
                                 QLocale::territoryToString(c.country).toStdString();

        const QRect first = view.CellRect(c.month);
        EXPECT_EQ(first.left(), c.column * 100) << what;
        EXPECT_EQ(first.width(), 100) << what;
        // The page starts with the days before the 1st in the same week.
        const QDate pageStart = c.month.addDays(-c.column);
        const QRect topLeft = view.CellRect(pageStart);
        EXPECT_EQ(topLeft.left(), 0) << what;
        EXPECT_EQ(topLeft.top(), first.top()) << what;
        EXPECT_EQ(view.DateAt(topLeft.center()), pageStart) << what;
        EXPECT_TRUE(view.CellRect(pageStart.addDays(-1)).isEmpty()) << what;
        // Six weeks: the last day of the month lies on the page, and the page ends 42 days on.
        const QDate last = c.month.addDays(c.month.daysInMonth() - 1);
        EXPECT_FALSE(view.CellRect(last).isEmpty()) << what;
        EXPECT_EQ(view.DateAt(view.CellRect(pageStart.addDays(41)).center()), pageStart.addDays(41)) << what;
        EXPECT_TRUE(view.CellRect(pageStart.addDays(42)).isEmpty()) << what;
        // The cell below the 1st is the 8th.
        EXPECT_EQ(view.DateAt(first.center() + QPoint(0, first.height())), c.month.addDays(7)) << what;
    }
}

// --- painting ----------------------------------------------------------------------

TEST(CalendarPainting, ColouredCellsShowTheirStyleSetColour)
{
    // Two plain colours and a system colour, which has to be turned into a real one before it can
    // be painted or compared.
    for (const qint32 colour : {ui::rgb(200, 30, 40), ui::rgb(250, 240, 120), ui::kSystemButtonFace}) {
        MonthFixture f;  // 10 March selected
        f.view.AddStyleSet(QStringLiteral("Excellent"));
        f.view.SetStyleSetBackColor(QStringLiteral("excellent"), colour);
        const QDate plain(2004, 3, 16), selected(2004, 3, 10), uncoloured(2004, 3, 17);
        f.view.SetCellStyleSet(plain, QStringLiteral("EXCELLENT"));
        f.view.SetCellStyleSet(selected, QStringLiteral("Excellent"));
        // A cell accepts the name of a set that does not exist; painting then treats the day as
        // having no colour.
        f.view.SetCellStyleSet(uncoloured, QStringLiteral("NoSuchSet"));

        const QImage image = f.view.grab().toImage();
        const QRgb wanted = ui::oleColor(colour).rgb() & 0xFFFFFFu;
        for (const QDate& date : {plain, selected}) {
            const QRect cell = f.view.CellRect(date);
            // A quarter of the cell in from the left and up from the bottom, well away from the
            // selection frame along the edges.
            const QPoint inside(cell.left() + cell.width() / 4, cell.bottom() - cell.height() / 4);
            EXPECT_EQ(pixelIn(image, inside), wanted) << date.toString(Qt::ISODate).toStdString();
        }
        // An unknown style set paints nothing; nor does a day of the next month on the page.
        f.view.SetCellStyleSet(QDate(2004, 4, 1), QStringLiteral("Excellent"));
        const QImage again = f.view.grab().toImage();
        for (const QDate& date : {uncoloured, QDate(2004, 4, 1)}) {
            const QRect cell = f.view.CellRect(date);
            const QPoint inside(cell.left() + cell.width() / 4, cell.bottom() - cell.height() / 4);
            EXPECT_EQ(pixelIn(again, inside), f.view.palette().color(QPalette::Base).rgb() & 0xFFFFFFu)
                << date.toString(Qt::ISODate).toStdString();
        }
        // The selected coloured day is framed in the highlight.
        const QRect framed = f.view.CellRect(selected);
        // A selected day with a colour keeps it inside and shows the highlight as a frame, so the
        // pixel is taken one step in from the corner.
        EXPECT_EQ(pixelIn(image, framed.topLeft() + QPoint(1, 1)),
                  f.view.palette().color(QPalette::Highlight).rgb() & 0xFFFFFFu);
    }
}

TEST(CalendarPainting, SelectionAndClearingRepaint)
{
    MonthFixture f;
    f.view.AddStyleSet(QStringLiteral("Good"));
    f.view.SetStyleSetBackColor(QStringLiteral("Good"), ui::rgb(0, 160, 0));
    const QDate day(2004, 3, 18);
    const QRect cell = f.view.CellRect(day);
    const QPoint inside(cell.left() + cell.width() / 4, cell.bottom() - cell.height() / 4);

    f.view.SetCellStyleSet(day, QStringLiteral("Good"));
    EXPECT_EQ(pixelIn(f.view.grab().toImage(), inside), qRgb(0, 160, 0) & 0xFFFFFFu);
    // Clearing takes the set's name out of the cell, so the background returns to the palette's
    // base colour although the set itself still exists.
    f.view.ClearShownCells();
    EXPECT_EQ(pixelIn(f.view.grab().toImage(), inside), f.view.palette().color(QPalette::Base).rgb() & 0xFFFFFFu);
    // With no colour of its own, a selected day is filled with the highlight, not just framed by
    // it.
    f.view.SelectDay(day);
    EXPECT_EQ(pixelIn(f.view.grab().toImage(), inside),
              f.view.palette().color(QPalette::Highlight).rgb() & 0xFFFFFFu);
}

TEST(CalendarPainting, MonthViewDrawsCaptionsAndTheYearViewDoesNot)
{
    const QDate day(2004, 3, 16);
    // Grabs one cell alone, so that two pictures can be compared without the rest of the page.
    // Points in such an image count from the cell's own corner.
    const auto cellImage = [&](ui::CalendarView& view) { return view.grab(view.CellRect(day)).toImage(); };

    MonthFixture month;
    const QImage monthBefore = cellImage(month.view);
    month.view.SetCellCaption(day, QStringLiteral("Long walk by the river"));
    EXPECT_NE(cellImage(month.view), monthBefore);
    // A long caption stays inside its cell: the cell's edges are left as they were.
    month.view.SetCellCaption(day, QStringLiteral("many words ").repeated(40) + QStringLiteral("x").repeated(200));
    const QImage crowded = cellImage(month.view);
    const int bottom = crowded.height() - 1, right = crowded.width() - 1;
    // The bottom and right edges are where overlong text would run out. Each pixel is compared
    // with the cell as it was without a caption, and the first difference ends the test.
    for (int x = 0; x < crowded.width(); ++x)
        ASSERT_EQ(crowded.pixel(x, bottom), monthBefore.pixel(x, bottom)) << "bottom edge at " << x;
    for (int y = 0; y < crowded.height(); ++y)
        ASSERT_EQ(crowded.pixel(right, y), monthBefore.pixel(right, y)) << "right edge at " << y;

    YearFixture year;
    year.view.AddStyleSet(QStringLiteral("Good"));
    year.view.SetStyleSetBackColor(QStringLiteral("Good"), ui::rgb(0, 160, 0));
    // The colour shows that this cell is painted in the year view, so the equal pictures below
    // mean that the caption is left out there, not that the cell is blank.
    year.view.SetCellStyleSet(day, QStringLiteral("Good"));
    const QImage yearBefore = cellImage(year.view);
    const QRect cell = year.view.CellRect(day);
    EXPECT_EQ(pixelIn(yearBefore, QPoint(1, 1)), qRgb(0, 160, 0) & 0xFFFFFFu) << cell.width() << "x" << cell.height();
    year.view.SetCellCaption(day, QStringLiteral("Long walk by the river"));
    EXPECT_EQ(cellImage(year.view), yearBefore);
}
