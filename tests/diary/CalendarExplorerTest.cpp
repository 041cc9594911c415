#include "ExplorerFixture.h"

#include "core/clsErrors.h"
#include "platform/ui/Twips.h"

namespace {

class CalendarExplorerTest : public ExplorerFixture {
protected:
    void SetUp() override
    {
        ExplorerFixture::SetUp();
        december = addEntry(daily, QDate(2026, 12, 3), good, QStringLiteral("  snow  "));
        march = addEntry(daily, QDate(2026, 3, 1), bad, QStringLiteral("spring"));
        earlier = addEntry(daily, QDate(2025, 6, 15), fair, QStringLiteral("June"));
    }

    long december = 0, march = 0, earlier = 0;
};

// Showing the diary without a day opens the explorer on today's month,
// coloured, with its tabs and its three bars ready.
TEST_F(CalendarExplorerTest, ItOpensOnTodaysMonthColouredWithTabsBarsAndCombos)
{
    frmCalendar& form = showDiary(daily);
    EXPECT_EQ(form.Caption(), "Explore Diary");
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(form.IsModalShown());

    ASSERT_EQ(form.tabExplore->TabCount(), 3);
    const QStringList captions = {"&Month View", "&Year View", "E&xplorer View"};
    const QStringList keys = {"CALENDAR", "YEAR", "EXPLORER"};
    const QStringList tips = {"Calendar view of your diary entries", "Yearly view of your diary",
                              "Explore entries in your diary using a list"};
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(form.tabExplore->TabCaption(i), captions[i - 1]);
        EXPECT_EQ(form.tabExplore->TabKey(i), keys[i - 1]);
        EXPECT_EQ(form.tabExplore->tabBar()->tabToolTip(i - 1), tips[i - 1]);
    }
    EXPECT_EQ(form.tabExplore->SelectedIndex(), 1);

    // Month and year bars from month.tb, the explorer bar from explorer.tb.
    for (int bar : {frmCalendar::MonthBar, frmCalendar::YearBar}) {
        EXPECT_NE(form.abMonth[bar]->FindTool("mnuToday"), nullptr);
        EXPECT_NE(form.abMonth[bar]->FindTool("mnuMultiSelect"), nullptr);
        EXPECT_EQ(form.abMonth[bar]->FindTool("mnuDetails"), nullptr);
    }
    EXPECT_NE(form.abMonth[frmCalendar::ExplorerBar]->FindTool("mnuDetails"), nullptr);
    for (int bar = 0; bar < 3; ++bar) {
        SCOPED_TRACE(bar);
        const ui::CommandBarTool* months = barTool(bar, "cboMonth");
        ASSERT_EQ(months->ListCount(), 12);
        EXPECT_EQ(months->List().front(), "January");
        EXPECT_EQ(months->List().back(), "December");
        EXPECT_EQ(months->Text(), "December");
        const ui::CommandBarTool* years = barTool(bar, "cboYear");
        ASSERT_EQ(years->ListCount(), 2299 - 1899 + 1);
        EXPECT_EQ(years->List().front(), "1899");
        EXPECT_EQ(years->List().back(), "2299");
        EXPECT_EQ(years->Text(), "2026");
    }

    // The month view shows December 2026 with its day in the rating's colour.
    EXPECT_EQ(form.ssMonth->ShownDate().month(), 12);
    const ui::CalendarDayCell cell = form.ssMonth->Cell(QDate(2026, 12, 3));
    EXPECT_EQ(cell.styleSet, "Good");
    EXPECT_EQ(cell.caption, "snow");
    EXPECT_EQ(cell.tag.toLongLong(), december);
    EXPECT_EQ(form.ssMonth->StyleSetBackColor("Good"), 0xFF0000);
    // The year view and the list wait for their tabs.
    EXPECT_TRUE(form.ssYear->StyleSetNames().isEmpty());
    EXPECT_EQ(form.lvwDays->ListItems().Count(), 0);
}

