// The lock takes input away without changing what the program set: after
// a lock from the main menu and the unlock, every control of the main
// window is as it was before, whichever panel was in front and in whatever
// state: every button and menu item of every bar enabled, checked and shown
// as before (a bar the program had greyed stays grey, its menus' buttons
// too), every control enabled or not and painting as before.
#include "accounts/frmHidden.h"
#include "platform/ui/ListView.h"
#include "platform/ui/TreeNode.h"
#include "platform/ui/TreeView.h"
#include "support/ControlStates.h"
#include "support/EndWindowsFixture.h"
#include "support/LockWays.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTreeWidget>
#include <ostream>

namespace {

using namespace endwindows;

// What the user has in front of them when the lock comes.
enum class Selection { None, TodayOpen, FreeFormRoot, FreeFormFolder, FreeFormEntry, AList };

struct PanelState {
    const char* name;
    long panel;
    Selection selection;
};

void PrintTo(const PanelState& state, std::ostream* out) { *out << state.name; }

const PanelState kStates[] = {
    {"Home", 1, Selection::None},
    {"DailyDiaryNoDayOpen", 2, Selection::None},
    {"DailyDiaryTodayOpen", 2, Selection::TodayOpen},
    {"GoalManager", kGoalsPanel, Selection::None},
    {"Hoardbox", kSafePanel, Selection::None},
    {"PublicDiary", 5, Selection::None},
    {"Biography", 6, Selection::None},
    {"ListsNoListShown", 7, Selection::None},
    {"ListsAListShown", 7, Selection::AList},
    {"FreeFormRootSelected", 8, Selection::FreeFormRoot},
    {"FreeFormFolderSelected", 8, Selection::FreeFormFolder},
    {"FreeFormEntrySelected", 8, Selection::FreeFormEntry},
    {"Scrapbook", 9, Selection::None},
    {"RecycleBin", 10, Selection::None},
    {"StickyNotes", kNotesPanel, Selection::None},
    {"Contacts", kContactsPanel, Selection::None},
};

class ControlsAcrossTheLock : public EndWindowsAtALock, public testing::WithParamInterface<PanelState> {
protected:
    void SetUp() override
    {
        EndWindowsAtALock::SetUp();
        if (HasFatalFailure()) return;
        // A free-form diary: the root, a folder and an entry in it.
        database().execute(QStringLiteral("INSERT INTO DIARY_MANAGER (UserID, DiaryName, TableName, DailyDiary, "
                                          "DeletedIs) VALUES (?, 'Garden', 'ffGarden', 0, 0)"),
                           {static_cast<qint64>(user_)});
        garden_ = static_cast<long>(database().lastInsertId());
        database().copyTableStructure(QStringLiteral("Diary_Template_FreeForm"), QStringLiteral("ffGarden"));
        database().execute(QStringLiteral("INSERT INTO DIARY_TREE_STRUCTURE (DiaryID, TreeData) VALUES (?, ?)"),
                           {static_cast<qint64>(garden_),
                            QStringLiteral(",Garden|R1\r\nR1,Beds|Ch1\r\nCh1,Roses%|Ch2\r\n")});
        database().execute(QStringLiteral("INSERT INTO ffGarden (NodeKey, DiaryEntry, CleanText, BackColor) "
                                          "VALUES ('Ch2', '{\\rtf1\\ansi Roses\\par}', 'Roses', 16777215)"));
        gDiaryMgr->EnumerateDiaries(true);
        // A text the user copied elsewhere: Paste has something to take
        // before the lock and after it.
        QGuiApplication::clipboard()->setText(QStringLiteral("copied elsewhere"));
    }

    // A click on the tree's node of that text, as the user gives it.
    void clickFreeFormNode(const QString& text)
    {
        QTreeWidget* tree = main->tvwFreeForm->Widget();
        const QList<QTreeWidgetItem*> found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive, 0);
        ASSERT_FALSE(found.isEmpty()) << text.toStdString();
        tree->scrollToItem(found.first());
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(found.first()).center());
        ASSERT_TRUE(main->tvwFreeForm->SelectedItem());
        EXPECT_EQ(main->tvwFreeForm->SelectedItem()->Text(), text) << "the click did not select the node";
    }

    void bringToFront(const PanelState& state)
    {
        switch (state.selection) {
        case Selection::TodayOpen: openToday(); break;
        case Selection::FreeFormRoot:
        case Selection::FreeFormFolder:
        case Selection::FreeFormEntry:
            gConductor->CurrentDiaryID(garden_);
            main->Panels->ChangePanel(state.panel, garden_);
            QCoreApplication::processEvents();
            clickFreeFormNode(state.selection == Selection::FreeFormRoot     ? QStringLiteral("Garden")
                              : state.selection == Selection::FreeFormFolder ? QStringLiteral("Beds")
                                                                             : QStringLiteral("Roses"));
            break;
        case Selection::AList: {
            show(state.panel);
            main->lvwLists->SetView(ui::lvwReport);
            QCoreApplication::processEvents();
            ASSERT_GT(main->lvwLists->ListItems().Count(), 0) << "the account has no list";
            QAbstractItemView* pane = main->lvwLists->ActivePane();
            QTest::mouseClick(pane->viewport(), Qt::LeftButton, {},
                              pane->visualRect(pane->model()->index(0, 0)).center());
            break;
        }
        case Selection::None: show(state.panel); break;
        }
        QCoreApplication::processEvents();
    }

    long garden_ = 0;
};

TEST_P(ControlsAcrossTheLock, EveryControlComesBackAsItWas)
{
    const PanelState& state = GetParam();
    bringToFront(state);
    if (HasFatalFailure()) return;
    const QStringList before = controlstates::of(*main);
    const QSize size = main->size();

    lockways::lockBy(lockways::Way::Menu, *main);
    QCoreApplication::processEvents();
    ASSERT_TRUE(ui::loadedInstance<frmHidden>()) << "the lock did not engage";
    lockways::unlockAndLetTheWindowSystemAnswer(*main);
    if (HasFatalFailure()) return;
    // The offscreen window system gives the window that the unlock makes
    // afresh a size of its own (a real one keeps it: tests/wm); the bars
    // are compared at the size the user had, which decides what fits on
    // them.
    main->resize(size);
    // What the unlock and the new size leave for the program's loop.
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();

    const QStringList after = controlstates::of(*main);
    EXPECT_TRUE(after == before) << controlstates::changes(before, after).toStdString();
}

INSTANTIATE_TEST_SUITE_P(EachPanel, ControlsAcrossTheLock, testing::ValuesIn(kStates),
                         [](const testing::TestParamInfo<PanelState>& info) { return std::string(info.param.name); });

} // namespace
