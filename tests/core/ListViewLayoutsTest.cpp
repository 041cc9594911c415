/*
 * Exercises how a list view's layout is stored and restored, how its columns sort, and the helpers
 * for selection, ghosted rows and view tools. The fixture sets user 4 and builds a three-column
 * list named lvwNotes; user number and list name together find the row in ListViews that loading
 * and saving work on. The layout tests change the widget or the row, call a load or save, and read
 * the other side back. The last test needs no fixture and checks the sort values and comparisons
 * directly.
 */
#include "core/Globals.h"
#include "core/MListView.h"
#include "core/clsDBC.h"
#include "core/clsUserOptions.h"
#include "core/modDeclarationsListViews.h"
#include "platform/ui/ColumnHeader.h"
#include "platform/ui/CommandBar.h"
#include "platform/ui/CommandBarTool.h"
#include "platform/ui/ListItem.h"
#include "platform/ui/ListView.h"
#include "platform/ui/TreeNode.h"
#include "platform/ui/TreeView.h"
#include "support/AccountFixture.h"

using namespace modDeclarations;

namespace {

class ListViewLayoutsTest : public AccountFixture {
protected:
    void SetUp() override
    {
        AccountFixture::SetUp();
        // The number 4 and the name lvwNotes are repeated as literals in the SQL below, so neither
        // can be changed here alone.
        gUserOptions->UserID(4);
        list.SetName(QStringLiteral("lvwNotes"));
        list.ColumnHeaders().Add(QStringLiteral("Caption"), 1440);
        list.ColumnHeaders().Add(QStringLiteral("Date"), 2000);
        list.ColumnHeaders().Add(QStringLiteral("Size"), 800);
        list.SetView(3);
    }
    QString stored(const char* field)
    {
        // A column name cannot be bound as a parameter, so it is put into the SQL text; the
        // callers pass fixed names.
        return gDBC->Database()
            ->scalar(QStringLiteral("SELECT %1 FROM ListViews WHERE UserID = 4 AND ListViewName = 'lvwNotes'")
                         .arg(QString::fromLatin1(field)))
            .asText();
    }
    void addRow(const QString& caption, const QString& date, const QString& size)
    {
        ui::ListItem* item = list.ListItems().Add(0, QString(), caption);
        // Sub-items count from 1 after the caption, so sub-item 1 is shown under column header 2
        // and sub-item 2 under header 3.
        item->SetSubItems(1, date);
        item->SetSubItems(2, size);
    }
    QStringList captions() const
    {
        QStringList texts;
        for (int i = 1; i <= list.ListItems().Count(); ++i) texts << list.ListItems().Item(i)->Text();
        return texts;
    }
    ui::ListView list;
};

} // namespace

TEST_F(ListViewLayoutsTest, FirstLoadCreatesTheTableAndStoresThePresentLayout)
{
    // The table must be absent at first, or the check after the load would not show that loading
    // made it.
    ASSERT_FALSE(gDBC->Database()->tableExists(QStringLiteral("ListViews")));
    LoadListViewSettings(list);
    EXPECT_TRUE(gDBC->Database()->tableExists(QStringLiteral("ListViews")));
    EXPECT_EQ(stored("ColWidths"), "1440,2000,800");
    EXPECT_EQ(stored("View"), "3");
    EXPECT_EQ(stored("SortKey"), "0");
    EXPECT_EQ(list.ColumnHeaders().Item(2)->Width(), 2000);
}

