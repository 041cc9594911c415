/*
 * Checks the text form in which a free-form diary's tree is stored, and the tree control that is
 * filled from that text and written back to it. The first tests need no database: they parse text
 * into nodes, write the nodes out again, and draw new node keys. The others go through a fixture
 * that adds a diary, stores a text for it, loads it into a control and compares the nodes, the
 * selection, the error log and the row after a save. One control serves every load within a test,
 * while each load makes a new tree object. Many tests are tables of cases run in a loop, so each
 * round first puts back the stored row that it relies on.
 */
#include "core/Globals.h"
#include "core/clsDBC.h"
#include "core/clsUserOptions.h"
#include "core/modDeclarationsForms.h"
#include "diary/clsDiaryMgr.h"
#include "panels/clsTree.h"
#include "panels/clsTreeText.h"
#include "platform/db/Database.h"
#include "platform/ui/TreeNodes.h"
#include "platform/ui/TreeView.h"
#include "support/ControlErrors.h"
#include "support/TwoAccountsFixture.h"

#include <QSet>
#include <memory>

namespace {

// Each line reads parent key, comma, text, bar, own key. The root leaves the parent empty, and a
// final "%" marks an item, as against a folder. So "Ch77,Rome%|Ch903" is the item "Rome" with key
// Ch903 in the folder Ch77. Parents come before their children.
const QString kSixLines = QStringLiteral(",Free-Form Diary|R1\r\n"
                                         "R1,New Folder|Ch1\r\n"
                                         "Ch1,First day%|Ch512\r\n"
                                         "R1,Trips|Ch77\r\n"
                                         "Ch77,Rome%|Ch903\r\n"
                                         "R1,Ideas%|Ch45\r\n");
// Has no line break at its end on purpose. Writing ends every line with CR LF, so comparisons with
// saved text append "\r\n" to it.
const QString kFirstTree = QStringLiteral(",Free-Form Diary|R1\r\nR1,New Folder|Ch1");

// ---- the stored text on its own --------------------------------------------------

struct ParseCase {
    const char* name;
    QString stored;
    QString builds;  // the nodes built, written back
    // Line numbers count from 1, and the order is that of the text, because the whole vector is
    // compared.
    std::vector<TreeText::SkippedLine> skipped;
};

// Each case is parsed and then written back, so one expected string covers both directions. The
// skipped lines are compared separately, with their reasons, since the written text alone can't
// tell why a line is gone.
TEST(FreeFormTreeText, ReadsWhatItCanPlaceAndSkipsTheRest)
{
    using TreeText::Skip;
    // The parent ends at the first comma, so later commas belong to the text: "R1,Milk, eggs,
    // bread%|Ch5" has the text "Milk, eggs, bread". In "R1|Ch8,x" the bar comes before the comma,
    // which makes the line malformed, as does an empty key. A skipped line's key stays unknown, so
    // its children are skipped as well. A second root is refused as UnknownParent. For a duplicate
    // key the first line wins, and later children go under that first node.
    const std::vector<ParseCase> cases = {
        {"six-line example", kSixLines, kSixLines, {}},
        {"first tree without a final line break", kFirstTree, kFirstTree + "\r\n", {}},
        {"item text ending in % is stored doubled",
         ",Root|R1\r\nR1,Rise 50%%|Ch2\r\nR1,Sale 20%|Ch3\r\n",
         // A folder stored with a final "%" comes back as an item without it.
         ",Root|R1\r\nR1,Rise 50%%|Ch2\r\nR1,Sale 20%|Ch3\r\n",
         {}},
        {"commas inside a text", ",Root, mine|R1\r\nR1,Milk, eggs, bread%|Ch5\r\nCh5,x|Ch6\r\n",
         ",Root, mine|R1\r\nR1,Milk, eggs, bread%|Ch5\r\nCh5,x|Ch6\r\n", {}},
        {"empty lines, lone CR and lone LF", "\r\n\r\n,Root|R1\r\rR1,A|Ch1\n\nCh1,B%|Ch2\r\n\r\n",
         ",Root|R1\r\nR1,A|Ch1\r\nCh1,B%|Ch2\r\n", {}},
        {"lines without their separators", ",Root|R1\r\nno separators\r\nR1 only|Ch9\r\nR1,no bar\r\n"
                                          "R1|Ch8,x\r\nR1,Empty key|\r\nR1,Kept|Ch4\r\n",
         ",Root|R1\r\nR1,Kept|Ch4\r\n",
         {{2, Skip::Malformed}, {3, Skip::Malformed}, {4, Skip::Malformed}, {5, Skip::Malformed},
          {6, Skip::Malformed}}},
        {"unknown parents take their subtree with them",
         ",Root|R1\r\nCh404,Orphan|Ch9\r\nCh9,Orphan's child%|Ch10\r\n,Second root|R2\r\nR1,Kept|Ch4\r\n",
         ",Root|R1\r\nR1,Kept|Ch4\r\n",
         {{2, Skip::UnknownParent}, {3, Skip::UnknownParent}, {4, Skip::UnknownParent}}},
        {"a child line before its root", "R1,Early|Ch1\r\n,Root|R1\r\nR1,Late|Ch2\r\n",
         ",Root|R1\r\nR1,Late|Ch2\r\n", {{1, Skip::UnknownParent}}},
        {"duplicate keys", ",Root|R1\r\nR1,A|Ch1\r\nR1,Again|Ch1\r\nCh1,Under A%|Ch2\r\nR1,Root again|R1\r\n",
         ",Root|R1\r\nR1,A|Ch1\r\nCh1,Under A%|Ch2\r\n", {{3, Skip::DuplicateKey}, {5, Skip::DuplicateKey}}},
        {"nothing stored", QString(), QString(), {}},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.name);
        const TreeText::Parsed parsed = TreeText::Parse(c.stored);
        EXPECT_EQ(TreeText::Write(parsed.nodes), c.builds);
        EXPECT_EQ(parsed.skipped, c.skipped);
    }
}

