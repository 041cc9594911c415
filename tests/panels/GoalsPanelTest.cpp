/*
 * Tests the goals panel inside the real main window, with its toolbar, its list and a database
 * behind it. Test goals go straight into GOAL_MANAGER by SQL, the panel is brought to the front to
 * load them, and then clicks, keys, toolbar buttons or direct calls to gGoals work on them.
 * Results are checked on both sides, in the list items and in the table rows read back. Modal
 * dialogs, questions and file choices are answered through the fixture's hook_, so an answer must
 * be set before the action that asks for it. The clock stands still, which lets a test tell a row
 * the panel has written from an untouched one by its DateUpdated.
 */
#include "core/clsCDLG.h"
#include "core/frmProgress.h"
#include "core/modDeclarationsListViews.h"
#include "panels/clsGoals.h"
#include "panels/frmNewGoal.h"
#include "platform/db/Recordset.h"
#include "platform/os/Clock.h"
#include "platform/os/DateText.h"
#include "platform/ui/ColumnHeader.h"
#include "platform/ui/DateCombo.h"
#include "platform/ui/ListItem.h"
#include "platform/ui/ListView.h"
#include "platform/ui/RichTextBox.h"
#include "platform/ui/SideBar.h"
#include "platform/ui/Twips.h"
#include "support/ColumnWidths.h"
#include "support/BarButtons.h"
#include "support/MainWindowFixture.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// The days left count from this date, so a goal due on 9 June shows -1 and one due on 11 June
// shows 1.
const QDate kToday(2026, 6, 10);
// What the clock returns during a test. A DateUpdated equal to this means that the panel wrote the
// row.
const QDateTime kNow(kToday, QTime(14, 0));
// Differs from both kUpdated and kNow, so a date shown in the wrong column or stamped by mistake
// cannot pass unseen.
const QDateTime kCreated(QDate(2026, 1, 5), QTime(8, 0));
// The DateUpdated that stored goals start with. As long as a row still has it, no update through
// the panel has touched the row.
const QDateTime kUpdated(QDate(2026, 2, 6), QTime(9, 0));

// In the order of the states 1 to 4. checkedStateTools() reports in this order too.
const char* const kStateTools[] = {"mnuNotStarted", "mnuStarted", "mnuFinished", "mnuCancelled"};

// One goal as a test stores it.
struct Goal {
    // May hold line breaks; the list cell shows them as a blank, while the row keeps them.
    QString name;
    // A db::Value rather than a string, so that a test can store Null as well as text.
    db::Value description;
    // Null means no due date. Otherwise it has a time of day, which the panel must ignore when it
    // counts days.
    db::Value due;
    // 1 is Not Started. Some tests store numbers outside 1 to 4 on purpose, and the table accepts
    // them.
    long status = 1;
};

// The goals panel of the main window, shown by its activation, over goals
// of the account, a goal of another account and one in the recycle bin.
class GoalsPanelTest : public MainWindowFixture {
protected:
    // The base fixture must be set up first, because the lines after it use its database, its
    // options and its main window.
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // Goals of this second account lie in the same table and must never reach the list.
        other = addAccount({QStringLiteral("bob")});
        // Set before a test shows the panel, so that the first load already counts days from kNow.
        os::Clock::set(kNow);
        // With confirmation on, a deletion asks first; the deleting test queues its vbYes for that
        // question.
        gUserOptions->ConfirmDeletes(true);
        // A fixed size leaves free space below a few rows, which the press on empty space near the
        // bottom of the viewport relies on.
        main->resize(1000, 700);
    }

    // The goal dialog is a shared default instance that stays loaded after it is hidden. It is
    // unloaded while the main window and database still exist, and so that its contents do not
    // carry over into the next test.
    void TearDown() override
    {
        if (frmNewGoal* dialog = ui::loadedInstance<frmNewGoal>()) dialog->Unload();
        os::Clock::reset();
        MainWindowFixture::TearDown();
    }

    // Inserts the row directly, past the panel, so the list does not show it until the next load.
    // An account of 0 stands for the fixture's own account, and `binned` stores the goal as
    // already in the recycle bin. Returns the new EntryID, which the other helpers take as key.
    qint64 add(const Goal& goal, long account = 0, bool binned = false)
    {
        db::Database& database = *gDBC->Database();
        database.execute(QStringLiteral("INSERT INTO GOAL_MANAGER (UserID, GoalName, Description, DateDue, Status, "
                                        "DateCreated, DateUpdated, PendingDelete) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                         {account ? account : user, goal.name, goal.description, goal.due, goal.status, kCreated,
                          kUpdated, binned});
        // Holds the key of the latest insert on this connection, so nothing else may be inserted
        // in between.
        return database.lastInsertId();
    }

    // Shows the goals panel in details view.
    void show()
    {
        // The order matters: the window is shown, panel 3 is activated, which loads the goals, and
        // then the report view gives the rows and cells the tests read. The events are processed
        // last so that the layout is settled before pointOf() measures positions.
        main->show();
        change(3);
        list()->SetView(ui::lvwReport);
        QCoreApplication::processEvents();
    }

    ui::ListView* list() const { return main->lvUse; }
    ui::CommandBarTool* tool(const char* name) const { return main->abGoals->FindTool(QString::fromLatin1(name)); }
    // Qt item views take mouse events on their viewport, not on the view widget itself, so
    // simulated clicks go here.
    QWidget* viewport() const { return list()->ActivePane()->viewport(); }

    // Finds the item by its Tag, which holds the EntryID as text, because the list order is not
    // the order of insertion. Returns nullptr when the goal is not listed. The pointer should be
    // fetched again after a reload rather than kept.
    ui::ListItem* itemOf(qint64 key) const
    {
        for (int i = 1; i <= list()->ListItems().Count(); ++i)
            if (list()->ListItems().Item(i)->Tag() == QString::number(key)) return list()->ListItems().Item(i);
        return nullptr;
    }
    QPoint pointOf(qint64 key) const
    {
        QAbstractItemView* pane = list()->ActivePane();
        // List items count from 1 and model rows from 0, so the item with Index 1 is row 0. The
        // key must be listed, since itemOf() is used without a check.
        return pane->visualRect(pane->model()->index(itemOf(key)->Index() - 1, 0)).center();
    }
    // Without modifiers the click makes this goal the only selected one; with Ctrl it adds the
    // goal to the selection.
    void click(qint64 key, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mouseClick(viewport(), Qt::LeftButton, modifiers, pointOf(key));
    }
    // Presses the real button, so the click takes the same way through the toolbar as a user's.
    // Tests of misspelt tool names call ToolClick directly instead, as no button carries such a
    // name.
    void clickTool(const char* name)
    {
        QToolButton* button = barButton(main->abGoals, QString::fromLatin1(name));
        // A failed ASSERT leaves this helper only; the calling test goes on and fails at its own
        // checks.
        ASSERT_NE(button, nullptr) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // The state tools checked now.
    QStringList checkedStateTools() const
    {
        // Collects every checked tool instead of looking for one, so comparing the result with a
        // list of one name also proves that the other three are unchecked.
        QStringList checked;
        for (const char* name : kStateTools)
            if (tool(name)->Checked()) checked << QString::fromLatin1(name);
        return checked;
    }

    // Reads the row from the table, not from the list, so a test can see whether a change was
    // really stored. The column name is put into the text because SQL cannot bind a name; the key
    // is bound as a value.
    db::Value field(qint64 key, const char* name) const
    {
        return gDBC->Database()->scalar(
            QStringLiteral("SELECT %1 FROM GOAL_MANAGER WHERE EntryID = ?").arg(QString::fromLatin1(name)), {key});
    }
    // Counts the account's rows whether or not they are in the recycle bin, and leaves out goals
    // of other accounts.
    qint64 goalCount() const
    {
        return gDBC->Database()
            ->scalar(QStringLiteral("SELECT COUNT(*) FROM GOAL_MANAGER WHERE UserID = ?"), {user})
            .toLong();
    }

    // The goal dialog, once shown modally and active, is worked by `user`.
    void onDialog(const std::function<void(frmNewGoal&)>& user)
    {
        // `user` is captured by value because the script runs long after this method has returned.
        // It stays installed until the next onDialog() replaces it, so one script can serve
        // several dialogs. `user` has to close the dialog itself, or the modal show does not end.
        hook_.modalScripts[QStringLiteral("frmNewGoal")] = [user](ui::Form& form) {
            auto& dialog = static_cast<frmNewGoal&>(form);
            // Setting the focus and typing need an active window, and the offscreen platform does
            // not reliably activate one by itself, so this is forced before `user` starts.
            QCoreApplication::processEvents();
            dialog.activateWindow();
            QApplication::setActiveWindow(&dialog);
            // EXPECT rather than ASSERT, so that `user` still runs and can close the dialog when
            // the activation fails.
            EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
            user(dialog);
        };
    }
    // Counts since the start of the test or since modalForms was last cleared, so the expected
    // number grows with each dialog and stays the same when an action must open none.
    int dialogsShown() const
    {
        return static_cast<int>(std::count(hook_.modalForms.begin(), hook_.modalForms.end(), "frmNewGoal"));
    }

    static void type(QWidget* box, const QString& text)
    {
        box->setFocus();
        QTest::keyClicks(box, text);
    }

    // The UserID of the second account, bob.
    long other = 0;
};