TEST_F(ListViewLayoutsTest, StoredLayoutIsAppliedAndSavedBack)
{
    LoadListViewSettings(list);
    list.SetView(1);
    list.ColumnHeaders().Item(1)->SetWidth(3000);
    // Sort keys count from 0 while headers count from 1: key 2 means the third column, Size.
    list.SetSortKey(2);
    SaveListViewSettings(list);
    EXPECT_EQ(gDBC->Database()->scalar(QStringLiteral("SELECT count(*) FROM ListViews")).toLong(), 1);

    // A second control with the same name finds the same row. Its widths of 100 and its own view
    // differ from the stored ones, so matching values can only come from the load.
    ui::ListView fresh;
    fresh.SetName(QStringLiteral("lvwNotes"));
    for (int w : {100, 100, 100}) fresh.ColumnHeaders().Add(QStringLiteral("c"), w);
    LoadListViewSettings(fresh);
    EXPECT_EQ(fresh.View(), 1);
    EXPECT_EQ(fresh.ColumnHeaders().Item(1)->Width(), 3000);
    EXPECT_EQ(fresh.ColumnHeaders().Item(3)->Width(), 800);
    EXPECT_EQ(fresh.SortKey(), 2);

    // Fewer pieces than columns change only the first ones; extra pieces are ignored.
    gDBC->Database()->execute(QStringLiteral("UPDATE ListViews SET ColWidths = '500' WHERE UserID = 4"));
    // The one piece "500" sets column 1; column 2 keeps the 2000 that the earlier load gave this
    // control.
    LoadListViewSettings(fresh);
    EXPECT_EQ(fresh.ColumnHeaders().Item(1)->Width(), 500);
    EXPECT_EQ(fresh.ColumnHeaders().Item(2)->Width(), 2000);
    gDBC->Database()->execute(QStringLiteral("UPDATE ListViews SET ColWidths = '1,2,3,4,x' WHERE UserID = 4"));
    LoadListViewSettings(fresh);
    // Of the five pieces the first three go to the three columns; "4" and the "x" that is no
    // number have no column to go to.
    EXPECT_EQ(fresh.ColumnHeaders().Item(3)->Width(), 3);
    // A name with a quote is stored and found as any other.
    ui::ListView quoted;
    quoted.SetName(QStringLiteral("lvw'x"));
    SaveListViewSettings(quoted);
    SaveListViewSettings(quoted);
    EXPECT_EQ(gDBC->Database()->scalar(QStringLiteral("SELECT count(*) FROM ListViews WHERE ListViewName = ?"),
                                       {QStringLiteral("lvw'x")})
                  .toLong(),
              1);
}

TEST_F(ListViewLayoutsTest, ViewToolsAndSelectionHelpers)
{
    ui::CommandBar bar;
    // All four tools start checked, so the checks below show that the other views' tools are
    // switched off.
    for (const char* name : {"mnuLargeIcons", "mnuSmallIcons", "mnuList", "mnuDetails"})
        bar.AddTool(QString::fromLatin1(name))->SetChecked(true);
    ChangeListView(bar, 3, list);
    EXPECT_EQ(list.View(), 3);
    EXPECT_FALSE(bar.Tool(QStringLiteral("mnuLargeIcons"))->Checked());
    EXPECT_FALSE(bar.Tool(QStringLiteral("mnuList"))->Checked());
    EXPECT_TRUE(bar.Tool(QStringLiteral("mnuDetails"))->Checked());

    list.SetMultiSelect(true);
    addRow(QStringLiteral("a"), QString(), QString());
    addRow(QStringLiteral("b"), QString(), QString());
    addRow(QStringLiteral("c"), QString(), QString());
    EXPECT_FALSE(AnyItemSelected(list));
    list.ListItems().Item(2)->SetSelected(true);
    EXPECT_TRUE(AnyItemSelected(list));
    EXPECT_FALSE(MultipleItemsSelected(list));
    list.ListItems().Item(3)->SetSelected(true);
    EXPECT_TRUE(MultipleItemsSelected(list));
    ClearSelection(&list);
    EXPECT_FALSE(AnyItemSelected(list));

    list.ListItems().Item(1)->SetGhosted(true);
    list.ListItems().Item(3)->SetGhosted(true);
    // Rows 1 and 3 are ghosted, with a plain row between them, so removal has to cope with the
    // positions shifting after the first one goes.
    RemoveGhostedItems(list);
    EXPECT_EQ(captions(), QStringList{QStringLiteral("b")});

    ui::TreeView tree;
    ui::TreeNode* root = tree.Nodes().Add(QString(), 0, QStringLiteral("R1"), QStringLiteral("Root"));
    root->SetSelected(true);
    ClearSelection(&tree);
    EXPECT_FALSE(root->Selected());
}