// Looks at the parsed fields themselves, which the written text can't show directly.
TEST(FreeFormTreeText, MarksItemsAndKeepsTheirOwnPercent)
{
    const TreeText::Parsed parsed =
        TreeText::Parse(QStringLiteral(",Root 5%|R1\r\nR1,Rise 50%%|Ch2\r\nR1,Sale 20%|Ch3\r\nR1,Plain|Ch4"));
    // Just one "%" is taken off: "Rise 50%%" becomes the item "Rise 50%", and "Sale 20%" becomes
    // the item "Sale 20". The root loses its sign too, but is still no item, so its last field
    // stays false.
    const std::vector<TreeText::NodeLine> expected = {
        {QString(), QStringLiteral("Root 5"), QStringLiteral("R1"), false},
        {QStringLiteral("R1"), QStringLiteral("Rise 50%"), QStringLiteral("Ch2"), true},
        {QStringLiteral("R1"), QStringLiteral("Sale 20"), QStringLiteral("Ch3"), true},
        {QStringLiteral("R1"), QStringLiteral("Plain"), QStringLiteral("Ch4"), false},
    };
    EXPECT_EQ(parsed.nodes, expected);
}

TEST(FreeFormTreeText, DrawsOnlyFreeKeysAndNoneWhenAllAreTaken)
{
    // The fixed seed gives the same draws on every run.
    std::mt19937 generator(7);
    QSet<QString> taken;
    // Leaves Ch7 and Ch1000 out of the set. The differently spelled "cH1000" added next must count
    // as Ch1000, so that Ch7 is the one free key.
    for (int n = 1; n <= TreeText::kMaxNodeKeys; ++n)
        if (n != 7 && n != 1000) taken.insert(TreeText::NodeKey(n));
    // Taken without regard to case, as the table's NodeKey compares.
    taken.insert(QStringLiteral("cH1000"));
    for (int i = 0; i < 20; ++i) EXPECT_EQ(TreeText::FreeNodeKey(taken, generator), QStringLiteral("Ch7"));
    taken.insert(QStringLiteral("Ch7"));
    // An exhausted range gives an empty optional; the draw must not loop forever or hand out a
    // used key.
    EXPECT_EQ(TreeText::FreeNodeKey(taken, generator), std::nullopt);

    // With room, draws spread over the free keys and never hit a taken one.
    const QSet<QString> few = {QStringLiteral("R1"), QStringLiteral("Ch1"), QStringLiteral("Ch2")};
    // Of the keys Ch1 to Ch1000, 998 are free here, as R1 lies outside that range. 200 random
    // draws should give about 180 different keys, so the bound of 100 below leaves ample room for
    // repeats yet still catches a draw that keeps to a few keys.
    QSet<QString> drawn;
    for (int i = 0; i < 200; ++i) {
        const std::optional<QString> key = TreeText::FreeNodeKey(few, generator);
        ASSERT_TRUE(key);
        EXPECT_FALSE(few.contains(*key)) << key->toStdString();
        bool number = false;
        // Cuts off the two letters "Ch"; the flag tells a real number from a failed conversion,
        // which would also give 0.
        const int n = key->mid(2).toInt(&number);
        EXPECT_TRUE(key->startsWith(QStringLiteral("Ch")) && number && n >= 1 && n <= 1000) << key->toStdString();
        drawn.insert(*key);
    }
    EXPECT_GT(drawn.size(), 100);
}

// ---- the tree on a tree control, with the database ----------------------------------

