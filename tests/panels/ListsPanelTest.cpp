/*
 * Drives the lists panel of a real main window with simulated clicks and key presses, then checks
 * the result in three places: the list view, the editor box and the LISTS table. A test first
 * inserts rows with addList and then calls show, which brings up the panel and sets the two widget
 * pointers that the other helpers use. Dialogs and message boxes go through the fixture's hook_,
 * which plays the scripted answers and records the prompts. The clock stands still, so stored
 * dates can be compared as exact text.
 */
#include "core/clsErrors.h"
#include "core/frmAddRTF.h"
#include "core/modDeclarationsEdit.h"
#include "core/modDeclarationsListViews.h"
#include "core/modDeclarationsText.h"
#include "editor/clsTextStyles.h"
#include "panels/clsLists.h"
#include "platform/db/Recordset.h"
#include "platform/os/Clock.h"
#include "platform/ui/ColumnHeader.h"
#include "platform/ui/ListItem.h"
#include "platform/ui/ListItems.h"
#include "platform/ui/ListView.h"
#include "platform/ui/OleColor.h"
#include "platform/ui/RichTextBox.h"
#include "platform/ui/SideBar.h"
#include "platform/ui/Twips.h"
#include "support/BarButtons.h"
#include "support/MainWindowFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QTreeView>
#include <QCoreApplication>
#include <QPushButton>
#include <QtTest>
#include <functional>

namespace {

// What the editor shows after the caption of a list that has no text yet: "Tea" opens as "Tea...",
// a line break and a blank line. The breaks are CR LF pairs, and the comparisons with the box's
// text depend on that.
const QString kGap = QStringLiteral("...\r\n\r\n");
// A stored entry whose plain text is "Eggs". Finding this exact string in the Entry column later
// shows that no save has touched the row.
const QString kEggsRtf = QStringLiteral("{\\rtf1\\ansi {\\fonttbl{\\f0 Arial;}}\\f0 Eggs\\par}");

// The lists panel in the main window: the account's lists on the left, the
// clicked one in the editor, the lists bar's commands.
class ListsPanelTest : public MainWindowFixture {
protected:
    // The base set-up runs first, as the lines after it already use the main window and the user
    // options. Deletes ask for confirmation unless a test turns that off.
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        useTheNormalStyle();
        gUserOptions->ConfirmDeletes(true);
        // The expected stored times, "2026-06-07 09:15:00", come from this fixed moment.
        os::Clock::set(QDateTime(QDate(2026, 6, 7), QTime(9, 15, 0)));
        main->resize(1000, 700);
        // The window must be laid out at a real size, because the tests click at points worked out
        // from item rectangles.
        main->show();
    }

    // Forms that a test left open go before the window does, and the real clock returns before the
    // next test.
    void TearDown() override
    {
        unloadOtherForms();
        os::Clock::reset();
        MainWindowFixture::TearDown();
        // Released last, after the base class has taken the window down.
        gTextStyles.reset();
    }

    // Shows the panel (set up on its first showing).
    void show()
    {
        // Panel 7 is the lists panel. The tests use panel 6 as the other one to leave it for.
        change(7);
        // A failed ASSERT returns from this helper but not from the test that called it, so list
        // and box would then still be null.
        ASSERT_TRUE(gLists);
        list = main->lvwLists;
        box = main->rtfLists;
        // Handles the events queued by the showing, so that the layout is settled before a test
        // works out where to click.
        QCoreApplication::processEvents();
    }

    // A list of the account as the account's creation or an earlier save
    // leaves it; its key.
    qint64 addList(const QString& caption, const db::Value& entry = db::Value(), qint32 back = ui::kSystemWindow,
                   bool pending = false)
    {
        // DateCreated starts as Null and DateUpdated as 2 January 2026, so a test can see a save
        // fill in the first and replace the second.
        gDBC->Database()->execute(QStringLiteral("INSERT INTO LISTS (UserID, Caption, Entry, BackColor, DateCreated, "
                                                 "DateUpdated, PendingDelete) VALUES (?, ?, ?, ?, NULL, ?, ?)"),
                                  {user, caption, entry, back, QDate(2026, 1, 2), pending});
        // Must be read right after the insert, since another insert on the connection would change
        // it.
        return gDBC->Database()->lastInsertId();
    }

    // The column name is placed in the SQL text because a bound parameter can stand for a value
    // but not for a column. The key is bound.
    db::Value field(qint64 key, const QString& name) const
    {
        return gDBC->Database()->scalar(QStringLiteral("SELECT %1 FROM LISTS WHERE EntryID = ?").arg(name), {key});
    }
    // Reads the table, not the list view, in the order of the keys and so of insertion. The
    // default condition holds for every row, so lists waiting in the bin are included unless the
    // caller filters on PendingDelete.
    QStringList captions(const QString& condition = QStringLiteral("1 = 1")) const
    {
        QStringList found;
        auto rows = gDBC->ExecuteQuery(
            QStringLiteral("SELECT Caption FROM LISTS WHERE UserID = ? AND %1 ORDER BY EntryID").arg(condition), true,
            {static_cast<qint64>(user)});
        for (; !rows->IsEOF(); rows->MoveNext()) found << rows->Fields(QStringLiteral("Caption")).asText();
        return found;
    }

