// A window showing the list, tree, tab and status controls together, to be
// looked at by eye (not run by the tests).
#include "platform/ui/ColumnHeader.h"
#include "platform/ui/Form.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/ListItem.h"
#include "platform/ui/ListView.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/TabStrip.h"
#include "platform/ui/TreeNode.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/Twips.h"

#include <QApplication>
#include <QStyle>
#include <QTimer>

// Icons come first because the tree and the list refer to them by key. Each control is then
// created with the form as its parent and placed by hand, and the event loop starts once
// everything is in place.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Windows are unloaded (and deleted) when they close: keep them on the heap.
    auto* window = new ui::Form(QStringLiteral("frmDemo"));
    ui::Form& form = *window;
    form.SetCaption(QStringLiteral("Controls"));
    form.resize(900, 560);

    // The tree and the list are given the address of this one list, so it has static storage and
    // stays valid after main's own locals are gone.
    static ui::ImageList icons;
    // The pictures come from the application's style, so app must exist by now. The keys are what
    // the nodes, rows and column header below ask for.
    icons.Add(QStringLiteral("note"), app.style()->standardIcon(QStyle::SP_FileIcon));
    icons.Add(QStringLiteral("folder"), app.style()->standardIcon(QStyle::SP_DirIcon));
    icons.Add(QStringLiteral("sort_a"), app.style()->standardIcon(QStyle::SP_ArrowUp));

    auto* tabs = new ui::TabStrip(&form);
    tabs->AddTab(QStringLiteral("Monday, December 7"));
    tabs->AddTab(QStringLiteral("Tuesday, December 8"));
    tabs->AddTab(QStringLiteral("Saturday, December 12"));
    // Tabs count from 1, so 3 selects the Saturday tab.
    tabs->SelectTab(3);
    tabs->setGeometry(10, 10, 880, 40);

    auto* tree = new ui::TreeView(&form);
    tree->SetImageList(&icons);
    // The root names no relative; the nodes below pass their parent node together with tvwChild.
    ui::TreeNode* root = tree->Nodes().Add(QString(), 0, QStringLiteral("R1"), QStringLiteral("Free-Form Diary"), QStringLiteral("folder"));
    ui::TreeNode* trips = tree->Nodes().Add(root, ui::tvwChild, QStringLiteral("Ch1"), QStringLiteral("Trips"), QStringLiteral("folder"));
    tree->Nodes().Add(trips, ui::tvwChild, QStringLiteral("Ch2"), QStringLiteral("Lisbon, spring"), QStringLiteral("note"));
    tree->Nodes().Add(trips, ui::tvwChild, QStringLiteral("Ch3"), QStringLiteral("Hiking the coast"), QStringLiteral("note"));
    tree->Nodes().Add(root, ui::tvwChild, QStringLiteral("Ch4"), QStringLiteral("Recipes"), QStringLiteral("folder"));
    // Both levels must be open for the two notes under Trips to show.
    root->SetExpanded(true);
    trips->SetExpanded(true);
    tree->setGeometry(10, 60, 260, 450);

    auto* list = new ui::ListView(&form);
    list->SetSmallIcons(&icons);
    list->SetColumnHeaderIcons(&icons);
    list->SetView(ui::lvwReport);
    list->ColumnHeaders().Add(QStringLiteral("Caption"), 2400);
    list->ColumnHeaders().Add(QStringLiteral("Created"), 1800);
    list->ColumnHeaders().Add(QStringLiteral("Size"), 900);
    list->ColumnHeaders().Item(1)->SetIcon(QStringLiteral("sort_a"));
    const char* rows[][3] = {{"Call the plumber", "12/1/2026", "1"},
                             {"Gift ideas for Ana", "12/3/2026", "4"},
                             {"Books to read", "11/20/2026", "12"},
                             {"Garden plan", "10/2/2026", "2"}};
    for (const auto& row : rows) {
        // The caption is the item's own text in the first column. Subitems 1 and 2 fill the second
        // and third, here Created and Size.
        ui::ListItem* item = list->ListItems().Add(0, QString(), QString::fromLatin1(row[0]), QString(), QStringLiteral("note"));
        item->SetSubItems(1, QString::fromLatin1(row[1]));
        item->SetSubItems(2, QString::fromLatin1(row[2]));
    }
    list->ListItems().Item(2)->SetSelected(true);
    // Positions count from 1, so with one row fewer above, 4 would be out of range.
    list->ListItems().Item(4)->SetGhosted(true);
    list->setGeometry(280, 60, 610, 450);

    auto* status = new ui::StatusBar(&form);
    status->AddPanel(QStringLiteral("4 sticky notes"));
    status->AddPanel(QStringLiteral("Page 1"), 1200);
    status->SetPanelClickable(2, true);
    status->setGeometry(0, 530, 900, 28);

    form.Show();
    // An optional argument closes the demo after that many milliseconds, so 2000 gives two
    // seconds. Text that is no number becomes 0 and quits as soon as the loop runs. The timer is
    // set before exec, which blocks.
    if (argc > 1) QTimer::singleShot(QString::fromLatin1(argv[1]).toInt(), &app, &QApplication::quit);
    return app.exec();
}