// Ann's free-form diary "Notebook" with its table, and a tree control.
class FreeFormTreeTest : public TwoAccountsFixture {
protected:
    void SetUp() override
    {
        // The base class has to go first: addDiary() needs the open database and the account in
        // "user".
        TwoAccountsFixture::SetUp();
        notebook = addDiary(user, QStringLiteral("Notebook"), QStringLiteral("ffNotebook"));
        view = std::make_unique<ui::TreeView>();
    }
    void TearDown() override
    {
        // The tree holds a plain pointer to the control, so it is released before the control, and
        // both go before the base class takes down its part.
        tree.reset();
        view.reset();
        TwoAccountsFixture::TearDown();
    }

    db::Database& database() { return *gDBC->Database(); }
    // Without an id a null DiaryID is bound and the database picks the number. The ID returned is
    // read back from the insert, so callers get the real one either way. The diary's own table is
    // copied from the template, which addRow() and the drawing of keys rely on.
    long addDiary(long owner, const QString& name, const QString& table, std::optional<long> id = std::nullopt)
    {
        database().execute(QStringLiteral("INSERT INTO DIARY_MANAGER (DiaryID, UserID, DiaryName, TableName, "
                                          "DailyDiary, DeletedIs) VALUES (?, ?, ?, ?, 0, 0)"),
                           {id ? db::Value(static_cast<qint64>(*id)) : db::Value(), owner, name, table});
        const long diary = static_cast<long>(database().lastInsertId());
        database().copyTableStructure(QStringLiteral("Diary_Template_FreeForm"), table);
        return diary;
    }
    // Inserts without looking for an existing row. A test that stores twice for one diary must
    // delete the old row first, or stored() returns two texts.
    void store(long diary, const QString& treeData)
    {
        database().execute(QStringLiteral("INSERT INTO DIARY_TREE_STRUCTURE (DiaryID, TreeData) VALUES (?, ?)"),
                           {diary, treeData});
    }
    // Returns every row of the diary, not just the first, so comparing with a one-element list
    // also shows that a save added no second row.
    QStringList stored(long diary)
    {
        QStringList texts;
        auto rows = database().openRecordset(
            QStringLiteral("SELECT TreeData FROM DIARY_TREE_STRUCTURE WHERE DiaryID = ? ORDER BY rowid"),
            db::RecordsetKind::Snapshot, {diary});
        for (; !rows->IsEOF(); rows->MoveNext()) texts << rows->Fields(0).asText();
        return texts;
    }
    void addRow(const QString& table, const QString& key)
    {
        // A table name can't be a bound parameter, so it is put into the statement in quotes,
        // while the key is bound.
        database().execute(QStringLiteral("INSERT INTO \"%1\" (NodeKey, NodeText) VALUES (?, 'x')").arg(table), {key});
    }
    // The returned reference is good only until the next load(), which destroys the tree it refers
    // to. The control is kept, so GetData() has to replace the nodes left from the load before,
    // even when loading fails.
    clsTree& load(long diary)
    {
        // An existing manager is kept; a test that needs a new one resets the pointer first.
        if (!gDiaryMgr) gDiaryMgr = std::make_unique<clsDiaryMgr>();
        tree = std::make_unique<clsTree>();
        tree->tvwTree = view.get();
        tree->GetData(diary);
        return *tree;
    }
    ui::TreeNode* node(const QString& key) { return view->Nodes().Item(key); }
    // The nodes as shown, one line each: depth dots, text, key, image and
    // selected image. Checks on the way that each node's Tag is its key.
    QStringList shape()
    {
        QStringList lines;
        // Item(1) below needs at least one node, since the collection counts from 1.
        if (view->Nodes().Count() == 0) return lines;
        // A std::function rather than a plain lambda variable, because the walk calls itself by
        // name.
        std::function<void(ui::TreeNode*, int)> walk = [&](ui::TreeNode* n, int depth) {
            EXPECT_EQ(n->Tag(), n->Key());
            // An item has no selected image, so its line ends in a bar: "..Rome|Ch903|LEAF|" is an
            // item two levels below the root.
            lines << QString(depth, QLatin1Char('.')) + n->Text() + '|' + n->Key() + '|' + n->Image() + '|' +
                         n->SelectedImage();
            for (ui::TreeNode* child = n->Child(); child; child = child->Next()) walk(child, depth + 1);
        };
        // Starts at the root of the first node and goes down from there. A second root beside it
        // would not be listed.
        walk(view->Nodes().Item(1)->Root(), 0);
        return lines;
    }
    // Gives an empty string when nothing is selected, which the search cases use to mean "none".
    QString selectedKey() const { return view->SelectedItem() ? view->SelectedItem()->Key() : QString(); }
    QString errorLog() const { return readFile(QStringLiteral("error.log")); }

    long notebook = 0;
    // Declared before the tree that points to it, so the default order of destruction is right
    // too.
    std::unique_ptr<ui::TreeView> view;
    std::unique_ptr<clsTree> tree;
};

