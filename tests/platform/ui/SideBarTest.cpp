/*
 * Exercises a SideBar with two groups of items, shown in a fixed size so that positions can be
 * tested. Groups are addressed by number starting at 1 and items by key, while mouse and drag
 * positions are reported in twips of the bar. The fixture fills the bar and opens the Tools group
 * before each test. The tests then call the bar directly, click its child widgets or send them Qt
 * events, and check both the bar's answers and the signals it raises. The drag tests follow an
 * item's or text's data from the drag event into the SideBarDrop that handlers receive.
 */
#include "platform/ui/ImageList.h"
#include "platform/ui/SideBar.h"
#include "platform/ui/Twips.h"

#include <QApplication>
#include <QDropEvent>
#include <QImage>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using ui::SideBar;
using ui::SideBarDrop;

namespace {

// A bar with two groups as the main window lays it out, shown offscreen so
// that positions can be hit.
class SideBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QPixmap pixmap(32, 32);
        pixmap.fill(Qt::blue);
        images_.Add(QStringLiteral("GOALS"), QIcon(pixmap));
        images_.Add(QStringLiteral("BIN_EMPTY"), QIcon(pixmap));
        images_.Add(QStringLiteral("BIN_FULL"), QIcon(pixmap));
        bar_.SetImageList(&images_);
        diaries_ = bar_.AddGroup(QStringLiteral("Diaries"), QStringLiteral("DIARY"));
        tools_ = bar_.AddGroup(QStringLiteral("Tools"), QStringLiteral("TOOLS"));
        bar_.AddItem(diaries_, QStringLiteral("Work"), QStringLiteral("DIARY_3"), QStringLiteral("DIARY"));
        bar_.AddItem(tools_, QStringLiteral("Goal Manager"), QStringLiteral("GOALS"), QStringLiteral("GOALS"));
        bar_.AddItem(tools_, QStringLiteral("Recycle Bin"), QStringLiteral("BIN"), QStringLiteral("BIN_EMPTY"));
        bar_.resize(200, 500);
        bar_.show();
        bar_.SetCurrentGroup(tools_);
        // Pending layout must be finished before a test asks for item positions.
        QApplication::processEvents();
    }

    // Relies on the bar having one list per group, created in group order, so group 1 is the first
    // list found.
    QListWidget* listOf(int group) const { return bar_.findChildren<QListWidget*>().at(group - 1); }

    // The centre of an item of the open group, in the bar's pixels.
    QPoint itemCentre(int group, int row) const
    {
        // An item's rectangle is relative to the list's viewport, so its centre has to be mapped
        // to the bar before it can be used with the bar's hit tests.
        QListWidget* list = listOf(group);
        return list->viewport()->mapTo(&bar_, list->visualItemRect(list->item(row)).center());
    }

    ui::ImageList images_;
    // Declared after the images so that it is destroyed before them, since it was given a pointer
    // to the list.
    SideBar bar_;
    int diaries_ = 0;
    int tools_ = 0;
};