    // Items count from 1. With two lists of the same caption the first one in the list wins;
    // without a match the result is null.
    ui::ListItem* itemOf(const QString& text) const
    {
        for (int i = 1; i <= list->ListItems().Count(); ++i)
            if (list->ListItems().Item(i)->Text() == text) return list->ListItems().Item(i);
        return nullptr;
    }
    QStringList itemTexts() const
    {
        QStringList texts;
        for (int i = 1; i <= list->ListItems().Count(); ++i) texts << list->ListItems().Item(i)->Text();
        return texts;
    }
    // The order is that of the list, not that in which the items were selected.
    QStringList selectedTexts() const
    {
        QStringList texts;
        for (int i = 1; i <= list->ListItems().Count(); ++i)
            if (list->ListItems().Item(i)->Selected()) texts << list->ListItems().Item(i)->Text();
        return texts;
    }

    // Clicks the middle of the item's rectangle with a real mouse event, so the selection and the
    // panel's reaction follow as for a user. Pass Qt::ControlModifier to add an item to the
    // selection.
    void click(const QString& text, Qt::KeyboardModifiers modifiers = {})
    {
        ui::ListItem* item = itemOf(text);
        ASSERT_NE(item, nullptr) << text.toStdString();
        // Asked for at each click, since the widget that shows the items can change with the view.
        QAbstractItemView* pane = list->ActivePane();
        // Item indexes start at 1 and model rows at 0: the item with Index 3 is row 2.
        const QPoint point = pane->visualRect(pane->model()->index(item->Index() - 1, 0)).center();
        QTest::mouseClick(pane->viewport(), Qt::LeftButton, modifiers, point);
    }

    // Types at the end of the shown list.
    void type(const QString& text)
    {
        box->setFocus();
        // The caret goes behind the last character, so the keys add to the text: "Eggs" and " and
        // ham" give "Eggs and ham".
        box->SetSelStart(static_cast<int>(box->Text().size()));
        QTest::keyClicks(box, text);
    }