// A fill whose first goal has a state the panel does not know says so; one
// whose first goal's state is known says nothing.
TEST_F(GoalsPanelTest, AFirstGoalOfAnUnknownStateIsTold)
{
    // Bravo has the unknown state 9 in both cases. Only Alpha's state differs, so the silent
    // second case proves that the message depends on the first goal alone.
    const struct {
        const char* trace;
        long firstState;
        QStringList messages;
    } cases[] = {
        {"unknown", 7, {QStringLiteral("Case Else in clsGoals.CreateIcons: ")}},
        {"known", 2, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.trace);
        // Both cases run in one fixture, so the goals of the case before have to go first.
        gDBC->Database()->execute(QStringLiteral("DELETE FROM GOAL_MANAGER"));
        add({"Alpha", "x", db::Value(), c.firstState});
        add({"Bravo", "y", db::Value(), 9});
        hook_.messages.clear();
        show();
        // In the second round the panel is already in front, so the rows are loaded explicitly
        // instead of relying on show() for it.
        gGoals->GetData();
        ASSERT_EQ(list()->SelectedItem()->Text(), "Alpha");
        QStringList prompts;
        for (const auto& m : hook_.messages) prompts << m.prompt;
        // show() and GetData() can each load the goals and so repeat the message; what counts is
        // which messages appear, not how often.
        prompts.removeDuplicates();
        EXPECT_EQ(prompts, c.messages);
    }
}

