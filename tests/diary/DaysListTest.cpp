/*
 * Checks the list of days in the calendar window: which days it shows, how their cells read, its
 * columns, view modes and sorting, and when it is filled. Tests put days in the database first and
 * then open the list, because a window reads it once and doesn't notice days added later. Expected
 * rows are texts joined by '|', built with the same date helpers throughout.
 */
#include "ExplorerFixture.h"

#include <cmath>

namespace {

class DaysListTest : public ExplorerFixture {
protected:
    // Shows the diary and clicks the list's tab.
    frmCalendar& showList(long diary = 0)
    {
        // Zero stands for no choice and falls back to the fixture's daily diary. The days to be
        // listed must be in the database before this call.
        frmCalendar& form = showDiary(diary ? diary : daily);
        clickExplorerTab(3);
        return form;
    }
    // Days from addEntry are expected to carry these fixed creation and update times, so a row's
    // text can be written out in advance.
    QString created() const { return general(QDateTime(QDate(2026, 1, 2), QTime(8, 15))); }
    QString updated() const { return general(QDateTime(QDate(2026, 1, 3), QTime(17, 45, 30))); }
};

// One row per day outside the recycle bin, by date, with its times,
// keywords, rating and DayID.
TEST_F(DaysListTest, TheListShowsTheDiarysDaysInDateOrder)
{
    // The days go in as 2026, 2024, 2025, so neither the order of insertion nor that of DayID can
    // pass for date order.
    const long later = addEntry(daily, QDate(2026, 11, 2), good, QStringLiteral("market"));
    const long earlier = addEntry(daily, QDate(2024, 2, 29), bad, db::Value());
    // A rating number without a name leaves the rating cell empty, and the spaces around the
    // keywords are kept: the row reads "|  spaced  ||" before its DayID.
    const long unknown = addEntry(daily, QDate(2025, 7, 1), 4711, QStringLiteral("  spaced  "));
    // This day and the next must not appear: one is in the bin, the other belongs to another
    // diary.
    addEntry(daily, QDate(2025, 8, 1), good, QStringLiteral("binned"), true);
    addEntry(travel, QDate(2025, 9, 1), good, QStringLiteral("other diary"));

    frmCalendar& form = showList();
    EXPECT_EQ(listRows(), (QStringList{
                              shortDate(QDate(2024, 2, 29)) + "|" + created() + "|" + updated() + "||Bad|" +
                                  QString::number(earlier),
                              shortDate(QDate(2025, 7, 1)) + "|" + created() + "|" + updated() + "|  spaced  ||" +
                                  QString::number(unknown),
                              shortDate(QDate(2026, 11, 2)) + "|" + created() + "|" + updated() + "|market|Good|" +
                                  QString::number(later),
                          }));
    const ui::ListItem* first = form.lvwDays->ListItems().Item(1);
    EXPECT_EQ(first->Icon(), "days");
    EXPECT_EQ(first->SmallIcon(), "days");
    EXPECT_TRUE(barTool(frmCalendar::ExplorerBar, "mnuDelete")->Enabled());
    EXPECT_TRUE(barTool(frmCalendar::ExplorerBar, "mnuEdit")->Enabled());
}

// Times after midnight and after noon read as the locale writes them; a
// missing time leaves its cell empty.
TEST_F(DaysListTest, TimesAreWrittenInTheLocalesGeneralDateForm)
{
    // Half past midnight and five past noon are where a twelve-hour clock is easily got wrong:
    // 00:30:05 has to read as 12 AM and 12:05:09 as 12 PM.
    const long day = addEntry(daily, QDate(2026, 4, 5), good);
    database().execute("UPDATE ddJournal SET DateCreated = '2026-04-05 00:30:05', DateUpdated = '2026-04-05 12:05:09' "
                       "WHERE DayID = ?",
                       {day});
    const long untimed = addEntry(daily, QDate(2026, 4, 6), good);
    // The null gives an empty cell. A time of exactly midnight is dropped, so the second column of
    // times shows the date alone.
    database().execute("UPDATE ddJournal SET DateCreated = NULL, DateUpdated = '2026-04-07 00:00:00' WHERE DayID = ?",
                       {untimed});
    showList();
    EXPECT_EQ(listRows(), (QStringList{
                              shortDate(QDate(2026, 4, 5)) + "|" + general(QDateTime(QDate(2026, 4, 5), QTime(0, 30, 5))) +
                                  "|" + general(QDateTime(QDate(2026, 4, 5), QTime(12, 5, 9))) + "||Good|" +
                                  QString::number(day),
                              shortDate(QDate(2026, 4, 6)) + "||" + shortDate(QDate(2026, 4, 7)) + "||Good|" +
                                  QString::number(untimed),
                          }));
    // Pins the helper to a literal text. The rows above are built with general() and could agree
    // with a list that made the same mistake.
    EXPECT_EQ(general(QDateTime(QDate(2026, 4, 5), QTime(12, 5, 9))), "4/5/2026 12:05:09 PM");
}

// The five columns in their order, widths shares of the window's width, in
// the report view that selects several rows.
TEST_F(DaysListTest, TheColumnsAreSetUpWhenTheWindowLoads)
{
    frmCalendar& form = showDiary(daily);
    const ui::ColumnHeaders& columns = form.lvwDays->ColumnHeaders();
    ASSERT_EQ(columns.Count(), 5);
    const QStringList headings = {"Diary Date", "Date Created", "Date Updated", "Keywords", "Rating"};
    // Shares of the window's width in column order. They add up to 1.01, so the columns together
    // are slightly wider than the window. With a width of 10000 the keywords get 2500 and the
    // others 1900.
    const double shares[] = {0.19, 0.19, 0.19, 0.25, 0.19};
    const double width = std::floor(form.ScaleWidth());
    for (int i = 1; i <= 5; ++i) {
        EXPECT_EQ(columns.Item(i)->Text(), headings[i - 1]);
        // The headers count from 1 and the arrays from 0. The tolerance of 20 leaves room for
        // rounding when a width is set and read back.
        EXPECT_NEAR(columns.Item(i)->Width(), std::floor(width * shares[i - 1]), 20.0) << i;
        EXPECT_EQ(columns.Item(i)->Alignment(), ui::lvwColumnLeft);
    }
    EXPECT_EQ(form.lvwDays->View(), ui::lvwReport);
    EXPECT_TRUE(form.lvwDays->MultiSelect());
    EXPECT_TRUE(barTool(frmCalendar::ExplorerBar, "mnuDetails")->Checked());
}

// A diary without days outside the bin lists nothing and offers neither
// opening nor deleting.
TEST_F(DaysListTest, AnEmptyDiaryDisablesOpenAndDelete)
{
    // A day in the bin, not an empty table: the tools must go by what is listed, not by what the
    // diary holds.
    addEntry(daily, QDate(2026, 3, 3), good, QString(), true);
    frmCalendar& form = showList();
    EXPECT_EQ(form.lvwDays->ListItems().Count(), 0);
    EXPECT_FALSE(barTool(frmCalendar::ExplorerBar, "mnuDelete")->Enabled());
    EXPECT_FALSE(barTool(frmCalendar::ExplorerBar, "mnuEdit")->Enabled());
}

// The four view tools switch the display mode and keep one of them checked.
TEST_F(DaysListTest, TheViewToolsSwitchTheDisplayMode)
{
    addEntry(daily, QDate(2026, 3, 3), good);
    frmCalendar& form = showList();
    // The report view comes last because the window starts in it. Clicked first, it would pass
    // without any change of mode.
    const struct {
        const char* tool;
        int mode;
    } cases[] = {{"mnuLargeIcons", ui::lvwIcon},
                 {"mnuList", ui::lvwList},
                 {"mnuSmallIcons", ui::lvwSmallIcon},
                 {"mnuDetails", ui::lvwReport}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tool);
        clickBarTool(frmCalendar::ExplorerBar, c.tool);
        EXPECT_EQ(form.lvwDays->View(), c.mode);
        // Looks at all four tools after each click, so a tool that stayed checked beside the new
        // one is caught too.
        for (const auto& other : cases)
            EXPECT_EQ(barTool(frmCalendar::ExplorerBar, other.tool)->Checked(), other.mode == c.mode) << other.tool;
    }
}

