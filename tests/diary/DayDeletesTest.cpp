#include "ExplorerFixture.h"

#include "core/clsErrors.h"
#include "core/modDeclarationsListViews.h"
#include "support/WriteRefused.h"


namespace {

const QString kOpenDayText = QStringLiteral(" could not be deleted because it is currently open for editing.\r\n\r\n");

// The Journal with three days in December 2026 and one in March.
class DayDeletesTest : public ExplorerFixture {
protected:
    void SetUp() override
    {
        ExplorerFixture::SetUp();
        first = addEntry(daily, kFirst, good, QStringLiteral("one"));
        second = addEntry(daily, kSecond, fair, QStringLiteral("two"));
        third = addEntry(daily, kThird, bad, QStringLiteral("three"));
        march = addEntry(daily, QDate(2026, 3, 1), bad, QStringLiteral("spring"));
    }

    // The month (1) or year (2) view and its bar.
    ui::CalendarView* viewOf(int tab) const
    {
        return tab == 1 ? static_cast<ui::CalendarView*>(explorer()->ssMonth) : explorer()->ssYear;
    }
    static int barOf(int tab) { return tab == 1 ? frmCalendar::MonthBar : frmCalendar::YearBar; }
    // Days chosen with the mouse in the view of that tab, multiple selection
    // on.
    void chooseInView(int tab, const QList<QDate>& chosen)
    {
        if (tab != 1) clickExplorerTab(tab);
        ui::CalendarView* view = viewOf(tab);
        clickBarTool(barOf(tab), "mnuMultiSelect");
        for (const QDate& day : chosen) clickDay(view, day);
        // Today was selected when the window opened.
        if (!chosen.contains(kToday)) clickDay(view, kToday);
        ASSERT_EQ(view->SelectedDays(), chosen);
    }
    void chooseInMonth(const QList<QDate>& chosen) { chooseInView(1, chosen); }
    // The chosen days deleted from that bar, the question answered Yes,
    // while the database refuses writes in that way.
    void deleteWhileRefused(WriteRefusal refusal, int bar)
    {
        const WriteRefused refused(refusal);
        ASSERT_TRUE(refused.holds());
        hook_.answers = {ui::vbYes};
        clickBarTool(bar, "mnuDelete");
    }
    // Rows chosen with Ctrl+click in the list.
    void chooseRows(const QList<int>& rows)
    {
        for (int row : rows) clickRow(row, Qt::ControlModifier);
    }

    QString binnedOn(const QDate& day) const { return day.toString(Qt::ISODate) + "|" + os::isoText(kToday); }
    QString binIcon() const { return main->lstOutlookBar->ItemIcon("BIN"); }
    QString errorLog() const { return readFile(QStringLiteral("error.log")); }