// Keys are looked up without regard to case, and 0 means that no group was found. ItemKeys lists
// items group by group, in the order within each group.
TEST_F(SideBarTest, GroupsAndItemsByKey)
{
    EXPECT_EQ(bar_.GroupCount(), 2);
    EXPECT_EQ(bar_.FindGroup(QStringLiteral("tools")), tools_);
    EXPECT_EQ(bar_.FindGroup(QStringLiteral("WEB")), 0);
    EXPECT_EQ(bar_.GroupCaption(diaries_), QStringLiteral("Diaries"));
    EXPECT_EQ(bar_.ItemKeys(), (QStringList{QStringLiteral("DIARY_3"), QStringLiteral("GOALS"), QStringLiteral("BIN")}));
    EXPECT_EQ(bar_.ItemCaption(QStringLiteral("goals")), QStringLiteral("Goal Manager"));
    EXPECT_EQ(bar_.ItemGroup(QStringLiteral("Bin")), tools_);

    bar_.SetItemIcon(QStringLiteral("BIN"), QStringLiteral("BIN_FULL"));
    EXPECT_EQ(bar_.ItemIcon(QStringLiteral("BIN")), QStringLiteral("BIN_FULL"));
    EXPECT_FALSE(listOf(tools_)->item(1)->icon().isNull());

    // Goals goes to the end of Diaries, right after DIARY_3. The overall key order therefore stays
    // the same, and the group and the item count are what show the move.
    bar_.MoveItem(QStringLiteral("GOALS"), diaries_);
    EXPECT_EQ(bar_.ItemGroup(QStringLiteral("GOALS")), diaries_);
    EXPECT_EQ(bar_.ItemKeys(), (QStringList{QStringLiteral("DIARY_3"), QStringLiteral("GOALS"), QStringLiteral("BIN")}));
    EXPECT_EQ(listOf(diaries_)->count(), 2);

    bar_.RemoveItem(QStringLiteral("diary_3"));
    EXPECT_FALSE(bar_.HasItem(QStringLiteral("DIARY_3")));
    // GOALS already exists, so this call adds nothing and the first caption stays.
    bar_.AddItem(diaries_, QStringLiteral("Again"), QStringLiteral("GOALS"));
    EXPECT_EQ(bar_.ItemCaption(QStringLiteral("GOALS")), QStringLiteral("Goal Manager")) << "keys are unique";
}

TEST_F(SideBarTest, CurrentGroupViewsAndPicture)
{
    EXPECT_EQ(bar_.CurrentGroup(), tools_);
    EXPECT_TRUE(listOf(tools_)->isVisible());
    EXPECT_FALSE(listOf(diaries_)->isVisible());

    int clicked = 0;
    QObject::connect(&bar_, &SideBar::GroupClick, [&](int group) { clicked = group; });
    // Clicking a group's header both raises GroupClick and opens that group.
    bar_.findChildren<QPushButton*>().at(diaries_ - 1)->click();
    EXPECT_EQ(clicked, diaries_);
    EXPECT_EQ(bar_.CurrentGroup(), diaries_);

    bar_.SetGroupView(diaries_, SideBar::SmallIcons);
    EXPECT_EQ(bar_.GroupView(diaries_), SideBar::SmallIcons);
    EXPECT_EQ(listOf(diaries_)->iconSize(), QSize(16, 16));
    // The view is kept per group: small icons in Diaries leave Tools with large ones.
    EXPECT_EQ(bar_.GroupView(tools_), SideBar::LargeIcons);

    QTemporaryDir dir;
    const QString picture = dir.filePath(QStringLiteral("sand.png"));
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::yellow);
    ASSERT_TRUE(image.save(picture));
    EXPECT_TRUE(bar_.SetPicture(picture));
    EXPECT_TRUE(bar_.HasPicture());
    // A file that cannot be loaded returns false and also removes the picture set before, so the
    // bar does not go on showing the old one.
    EXPECT_FALSE(bar_.SetPicture(dir.filePath(QStringLiteral("missing.gif"))));
    EXPECT_FALSE(bar_.HasPicture());
    EXPECT_TRUE(bar_.SetPicture(QString()));
}

