/*
 * Checks the state behind a ListView: its items, columns, selection, check boxes, icons, sorting,
 * drag data and geometry. Most tests change it through the list's own interface and then read it
 * back both there and through the active pane's Qt model, so the two must agree. The interface
 * counts items and columns from 1 and the model from 0; column 0 in sort keys and in the texts
 * helper is the item's own text, and higher numbers are sub-items. Refused calls are checked by
 * the error number they raise.
 */
#include "platform/ui/ControlError.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/ListView.h"
#include "platform/ui/Twips.h"
#include "support/ControlErrors.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QSignalSpy>
#include <QHeaderView>
#include <QImage>
#include <QListView>
#include <QMimeData>
#include <QPixmap>
#include <QTreeView>
#include <gtest/gtest.h>
#include <memory>

namespace {

// One flat colour per icon lets a test identify an image by reading a single pixel.
QIcon solidIcon(Qt::GlobalColor color)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(color);
    return QIcon(pixmap);
}

// Reads the items in their current order, from 1 to Count, which makes it the usual check after
// adding, removing or sorting.
QStringList texts(const ui::ListView& list, int column = 0)
{
    QStringList result;
    for (int i = 1; i <= list.ListItems().Count(); ++i) {
        ui::ListItem* item = list.ListItems().Item(i);
        result << (column == 0 ? item->Text() : item->SubItems(column));
    }
    return result;
}

class ListViewTest : public ::testing::Test {
protected:
    // The key "doc" is in both image lists, red in the large one and blue in the small one, so the
    // colour that comes back tells which list was used. The list is not shown here, and the tests
    // on this fixture do without a visible window.
    void SetUp() override
    {
        list = std::make_unique<ui::ListView>();
        list->resize(480, 320);
        large.Add("doc", solidIcon(Qt::red));
        small.Add("doc", solidIcon(Qt::blue));
        small.Add("sort_a", solidIcon(Qt::green));
        small.Add("sort_d", solidIcon(Qt::yellow));
        list->SetIcons(&large);
        list->SetSmallIcons(&small);
        list->SetColumnHeaderIcons(&small);
    }
    // The model belongs to whichever pane is active, so it is looked up on each call and not kept
    // across SetView.
    QAbstractItemModel* model() const { return list->ActivePane()->model(); }
    // Appends one item per name with "K" put before it as the key: "first" is found again as
    // "Kfirst".
    void addRows(const QStringList& names)
    {
        for (const QString& name : names) list->ListItems().Add(0, "K" + name, name);
    }

    // The list is given the addresses of these image lists. Members are destroyed in reverse
    // order, so declaring them first makes them outlive the list.
    ui::ImageList large;
    ui::ImageList small;
    std::unique_ptr<ui::ListView> list;
};

// The report view must use a tree view and the other three a list view. The mode and flow in the
// report row are never compared, because a tree view fails the cast to QListView.
TEST_F(ListViewTest, EachViewShowsItsPaneAndIconSize)
{
    struct Case {
        int view;
        bool report;
        QListView::ViewMode mode;
        QListView::Flow flow;
        int iconSize;
    };
    const Case cases[] = {
        {ui::lvwIcon, false, QListView::IconMode, QListView::LeftToRight, 32},
        {ui::lvwSmallIcon, false, QListView::ListMode, QListView::LeftToRight, 16},
        {ui::lvwList, false, QListView::ListMode, QListView::TopToBottom, 16},
        {ui::lvwReport, true, QListView::ListMode, QListView::TopToBottom, 16},
    };
    ui::ListItem* item = list->ListItems().Add(0, "", "One", "doc", "doc");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.view);
        list->SetView(c.view);
        EXPECT_EQ(list->View(), c.view);
        QAbstractItemView* pane = list->ActivePane();
        EXPECT_EQ(qobject_cast<QTreeView*>(pane) != nullptr, c.report);
        EXPECT_EQ(pane->iconSize().width(), c.iconSize);
        if (auto* icons = qobject_cast<QListView*>(pane)) {
            EXPECT_EQ(icons->viewMode(), c.mode);
            EXPECT_EQ(icons->flow(), c.flow);
        }
        // The icon view takes the large image, the others the small one.
        const auto icon = qvariant_cast<QIcon>(model()->index(0, 0).data(Qt::DecorationRole));
        const QRgb expected = c.view == ui::lvwIcon ? qRgb(255, 0, 0) : qRgb(0, 0, 255);
        // Asking for 16 by 16 in every view keeps the pixel position valid for both images; only
        // the colour differs, red for the large list and blue for the small one.
        EXPECT_EQ(icon.pixmap(16, 16).toImage().pixel(4, 4), expected);
    }
    EXPECT_EQ(item->Index(), 1);
    // View 4 is refused with 380, and the list stays in the report view that the last case set.
    EXPECT_EQ(errorNumber([&] { list->SetView(4); }), 380);
    EXPECT_EQ(list->View(), ui::lvwReport);
}

