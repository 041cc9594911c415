/*
 * Sends synthetic mouse, key and focus events to a TreeView and compares the signals it raises
 * with expected text. The fixture's handlers append one string per signal to a shared log, so a
 * comparison checks the order of the signals as well as their arguments; tests clear the log
 * between steps. Mouse events go to the inner widget's viewport and keys to the widget or the open
 * label editor, while the tree reports positions in twips. Handlers a test adds itself run after
 * the fixture's for the same signal, so the log line comes before whatever that handler does.
 */
#include "platform/ui/ImageList.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/Twips.h"
#include "platform/ui/VbInput.h"

#include "support/EventSenders.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmap>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Root R1 (expanded) with folders F1, F2 and item I1.
class TreeViewEventsTest : public ::testing::Test {
protected:
    // The handlers are connected last, after the tree is filled, shown and its pending events are
    // processed, so signals raised while it is set up don't enter the log. Showing it first also
    // gives the rows the geometry that centreOf reads.
    void SetUp() override
    {
        tree = std::make_unique<ui::TreeView>();
        tree->resize(300, 400);
        tree->SetLineStyle(ui::TreeView::tvwRootLines);
        ui::TreeNodes& nodes = tree->Nodes();
        nodes.Add("", ui::tvwNext, "R1", "Diary");
        nodes.Add("R1", ui::tvwChild, "F1", "Folder one");
        nodes.Add("R1", ui::tvwChild, "F2", "Folder two");
        nodes.Add("R1", ui::tvwChild, "I1", "Item one");
        // Items under a collapsed parent have an empty visual rectangle, so without this centreOf
        // would give no usable point for F1, F2 and I1.
        nodes("R1")->SetExpanded(true);
        tree->show();
        QApplication::processEvents();
        QObject::connect(tree.get(), &ui::TreeView::MouseDown, [this](int b, int s, double x, double y) {
            log << QString("down %1 %2").arg(b).arg(s);
            lastX = x;
            lastY = y;
        });
        QObject::connect(tree.get(), &ui::TreeView::MouseMove,
                         [this](int b, int, double, double) { log << QString("move %1").arg(b); });
        QObject::connect(tree.get(), &ui::TreeView::MouseUp,
                         [this](int b, int s, double, double) { log << QString("up %1 %2").arg(b).arg(s); });
        QObject::connect(tree.get(), &ui::TreeView::NodeClick,
                         [this](ui::TreeNode* n) { log << "nodeclick " + n->Key(); });
        QObject::connect(tree.get(), &ui::TreeView::DblClick, [this] { log << "dblclick"; });
        // The state is logged as a number: in the drag test below 0 marks entering the tree, 2
        // moving on within it and 1 leaving it. The source must be the tree itself, as it is both
        // origin and target of these drags.
        QObject::connect(tree.get(), &ui::TreeView::DragOver, [this](QWidget* source, double, double, int state) {
            log << QString("dragover %1").arg(state);
            EXPECT_EQ(source, tree.get());
        });
        // The drop position is turned back into a node key, so the log shows where the drop landed
        // and the handler's coordinates get checked on the way.
        QObject::connect(tree.get(), &ui::TreeView::DragDrop,
                         [this](QWidget*, double x, double y) { log << "dragdrop " + hitKey(x, y); });
    }
    QWidget* viewport() const { return tree->Widget()->viewport(); }
    ui::TreeNode* node(const char* key) const { return tree->Nodes()(key); }
    // Looks the item up by its text, not its key, so the texts in the tree must be unique. The
    // recursive flag is needed because all nodes but R1 are children. When nothing matches, the
    // result is the point (0, 0) and no test failure.
    QPoint centreOf(const char* key) const
    {
        const auto items = tree->Widget()->findItems(node(key)->Text(), Qt::MatchExactly | Qt::MatchRecursive);
        return items.isEmpty() ? QPoint() : tree->Widget()->visualItemRect(items.first()).center();
    }
    QString hitKey(double x, double y) const
    {
        ui::TreeNode* n = tree->HitTest(x, y);
        return n ? n->Key() : QStringLiteral("none");
    }
    // The viewport can be offset inside the TreeView, so the point is first mapped to the outer
    // control and only then converted. Horizontal and vertical distances have converters of their
    // own.
    QPointF twipsOf(const QPoint& viewportPos) const
    {
        const QPoint p = viewport()->mapTo(tree.get(), viewportPos);
        return {ui::toTwips(p.x()), ui::toTwipsY(p.y())};
    }
    // Qt's item views create the editor as a child of the viewport and delete a closed one later,
    // so a hidden leftover can still be among the children; the visibility check skips it. Null
    // means no label is being edited.
    QLineEdit* editor() const
    {
        for (QLineEdit* edit : viewport()->findChildren<QLineEdit*>())
            if (edit->isVisible()) return edit;
        return nullptr;
    }