// Each goal shows its name and description on one line, its due date, the
// days left whatever the times of day, its state's text and image, and its
// dates; item 1 is selected with its state tool checked.
TEST_F(GoalsPanelTest, TheListShowsEachGoalWithItsStateAndDaysLeft)
{
    // The due times are chosen so that counting hours would give wrong days. With the clock at
    // 14:00, yesterday 23:30 is only 14.5 hours ago but must give -1, and tomorrow 0:30 is only
    // 10.5 hours ahead but must give 1. In the texts a run of line break and tab becomes a single
    // blank, so "Train\r\n\tdaily" reads "Train daily".
    const struct {
        const char* trace;
        Goal goal;
        const char* nameCell;
        const char* descriptionCell;
        const char* daysLeft;
        const char* statusText;
        const char* icon;
    } cases[] = {
        {"overdue", {"Run", "Train\r\n\tdaily", QDateTime(kToday.addDays(-1), QTime(23, 30)), 2}, "Run",
         "Train daily", "-1", "Started", "started"},
        {"due today", {"Read\r\nbooks", db::Value(), QDateTime(kToday, QTime(23, 59)), 1}, "Read books", "", "0",
         "Not Started", "not_started"},
        {"due tomorrow", {"Swim", "Lake", QDateTime(kToday.addDays(1), QTime(0, 30)), 3}, "Swim", "Lake", "1",
         "Finished", "finished"},
        {"no due date", {"Paint", "Walls", db::Value(), 4}, "Paint", "Walls", "", "Cancelled", "cancelled"},
        {"no such state", {"Sing", "Choir", QDateTime(kToday.addDays(10), QTime(8, 0)), 7}, "Sing", "Choir", "10",
         "", ""},
    };
    // The keys are kept in the order of `cases`; the list sorts differently, so each item is
    // looked up by key and not by position.
    std::vector<qint64> keys;
    for (const auto& c : cases) keys.push_back(add(c.goal));
    // This goal and the binned one must both stay out, which is why the list is expected to hold 5
    // items although 7 rows are stored.
    add({"Foreign", "x", db::Value(), 1}, other);
    add({"Binned", "x", db::Value(), 1}, 0, true);
    // Must come before show(), because the column widths are worked out from the width of this box
    // when the columns are made.
    main->rtfWelcome->setFixedWidth(500);
    show();

    ASSERT_EQ(list()->ListItems().Count(), 5);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.trace);
        const ui::ListItem* item = itemOf(keys[i]);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->Text(), c.nameCell);
        // SubItems count from 1 and start at the second column, so SubItems(1) lies under header 2
        // and SubItems(6) under header 7.
        EXPECT_EQ(item->SubItems(1), c.descriptionCell);
        const db::Value due = c.goal.due;
        // The cell shows the date without its time, and stays empty for a Null due date.
        EXPECT_EQ(item->SubItems(2), due.isNull() ? QString() : os::shortDate(due.toDateTime().date()));
        EXPECT_EQ(item->SubItems(3), c.daysLeft);
        EXPECT_EQ(item->SubItems(4), c.statusText);
        EXPECT_EQ(item->SubItems(5), os::shortDate(kCreated.date()));
        EXPECT_EQ(item->SubItems(6), os::shortDate(kUpdated.date()));
        EXPECT_EQ(item->Icon(), c.icon);
        EXPECT_EQ(item->SmallIcon(), c.icon);
    }

    // Seven columns measured on the welcome page's text box.
    const struct {
        const char* heading;
        double factor;
        int alignment;
    } columns[] = {{"Goal Name", 0.2, ui::lvwColumnLeft},    {"Description", 0.33, ui::lvwColumnLeft},
                   {"Due Date", 0.13, ui::lvwColumnRight},   {"Days Left", 0.13, ui::lvwColumnRight},
                   {"Status", 0.14, ui::lvwColumnLeft},      {"Date Created", 0.14, ui::lvwColumnRight},
                   {"Date Updated", 0.14, ui::lvwColumnRight}};
    // Header widths are in twips. At 15 twips a pixel, 500 pixels make 7500, and Goal Name with
    // its factor 0.2 gets 1500.
    const double w = std::round(ui::toTwips(500));
    ASSERT_EQ(list()->ColumnHeaders().Count(), 7);
    for (int c = 0; c < 7; ++c) {
        const ui::ColumnHeader* header = list()->ColumnHeaders().Item(c + 1);
        EXPECT_EQ(header->Text(), columns[c].heading);
        EXPECT_TRUE(WidthKeptOrGrown(header->Width(), columns[c].factor * w)) << columns[c].heading;
        EXPECT_EQ(header->Alignment(), columns[c].alignment) << columns[c].heading;
    }

    // Item 1 is "Paint", Cancelled.
    ASSERT_NE(list()->SelectedItem(), nullptr);
    // Paint was stored fourth, so finding it first and selected shows that the list is not in the
    // order of insertion.
    EXPECT_EQ(list()->SelectedItem()->Text(), "Paint");
    EXPECT_EQ(checkedStateTools(), QStringList{"mnuCancelled"});
    for (const char* name : {"mnuProperties", "mnuDelete", "mnuNotStarted", "mnuStarted", "mnuFinished",
                             "mnuCancelled"})
        EXPECT_TRUE(tool(name)->Enabled()) << name;
    EXPECT_TRUE(gGoals->DataPresent());
}

// Without a goal to act on, the tools that work on goals go off. The other account's goal makes
// sure that the panel looks at the account's own rows and not at whether the table is empty.
TEST_F(GoalsPanelTest, AnAccountWithoutGoalsHasTheGoalToolsOff)
{
    add({"Foreign", "x", db::Value(), 1}, other);
    const char* const goalTools[] = {"mnuProperties", "mnuDelete",   "mnuNotStarted",
                                     "mnuStarted",    "mnuFinished", "mnuCancelled"};
    // The tools have to exist before they can be looked up, so the layout is loaded here and not
    // left to show().
    main->abGoals->LoadLayout(gUserOptions->ToolbarPath() + QStringLiteral("goals.tb"));
    // Switched on first, so that finding them off later is the work of the panel and not just how
    // the layout had them.
    for (const char* name : goalTools) tool(name)->SetEnabled(true);
    show();
    EXPECT_EQ(list()->ListItems().Count(), 0);
    EXPECT_FALSE(gGoals->DataPresent());
    for (const char* name : goalTools) EXPECT_FALSE(tool(name)->Enabled()) << name;
}