// Index 0 appends, and any other index inserts at that place. Bravo goes in first, Alpha at 1
// pushes it to 2, then Charlie and an item without text follow, giving Alpha, Bravo, Charlie and
// "".
TEST_F(ListViewTest, ItemsAreAddedFoundAndRemovedByIndexAndKey)
{
    ui::ListItems& items = list->ListItems();
    ui::ListItem* b = items.Add(0, "KB", "Bravo", "doc", "doc");
    ui::ListItem* a = items.Add(1, "KA", "Alpha");
    ui::ListItem* c = items.Add(0, "", "Charlie");
    ui::ListItem* blank = items.Add();
    EXPECT_EQ(items.Count(), 4);
    EXPECT_EQ(texts(*list), (QStringList{"Alpha", "Bravo", "Charlie", ""}));
    // Item and the call operator both take a key or a number. The pointers returned by Add are the
    // same ones that come back here.
    EXPECT_EQ(items.Item("KB"), b);
    EXPECT_EQ(items("KA"), a);
    EXPECT_EQ(items(3), c);
    EXPECT_EQ(b->Index(), 2);
    EXPECT_EQ(b->Icon(), "doc");
    EXPECT_EQ(b->SmallIcon(), "doc");
    EXPECT_TRUE(blank->Key().isEmpty());

    b->SetTag("42");
    b->SetSubItems(2, "second");
    EXPECT_EQ(b->Tag(), "42");
    // Setting sub-item 2 first leaves a gap at 1, which reads as empty and is no error.
    EXPECT_EQ(b->SubItems(1), "");
    EXPECT_EQ(b->SubItems(2), "second");
    EXPECT_EQ(list->FindItem("42", ui::lvwTag), b);
    // Without a second argument FindItem looks at the item's text; case is ignored there and in
    // sub-items.
    EXPECT_EQ(list->FindItem("charlie"), c);
    EXPECT_EQ(list->FindItem("SECOND", ui::lvwSubItem), b);
    // A tag has to match as a whole, so "4" does not find "42".
    EXPECT_EQ(list->FindItem("4", ui::lvwTag), nullptr);

    // Items can be removed by index, by key or by pointer. Taking out Alpha moves Bravo from 2 to
    // 1, since an index is a current position and not an identity.
    items.Remove(1);
    EXPECT_EQ(b->Index(), 1);
    items.Remove("KB");
    items.Remove(blank);
    EXPECT_EQ(texts(*list), (QStringList{"Charlie"}));
    // The key of a removed item is free again.
    EXPECT_NO_THROW(items.Add(0, "KB", "Bravo again"));
    items.Clear();
    EXPECT_EQ(items.Count(), 0);
    EXPECT_EQ(model()->rowCount(), 0);
}