    static inline const QDate kFirst{2026, 12, 1};
    static inline const QDate kSecond{2026, 12, 2};
    static inline const QDate kThird{2026, 12, 3};
    long first = 0, second = 0, third = 0, march = 0;
};

// Three days chosen in the month view, one of them open in the editor: the
// other two go to the bin and lose their colour, keywords and selection; the
// open one is named in the message.
TEST_F(DayDeletesTest, TheMonthViewBinsTheChosenDaysButTheOpenOne)
{
    frmCalendar& form = showDiary(daily);
    open(kSecond);
    hook_.answers = {ui::vbYes};
    chooseInMonth({kFirst, kSecond, kThird});
    clickBarTool(frmCalendar::MonthBar, "mnuDelete");

    EXPECT_EQ(binned(daily), (QStringList{binnedOn(kFirst), binnedOn(kThird)}));
    ASSERT_EQ(hook_.messages.size(), 2u);
    EXPECT_EQ(hook_.messages[0].title, "Confirm Deletion");
    EXPECT_EQ(hook_.messages[0].prompt, "Are you sure you want to delete the selected item(s)?");
    EXPECT_EQ(hook_.messages[1].title, "Some deletions were not processed...");
    EXPECT_EQ(hook_.messages[1].prompt, shortDate(kSecond) + kOpenDayText);
    EXPECT_EQ(hook_.messages[1].style, ui::vbExclamation);
    EXPECT_EQ(busyShown, QStringList{"Moving Item(s) to the Recyle Bin..."});
    EXPECT_EQ(ui::loadedInstance<frmAni>(), nullptr);
    EXPECT_EQ(hook_.sounds.size(), 1u);

    for (const QDate& day : {kFirst, kThird}) {
        EXPECT_EQ(form.ssMonth->Cell(day).styleSet, "DEF_SS");
        EXPECT_EQ(form.ssMonth->Cell(day).caption, "");
    }
    EXPECT_EQ(form.ssMonth->Cell(kSecond).styleSet, "Fair");
    EXPECT_EQ(form.ssMonth->SelectedDays(), QList<QDate>{kSecond});
    EXPECT_EQ(binIcon(), "BIN_FULL");
    EXPECT_NE(explorer(), nullptr) << "a delete leaves the window open";
}

// With the option off nothing is asked; answering No changes nothing and
// plays nothing; with nothing chosen nothing is asked at all.
TEST_F(DayDeletesTest, ConfirmationOnAndOff)
{
    frmCalendar& form = showDiary(daily);
    chooseInMonth({kFirst});
    hook_.answers = {ui::vbNo};
    clickBarTool(frmCalendar::MonthBar, "mnuDelete");
    EXPECT_TRUE(binned(daily).isEmpty());
    EXPECT_EQ(hook_.messages.size(), 1u);
    EXPECT_TRUE(hook_.sounds.empty());
    EXPECT_EQ(form.ssMonth->Cell(kFirst).styleSet, "Good");

    gUserOptions->ConfirmDeletes(false);
    clickBarTool(frmCalendar::MonthBar, "mnuDelete");
    EXPECT_EQ(binned(daily), QStringList{binnedOn(kFirst)});
    EXPECT_EQ(hook_.messages.size(), 1u) << "no question the second time";

    // Nothing is selected now: nothing is asked or written.
    ASSERT_TRUE(form.ssMonth->SelectedDays().isEmpty());
    gUserOptions->ConfirmDeletes(true);
    clickBarTool(frmCalendar::MonthBar, "mnuDelete");
    EXPECT_EQ(hook_.messages.size(), 1u);
    EXPECT_EQ(hook_.sounds.size(), 1u);
}

// When every chosen day is open nothing is written; the sound still plays
// and the message names each day.
TEST_F(DayDeletesTest, OpenDaysAreAllRefusedByName)
{
    showDiary(daily);
    open(kFirst);
    open(kThird);
    gUserOptions->ConfirmDeletes(false);
    chooseInMonth({kFirst, kThird});
    clickBarTool(frmCalendar::MonthBar, "mnuDelete");
    EXPECT_TRUE(binned(daily).isEmpty());
    EXPECT_EQ(hook_.sounds.size(), 1u);
    ASSERT_EQ(hook_.messages.size(), 1u);
    EXPECT_EQ(hook_.messages[0].prompt, shortDate(kFirst) + kOpenDayText + shortDate(kThird) + kOpenDayText);
}

// The year view bins by the DayID each cell carries, but only the row of
// that very date: a cell whose tag names another day's row changes nothing,
// and that day keeps its cell and its selection; the day binned before it
// stays binned, and why the delete stopped is told.
TEST_F(DayDeletesTest, TheYearViewBinsOnlyTheRowOfTheChosenDate)
{
    frmCalendar& form = showDiary(daily);
    gUserOptions->ConfirmDeletes(false);
    clickExplorerTab(2);
    clickBarTool(frmCalendar::YearBar, "mnuMultiSelect");
    clickDay(form.ssYear, QDate(2026, 3, 1));
    clickDay(form.ssYear, kToday);
    // A cell left with another day's DayID.
    form.ssYear->SetCellTag(kSecond, QVariant::fromValue<qint64>(third));
    clickDay(form.ssYear, kSecond);
    ASSERT_EQ(form.ssYear->SelectedDays(), (QList<QDate>{QDate(2026, 3, 1), kSecond}));
    clickBarTool(frmCalendar::YearBar, "mnuDelete");

    EXPECT_EQ(binned(daily), QStringList{binnedOn(QDate(2026, 3, 1))});
    EXPECT_TRUE(errorLog().contains("frmCalendar.DoDeleteCalendar"));
    EXPECT_EQ(form.ssYear->Cell(QDate(2026, 3, 1)).styleSet, "DEF_SS");
    EXPECT_EQ(form.ssYear->Cell(kSecond).styleSet, "Fair");
    EXPECT_EQ(form.ssYear->SelectedDays(), QList<QDate>{kSecond});
    ASSERT_EQ(hook_.messages.size(), 1u);
    const QString told = hook_.messages[0].prompt;
    EXPECT_TRUE(told.contains(shortDate(kSecond) + " was not moved to the recycle bin: Day " + QString::number(third) +
                              " is not in the diary."))
        << told.toStdString();
    EXPECT_EQ(ui::loadedInstance<frmAni>(), nullptr);
}

// How the database refuses to bin the chosen days, on which tab (3: the
// list).
struct RefusedDelete {
    const char* name;
    int tab;
    WriteRefusal refusal;
};

class DayDeleteRefusedTest : public DayDeletesTest, public ::testing::WithParamInterface<RefusedDelete> {};

// The database takes no write when the chosen days are deleted on the month
// or the year tab: every day keeps its entry, its cell and its selection, so
// that the calendar shows what is stored, and the failure is told once, with
// its reason (a busy database as every busy write is); the busy window
// closes and no delete sound plays.
TEST_P(DayDeleteRefusedTest, EveryChosenDayKeepsItsEntryAndItsCellAndTheFailureIsToldOnce)
{
    const RefusedDelete& c = GetParam();
    showDiary(daily);
    ui::CalendarView* view = viewOf(c.tab);
    const int bar = barOf(c.tab);
    const QList<QDate> chosen{kFirst, kSecond, kThird};
    chooseInView(c.tab, chosen);
    if (HasFatalFailure()) return;
    QStringList shownBefore;
    for (const QDate& day : chosen) shownBefore << view->Cell(day).styleSet + "|" + view->Cell(day).caption;
    const QStringList ratings{"Good|", "Fair|", "Bad|"};
    for (int i = 0; i < chosen.size(); ++i)
        ASSERT_TRUE(shownBefore[i].startsWith(ratings[i])) << shownBefore.join(',').toStdString();
    const QString iconBefore = binIcon();

    deleteWhileRefused(c.refusal, bar);
    if (HasFatalFailure()) return;

    EXPECT_TRUE(binned(daily).isEmpty());
    QStringList shownAfter;
    for (const QDate& day : chosen) shownAfter << view->Cell(day).styleSet + "|" + view->Cell(day).caption;
    EXPECT_EQ(shownAfter, shownBefore);
    EXPECT_EQ(view->SelectedDays(), chosen);
    EXPECT_EQ(ui::loadedInstance<frmAni>(), nullptr);
    EXPECT_TRUE(hook_.sounds.empty());
    EXPECT_EQ(binIcon(), iconBefore);

    ASSERT_EQ(hook_.messages.size(), 2u) << "the question, then the failure once";
    const QString told = hook_.messages[1].prompt;
    EXPECT_TRUE(told.contains(shortDate(kFirst) + " was not moved to the recycle bin: ")) << told.toStdString();
    const QString log = errorLog();
    EXPECT_EQ(log.count("Source: frmCalendar.DoDeleteCalendar"), 1) << log.toStdString();
    if (c.refusal == WriteRefusal::Unwritable) {
        const QString why = lastLoggedReason(log, "frmCalendar.DoDeleteCalendar");
        ASSERT_FALSE(why.trimmed().isEmpty()) << log.toStdString();
        EXPECT_TRUE(told.contains(why)) << told.toStdString();
        EXPECT_TRUE(hook_.messages[1].style & ui::vbCritical);
    } else {
        EXPECT_TRUE(told.contains("Another copy of Quillory is writing")) << told.toStdString();
    }

    // The database takes writes again: the same days go to the bin.
    hook_.messages.clear();
    hook_.answers = {ui::vbYes};
    clickBarTool(bar, "mnuDelete");
    EXPECT_EQ(binned(daily), (QStringList{binnedOn(kFirst), binnedOn(kSecond), binnedOn(kThird)}));
    EXPECT_TRUE(view->SelectedDays().isEmpty());
    EXPECT_EQ(hook_.messages.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Tabs, DayDeleteRefusedTest,
    ::testing::Values(RefusedDelete{"MonthUnwritable", 1, WriteRefusal::Unwritable},
                      RefusedDelete{"MonthBusy", 1, WriteRefusal::AnotherCopyWrites},
                      RefusedDelete{"YearUnwritable", 2, WriteRefusal::Unwritable},
                      RefusedDelete{"YearBusy", 2, WriteRefusal::AnotherCopyWrites}),
    [](const ::testing::TestParamInfo<RefusedDelete>& info) { return std::string(info.param.name); });

// A chosen day is open in the editor, and the move of a later one to the
// recycle bin fails: the user is told of both, on each tab: first why that
// day was not moved (the database's reason, or another copy's write), then
// the open day, as a delete without a failure tells it. Nothing is binned.
class DayDeleteOpenAndRefusedTest : public DayDeletesTest, public ::testing::WithParamInterface<RefusedDelete> {};

TEST_P(DayDeleteOpenAndRefusedTest, TheOpenDayAndTheFailedMoveAreBothTold)
{
    const RefusedDelete& c = GetParam();
    showDiary(daily);
    open(kFirst);
    const char* source = c.tab == 3 ? "frmCalendar.DoDeleteListView" : "frmCalendar.DoDeleteCalendar";
    const int bar = c.tab == 3 ? frmCalendar::ExplorerBar : barOf(c.tab);
    if (c.tab == 3) {
        clickExplorerTab(3);
        // Rows in date order: March, 1, 2, 3 December.
        chooseRows({2, 3});
    } else {
        chooseInView(c.tab, {kFirst, kSecond});
        if (HasFatalFailure()) return;
    }

    deleteWhileRefused(c.refusal, bar);
    if (HasFatalFailure()) return;

    EXPECT_TRUE(binned(daily).isEmpty());
    EXPECT_EQ(ui::loadedInstance<frmAni>(), nullptr);
    EXPECT_TRUE(hook_.sounds.empty());
    ASSERT_EQ(hook_.messages.size(), 3u) << "the question, the failure, the open day";
    const QString failed = hook_.messages[1].prompt;
    const QString lead = shortDate(kSecond) + " was not moved to the recycle bin: ";
    const QString log = errorLog();
    EXPECT_EQ(log.count(QStringLiteral("Source: ") + source), 1) << log.toStdString();
    if (c.refusal == WriteRefusal::Unwritable) {
        const QString why = lastLoggedReason(log, source);
        ASSERT_FALSE(why.trimmed().isEmpty()) << log.toStdString();
        EXPECT_TRUE(failed.contains(lead + why)) << failed.toStdString();
        EXPECT_TRUE(hook_.messages[1].style & ui::vbCritical);
    } else {
        EXPECT_TRUE(failed.contains(lead + clsErrors::BusyMessage())) << failed.toStdString();
        EXPECT_EQ(hook_.messages[1].title, clsErrors::BusyTitle());
    }
    EXPECT_FALSE(failed.contains(shortDate(kFirst))) << failed.toStdString();
    EXPECT_EQ(hook_.messages[2].title, "Some deletions were not processed...");
    EXPECT_EQ(hook_.messages[2].prompt, shortDate(kFirst) + kOpenDayText);
    EXPECT_EQ(hook_.messages[2].style, ui::vbExclamation);
}

INSTANTIATE_TEST_SUITE_P(
    Tabs, DayDeleteOpenAndRefusedTest,
    ::testing::Values(RefusedDelete{"MonthUnwritable", 1, WriteRefusal::Unwritable},
                      RefusedDelete{"MonthBusy", 1, WriteRefusal::AnotherCopyWrites},
                      RefusedDelete{"YearUnwritable", 2, WriteRefusal::Unwritable},
                      RefusedDelete{"ListUnwritable", 3, WriteRefusal::Unwritable},
                      RefusedDelete{"ListBusy", 3, WriteRefusal::AnotherCopyWrites}),
    [](const ::testing::TestParamInfo<RefusedDelete>& info) { return std::string(info.param.name); });

// Deleting in the list rebuilds it without the binned days; an open day
// stays and is named.
TEST_F(DayDeletesTest, TheListBinsItsSelectedRowsAndIsRebuilt)
{
    frmCalendar& form = showDiary(daily);
    open(kThird);
    clickExplorerTab(3);
    ASSERT_EQ(form.lvwDays->ListItems().Count(), 4);
    chooseRows({2, 4});
    hook_.answers = {ui::vbYes};
    clickBarTool(frmCalendar::ExplorerBar, "mnuDelete");

    EXPECT_EQ(binned(daily), QStringList{binnedOn(kFirst)});
    EXPECT_EQ(listRows().size(), 3);
    for (const QString& row : listRows()) EXPECT_FALSE(row.startsWith(shortDate(kFirst))) << row.toStdString();
    ASSERT_EQ(hook_.messages.size(), 2u);
    EXPECT_EQ(hook_.messages[1].prompt, shortDate(kThird) + kOpenDayText);
    EXPECT_EQ(busyShown.size(), 1);
    EXPECT_EQ(binIcon(), "BIN_FULL");
}

// Binning the last listed day leaves the list empty and its tools off.
TEST_F(DayDeletesTest, BinningEveryListedDayEmptiesTheList)
{
    frmCalendar& form = showDiary(daily);
    gUserOptions->ConfirmDeletes(false);
    clickExplorerTab(3);
    chooseRows({1, 2, 3, 4});
    clickBarTool(frmCalendar::ExplorerBar, "mnuDelete");
    EXPECT_EQ(binned(daily).size(), 4);
    EXPECT_EQ(form.lvwDays->ListItems().Count(), 0);
    EXPECT_FALSE(barTool(frmCalendar::ExplorerBar, "mnuDelete")->Enabled());
    EXPECT_FALSE(barTool(frmCalendar::ExplorerBar, "mnuEdit")->Enabled());
    // Nothing selected: nothing asked, nothing played.
    gUserOptions->ConfirmDeletes(true);
    hook_.sounds.clear();
    EXPECT_FALSE(form.DoDeleteListView());
    EXPECT_TRUE(hook_.messages.empty());
    EXPECT_TRUE(hook_.sounds.empty());
}

// A listed day whose row has gone fails the delete with a message that names
// it and tells why; the days binned before it stay binned, the busy window
// closes and the list is rebuilt without them.
TEST_F(DayDeletesTest, AFailingListDeleteClosesTheBusyWindowAndRebuildsTheList)
{
    showDiary(daily);
    gUserOptions->ConfirmDeletes(false);
    clickExplorerTab(3);
    // Rows in date order: March, 1, 2, 3 December.
    chooseRows({2, 3, 4});
    database().execute("DELETE FROM ddJournal WHERE DayID = ?", {second});
    clickBarTool(frmCalendar::ExplorerBar, "mnuDelete");

    EXPECT_EQ(binned(daily), QStringList{binnedOn(kFirst)});
    ASSERT_EQ(hook_.messages.size(), 1u);
    const QString told = hook_.messages[0].prompt;
    EXPECT_TRUE(told.contains(clsErrors::GetErrorDescription(7))) << told.toStdString();
    EXPECT_TRUE(told.contains(shortDate(kSecond) + " was not moved to the recycle bin: Day " + QString::number(second) +
                              " is not in the diary."))
        << told.toStdString();
    EXPECT_EQ(hook_.messages[0].style, ui::vbCritical);
    EXPECT_EQ(errorLog().count("Source: frmCalendar.DoDeleteListView"), 1);
    EXPECT_EQ(ui::loadedInstance<frmAni>(), nullptr);
    EXPECT_TRUE(hook_.sounds.empty());
    EXPECT_EQ(listRows().size(), 2) << "March and 3 December are left";
    EXPECT_TRUE(database().scalar("SELECT PendingDelete FROM ddJournal WHERE DayID = ?", {third}).toLong() == 0);
}

// Opening: every chosen list row opens in a tab, with a progress window for
// more than one, and the explorer closes.
TEST_F(DayDeletesTest, OpenDaysOpensEveryChosenRowInATab)
{
    QPointer<frmProgress> progress = &ui::defaultInstance<frmProgress>();
    QStringList steps;
    QObject::connect(progress->pbProgress, &QProgressBar::valueChanged,
                     [&](int value) { steps << progress->lblMessage->text() + "@" + QString::number(value); });
    showDiary(daily);
    clickExplorerTab(3);
    chooseRows({1, 2, 4});
    clickBarTool(frmCalendar::ExplorerBar, "mnuEdit");
    QCoreApplication::processEvents();

    EXPECT_EQ(tabCaptions(), (QStringList{shortDate(QDate(2026, 3, 1)), shortDate(kFirst), shortDate(kThird)}));
    EXPECT_EQ(selectedCaption(), shortDate(kThird));
    ASSERT_GE(steps.size(), 3);
    EXPECT_EQ(steps.mid(0, 3), (QStringList{"Opening Days...@1", "Opening Days...@2", "Opening Days...@3"}));
    EXPECT_EQ(explorer(), nullptr);
}

// A double click on a day of the month opens that one day, without a
// progress window; a date without entry starts a new day.
TEST_F(DayDeletesTest, ADoubleClickInTheMonthOpensThatDay)
{
    QPointer<frmProgress> progress = &ui::defaultInstance<frmProgress>();
    int values = 0;
    QObject::connect(progress->pbProgress, &QProgressBar::valueChanged, [&] { ++values; });
    frmCalendar& form = showDiary(daily);
    doubleClickDay(form.ssMonth, QDate(2026, 12, 20));
    QCoreApplication::processEvents();
    EXPECT_EQ(tabCaptions(), QStringList{shortDate(QDate(2026, 12, 20))});
    EXPECT_EQ(values, 0);
    EXPECT_EQ(explorer(), nullptr);
    EXPECT_EQ(days(daily).size(), 5) << "a new day's row";
}

// In the list a double click opens the selected rows only when it hit a
// row; with nothing chosen, Open Days just closes the window.
TEST_F(DayDeletesTest, ListDoubleClicksOpenOnlyOnARow)
{
    frmCalendar& form = showDiary(daily);
    clickExplorerTab(3);
    QWidget* viewport = form.lvwDays->ActivePane()->viewport();
    // A double click: a click, then the second press.
    const auto doubleClick = [&](const QPoint& at) {
        QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);
    };
    doubleClick(QPoint(viewport->width() / 2, viewport->height() - 5));
    EXPECT_NE(explorer(), nullptr);
    EXPECT_EQ(tabCaptions(), QStringList{clsEdit::kNoOpenEntries});

    doubleClick(rowPoint(2));
    QCoreApplication::processEvents();
    EXPECT_EQ(tabCaptions(), QStringList{shortDate(kFirst)});
    EXPECT_EQ(explorer(), nullptr);

    frmCalendar& again = ui::defaultInstance<frmCalendar>();
    again.Show();
    clickExplorerTab(3);
    ASSERT_FALSE(modDeclarations::AnyItemSelected(*again.lvwDays));
    clickBarTool(frmCalendar::ExplorerBar, "mnuEdit");
    QCoreApplication::processEvents();
    EXPECT_EQ(explorer(), nullptr);
    EXPECT_EQ(tabCaptions(), QStringList{shortDate(kFirst)});
}

} // namespace