    // Clicks the button itself, so a tool that is disabled does not act. To send a name without a
    // button, call gLists->ToolClick instead.
    void clickTool(ui::CommandBar* bar, const char* name)
    {
        QToolButton* button = barButton(bar, QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // The result of FindTool is used unchecked, so the name has to be a tool of that bar.
    bool toolEnabled(ui::CommandBar* bar, const char* name) const
    {
        return bar->FindTool(QString::fromLatin1(name))->Enabled();
    }

    // The editor shows no list: read-only, empty, grey, its tools off.
    void expectLocked() const
    {
        EXPECT_TRUE(box->Locked());
        EXPECT_EQ(box->Text(), "");
        EXPECT_EQ(box->BackColor(), ui::kSystemButtonFace);
        EXPECT_FALSE(toolEnabled(main->abLists, "mnuBold"));
        EXPECT_FALSE(toolEnabled(main->abLists, "mnuSaveNow"));
        // Emptying the box must not count as typing, or the next click would save an empty text
        // over a list.
        EXPECT_FALSE(gLists->IsDirty());
    }
    // The editor shows a list, unlocked, with the caret at the end.
    void expectShown(const QString& text, qint32 back) const
    {
        EXPECT_FALSE(box->Locked());
        EXPECT_EQ(box->Text(), text);
        EXPECT_EQ(box->BackColor(), back);
        // The caret at the end, with nothing selected, is also why Cut is expected to be off
        // below.
        EXPECT_EQ(box->SelStart(), box->Text().size());
        EXPECT_TRUE(toolEnabled(main->abLists, "mnuBold"));
        EXPECT_FALSE(toolEnabled(main->abLists, "mnuCut"));
        // Loading a text is not typing: a list that is merely opened has nothing to save.
        EXPECT_FALSE(gLists->IsDirty());
    }

    // Each time the add dialog is shown, the next script acts in it.
    void whenAddShown(std::vector<std::function<void(frmAddRTF&)>> scripts)
    {
        // A std::function may be copied, so the queue is held by a shared pointer and the copies
        // take from the same one. A new call replaces the scripts set before.
        auto queue = std::make_shared<std::deque<std::function<void(frmAddRTF&)>>>(scripts.begin(), scripts.end());
        hook_.modalScripts[QStringLiteral("frmAddRTF")] = [queue](ui::Form& form) {
            auto& dialog = static_cast<frmAddRTF&>(form);
            // Once the scripts are used up, a further dialog gets no action from here.
            if (queue->empty()) return;
            // Taken off the queue before it runs, so a dialog shown from within the script would
            // get the next script and not this one again.
            auto script = queue->front();
            queue->pop_front();
            script(dialog);
        };
    }
    // Key presses with their text, as a keyboard of any script gives them.
    static void typeInto(QWidget* widget, const QString& text)
    {
        for (const QChar c : text) {
            // Qt's key codes for ASCII letters and digits equal the upper-case character: "d" is
            // sent as the code of "D" with the text "d". Other characters, such as a space or "日",
            // get code 0 and are carried by the text alone.
            QKeyEvent press(QEvent::KeyPress, c.isLetterOrNumber() && c.unicode() < 128 ? c.toUpper().unicode() : 0,
                            Qt::NoModifier, QString(c));
            QKeyEvent release(QEvent::KeyRelease, press.key(), Qt::NoModifier, QString(c));
            // sendEvent returns after the widget has handled the event, so the events may live on
            // the stack.
            QApplication::sendEvent(widget, &press);
            QApplication::sendEvent(widget, &release);
        }
    }
    // Types the texts one after another with "Add Multiple" on, then OK on
    // the last one.
    static void enter(frmAddRTF& dialog, const QStringList& texts)
    {
        // Clicks near the left edge, where the tick box is, since the middle of a wide check box
        // can lie beyond its label.
        QTest::mouseClick(dialog.chkAddMultiple, Qt::LeftButton, {}, QPoint(5, dialog.chkAddMultiple->height() / 2));
        for (int i = 0; i < texts.size(); ++i) {
            // The second click clears the tick before the last text. With {"Milk", "", "Bread"}
            // the first two are confirmed with the tick on and "Bread" with it off. With a single
            // text the two clicks cancel out and it is entered as one list.
            if (i == texts.size() - 1)
                QTest::mouseClick(dialog.chkAddMultiple, Qt::LeftButton, {},
                                  QPoint(5, dialog.chkAddMultiple->height() / 2));
            typeInto(dialog.rtfEdit, texts[i]);
            QTest::mouseClick(dialog.cmdEdit[0], Qt::LeftButton);
        }
    }

    // Both are null until show has run, and they belong to the main window.
    ui::ListView* list = nullptr;
    ui::RichTextBox* box = nullptr;
};

TEST_F(ListsPanelTest, AnAccountWithoutListsOffersNothing)
{
    // Done before the first showing, because the columns take their widths from this panel when
    // the lists panel is set up.
    main->pnlWelcome->resize(800, 400);
    show();
    EXPECT_EQ(list->ListItems().Count(), 0);
    EXPECT_FALSE(gLists->DataPresent());
    EXPECT_FALSE(toolEnabled(main->abListsTree, "mnuDelete"));
    EXPECT_FALSE(toolEnabled(main->abMainCoolbar, "mnuPrint"));
    EXPECT_FALSE(toolEnabled(main->abMainCoolbar, "mnuCopy"));
    expectLocked();
    // Having no rows is reported as no value, both for every list (true) and for the shown list
    // (false).
    EXPECT_EQ(gLists->PrintOutputArray(true), std::nullopt);
    EXPECT_EQ(gLists->PrintOutputArray(false), std::nullopt);

    // The list's set-up: three columns of the welcome panel's width, the
    // bar's ticked view, several items at once, nothing dragged out.
    const double width = std::round(ui::toTwips(main->pnlWelcome->width()));
    ASSERT_EQ(list->ColumnHeaders().Count(), 3);
    // Shares of the panel's width in twips. At 15 twips a pixel, 800 pixels are 12000, so the
    // columns come to 7200, 1200 and 1200. The tolerance of 20 is a little over one pixel.
    const double factors[] = {0.6, 0.1, 0.1};
    const char* headings[] = {"Tallyforge Item", "Date Created", "Date Updated"};
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(list->ColumnHeaders().Item(i)->Text(), headings[i - 1]);
        EXPECT_NEAR(list->ColumnHeaders().Item(i)->Width(), width * factors[i - 1], 20);
    }
    EXPECT_EQ(list->View(), ui::lvwList);
    EXPECT_TRUE(list->MultiSelect());
    EXPECT_EQ(list->OLEDragMode(), ui::oleDragManual);
    EXPECT_TRUE(hook_.messages.empty());
}

TEST_F(ListsPanelTest, AListNeverWrittenOpensWithItsCaptionAndIsSavedAsItsFirstText)
{
    // Three ways a row can hold no text: Null, an empty string and a single blank. Each has to
    // open as its caption and the gap.
    const struct {
        QString caption;
        db::Value entry;
    } cases[] = {{QStringLiteral("Books to Read"), db::Value()},
                 {QStringLiteral("Gift Ideas"), db::Value(QString())},
                 {QStringLiteral("Movies to See"), db::Value(QStringLiteral(" "))}};
    std::vector<qint64> keys;
    for (const auto& c : cases) keys.push_back(addList(c.caption, c.entry));
    show();
    ASSERT_EQ(list->ListItems().Count(), 3);
    EXPECT_TRUE(selectedTexts().isEmpty()) << "nothing is chosen after the fill";
    // The loop ends with "Movies to See" open, and the typing below goes into that list. Each
    // click also leaves the list before it without typing, which must not write it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption.toStdString());
        click(c.caption);
        expectShown(c.caption + kGap, ui::kSystemWindow);
        EXPECT_TRUE(toolEnabled(main->abListsTree, "mnuDelete"));
    }

    // Typed in and saved with the editing bar's tool.
    type(QStringLiteral("Dune"));
    clickTool(main->abLists, "mnuSaveNow");
    const qint64 movies = keys[2];
    // One save fills two columns: Entry gets the rich text and CleanText the same content as plain
    // text.
    EXPECT_TRUE(field(movies, QStringLiteral("Entry")).asText().startsWith(QStringLiteral("{\\rtf")));
    EXPECT_EQ(field(movies, QStringLiteral("CleanText")).asText(), "Movies to See...\r\n\r\nDune");
    EXPECT_EQ(field(movies, QStringLiteral("BackColor")).toLong(), ui::kSystemWindow);
    EXPECT_EQ(field(movies, QStringLiteral("DateCreated")).asText(), "2026-06-07 09:15:00") << "set when Null";
    EXPECT_EQ(field(movies, QStringLiteral("DateUpdated")).asText(), "2026-06-07 09:15:00");
    // Its next opening reads the stored rich text.
    click(cases[0].caption);
    // Another list was opened in between, so this text comes from the row and not from what was
    // still in the box.
    click(cases[2].caption);
    EXPECT_EQ(box->Text(), "Movies to See...\r\n\r\nDune");
    EXPECT_TRUE(field(keys[0], QStringLiteral("Entry")).isNull()) << "a list only looked at is not written";
    EXPECT_TRUE(hook_.messages.empty());
}