    std::unique_ptr<ui::TreeView> tree;
    QStringList log;
    double lastX = -1;
    double lastY = -1;
};

TEST_F(TreeViewEventsTest, HitTestFindsTheNodeAtAPointInTwips)
{
    for (const char* key : {"R1", "F1", "F2", "I1"}) {
        const QPointF at = twipsOf(centreOf(key));
        EXPECT_EQ(hitKey(at.x(), at.y()), key);
    }
    // Three pixels above the bottom edge is well below the four rows of a tree 400 pixels high, so
    // the point is inside the control but on no node.
    const QPointF below = twipsOf(QPoint(10, viewport()->height() - 3));
    EXPECT_EQ(tree->HitTest(below.x(), below.y()), nullptr);
    EXPECT_EQ(tree->HitTest(-200, 10), nullptr);
}

TEST_F(TreeViewEventsTest, LeftPressSelectsAndClicksTheNodeRightPressLeavesTheSelection)
{
    const QPoint f1 = centreOf("F1");
    sendMouse(viewport(), QEvent::MouseButtonPress, f1, Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier);
    sendMouse(viewport(), QEvent::MouseButtonRelease, f1, Qt::LeftButton, Qt::NoButton, Qt::ShiftModifier);
    // The node click comes between press and release, so it is the press that selects. The second
    // number is the shift state, 1 for Shift alone.
    EXPECT_EQ(log, (QStringList{"down 1 1", "nodeclick F1", "up 1 1"}));
    EXPECT_EQ(tree->SelectedItem(), node("F1"));
    const QPointF expected = twipsOf(f1);
    EXPECT_DOUBLE_EQ(lastX, expected.x());
    EXPECT_DOUBLE_EQ(lastY, expected.y());

    log.clear();
    const QPoint i1 = centreOf("I1");
    sendMouse(viewport(), QEvent::MouseButtonPress, i1, Qt::RightButton, Qt::RightButton);
    sendMouse(viewport(), QEvent::MouseButtonRelease, i1, Qt::RightButton, Qt::NoButton);
    // The right button is reported as 2, raises no node click and leaves F1 selected although the
    // pointer is over I1.
    EXPECT_EQ(log, (QStringList{"down 2 0", "up 2 0"}));
    EXPECT_EQ(tree->SelectedItem(), node("F1"));

    log.clear();
    sendMouse(viewport(), QEvent::MouseButtonDblClick, f1, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(log, (QStringList{"dblclick"}));
}

TEST_F(TreeViewEventsTest, MovingWithTheButtonHeldDoesNotChangeTheSelection)
{
    const QPoint f1 = centreOf("F1");
    sendMouse(viewport(), QEvent::MouseButtonPress, f1, Qt::LeftButton, Qt::LeftButton);
    // As in real Qt moves, the event's own button is none and the left one is only in the set of
    // held buttons; "move 1" therefore has to come from the held set. A plain item view would
    // carry the current item along to I1 here.
    sendMouse(viewport(), QEvent::MouseMove, centreOf("I1"), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(log.last(), "move 1");
    EXPECT_EQ(tree->SelectedItem(), node("F1"));
    sendMouse(viewport(), QEvent::MouseButtonRelease, centreOf("I1"), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(log.last(), "up 1 0");
}

// A drag run as the free-form tree runs it: the press arms it, a move over
// another node begins it, DragOver highlights the target, the release drops.
TEST_F(TreeViewEventsTest, ManualDragRaisesDragOverAndDropsOnRelease)
{
    ui::ImageList large;
    QPixmap picture(32, 32);
    picture.fill(Qt::magenta);
    large.Add("node_dr", QIcon(picture));
    ui::TreeNode* dragNode = nullptr;
    QObject::connect(tree.get(), &ui::TreeView::MouseDown,
                     [&](int, int, double x, double y) { dragNode = tree->HitTest(x, y); });
    // The press has already selected F1, so comparing with the selected node keeps small movements
    // over F1 from starting a drag. A move without the left button, or over no node, starts none
    // either.
    QObject::connect(tree.get(), &ui::TreeView::MouseMove, [&](int button, int, double x, double y) {
        ui::TreeNode* under = tree->HitTest(x, y);
        if (button == 1 && under && under != tree->SelectedItem()) {
            // The icon is set before the drag begins, and the cursor is then expected to be a
            // bitmap; the next test begins a drag without one and gets the standard move cursor.
            tree->SetDragIcon(large.Icon("node_dr"));
            tree->Drag(ui::TreeView::vbBeginDrag);
        }
    });
    QObject::connect(tree.get(), &ui::TreeView::DragOver,
                     [&](QWidget*, double x, double y, int) { tree->SetDropHighlight(tree->HitTest(x, y)); });

    sendMouse(viewport(), QEvent::MouseButtonPress, centreOf("F1"), Qt::LeftButton, Qt::LeftButton);
    sendMouse(viewport(), QEvent::MouseMove, centreOf("F1") + QPoint(2, 0), Qt::NoButton, Qt::LeftButton);
    EXPECT_FALSE(tree->IsDragging());
    // This move is still logged as "move 1", since the drag begins inside its handler. From the
    // next move on the tree raises DragOver in place of MouseMove.
    sendMouse(viewport(), QEvent::MouseMove, centreOf("F2"), Qt::NoButton, Qt::LeftButton);
    ASSERT_TRUE(tree->IsDragging());
    EXPECT_EQ(viewport()->cursor().shape(), Qt::BitmapCursor);
    sendMouse(viewport(), QEvent::MouseMove, centreOf("F2"), Qt::NoButton, Qt::LeftButton);
    sendMouse(viewport(), QEvent::MouseMove, centreOf("I1"), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(tree->DropHighlight(), node("I1"));
    // Left of the viewport, so the drag leaves the tree and state 1 is raised; the move back to F2
    // counts as entering anew and gives 0, not 2.
    sendMouse(viewport(), QEvent::MouseMove, QPoint(-40, 5), Qt::NoButton, Qt::LeftButton);
    sendMouse(viewport(), QEvent::MouseMove, centreOf("F2"), Qt::NoButton, Qt::LeftButton);
    sendMouse(viewport(), QEvent::MouseButtonRelease, centreOf("F2"), Qt::LeftButton, Qt::NoButton);

    EXPECT_EQ(dragNode, node("F1"));
    // The release ends the list with "dragdrop F2" and no "up" line: during a drag the release is
    // taken as the drop.
    EXPECT_EQ(log, (QStringList{"down 1 0", "nodeclick F1", "move 1", "move 1", "dragover 0", "dragover 2",
                                "dragover 1", "dragover 0", "dragdrop F2"}));
    EXPECT_FALSE(tree->IsDragging());
    // The attribute is cleared only when the cursor is unset, so this checks that the viewport
    // goes back to inheriting its cursor and isn't merely given an arrow.
    EXPECT_FALSE(viewport()->testAttribute(Qt::WA_SetCursor));
    EXPECT_EQ(tree->SelectedItem(), node("F1"));
}

TEST_F(TreeViewEventsTest, CancelledDragDropsNothingAndEndDragDropsWhereThePointerIs)
{
    // Escape has code 27. The drag is cancelled by this handler on the key's release, not by the
    // tree on its own.
    QObject::connect(tree.get(), &ui::TreeView::KeyUp, [&](int key, int) {
        log << QString("keyup %1").arg(key);
        if (key == 27) tree->Drag(ui::TreeView::vbCancelDrag);
    });
    sendMouse(viewport(), QEvent::MouseButtonPress, centreOf("F1"), Qt::LeftButton, Qt::LeftButton);
    tree->Drag(ui::TreeView::vbBeginDrag);
    EXPECT_EQ(viewport()->cursor().shape(), Qt::DragMoveCursor);
    sendMouse(viewport(), QEvent::MouseMove, centreOf("F2"), Qt::NoButton, Qt::LeftButton);
    sendKey(tree->Widget(), QEvent::KeyPress, Qt::Key_Escape);
    sendKey(tree->Widget(), QEvent::KeyRelease, Qt::Key_Escape);
    EXPECT_FALSE(tree->IsDragging());
    // With the drag cancelled, the release is an ordinary one again: "up 1 0" and no drop.
    sendMouse(viewport(), QEvent::MouseButtonRelease, centreOf("F2"), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(log, (QStringList{"down 1 0", "nodeclick F1", "dragover 0", "keyup 27", "up 1 0"}));

    log.clear();
    // No button is down this time. The drag follows a bare move to I1, and ending it from code
    // drops there without any release.
    tree->Drag(ui::TreeView::vbBeginDrag);
    sendMouse(viewport(), QEvent::MouseMove, centreOf("I1"), Qt::NoButton, Qt::NoButton);
    tree->Drag(ui::TreeView::vbEndDrag);
    EXPECT_EQ(log, (QStringList{"dragover 0", "dragdrop I1"}));
    EXPECT_FALSE(tree->IsDragging());
}

TEST_F(TreeViewEventsTest, KeysArriveWithTheirCodesAndShiftState)
{
    QObject::connect(tree.get(), &ui::TreeView::KeyDown,
                     [&](int k, int s) { log << QString("keydown %1 %2").arg(k).arg(s); });
    QObject::connect(tree.get(), &ui::TreeView::KeyUp,
                     [&](int k, int s) { log << QString("keyup %1 %2").arg(k).arg(s); });
    // The codes expected are not Qt's: Insert is 45, Delete 46 and F2 113. Shift counts 1 and Ctrl
    // 2 in the state, so both together give 3.
    const std::pair<int, Qt::KeyboardModifiers> keys[] = {
        {Qt::Key_Insert, Qt::ShiftModifier},
        {Qt::Key_Insert, Qt::ShiftModifier | Qt::ControlModifier},
        {Qt::Key_Delete, Qt::NoModifier},
        {Qt::Key_F2, Qt::NoModifier},
    };
    for (const auto& [key, modifiers] : keys) {
        sendKey(tree->Widget(), QEvent::KeyPress, key, modifiers);
        sendKey(tree->Widget(), QEvent::KeyRelease, key, modifiers);
    }
    EXPECT_EQ(log, (QStringList{"keydown 45 1", "keyup 45 1", "keydown 45 3", "keyup 45 3", "keydown 46 0",
                                "keyup 46 0", "keydown 113 0", "keyup 113 0"}));
    int focus = 0;
    QObject::connect(tree.get(), &ui::TreeView::GotFocus, [&] { ++focus; });
    // Sent straight to the inner widget, so the check doesn't depend on the window system giving
    // the window the focus.
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(tree->Widget(), &in);
    EXPECT_EQ(focus, 1);
}

TEST_F(TreeViewEventsTest, LabelEditCommitsCancelsOrIsAbandoned)
{
    // One way for an edit to end. A nonzero beforeCancel keeps the editor from opening, so
    // AfterLabelEdit doesn't come and expectAfter is false; a nonzero afterCancel discards the
    // typed text. With expectedNull the handler must get a null string, which tells an abandoned
    // edit from one that was committed.
    struct Case {
        const char* what;
        int beforeCancel;
        int afterCancel;
        int endKey;
        QString expectedText;
        bool expectedNull;
        bool expectAfter;
    };
    const Case cases[] = {
        {"accepted", 0, 0, Qt::Key_Return, "Trips", false, true},
        {"refused after", 0, 1, Qt::Key_Return, "Folder two", false, true},
        {"abandoned with Esc", 0, 0, Qt::Key_Escape, "Folder two", true, true},
        {"refused before", 1, 0, Qt::Key_Return, "Folder two", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui::TreeNode* f2 = node("F2");
        // The first case leaves the label as "Trips", so each round starts by restoring it.
        f2->SetText("Folder two");
        tree->SetSelectedItem(f2);
        int befores = 0;
        int afters = 0;
        QString seen;
        auto b = QObject::connect(tree.get(), &ui::TreeView::BeforeLabelEdit, [&](int& cancel) {
            ++befores;
            cancel = c.beforeCancel;
        });
        auto a = QObject::connect(tree.get(), &ui::TreeView::AfterLabelEdit, [&](int& cancel, QString& text) {
            ++afters;
            seen = text;
            cancel = c.afterCancel;
        });
        tree->StartLabelEdit();
        EXPECT_EQ(befores, 1);
        if (c.expectAfter) {
            ASSERT_NE(editor(), nullptr);
            editor()->setText("Trips");
            sendKey(editor(), QEvent::KeyPress, c.endKey);
            // Qt's item delegate queues the commit when Return is pressed, so the edit ends only
            // once events are processed.
            QApplication::processEvents();
        }
        EXPECT_EQ(afters, c.expectAfter ? 1 : 0);
        if (c.expectAfter) {
            EXPECT_EQ(seen.isNull(), c.expectedNull);
            if (!c.expectedNull) {
                EXPECT_EQ(seen, "Trips");
            }
        }
        EXPECT_EQ(f2->Text(), c.expectedText);
        EXPECT_EQ(f2->Key(), "F2");
        EXPECT_FALSE(tree->IsEditingLabel());
        // Both handlers hold references to this round's counters and must be gone before those go
        // out of scope.
        QObject::disconnect(b);
        QObject::disconnect(a);
    }
}

TEST_F(TreeViewEventsTest, AfterLabelEditMaySelectAnotherNode)
{
    // As a new node's edit ends, the handler selects the node's parent; a
    // refusal stays a refusal although moving the selection commits the editor again.
    for (const int cancel : {0, 1}) {
        SCOPED_TRACE(cancel);
        ui::TreeNode* added = tree->Nodes().Add("F1", ui::tvwChild, "Ch7", "New Folder");
        tree->SetSelectedItem(added);
        auto handler = QObject::connect(tree.get(), &ui::TreeView::AfterLabelEdit, [&](int& refuse, QString&) {
            // Runs pending events while the edit is still ending, so the tree has to cope with
            // being entered again from its own signal.
            QApplication::processEvents();
            tree->SetSelectedItem(added->Parent());
            // The answer is set only after the selection has moved, so the tree can't know it any
            // earlier than the handler's return.
            refuse = cancel;
        });
        tree->StartLabelEdit();
        ASSERT_NE(editor(), nullptr);
        editor()->setText("Trips");
        sendKey(editor(), QEvent::KeyPress, Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(added->Text(), cancel ? "New Folder" : "Trips");
        EXPECT_EQ(tree->SelectedItem(), node("F1"));
        EXPECT_FALSE(tree->IsEditingLabel());
        // The handler uses the added node, so it is disconnected before that node is removed.
        QObject::disconnect(handler);
        tree->Nodes().Remove("Ch7");
        // Calling processEvents here doesn't run deferred deletions, so they are sent by hand; the
        // old editor is then gone before the next round looks for one.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

} // namespace

// Keys typed into the label editor are the edit's: Enter ends the edit and
// reaches no key handler of the tree.
TEST_F(TreeViewEventsTest, KeysTypedIntoALabelEditAreTheEditsOwn)
{
    QObject::connect(tree.get(), &ui::TreeView::KeyDown, [this](int k, int) { log << QString("keydown %1").arg(k); });
    QObject::connect(tree.get(), &ui::TreeView::KeyUp, [this](int k, int) { log << QString("keyup %1").arg(k); });
    tree->SetSelectedItem(node("F2"));
    tree->StartLabelEdit();
    ASSERT_NE(editor(), nullptr);
    // Selects the whole old label, so the typed text replaces it and isn't added to it.
    QTest::keyClick(editor(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor(), "Trips");
    QTest::keyClick(editor(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(node("F2")->Text(), "Trips");
    // Both handlers write lines containing "key" and none of the mouse lines do, so one search
    // covers presses and releases.
    EXPECT_FALSE(log.join(' ').contains("key")) << log.join(", ").toStdString();

    // The same key sent to the tree after the edit does arrive, which shows that the silence above
    // wasn't due to handlers that never fire.
    QTest::keyClick(tree->Widget(), Qt::Key_Return);
    EXPECT_TRUE(log.contains(QString("keydown %1").arg(ui::vbKeyReturn)));
}