// 0 and 5 lie just outside the known states; both give an empty text and an empty image key
// instead of an error.
TEST_F(GoalsPanelTest, TranslateStatusNamesTheFourStatesOnly)
{
    const struct {
        long status;
        const char* text;
        const char* key;
    } cases[] = {{0, "", ""},
                 {1, "Not Started", "not_started"},
                 {2, "Started", "started"},
                 {3, "Finished", "finished"},
                 {4, "Cancelled", "cancelled"},
                 {5, "", ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(clsGoals::TranslateStatus(c.status), c.text) << c.status;
        EXPECT_EQ(clsGoals::StatusKey(c.status), c.key) << c.status;
    }
}

// A click on a goal checks exactly its state tool; a second goal added to
// the selection moves the check and disables Properties.
TEST_F(GoalsPanelTest, ClickingAGoalChecksItsStateTool)
{
    const qint64 a = add({"Alpha", "a", db::Value(), 1});
    const qint64 b = add({"Bravo", "b", db::Value(), 2});
    const qint64 c = add({"Charlie", "c", db::Value(), 3});
    show();
    EXPECT_EQ(checkedStateTools(), QStringList{"mnuNotStarted"});

    click(b);
    EXPECT_EQ(checkedStateTools(), QStringList{"mnuStarted"});
    EXPECT_TRUE(tool("mnuProperties")->Enabled());

    // The selection is now Bravo and Charlie, and the check follows the goal clicked last. Delete
    // works on several goals and stays on, while Properties needs a single one.
    click(c, Qt::ControlModifier);
    EXPECT_TRUE(modDeclarations::MultipleItemsSelected(*list()));
    EXPECT_EQ(checkedStateTools(), QStringList{"mnuFinished"});
    EXPECT_FALSE(tool("mnuProperties")->Enabled());
    EXPECT_TRUE(tool("mnuDelete")->Enabled());

    click(a);
    EXPECT_EQ(checkedStateTools(), QStringList{"mnuNotStarted"});
    EXPECT_TRUE(tool("mnuProperties")->Enabled());
}

// The bar's tools are compared as they are spelt, case included: any other
// spelling is an unknown tool, whose name is shown.
TEST_F(GoalsPanelTest, ToolNamesAreComparedWithTheirCase)
{
    const qint64 key = add({"Alpha", "a", db::Value(), 1});
    show();
    // Needed for mnuNew, the one case that opens the dialog; without a script that closes it the
    // modal show would not end.
    onDialog([](frmNewGoal& d) { QTest::mouseClick(d.cmdClose, Qt::LeftButton); });
    const struct {
        const char* tool;
        const char* shown;  // nullptr: no message
        bool dialog;
        int view;
    } cases[] = {
        {"mnuDetails", nullptr, false, ui::lvwReport},      {"MNUDETAILS", "MNUDETAILS", false, ui::lvwIcon},
        {"mnuNew", nullptr, true, ui::lvwIcon},             {"MNUNEW", "MNUNEW", false, ui::lvwIcon},
        {"mnuproperties", "mnuproperties", false, ui::lvwIcon}, {"MNUFINISHED", "MNUFINISHED", false, ui::lvwIcon},
        {"mnuNoSuchTool", "mnuNoSuchTool", false, ui::lvwIcon},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tool);
        // Every case starts in icon view, so the report view seen after mnuDetails can only come
        // from that tool.
        list()->SetView(ui::lvwIcon);
        hook_.messages.clear();
        hook_.modalForms.clear();
        gGoals->ToolClick(QString::fromLatin1(c.tool));
        if (c.shown) {
            ASSERT_EQ(hook_.messages.size(), 1u);
            EXPECT_EQ(hook_.messages[0].prompt, c.shown);
        } else {
            EXPECT_TRUE(hook_.messages.empty());
        }
        EXPECT_EQ(dialogsShown(), c.dialog ? 1 : 0);
        EXPECT_EQ(list()->View(), c.view);
    }
    EXPECT_EQ(field(key, "Status").toLong(), 1) << "a wrongly spelt state tool changes nothing";
}

// One New Goal dialog with "Add Multiple Goals" adds a goal at each OK; the
// list shows them all once the dialog is closed. An empty name beeps.
TEST_F(GoalsPanelTest, OneDialogAddsSeveralGoals)
{
    show();
    // ASSERT, because the check at the end that Copy is enabled proves something only if it was
    // off while the list was empty.
    ASSERT_FALSE(main->abMainCoolbar->Tool(QStringLiteral("mnuCopy"))->Enabled());
    // Starts at -1 so that the 0 expected later also proves that the script ran.
    int listedWhileOpen = -1;
    onDialog([&](frmNewGoal& d) {
        // The first OK comes while the name is still empty: it beeps once and adds nothing, so the
        // three rows counted later all come from the loop.
        QTest::mouseClick(d.cmdOK, Qt::LeftButton);
        EXPECT_EQ(hook_.beeps, 1);
        EXPECT_TRUE(d.isVisible());
        QTest::mouseClick(d.chkMultiple, Qt::LeftButton);
        for (int i = 1; i <= 3; ++i) {
            type(d.txtGoalName, QStringLiteral("Goal %1").arg(i));
            type(d.txtDescription, QStringLiteral("Why %1").arg(i));
            d.cboStatus->setFocus();
            // Each OK puts the status back to Not Started, so goal i needs i - 1 presses to reach
            // state i: none for goal 1, two for goal 3.
            for (int down = 1; down < i; ++down) QTest::keyClick(d.cboStatus, Qt::Key_Down);
            QTest::mouseClick(d.cmdOK, Qt::LeftButton);
            EXPECT_TRUE(d.isVisible());
        }
        listedWhileOpen = list()->ListItems().Count();
        QTest::mouseClick(d.cmdClose, Qt::LeftButton);
    });
    clickTool("mnuNew");

    EXPECT_EQ(dialogsShown(), 1);
    EXPECT_EQ(listedWhileOpen, 0) << "the list is reloaded once the dialog is closed";
    ASSERT_EQ(goalCount(), 3);
    // Ordered by key, so row i is the goal entered in round i, whatever the order of the list.
    auto rows = gDBC->Database()->openRecordset(
        QStringLiteral("SELECT * FROM GOAL_MANAGER WHERE UserID = ? ORDER BY EntryID"), db::RecordsetKind::Snapshot,
        {user});
    for (int i = 1; i <= 3; ++i, rows->MoveNext()) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows->Fields(QStringLiteral("GoalName")).asText(), QStringLiteral("Goal %1").arg(i));
        EXPECT_EQ(rows->Fields(QStringLiteral("Description")).asText(), QStringLiteral("Why %1").arg(i));
        EXPECT_EQ(rows->Fields(QStringLiteral("Status")).toLong(), i);
        // The dialog's date was left alone, so each goal is due today.
        EXPECT_EQ(rows->Fields(QStringLiteral("DateDue")).toDateTime().date(), kToday);
        EXPECT_EQ(rows->Fields(QStringLiteral("DateCreated")).toDateTime(), kNow);
    }
    EXPECT_EQ(list()->ListItems().Count(), 3);
    EXPECT_TRUE(main->abMainCoolbar->Tool(QStringLiteral("mnuCopy"))->Enabled()) << "the edit tools follow the list";
}

