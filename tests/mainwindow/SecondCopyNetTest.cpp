// Two running copies of the program on one program folder, where what one
// copy saved could drop out of the other's view: a day added again meets the
// row the other copy made for its date; a day's keywords and rating changed
// only in the other copy are kept without a question; a free-form item the
// other copy removed from its tree goes back into the tree with its text.
// The other copy is this test program run again as a child process.
#include "support/ChildCopy.h"
#include "support/SecondCopyFixture.h"

namespace {

// What the other copy is asked to do, in its environment.
const char* const kNodeText = "QUILLORY_NET_NODE_TEXT";

// The other copy: run only as the child of a test below.
class SecondCopyNetChild : public SecondCopy {
protected:
    void SetUp() override
    {
        if (!ChildCopy::IsChild()) GTEST_SKIP() << "runs only as the other copy of a test";
        SecondCopy::SetUp();
        // Its own folder was laid out as the first copy's, with the same
        // account and diaries; from here on it works on the first's.
        ChildCopy::WorkOnParentsFolder(folder_);
        gDiaryMgr->EnumerateDiaries(true);
    }
};

// Removes a node of the garden's tree with the Delete key, confirmed, and
// exits, which stores the tree.
TEST_F(SecondCopyNetChild, RemovesANode)
{
    ASSERT_TRUE(openRoses());
    QTreeWidget* tree = main->tvwFreeForm->Widget();
    const QList<QTreeWidgetItem*> found =
        tree->findItems(qEnvironmentVariable(kNodeText), Qt::MatchRecursive | Qt::MatchExactly, 0);
    ASSERT_EQ(found.size(), 1);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(found.first()).center());
    gUserOptions->ConfirmDeletes(true);
    hook_.answers.push_back(ui::vbYes);
    QTest::keyClick(tree, Qt::Key_Delete);
    exitProgram();
    EXPECT_FALSE(database()
                     .scalar(QStringLiteral("SELECT TreeData FROM DIARY_TREE_STRUCTURE"))
                     .asText()
                     .contains(QStringLiteral("Roses")));
}

// A day's identity is its date. Both copies showed today, new and empty;
// the other copy exited untouched (its empty row went), started again, and
// typed and saved today: a new row for the date. This copy's save meets
// that row as a change made elsewhere, and the date keeps one row.
enum class Here { Untouched, KeepMine, KeepTheirs };

struct AgainCase {
    Here here;
    Way way;
};

class SecondCopyDayAddedAgainTest : public SecondCopy, public testing::WithParamInterface<AgainCase> {};

TEST_P(SecondCopyDayAddedAgainTest, TheDateKeepsOneRow)
{
    const AgainCase c = GetParam();
    change(2, daily);
    ASSERT_EQ(rows(daily), QStringList{QStringLiteral("2026-12-10||")});
    inSecondCopy(Editor::DailyDiary, QString(), QStringLiteral("OpensTheTextAndExits"), {{kChildFinds, QString()}});
    ASSERT_TRUE(rows(daily).isEmpty());
    inSecondCopy(Editor::DailyDiary, QStringLiteral("B-one"), QStringLiteral("OpensTheTextTypesAndSaves"),
                 {{kChildFinds, QString()}});
    ASSERT_EQ(rows(daily), QStringList{QStringLiteral("2026-12-10|B-one|")});
    hook_.messages.clear();

    if (c.here == Here::Untouched) {
        // Nothing typed here: the day takes the other copy's text.
        saveBy(c.way, Editor::DailyDiary);
        EXPECT_TRUE(hook_.messages.empty()) << hook_.messages.front().prompt.toStdString();
        EXPECT_EQ(rows(daily), QStringList{QStringLiteral("2026-12-10|B-one|")});
        EXPECT_EQ(shownText(), QStringLiteral("B-one"));
        EXPECT_TRUE(recoveryFiles().isEmpty());
        return;
    }

    append(QStringLiteral("A-one"));
    const bool keepMine = c.here == Here::KeepMine;
    hook_.answers.push_back(keepMine ? ui::vbYes : ui::vbNo);
    saveBy(c.way, Editor::DailyDiary);

    ASSERT_EQ(hook_.messages.size(), 1u) << "one question, and no failure";
    EXPECT_TRUE(hook_.messages[0].prompt.contains(QStringLiteral("changed by another copy of Quillory")))
        << hook_.messages[0].prompt.toStdString();
    const QString kept = keepMine ? QStringLiteral("A-one") : QStringLiteral("B-one");
    const QString aside = keepMine ? QStringLiteral("B-one") : QStringLiteral("A-one");
    EXPECT_EQ(rows(daily), QStringList{QStringLiteral("2026-12-10|%1|").arg(kept)});
    ASSERT_EQ(recoveryFiles().size(), 1);
    EXPECT_TRUE(recovered().contains(aside)) << recovered().toStdString();
    if (c.way != Way::CtrlS) return;

    // The day's next save writes the same row, without a question.
    EXPECT_EQ(shownText(), kept);
    append(QStringLiteral(" again"));
    hook_.messages.clear();
    pressCtrlS();
    EXPECT_TRUE(hook_.messages.empty()) << hook_.messages.front().prompt.toStdString();
    EXPECT_EQ(rows(daily), QStringList{QStringLiteral("2026-12-10|%1 again|").arg(kept)});
}