// Sets texts that would upset storage relying on separators or 16-bit lengths: the character 0,
// the character 0xFFFF, line breaks and a text of 70003 characters. Long texts are replaced by
// short ones and the other way round, so a change in size must not disturb the neighbouring texts.
TEST_F(ListViewTest, AnItemsTextTagAndSubItemsKeepWhatEachWasGivenWhateverItHolds)
{
    const QString nul(1, QChar(0));
    const QString high(2, QChar(0xFFFF));
    const QString longText = QString(70000, QLatin1Char('x')) + QStringLiteral("end");
    const QString mixed = nul + QStringLiteral("a") + high + QStringLiteral("\r\nb");
    ui::ListItem* item = list->ListItems().Add(0, "K", "start");
    // Each step sets one text; after each, every text reads as last set.
    const struct {
        int which; // 0 the text, -1 the tag, n sub-item n
        QString text;
    } steps[] = {
        {3, QStringLiteral("third")}, {1, longText},  {-1, mixed}, {0, QString()}, {2, nul},
        {1, QStringLiteral("first")}, {0, high},      {3, QString()}, {-1, QStringLiteral("tag")}, {4, longText},
    };
    QString text = QStringLiteral("start");
    QString tag;
    QStringList subItems;
    // The local text, tag and subItems mirror what the item should hold. All of them are compared
    // after every step, so damage to a text other than the one just set shows at the step that
    // caused it.
    for (const auto& step : steps) {
        SCOPED_TRACE(testing::Message() << step.which << " set to " << step.text.size() << " characters");
        if (step.which == 0) {
            item->SetText(step.text);
            text = step.text;
        } else if (step.which < 0) {
            item->SetTag(step.text);
            tag = step.text;
        } else {
            item->SetSubItems(step.which, step.text);
            while (subItems.size() < step.which) subItems << QString();
            subItems[step.which - 1] = step.text;
        }
        EXPECT_EQ(item->Text(), text);
        EXPECT_EQ(item->Tag(), tag);
        // Goes one past the last sub-item set; value() gives an empty string for a missing entry,
        // and the item must do the same.
        for (int n = 1; n <= subItems.size() + 1; ++n) EXPECT_EQ(item->SubItems(n), subItems.value(n - 1)) << n;
    }
    // Several sub-items at once: those after them are kept.
    item->SetSubItems(QStringList{QStringLiteral("one"), nul, QStringLiteral("three")});
    EXPECT_EQ(item->Text(), text);
    EXPECT_EQ(item->Tag(), tag);
    EXPECT_EQ(item->SubItems(1), QStringLiteral("one"));
    EXPECT_EQ(item->SubItems(2), nul);
    EXPECT_EQ(item->SubItems(3), QStringLiteral("three"));
    // The fourth sub-item was set in the last step and lies beyond the three given here, so it
    // keeps its long text.
    EXPECT_EQ(item->SubItems(4), longText);
    EXPECT_EQ(item->SubItems(5), QString());
    item->SetSubItems(QStringList{QStringLiteral("first"), QString(), QString()});
    // The search ignores case, so "third" would be found if it, or an older copy of it, were still
    // held for sub-item 3.
    EXPECT_EQ(list->FindItem(QStringLiteral("THIRD"), ui::lvwSubItem), nullptr) << "sub-item 3 was cleared";
    EXPECT_EQ(list->FindItem(QStringLiteral("FIRST"), ui::lvwSubItem), item);
    EXPECT_EQ(list->FindItem(longText, ui::lvwSubItem), item);
    // This was the tag until a later step put "tag" in its place; a replaced text must no longer
    // be found.
    EXPECT_EQ(list->FindItem(mixed, ui::lvwTag), nullptr);
    EXPECT_EQ(list->FindItem(QStringLiteral("TAG"), ui::lvwTag), item);
    EXPECT_EQ(list->FindItem(high), item);
}