// Each view is filled when its tab is first shown.
TEST_F(CalendarExplorerTest, TheYearAndTheListFillWhenTheirTabsAreFirstClicked)
{
    frmCalendar& form = showDiary(daily);
    clickExplorerTab(2);
    EXPECT_EQ(form.tabExplore->SelectedIndex(), 2);
    EXPECT_EQ(form.ssYear->Cell(QDate(2026, 12, 3)).styleSet, "Good");
    EXPECT_EQ(form.ssYear->Cell(QDate(2026, 3, 1)).styleSet, "Bad");
    EXPECT_EQ(form.ssYear->Cell(QDate(2026, 3, 1)).tag.toLongLong(), march);
    EXPECT_GT(form.picPanel[frmCalendar::YearPanel]->x(), form.picPanel[frmCalendar::MonthPanel]->x());

    clickExplorerTab(3);
    EXPECT_EQ(form.lvwDays->ListItems().Count(), 3);
    EXPECT_EQ(form.lvwDays->ListItems().Item(1)->Text(), shortDate(QDate(2025, 6, 15)));
    EXPECT_LT(form.picPanel[frmCalendar::YearPanel]->x(), 0) << "panels out of view move far to the left";
    EXPECT_GT(form.picPanel[frmCalendar::ListPanel]->width(), 0);
}

// The month bar's combos move the month view to the first of the month they
// name and colour it; the year bar's combos move the year view.
TEST_F(CalendarExplorerTest, TheCombosMoveTheirCalendarAndColourIt)
{
    frmCalendar& form = showDiary(daily);
    pick(frmCalendar::MonthBar, "cboMonth", "March");
    EXPECT_EQ(form.ssMonth->ShownDate(), QDate(2026, 3, 1));
    EXPECT_EQ(form.ssMonth->Cell(QDate(2026, 3, 1)).caption, "spring");

    typeYear(frmCalendar::MonthBar, "2004");
    EXPECT_EQ(form.ssMonth->ShownDate(), QDate(2004, 3, 1));
    // A year text that names no year leaves the view where it is.
    typeYear(frmCalendar::MonthBar, "x");
    EXPECT_EQ(form.ssMonth->ShownDate(), QDate(2004, 3, 1));

    clickExplorerTab(2);
    pick(frmCalendar::YearBar, "cboYear", "2025");
    EXPECT_EQ(form.ssYear->ShownDate().year(), 2025);
    EXPECT_EQ(form.ssYear->Cell(QDate(2025, 6, 15)).styleSet, "Fair");
    const int beeps = hook_.beeps;
    typeYear(frmCalendar::YearBar, "20x");
    EXPECT_EQ(hook_.beeps, beeps + 1) << "a year that is no number beeps";
    EXPECT_EQ(form.ssYear->ShownDate().year(), 20) << "the digits before it moved the view";
}

// Today moves each calendar back to today, sets its bar's combos to it and
// colours it.
TEST_F(CalendarExplorerTest, TodayOnBothBarsShowsTodayAndItsColours)
{
    frmCalendar& form = showDiary(daily);
    pick(frmCalendar::MonthBar, "cboMonth", "March");
    pick(frmCalendar::MonthBar, "cboYear", "2024");
    clickBarTool(frmCalendar::MonthBar, "mnuToday");
    EXPECT_EQ(form.ssMonth->ShownDate(), kToday);
    EXPECT_EQ(form.ssMonth->Cell(QDate(2026, 12, 3)).styleSet, "Good");
    EXPECT_EQ(barTool(frmCalendar::MonthBar, "cboMonth")->Text(), "December");
    EXPECT_EQ(barTool(frmCalendar::MonthBar, "cboYear")->Text(), "2026");

    clickExplorerTab(2);
    pick(frmCalendar::YearBar, "cboYear", "2025");
    // A day added meanwhile shows once Today colours the year again.
    const long added = addEntry(daily, QDate(2026, 1, 1), fair);
    clickBarTool(frmCalendar::YearBar, "mnuToday");
    EXPECT_EQ(form.ssYear->ShownDate(), kToday);
    EXPECT_EQ(barTool(frmCalendar::YearBar, "cboYear")->Text(), "2026");
    EXPECT_EQ(form.ssYear->Cell(QDate(2026, 1, 1)).styleSet, "Fair");
    EXPECT_EQ(form.ssYear->Cell(QDate(2026, 1, 1)).tag.toLongLong(), added);
}