std::string againName(const testing::TestParamInfo<AgainCase>& info)
{
    const char* here[] = {"Untouched", "KeepMine", "KeepTheirs"};
    return std::string(here[static_cast<int>(info.param.here)]) + "_" + nameOf(info.param.way);
}

const AgainCase kAgainCases[] = {{Here::Untouched, Way::CtrlS},
                                 {Here::KeepMine, Way::CtrlS},
                                 {Here::KeepTheirs, Way::CtrlS},
                                 {Here::KeepMine, Way::CloseTab}};

INSTANTIATE_TEST_SUITE_P(EachMeeting, SecondCopyDayAddedAgainTest, testing::ValuesIn(kAgainCases), againName);

// A day's text, keywords and rating are its parts: a part changed only in
// the other copy is kept, without a question, beside what was changed here.
struct PartsCase {
    const char* name;
    bool keywordsHere;  // this copy types keywords (else text)
    QString expected;   // the day's row afterwards: "text|keywords|rating"
};

class SecondCopyDayPartsTest : public SecondCopy, public testing::WithParamInterface<PartsCase> {};

TEST_P(SecondCopyDayPartsTest, APartChangedOnlyInTheOtherCopyIsKeptWithoutAQuestion)
{
    const PartsCase c = GetParam();
    seed(Editor::DailyDiary);
    openAndType(Editor::DailyDiary, c.keywordsHere ? QString() : QStringLiteral(" A-one"));
    if (c.keywordsHere) typeInto(main->txtDiaryBottom[0], QStringLiteral("rain"));
    // The other copy changes what this one did not.
    if (c.keywordsHere)
        inSecondCopy(Editor::DailyDiary, QStringLiteral(" B-one"));
    else
        inSecondCopy(Editor::DailyDiary, QString(), QStringLiteral("OpensTheTextTypesAndSaves"),
                     {{kChildKeywords, QStringLiteral("sun, sea")}, {kChildRating, QStringLiteral("Bad")}});
    hook_.messages.clear();

    clickInto(Editor::DailyDiary);
    pressCtrlS();

    EXPECT_TRUE(hook_.messages.empty()) << hook_.messages.front().prompt.toStdString();
    const QString expected = QString(c.expected).replace(QStringLiteral("BAD"), QString::number(bad))
                                 .replace(QStringLiteral("GOOD"), QString::number(good));
    EXPECT_EQ(days(daily), QStringList{QStringLiteral("2026-12-10|") + expected});
    EXPECT_TRUE(recoveryFiles().isEmpty());
    // The editor shows the day as stored.
    const QStringList parts = QString(c.expected).split(QLatin1Char('|'));
    EXPECT_EQ(shownText(), parts[0]);
    EXPECT_EQ(main->txtDiaryBottom[0]->text(), parts[1]);
    EXPECT_EQ(main->cboRatings->currentText(), parts[2] == QStringLiteral("BAD") ? QStringLiteral("Bad")
                                                                                 : QStringLiteral("Good"));
}