// With one item in the list and no columns, each action must raise its own number: 35602 for a key
// already in use, 35600 for an index out of range, 35601 for an unknown key and 380 for an invalid
// value.
TEST_F(ListViewTest, RefusedItemOperationsGiveTheirNumbers)
{
    ui::ListItems& items = list->ListItems();
    items.Add(0, "KA", "Alpha");
    struct Case {
        const char* what;
        std::function<void()> action;
        long number;
    };
    const Case cases[] = {
        {"duplicate key", [&] { items.Add(0, "KA", "Again"); }, 35602},
        {"index beyond the end", [&] { items.Add(3, "", "Far"); }, 35600},
        {"item 0", [&] { items.Item(0); }, 35600},
        {"item past the end", [&] { items.Item(2); }, 35600},
        {"unknown key", [&] { items.Item("nope"); }, 35601},
        {"remove unknown key", [&] { items.Remove("nope"); }, 35601},
        {"remove past the end", [&] { items.Remove(5); }, 35600},
        {"sub-item 0", [&] { items.Item(1)->SubItems(0); }, 380},
        {"column 0", [&] { list->ColumnHeaders().Item(1); }, 35600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(errorNumber(c.action), c.number);
    }
    // The refused calls must have changed nothing: no half-added item remains and "KA" is still
    // there.
    EXPECT_EQ(items.Count(), 1);
}

// Column widths are set and read in twips, while the header's sections are in pixels, so the
// comparisons go through ui::twips.
TEST_F(ListViewTest, ColumnsCarryCaptionsWidthsAlignmentAndOrder)
{
    list->SetView(ui::lvwReport);
    ui::ColumnHeaders& columns = list->ColumnHeaders();
    columns.Add("Name", 1440);
    columns.Add("Size", 2000, ui::lvwColumnRight);
    ui::ColumnHeader* date = columns.Add("Date", 800, ui::lvwColumnCenter);
    ui::ListItem* item = list->ListItems().Add(0, "", "file");
    item->SetSubItems(1, "12");
    item->SetSubItems(2, "1/2/2024");

    ASSERT_EQ(columns.Count(), 3);
    ASSERT_EQ(model()->columnCount(), 3);
    QHeaderView* header = static_cast<QTreeView*>(list->ActivePane())->header();
    QStringList widths;
    for (int i = 1; i <= columns.Count(); ++i) {
        widths << QString::number(columns(i)->Width());
        EXPECT_EQ(header->sectionSize(i - 1), ui::twips(columns(i)->Width()));
        EXPECT_EQ(model()->headerData(i - 1, Qt::Horizontal).toString(), columns(i)->Text());
    }
    EXPECT_EQ(widths.join(","), "1440,2000,800");
    EXPECT_EQ(model()->index(0, 1).data().toString(), "12");
    // The alignment comes from the column and applies to its cells. The mask drops the vertical
    // bits, which this test does not fix.
    EXPECT_EQ(model()->index(0, 1).data(Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_EQ(model()->index(0, 2).data(Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask,
              Qt::AlignHCenter);

    // The user widening a column shows in its width.
    header->resizeSection(1, ui::twips(3000));
    // A section is a whole number of pixels wide, so the width read back may be off by up to one
    // pixel's worth of twips.
    EXPECT_NEAR(columns(2)->Width(), 3000, ui::twipsPerPixelX());

    // Reordering moves the column on screen, not its texts.
    list->SetAllowColumnReorder(true);
    EXPECT_TRUE(header->sectionsMovable());
    // Position is the place on screen and Index the place in the collection. Moving Date to the
    // front gives it position 1 and pushes Name to 2, while its index stays 3 and its texts stay
    // in model column 2.
    date->SetPosition(1);
    EXPECT_EQ(date->Position(), 1);
    EXPECT_EQ(columns(1)->Position(), 2);
    EXPECT_EQ(date->Index(), 3);
    EXPECT_EQ(model()->index(0, 2).data().toString(), "1/2/2024");

    columns.Remove(2);
    EXPECT_EQ(columns.Count(), 2);
    // Removing Size, on the other hand, closes the gap in the collection, so Date's index drops
    // from 3 to 2.
    EXPECT_EQ(date->Index(), 2);
    columns.Clear();
    EXPECT_EQ(columns.Count(), 0);
    // With no column headers left the model still has one column, the one that holds the item
    // texts.
    EXPECT_EQ(model()->columnCount(), 1);
}

TEST_F(ListViewTest, HeaderSortIconComesFromTheHeaderImageList)
{
    list->SetView(ui::lvwReport);
    list->ColumnHeaders().Add("Name");
    ui::ColumnHeader* second = list->ColumnHeaders().Add("Date");
    second->SetIcon("sort_d");
    const auto icon = qvariant_cast<QIcon>(model()->headerData(1, Qt::Horizontal, Qt::DecorationRole));
    // "sort_d" was added to the small image list in yellow, and that list also serves the headers.
    EXPECT_EQ(icon.pixmap(16, 16).toImage().pixel(2, 2), qRgb(255, 255, 0));
    EXPECT_FALSE(model()->headerData(0, Qt::Horizontal, Qt::DecorationRole).isValid());
    // An empty key takes the icon away, and the model then gives an invalid value, as it does for
    // a header that never had one.
    second->SetIcon("");
    EXPECT_FALSE(model()->headerData(1, Qt::Horizontal, Qt::DecorationRole).isValid());
}

// In single selection, selecting item 3 deselects item 1. With multi-select on, items 1 and 2 join
// item 3, and all three stay selected until one is turned off.
TEST_F(ListViewTest, SingleSelectionKeepsOneItemAndMultiSelectKeepsMany)
{
    addRows({"a", "b", "c"});
    ui::ListItems& items = list->ListItems();
    EXPECT_EQ(list->SelectedItem(), nullptr);
    items(1)->SetSelected(true);
    items(3)->SetSelected(true);
    EXPECT_FALSE(items(1)->Selected());
    EXPECT_TRUE(items(3)->Selected());
    EXPECT_EQ(list->SelectedItem(), items(3));

    list->SetMultiSelect(true);
    items(1)->SetSelected(true);
    items(2)->SetSelected(true);
    EXPECT_TRUE(items(1)->Selected() && items(2)->Selected() && items(3)->Selected());
    items(3)->SetSelected(false);
    // The current item is no longer selected: the first selected one stands in.
    EXPECT_EQ(list->SelectedItem(), items(1));

    // Going back to single selection must cut the two selected items down to one. Only the number
    // is checked, not which of them stays.
    list->SetMultiSelect(false);
    int selected = 0;
    for (int i = 1; i <= items.Count(); ++i) selected += items(i)->Selected() ? 1 : 0;
    EXPECT_EQ(selected, 1);

    list->SetSelectedItem(items(2));
    EXPECT_EQ(list->SelectedItem(), items(2));
    // Null is a valid argument and clears the selection.
    list->SetSelectedItem(nullptr);
    EXPECT_EQ(list->SelectedItem(), nullptr);
    EXPECT_FALSE(items(2)->Selected());
}

TEST_F(ListViewTest, CheckBoxesAndGhostedItems)
{
    ui::ListItem* item = list->ListItems().Add(0, "", "Row", "doc", "doc");
    list->SetView(ui::lvwReport);
    // Without check boxes the model gives no check state at all, which is different from
    // unchecked; a view draws a box as soon as the value is valid.
    EXPECT_FALSE(model()->index(0, 0).data(Qt::CheckStateRole).isValid());
    EXPECT_FALSE(model()->flags(model()->index(0, 0)) & Qt::ItemIsUserCheckable);

    list->SetCheckboxes(true);
    EXPECT_EQ(model()->index(0, 0).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    item->SetChecked(true);
    EXPECT_EQ(model()->index(0, 0).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    // The user unticking the box.
    model()->setData(model()->index(0, 0), Qt::Unchecked, Qt::CheckStateRole);
    EXPECT_FALSE(item->Checked());

    const QImage plain = qvariant_cast<QIcon>(model()->index(0, 0).data(Qt::DecorationRole)).pixmap(16, 16).toImage();
    item->SetGhosted(true);
    EXPECT_TRUE(item->Ghosted());
    const QImage ghosted =
        qvariant_cast<QIcon>(model()->index(0, 0).data(Qt::DecorationRole)).pixmap(16, 16).toImage();
    EXPECT_NE(plain, ghosted);
    // A ghosted item shows the disabled rendering of its own small icon, so the two images must
    // match pixel for pixel.
    EXPECT_EQ(ghosted, small.Icon("doc").pixmap(16, 16, QIcon::Disabled).toImage());
}

// Mixed upper and lower case shows that case is ignored: by character code "Z" would come before
// "w", yet ascending by place gives w, x, y, Z, that is Bravo, delta, charlie, Alpha.
TEST_F(ListViewTest, SortedListOrdersByItsSortColumnWithoutCase)
{
    list->ColumnHeaders().Add("Name");
    list->ColumnHeaders().Add("Place");
    const QStringList names{"delta", "Alpha", "charlie", "Bravo"};
    const QStringList places{"x", "Z", "y", "w"};
    for (int i = 0; i < names.size(); ++i) list->ListItems().Add(0, "", names[i])->SetSubItems(1, places[i]);

    struct Case {
        int key;
        int order;
        QStringList expected;
    };
    const Case cases[] = {
        {0, ui::lvwAscending, {"Alpha", "Bravo", "charlie", "delta"}},
        {0, ui::lvwDescending, {"delta", "charlie", "Bravo", "Alpha"}},
        {1, ui::lvwAscending, {"Bravo", "delta", "charlie", "Alpha"}},
        {1, ui::lvwDescending, {"Alpha", "charlie", "delta", "Bravo"}},
    };
    // Sorting is switched on before the key and order are chosen, so each of the two setters has
    // to re-sort the list by itself.
    list->SetSorted(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key * 10 + c.order);
        list->SetSortKey(c.key);
        list->SetSortOrder(c.order);
        EXPECT_EQ(texts(*list), c.expected);
    }

    // New items and changed sort texts take their sorted place.
    list->SetSortKey(0);
    list->SetSortOrder(ui::lvwAscending);
    // The index given is overruled while the list is sorted: Beta is asked for at 1 but lands at
    // 2, after Alpha.
    ui::ListItem* added = list->ListItems().Add(1, "", "Beta");
    EXPECT_EQ(added->Index(), 2);
    added->SetText("echo");
    // Renaming the item to "echo" moves it behind delta, from 2 to 5. The pointer stays valid and
    // reports the new place.
    EXPECT_EQ(added->Index(), 5);
    EXPECT_EQ(model()->index(4, 0).data().toString(), "echo");
    list->SetSortKey(1);
    EXPECT_EQ(added->Index(), 1); // no place yet: sorts first
    // "zz" follows "Z" when case is ignored, so the item goes from first to last.
    added->SetSubItems(1, "zz");
    EXPECT_EQ(added->Index(), 5);
    list->SetSortKey(0);

    // Switched off, the list keeps its order and new items go where they are put.
    list->SetSorted(false);
    list->ListItems().Add(1, "", "zulu");
    EXPECT_EQ(texts(*list).first(), "zulu");
}

// Sorting c, a, b gives a, b, c, so the selected item moves from row 0 to row 2. The pane's
// selection has to move with it; if it stayed on row 0, "a" would appear selected.
TEST_F(ListViewTest, SortingKeepsTheSelectionOnItsItem)
{
    addRows({"c", "a", "b"});
    ui::ListItem* c = list->ListItems()("Kc");
    list->SetSelectedItem(c);
    list->SetSorted(true);
    EXPECT_EQ(c->Index(), 3);
    EXPECT_EQ(list->SelectedItem(), c);
    EXPECT_TRUE(list->ActivePane()->selectionModel()->isRowSelected(2, {}));
    EXPECT_FALSE(list->ActivePane()->selectionModel()->isRowSelected(0, {}));
}

// The numbers are 1500, 12, 0, 3 and 12 for a to e. Sorted as text they would come out in another
// order, "1,500" before "3" for one, so the result shows that the caller's comparison was used.
TEST_F(ListViewTest, SortByValuesUsesTheCallersComparisonAndIsStable)
{
    list->ColumnHeaders().Add("Name");
    list->ColumnHeaders().Add("Amount");
    const QStringList names{"a", "b", "c", "d", "e"};
    const QStringList amounts{"1,500", "12", "", "3", "12"};
    for (int i = 0; i < names.size(); ++i) list->ListItems().Add(0, "", names[i])->SetSubItems(1, amounts[i]);
    list->SetSorted(true);

    // The caller converts each text once (empty as 0), as a value sort does.
    QHash<const ui::ListItem*, double> values;
    for (int i = 1; i <= list->ListItems().Count(); ++i) {
        ui::ListItem* item = list->ListItems()(i);
        values.insert(item, QString(item->SubItems(1)).remove(',').toDouble());
    }
    const auto byValue = [&](const ui::ListItem& x, const ui::ListItem& y) {
        const double d = values.value(&x) - values.value(&y);
        // Reduced to -1, 0 or 1 by sign; returning the difference as a whole number would turn a
        // gap below 1 into a tie.
        return d < 0 ? -1 : d > 0 ? 1 : 0;
    };

    list->SortByValues(1, ui::lvwAscending, byValue);
    EXPECT_EQ(texts(*list), (QStringList{"c", "d", "b", "e", "a"}));
    // Sorting by values switches off the automatic text sort that was on before, yet records the
    // column and order, so a caller can still read them, for example to decide the next direction.
    EXPECT_FALSE(list->Sorted());
    EXPECT_EQ(list->SortKey(), 1);
    EXPECT_EQ(list->SortOrder(), ui::lvwAscending);

    list->SortByValues(1, ui::lvwDescending, byValue);
    // Equal values (b and e) keep the order they had.
    EXPECT_EQ(texts(*list), (QStringList{"a", "b", "e", "d", "c"}));
    EXPECT_EQ(list->SortOrder(), ui::lvwDescending);
    // Adding now does not re-sort by text.
    list->ListItems().Add(0, "", "0");
    EXPECT_EQ(texts(*list).last(), "0");
    // An order other than ascending or descending is refused with 380.
    EXPECT_EQ(errorNumber([&] { list->SortByValues(1, 2, byValue); }), 380);
}

TEST_F(ListViewTest, DragDataCarriesTheSelectedItemsAndTheirTexts)
{
    list->SetName("lvwNotes");
    list->SetMultiSelect(true);
    addRows({"first", "second", "third"});
    list->ListItems()(1)->SetTag("7");
    list->ListItems()(3)->SetTag("9");
    list->ListItems()(1)->SetSelected(true);
    list->ListItems()(3)->SetSelected(true);

    // Items become draggable only in the automatic drag mode; the model's flags and the pane's own
    // setting must both follow.
    EXPECT_FALSE(model()->flags(model()->index(0, 0)) & Qt::ItemIsDragEnabled);
    list->SetOLEDragMode(ui::oleDragAutomatic);
    EXPECT_TRUE(model()->flags(model()->index(0, 0)) & Qt::ItemIsDragEnabled);
    EXPECT_TRUE(list->ActivePane()->dragEnabled());

    // Only row 0 is passed in, but the data must cover the whole selection, items 1 and 3. The
    // caller owns the object that mimeData returns.
    std::unique_ptr<QMimeData> data(model()->mimeData({model()->index(0, 0)}));
    ASSERT_TRUE(data->hasFormat(ui::ListView::DragMimeType));
    // Beside the list's own format there is plain text, one item per line, for targets that know
    // nothing of the list.
    EXPECT_EQ(data->text(), "first\r\nthird");
    QString name;
    QList<ui::ListView::DraggedItem> dragged;
    // Fills the name and the items through its reference arguments. Each entry carries index, key,
    // text and tag, so a drop target can find the items again without the source list.
    ASSERT_TRUE(ui::ListView::ReadDragData(data.get(), name, dragged));
    EXPECT_EQ(name, "lvwNotes");
    ASSERT_EQ(dragged.size(), 2);
    EXPECT_EQ(dragged[0].index, 1);
    EXPECT_EQ(dragged[0].key, "Kfirst");
    EXPECT_EQ(dragged[0].tag, "7");
    EXPECT_EQ(dragged[1].text, "third");
    EXPECT_EQ(dragged[1].tag, "9");

    QMimeData plain;
    plain.setText("just text");
    // Plain text alone is not enough: without the list's own format the read is refused.
    EXPECT_FALSE(ui::ListView::ReadDragData(&plain, name, dragged));
}

// Move takes left, top, width and height in twips. The widget holds whole pixels, so reading back
// may differ by up to one pixel, and the horizontal and vertical scales are kept apart.
TEST_F(ListViewTest, GeometryIsInTwips)
{
    list->Move(1440, 720, 2880, 1440);
    EXPECT_EQ(list->geometry(), QRect(ui::twips(1440), ui::twipsY(720), ui::twips(2880), ui::twipsY(1440)));
    EXPECT_NEAR(list->Width(), 2880, ui::twipsPerPixelX());
    EXPECT_NEAR(list->Top(), 720, ui::twipsPerPixelY());
}

} // namespace

namespace {

// Rows added and changed in one go (as a search fills its list) are shown as
// they are when the view lays them out; a change to a row already laid out
// is told to the view at once.
TEST(ListViewRowsTest, RowsChangedAsTheyAreAddedAndLaterAreShownAsTheyAre)
{
    for (const int view : {ui::lvwList, ui::lvwReport}) {
        SCOPED_TRACE(view);
        ui::ListView list;
        list.resize(600, 300);
        list.SetView(view);
        list.ColumnHeaders().Add(QStringLiteral("Name"), 4000);
        list.ColumnHeaders().Add(QStringLiteral("Kind"), 2000);
        list.show();
        QAbstractItemView* pane = list.ActivePane();
        // Connected before any row is added, so the signal count covers the filling as well as the
        // later changes.
        QSignalSpy changed(pane->model(), &QAbstractItemModel::dataChanged);
        for (int i = 0; i < 3; ++i) {
            ui::ListItem* item = list.ListItems().Add(0, QString(), QStringLiteral("r"));
            item->SetText(QStringLiteral("a much longer name for row %1").arg(i));
            item->SetSubItems(1, QStringLiteral("kind %1").arg(i));
        }
        // Each new row is changed twice before the pane has been laid out; no dataChanged may be
        // sent for it, which spares a long fill one signal per change.
        EXPECT_EQ(changed.count(), 0) << "nothing was laid out to be told of";
        QCoreApplication::processEvents();
        const QModelIndex first = pane->model()->index(0, 0);
        EXPECT_EQ(first.data().toString(), QStringLiteral("a much longer name for row 0"));
        EXPECT_EQ(pane->model()->index(2, 1).data().toString(), QStringLiteral("kind 2"));
        // Laid out with the whole name, not the one it was added with.
        EXPECT_GT(pane->visualRect(first).width(), pane->fontMetrics().horizontalAdvance(QStringLiteral("r")) * 10);
        // Later changes reach the view as they are made.
        list.ListItems().Item(1)->SetSubItems(1, QStringLiteral("changed"));
        // One change gives one signal: the sub-item brings the count to 1 and the text then to 2.
        EXPECT_EQ(changed.count(), 1);
        list.ListItems().Item(1)->SetText(QStringLiteral("short"));
        EXPECT_EQ(changed.count(), 2);
    }
}

} // namespace