// Multiple selection follows the check button of each calendar bar.
TEST_F(CalendarExplorerTest, MultipleSelectionIsSwitchedByItsToolOnEachBar)
{
    frmCalendar& form = showDiary(daily);
    EXPECT_FALSE(form.ssMonth->MultiSelect());
    clickBarTool(frmCalendar::MonthBar, "mnuMultiSelect");
    EXPECT_TRUE(barTool(frmCalendar::MonthBar, "mnuMultiSelect")->Checked());
    clickDay(form.ssMonth, QDate(2026, 12, 3));
    clickDay(form.ssMonth, QDate(2026, 12, 5));
    EXPECT_EQ(form.ssMonth->SelectedDays().size(), 3);
    clickBarTool(frmCalendar::MonthBar, "mnuMultiSelect");
    EXPECT_FALSE(barTool(frmCalendar::MonthBar, "mnuMultiSelect")->Checked());
    EXPECT_FALSE(form.ssMonth->MultiSelect());

    clickExplorerTab(2);
    clickBarTool(frmCalendar::YearBar, "mnuMultiSelect");
    EXPECT_TRUE(form.ssYear->MultiSelect());
    EXPECT_TRUE(barTool(frmCalendar::YearBar, "mnuMultiSelect")->Checked());
    EXPECT_FALSE(form.ssMonth->MultiSelect()) << "each bar has its own calendar";
}

// The month bar's Delete is on only while every selected day shows an entry.
TEST_F(CalendarExplorerTest, DeleteIsOffWhileADayWithoutEntryIsSelected)
{
    frmCalendar& form = showDiary(daily);
    ui::CommandBarTool* remove = barTool(frmCalendar::MonthBar, "mnuDelete");
    clickBarTool(frmCalendar::MonthBar, "mnuMultiSelect");
    ASSERT_EQ(form.ssMonth->SelectedDays(), QList<QDate>{kToday});
    clickDay(form.ssMonth, QDate(2026, 12, 3));
    EXPECT_FALSE(remove->Enabled()) << "today, still selected, has no entry";
    clickDay(form.ssMonth, kToday);
    EXPECT_TRUE(remove->Enabled());
    clickDay(form.ssMonth, QDate(2026, 12, 5));
    EXPECT_FALSE(remove->Enabled());
    clickDay(form.ssMonth, QDate(2026, 12, 5));
    clickDay(form.ssMonth, QDate(2026, 12, 3));
    EXPECT_TRUE(form.ssMonth->SelectedDays().isEmpty());
    EXPECT_TRUE(remove->Enabled()) << "with nothing selected";
}