TEST_F(ListsPanelTest, TypingInAListThenClickingAnotherSavesTheFirst)
{
    // A background other than the default, so that the checks can tell the row's own colour from
    // the one the editor starts with.
    const qint64 shopping = addList(QStringLiteral("Shopping"), kEggsRtf, 0x00C0FFFF);
    const qint64 todo = addList(QStringLiteral("To Do"));
    show();
    click(QStringLiteral("Shopping"));
    expectShown(QStringLiteral("Eggs"), 0x00C0FFFF);
    type(QStringLiteral(" and ham"));
    EXPECT_TRUE(gLists->IsDirty());

    // One click does two things in a fixed order: it saves the typing to the list being left, then
    // loads the clicked one. The checks below would show a save to the wrong row.
    click(QStringLiteral("To Do"));
    EXPECT_EQ(field(shopping, QStringLiteral("CleanText")).asText(), "Eggs and ham");
    EXPECT_EQ(field(shopping, QStringLiteral("BackColor")).toLong(), 0x00C0FFFF);
    expectShown(QStringLiteral("To Do") + kGap, ui::kSystemWindow);
    EXPECT_TRUE(field(todo, QStringLiteral("Entry")).isNull());

    // Clicking the shown list again saves what was typed and shows it again.
    type(QStringLiteral("Call Ann"));
    // By now the entry is stored, so the reload takes it as it is and does not put the caption in
    // front a second time.
    click(QStringLiteral("To Do"));
    EXPECT_EQ(box->Text(), "To Do...\r\n\r\nCall Ann");
    EXPECT_EQ(field(todo, QStringLiteral("CleanText")).asText(), "To Do...\r\n\r\nCall Ann");

    // Leaving the panel saves the typing; coming back shows the list as it was.
    type(QStringLiteral(", Bob"));
    change(6);
    EXPECT_EQ(field(todo, QStringLiteral("CleanText")).asText(), "To Do...\r\n\r\nCall Ann, Bob");
    change(7);
    EXPECT_EQ(box->Text(), "To Do...\r\n\r\nCall Ann, Bob");
    EXPECT_FALSE(box->Locked());
    EXPECT_TRUE(hook_.messages.empty());
}

TEST_F(ListsPanelTest, AFailedSaveKeepsTheListOpenWithItsTyping)
{
    const qint64 shopping = addList(QStringLiteral("Shopping"), kEggsRtf);
    addList(QStringLiteral("To Do"));
    // Without the confirmation, the one message expected in each case below can only be the failed
    // save.
    gUserOptions->ConfirmDeletes(false);
    show();
    // Leaving the list by another list, by new lists, by a delete.
    const struct {
        const char* leave;
        std::function<void()> act;
    } cases[] = {
        {"click", [this] { click(QStringLiteral("To Do")); }},
        {"new", [this] { clickTool(main->abListsTree, "mnuNewItem"); }},
        {"delete", [this] { clickTool(main->abListsTree, "mnuDelete"); }},
    };
    click(QStringLiteral("Shopping"));
    type(QStringLiteral(" and ham"));
    // Makes every UPDATE on the table fail while an INSERT still works. A list added in spite of
    // the failed save would therefore appear as "Never" in the captions check.
    gDBC->Database()->execute(QStringLiteral("CREATE TRIGGER full_disk BEFORE UPDATE ON LISTS BEGIN "
                                             "SELECT RAISE(ABORT, 'database or disk is full'); END"));
    // Waits for a dialog that must not open. It is there so that a wrongly opened one would leave
    // a trace.
    whenAddShown({[](frmAddRTF& d) { enter(d, {QStringLiteral("Never")}); }});
    // The cases share the same unsaved typing. Each failure has to leave the text and the dirty
    // mark in place, or the next case would have nothing to save.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.leave);
        hook_.messages.clear();
        c.act();
        ASSERT_EQ(hook_.messages.size(), 1u) << "the failed save is shown";
        EXPECT_TRUE(hook_.messages[0].prompt.contains(clsErrors::GetErrorDescription(6)))
            << hook_.messages[0].prompt.toStdString();
        EXPECT_EQ(box->Text(), "Eggs and ham");
        EXPECT_FALSE(box->Locked());
        EXPECT_TRUE(gLists->IsDirty());
        // The row still holds the old entry, so the typing exists in the editor alone.
        EXPECT_EQ(field(shopping, QStringLiteral("Entry")).asText(), kEggsRtf);
        EXPECT_EQ(captions(QStringLiteral("PendingDelete = 0")), (QStringList{"Shopping", "To Do"}));
    }
    EXPECT_TRUE(hook_.modalForms.empty()) << "no add dialog after a failed save";

    // With updates working again, the next click saves the typing that survived the three
    // failures.
    gDBC->Database()->execute(QStringLiteral("DROP TRIGGER full_disk"));
    hook_.messages.clear();
    click(QStringLiteral("To Do"));
    EXPECT_EQ(field(shopping, QStringLiteral("CleanText")).asText(), "Eggs and ham");
    EXPECT_EQ(box->Text(), "To Do" + kGap);
    EXPECT_TRUE(hook_.messages.empty());
}

