// A text whose row the other copy of the program removed while it was open
// here: what was typed here is stored again, in a row of its own; a text
// only shown here is not brought back; and when the row cannot be added
// again the user is told and nothing typed is lost. A row the other copy
// moved to the recycle bin is brought back out the same way.
#include "support/SecondCopyFixture.h"

namespace {

class SecondCopyRemovedRowTest : public SecondCopy, public testing::WithParamInterface<Editor> {
protected:
    // The second copy removes the text for good.
    void removeInSecondCopy(Editor editor)
    {
        inSecondCopy(editor, QString(), QStringLiteral("RemovesTheText"));
        ASSERT_TRUE(stored(editor).isEmpty());
    }
};

TEST_P(SecondCopyRemovedRowTest, TextTypedHereIsAddedAgainAndSavedFromThenOn)
{
    const Editor editor = GetParam();
    seed(editor);
    openAndType(editor, QStringLiteral(" A-one"));
    removeInSecondCopy(editor);
    hook_.messages.clear();

    pressCtrlS();
    EXPECT_TRUE(hook_.messages.empty()) << hook_.messages.front().prompt.toStdString();
    EXPECT_EQ(stored(editor), QStringList{QStringLiteral("Stored A-one")});

    // The row added again is the one the next save writes.
    typeAtEnd(editor, QStringLiteral(" again"));
    pressCtrlS();
    EXPECT_TRUE(hook_.messages.empty()) << hook_.messages.front().prompt.toStdString();
    EXPECT_EQ(stored(editor), QStringList{QStringLiteral("Stored A-one again")});
    EXPECT_TRUE(recoveryFiles().isEmpty());

    // Where the editor's panel finds it.
    switch (editor) {
    case Editor::DailyDiary: EXPECT_EQ(rows(daily), QStringList{QStringLiteral("2026-12-10|Stored A-one again|")}); break;
    case Editor::FreeForm:
        EXPECT_EQ(database().scalar(QStringLiteral("SELECT NodeKey FROM ffGarden")).asText(), QStringLiteral("Ch1"));
        break;
    case Editor::Lists:
        EXPECT_EQ(database()
                      .scalar(QStringLiteral("SELECT COUNT(*) FROM LISTS WHERE UserID = ? AND Caption = 'Shopping' "
                                             "AND PendingDelete = 0"),
                              {user})
                      .toLong(),
                  1);
        break;
    case Editor::Biography:
    case Editor::Scrapbook:
        EXPECT_EQ(database().scalar(QStringLiteral("SELECT UserID FROM %1").arg(tableOf(editor))).toLong(), user);
        break;
    }
}

TEST_P(SecondCopyRemovedRowTest, ATextOnlyShownHereIsNotBroughtBack)
{
    const Editor editor = GetParam();
    seed(editor);
    openAndType(editor, QString());
    removeInSecondCopy(editor);
    hook_.messages.clear();

    clickInto(editor);
    pressCtrlS();
    exitProgram();
    EXPECT_TRUE(hook_.messages.empty()) << hook_.messages.front().prompt.toStdString();
    EXPECT_TRUE(stored(editor).isEmpty());
    EXPECT_TRUE(recoveryFiles().isEmpty());
}

TEST_P(SecondCopyRemovedRowTest, ARowThatCannotBeAddedAgainIsToldAndTheTextKept)
{
    const Editor editor = GetParam();
    seed(editor);
    openAndType(editor, QStringLiteral(" A-one"));
    removeInSecondCopy(editor);
    // This copy cannot add rows to the table.
    database().execute(QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE INSERT ON main.%1 BEGIN "
                                      "SELECT RAISE(ABORT, 'database or disk is full'); END")
                           .arg(tableOf(editor)));
    hook_.messages.clear();

    pressCtrlS();
    ASSERT_EQ(hook_.messages.size(), 1u) << "the user is told";
    EXPECT_EQ(hook_.messages[0].style & 0xF, ui::vbOKOnly);
    EXPECT_EQ(boxOf(editor)->Text().trimmed(), QStringLiteral("Stored A-one")) << "the text stays";