// A click on a column header sorts by it, reversing on the next click, and
// marks the header.
TEST_F(DaysListTest, AColumnClickSortsByThatColumn)
{
    // By date the order is alpha, charlie, bravo, which differs from both the alphabet and the
    // order of insertion. Sorted as text, 1/9/2026 would come before 10/30/2025 and put charlie
    // ahead of alpha, so the test also tells dates from their written form.
    addEntry(daily, QDate(2026, 3, 3), good, QStringLiteral("bravo"));
    addEntry(daily, QDate(2025, 10, 30), bad, QStringLiteral("alpha"));
    addEntry(daily, QDate(2026, 1, 9), fair, QStringLiteral("charlie"));
    frmCalendar& form = showList();
    QHeaderView* header = reportPane()->header();
    // Takes the column counted from 0, unlike ColumnHeaders, which counts from 1. It aims at the
    // middle of the section, since a press near its edge would start a resize.
    const auto clickHeader = [&](int column) {
        const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                        header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    };
    // Reads the keywords, SubItems(3), from top to bottom. They are used as names for the rows,
    // whichever column is sorted.
    const auto firstColumn = [&] {
        QStringList texts;
        for (int i = 1; i <= form.lvwDays->ListItems().Count(); ++i)
            texts << form.lvwDays->ListItems().Item(i)->SubItems(3);
        return texts;
    };
    ASSERT_EQ(firstColumn(), (QStringList{"alpha", "charlie", "bravo"}));
    // The list already runs from oldest to newest, so the first click on the date column reverses
    // it and the second restores it.
    clickHeader(0);
    EXPECT_EQ(firstColumn(), (QStringList{"bravo", "charlie", "alpha"})) << "dates, newest first";
    EXPECT_FALSE(form.lvwDays->ColumnHeaders().Item(1)->Icon().isEmpty());
    clickHeader(0);
    EXPECT_EQ(firstColumn(), (QStringList{"alpha", "charlie", "bravo"}));
    clickHeader(3);
    const QStringList sorted = firstColumn();
    // Either direction is accepted for the first click on another column. What matters is that the
    // rows follow the keywords and that the mark has left the date header.
    EXPECT_TRUE(sorted == (QStringList{"alpha", "bravo", "charlie"}) ||
                sorted == (QStringList{"charlie", "bravo", "alpha"}))
        << sorted.join(",").toStdString();
    EXPECT_TRUE(form.lvwDays->ColumnHeaders().Item(1)->Icon().isEmpty());
}

// The list is read once: days added meanwhile show only in a new window.
TEST_F(DaysListTest, TheListIsFilledOncePerWindow)
{
    addEntry(daily, QDate(2026, 3, 3), good);
    frmCalendar& form = showList();
    // Added while the window is open. Leaving the tab and coming back must not read the list
    // again, so the count stays at 1.
    addEntry(daily, QDate(2026, 3, 4), good);
    clickExplorerTab(1);
    clickExplorerTab(3);
    EXPECT_EQ(form.lvwDays->ListItems().Count(), 1);
    form.Unload();
    // Lets events queued by the unloading run before the default instance is asked for. The
    // reference "form" is not used from here on.
    QCoreApplication::processEvents();
    frmCalendar& again = ui::defaultInstance<frmCalendar>();
    again.Show();
    clickExplorerTab(3);
    EXPECT_EQ(again.lvwDays->ListItems().Count(), 2);
}

} // namespace