TEST_F(ListsPanelTest, ASecondSelectedListSavesTheTypingAndKeepsTheEditor)
{
    const qint64 shopping = addList(QStringLiteral("Shopping"), kEggsRtf);
    addList(QStringLiteral("To Do"));
    show();
    click(QStringLiteral("Shopping"));
    type(QStringLiteral(" and ham"));
    // Selecting a second list saves the open one but does not load the other: the editor stays
    // with "Shopping" while both are selected.
    click(QStringLiteral("To Do"), Qt::ControlModifier);
    EXPECT_EQ(selectedTexts(), (QStringList{"Shopping", "To Do"}));
    EXPECT_EQ(field(shopping, QStringLiteral("CleanText")).asText(), "Eggs and ham");
    EXPECT_EQ(box->Text(), "Eggs and ham");
    EXPECT_FALSE(box->Locked());
    EXPECT_FALSE(gLists->IsDirty());
    // Still the list it showed: its next save goes to its own row.
    type(QStringLiteral(" and jam"));
    // Saves straight through the panel, without a click that could change which list is open.
    gLists->SaveData();
    EXPECT_EQ(field(shopping, QStringLiteral("CleanText")).asText(), "Eggs and ham and jam");
}

TEST_F(ListsPanelTest, NewListsComeFromTheAddDialog)
{
    // The key of the existing list. The query further down uses it to pick the rows that the
    // dialog added.
    const qint64 before = addList(QStringLiteral("Shopping"), kEggsRtf);
    show();
    const struct {
        const char* name;
        std::function<void(frmAddRTF&)> user;
    } nothingAdded[] = {
        {"cancelled", [](frmAddRTF& d) { QTest::mouseClick(d.cmdEdit[1], Qt::LeftButton); }},
        {"closed", [](frmAddRTF& d) { d.close(); }},
        {"empty first text", [](frmAddRTF& d) { enter(d, {QString(), QStringLiteral("Later")}); }},
    };
    // Each way out of the dialog must leave one row, one item and a locked editor. In the last
    // case the empty first text also keeps "Later" from being added.
    for (const auto& c : nothingAdded) {
        SCOPED_TRACE(c.name);
        whenAddShown({c.user});
        clickTool(main->abListsTree, "mnuNewItem");
        EXPECT_EQ(captions(), QStringList{"Shopping"});
        EXPECT_EQ(list->ListItems().Count(), 1);
        // The dialog is gone after use, so each new command starts with a fresh one.
        EXPECT_EQ(ui::loadedInstance<frmAddRTF>(), nullptr);
        expectLocked();
    }

    // Three texts, the second empty, while the editor is locked.
    whenAddShown({[](frmAddRTF& d) { enter(d, {QStringLiteral("Milk"), QString(), QStringLiteral("Bread")}); }});
    clickTool(main->abListsTree, "mnuNewItem");
    // An empty text in the middle is skipped without ending the run, unlike an empty first one.
    ASSERT_EQ(captions(), (QStringList{"Shopping", "Milk", "Bread"}));
    auto rows = gDBC->ExecuteQuery(QStringLiteral("SELECT * FROM LISTS WHERE EntryID > ? ORDER BY EntryID"), true,
                                   {before});
    for (const QString& caption : {QStringLiteral("Milk"), QStringLiteral("Bread")}) {
        SCOPED_TRACE(caption.toStdString());
        // A list is rich text from its first text on.
        const QString entry = rows->Fields(QStringLiteral("Entry")).asText();
        EXPECT_TRUE(entry.startsWith(QStringLiteral("{\\rtf"))) << entry.toStdString();
        EXPECT_EQ(modDeclarations::StripRTF(entry), caption + kGap);
        EXPECT_EQ(rows->Fields(QStringLiteral("BackColor")).toLong(), clsLists::kNewListColor);
        EXPECT_EQ(rows->Fields(QStringLiteral("UserID")).toLong(), user);
        const qint64 key = rows->Fields(QStringLiteral("EntryID")).toLong();
        EXPECT_EQ(field(key, QStringLiteral("DateCreated")).asText(), "2026-06-07 09:15:00");
        EXPECT_EQ(field(key, QStringLiteral("DateUpdated")).asText(), "2026-06-07 09:15:00");
        // The plain text is not written when the list is added; it stays Null until the first
        // save.
        EXPECT_TRUE(rows->Fields(QStringLiteral("CleanText")).isNull());
        ui::ListItem* item = itemOf(caption);
        ASSERT_NE(item, nullptr);
        // The item's tag holds the key of its row as text, which ties the two together even when
        // captions repeat.
        EXPECT_EQ(item->Tag(), rows->Fields(QStringLiteral("EntryID")).asText());
        EXPECT_EQ(item->Icon(), "doc");
        // The last added list is open in the editor, yet no new item is selected.
        EXPECT_FALSE(item->Selected());
        EXPECT_FALSE(item->SubItems(1).isEmpty());
        rows->MoveNext();
    }
    // The editor keeps its background: the locked editor's grey.
    expectShown(QStringLiteral("Bread") + kGap, ui::kSystemButtonFace);

    // Its first save stores that background; the same caption again is a
    // second list.
    type(QStringLiteral("Rye"));
    whenAddShown({[](frmAddRTF& d) { enter(d, {QStringLiteral("Milk")}); }});
    // "Rye" is still unsaved at this point. Asking for another new list saves it to "Bread" first.
    clickTool(main->abListsTree, "mnuNewItem");
    const qint64 bread =
        gDBC->Database()->scalar(QStringLiteral("SELECT EntryID FROM LISTS WHERE Caption = 'Bread'")).toLong();
    EXPECT_EQ(field(bread, QStringLiteral("CleanText")).asText(), "Bread...\r\n\r\nRye");
    EXPECT_EQ(field(bread, QStringLiteral("BackColor")).toLong(), ui::kSystemButtonFace);
    EXPECT_EQ(captions(), (QStringList{"Shopping", "Milk", "Bread", "Milk"}));
    EXPECT_EQ(list->ListItems().Count(), 4);
    EXPECT_EQ(box->Text(), "Milk" + kGap);

    // A list never saved opens with its first text, whatever its letters.
    const QString japanese = QStringLiteral("日本の本");
    whenAddShown({[&](frmAddRTF& d) { enter(d, {japanese}); }});
    clickTool(main->abListsTree, "mnuNewItem");
    // Opening another list first makes the next click read the new one from its row, so the stored
    // kNewListColor appears instead of the colour carried over.
    click(QStringLiteral("Shopping"));
    click(japanese);
    EXPECT_EQ(box->Text(), japanese + kGap);
    EXPECT_EQ(box->BackColor(), clsLists::kNewListColor);

    // A list added while another is shown takes that list's background.
    click(QStringLiteral("Shopping"));
    whenAddShown({[](frmAddRTF& d) { enter(d, {QStringLiteral("Tea")}); }});
    clickTool(main->abListsTree, "mnuNewItem");
    // "Shopping" was stored with the window colour, and that is what "Tea" takes over.
    expectShown(QStringLiteral("Tea") + kGap, ui::kSystemWindow);
    EXPECT_TRUE(hook_.messages.empty());
}