    // At exit the text goes to a recovery file.
    hook_.messages.clear();
    hook_.answers.push_back(ui::vbCancel);
    exitProgram();
    ASSERT_EQ(hook_.messages.size(), 1u);
    EXPECT_EQ(hook_.messages[0].style & 0xF, ui::vbRetryCancel);
    ASSERT_EQ(recoveryFiles().size(), 1);
    EXPECT_TRUE(recovered().contains(QStringLiteral("Stored A-one"))) << recovered().toStdString();
    EXPECT_TRUE(stored(editor).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(EveryEditor, SecondCopyRemovedRowTest, testing::ValuesIn(kEveryEditor),
                         [](const testing::TestParamInfo<Editor>& info) { return std::string(nameOf(info.param)); });

// A day or a list the other copy moved to the recycle bin while it was open
// here: what was typed here brings it back out of the bin, with the text, and
// the user is told; a text only shown here leaves it in the bin.
class SecondCopyBinned : public SecondCopy {
protected:
    void binInSecondCopy(Editor editor)
    {
        inSecondCopy(editor, QString(), QStringLiteral("BinsTheText"));
        ASSERT_EQ(binState(editor).left(2), QStringLiteral("1|"));
    }
    // The row's recycle-bin flag and date, "flag|date".
    QString binState(Editor editor)
    {
        return database()
            .scalar(QStringLiteral("SELECT group_concat(PendingDelete || '|' || IFNULL(DateDelete, ''), ' ') FROM %1")
                        .arg(tableOf(editor)))
            .asText();
    }
};

class SecondCopyBinnedRowTest : public SecondCopyBinned, public testing::WithParamInterface<Editor> {};
class SecondCopyBinnedDayTest : public SecondCopyBinned {};

TEST_P(SecondCopyBinnedRowTest, TextTypedHereBringsItBackOutOfTheBinAndSaysSo)
{
    const Editor editor = GetParam();
    seed(editor);
    openAndType(editor, QStringLiteral(" A-one"));
    binInSecondCopy(editor);
    hook_.messages.clear();

    pressCtrlS();
    ASSERT_EQ(hook_.messages.size(), 1u) << "the user is told";
    const QString told = hook_.messages[0].prompt;
    EXPECT_TRUE(told.contains(QStringLiteral("moved to the recycle bin by another copy"))) << told.toStdString();
    EXPECT_TRUE(told.contains(editor == Editor::Lists ? QStringLiteral("The list \"Shopping\"")
                                                      : QStringLiteral("Thursday, December 10, 2026")))
        << told.toStdString();
    EXPECT_EQ(hook_.messages[0].style & 0xF, ui::vbOKOnly);
    EXPECT_EQ(stored(editor), QStringList{QStringLiteral("Stored A-one")});
    EXPECT_EQ(binState(editor), QStringLiteral("0|")) << "out of the bin, its date of deletion gone";

    // Out of the bin, the next save has nothing more to tell.
    typeAtEnd(editor, QStringLiteral(" again"));
    pressCtrlS();
    EXPECT_EQ(hook_.messages.size(), 1u) << hook_.messages.back().prompt.toStdString();
    EXPECT_EQ(stored(editor), QStringList{QStringLiteral("Stored A-one again")});
    EXPECT_EQ(binState(editor), QStringLiteral("0|"));
    EXPECT_TRUE(recoveryFiles().isEmpty());
    if (editor == Editor::DailyDiary) {
        EXPECT_EQ(rows(daily), QStringList{QStringLiteral("2026-12-10|Stored A-one again|")});
    }
}

TEST_P(SecondCopyBinnedRowTest, ATextOnlyShownHereStaysInTheBin)
{
    const Editor editor = GetParam();
    seed(editor);
    openAndType(editor, QString());
    binInSecondCopy(editor);
    const QString binned = binState(editor);
    hook_.messages.clear();

    clickInto(editor);
    pressCtrlS();
    exitProgram();
    EXPECT_TRUE(hook_.messages.empty()) << hook_.messages.front().prompt.toStdString();
    EXPECT_EQ(binState(editor), binned);
    EXPECT_EQ(stored(editor), QStringList{QStringLiteral("Stored")});
}

// A day the other copy moved to the recycle bin and then began again for the
// same date: a day is its date, so the day here meets the new row as a row
// changed by the other copy (the user keeps one text, the other goes to a
// recovery file), and the binned row stays in the bin.
TEST_F(SecondCopyBinnedDayTest, ADayBegunAgainForTheDateIsMetInsteadOfTheBinnedOne)
{
    seed(Editor::DailyDiary);
    openAndType(Editor::DailyDiary, QStringLiteral(" A-one"));
    binInSecondCopy(Editor::DailyDiary);
    addDay(daily, kToday, QStringLiteral("B-one"));
    hook_.messages.clear();
    hook_.answers.push_back(ui::vbYes);

    pressCtrlS();
    ASSERT_EQ(hook_.messages.size(), 1u) << "one question";
    EXPECT_TRUE(hook_.messages[0].prompt.contains(QStringLiteral("changed by another copy of Quillory")))
        << hook_.messages[0].prompt.toStdString();
    EXPECT_EQ(rows(daily), (QStringList{QStringLiteral("2026-12-10|Stored|bin"),
                                        QStringLiteral("2026-12-10|Stored A-one|")}));
    EXPECT_TRUE(recovered().contains(QStringLiteral("B-one"))) << recovered().toStdString();
}

INSTANTIATE_TEST_SUITE_P(BinnedRows, SecondCopyBinnedRowTest, testing::Values(Editor::DailyDiary, Editor::Lists),
                         [](const testing::TestParamInfo<Editor>& info) { return std::string(nameOf(info.param)); });

// Both copies open today, new and empty; the other copy exits untouched and
// its empty row goes. What is typed here is saved on every way, and closing
// the tab keeps it.
class SecondCopyRemovedDayTest : public SecondCopy, public testing::WithParamInterface<Way> {};

TEST_P(SecondCopyRemovedDayTest, ADayTheOtherCopyLeftEmptyIsSavedWithItsText)
{
    change(2, daily);
    ASSERT_EQ(rows(daily), QStringList{QStringLiteral("2026-12-10||")});
    inSecondCopy(Editor::DailyDiary, QString(), QStringLiteral("OpensTheTextAndExits"), {{kChildFinds, QString()}});
    ASSERT_TRUE(rows(daily).isEmpty()) << "the other copy's exit removed the empty day";
    append(QStringLiteral("B-one"));
    hook_.messages.clear();

    saveBy(GetParam(), Editor::DailyDiary);

    EXPECT_TRUE(hook_.messages.empty()) << hook_.messages.front().prompt.toStdString();
    EXPECT_EQ(rows(daily), QStringList{QStringLiteral("2026-12-10|B-one|")});
    EXPECT_TRUE(recoveryFiles().isEmpty());
    if (GetParam() == Way::CloseTab) {
        EXPECT_EQ(tabCaptions(), QStringList{clsEdit::kNoOpenEntries});
    }
}

INSTANTIATE_TEST_SUITE_P(EveryWay, SecondCopyRemovedDayTest,
                         testing::Values(Way::CtrlS, Way::PanelSwitch, Way::CloseTab, Way::Exit),
                         [](const testing::TestParamInfo<Way>& info) { return std::string(nameOf(info.param)); });

} // namespace
