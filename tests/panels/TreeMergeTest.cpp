// The merge of a free-form diary's tree that another copy of the program
// stored after this copy read it: each copy's additions, removals, renames
// and moves survive; where they meet, both are kept as far as a tree can
// hold them, and the user is told.
#include "panels/TreeMerge.h"

#include <gtest/gtest.h>

namespace {

using TreeText::NodeLine;

// Notebook (R1)
//   Trips (Ch1): Rome (item Ch2), Alps (Ch3): Zermatt (item Ch4)
//   Work (Ch5)
//   Ideas (item Ch6)
const QString kBase = QStringLiteral(",Notebook|R1\n"
                                     "R1,Trips|Ch1\n"
                                     "Ch1,Rome%|Ch2\n"
                                     "Ch1,Alps|Ch3\n"
                                     "Ch3,Zermatt%|Ch4\n"
                                     "R1,Work|Ch5\n"
                                     "R1,Ideas%|Ch6\n");

std::vector<NodeLine> lines(const QString& text) { return TreeText::Parse(text).nodes; }

// The merged tree as text with LF line ends.
QString text(const std::vector<NodeLine>& nodes) { return TreeText::Write(nodes).replace(QStringLiteral("\r\n"), "\n"); }

struct Case {
    const char* name;
    QString mine;
    QString theirs;
    QString merged;
    // Words every note of the merge holds, one entry per note; none when the
    // two copies' changes did not meet.
    QStringList notes;
    QSet<QString> inUse = {};
};

class TreeMergeTest : public testing::TestWithParam<Case> {};

TEST_P(TreeMergeTest, KeepsBothCopiesChangesAndSaysWhereTheyMet)
{
    const Case& c = GetParam();
    int drawn = 0;
    const TreeMerge::Result result =
        TreeMerge::Merge(lines(kBase), lines(c.mine), lines(c.theirs), c.inUse, [&](const QSet<QString>& taken) {
            ++drawn;
            for (int n = 900;; ++n)
                if (!taken.contains(TreeText::NodeKey(n))) return std::optional<QString>(TreeText::NodeKey(n));
        });
    EXPECT_EQ(text(result.nodes), c.merged);
    ASSERT_EQ(result.notes.size(), c.notes.size()) << result.notes.join(QLatin1Char('\n')).toStdString();
    for (qsizetype i = 0; i < c.notes.size(); ++i)
        EXPECT_TRUE(result.notes[i].contains(c.notes[i])) << result.notes[i].toStdString();
    // The merge is a tree the panel can read back whole.
    EXPECT_TRUE(TreeText::Parse(TreeText::Write(result.nodes)).skipped.empty());
    EXPECT_EQ(drawn, static_cast<int>(result.rekeyed.size()));
}

// The base with `replace` substituted for `with`.
QString changed(std::initializer_list<std::pair<const char*, const char*>> edits)
{
    QString tree = kBase;
    for (const auto& [from, to] : edits) tree.replace(QString::fromUtf8(from), QString::fromUtf8(to));
    return tree;
}

const Case kCases[] = {
    {"BothAddAnItem",
     changed({{"R1,Work|Ch5\n", "R1,Work|Ch5\nCh5,Lilies%|Ch20\n"}}),
     changed({{"R1,Work|Ch5\n", "R1,Work|Ch5\nCh5,Tulips%|Ch30\n"}}),
     changed({{"R1,Work|Ch5\n", "R1,Work|Ch5\nCh5,Tulips%|Ch30\nCh5,Lilies%|Ch20\n"}}),
     {}},
    {"TheirRemovalOfAnUnchangedNodeStands", kBase, changed({{"R1,Ideas%|Ch6\n", ""}}),
     changed({{"R1,Ideas%|Ch6\n", ""}}), {}},
    {"MyRemovalOfAnUnchangedNodeStands", changed({{"Ch1,Rome%|Ch2\n", ""}}), kBase, changed({{"Ch1,Rome%|Ch2\n", ""}}),
     {}},
    {"TheirRenameAndMyMoveOfOneNodeBothHold",
     changed({{"Ch1,Rome%|Ch2\n", ""}, {"R1,Work|Ch5\n", "R1,Work|Ch5\nCh5,Rome%|Ch2\n"}}),
     changed({{"Rome%", "Roma%"}}),
     changed({{"Ch1,Rome%|Ch2\n", ""}, {"R1,Work|Ch5\n", "R1,Work|Ch5\nCh5,Roma%|Ch2\n"}}), {}},
    {"AFolderTheyRemovedStaysWithWhatIAddedToIt",
     changed({{"Ch3,Zermatt%|Ch4\n", "Ch3,Zermatt%|Ch4\nCh3,Matterhorn%|Ch40\n"}}),
     changed({{"Ch1,Alps|Ch3\nCh3,Zermatt%|Ch4\n", ""}}),
     changed({{"Ch3,Zermatt%|Ch4\n", "Ch3,Matterhorn%|Ch40\n"}}), {QStringLiteral("\u201CAlps\u201D was removed by the other copy")}},
    {"AFolderIRemovedStaysWithWhatTheyAddedToIt",
     changed({{"Ch1,Alps|Ch3\nCh3,Zermatt%|Ch4\n", ""}}),
     changed({{"Ch3,Zermatt%|Ch4\n", "Ch3,Zermatt%|Ch4\nCh3,Matterhorn%|Ch40\n"}}),
     changed({{"Ch3,Zermatt%|Ch4\n", "Ch3,Matterhorn%|Ch40\n"}}), {QStringLiteral("\u201CAlps\u201D was removed here")}},
    {"ANodeTheyRemovedStaysWhereIRenamedIt", changed({{"Ideas%", "Big ideas%"}}), changed({{"R1,Ideas%|Ch6\n", ""}}),
     changed({{"Ideas%", "Big ideas%"}}), {QStringLiteral("\u201CBig ideas\u201D was removed by the other copy")}},
    {"ANodeIRemovedStaysWhereTheyRenamedIt", changed({{"R1,Ideas%|Ch6\n", ""}}), changed({{"Ideas%", "Plans%"}}),
     changed({{"Ideas%", "Plans%"}}), {QStringLiteral("\u201CPlans\u201D was removed here")}},
    {"ANodeTheyRemovedStaysWhileItIsOpenHere", kBase, changed({{"R1,Ideas%|Ch6\n", ""}}), kBase,
     {QStringLiteral("\u201CIdeas\u201D was removed by the other copy")}, {QStringLiteral("Ch6")}},
    {"BothRenamedKeepsMyName", changed({{"Work|", "Office|"}}), changed({{"Work|", "Job|"}}),
     changed({{"Work|", "Office|"}}), {QStringLiteral("renamed \u201CJob\u201D by the other copy")}},
    {"BothMovedKeepsMyPlace",
     changed({{"R1,Ideas%|Ch6\n", ""}, {"R1,Work|Ch5\n", "R1,Work|Ch5\nCh5,Ideas%|Ch6\n"}}),
     changed({{"R1,Ideas%|Ch6\n", ""}, {"Ch1,Rome%|Ch2\n", "Ch1,Rome%|Ch2\nCh1,Ideas%|Ch6\n"}}),
     changed({{"R1,Ideas%|Ch6\n", ""}, {"R1,Work|Ch5\n", "R1,Work|Ch5\nCh5,Ideas%|Ch6\n"}}),
     {QStringLiteral("moved by the other copy too")}},
    // Work into Trips here, Trips into Work there: my move gives way.
    {"MovesThatWouldNestTwoFoldersInEachOther",
     QStringLiteral(",Notebook|R1\nR1,Trips|Ch1\nCh1,Rome%|Ch2\nCh1,Alps|Ch3\nCh3,Zermatt%|Ch4\nCh1,Work|Ch5\n"
                    "R1,Ideas%|Ch6\n"),
     QStringLiteral(",Notebook|R1\nR1,Work|Ch5\nCh5,Trips|Ch1\nCh1,Rome%|Ch2\nCh1,Alps|Ch3\nCh3,Zermatt%|Ch4\n"
                    "R1,Ideas%|Ch6\n"),
     QStringLiteral(",Notebook|R1\nR1,Work|Ch5\nCh5,Trips|Ch1\nCh1,Rome%|Ch2\nCh1,Alps|Ch3\nCh3,Zermatt%|Ch4\n"
                    "R1,Ideas%|Ch6\n"),
     {QStringLiteral("\u201CWork\u201D was moved by the other copy too; it stays where the other copy put it")}},
    {"TwoNodesAddedUnderOneKeyBothStay",
     changed({{"R1,Work|Ch5\n", "R1,Work|Ch5\nCh5,Lilies%|Ch20\n"}}),
     changed({{"R1,Work|Ch5\n", "R1,Work|Ch5\nCh5,Tulips%|Ch20\n"}}),
     changed({{"R1,Work|Ch5\n", "R1,Work|Ch5\nCh5,Tulips%|Ch20\nCh5,Lilies%|Ch900\n"}}), {}},
};

INSTANTIATE_TEST_SUITE_P(EveryMeeting, TreeMergeTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Nothing changed here: the stored tree as it is, nodes in use aside.
TEST(TreeMergeUnchangedHere, TakesTheStoredTree)
{
    const QString theirs = changed({{"R1,Work|Ch5\n", ""}, {"Rome%", "Roma%"}});
    const TreeMerge::Result result = TreeMerge::Merge(lines(kBase), lines(kBase), lines(theirs), {}, {});
    EXPECT_EQ(text(result.nodes), theirs);
    EXPECT_TRUE(result.notes.isEmpty());
    EXPECT_TRUE(result.rekeyed.empty());
}

} // namespace
