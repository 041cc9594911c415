// A text shown but not changed in one copy of the program: whatever that
// copy saves, on any of the user's ways, it neither asks nor writes, and the
// other copy's text stays as that copy saved it.
#include "support/SecondCopyFixture.h"

namespace {

struct Case {
    Editor editor;
    Way way;
};

class SecondCopyUntouchedTest : public SecondCopy, public testing::WithParamInterface<Case> {};

TEST_P(SecondCopyUntouchedTest, ATextOnlyShownHereKeepsWhatTheOtherCopySaved)
{
    const Case c = GetParam();
    seed(c.editor);
    openAndType(c.editor, QString());
    inSecondCopy(c.editor, QStringLiteral(" B-one"));
    const auto theirs = storedRows(c.editor);
    ASSERT_EQ(stored(c.editor), QStringList{QStringLiteral("Stored B-one")});
    hook_.messages.clear();

    saveBy(c.way, c.editor);

    EXPECT_TRUE(hook_.messages.empty()) << hook_.messages.front().prompt.toStdString();
    EXPECT_EQ(storedRows(c.editor), theirs) << "nothing written over the other copy's text";
    EXPECT_TRUE(recoveryFiles().isEmpty());
    // The daily diary shows what is stored now.
    if (c.editor == Editor::DailyDiary && c.way == Way::CtrlS) {
        EXPECT_EQ(shownText(), QStringLiteral("Stored B-one"));
    }
    if (c.editor == Editor::DailyDiary && c.way == Way::PanelSwitch) {
        change(2, daily);
        EXPECT_EQ(shownText(), QStringLiteral("Stored B-one"));
    }
}

TEST_P(SecondCopyUntouchedTest, ATextOnlyShownIsNotWritten)
{
    const Case c = GetParam();
    seed(c.editor);
    openAndType(c.editor, QString());
    const auto before = storedRows(c.editor);
    hook_.messages.clear();

    saveBy(c.way, c.editor);

    EXPECT_TRUE(hook_.messages.empty()) << hook_.messages.front().prompt.toStdString();
    EXPECT_EQ(storedRows(c.editor), before) << "not even its date of change";
}

std::vector<Case> everyCase()
{
    std::vector<Case> cases;
    for (Editor e : kEveryEditor)
        for (Way w : {Way::CtrlS, Way::PanelSwitch, Way::CloseTab, Way::Exit})
            // Only the daily diary has tabs to close.
            if (w != Way::CloseTab || e == Editor::DailyDiary) cases.push_back({e, w});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryEditorAndWay, SecondCopyUntouchedTest, testing::ValuesIn(everyCase()),
                         [](const testing::TestParamInfo<Case>& info) {
                             return std::string(nameOf(info.param.editor)) + "_" + nameOf(info.param.way);
                         });

// Today opened empty in both copies; the other copy types into it and saves.
// This copy, where nothing was typed, neither asks nor deletes the row.
class SecondCopyNewDayTest : public SecondCopy, public testing::WithParamInterface<Way> {};

TEST_P(SecondCopyNewDayTest, ADayOpenedEmptyHereKeepsWhatTheOtherCopyTyped)
{
    change(2, daily);
    ASSERT_EQ(tabCaptions(), QStringList{shortDate(kToday)});
    ASSERT_EQ(rows(daily), QStringList{QStringLiteral("2026-12-10||")}) << "the new day's row";
    inSecondCopy(Editor::DailyDiary, QStringLiteral("B-one"), QStringLiteral("OpensTheTextTypesAndSaves"),
                 {{kChildFinds, QString()}});
    hook_.messages.clear();

    saveBy(GetParam(), Editor::DailyDiary);

    EXPECT_TRUE(hook_.messages.empty()) << hook_.messages.front().prompt.toStdString();
    EXPECT_EQ(rows(daily), QStringList{QStringLiteral("2026-12-10|B-one|")});
    EXPECT_TRUE(recoveryFiles().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(EveryWay, SecondCopyNewDayTest,
                         testing::Values(Way::CtrlS, Way::PanelSwitch, Way::CloseTab, Way::Exit),
                         [](const testing::TestParamInfo<Way>& info) { return std::string(nameOf(info.param)); });

} // namespace
