#include "support/DiaryEditorFixture.h"

#include "diary/frmCalendar.h"

namespace {

class DiarySwitchTest : public DiaryEditorFixture {
protected:
    static QDate dec(int day) { return QDate(2026, 12, day); }

    QString row(const QDate& date, const QString& text, long rating) const
    {
        return QStringList{date.toString(Qt::ISODate), text, QString(), QString::number(rating)}.join('|');
    }

    // The days the editor holds for a diary, tab or not.
    int heldDays(long diary) const
    {
        int count = 0;
        if (const clsDays* held = gEditDiary->OpenDays())
            for (const clsDays::DayPtr& day : *held) count += day->DiaryID() == diary ? 1 : 0;
        return count;
    }

    bool calendarShown() const
    {
        const frmCalendar* calendar = ui::loadedInstance<frmCalendar>();
        return calendar && calendar->isVisible();
    }

    // The Journal with days 1 and 2 open and typed into, day 2 shown; today,
    // opened when the diary was shown, was closed untouched.
    void openTwoJournalDays()
    {
        change(2, daily);
        closeEntry();
        open(dec(1));
        append("one");
        open(dec(2));
        append("two");
    }
};

// A -> B -> A: leaving the Journal writes its two days and keeps them without
// tabs; Travel opens today; back in the Journal both tabs return with day 2
// shown, and today is not opened there.
TEST_F(DiarySwitchTest, LeavingADiaryKeepsItsDaysAndComingBackShowsThemAgain)
{
    openTwoJournalDays();

    change(2, travel);
    EXPECT_EQ(days(daily), (QStringList{row(dec(1), "one", fair), row(dec(2), "two", fair)}));
    EXPECT_EQ(tabCaptions(), QStringList{shortDate(kToday)});
    EXPECT_EQ(shownText(), QString());
    EXPECT_EQ(main->lblTitle->text(), "Travel -- " + os::longDate(kToday));
    EXPECT_EQ(days(travel), QStringList{row(kToday, "", fair)});
    EXPECT_EQ(heldDays(daily), 2);
    append("bee");

    change(2, daily);
    EXPECT_EQ(tabCaptions(), (QStringList{shortDate(dec(1)), shortDate(dec(2))}));
    EXPECT_EQ(selectedCaption(), shortDate(dec(2)));
    EXPECT_EQ(shownText(), "two");
    EXPECT_EQ(main->lblTitle->text(), "Journal -- " + os::longDate(dec(2)));
    EXPECT_TRUE(main->cmdCloseEntry->isEnabled());
    EXPECT_EQ(days(daily).filter(kToday.toString(Qt::ISODate)), QStringList{});
    EXPECT_EQ(days(travel), QStringList{row(kToday, "bee", fair)});
    clickTab(1);
    EXPECT_EQ(shownText(), "one");
    append(" more");

    // And Travel's today is kept the same way.
    change(2, travel);
    EXPECT_EQ(tabCaptions(), QStringList{shortDate(kToday)});
    EXPECT_EQ(shownText(), "bee");
    EXPECT_EQ(days(daily), (QStringList{row(dec(1), "one more", fair), row(dec(2), "two", fair)}));
    EXPECT_TRUE(hook_.messages.empty());
}

// A -> free-form -> B: the Journal's tabs do not stay under Travel, and its
// days are written; what is typed in Travel never reaches them.
TEST_F(DiarySwitchTest, AFreeFormDiaryBetweenTwoDailyDiariesDoesNotCarryTheTabsAcross)
{
    openTwoJournalDays();
    change(8, freeForm);
    EXPECT_EQ(days(daily), (QStringList{row(dec(1), "one", fair), row(dec(2), "two", fair)}));

    change(2, travel);
    EXPECT_EQ(tabCaptions(), QStringList{shortDate(kToday)});
    EXPECT_EQ(shownText(), QString());
    EXPECT_EQ(main->lblTitle->text(), "Travel -- " + os::longDate(kToday));
    append("bee");
    clickTool(QStringLiteral("mnuSaveAllClose"));
    EXPECT_EQ(days(travel), QStringList{row(kToday, "bee", fair)});
    EXPECT_EQ(days(daily), (QStringList{row(dec(1), "one", fair), row(dec(2), "two", fair)}));

    change(8, freeForm);
    change(2, daily);
    EXPECT_EQ(tabCaptions(), (QStringList{shortDate(dec(1)), shortDate(dec(2))}));
    EXPECT_EQ(shownText(), "two");
    EXPECT_TRUE(hook_.messages.empty());
}

// Showing the diary that is already shown, straight away or after another
// panel, changes nothing: the same tabs, the same day, what was typed.
TEST_F(DiarySwitchTest, ShowingTheSameDiaryAgainChangesNothing)
{
    openTwoJournalDays();
    clickTab(1);
    append(" typed");
    const struct {
        const char* name;
        long panel;
    } routes[] = {{"again at once", 0}, {"after the home page", 1}, {"after the biography", 6}};
    for (const auto& r : routes) {
        SCOPED_TRACE(r.name);
        if (r.panel) change(r.panel);
        change(2, daily);
        EXPECT_EQ(tabCaptions(), (QStringList{shortDate(dec(1)), shortDate(dec(2))}));
        EXPECT_EQ(selectedCaption(), shortDate(dec(1)));
        EXPECT_EQ(shownText(), "one typed");
        EXPECT_EQ(heldDays(daily), 2);
        EXPECT_EQ(days(daily).filter(kToday.toString(Qt::ISODate)), QStringList{});
    }
}

// With every day closed, coming back to the same diary opens nothing.
TEST_F(DiarySwitchTest, ComingBackToTheSameDiaryWithNoDayOpenOpensNothing)
{
    change(2, daily);
    closeEntry();
    ASSERT_EQ(tabCaptions(), QStringList{clsEdit::kNoOpenEntries});
    change(1);
    change(2, daily);
    EXPECT_EQ(tabCaptions(), QStringList{clsEdit::kNoOpenEntries});
    EXPECT_TRUE(rows(daily).isEmpty());
}

// Without the option to open today the box is locked and the calendar shown,
// on the first showing and when the new diary has no kept day; a diary with
// kept days shows them and closes the calendar.
TEST_F(DiarySwitchTest, WithoutTheOptionTheBoxIsLockedAndTheCalendarShown)
{
    gDateOptions->AutoOpenTodayForEdit(false);
    change(2, daily);
    EXPECT_EQ(tabCaptions(), QStringList{clsEdit::kNoOpenEntries});
    EXPECT_FALSE(main->txtDiary->isEnabled());
    EXPECT_TRUE(calendarShown());
    EXPECT_TRUE(rows(daily).isEmpty());

    open(dec(1));
    append("one");
    change(2, travel);
    EXPECT_EQ(tabCaptions(), QStringList{clsEdit::kNoOpenEntries});
    EXPECT_FALSE(main->txtDiary->isEnabled());
    EXPECT_TRUE(calendarShown());
    EXPECT_TRUE(rows(travel).isEmpty());
    EXPECT_EQ(days(daily), QStringList{row(dec(1), "one", fair)});

    change(2, daily);
    EXPECT_EQ(tabCaptions(), QStringList{shortDate(dec(1))});
    EXPECT_TRUE(main->txtDiary->isEnabled());
    EXPECT_EQ(shownText(), "one");
    EXPECT_FALSE(calendarShown());
}

// Release writes the open days of every diary by the empty-day rule: those
// kept from the Journal while Travel is shown too; empty days leave no row.
TEST_F(DiarySwitchTest, ReleaseWritesTheOpenDaysOfEveryDiary)
{
    change(2, daily);
    append("journal today");
    open(dec(3));
    open(dec(4));
    append("four");
    clickTab(1);
    change(2, travel);
    append("travel today");
    open(dec(5));
    open(dec(6));
    append("six");
    typeInto(main->txtDiaryBottom[0], "kw");
    // Day 6 of Travel is shown with what was typed; day 5 was left untouched.

    gEditDiary.reset();
    EXPECT_EQ(days(daily), (QStringList{row(dec(4), "four", fair), row(kToday, "journal today", fair)}));
    EXPECT_EQ(days(travel), (QStringList{"2026-12-06|six|kw|" + QString::number(fair),
                                         row(kToday, "travel today", fair)}));
    EXPECT_TRUE(hook_.messages.empty());
}

} // namespace
