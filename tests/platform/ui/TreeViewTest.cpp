/*
 * Checks the nodes of a TreeView through its own interface: lookup, relations, moves, removal,
 * sorting, images and expansion, and where the display matters also through the QTreeWidget
 * beneath. The fixture adds six nodes, numbered from 1 in the order added: R1, F1, I1, F2, I2, F3,
 * and the index checks rest on that order. Refused calls are passed to errorNumber and compared by
 * number, followed by a check that the tree is unchanged.
 */
#include "platform/ui/ControlError.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/Twips.h"
#include "support/ControlErrors.h"

#include <QImage>
#include <QPixmap>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace {

// One flat colour fills the picture, so a single pixel is enough to tell which image a node shows.
QIcon solidIcon(Qt::GlobalColor color)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(color);
    return QIcon(pixmap);
}

// Follows Child and then Next, so each comparison also checks the sibling links and their order. A
// leaf gives an empty list; the parent must not be null.
QStringList childTexts(const ui::TreeNode* parent)
{
    QStringList result;
    for (const ui::TreeNode* n = parent->Child(); n; n = n->Next()) result << n->Text();
    return result;
}

// Reads the Qt widget and not the node links, so it gives the order on the screen.
QStringList topTexts(const ui::TreeView& tree)
{
    QStringList result;
    for (int i = 0; i < tree.Widget()->topLevelItemCount(); ++i) result << tree.Widget()->topLevelItem(i)->text(0);
    return result;
}

// The free-form shape: root R1 with folders F1 (holding item I1 and folder F2
// with item I2) and F3.
class TreeViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tree = std::make_unique<ui::TreeView>();
        tree->resize(300, 400);
        images.Add("CLOSED", solidIcon(Qt::red));
        images.Add("OPENED", solidIcon(Qt::green));
        images.Add("LEAF", solidIcon(Qt::blue));
        tree->SetImageList(&images);
        ui::TreeNodes& nodes = tree->Nodes();
        // The last two arguments are the image keys for the normal and the selected state. The
        // items I1 and I2 are given only the first.
        root = nodes.Add("", ui::tvwNext, "R1", "Diary", "CLOSED", "OPENED");
        nodes.Add("R1", ui::tvwChild, "F1", "Folder one", "CLOSED", "OPENED");
        nodes.Add("F1", ui::tvwChild, "I1", "Item one", "LEAF");
        nodes.Add("F1", ui::tvwChild, "F2", "Folder two", "CLOSED", "OPENED");
        nodes.Add("F2", ui::tvwChild, "I2", "Item two", "LEAF");
        nodes.Add("R1", ui::tvwChild, "F3", "Folder three", "CLOSED", "OPENED");
    }
    ui::TreeNode* node(const char* key) const { return tree->Nodes()(key); }
    // Takes the first item with the node's text, so texts must be unique here too. Without a match
    // the image is null.
    QImage iconOf(ui::TreeNode* n) const
    {
        const QTreeWidget* w = tree->Widget();
        for (QTreeWidgetItem* item : w->findItems(n->Text(), Qt::MatchExactly | Qt::MatchRecursive))
            return qvariant_cast<QIcon>(item->data(0, Qt::DecorationRole)).pixmap(16, 16).toImage();
        return {};
    }

    // Declared before the tree and so destroyed after it: the tree was given this list's address
    // and must not outlive it.
    ui::ImageList images;
    std::unique_ptr<ui::TreeView> tree;
    ui::TreeNode* root = nullptr;
};

TEST_F(TreeViewTest, NodesAreReachedByKeyByCreationIndexAndByRelation)
{
    ui::TreeNodes& nodes = tree->Nodes();
    EXPECT_EQ(nodes.Count(), 6);
    // Numbers start at 1 and follow creation, not position: F2 is the fourth node added, though it
    // is the second child of F1.
    EXPECT_EQ(nodes(1), root);
    EXPECT_EQ(nodes(4), node("F2"));
    EXPECT_EQ(node("F2")->Index(), 4);
    EXPECT_EQ(childTexts(root), (QStringList{"Folder one", "Folder three"}));
    EXPECT_EQ(node("I2")->Parent(), node("F2"));
    // Root climbs to the top-level node, and a top-level node is its own root while its parent is
    // null.
    EXPECT_EQ(node("I2")->Root(), root);
    EXPECT_EQ(root->Root(), root);
    EXPECT_EQ(root->Parent(), nullptr);
    EXPECT_EQ(node("F1")->Child(), node("I1"));
    EXPECT_EQ(node("I1")->Next(), node("F2"));
    EXPECT_EQ(node("F2")->Previous(), node("I1"));
    EXPECT_EQ(node("I1")->Previous(), nullptr);
    EXPECT_EQ(node("F3")->Next(), nullptr);
    EXPECT_EQ(node("F1")->Children(), 2);
    EXPECT_EQ(node("I1")->Children(), 0);
    EXPECT_EQ(node("I1")->Image(), "LEAF");
    EXPECT_EQ(node("F1")->SelectedImage(), "OPENED");
    node("I1")->SetTag("Ch512");
    EXPECT_EQ(node("I1")->Tag(), "Ch512");
    // A node without a key is still numbered.
    ui::TreeNode* loose = nodes.Add(root, ui::tvwChild, "", "Loose");
    EXPECT_EQ(loose->Index(), 7);
    EXPECT_TRUE(loose->Key().isEmpty());
}