TEST_F(ListsPanelTest, DeleteEndsWithTheEditorLockedAndNeverWritesItEmpty)
{
    const qint64 shopping = addList(QStringLiteral("Shopping"), kEggsRtf);
    const qint64 todo = addList(QStringLiteral("To Do"));
    const qint64 books = addList(QStringLiteral("Books"));
    show();
    // Set to the empty icon beforehand, so that finding BIN_FULL later shows that the delete
    // changed it.
    main->lstOutlookBar->SetItemIcon(QStringLiteral("BIN"), QStringLiteral("BIN_EMPTY"));

    // Nothing selected: nothing asked, the editor locked.
    click(QStringLiteral("Shopping"));
    // The selection goes while "Shopping" is still open in the editor, so the delete finds an open
    // list but nothing to act on.
    modDeclarations::ClearSelection(list);
    clickTool(main->abListsTree, "mnuDelete");
    EXPECT_TRUE(hook_.messages.empty());
    expectLocked();

    // Refused, after typing: the typing is saved, the list stays, and the
    // emptied editor is not written over it later.
    click(QStringLiteral("Shopping"));
    type(QStringLiteral(" and ham"));
    // The answers for the message boxes to come. They have to be set before the click, as the
    // question is asked during it.
    hook_.answers = {ui::vbNo};
    clickTool(main->abListsTree, "mnuDelete");
    ASSERT_EQ(hook_.messages.size(), 1u);
    EXPECT_EQ(hook_.messages[0].prompt, "Are you sure you want to delete the selected item(s)?");
    expectLocked();
    // This click would save the editor if emptying it had counted as typing. The stored "Eggs and
    // ham" shows that it did not.
    click(QStringLiteral("To Do"));
    EXPECT_EQ(field(shopping, QStringLiteral("CleanText")).asText(), "Eggs and ham");
    EXPECT_EQ(field(shopping, QStringLiteral("PendingDelete")).toLong(), 0);

    // Confirmed, with typing in a list that goes: saved, then in the bin.
    hook_.messages.clear();
    type(QStringLiteral("Call Ann"));
    click(QStringLiteral("Books"), Qt::ControlModifier);
    // The Ctrl-click saved "Call Ann" and left "To Do" in the editor, so " soon" is added to "To
    // Do" although "Books" was clicked last.
    type(QStringLiteral(" soon"));
    hook_.answers = {ui::vbYes};
    clickTool(main->abListsTree, "mnuDelete");
    EXPECT_EQ(hook_.messages.size(), 1u);
    // A delete marks the rows and dates them, but keeps them in the table.
    for (qint64 key : {todo, books}) {
        EXPECT_EQ(field(key, QStringLiteral("PendingDelete")).toLong(), 1);
        // The time of the delete.
        EXPECT_EQ(field(key, QStringLiteral("DateDelete")).asText(), "2026-06-07 09:15:00");
    }
    // The typing was saved before the list went to the bin, so a restore would bring it back
    // complete.
    EXPECT_EQ(field(todo, QStringLiteral("CleanText")).asText(), "To Do...\r\n\r\nCall Ann soon");
    EXPECT_EQ(main->lstOutlookBar->ItemIcon(QStringLiteral("BIN")), "BIN_FULL");
    EXPECT_EQ(itemTexts(), QStringList{"Shopping"});
    EXPECT_TRUE(selectedTexts().isEmpty());
    EXPECT_TRUE(toolEnabled(main->abListsTree, "mnuDelete")) << "lists remain";
    expectLocked();

    // The next click saves nothing and shows no failure.
    click(QStringLiteral("Shopping"));
    // The one message is still the question from the delete.
    EXPECT_EQ(hook_.messages.size(), 1u);
    EXPECT_EQ(box->Text(), "Eggs and ham");
}

