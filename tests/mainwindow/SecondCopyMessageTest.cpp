// No copy of the program holds the database's write lock while its user
// reads a message: the other copy saves meanwhile.
#include "support/SecondCopyFixture.h"

namespace {

// A day's write fails while the other copy saves: the failure is told with
// the write lock given back, so the other copy's save goes through. The
// write fails at once, or after the user chose to keep this copy's text over
// the other copy's.
class SecondCopyMessageTest : public SecondCopy, public testing::WithParamInterface<bool> {};

TEST_P(SecondCopyMessageTest, TheOtherCopySavesWhileAFailedWriteIsTold)
{
    const bool afterQuestion = GetParam();
    seed(Editor::Lists);
    addDay(daily, kToday, QStringLiteral("Stored"));
    openAndType(Editor::DailyDiary, QStringLiteral(" A-one"));
    if (afterQuestion) {
        inSecondCopy(Editor::DailyDiary, QStringLiteral(" B-one"));
        hook_.answers.push_back(ui::vbYes);
        hook_.whileDialogOpen.push_back([] {});
    }
    // This copy's writes of the day fail.
    database().execute(QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE UPDATE ON main.ddJournal BEGIN "
                                      "SELECT RAISE(ABORT, 'database or disk is full'); END"));
    hook_.messages.clear();
    bool childRan = false;
    hook_.whileDialogOpen.push_back([&] {
        childRan = true;
        inSecondCopy(Editor::Lists, QStringLiteral(" B-two"));
    });

    clickTool(QStringLiteral("mnuSaveCurrentClose"));

    ASSERT_EQ(hook_.messages.size(), afterQuestion ? 2u : 1u);
    EXPECT_EQ(hook_.messages.back().style & 0xF, ui::vbOKOnly);
    EXPECT_TRUE(childRan);
    EXPECT_EQ(stored(Editor::Lists), QStringList{QStringLiteral("Stored B-two")}) << "the other copy saved";
    EXPECT_EQ(tabCaptions(), QStringList{shortDate(kToday)}) << "the day stays open";
    EXPECT_EQ(shownText(), QStringLiteral("Stored A-one"));
}

INSTANTIATE_TEST_SUITE_P(AtOnceAndAfterTheQuestion, SecondCopyMessageTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "AfterKeepingMine" : "AtOnce");
                         });

} // namespace