// Cases are chosen in pixels and converted to twips, horizontally and vertically with separate
// functions. Empty space below the items hits nothing but still belongs to the open group, Tools.
TEST_F(SideBarTest, HitTestsAndItemClick)
{
    const QPoint header = bar_.findChildren<QPushButton*>().at(tools_ - 1)->geometry().center();
    const QPoint goals = itemCentre(tools_, 0);
    struct Case {
        QPoint at;
        SideBar::HitResult hit;
        int group;
        QString item;
    };
    const Case cases[] = {
        {header, SideBar::HitGroupHeader, tools_, QString()},
        {goals, SideBar::HitItem, tools_, QStringLiteral("GOALS")},
        {itemCentre(tools_, 1), SideBar::HitItem, tools_, QStringLiteral("BIN")},
        {QPoint(100, 490), SideBar::HitNothing, tools_, QString()},
    };
    for (const Case& c : cases) {
        const double x = ui::toTwips(c.at.x());
        const double y = ui::toTwipsY(c.at.y());
        EXPECT_EQ(bar_.HitTest(x, y), c.hit) << c.at.x() << "," << c.at.y();
        EXPECT_EQ(bar_.GroupAt(x, y), c.group);
        EXPECT_EQ(bar_.ItemAt(x, y), c.item);
    }

    // A right-button release reports where it was, in twips of the bar.
    QList<QList<double>> ups;
    QObject::connect(&bar_, &SideBar::MouseUp, [&](int button, int shift, double x, double y) {
        ups.append({double(button), double(shift), x, y});
    });
    QWidget* viewport = listOf(tools_)->viewport();
    const QPointF inView = viewport->mapFrom(&bar_, goals);
    // The event carries a position in the list's viewport. Feeding the reported position back to
    // ItemAt shows that it was converted to the bar: left relative to the viewport, it would be
    // off by the viewport's place in the bar.
    QMouseEvent release(QEvent::MouseButtonRelease, inView, viewport->mapToGlobal(inView), Qt::RightButton, Qt::NoButton,
                        Qt::ControlModifier);
    QApplication::sendEvent(viewport, &release);
    ASSERT_EQ(ups.size(), 1);
    EXPECT_EQ(ups[0][0], 2);
    EXPECT_EQ(ups[0][1], 2);
    EXPECT_EQ(bar_.ItemAt(ups[0][2], ups[0][3]), QStringLiteral("GOALS"));

    QString clicked;
    QObject::connect(&bar_, &SideBar::ListItemClick, [&](const QString& key) { clicked = key; });
    // The list's own signal is raised directly, so this checks only that the bar passes on the key
    // of the item in row 1.
    emit listOf(tools_)->itemClicked(listOf(tools_)->item(1));
    EXPECT_EQ(clicked, QStringLiteral("BIN"));
}