TEST_F(ListViewLayoutsTest, ColumnsSortByDateNumberOrTextAndEachClickReverses)
{
    addRow(QStringLiteral("beta"), QStringLiteral("1/5/2026"), QStringLiteral("12"));
    addRow(QStringLiteral("Alpha"), QStringLiteral("12/1/2025"), QStringLiteral("1,500"));
    addRow(QStringLiteral("gamma"), QString(), QString());
    addRow(QStringLiteral("delta"), QStringLiteral("not a date"), QStringLiteral("3"));
    list.SetSelectedItem(list.ListItems().Item(1));

    ui::ColumnHeader& date = *list.ColumnHeaders().Item(2);
    SortListView(list, date);  // first click: descending
    EXPECT_EQ(list.SortOrder(), 1);
    EXPECT_EQ(date.Icon(), "sort_d");
    // By date, descending: 1/5/2026, then 12/1/2025, then the two rows worth 0, which stay in the
    // order they were added.
    EXPECT_EQ(captions(), (QStringList{"beta", "Alpha", "gamma", "delta"}));
    SortListView(list, date);
    EXPECT_EQ(date.Icon(), "sort_a");
    // Empty cells and cells that are no date sort as 0, first in ascending order.
    EXPECT_EQ(captions().mid(2), (QStringList{"Alpha", "beta"}));

    ui::ColumnHeader& size = *list.ColumnHeaders().Item(3);
    SortListView(list, size);
    EXPECT_EQ(date.Icon(), "");
    EXPECT_EQ(size.Icon(), "sort_d");
    // The values are 1500, 12, 3 and 0 for the empty cell; compared as text, "3" would have come
    // before "12" and "1,500".
    EXPECT_EQ(captions(), (QStringList{"Alpha", "beta", "delta", "gamma"}));

    list.SetSelectedItem(list.ListItems().Item(1));
    ui::ColumnHeader& caption = *list.ColumnHeaders().Item(1);
    SortListView(list, caption);
    EXPECT_TRUE(list.Sorted());
    EXPECT_EQ(list.SortKey(), 0);
    // The direction flips from click to click even when the column changes: descending, ascending,
    // descending, and now ascending by caption.
    EXPECT_EQ(captions(), (QStringList{"Alpha", "beta", "delta", "gamma"}));

    ui::ListView empty;
    // With no rows there is nothing to sort, yet the old arrow still has to go from the header.
    empty.ColumnHeaders().Add(QStringLiteral("x"))->SetIcon(QStringLiteral("sort_a"));
    SortListView(empty, *empty.ColumnHeaders().Item(1));
    EXPECT_EQ(empty.ColumnHeaders().Item(1)->Icon(), "");
}

TEST(MListView, ValuesAndComparisons)
{
    EXPECT_EQ(MListView::SortValue(QString(), MListView::SortNumber), 0.0);
    EXPECT_EQ(MListView::SortValue(QStringLiteral("1,500"), MListView::SortNumber), 1500.0);
    EXPECT_EQ(MListView::SortValue(QStringLiteral("abc"), MListView::SortNumber), 0.0);
    EXPECT_LT(MListView::SortValue(QStringLiteral("1/1/2020"), MListView::SortDate),
              MListView::SortValue(QStringLiteral("1/2/2020"), MListView::SortDate));
    // The third argument is the sort order: 1 turns the sign round, and equal values give 0
    // whatever the order.
    EXPECT_EQ(MListView::CompareListItems(1, 2, 0), -1);
    EXPECT_EQ(MListView::CompareListItems(1, 2, 1), 1);
    EXPECT_EQ(MListView::CompareListItems(2, 2, 1), 0);
}