TEST_F(TreeViewTest, RelationshipsPlaceTheNewNode)
{
    struct Case {
        int relationship;
        const char* relative;
        QStringList expectedUnderF1;
        const char* parent;
    };
    // Each row adds a node beside or under F1's children. First and last mean the ends of the
    // relative's own row of siblings: last with I1 puts the node after "Folder two", not under I1.
    // Next to I1 and previous to F2 name the same gap and must give the same list.
    const Case cases[] = {
        {ui::tvwFirst, "F2", {"New", "Item one", "Folder two"}, "F1"},
        {ui::tvwLast, "I1", {"Item one", "Folder two", "New"}, "F1"},
        {ui::tvwNext, "I1", {"Item one", "New", "Folder two"}, "F1"},
        {ui::tvwPrevious, "F2", {"Item one", "New", "Folder two"}, "F1"},
        {ui::tvwChild, "F1", {"Item one", "Folder two", "New"}, "F1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.relationship);
        ui::TreeNode* added = tree->Nodes().Add(c.relative, c.relationship, "NEW", "New");
        EXPECT_EQ(childTexts(node("F1")), c.expectedUnderF1);
        EXPECT_EQ(added->Parent(), node(c.parent));
        // Frees the key and restores F1's two children for the next row.
        tree->Nodes().Remove("NEW");
    }
    // Without a relative the node is the last top-level node.
    ui::TreeNode* top = tree->Nodes().Add("", ui::tvwChild, "T", "Top");
    EXPECT_EQ(top->Parent(), nullptr);
    // The child relationship was passed without a relative, and the node still lands at top level,
    // directly after R1.
    EXPECT_EQ(root->Next(), top);
}

TEST_F(TreeViewTest, RefusedOperationsGiveTheirNumbersAndChangeNothing)
{
    ui::TreeNodes& nodes = tree->Nodes();
    struct Case {
        const char* what;
        std::function<void()> action;
        long number;
    };
    // The numbers sort the refusals: 35602 for a key in use, 35601 for a node that isn't there,
    // including a null parent, 35600 for an index outside 1 to 6, 35614 for a move that would make
    // a loop, and 5 for an unknown relationship.
    const Case cases[] = {
        {"duplicate key", [&] { nodes.Add("R1", ui::tvwChild, "F1", "Again"); }, 35602},
        {"duplicate root key", [&] { nodes.Add("", ui::tvwNext, "R1", "Again"); }, 35602},
        {"missing parent", [&] { nodes.Add("Ch9", ui::tvwChild, "X", "Orphan"); }, 35601},
        {"unknown relationship", [&] { nodes.Add("R1", 9, "X", "Odd"); }, 5},
        {"unknown key", [&] { nodes.Item("Ch9"); }, 35601},
        {"index 0", [&] { nodes.Item(0); }, 35600},
        {"index past the end", [&] { nodes.Item(7); }, 35600},
        {"remove unknown key", [&] { nodes.Remove("Ch9"); }, 35601},
        {"move onto itself", [&] { node("F1")->SetParent(node("F1")); }, 35614},
        {"move onto a descendant", [&] { node("F1")->SetParent(node("I2")); }, 35614},
        {"move onto nothing", [&] { node("F1")->SetParent(nullptr); }, 35601},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(errorNumber(c.action), c.number);
        // All rows work on the same tree, so a refusal that left something behind would show here,
        // in the row that caused it.
        EXPECT_EQ(nodes.Count(), 6);
        EXPECT_EQ(childTexts(root), (QStringList{"Folder one", "Folder three"}));
        EXPECT_EQ(childTexts(node("F1")), (QStringList{"Item one", "Folder two"}));
    }
}

TEST_F(TreeViewTest, RemovingANodeTakesItsSubtreeAndRenumbers)
{
    ui::TreeNode* f3 = node("F3");
    // The highlight is put on a node deep in the subtree about to go, so removal has to clear it
    // for descendants as well as for the removed node.
    tree->SetDropHighlight(node("I2"));
    tree->Nodes().Remove("F1");
    EXPECT_EQ(tree->Nodes().Count(), 2);
    // F3 was number 6; with 2 to 5 gone (F1, I1, F2, I2) it moves up to 2. The pointer taken
    // before the removal still names the same node.
    EXPECT_EQ(f3->Index(), 2);
    EXPECT_EQ(childTexts(root), (QStringList{"Folder three"}));
    EXPECT_EQ(tree->DropHighlight(), nullptr);
    for (const char* gone : {"F1", "I1", "F2", "I2"}) EXPECT_EQ(errorNumber([&] { tree->Nodes().Item(gone); }), 35601);
    // Keys of removed nodes can be used again.
    EXPECT_NO_THROW(tree->Nodes().Add("R1", ui::tvwChild, "I2", "Reused"));
    // Index 1 is R1, and its removal takes F3 and the reused I2 along, which leaves the tree
    // empty.
    tree->Nodes().Remove(1);
    EXPECT_EQ(tree->Nodes().Count(), 0);
    EXPECT_EQ(tree->Widget()->topLevelItemCount(), 0);
}

TEST_F(TreeViewTest, SettingParentMovesTheSubtreeKeepingItsState)
{
    ui::TreeNode* f1 = node("F1");
    // Qt forgets an item's expansion and selection when the item is taken out of its tree, so
    // these are set first to show that the move restores them, also for nodes deeper in the
    // subtree.
    f1->SetExpanded(true);
    node("F2")->SetExpanded(true);
    tree->SetSelectedItem(node("I2"));
    f1->SetParent(node("F3"));
    EXPECT_EQ(f1->Parent(), node("F3"));
    EXPECT_EQ(childTexts(root), (QStringList{"Folder three"}));
    EXPECT_EQ(childTexts(f1), (QStringList{"Item one", "Folder two"}));
    EXPECT_EQ(node("I2")->Parent(), node("F2"));
    EXPECT_TRUE(f1->Expanded());
    EXPECT_TRUE(node("F2")->Expanded());
    EXPECT_EQ(tree->SelectedItem(), node("I2"));
    // Keys and creation numbers stay.
    EXPECT_EQ(f1->Key(), "F1");
    // Unlike removal, a move renumbers nothing: F1 was added second and stays 2.
    EXPECT_EQ(f1->Index(), 2);

    // A move goes to the end of the new parent's children.
    node("I1")->SetParent(node("F3"));
    EXPECT_EQ(childTexts(node("F3")), (QStringList{"Folder one", "Item one"}));
}

TEST_F(TreeViewTest, SortedTreeOrdersTopLevelNodesWithoutCase)
{
    tree->Nodes().Clear();
    tree->SetSorted(true);
    for (const char* word : {"The", "cat", "saw", "365"}) tree->Nodes().Add("", ui::tvwNext, QString("K") + word, word);
    tree->Nodes().Add("Kcat", ui::tvwChild, "", "zeta");
    tree->Nodes().Add("Kcat", ui::tvwChild, "", "alpha");
    // Ignoring case puts "The" last; an order by character code would put its capital before "cat"
    // and "saw".
    EXPECT_EQ(topTexts(*tree), (QStringList{"365", "cat", "saw", "The"}));
    // Children keep the order they were added in.
    EXPECT_EQ(childTexts(tree->Nodes()("Kcat")), (QStringList{"zeta", "alpha"}));
    // Sorting changes the display only: "The" was added first and remains number 1 while shown
    // last.
    EXPECT_EQ(tree->Nodes()(1)->Text(), "The");

    ui::TreeView unsorted;
    for (const char* word : {"b", "C", "a"}) unsorted.Nodes().Add("", ui::tvwNext, word, word);
    unsorted.Nodes()("b")->SetExpanded(true);
    EXPECT_EQ(topTexts(unsorted), (QStringList{"b", "C", "a"}));
    // Turning sorting on reorders nodes that are already there: b, C, a becomes a, b, C, where an
    // order by character code would begin with C.
    unsorted.SetSorted(true);
    EXPECT_EQ(topTexts(unsorted), (QStringList{"a", "b", "C"}));
}

TEST_F(TreeViewTest, SelectionShowsTheSelectedImage)
{
    ui::TreeNode* f1 = node("F1");
    EXPECT_EQ(tree->SelectedItem(), nullptr);
    // Red is the image CLOSED, green OPENED and blue LEAF, so the colour shows whether the normal
    // or the selected image is in use.
    EXPECT_EQ(iconOf(f1).pixel(2, 2), qRgb(255, 0, 0));
    tree->SetSelectedItem(f1);
    EXPECT_TRUE(f1->Selected());
    EXPECT_EQ(tree->SelectedItem(), f1);
    EXPECT_EQ(iconOf(f1).pixel(2, 2), qRgb(0, 255, 0));
    // An item without a selected image keeps its image.
    node("I1")->SetSelected(true);
    // Selecting I1 takes the selection from F1, as one node at most is selected.
    EXPECT_FALSE(f1->Selected());
    EXPECT_EQ(iconOf(node("I1")).pixel(2, 2), qRgb(0, 0, 255));
    node("I1")->SetSelected(false);
    EXPECT_EQ(tree->SelectedItem(), nullptr);
    tree->SetSelectedItem(root);
    tree->SetSelectedItem(nullptr);
    EXPECT_EQ(tree->SelectedItem(), nullptr);
}

TEST_F(TreeViewTest, DropHighlightColoursOneNode)
{
    // Returns the item's raw background value. It is invalid when no brush has been set, so the
    // checks below tell a cleared highlight from one painted over in another colour.
    auto background = [&](ui::TreeNode* n) {
        return tree->Widget()->findItems(n->Text(), Qt::MatchExactly | Qt::MatchRecursive).first()->data(
            0, Qt::BackgroundRole);
    };
    EXPECT_FALSE(background(node("F3")).isValid());
    tree->SetDropHighlight(node("F3"));
    EXPECT_EQ(tree->DropHighlight(), node("F3"));
    EXPECT_EQ(qvariant_cast<QBrush>(background(node("F3"))), tree->Widget()->palette().brush(QPalette::Highlight));
    // Moving the highlight must also take the colour off the node that had it before.
    tree->SetDropHighlight(node("F1"));
    EXPECT_FALSE(background(node("F3")).isValid());
    tree->SetDropHighlight(nullptr);
    EXPECT_FALSE(background(node("F1")).isValid());
    EXPECT_EQ(tree->DropHighlight(), nullptr);
}

TEST_F(TreeViewTest, ExpandingRaisesEventsAndEnsureVisibleOpensTheAncestors)
{
    QStringList events;
    QObject::connect(tree.get(), &ui::TreeView::Expand, [&](ui::TreeNode* n) { events << "expand " + n->Key(); });
    QObject::connect(tree.get(), &ui::TreeView::Collapse, [&](ui::TreeNode* n) { events << "collapse " + n->Key(); });
    // I2 lies under F2, F1 and R1, and all three are opened; F3 is not on that path and stays
    // closed.
    node("I2")->EnsureVisible();
    EXPECT_TRUE(root->Expanded());
    EXPECT_TRUE(node("F1")->Expanded());
    EXPECT_TRUE(node("F2")->Expanded());
    EXPECT_FALSE(node("F3")->Expanded());
    root->SetExpanded(false);
    // Only membership is checked, so the order in which the ancestors open is left free.
    EXPECT_TRUE(events.contains("expand F2"));
    EXPECT_EQ(events.last(), "collapse R1");
    // Collapsing the root keeps the folders below expanded for when it opens again.
    EXPECT_TRUE(node("F1")->Expanded());
}

TEST_F(TreeViewTest, SettingsInTwips)
{
    tree->SetIndentation(300);
    // The width in pixels never falls below 16. At 15 twips to a pixel 300 twips give 20 and are
    // used as they are, while 50 give about 3 and are raised to 16.
    EXPECT_EQ(tree->Widget()->indentation(), std::max(ui::twips(300), 16));
    tree->SetIndentation(50);
    EXPECT_EQ(tree->Widget()->indentation(), 16);
    // The value read back is the one that was set, not the width after the lower limit.
    EXPECT_EQ(tree->Indentation(), 50);
    EXPECT_FALSE(tree->Widget()->rootIsDecorated());
    tree->SetLineStyle(ui::TreeView::tvwRootLines);
    EXPECT_TRUE(tree->Widget()->rootIsDecorated());
    EXPECT_EQ(errorNumber([&] { tree->SetLineStyle(2); }), 380);
    tree->Move(720, 360, 1440, 2880);
    // Left and width use the horizontal conversion, top and height the vertical one. At 15 twips
    // to a pixel in both directions the rectangle is 48, 24, 96, 192.
    EXPECT_EQ(tree->geometry(), QRect(ui::twips(720), ui::twipsY(360), ui::twips(1440), ui::twipsY(2880)));
}

} // namespace