// The properties show the goal as stored (line breaks, no due date, its
// state; a due date with a time as the date alone); untouched, OK writes
// nothing; changed, OK writes what the user has and keeps the rest.
TEST_F(GoalsPanelTest, PropertiesShowTheStoredGoalAndWriteOnlyWhenChanged)
{
    const qint64 run = add({"Run", "Train\r\nthen run", db::Value(), 3});
    const qint64 swim = add({"Swim", "Lake", QDateTime(QDate(2026, 7, 1), QTime(18, 45)), 2});
    show();

    const struct {
        qint64 key;
        const char* name;
        const char* description;
        QDate due;
        const char* status;
    } cases[] = {{run, "Run", "Train\r\nthen run", QDate(), "Finished"},
                 {swim, "Swim", "Lake", QDate(2026, 7, 1), "Started"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        onDialog([&](frmNewGoal& d) {
            EXPECT_EQ(d.Caption(), "Goal Properties");
            EXPECT_EQ(d.txtGoalName->text(), c.name);
            EXPECT_EQ(d.txtDescription->Text(), c.description);
            EXPECT_EQ(d.cboDate->IsEmpty(), !c.due.isValid());
            if (c.due.isValid()) {
                EXPECT_EQ(d.cboDate->Date(), c.due);
            }
            EXPECT_EQ(d.cboStatus->currentText(), c.status);
            QTest::mouseClick(d.cmdOK, Qt::LeftButton);
        });
        // The goal is selected first; the double-click then opens its properties.
        click(c.key);
        QTest::mouseDClick(viewport(), Qt::LeftButton, {}, pointOf(c.key));
        // A write would have stamped kNow here, even one that stored the same values again.
        EXPECT_EQ(field(c.key, "DateUpdated").toDateTime(), kUpdated) << "nothing written";
    }
    EXPECT_EQ(dialogsShown(), 2);

    // Only the name is changed, so description, empty due date and status must come through the
    // dialog and back into the row as they were.
    onDialog([&](frmNewGoal& d) {
        d.txtGoalName->setFocus();
        QTest::keyClick(d.txtGoalName, Qt::Key_End);
        QTest::keyClicks(d.txtGoalName, QStringLiteral("!"));
        QTest::mouseClick(d.cmdOK, Qt::LeftButton);
    });
    click(run);
    QTest::mouseDClick(viewport(), Qt::LeftButton, {}, pointOf(run));
    EXPECT_EQ(field(run, "GoalName").asText(), "Run!");
    EXPECT_EQ(field(run, "Description").asText(), "Train\r\nthen run");
    EXPECT_TRUE(field(run, "DateDue").isNull());
    EXPECT_EQ(field(run, "Status").toLong(), 3);
    EXPECT_EQ(field(run, "DateUpdated").toDateTime(), kNow);
    ASSERT_NE(itemOf(run), nullptr);
    EXPECT_EQ(itemOf(run)->Text(), "Run!") << "the list is reloaded";
}

// Properties open only for a selected goal whose row is there.
TEST_F(GoalsPanelTest, PropertiesNeedASelectedGoalWhoseRowIsThere)
{
    const qint64 a = add({"Alpha", "a", db::Value(), 1});
    const qint64 b = add({"Bravo", "b", db::Value(), 2});
    show();
    QString shownName;
    onDialog([&](frmNewGoal& d) {
        shownName = d.txtGoalName->text();
        QTest::mouseClick(d.cmdClose, Qt::LeftButton);
    });

    // Selects the goal and opens its properties in one call, without a click.
    gGoals->NavigateTo(static_cast<long>(b));
    EXPECT_EQ(dialogsShown(), 1);
    EXPECT_EQ(shownName, "Bravo");
    EXPECT_EQ(list()->SelectedItem()->Tag(), QString::number(b));

    // No goal has this key, so no dialog may open and the count stays at 1.
    gGoals->NavigateTo(987654);
    EXPECT_EQ(dialogsShown(), 1);

    // A press on empty space clears the selection and enables Properties,
    // which then opens nothing.
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, QPoint(viewport()->width() / 2, viewport()->height() - 4));
    ASSERT_FALSE(modDeclarations::AnyItemSelected(*list()));
    clickTool("mnuProperties");
    EXPECT_EQ(dialogsShown(), 1);

    // A selected goal whose row has gone from the open rows.
    click(a);
    // Breaks the link between item and row: the goal is still in the table, but the item now
    // carries a key that finds nothing. From here on itemOf(a) returns nullptr, so the checks
    // below read only the table.
    itemOf(a)->SetTag(QStringLiteral("987654"));
    clickTool("mnuProperties");
    // mnuStarted would set state 2. The state staying 1 and the old DateUpdated show that the row
    // was not reached by another way.
    clickTool("mnuStarted");
    EXPECT_EQ(dialogsShown(), 1);
    EXPECT_EQ(field(a, "Status").toLong(), 1);
    EXPECT_EQ(field(a, "DateUpdated").toDateTime(), kUpdated);
}

// A state tool sets the state of every selected goal: their icons at once,
// their rows written, exactly that tool checked; their Status cells wait
// for the next load.
TEST_F(GoalsPanelTest, StateToolsChangeTheSelectedGoalsInPlace)
{
    // All four begin as Not Started. Delta is never selected and serves as the control that must
    // not change.
    std::vector<qint64> keys;
    for (const char* name : {"Alpha", "Bravo", "Charlie", "Delta"}) keys.push_back(add({name, "x", db::Value(), 1}));
    show();
    click(keys[0]);
    click(keys[1], Qt::ControlModifier);
    click(keys[2], Qt::ControlModifier);
    clickTool("mnuFinished");

    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const bool changed = i < 3;
        EXPECT_EQ(itemOf(keys[i])->Icon(), changed ? "finished" : "not_started");
        EXPECT_EQ(itemOf(keys[i])->SmallIcon(), changed ? "finished" : "not_started");
        // The cell still has the text from the last load, although icon and row are already at
        // state 3.
        EXPECT_EQ(itemOf(keys[i])->SubItems(4), "Not Started");
        EXPECT_EQ(field(keys[i], "Status").toLong(), changed ? 3 : 1);
        EXPECT_EQ(field(keys[i], "DateUpdated").toDateTime(), changed ? kNow : kUpdated);
    }
    EXPECT_EQ(checkedStateTools(), QStringList{"mnuFinished"});
    EXPECT_EQ(list()->ListItems().Count(), 4);
}