TEST_F(SideBarTest, DropsOnItemsCarryDataAndEffect)
{
    // The handler accepts a copy on Goals and a move on the bin, as the main
    // window does, and records what it was given.
    QList<SideBarDrop> over;
    QList<SideBarDrop> dropped;
    QObject::connect(&bar_, &SideBar::OLEDragOver, [&](SideBarDrop* drop) {
        const QString key = bar_.ItemAt(drop->x, drop->y);
        // The handler answers through the effect field: 1 copies, 2 moves and 0 refuses. The bar
        // has to turn that into the accepted state and action of the Qt event. The record is taken
        // afterwards, so it includes the answer.
        drop->effect = key == QLatin1String("GOALS") ? 1 : key == QLatin1String("BIN") ? 2 : 0;
        over << *drop;
    });
    QObject::connect(&bar_, &SideBar::OLEDragDrop, [&](SideBarDrop* drop) { dropped << *drop; });

    struct Case {
        const char* what;
        QMimeData* data;
        QPoint at;
        bool accepted;
        Qt::DropAction action;
    };
    auto rich = new QMimeData;
    rich->setData(SideBarDrop::RichTextMimeType, QByteArray("{\\rtf1 hello}"));
    rich->setText(QStringLiteral("hello"));
    auto plain = new QMimeData;
    plain->setText(QStringLiteral("plain words"));
    auto item = new QMimeData;
    item->setData(SideBarDrop::ItemMimeType, QByteArray("DIARY_3"));
    const Case cases[] = {
        {"rich text on Goals", rich, itemCentre(tools_, 0), true, Qt::CopyAction},
        {"plain text on the bin", plain, itemCentre(tools_, 1), true, Qt::MoveAction},
        {"an item on empty space", item, QPoint(100, 490), false, Qt::IgnoreAction},
    };
    for (const Case& c : cases) {
        over.clear();
        dropped.clear();
        // A drag enters the bar before it moves over it.
        QDragEnterEvent enter(c.at, Qt::CopyAction | Qt::MoveAction, c.data, Qt::LeftButton, Qt::ShiftModifier);
        QApplication::sendEvent(&bar_, &enter);
        ASSERT_EQ(over.size(), 1) << c.what;
        // Entering the bar is reported with state 0 and moving over it with state 2. The list is
        // cleared in between so that the checks after the move see only the move.
        EXPECT_EQ(over[0].state, 0);
        over.clear();
        QDragMoveEvent move(c.at, Qt::CopyAction | Qt::MoveAction, c.data, Qt::LeftButton, Qt::ShiftModifier);
        QApplication::sendEvent(&bar_, &move);
        EXPECT_EQ(move.isAccepted(), c.accepted) << c.what;
        if (c.accepted) {
            EXPECT_EQ(move.dropAction(), c.action) << c.what;
        }
        ASSERT_EQ(over.size(), 1) << c.what;
        EXPECT_EQ(over[0].state, 2);
        EXPECT_EQ(over[0].button, 1);
        EXPECT_EQ(over[0].shift, 1);
        // A difference of one twip is allowed for rounding in the conversion.
        EXPECT_NEAR(over[0].x, ui::toTwips(c.at.x()), 1);
        EXPECT_NEAR(over[0].y, ui::toTwipsY(c.at.y()), 1);
        // A refused drag ends here, so no drop is sent for it.
        if (!c.accepted) continue;
        QDropEvent drop(c.at, Qt::CopyAction | Qt::MoveAction, c.data, Qt::LeftButton, Qt::NoModifier);
        // The drop is given the action agreed on during the move, and must come back with it
        // unchanged.
        drop.setDropAction(c.action);
        QApplication::sendEvent(&bar_, &drop);
        EXPECT_TRUE(drop.isAccepted()) << c.what;
        EXPECT_EQ(drop.dropAction(), c.action) << c.what;
        ASSERT_EQ(dropped.size(), 1) << c.what;
        EXPECT_EQ(dropped[0].data, c.data);
        EXPECT_EQ(bar_.ItemAt(dropped[0].x, dropped[0].y), bar_.ItemAt(over[0].x, over[0].y));
    }
    // What each drop carried, read as the drop handler reads it.
    SideBarDrop fromRich;
    fromRich.data = rich;
    EXPECT_TRUE(fromRich.HasRichText());
    EXPECT_EQ(fromRich.RichText(), QStringLiteral("{\\rtf1 hello}"));
    EXPECT_FALSE(fromRich.HasItem());
    SideBarDrop fromItem;
    fromItem.data = item;
    EXPECT_TRUE(fromItem.HasItem());
    EXPECT_EQ(fromItem.ItemKey(), QStringLiteral("DIARY_3"));
    // A dragged item offers no text, so a drop handler can tell it from a piece of writing.
    EXPECT_FALSE(fromItem.HasText());
    SideBarDrop fromPlain;
    fromPlain.data = plain;
    EXPECT_EQ(fromPlain.Text(), QStringLiteral("plain words"));
    // The drag events and SideBarDrop only point to the data, so the test frees it, after the last
    // read.
    delete rich;
    delete plain;
    delete item;
}

// The list must offer its items in the bar's own format and no other. Row 1 of Tools is the bin,
// and its key is read back through SideBarDrop, which ties the format written by a drag to the one
// read by a drop.
TEST_F(SideBarTest, ItemsDraggedOutCarryTheirKey)
{
    QListWidget* list = listOf(tools_);
    const QStringList types = list->model()->mimeTypes();
    EXPECT_EQ(types, QStringList{SideBarDrop::ItemMimeType});
    // The model hands over a new object that the caller has to delete.
    std::unique_ptr<QMimeData> data(list->model()->mimeData({list->model()->index(1, 0)}));
    ASSERT_NE(data, nullptr);
    SideBarDrop drop;
    drop.data = data.get();
    EXPECT_EQ(drop.ItemKey(), QStringLiteral("BIN"));
}

} // namespace