TEST_F(ListsPanelTest, NavigateToOpensTheFoundListOnly)
{
    const qint64 shopping = addList(QStringLiteral("Shopping"), kEggsRtf, 0x00C0FFFF);
    const qint64 todo = addList(QStringLiteral("To Do"));
    show();

    // The found list is shown; no item is selected for it, and a selection
    // made before stays as it was.
    gLists->NavigateTo(static_cast<long>(shopping));
    expectShown(QStringLiteral("Eggs"), 0x00C0FFFF);
    EXPECT_EQ(selectedTexts(), QStringList{});
    modDeclarations::ClearSelection(list);
    // Selects by code and not by a click, so the next call can be checked against a selection it
    // did not make.
    list->ListItems().Item(2)->SetSelected(true);
    const QStringList before = selectedTexts();
    ASSERT_EQ(before.size(), 1);

    // No such list: nothing changes.
    gLists->NavigateTo(987654);
    // An unknown key must not empty or lock the editor: the list opened before stays.
    EXPECT_EQ(box->Text(), "Eggs");
    EXPECT_EQ(selectedTexts(), before);

    // A Null entry shows its own caption, never the list shown before, and
    // the next save goes to the found list.
    gLists->NavigateTo(static_cast<long>(todo));
    expectShown(QStringLiteral("To Do") + kGap, ui::kSystemWindow);
    type(QStringLiteral("Call Ann"));
    gLists->SaveData();
    EXPECT_EQ(field(todo, QStringLiteral("CleanText")).asText(), "To Do...\r\n\r\nCall Ann");
    // The typing after the second call went to "To Do". The list opened first keeps its original
    // entry.
    EXPECT_EQ(field(shopping, QStringLiteral("Entry")).asText(), kEggsRtf);
    EXPECT_TRUE(hook_.messages.empty());
}

TEST_F(ListsPanelTest, PrintRowsAreTheShownListWithItsTypingOrEveryList)
{
    const qint64 shopping = addList(QStringLiteral("Shopping"), kEggsRtf);
    addList(QStringLiteral("To Do"));
    // Waiting in the bin, so it must be missing from the printed rows: two are expected out of
    // three.
    addList(QStringLiteral("Old"), db::Value(), ui::kSystemWindow, true);
    show();
    EXPECT_EQ(gLists->PrintHeadersArray(),
              (QStringList{"Tallyforge Item", "Date Created", "Date Updated", "Entry"}));

    click(QStringLiteral("Shopping"));
    type(QStringLiteral(" and ham"));
    // With false the text comes from the editor, unsaved typing included; with true, below, it
    // comes from the table. The same list therefore prints "Eggs and ham" here and "Eggs" there.
    const auto shown = gLists->PrintOutputArray(false);
    ASSERT_TRUE(shown.has_value());
    ASSERT_EQ(shown->size(), 1u);
    ASSERT_EQ(shown->at(0).size(), 4u);
    EXPECT_EQ(shown->at(0)[0].asText(), "Shopping");
    // The date addList stored, read back as midnight of that day.
    EXPECT_EQ(shown->at(0)[2].toDateTime(), QDateTime(QDate(2026, 1, 2), QTime(0, 0)));
    EXPECT_EQ(modDeclarations::StripRTF(shown->at(0)[3].asText()).trimmed(), "Eggs and ham");
    EXPECT_EQ(field(shopping, QStringLiteral("Entry")).asText(), kEggsRtf) << "printing saves nothing";

    const auto all = gLists->PrintOutputArray(true);
    ASSERT_TRUE(all.has_value());
    ASSERT_EQ(all->size(), 2u);
    EXPECT_EQ(all->at(0)[0].asText(), "Shopping");
    EXPECT_EQ(all->at(0)[3].asText(), kEggsRtf) << "the stored entry";
    EXPECT_EQ(all->at(1)[0].asText(), "To Do");
    // Column 1 is the creation date. It stays Null here, unlike the entry, which is turned into
    // empty text.
    EXPECT_TRUE(all->at(1)[1].isNull());
    EXPECT_EQ(all->at(1)[3].asText(), "");
    EXPECT_FALSE(all->at(1)[3].isNull()) << "a Null entry prints as empty text";
}

TEST_F(ListsPanelTest, ARestoreReloadsAtOnceWhileShownElseAtTheNextShowingOnce)
{
    addList(QStringLiteral("Shopping"), kEggsRtf);
    const qint64 gifts = addList(QStringLiteral("Gifts"), db::Value(), ui::kSystemWindow, true);
    const qint64 books = addList(QStringLiteral("Books"), db::Value(), ui::kSystemWindow, true);
    // Changes the table alone. The panel learns of it when RecycleBinActivity(true) is called
    // afterwards.
    const auto restore = [](qint64 key) {
        gDBC->Database()->execute(
            QStringLiteral("UPDATE LISTS SET PendingDelete = 0, DateDelete = NULL WHERE EntryID = ?"), {key});
    };
    show();
    EXPECT_EQ(itemTexts(), QStringList{"Shopping"});

    // Shown: at once, leaving no list open.
    click(QStringLiteral("Shopping"));
    restore(gifts);
    gLists->RecycleBinActivity(true);
    EXPECT_TRUE(gLists->RecycleBinActivity());
    // The reload puts the captions in alphabetical order: "Gifts" comes first although its key is
    // the higher one.
    EXPECT_EQ(itemTexts(), (QStringList{"Gifts", "Shopping"}));
    expectLocked();

    // Another panel shown: at the lists panel's next showing.
    click(QStringLiteral("Shopping"));
    change(6);
    restore(books);
    gLists->RecycleBinActivity(true);
    // The mark is set but the panel is hidden, so the old items remain until it is shown again.
    EXPECT_EQ(itemTexts(), (QStringList{"Gifts", "Shopping"}));
    change(7);
    EXPECT_EQ(itemTexts(), (QStringList{"Books", "Gifts", "Shopping"}));
    expectLocked();

    // Once: a later showing reads nothing again.
    addList(QStringLiteral("Added elsewhere"));
    // Inserted without telling the panel. Its absence after the next showing proves that the
    // earlier mark was used up and nothing was read again.
    change(6);
    change(7);
    EXPECT_EQ(itemTexts(), (QStringList{"Books", "Gifts", "Shopping"}));
    EXPECT_TRUE(hook_.messages.empty());
}