// A goal that cannot be written: the dialog tells the user and stays open
// with what was typed; a state change tells the user and changes none of the
// selected goals, whose icons stay as stored.
TEST_F(GoalsPanelTest, AGoalThatCannotBeWrittenIsShownOrLogged)
{
    const qint64 alpha = add({"Alpha", "a", db::Value(), 1});
    const qint64 bravo = add({"Bravo", "b", db::Value(), 1});
    db::Database& database = *gDBC->Database();
    // Only updates of Alpha are refused. Bravo could be written on its own, so its state staying 1
    // shows that a state change covers all selected goals or none.
    database.execute(QStringLiteral("CREATE TRIGGER alpha_locked BEFORE UPDATE ON GOAL_MANAGER WHEN OLD.GoalName = "
                                    "'Alpha' BEGIN SELECT RAISE(ABORT, 'locked'); END"));
    // Refuses every insert from here on, so both goals had to be added before it.
    database.execute(QStringLiteral("CREATE TRIGGER goals_full BEFORE INSERT ON GOAL_MANAGER BEGIN SELECT "
                                    "RAISE(ABORT, 'full'); END"));
    show();

    click(alpha);
    click(bravo, Qt::ControlModifier);
    clickTool("mnuStarted");
    ASSERT_EQ(hook_.messages.size(), 1u);
    EXPECT_TRUE(hook_.messages[0].prompt.contains("The state of the goals was not changed: locked"))
        << hook_.messages[0].prompt.toStdString();
    EXPECT_TRUE(readFile(QStringLiteral("error.log")).contains("clsGoals.ChangeStatus"));
    // Both icons must agree with the rows, which still hold state 1.
    for (const qint64 goal : {alpha, bravo}) {
        EXPECT_EQ(field(goal, "Status").toLong(), 1);
        EXPECT_EQ(itemOf(goal)->Icon(), "not_started");
    }

    // Shared by the edit and the new goal below, since both report a failed write with the same
    // words.
    const auto failsAndStays = [&](frmNewGoal& d, const char* typed) {
        // Clears the messages of earlier steps, so that the one expected below comes from this OK.
        hook_.messages.clear();
        QTest::mouseClick(d.cmdOK, Qt::LeftButton);
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.txtGoalName->text(), typed);
        ASSERT_EQ(hook_.messages.size(), 1u);
        EXPECT_TRUE(hook_.messages[0].prompt.contains("There was an error adding the goal to the database: "))
            << hook_.messages[0].prompt.toStdString();
        QTest::mouseClick(d.cmdClose, Qt::LeftButton);
    };
    onDialog([&](frmNewGoal& d) {
        d.txtGoalName->setFocus();
        QTest::keyClick(d.txtGoalName, Qt::Key_End);
        QTest::keyClicks(d.txtGoalName, QStringLiteral("!"));
        failsAndStays(d, "Alpha!");
    });
    click(alpha);
    QTest::mouseDClick(viewport(), Qt::LeftButton, {}, pointOf(alpha));
    EXPECT_EQ(field(alpha, "GoalName").asText(), "Alpha");

    onDialog([&](frmNewGoal& d) {
        type(d.txtGoalName, QStringLiteral("Charlie"));
        type(d.txtDescription, QStringLiteral("c"));
        failsAndStays(d, "Charlie");
    });
    clickTool("mnuNew");
    EXPECT_EQ(dialogsShown(), 2);
    EXPECT_EQ(goalCount(), 2);
    EXPECT_EQ(list()->ListItems().Count(), 2);
}

// Set by the recycle bin while another panel is in front, the reload flag
// reloads the goals on their next showing.
TEST_F(GoalsPanelTest, TheReloadFlagReloadsOnTheNextShowing)
{
    add({"Alpha", "a", db::Value(), 1});
    show();
    // Another panel comes to the front, so the goal added next is not loaded yet.
    change(1);
    add({"Bravo", "b", db::Value(), 1});
    // Only leaves a mark: the list still holds one goal afterwards, and the reload happens when
    // panel 3 is shown again.
    gGoals->RecycleBinActivity(true);
    EXPECT_EQ(list()->ListItems().Count(), 1);
    change(3);
    EXPECT_EQ(list()->ListItems().Count(), 2);
}

// UpdateGoal writes only the fields it is given, and the update time.
TEST_F(GoalsPanelTest, UpdateGoalWritesOnlyWhatItIsGiven)
{
    const qint64 key = add({"Run", "Train", db::Value(), 1});
    show();
    // An argument left as std::nullopt keeps its field. The second argument is a code, where 6
    // stores state 3, and the last one is the state itself. Given both, as with code 7 and state
    // 2, the state wins and 2 is stored. A key without a row changes nothing.
    const struct {
        const char* trace;
        std::function<void(clsGoals&, long)> update;
        long status;
        const char* description;
        bool written;
    } cases[] = {
        {"state code 6", [](clsGoals& g, long k) { g.UpdateGoal(k, 6); }, 3, "Train", true},
        {"state 2",
         [](clsGoals& g, long k) { g.UpdateGoal(k, std::nullopt, std::nullopt, std::nullopt, std::nullopt, 2); }, 2,
         "Train", true},
        {"code and state",
         [](clsGoals& g, long k) { g.UpdateGoal(k, 7, std::nullopt, std::nullopt, std::nullopt, 2); }, 2, "Train",
         true},
        {"description only",
         [](clsGoals& g, long k) { g.UpdateGoal(k, std::nullopt, QStringLiteral("Swim\r\ntoo")); }, 1,
         "Swim\r\ntoo", true},
        {"unknown goal", [](clsGoals& g, long k) { g.UpdateGoal(k + 100, 6, QStringLiteral("No")); }, 1, "Train",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.trace);
        // Puts the row back before each case, DateUpdated included, so that every case has to show
        // a write of its own.
        gDBC->Database()->execute(QStringLiteral("UPDATE GOAL_MANAGER SET Status = 1, Description = 'Train', "
                                                 "DateUpdated = ? WHERE EntryID = ?"),
                                  {kUpdated, key});
        // The row was reset by SQL behind the panel's back, so the panel loads it again before
        // UpdateGoal works on it.
        gGoals->GetData();
        c.update(*gGoals, static_cast<long>(key));
        EXPECT_EQ(field(key, "Status").toLong(), c.status);
        EXPECT_EQ(field(key, "Description").asText(), c.description);
        EXPECT_EQ(field(key, "GoalName").asText(), "Run");
        EXPECT_TRUE(field(key, "DateDue").isNull());
        EXPECT_EQ(field(key, "DateUpdated").toDateTime(), c.written ? kNow : kUpdated);
    }
}