// A tool the form does not know is named in a message: "Else; " on the
// calendar bars, "Unhandled " on the explorer bar.
TEST_F(CalendarExplorerTest, UnknownToolsAreNamedInAMessage)
{
    frmCalendar& form = showDiary(daily);
    const struct {
        int bar;
        const char* expected;
    } cases[] = {{frmCalendar::MonthBar, "Else; mnuMystery"},
                 {frmCalendar::YearBar, "Else; mnuMystery"},
                 {frmCalendar::ExplorerBar, "Unhandled mnuMystery"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        hook_.messages.clear();
        ui::CommandBarTool* tool = form.abMonth[c.bar]->AddTool("mnuMystery");
        emit form.abMonth[c.bar]->Click(tool, 1);
        ASSERT_EQ(hook_.messages.size(), 1u);
        EXPECT_EQ(hook_.messages[0].prompt, c.expected);
        EXPECT_EQ(hook_.messages[0].style, ui::vbOKOnly);
    }
    // The explorer bar has no Today.
    hook_.messages.clear();
    emit form.abMonth[frmCalendar::ExplorerBar]->Click(barTool(frmCalendar::MonthBar, "mnuToday"), 1);
    EXPECT_TRUE(hook_.messages.empty());
}

// Resetting a bar puts the shipped layout over the account's copy and loads
// it; its combos still move the view.
TEST_F(CalendarExplorerTest, ResettingABarLoadsItsShippedLayout)
{
    frmCalendar& form = showDiary(daily);
    const struct {
        int bar;
        const char* file;
        const char* tool;
    } cases[] = {{frmCalendar::YearBar, "month.tb", "mnuToday"},
                 {frmCalendar::ExplorerBar, "explorer.tb", "mnuDetails"},
                 {frmCalendar::MonthBar, "month.tb", "mnuToday"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const QString own = gUserOptions->ToolbarPath() + c.file;
        ui::CommandBar spoiled;
        spoiled.LoadLayout(own);
        spoiled.RemoveTool(c.tool);
        spoiled.SaveLayout(own);
        form.abMonth[c.bar]->LoadLayout(own);
        ASSERT_EQ(form.abMonth[c.bar]->FindTool(c.tool), nullptr);

        form.abMonth[c.bar]->RequestReset();
        QCoreApplication::processEvents();
        EXPECT_NE(form.abMonth[c.bar]->FindTool(c.tool), nullptr);
        ui::CommandBar reread;
        reread.LoadLayout(own);
        EXPECT_NE(reread.FindTool(c.tool), nullptr) << "the account's file is the shipped one again";
        EXPECT_EQ(barTool(c.bar, "cboMonth")->ListCount(), 12);
    }
    clickExplorerTab(2);
    pick(frmCalendar::YearBar, "cboYear", "2025");
    EXPECT_EQ(form.ssYear->ShownDate().year(), 2025);
}

// The window's resize keeps the tab strip and the shown panel's view
// filling it.
TEST_F(CalendarExplorerTest, ResizingTheWindowResizesTheListWithIt)
{
    frmCalendar& form = showDiary(daily);
    clickExplorerTab(3);
    form.resize(900, 700);
    const int listWidth = form.lvwDays->width();
    form.resize(600, 500);
    QWidget* panel = form.picPanel[frmCalendar::ListPanel];
    EXPECT_EQ(panel->width(), ui::twips(form.tabExplore->ClientWidth() - 200));
    EXPECT_EQ(panel->height(), ui::twipsY(form.tabExplore->ClientHeight() - 200));
    EXPECT_LT(form.lvwDays->width(), listWidth);
    EXPECT_EQ(form.lvwDays->width(), panel->width());
    EXPECT_EQ(form.tabExplore->width(), form.width() - ui::twips(120));
}

// The display mode and column widths of the list are kept per account.
TEST_F(CalendarExplorerTest, TheListsLayoutIsStoredWhenTheWindowCloses)
{
    frmCalendar* form = &showDiary(daily);
    clickExplorerTab(3);
    clickBarTool(frmCalendar::ExplorerBar, "mnuSmallIcons");
    EXPECT_EQ(form->lvwDays->View(), ui::lvwSmallIcon);
    form->lvwDays->ColumnHeaders().Item(4)->SetWidth(3000);
    form->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(explorer(), nullptr);
    EXPECT_EQ(listLayouts("lvwDays"), 1);
    EXPECT_EQ(database()
                  .scalar("SELECT View FROM ListViews WHERE UserID = ? AND ListViewName = 'lvwDays'", {user})
                  .toLong(),
              ui::lvwSmallIcon);

    form = &ui::defaultInstance<frmCalendar>();
    form->Show();
    EXPECT_EQ(form->lvwDays->View(), ui::lvwSmallIcon);
    EXPECT_TRUE(barTool(frmCalendar::ExplorerBar, "mnuSmallIcons")->Checked());
    EXPECT_FALSE(barTool(frmCalendar::ExplorerBar, "mnuDetails")->Checked());
    EXPECT_EQ(form->lvwDays->ColumnHeaders().Item(4)->Width(), 3000);
}

// CalendarMode picks the view the window opens on.
TEST_F(CalendarExplorerTest, CalendarModeOpensTheMonthOrTheList)
{
    frmCalendar& form = showDiary(daily);
    form.CalendarMode(false);
    EXPECT_EQ(form.tabExplore->SelectedIndex(), 3);
    EXPECT_EQ(form.lvwDays->ListItems().Count(), 3);
    form.CalendarMode(true);
    EXPECT_EQ(form.tabExplore->SelectedIndex(), 1);
    EXPECT_EQ(form.picPanel[frmCalendar::ListPanel]->x(), ui::twips(-30000));
}

} // namespace