INSTANTIATE_TEST_SUITE_P(
    EitherPart, SecondCopyDayPartsTest,
    testing::Values(PartsCase{"TextHereKeywordsAndRatingThere", false, QStringLiteral("Stored A-one|sun, sea|BAD")},
                    PartsCase{"KeywordsHereTextThere", true, QStringLiteral("Stored B-one|rain|GOOD")}),
    [](const testing::TestParamInfo<PartsCase>& info) { return std::string(info.param.name); });

// A free-form item open here, which the other copy removed from the tree
// (or removed the folder that held it) and stored: what is typed here is
// saved, and the item goes back into the tree, the user told.
struct RemovedCase {
    const char* name;
    bool inFolder;       // Roses is in the folder "Beds"
    const char* removed; // the node the other copy removes
};

class SecondCopyRemovedItemTest : public SecondCopy, public testing::WithParamInterface<RemovedCase> {
protected:
    QString storedTree()
    {
        return database().scalar(QStringLiteral("SELECT TreeData FROM DIARY_TREE_STRUCTURE")).asText();
    }
};

TEST_P(SecondCopyRemovedItemTest, TheItemGoesBackIntoTheTreeWithItsText)
{
    const RemovedCase c = GetParam();
    seed(Editor::FreeForm);
    if (c.inFolder)
        database().execute(QStringLiteral("UPDATE DIARY_TREE_STRUCTURE SET TreeData = ?"),
                           {QStringLiteral(",Garden|R1\r\nR1,Beds|Ch2\r\nCh2,Roses%|Ch1\r\n")});
    openAndType(Editor::FreeForm, QStringLiteral(" A-one"));
    const ChildCopy::Run run = ChildCopy::Start(QStringLiteral("SecondCopyNetChild.RemovesANode"), folder_,
                                                {{QString::fromLatin1(kNodeText), QString::fromLatin1(c.removed)}});
    ASSERT_TRUE(run.Passed()) << run.output.toStdString();
    ASSERT_FALSE(storedTree().contains(QStringLiteral("Roses")));
    hook_.messages.clear();

    clickInto(Editor::FreeForm);
    pressCtrlS();

    ASSERT_EQ(hook_.messages.size(), 1u) << "the user is told";
    const QString told = hook_.messages[0].prompt;
    EXPECT_TRUE(told.contains(QStringLiteral("Roses"))) << told.toStdString();
    EXPECT_EQ(hook_.messages[0].style & 0xF, ui::vbOKOnly);
    EXPECT_EQ(stored(Editor::FreeForm), QStringList{QStringLiteral("Stored A-one")});
    // The stored tree holds the item again, in its folder: a start finds it.
    const QString tree = storedTree();
    EXPECT_TRUE(tree.contains(QStringLiteral("Roses%|Ch1"))) << tree.toStdString();
    if (c.inFolder) {
        EXPECT_TRUE(tree.contains(QStringLiteral("R1,Beds|Ch2"))) << tree.toStdString();
        EXPECT_TRUE(tree.contains(QStringLiteral("Ch2,Roses%|Ch1"))) << tree.toStdString();
    }
    EXPECT_EQ(boxOf(Editor::FreeForm)->Text().trimmed(), QStringLiteral("Stored A-one"));

    // The next save stores the text without telling anything again.
    typeAtEnd(Editor::FreeForm, QStringLiteral(" again"));
    hook_.messages.clear();
    pressCtrlS();
    EXPECT_TRUE(hook_.messages.empty()) << hook_.messages.front().prompt.toStdString();
    EXPECT_EQ(stored(Editor::FreeForm), QStringList{QStringLiteral("Stored A-one again")});
}

INSTANTIATE_TEST_SUITE_P(ItemOrFolder, SecondCopyRemovedItemTest,
                         testing::Values(RemovedCase{"TheItem", false, "Roses"},
                                         RemovedCase{"ItsFolder", true, "Beds"}),
                         [](const testing::TestParamInfo<RemovedCase>& info) { return std::string(info.param.name); });

} // namespace