// The Delete key moves exactly the selected goals to the bin and leaves
// their update time alone.
TEST_F(GoalsPanelTest, DeletingTwoOfFiveGoals)
{
    std::vector<qint64> keys;
    for (const char* name : {"Alpha", "Bravo", "Charlie", "Delta", "Echo"})
        keys.push_back(add({name, "x", db::Value(), 1}));
    show();
    // Set to empty first, so that BIN_FULL at the end is due to this deletion.
    main->lstOutlookBar->SetItemIcon(QStringLiteral("BIN"), QStringLiteral("BIN_EMPTY"));
    click(keys[1]);
    click(keys[3], Qt::ControlModifier);
    // Queued before the key press, because the confirmation is asked and answered while the key is
    // being handled.
    hook_.answers = {ui::vbYes};
    QTest::keyClick(list()->ActivePane(), Qt::Key_Delete);

    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        // Bravo and Delta are not neighbours, so deleting a range instead of the selected goals
        // would show up at Charlie.
        const bool binned = i == 1 || i == 3;
        // A deleted goal stays in the table: it is marked with PendingDelete and given a
        // DateDelete, and the list leaves it out.
        EXPECT_EQ(field(keys[i], "PendingDelete").toBool(), binned);
        EXPECT_EQ(field(keys[i], "DateDelete").isNull(), !binned);
        EXPECT_EQ(field(keys[i], "DateUpdated").toDateTime(), kUpdated);
    }
    EXPECT_EQ(list()->ListItems().Count(), 3);
    EXPECT_EQ(main->lstOutlookBar->ItemIcon(QStringLiteral("BIN")), "BIN_FULL");
}

// Sets the state of every item, so goals not named in `keys` are deselected and an empty vector
// clears the selection. Keys that are not listed are ignored.
void selectOnly(ui::ListView& list, const std::vector<qint64>& keys)
{
    for (int i = 1; i <= list.ListItems().Count(); ++i) {
        ui::ListItem* item = list.ListItems().Item(i);
        item->SetSelected(std::find(keys.begin(), keys.end(), item->Tag().toLongLong()) != keys.end());
    }
}

// Each selected goal is one text block of its own, in list order; the print
// rows hold the stored values, Null kept, and the state's text.
TEST_F(GoalsPanelTest, TextBlocksAndPrintRowsHoldEachGoal)
{
    const QDateTime due(QDate(2026, 7, 1), QTime(18, 45));
    // The goals are stored out of alphabetical order, so that list order and order of insertion
    // cannot be mistaken for each other.
    const qint64 charlie = add({"Charlie", "Third", QDateTime(QDate(2026, 8, 2), QTime(0, 0)), 4});
    const qint64 alpha = add({"Alpha", "First\r\nline", due, 2});
    const qint64 bravo = add({"Bravo", db::Value(), db::Value(), 1});
    const qint64 delta = add({"Delta", "Not chosen", db::Value(), 3});
    show();

    // With nothing selected both calls return no value at all, not an empty list.
    selectOnly(*list(), {});
    EXPECT_FALSE(gGoals->GetSelectedItemsArray().has_value());
    EXPECT_FALSE(gGoals->PrintOutputArray(false).has_value());

    // Charlie is named first here, yet the blocks must come as Alpha, Bravo, Charlie.
    selectOnly(*list(), {charlie, alpha, bravo});
    const auto blocks = gGoals->GetSelectedItemsArray();
    ASSERT_TRUE(blocks.has_value());
    const QString created = os::generalDate(kCreated);
    // A due date at midnight, as Charlie's, is written as the date alone, and Alpha's with its
    // time. A Null leaves its label with nothing after it. Each block ends with a blank line,
    // which keeps the goals apart when the blocks are joined.
    const QStringList expected = {
        "Goal Name: Alpha\r\nDescription: First\r\nline\r\nDate Due: " + os::generalDate(due) +
            "\r\nDate Created: " + created + "\r\nStatus: Started\r\n\r\n",
        "Goal Name: Bravo\r\nDescription: \r\nDate Due: \r\nDate Created: " + created +
            "\r\nStatus: Not Started\r\n\r\n",
        "Goal Name: Charlie\r\nDescription: Third\r\nDate Due: " + os::shortDate(QDate(2026, 8, 2)) +
            "\r\nDate Created: " + created + "\r\nStatus: Cancelled\r\n\r\n",
    };
    EXPECT_EQ(*blocks, expected);

    EXPECT_EQ(gGoals->PrintHeadersArray(),
              (QStringList{"Goal Name", "Date Due", "Date Created", "Status", "Description"}));
    // true asks for every listed goal, false for the selected ones only, hence 4 rows here and 3
    // further down.
    const auto rows = gGoals->PrintOutputArray(true);
    ASSERT_TRUE(rows.has_value());
    ASSERT_EQ(rows->size(), 4u);
    // Bravo is the second row. Its cells follow PrintHeadersArray(), so b[1] is the due date and
    // b[4] the description, and both stay Null instead of turning into empty text.
    const std::vector<db::Value>& b = (*rows)[1];
    ASSERT_EQ(b.size(), 5u);
    EXPECT_EQ(b[0].asText(), "Bravo");
    EXPECT_TRUE(b[1].isNull());
    EXPECT_EQ(b[2].toDateTime(), kCreated);
    EXPECT_EQ(b[3].asText(), "Not Started");
    EXPECT_TRUE(b[4].isNull());
    EXPECT_EQ((*rows)[0][1].toDateTime(), due);
    EXPECT_EQ((*rows)[3][0].asText(), "Delta") << "every goal, in list order";
    EXPECT_EQ(gGoals->PrintOutputArray(false)->size(), 3u);
    // Delta's key is not needed; the goal is there to be left out of the selection.
    Q_UNUSED(delta);
}

