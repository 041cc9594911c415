#include "support/DiaryEditorFixture.h"

namespace {

class DayStepsTest : public DiaryEditorFixture {
protected:
    void SetUp() override
    {
        DiaryEditorFixture::SetUp();
        // No day of its own opens: the rows below are the diary's only ones.
        gDateOptions->AutoOpenTodayForEdit(false);
        change(2, daily);
    }

    // The day tools of the editing bar.
    void nextDay() { clickTool(QStringLiteral("mnuNextCalendarDay")); }
    void previousDay() { clickTool(QStringLiteral("mnuPrevCalendarDay")); }
    void nextEntry() { clickTool(QStringLiteral("mnuNextDay")); }
    void previousEntry() { clickTool(QStringLiteral("mnuPreviousDay")); }

    // Closes every tab without saving.
    void closeAll()
    {
        for (int guard = 0; guard < 10 && gEditDiary->OpenEntryIs(); ++guard) closeEntry();
    }
};

// The calendar steps are date arithmetic: across a year end, both ways, and
// a day that has no row gets one. Stepping onto a day open in a tab selects it.
TEST_F(DayStepsTest, CalendarStepsCrossTheYearEndBothWays)
{
    const struct {
        QDate from;
        bool forward;
        QDate to;
    } cases[] = {{QDate(2026, 12, 31), true, QDate(2027, 1, 1)},
                 {QDate(2028, 1, 1), false, QDate(2027, 12, 31)},
                 {QDate(2028, 2, 28), true, QDate(2028, 2, 29)},
                 {QDate(2027, 3, 1), false, QDate(2027, 2, 28)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(shortDate(c.from).toStdString());
        open(c.from);
        append("start");
        c.forward ? nextDay() : previousDay();
        EXPECT_EQ(tabCaptions(), (QStringList{shortDate(c.from), shortDate(c.to)}));
        EXPECT_EQ(selectedCaption(), shortDate(c.to));
        EXPECT_EQ(shownText(), QString());
        EXPECT_EQ(main->lblTitle->text(), "Journal -- " + os::longDate(c.to));
        EXPECT_EQ(database()
                      .scalar(QStringLiteral("SELECT COUNT(*) FROM ddJournal WHERE DateVal = ?"), {os::isoText(c.to)})
                      .toLong(),
                  1);

        // Back again: the first day's tab, with what was typed into it.
        c.forward ? previousDay() : nextDay();
        EXPECT_EQ(tabCaptions(), (QStringList{shortDate(c.from), shortDate(c.to)}));
        EXPECT_EQ(selectedCaption(), shortDate(c.from));
        EXPECT_EQ(shownText(), "start");
        clickTool(QStringLiteral("mnuSaveAllClose"));
        EXPECT_EQ(days(daily).filter(os::isoText(c.to).left(10)), QStringList{});
    }
    EXPECT_TRUE(hook_.messages.empty());
}

// The entry steps open the nearest day that has a row outside the recycle
// bin, strictly after or before the day shown, whatever other rows share a
// date or carry a time of day.
TEST_F(DayStepsTest, EntryStepsOpenTheNearestDayOutsideTheBin)
{
    addDay(daily, QDate(2026, 11, 20), "far before");
    addDay(daily, QDate(2026, 12, 1), "first");
    addDay(daily, QDate(2026, 12, 2), "binned", true);
    addDay(daily, QDate(2026, 12, 3), "third");
    addDay(daily, QDate(2026, 12, 3), "third again");
    database().execute(QStringLiteral("INSERT INTO ddJournal (DateVal, CleanText, PendingDelete) "
                                      "VALUES ('2026-12-03 18:30:00', 'evening', 0)"));
    addDay(daily, QDate(2026, 12, 5), "fifth");
    addDay(daily, QDate(2026, 12, 6), "sixth binned", true);
    addDay(daily, QDate(2026, 12, 28), "far after");

    const struct {
        QDate from;
        bool later;
        QDate to;
        const char* text;
    } cases[] = {{QDate(2026, 12, 1), true, QDate(2026, 12, 3), "third"},
                 {QDate(2026, 12, 3), true, QDate(2026, 12, 5), "fifth"},
                 {QDate(2026, 12, 5), false, QDate(2026, 12, 3), "third"},
                 {QDate(2026, 12, 3), false, QDate(2026, 12, 1), "first"},
                 {QDate(2026, 12, 2), true, QDate(2026, 12, 3), "third"},
                 {QDate(2026, 12, 6), false, QDate(2026, 12, 5), "fifth"},
                 {QDate(2026, 12, 4), true, QDate(2026, 12, 5), "fifth"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(shortDate(c.from).toStdString() + (c.later ? " next" : " previous"));
        closeAll();
        open(c.from);
        c.later ? nextEntry() : previousEntry();
        EXPECT_EQ(tabCaptions(), (QStringList{shortDate(c.from), shortDate(c.to)}));
        EXPECT_EQ(selectedCaption(), shortDate(c.to));
        EXPECT_EQ(shownText(), QString::fromLatin1(c.text));
    }
    EXPECT_TRUE(hook_.messages.empty());
}

// An entry step onto a day open in a tab selects that tab and shows the day
// as held: the table is not read again, and the day left keeps what was
// typed into it.
TEST_F(DayStepsTest, AnEntryStepOntoAnOpenDaySelectsItsTab)
{
    const long first = addDay(daily, QDate(2026, 12, 1), "first");
    addDay(daily, QDate(2026, 12, 3), "third");
    open(QDate(2026, 12, 1));
    append(" typed");
    open(QDate(2026, 12, 3));
    database().execute(QStringLiteral("UPDATE ddJournal SET DiaryEntry = ?, CleanText = 'changed behind' "
                                      "WHERE DayID = ?"),
                       {richText("changed behind"), first});
    append(" and more");
    previousEntry();
    EXPECT_EQ(tabCaptions(), (QStringList{shortDate(QDate(2026, 12, 1)), shortDate(QDate(2026, 12, 3))}));
    EXPECT_EQ(selectedCaption(), shortDate(QDate(2026, 12, 1)));
    EXPECT_EQ(shownText(), "first typed");
    nextEntry();
    EXPECT_EQ(selectedCaption(), shortDate(QDate(2026, 12, 3)));
    EXPECT_EQ(shownText(), "third and more");
    EXPECT_EQ(tabCaptions().size(), 2);
}

// From the last or first day that has a row the entry step tells the user so
// and stays on the day; nothing opens and no row is added.
TEST_F(DayStepsTest, TheLastAndFirstDaysSayTheyAreTheEnd)
{
    addDay(daily, QDate(2026, 11, 2), "first");
    addDay(daily, QDate(2026, 12, 3), "middle");
    addDay(daily, QDate(2026, 12, 20), "last");
    addDay(daily, QDate(2026, 12, 24), "binned after", true);
    addDay(daily, QDate(2026, 10, 1), "binned before", true);
    const struct {
        QDate day;
        bool later;
        const char* ending;
        const char* text;
    } cases[] = {{QDate(2026, 12, 20), true, " is the last day in your database.", "last"},
                 {QDate(2026, 11, 2), false, " is the first day in your database.", "first"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ending);
        closeAll();
        hook_.messages.clear();
        const QStringList before = rows(daily);
        open(c.day);
        c.later ? nextEntry() : previousEntry();
        ASSERT_EQ(hook_.messages.size(), 1u);
        EXPECT_EQ(hook_.messages[0].prompt, shortDate(c.day) + QString::fromLatin1(c.ending));
        EXPECT_EQ(hook_.messages[0].title, "Navigation Cancelled");
        EXPECT_EQ(hook_.messages[0].style, ui::vbInformation | ui::vbOKOnly);
        EXPECT_EQ(tabCaptions(), QStringList{shortDate(c.day)});
        EXPECT_EQ(shownText(), QString::fromLatin1(c.text));
        EXPECT_EQ(rows(daily), before);
    }
}

} // namespace
