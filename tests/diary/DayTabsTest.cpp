#include "support/DiaryEditorFixture.h"

namespace {

class DayTabsTest : public DiaryEditorFixture {};

TEST_F(DayTabsTest, ShowingTheDiaryOpensTodayAndAnUntouchedDayLeavesNoRow)
{
    change(2, daily);
    ASSERT_TRUE(gEditDiary);
    EXPECT_EQ(tabCaptions(), QStringList{shortDate(kToday)});
    EXPECT_EQ(days(daily), QStringList{"2026-12-10|||" + QString::number(fair)}) << "the new day's row is made at once";
    EXPECT_TRUE(main->cmdCloseEntry->isEnabled());
    EXPECT_EQ(main->lblTitle->text(), "Journal -- " + os::longDate(kToday));
    gEditDiary.reset();
    EXPECT_TRUE(days(daily).isEmpty());
    EXPECT_TRUE(hook_.messages.empty());
}

TEST_F(DayTabsTest, TypedDaysAreWrittenAtReleaseWithTheirKeywordsAndRating)
{
    change(2, daily);
    type("Snow all day");
    typeInto(main->txtDiaryBottom[0], "weather");
    main->cboRatings_RowChosen(3);
    gEditDiary->OpenDayForEdit(shortDate(kToday.addDays(-1)), true);
    type("Quiet");
    EXPECT_EQ(tabCaptions(), (QStringList{shortDate(kToday), shortDate(kToday.addDays(-1))}));
    clickTab(1);
    EXPECT_EQ(main->txtDiary->Text().trimmed(), "Snow all day");
    EXPECT_EQ(main->txtDiaryBottom[0]->text(), "weather");
    gEditDiary.reset();
    EXPECT_EQ(days(daily), (QStringList{"2026-12-09|Quiet||" + QString::number(fair),
                                        "2026-12-10|Snow all day|weather|" + QString::number(good)}));
    EXPECT_TRUE(hook_.messages.empty());
}

} // namespace
