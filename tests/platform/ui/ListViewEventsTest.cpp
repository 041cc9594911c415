/*
 * Drives a ListView with synthetic mouse, key and focus events and checks which signals it raises,
 * in what order and with what arguments. The fixture shows a report view with two columns and
 * three items, and its handlers append a short text per signal to a shared log, which tests
 * compare whole or search. Events go to the active pane, its viewport, the header or the open
 * label editor, so positions start as pixels there and are mapped to the list and turned into
 * twips before comparing. Label edit tests follow one path: select an item, start the edit, type,
 * end it with a key, then let pending events run.
 */
#include "platform/ui/ListView.h"
#include "platform/ui/Twips.h"
#include "platform/ui/VbInput.h"

#include "support/EventSenders.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>
#include <memory>

namespace {

class ListViewEventsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test gets its own list, so views, selections and connections made in one do not
        // reach the next.
        list = std::make_unique<ui::ListView>();
        list->resize(480, 320);
        list->SetView(ui::lvwReport);
        list->ColumnHeaders().Add("Name", 2400);
        list->ColumnHeaders().Add("Date", 1440);
        // Index 0 appends and the keys stay empty, so the items sit at 1 to 3 in this order.
        for (const char* name : {"alpha", "bravo", "charlie"}) list->ListItems().Add(0, "", name);
        list->show();
        // Only MouseDown keeps its coordinates; the other mouse handlers log buttons alone or
        // buttons with the shift state.
        QObject::connect(list.get(), &ui::ListView::MouseDown, [this](int b, int s, double x, double y) {
            log << QString("down %1 %2").arg(b).arg(s);
            lastX = x;
            lastY = y;
        });
        QObject::connect(list.get(), &ui::ListView::MouseUp,
                         [this](int b, int s, double, double) { log << QString("up %1 %2").arg(b).arg(s); });
        QObject::connect(list.get(), &ui::ListView::MouseMove,
                         [this](int b, int, double, double) { log << QString("move %1").arg(b); });
        QObject::connect(list.get(), &ui::ListView::ItemClick,
                         [this](ui::ListItem* item) { log << "click " + item->Text(); });
        QObject::connect(list.get(), &ui::ListView::DblClick, [this] { log << "dblclick"; });
        QObject::connect(list.get(), &ui::ListView::KeyDown,
                         [this](int k, int s) { log << QString("keydown %1 %2").arg(k).arg(s); });
        QObject::connect(list.get(), &ui::ListView::KeyUp,
                         [this](int k, int s) { log << QString("keyup %1 %2").arg(k).arg(s); });
    }
    // Asked for afresh on each call, because SetView can make another pane the active one.
    QWidget* viewport() const { return list->ActivePane()->viewport(); }
    // Takes a row counted from 0, as the model does, while ListItems counts from 1: row 1 is item
    // 2, "bravo". The point is in viewport pixels.
    QPoint centreOf(int row) const
    {
        return list->ActivePane()->visualRect(list->ActivePane()->model()->index(row, 0)).center();
    }
    // Returns the label editor that is open now, or null if there is none. Hidden edits are passed
    // over because an editor that has finished can remain a child of the viewport until its
    // deferred deletion runs.
    QLineEdit* editor() const
    {
        for (QLineEdit* edit : viewport()->findChildren<QLineEdit*>())
            if (edit->isVisible()) return edit;
        return nullptr;
    }

    std::unique_ptr<ui::ListView> list;
    QStringList log;
    double lastX = -1;
    double lastY = -1;
};