// Copied or dropped text makes exactly one goal, its name and description
// cut to what the table holds, due now and not started.
TEST_F(GoalsPanelTest, ANewGoalFromTextIsCutToItsFields)
{
    QString long300;
    // A running alphabet instead of one repeated letter, so that text cut at the wrong place
    // differs from the expected one.
    for (int i = 0; i < 300; ++i) long300 += QChar(u'a' + i % 26);
    // Just as long as the name field holds, so it has to be kept whole.
    const QString exactly25 = QStringLiteral("abcdefghijklmnopqrstuvwxy");
    const struct {
        const char* trace;
        // Either one text or a list of texts. A list becomes one goal, each text followed by a
        // blank line: "First note" and "Second" make 14 + 10 = 24 characters, which still fits the
        // 25 of the name.
        ClipboardItems data;
        QString name;
        QString description;
    } cases[] = {
        {"300 characters", long300, long300.left(25), long300.left(255)},
        {"25 characters", exactly25, exactly25, exactly25},
        {"empty text", QString(), QString(), QString()},
        {"two notes", QStringList{"First note", "Second"}, QStringLiteral("First note\r\n\r\nSecond\r\n\r\n"),
         QStringLiteral("First note\r\n\r\nSecond\r\n\r\n")},
    };
    show();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.trace);
        gDBC->Database()->execute(QStringLiteral("DELETE FROM GOAL_MANAGER"));
        // Empties the list too, so that the single item checked below is the goal of this case.
        gGoals->GetData();
        gGoals->DoNewFromCopyDrop(c.data);
        // Even an empty text makes a goal, with empty name and description.
        ASSERT_EQ(goalCount(), 1);
        const qint64 key = gDBC->Database()->scalar(QStringLiteral("SELECT EntryID FROM GOAL_MANAGER")).toLong();
        EXPECT_EQ(field(key, "GoalName").asText(), c.name);
        EXPECT_EQ(field(key, "Description").asText(), c.description);
        EXPECT_EQ(field(key, "Status").toLong(), 1);
        EXPECT_EQ(field(key, "DateDue").toDateTime(), kNow);
        EXPECT_EQ(field(key, "DateCreated").toDateTime(), kNow);
        EXPECT_EQ(field(key, "DateUpdated").toDateTime(), kNow);
        ASSERT_EQ(list()->ListItems().Count(), 1);
        // The goal is due at this very moment, which counts as 0 days left.
        EXPECT_EQ(list()->ListItems().Item(1)->SubItems(3), "0");
    }
}

// Pasted goals are copies with new keys that keep state, due date and dates.
TEST_F(GoalsPanelTest, PastedGoalsKeepTheirStateAndDates)
{
    const QDateTime due(QDate(2026, 7, 1), QTime(18, 45));
    const qint64 key = add({"Run", "Train", due, 3});
    show();
    // Takes the keys of the goals as text, not their contents; the panel reads the rows to copy by
    // itself.
    gGoals->PasteNewItems({QString::number(key)});
    ASSERT_EQ(goalCount(), 2);
    // The copy was inserted last and so has the highest key.
    const qint64 copy =
        gDBC->Database()->scalar(QStringLiteral("SELECT MAX(EntryID) FROM GOAL_MANAGER")).toLong();
    EXPECT_NE(copy, key);
    EXPECT_EQ(field(copy, "GoalName").asText(), "Run");
    EXPECT_EQ(field(copy, "Status").toLong(), 3);
    EXPECT_EQ(field(copy, "DateDue").toDateTime(), due);
    // The clock stands at kNow, so finding the old dates shows that they were copied and not
    // stamped anew.
    EXPECT_EQ(field(copy, "DateCreated").toDateTime(), kCreated);
    EXPECT_EQ(field(copy, "DateUpdated").toDateTime(), kUpdated);
    EXPECT_EQ(list()->ListItems().Count(), 2);
}

// Save As offers the standard export filters; cancelled, it writes nothing.
TEST_F(GoalsPanelTest, SaveAsOffersTheStandardFiltersAndCancelledWritesNothing)
{
    add({"Alpha", "First", db::Value(), 2});
    show();
    // Lists every file below the test's folder, so a file written under an unexpected name is
    // noticed as well.
    auto files = [this] {
        QStringList found;
        QDirIterator it(path(QString()), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) found << it.next();
        return found;
    };
    // Taken after show(), so that files written while the panel was opening do not count as a
    // difference.
    const QStringList before = files();
    // std::nullopt answers the file dialog as if the user had cancelled it.
    hook_.fileAnswers = {std::nullopt};
    clickTool("mnuSaveAs");
    ASSERT_EQ(hook_.fileRequests.size(), 1u);
    EXPECT_EQ(hook_.fileRequests[0].kind, ui::FileDialogRequest::Kind::Save);
    EXPECT_EQ(hook_.fileRequests[0].filter, clsCDLG::SaveFilter(0));
    // A cancelled save must not leave the progress window loaded either.
    EXPECT_EQ(ui::loadedInstance<frmProgress>(), nullptr);
    EXPECT_EQ(files(), before);

    const QString target = path(QStringLiteral("goals.txt"));
    // Answers with a path and the first filter, which makes the same tool write the goals as text.
    hook_.fileAnswers = {ui::FileDialogAnswer{target, 1}};
    clickTool("mnuSaveAs");
    EXPECT_TRUE(readFile(QStringLiteral("goals.txt")).contains("Goal Name: Alpha"));
}

// GetProperties copies the goal of that name, matched as a value, into the
// dialog without showing it.
TEST_F(GoalsPanelTest, GetPropertiesFillsTheDialogFromTheGoalOfThatName)
{
    // Both kinds of quotes are in the name, so a query with the name put straight into its text
    // would fail or find the wrong goal.
    const QString name = QStringLiteral("Bob's \"big\" goal");
    add({"Other", "Not this", db::Value(), 1});
    add({name, "Line one\r\nLine two", QDateTime(QDate(2026, 9, 9), QTime(7, 0)), 4});
    show();
    gGoals->GetProperties(name);
    frmNewGoal* dialog = ui::loadedInstance<frmNewGoal>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->GoalName(), name);
    EXPECT_EQ(dialog->GoalDescription(), "Line one\r\nLine two");
    // The row has 7:00 on that day; the dialog keeps only the date.
    EXPECT_EQ(dialog->GoalDueDate(), QDate(2026, 9, 9));
    EXPECT_EQ(dialog->Status(), 4);
    EXPECT_EQ(dialog->cboStatus->currentText(), "Cancelled");

    // As part of the query's text this would match every goal; compared as a value it matches
    // none, and the dialog keeps the goal from before.
    gGoals->GetProperties(QStringLiteral("x' OR '1' = '1"));
    EXPECT_EQ(dialog->GoalName(), name) << "no goal of that name: nothing changes";
}

} // namespace