// The example lines are already in pre-order, so the shape follows them one by one, with the final
// "%" turned into the LEAF image.
TEST_F(FreeFormTreeTest, BuildsTheStoredTreeWithImagesTagsAndTheRootSelected)
{
    store(notebook, kSixLines);
    clsTree& t = load(notebook);
    EXPECT_TRUE(t.Loaded());
    EXPECT_EQ(shape(), (QStringList{"Free-Form Diary|R1|CLOSED|OPENED", ".New Folder|Ch1|CLOSED|OPENED",
                                    "..First day|Ch512|LEAF|", ".Trips|Ch77|CLOSED|OPENED", "..Rome|Ch903|LEAF|",
                                    ".Ideas|Ch45|LEAF|"}));
    EXPECT_EQ(selectedKey(), QStringLiteral("R1"));
    // Built as if each node had been added in view.
    EXPECT_TRUE(node("R1")->Expanded());
    EXPECT_TRUE(node("Ch77")->Expanded());
    EXPECT_TRUE(errorLog().isEmpty());
}

// Holds for texts that are already in pre-order and have no skipped lines. The first tree is the
// one case that changes, by gaining its last line break.
TEST_F(FreeFormTreeTest, SavingUnchangedTreesStoresTheSameLinesEachEndedByCrLf)
{
    const struct {
        const char* name;
        QString stored;
        QString saved;
    } cases[] = {
        {"six-line example", kSixLines, kSixLines},
        {"first tree", kFirstTree, kFirstTree + "\r\n"},
        {"percent, commas and deep folders",
         QStringLiteral(",Root|R1\r\nR1,A, b|Ch1\r\nCh1,B|Ch2\r\nCh2,C 5%%|Ch3\r\nCh2,D|Ch4\r\nCh1,E%|Ch5\r\n"),
         QStringLiteral(",Root|R1\r\nR1,A, b|Ch1\r\nCh1,B|Ch2\r\nCh2,C 5%%|Ch3\r\nCh2,D|Ch4\r\nCh1,E%|Ch5\r\n")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // store() adds a row each time, so the row of the previous case has to go.
        database().execute(QStringLiteral("DELETE FROM DIARY_TREE_STRUCTURE"));
        store(notebook, c.stored);
        EXPECT_TRUE(load(notebook).SaveTree());
        EXPECT_EQ(stored(notebook), QStringList{c.saved});
    }
}

TEST_F(FreeFormTreeTest, ChangedTreeIsSavedInPreOrderAndReadsBackUnchanged)
{
    store(notebook, kSixLines);
    clsTree& t = load(notebook);
    // An item's text is passed in the stored form, with the mark on it. One "%" is taken off for
    // display and put back on saving.
    ui::TreeNode* milan = t.AddNode(QStringLiteral("Milan 100%%"), QStringLiteral("Ch77"), QStringLiteral("Ch9"));
    ASSERT_TRUE(milan);
    EXPECT_EQ(milan->Text(), QStringLiteral("Milan 100%"));
    ASSERT_TRUE(t.AddNode(QStringLiteral("Day trips"), QStringLiteral("Ch77"), QStringLiteral("Ch10")));
    ASSERT_TRUE(t.AddNode(QStringLiteral("Pisa%"), QStringLiteral("Ch10"), QStringLiteral("Ch11")));
    // The text is changed on the control, not through the tree object. Saving must therefore read
    // the nodes as they are at that moment and not keep a copy from loading.
    node("Ch1")->SetText(QStringLiteral("Work, home"));
    // A folder moved with its subtree goes last under its new parent.
    node("Ch77")->SetParent(node("Ch1"));
    ASSERT_TRUE(t.SaveTree());
    // Trips now follows First day under Ch1, with its whole subtree before Ideas. Pre-order puts
    // every parent line ahead of its children, without which the reader would skip them as having
    // an unknown parent.
    const QString expected = QStringLiteral(",Free-Form Diary|R1\r\n"
                                            "R1,Work, home|Ch1\r\n"
                                            "Ch1,First day%|Ch512\r\n"
                                            "Ch1,Trips|Ch77\r\n"
                                            "Ch77,Rome%|Ch903\r\n"
                                            "Ch77,Milan 100%%|Ch9\r\n"
                                            "Ch77,Day trips|Ch10\r\n"
                                            "Ch10,Pisa%|Ch11\r\n"
                                            "R1,Ideas%|Ch45\r\n");
    EXPECT_EQ(stored(notebook), QStringList{expected});
    const QStringList before = shape();
    // Replaces the tree object, so "t" must not be used after this line.
    load(notebook);
    EXPECT_EQ(shape(), before);
    EXPECT_EQ(node("Ch9")->Text(), QStringLiteral("Milan 100%"));
}

TEST_F(FreeFormTreeTest, UnplaceableLinesAreSkippedAndLoggedTheRestBuilds)
{
    store(notebook, QStringLiteral(",Root|R1\r\n\r\nR1,Trips|Ch2\r\nbroken line\r\nCh404,Orphan%|Ch3\r\n"
                                   "Ch2,Rome%|Ch4\r\nR1,Twin|Ch2\r\nR1,no bar\r\nR1,Ideas, etc.%|Ch5\r\n"));
    clsTree& t = load(notebook);
    EXPECT_TRUE(t.Loaded());
    EXPECT_EQ(shape(), (QStringList{"Root|R1|CLOSED|OPENED", ".Trips|Ch2|CLOSED|OPENED", "..Rome|Ch4|LEAF|",
                                    ".Ideas, etc.|Ch5|LEAF|"}));
    // Two lines without their separators and one duplicate key.
    EXPECT_EQ(errorLog().count(QStringLiteral("clsTree.BuildTree")), 3);
    // Saving writes just the nodes that were built, so the skipped lines are gone from the stored
    // text afterwards.
    ASSERT_TRUE(t.SaveTree());
    EXPECT_EQ(stored(notebook),
              QStringList{",Root|R1\r\nR1,Trips|Ch2\r\nCh2,Rome%|Ch4\r\nR1,Ideas, etc.%|Ch5\r\n"});
}

TEST_F(FreeFormTreeTest, AddNodeMakesItemsAndFoldersLastUnderTheirParentSelectedAndShown)
{
    store(notebook, kSixLines);
    const struct {
        QString text;
        QString shownText;
        QString image;
        QString selectedImage;
    } cases[] = {
        {QStringLiteral("New Item%"), QStringLiteral("New Item"), QStringLiteral("LEAF"), QString()},
        {QStringLiteral("New Folder"), QStringLiteral("New Folder"), QStringLiteral("CLOSED"),
         QStringLiteral("OPENED")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        clsTree& t = load(notebook);
        // Folding the root and Trips first means that the expanded state checked at the end can
        // come only from AddNode().
        t.CollapseAll();
        node("Ch77")->SetExpanded(false);
        // Collected before the node is added, to show that the drawn key was not in use.
        const QSet<QString> before = [&] {
            QSet<QString> keys;
            for (int i = 1; i <= view->Nodes().Count(); ++i) keys << view->Nodes().Item(i)->Key();
            return keys;
        }();
        ui::TreeNode* added = t.AddNode(c.text, QStringLiteral("Ch77"));
        ASSERT_TRUE(added);
        EXPECT_EQ(added->Text(), c.shownText);
        EXPECT_EQ(added->Image(), c.image);
        EXPECT_EQ(added->SelectedImage(), c.selectedImage);
        EXPECT_EQ(added->Tag(), added->Key());
        EXPECT_FALSE(before.contains(added->Key()));
        EXPECT_TRUE(added->Key().startsWith(QStringLiteral("Ch")));
        EXPECT_EQ(added->Parent(), node("Ch77"));
        // Having Ch903 as its previous sibling shows that the new node went last in the folder.
        EXPECT_EQ(added->Previous(), node("Ch903"));
        EXPECT_EQ(view->SelectedItem(), added);
        EXPECT_TRUE(node("Ch77")->Expanded());
        EXPECT_TRUE(node("R1")->Expanded());
    }
}

TEST_F(FreeFormTreeTest, AddNodeRefusesUnknownParentsAndGivenKeysInUse)
{
    store(notebook, kSixLines);
    clsTree& t = load(notebook);
    EXPECT_EQ(t.AddNode(QStringLiteral("New Folder"), QStringLiteral("Ch404")), nullptr);
    // An empty parent key is refused and does not ask for a root; the call with the text alone
    // does that.
    EXPECT_EQ(t.AddNode(QStringLiteral("New Folder"), QString()), nullptr);
    // The cast selects the overload that takes the parent as a node.
    EXPECT_EQ(t.AddNode(QStringLiteral("New Folder"), static_cast<ui::TreeNode*>(nullptr)), nullptr);
    EXPECT_EQ(view->Nodes().Count(), 6);
    // A given key already in use raises an error, unlike an unknown parent, which returns null.
    // The count and the old text are checked afterwards because the failed call must leave the
    // tree as it was.
    EXPECT_EQ(errorNumber([&] { t.AddNode(QStringLiteral("Again"), QStringLiteral("R1"), QStringLiteral("Ch45")); }),
              35602);
    EXPECT_EQ(view->Nodes().Count(), 6);
    EXPECT_EQ(node("Ch45")->Text(), QStringLiteral("Ideas"));
    // The parent may also be given as the node.
    ui::TreeNode* added = t.AddNode(QStringLiteral("Rome 2%"), node("Ch77"));
    ASSERT_TRUE(added);
    EXPECT_EQ(added->Parent(), node("Ch77"));
}

TEST_F(FreeFormTreeTest, NewKeysAvoidTheTreeTheTableAndRemovedNodesUntilNoneIsLeft)
{
    store(notebook, ",Root|R1\r\nR1,New Folder|Ch1\r\nR1,Trips|Ch2\r\nR1,Old%|Ch3\r\n");
    // Rows of every other key, one of them spelled in another case; Ch3 has none.
    {
        // One transaction around the 997 inserts avoids a commit for each row.
        db::Transaction rows(database());
        for (int n = 4; n <= 1000; ++n)
            addRow(QStringLiteral("ffNotebook"), n == 500 ? QStringLiteral("cH500") : TreeText::NodeKey(n));
        rows.commit();
    }
    clsTree& t = load(notebook);
    // Ch3 is now neither in the tree nor in the table. It still must not be drawn again, so the
    // tree has to remember the keys of nodes it removed.
    t.DeleteNode(QStringLiteral("Ch3"));
    EXPECT_EQ(t.NewNodeKey(), std::nullopt);
    EXPECT_EQ(t.AddNode(QStringLiteral("New Folder"), QStringLiteral("R1")), nullptr);
    EXPECT_EQ(t.AddNode(QStringLiteral("New Item%"), QStringLiteral("Ch2")), nullptr);
    // The root, Ch1 and Ch2 are left; the two refused calls added nothing.
    EXPECT_EQ(view->Nodes().Count(), 3);

    // The row goes after the tree was loaded, so the free key is found only if the table is read
    // again when a key is drawn.
    database().execute(QStringLiteral("DELETE FROM ffNotebook WHERE NodeKey = 'Ch600'"));
    // Asking for a key does not reserve it: the same one comes back until a node uses it.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(t.NewNodeKey(), QStringLiteral("Ch600"));
    ui::TreeNode* added = t.AddNode(QStringLiteral("New Item%"), QStringLiteral("Ch2"));
    ASSERT_TRUE(added);
    EXPECT_EQ(added->Key(), QStringLiteral("Ch600"));
    EXPECT_EQ(t.NewNodeKey(), std::nullopt);
}

// Mode 3 compares keys and mode 2 texts, both exactly. Only a search by key changes an image: the
// parent of the found node becomes "OPENED". The root has no parent, so finding it changes none.
TEST_F(FreeFormTreeTest, FindNodeSelectsTheFirstMatchByModeAndOpensItsFolder)
{
    store(notebook, kSixLines);
    const struct {
        const char* name;
        QString find;
        int mode;
        QString selected;  // empty: none
        QStringList opened;  // nodes whose image became "OPENED"
    } cases[] = {
        {"key of an item", QStringLiteral("Ch903"), 3, QStringLiteral("Ch903"), {QStringLiteral("Ch77")}},
        {"key of a folder", QStringLiteral("Ch77"), 3, QStringLiteral("Ch77"), {QStringLiteral("R1")}},
        {"key of the root", QStringLiteral("R1"), 3, QStringLiteral("R1"), {}},
        {"text, first added wins over first shown", QStringLiteral("Rome"), 2, QStringLiteral("Ch903"), {}},
        {"no node has the key", QStringLiteral("Ch999"), 3, QString(), {}},
        {"text compared with case", QStringLiteral("rome"), 2, QString(), {}},
        {"a key is no text", QStringLiteral("Ch903"), 2, QString(), {}},
        {"a text is no key", QStringLiteral("Rome"), 3, QString(), {}},
        {"other modes match nothing", QStringLiteral("Ch903"), 1, QString(), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        clsTree& t = load(notebook);
        // Shown before Trips' Rome, but added after it.
        ASSERT_TRUE(t.AddNode(QStringLiteral("Rome%"), QStringLiteral("Ch1"), QStringLiteral("Ch6")));
        // AddNode() unfolded the path to its new node and selected it. Folding again makes
        // FindNode() do the opening itself, and a search without a match must end with no
        // selection at all.
        t.CollapseAll();
        node("Ch77")->SetExpanded(false);
        t.FindNode(c.find, c.mode);
        EXPECT_EQ(selectedKey(), c.selected);
        const QStringList items = {"Ch512", "Ch903", "Ch45", "Ch6"};
        for (int i = 1; i <= view->Nodes().Count(); ++i) {
            ui::TreeNode* n = view->Nodes().Item(i);
            // Each node's own flag has to agree with the control's selected item, so no second
            // node may stay marked.
            EXPECT_EQ(n->Selected(), n->Key() == c.selected) << n->Key().toStdString();
            const QString image = c.opened.contains(n->Key()) ? QStringLiteral("OPENED")
                                  : items.contains(n->Key()) ? QStringLiteral("LEAF")
                                                             : QStringLiteral("CLOSED");
            EXPECT_EQ(n->Image(), image) << n->Key().toStdString();
        }
        if (!c.selected.isEmpty()) {
            for (ui::TreeNode* above = node(c.selected)->Parent(); above; above = above->Parent())
                EXPECT_TRUE(above->Expanded()) << above->Key().toStdString();
        }
    }
    EXPECT_TRUE(errorLog().isEmpty());
}

TEST_F(FreeFormTreeTest, DeleteNodeRemovesTheSubtreeKeepsTheRowsAndPlaysTheDeleteSound)
{
    store(notebook, kSixLines);
    addRow(QStringLiteral("ffNotebook"), QStringLiteral("Ch903"));
    // Without this the delete sound would not reach the hook that records it.
    gUserOptions->EnableSounds(true);
    const struct {
        const char* name;
        QString key;
        QString saved;
    } cases[] = {
        {"a folder with its item", QStringLiteral("Ch77"),
         ",Free-Form Diary|R1\r\nR1,New Folder|Ch1\r\nCh1,First day%|Ch512\r\nR1,Ideas%|Ch45\r\n"},
        {"an item", QStringLiteral("Ch512"),
         ",Free-Form Diary|R1\r\nR1,New Folder|Ch1\r\nR1,Trips|Ch77\r\nCh77,Rome%|Ch903\r\nR1,Ideas%|Ch45\r\n"},
        {"a key no node has", QStringLiteral("Ch999"), kSixLines},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The save in the previous round changed the row, so the text is reset. An update keeps it
        // at one row.
        database().execute(QStringLiteral("UPDATE DIARY_TREE_STRUCTURE SET TreeData = ?"), {kSixLines});
        clsTree& t = load(notebook);
        // Drops anything played before the deletion, so the comparison sees that call alone.
        hook_.sounds.clear();
        t.DeleteNode(c.key);
        // The sound is expected for the unknown key Ch999 too, where no node is removed.
        EXPECT_EQ(hook_.sounds, std::vector<QString>{modDeclarations::SoundFile(modDeclarations::SoundDelete)});
        ASSERT_TRUE(t.SaveTree());
        EXPECT_EQ(stored(notebook), QStringList{c.saved});
        // Deleting Trips takes the node Ch903 with it, yet the row with that key stays in the
        // diary's table.
        EXPECT_EQ(database().scalar(QStringLiteral("SELECT COUNT(*) FROM ffNotebook WHERE NodeKey = 'Ch903'")).toLong(),
                  1);
    }
}

TEST_F(FreeFormTreeTest, CollapseAllFoldsOnlyTheRoot)
{
    store(notebook, kSixLines);
    clsTree& t = load(notebook);
    // Folds everything first, so that ExpandAll() has something to change.
    for (int i = 1; i <= view->Nodes().Count(); ++i) view->Nodes().Item(i)->SetExpanded(false);
    t.ExpandAll();
    for (const char* key : {"R1", "Ch1", "Ch77"}) EXPECT_TRUE(node(key)->Expanded()) << key;
    t.CollapseAll();
    EXPECT_FALSE(node("R1")->Expanded());
    EXPECT_TRUE(node("Ch1")->Expanded());
    EXPECT_TRUE(node("Ch77")->Expanded());
    // Expanding the root again shows its folders as they were.
    node("R1")->SetExpanded(true);
    EXPECT_TRUE(node("Ch1")->Expanded());
    EXPECT_TRUE(node("Ch77")->Expanded());
}

TEST_F(FreeFormTreeTest, DiaryAboveThe16BitRangeLoadsAndSavesItsOwnTree)
{
    for (const long id : {40000L, 65543L}) {
        SCOPED_TRACE(id);
        // The diary a 16-bit ID would wrap to, as a decoy.
        const long wrapped = static_cast<qint16>(id);
        const long decoy = addDiary(user, QStringLiteral("Decoy %1").arg(id), QStringLiteral("ffDecoy%1").arg(id),
                                    wrapped > 0 ? wrapped : id - 1);
        const long big = addDiary(user, QStringLiteral("Big %1").arg(id), QStringLiteral("ffBig%1").arg(id), id);
        ASSERT_EQ(big, id);
        store(decoy, ",Decoy|R1\r\n");
        store(big, ",Big|R1\r\nR1,Inside%|Ch2\r\n");
        // Makes load() create a new manager now that both diaries exist.
        gDiaryMgr.reset();
        clsTree& t = load(big);
        EXPECT_EQ(shape(), (QStringList{"Big|R1|CLOSED|OPENED", ".Inside|Ch2|LEAF|"}));
        ASSERT_TRUE(t.AddNode(QStringLiteral("More%"), QStringLiteral("R1"), QStringLiteral("Ch3")));
        ASSERT_TRUE(t.SaveTree());
        EXPECT_EQ(stored(big), QStringList{",Big|R1\r\nR1,Inside%|Ch2\r\nR1,More%|Ch3\r\n"});
        EXPECT_EQ(stored(decoy), QStringList{",Decoy|R1\r\n"});
    }
}

TEST_F(FreeFormTreeTest, TreeThatDidNotLoadIsNeverSavedOver)
{
    const long bobs = addDiary(other, QStringLiteral("Bob's"), QStringLiteral("ffBobs"));
    store(bobs, kSixLines);
    const QString unplaceable = QStringLiteral("garbage\r\nR1,Orphan|Ch1\r\n");
    const struct {
        const char* name;
        long diary;
        QString storedText;
        // Runs just before the load and the next one just after it, so the table is missing only
        // while the tree is read and is back for the save and the final check.
        std::function<void()> breakRead;
        std::function<void()> mendRead;
    } cases[] = {
        {"no line builds a root", notebook, unplaceable, {}, {}},
        {"another account's diary", bobs, kSixLines, {}, {}},
        {"the stored tree could not be read", notebook, kSixLines,
         [&] { database().execute(QStringLiteral("ALTER TABLE DIARY_TREE_STRUCTURE RENAME TO Away")); },
         [&] { database().execute(QStringLiteral("ALTER TABLE Away RENAME TO DIARY_TREE_STRUCTURE")); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears only the notebook's row; Bob's single row stays for his case.
        database().execute(QStringLiteral("DELETE FROM DIARY_TREE_STRUCTURE WHERE DiaryID = ?"), {notebook});
        store(notebook, c.storedText);
        if (c.breakRead) c.breakRead();
        clsTree& t = load(c.diary);
        if (c.mendRead) c.mendRead();
        EXPECT_FALSE(t.Loaded());
        EXPECT_EQ(view->Nodes().Count(), 0);
        EXPECT_EQ(t.AddNode(QStringLiteral("New Folder"), QStringLiteral("R1")), nullptr);
        // Not even nodes added since make it a tree to store.
        ASSERT_TRUE(t.AddNode(QStringLiteral("A new root")));
        EXPECT_FALSE(t.SaveTree());
        EXPECT_EQ(stored(c.diary), QStringList{c.storedText});
    }
    // A loaded tree whose every node was removed is not saved either.
    database().execute(QStringLiteral("UPDATE DIARY_TREE_STRUCTURE SET TreeData = ? WHERE DiaryID = ?"),
                       {kSixLines, notebook});
    clsTree& t = load(notebook);
    // Removing the root takes all nodes with it. This tree did load, so here it is the empty
    // control that must stop the save.
    t.DeleteNode(QStringLiteral("R1"));
    EXPECT_FALSE(t.SaveTree());
    EXPECT_EQ(stored(notebook), QStringList{kSixLines});
    EXPECT_TRUE(errorLog().contains(QStringLiteral("clsTree.SaveTree")));
}

// Blank lines or an empty text count as no tree and give the first tree. Lines that are present
// but can't be placed count as a failed load instead.
TEST_F(FreeFormTreeTest, DiaryWithoutStoredTreeOpensWithTheFirstTreeAndGetsItsRowAtTheFirstSave)
{
    const struct {
        const char* name;
        std::optional<QString> storedText;  // none: no row
    } cases[] = {
        {"no row", std::nullopt},
        {"a row without lines", QStringLiteral("\r\n")},
        {"a row without text", QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        database().execute(QStringLiteral("DELETE FROM DIARY_TREE_STRUCTURE"));
        // Tests whether a text was given, not whether it is empty, so the last case still stores a
        // row.
        if (c.storedText) store(notebook, *c.storedText);
        clsTree& t = load(notebook);
        EXPECT_TRUE(t.Loaded());
        EXPECT_EQ(shape(), (QStringList{"Free-Form Diary|R1|CLOSED|OPENED", ".New Folder|Ch1|CLOSED|OPENED"}));
        EXPECT_EQ(selectedKey(), QStringLiteral("R1"));
        // Loading alone writes nothing: without a row there is still none until the first save.
        EXPECT_EQ(stored(notebook).size(), c.storedText ? 1 : 0);
        ui::TreeNode* added = t.AddNode(QStringLiteral("New Item%"), QStringLiteral("Ch1"));
        ASSERT_TRUE(added);
        ASSERT_TRUE(t.SaveTree());
        // The new node's key is drawn at random, so the expected text takes it from the node.
        const QString saved = kFirstTree + "\r\nCh1,New Item%|" + added->Key() + "\r\n";
        EXPECT_EQ(stored(notebook), QStringList{saved});
        // Later saves write the same row.
        node("Ch1")->SetText(QStringLiteral("Renamed"));
        ASSERT_TRUE(t.SaveTree());
        EXPECT_EQ(stored(notebook).size(), 1);
        EXPECT_TRUE(stored(notebook).value(0).contains(QStringLiteral("R1,Renamed|Ch1\r\n")));
    }
}

} // namespace