// Compares the whole log, so an extra, missing or misplaced signal fails. The second number is the
// shift state, where Shift counts 1 and Control 2: both held on row 0 gives "down 1 3", "click
// alpha", "up 1 3". The right button reports 2 and selects the item just as the left does.
TEST_F(ListViewEventsTest, PressOnAnItemRaisesMouseDownThenItemClickThenMouseUp)
{
    struct Case {
        Qt::MouseButton button;
        Qt::KeyboardModifiers modifiers;
        int row;
        QStringList expected;
    };
    const Case cases[] = {
        {Qt::LeftButton, Qt::NoModifier, 1, {"down 1 0", "click bravo", "up 1 0"}},
        {Qt::RightButton, Qt::NoModifier, 2, {"down 2 0", "click charlie", "up 2 0"}},
        {Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier, 0, {"down 1 3", "click alpha", "up 1 3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        log.clear();
        const QPoint at = centreOf(c.row);
        sendMouse(viewport(), QEvent::MouseButtonPress, at, c.button, c.button, c.modifiers);
        sendMouse(viewport(), QEvent::MouseButtonRelease, at, c.button, Qt::NoButton, c.modifiers);
        EXPECT_EQ(log, c.expected);
        EXPECT_EQ(list->SelectedItem(), list->ListItems()(c.row + 1));
        // The press was sent in viewport pixels, but the handler reports twips measured from the
        // list's own corner, so the offset of the viewport within the list has to be added before
        // converting.
        const QPoint inList = viewport()->mapTo(list.get(), at);
        EXPECT_DOUBLE_EQ(lastX, ui::toTwips(inList.x()));
        EXPECT_DOUBLE_EQ(lastY, ui::toTwipsY(inList.y()));
    }
}

TEST_F(ListViewEventsTest, PressBelowTheItemsHasNoItemClick)
{
    // Five pixels above the bottom edge lies well below the three short rows, so no item is under
    // the pointer.
    const QPoint empty(20, viewport()->height() - 5);
    sendMouse(viewport(), QEvent::MouseButtonPress, empty, Qt::LeftButton, Qt::LeftButton);
    // A move has no button of its own; the left button is passed as held, and that is what
    // MouseMove reports as 1.
    sendMouse(viewport(), QEvent::MouseMove, empty + QPoint(1, 0), Qt::NoButton, Qt::LeftButton);
    sendMouse(viewport(), QEvent::MouseButtonRelease, empty, Qt::LeftButton, Qt::NoButton);
    sendMouse(viewport(), QEvent::MouseButtonDblClick, empty, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(log.first(), "down 1 0");
    EXPECT_TRUE(log.contains("move 1"));
    EXPECT_TRUE(log.contains("dblclick"));
    // The trailing space in the filter picks entries such as "click bravo" and leaves out
    // "dblclick", which has nothing after it.
    EXPECT_FALSE(log.filter("click ").filter(QRegularExpression("^click")).size());
}

// Qt delivers the second press of a double click as a MouseButtonDblClick event in place of a
// press. The log therefore has one "down 1 0" and one "click alpha", but two "up 1 0", one for
// each release.
TEST_F(ListViewEventsTest, DoubleClickOnAnItem)
{
    const QPoint at = centreOf(0);
    sendMouse(viewport(), QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    sendMouse(viewport(), QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    sendMouse(viewport(), QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
    sendMouse(viewport(), QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(log, (QStringList{"down 1 0", "click alpha", "up 1 0", "dblclick", "up 1 0"}));
}

// The handlers get Windows virtual key codes, not Qt's key values: Delete is 46, F2 is 113, Insert
// is 45 and Return is 13. The second number is the same shift mask as for the mouse, so
// Shift+Insert logs "keydown 45 1" and Ctrl+Return "keydown 13 2".
TEST_F(ListViewEventsTest, KeysArriveWithTheirCodesAndShiftState)
{
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        QString down;
        QString up;
    };
    const Case cases[] = {
        {Qt::Key_Delete, Qt::NoModifier, "keydown 46 0", "keyup 46 0"},
        {Qt::Key_F2, Qt::NoModifier, "keydown 113 0", "keyup 113 0"},
        {Qt::Key_Insert, Qt::ShiftModifier, "keydown 45 1", "keyup 45 1"},
        {Qt::Key_Return, Qt::ControlModifier, "keydown 13 2", "keyup 13 2"},
    };
    for (const Case& c : cases) {
        log.clear();
        sendKey(list->ActivePane(), QEvent::KeyPress, c.key, c.modifiers);
        sendKey(list->ActivePane(), QEvent::KeyRelease, c.key, c.modifiers);
        EXPECT_EQ(log, (QStringList{c.down, c.up}));
    }
}

TEST_F(ListViewEventsTest, GotFocusAndColumnClick)
{
    int focus = 0;
    ui::ColumnHeader* clicked = nullptr;
    QObject::connect(list.get(), &ui::ListView::GotFocus, [&] { ++focus; });
    QObject::connect(list.get(), &ui::ListView::ColumnClick, [&](ui::ColumnHeader* h) { clicked = h; });
    // Handing the event straight to the pane keeps the count independent of whether the window
    // system activates the test window.
    QFocusEvent in(QEvent::FocusIn, Qt::MouseFocusReason);
    QApplication::sendEvent(list->ActivePane(), &in);
    EXPECT_EQ(focus, 1);

    // The cast holds because SetUp chose the report view, whose pane is a tree view.
    QHeaderView* header = static_cast<QTreeView*>(list->ActivePane())->header();
    // Ten pixels into the second section keeps the press off the section's edge, where a drag
    // would resize the column. Section 1 in Qt is column header 2 in the list.
    const QPoint at(header->sectionViewportPosition(1) + 10, header->height() / 2);
    sendMouse(header->viewport(), QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    sendMouse(header->viewport(), QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(clicked, list->ColumnHeaders()(2));
}

TEST_F(ListViewEventsTest, HitTestFindsTheItemAtAPointInTwips)
{
    for (int view : {ui::lvwReport, ui::lvwIcon, ui::lvwList}) {
        SCOPED_TRACE(view);
        list->SetView(view);
        // The items are laid out again for the new view; their centres are only worth asking for
        // once that has happened.
        QApplication::processEvents();
        for (int row = 0; row < 3; ++row) {
            const QPoint p = viewport()->mapTo(list.get(), centreOf(row));
            EXPECT_EQ(list->HitTest(ui::toTwips(p.x()), ui::toTwipsY(p.y())), list->ListItems()(row + 1));
        }
        // Two pixels in from the bottom right corner is still inside the viewport but clear of the
        // three items, so the answer must be null and not the nearest item.
        const QPoint corner = viewport()->mapTo(list.get(), QPoint(viewport()->width() - 2, viewport()->height() - 2));
        EXPECT_EQ(list->HitTest(ui::toTwips(corner.x()), ui::toTwipsY(corner.y())), nullptr);
        EXPECT_EQ(list->HitTest(-100, -100), nullptr);
    }
}

// Each case runs one edit of item 2. A nonzero cancel in BeforeLabelEdit keeps the editor from
// opening and AfterLabelEdit from being raised; a nonzero cancel in AfterLabelEdit keeps the old
// text. AfterLabelEdit takes its text by reference, so with "Trimmed" in replace the handler sees
// "renamed" but the item ends up as "Trimmed".
TEST_F(ListViewEventsTest, LabelEditCommitsCancelsOrIsAbandoned)
{
    struct Case {
        const char* what;
        int beforeCancel;
        int afterCancel;
        QString replace; // what the handler puts in place of the typed text
        int endKey;
        QString expectedText;
        // Esc still raises AfterLabelEdit, but with a null string, which is how a handler tells an
        // abandoned edit from one that ended with a text.
        bool expectedNull;
        bool expectAfter;
    };
    const Case cases[] = {
        {"accepted", 0, 0, {}, Qt::Key_Return, "renamed", false, true},
        {"refused after", 0, 1, {}, Qt::Key_Return, "bravo", false, true},
        {"changed by the handler", 0, 0, "Trimmed", Qt::Key_Return, "Trimmed", false, true},
        {"abandoned with Esc", 0, 0, {}, Qt::Key_Escape, "bravo", true, true},
        {"refused before", 1, 0, {}, Qt::Key_Return, "bravo", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui::ListItem* item = list->ListItems()(2);
        // Earlier cases leave "renamed" or "Trimmed" behind, so the text is put back before each
        // edit.
        item->SetText("bravo");
        list->SetSelectedItem(item);
        int befores = 0;
        int afters = 0;
        QString seen;
        auto b = QObject::connect(list.get(), &ui::ListView::BeforeLabelEdit, [&](int& cancel) {
            ++befores;
            cancel = c.beforeCancel;
        });
        auto a = QObject::connect(list.get(), &ui::ListView::AfterLabelEdit, [&](int& cancel, QString& text) {
            ++afters;
            seen = text;
            cancel = c.afterCancel;
            if (!c.replace.isEmpty()) text = c.replace;
        });
        list->StartLabelEdit();
        EXPECT_EQ(befores, 1);
        if (c.expectAfter) {
            ASSERT_NE(editor(), nullptr);
            EXPECT_TRUE(list->IsEditingLabel());
            editor()->setText("renamed");
            sendKey(editor(), QEvent::KeyPress, c.endKey);
            // Ending the edit may leave work in the event queue; the counts and the item's text
            // are read after it has run.
            QApplication::processEvents();
        } else {
            EXPECT_FALSE(list->IsEditingLabel());
        }
        EXPECT_EQ(afters, c.expectAfter ? 1 : 0);
        if (c.expectAfter) {
            EXPECT_EQ(seen.isNull(), c.expectedNull);
            if (!c.expectedNull) {
                EXPECT_EQ(seen, "renamed");
            }
        }
        EXPECT_EQ(item->Text(), c.expectedText);
        EXPECT_FALSE(list->IsEditingLabel());
        // Both handlers hold references to this iteration's counters, which are gone in the next
        // one, so they must be disconnected before the loop goes on.
        QObject::disconnect(b);
        QObject::disconnect(a);
    }
}

TEST_F(ListViewEventsTest, LabelEditWorksInEveryView)
{
    for (int view : {ui::lvwIcon, ui::lvwSmallIcon, ui::lvwList, ui::lvwReport}) {
        SCOPED_TRACE(view);
        list->SetView(view);
        QApplication::processEvents();
        ui::ListItem* item = list->ListItems()(1);
        list->SetSelectedItem(item);
        QString seen;
        auto a = QObject::connect(list.get(), &ui::ListView::AfterLabelEdit,
                                  [&](int&, QString& text) { seen = text; });
        list->StartLabelEdit();
        ASSERT_NE(editor(), nullptr);
        editor()->setText(QString("view %1").arg(view));
        sendKey(editor(), QEvent::KeyPress, Qt::Key_Return);
        QApplication::processEvents();
        // Editors queued for deletion are removed here, since processEvents alone need not run
        // deferred deletes. The next view's search for an editor then cannot meet this one.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(seen, QString("view %1").arg(view));
        EXPECT_EQ(item->Text(), QString("view %1").arg(view));
        QObject::disconnect(a);
    }
}

// The fixture never sets the label edit mode, so the first F2 shows the manual default.
// BeforeLabelEdit is connected only after that press, and the count of 1 belongs to the second F2
// alone.
TEST_F(ListViewEventsTest, ManualLabelEditIgnoresF2AndAutomaticAllowsIt)
{
    list->SetSelectedItem(list->ListItems()(1));
    sendKey(list->ActivePane(), QEvent::KeyPress, Qt::Key_F2);
    EXPECT_FALSE(list->IsEditingLabel());
    list->SetLabelEdit(ui::lvwAutomatic);
    int befores = 0;
    QObject::connect(list.get(), &ui::ListView::BeforeLabelEdit, [&](int&) { ++befores; });
    sendKey(list->ActivePane(), QEvent::KeyPress, Qt::Key_F2);
    EXPECT_EQ(befores, 1);
    EXPECT_TRUE(list->IsEditingLabel());
}

} // namespace

// Keys typed into the label editor are the edit's: Enter ends the edit and
// reaches no key handler of the list (one that logs in or opens the item).
TEST_F(ListViewEventsTest, KeysTypedIntoALabelEditAreTheEditsOwn)
{
    list->SetSelectedItem(list->ListItems()(2));
    list->StartLabelEdit();
    ASSERT_NE(editor(), nullptr);
    // Selects the old text, so that the typed letters replace "bravo" and are not added to it.
    QTest::keyClick(editor(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor(), "renamed");
    QTest::keyClick(editor(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(list->ListItems()(2)->Text(), "renamed");
    // Both "keydown" and "keyup" entries contain "key", so this one search covers every key signal
    // the fixture logs.
    EXPECT_FALSE(log.join(' ').contains("key")) << log.join(", ").toStdString();

    // Keys pressed on the list itself still arrive.
    QTest::keyClick(list->ActivePane(), Qt::Key_Return);
    EXPECT_TRUE(log.contains(QString("keydown %1 0").arg(ui::vbKeyReturn)));
}