TEST_F(ListsPanelTest, TheBarSwitchesViewsAndOffersNothingElse)
{
    addList(QStringLiteral("Shopping"), kEggsRtf);
    addList(QStringLiteral("To Do"));
    show();
    // The panel starts in the list view, so that one comes last: each click, the first included,
    // then really changes the view.
    const struct {
        const char* tool;
        int view;
    } views[] = {{"mnuLargeIcons", ui::lvwIcon},
                 {"mnuSmallIcons", ui::lvwSmallIcon},
                 {"mnuDetails", ui::lvwReport},
                 {"mnuList", ui::lvwList}};
    for (const auto& v : views) {
        SCOPED_TRACE(v.tool);
        clickTool(main->abListsTree, v.tool);
        EXPECT_EQ(list->View(), v.view);
        // The ticks exclude one another. Comparing the two pointers is enough, as both names come
        // from the same array.
        for (const auto& other : views)
            EXPECT_EQ(main->abListsTree->FindTool(QString::fromLatin1(other.tool))->Checked(), other.tool == v.tool);
    }

    // The other list panels' keys and unknown names do nothing here.
    list->ListItems().Item(1)->SetSelected(true);
    // Sent straight to the panel, so a name need not have a button on the bar. The selected item
    // gives a wrongly handled cut or delete something to act on, which the counts below would
    // show.
    for (const char* name : {"mnuSelectAll", "mnuCut", "mnuSaveAs", "mnuPrint", "mnuNoSuchTool"})
        gLists->ToolClick(QString::fromLatin1(name));
    EXPECT_TRUE(hook_.messages.empty());
    EXPECT_TRUE(hook_.fileRequests.empty());
    EXPECT_EQ(selectedTexts().size(), 1);
    EXPECT_EQ(captions(QStringLiteral("PendingDelete = 0")).size(), 2);

    // The bar's layout reset restores the shipped layout, ticks included.
    clickTool(main->abListsTree, "mnuDetails");
    // Raises the bar's signal directly, in place of a user's command. The details view was chosen
    // just before, so the tick has to move back to mnuList.
    emit main->abListsTree->ResetRequested(QString());
    EXPECT_TRUE(main->abListsTree->FindTool(QStringLiteral("mnuList"))->Checked());
    EXPECT_FALSE(main->abListsTree->FindTool(QStringLiteral("mnuDetails"))->Checked());
}

TEST_F(ListsPanelTest, TheListGivesTheEditorItsTabStopBackAndSortsByAClickedColumn)
{
    // Sorted as dates, "10/5/2026" comes after "9/5/2025"; as text, before.
    const qint64 alpha = addList(QStringLiteral("Alpha"));
    addList(QStringLiteral("Bravo"));
    // The later date goes to "Alpha". Bravo gets 5 September 2025 from the next statement.
    gDBC->Database()->execute(QStringLiteral("UPDATE LISTS SET DateCreated = ? WHERE EntryID = ?"),
                              {QDateTime(QDate(2026, 10, 5), QTime(8, 0)), alpha});
    gDBC->Database()->execute(QStringLiteral("UPDATE LISTS SET DateCreated = ? WHERE EntryID <> ?"),
                              {QDateTime(QDate(2025, 9, 5), QTime(8, 0)), alpha});
    show();
    // Widgets receive the keyboard focus only in the active window, and the checks below depend on
    // focus changes.
    main->activateWindow();
    click(QStringLiteral("Alpha"));
    box->setFocus();
    QCoreApplication::processEvents();
    // Tab moves to widgets whose policy includes Qt::TabFocus. ClickFocus does not, StrongFocus
    // does.
    EXPECT_EQ(box->focusPolicy(), Qt::ClickFocus) << "out of the tab order while it has the focus";
    list->ActivePane()->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(box->focusPolicy(), Qt::StrongFocus);

    // The column headers can be clicked in the details view, so the sorting starts from there.
    clickTool(main->abListsTree, "mnuDetails");
    QHeaderView* header = qobject_cast<QTreeView*>(list->ActivePane())->header();
    ASSERT_NE(header, nullptr);
    // Header sections count from 0, so section 1 is "Date Created", the second column.
    const QPoint dateCreated(header->sectionViewportPosition(1) + 5, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, dateCreated);
    EXPECT_EQ(itemTexts(), (QStringList{"Alpha", "Bravo"})) << "latest first";
    // A second click on the same heading turns the order round.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, dateCreated);
    EXPECT_EQ(itemTexts(), (QStringList{"Bravo", "Alpha"})) << "earliest first";
}

} // namespace
