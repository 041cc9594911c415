#include "ExplorerFixture.h"

#include "diary/clsColor.h"

namespace {

// Colouring calendars of their own, for the Journal as the current diary.
class ColorTest : public ExplorerFixture {
protected:
    void SetUp() override
    {
        ExplorerFixture::SetUp();
        gConductor->CurrentDiaryID(daily);
        aboveAverage = addRating(QStringLiteral("Above Average"), 0x00FFFF);
        month.resize(700, 600);
        year.resize(900, 700);
    }

    QString errorLog() const { return readFile(QStringLiteral("error.log")); }

    // A cell as "style set|caption|tag".
    static QString cell(const ui::CalendarView& view, const QDate& date)
    {
        const ui::CalendarDayCell c = view.Cell(date);
        return c.styleSet + "|" + c.caption + "|" + (c.tag.isValid() ? c.tag.toString() : QStringLiteral("-"));
    }
    void showMonth(int yearNumber, int monthNumber, bool addSets)
    {
        month.SetShownDate(QDate(yearNumber, monthNumber, 1));
        clsColor().ColorDays(month, addSets);
    }

    ui::MonthCalendar month;
    ui::YearCalendar year;
    long aboveAverage = 0;
};

// Each day of the month shown gets its rating's style set, its trimmed
// keywords and its DayID; the days just outside the month and the days in
// the recycle bin get nothing.
TEST_F(ColorTest, TheMonthShowsItsDaysFromTheFirstToTheLast)
{
    const long first = addEntry(daily, QDate(2026, 3, 1), aboveAverage, QStringLiteral("  walk in the park "));
    const long last = addEntry(daily, QDate(2026, 3, 31), good, db::Value());
    const long blank = addEntry(daily, QDate(2026, 3, 12), fair, QStringLiteral("   "));
    const long feb = addEntry(daily, QDate(2026, 2, 28), bad, QStringLiteral("end of February"));
    addEntry(daily, QDate(2026, 4, 1), bad, QStringLiteral("April"));
    addEntry(daily, QDate(2026, 3, 20), bad, QStringLiteral("binned"), true);
    addEntry(travel, QDate(2026, 3, 21), bad, QStringLiteral("another diary"));

    showMonth(2026, 2, true);
    EXPECT_EQ(cell(month, QDate(2026, 2, 28)), "Bad|end of February|" + QString::number(feb));
    EXPECT_EQ(cell(month, QDate(2026, 3, 1)), "||-") << "1 March is not February's";

    showMonth(2026, 3, false);
    EXPECT_EQ(cell(month, QDate(2026, 3, 1)), "AboveAverage|walk in the park|" + QString::number(first));
    EXPECT_EQ(cell(month, QDate(2026, 3, 31)), "Good||" + QString::number(last)) << "Null keywords";
    EXPECT_EQ(cell(month, QDate(2026, 3, 12)), "Fair||" + QString::number(blank)) << "blank keywords";
    EXPECT_EQ(cell(month, QDate(2026, 4, 1)), "||-");
    EXPECT_EQ(cell(month, QDate(2026, 3, 20)), "||-");
    EXPECT_EQ(cell(month, QDate(2026, 3, 21)), "||-");
    EXPECT_TRUE(errorLog().isEmpty());
}

// December's range ends before the first of January of the next year.
TEST_F(ColorTest, DecemberEndsBeforeTheNextYear)
{
    const long last = addEntry(daily, QDate(2026, 12, 31), good, QStringLiteral("eve"));
    addEntry(daily, QDate(2027, 1, 1), bad, QStringLiteral("new year"));
    addEntry(daily, QDate(2026, 11, 30), bad, QStringLiteral("November"));
    showMonth(2026, 12, true);
    EXPECT_EQ(cell(month, QDate(2026, 12, 31)), "Good|eve|" + QString::number(last));
    EXPECT_EQ(cell(month, QDate(2027, 1, 1)), "||-");
    EXPECT_EQ(cell(month, QDate(2026, 11, 30)), "||-");
}

// The year view colours every day of its year, 1 January and 31 December
// included, and no caption.
TEST_F(ColorTest, TheYearShowsItsDaysFromNewYearToNewYearsEve)
{
    const long newYear = addEntry(daily, QDate(2026, 1, 1), bad, QStringLiteral("resolutions"));
    const long eve = addEntry(daily, QDate(2026, 12, 31), aboveAverage);
    const long leap = addEntry(daily, QDate(2026, 2, 28), fair);
    addEntry(daily, QDate(2025, 12, 31), good);
    addEntry(daily, QDate(2027, 1, 1), good);
    year.SetShownDate(QDate(2026, 6, 1));
    clsColor().ColorYears(year, true);
    EXPECT_EQ(cell(year, QDate(2026, 1, 1)), "Bad||" + QString::number(newYear));
    EXPECT_EQ(cell(year, QDate(2026, 12, 31)), "AboveAverage||" + QString::number(eve));
    EXPECT_EQ(cell(year, QDate(2026, 2, 28)), "Fair||" + QString::number(leap));
    EXPECT_EQ(cell(year, QDate(2025, 12, 31)), "||-");
    EXPECT_EQ(cell(year, QDate(2027, 1, 1)), "||-");
}

// A rating that no longer exists (or none at all) leaves the day uncoloured;
// its DayID is still there for opening and deleting.
TEST_F(ColorTest, UnknownAndMissingRatingsGiveNoColour)
{
    const long unknown = addEntry(daily, QDate(2026, 5, 4), 9999, QStringLiteral("lost rating"));
    const long none = addEntry(daily, QDate(2026, 5, 5), db::Value());
    database().execute("UPDATE USER_RATINGS SET PendingDelete = 1 WHERE ID = ?", {good});
    gRatings = std::make_unique<clsRatings>();
    const long binnedRating = addEntry(daily, QDate(2026, 5, 6), good);
    showMonth(2026, 5, true);
    EXPECT_EQ(cell(month, QDate(2026, 5, 4)), "|lost rating|" + QString::number(unknown));
    EXPECT_EQ(cell(month, QDate(2026, 5, 5)), "||" + QString::number(none));
    EXPECT_EQ(cell(month, QDate(2026, 5, 6)), "||" + QString::number(binnedRating));
    EXPECT_FALSE(month.HasStyleSet("Good"));
    year.SetShownDate(QDate(2026, 5, 1));
    clsColor().ColorYears(year, true);
    EXPECT_EQ(cell(year, QDate(2026, 5, 5)), "||" + QString::number(none));
}

// Colouring again first clears every cell of the month or year: a day
// deleted or changed meanwhile keeps no colour, keywords or DayID of before.
TEST_F(ColorTest, ColouringAgainClearsStaleColoursKeywordsAndTags)
{
    const long gone = addEntry(daily, QDate(2026, 7, 14), good, QStringLiteral("fireworks"));
    const long kept = addEntry(daily, QDate(2026, 7, 31), bad, QStringLiteral("heat"));
    showMonth(2026, 7, true);
    year.SetShownDate(QDate(2026, 7, 1));
    clsColor().ColorYears(year, true);
    ASSERT_EQ(cell(month, QDate(2026, 7, 14)), "Good|fireworks|" + QString::number(gone));

    database().execute("DELETE FROM ddJournal WHERE DayID = ?", {gone});
    database().execute("UPDATE ddJournal SET Caption = 'cool', RatingID = ? WHERE DayID = ?", {fair, kept});
    showMonth(2026, 7, false);
    clsColor().ColorYears(year, false);
    EXPECT_EQ(cell(month, QDate(2026, 7, 14)), "||-");
    EXPECT_EQ(cell(month, QDate(2026, 7, 31)), "Fair|cool|" + QString::number(kept));
    EXPECT_EQ(cell(year, QDate(2026, 7, 14)), "||-");
    EXPECT_EQ(cell(year, QDate(2026, 7, 31)), "Fair||" + QString::number(kept));

    // A month without days ends with every cell cleared, quietly.
    database().execute("DELETE FROM ddJournal");
    showMonth(2026, 7, false);
    for (int day = 1; day <= 31; ++day) EXPECT_EQ(cell(month, QDate(2026, 7, day)), "||-") << day;
    EXPECT_TRUE(errorLog().isEmpty());
}

// The style sets: one per rating in the ratings' colours (names without
// blanks), then "DEF_SS" in the button face's colour; built again on demand.
TEST_F(ColorTest, StyleSetsFollowTheRatings)
{
    for (bool yearView : {false, true}) {
        SCOPED_TRACE(yearView);
        ui::CalendarView& view = yearView ? static_cast<ui::CalendarView&>(year) : month;
        view.AddStyleSet("Leftover");
        if (yearView)
            clsColor().AddStyleSetsYear(year);
        else
            clsColor().AddStyleSets(month);
        EXPECT_EQ(view.StyleSetNames(), (QStringList{"AboveAverage", "Bad", "DEF_SS", "Fair", "Good"}));
        EXPECT_EQ(view.StyleSetBackColor("Bad"), 0x0000FF);
        EXPECT_EQ(view.StyleSetBackColor("AboveAverage"), 0x00FFFF);
        EXPECT_EQ(view.StyleSetBackColor("DEF_SS"), static_cast<qint32>(0x8000000F));
    }
    // An account without ratings still gets "DEF_SS".
    database().execute("DELETE FROM USER_RATINGS");
    clsColor().AddStyleSets(month);
    EXPECT_EQ(month.StyleSetNames(), QStringList{"DEF_SS"});
}

// A diary that is not one of the account's daily diaries colours nothing;
// the failure is logged, not shown.
TEST_F(ColorTest, AFreeFormDiaryIsLoggedAndLeavesTheViewCleared)
{
    addEntry(daily, QDate(2026, 8, 8), good);
    showMonth(2026, 8, true);
    ASSERT_EQ(month.Cell(QDate(2026, 8, 8)).styleSet, "Good");
    gConductor->CurrentDiaryID(freeForm);
    showMonth(2026, 8, false);
    EXPECT_EQ(cell(month, QDate(2026, 8, 8)), "||-");
    EXPECT_TRUE(errorLog().contains("clsColor.ColorDays"));
    EXPECT_TRUE(hook_.messages.empty());
}

} // namespace
