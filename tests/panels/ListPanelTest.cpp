/*
 * Drives a ListPanel the way a user would, through tool keys, mouse clicks and key presses, and
 * checks the list, the tool states, the database rows, the log and the saved files that result.
 * Most tests run over both kinds from panelKinds(), so one body covers the notes and the goals
 * tables. A test normally puts rows in the table first and then calls open(), which builds a fresh
 * list and attaches a RecordingPanel to the main window's own bar; rows added later do not show
 * until the panel reloads. Answers to questions and file dialogs are put in hook_ before the
 * action that asks, and hook_ also collects the messages and sounds. The last test uses the
 * application's real notes panel instead of the recording one.
 */
#include "ListPanelFixture.h"

#include "core/clsCDLG.h"
#include "core/frmAni.h"
#include "core/frmProgress.h"
#include "core/modDeclarationsForms.h"
#include "core/modDeclarationsListViews.h"
#include "panels/clsNotes.h"
#include "platform/os/Clock.h"
#include "platform/ui/CommandBarTool.h"
#include "platform/ui/ScreenPointer.h"
#include "platform/ui/SideBar.h"
#include "platform/ui/Twips.h"
#include "support/BarButtons.h"
#include "support/EventSenders.h"

#include <QDir>
#include <QHeaderView>
#include <QTest>
#include <QTreeView>
#include <cmath>

namespace {

// Adds Alpha, Bravo and Charlie for the account, one binned row of the
// account and one row of the other account; returns the keys of the three.
std::vector<qint64> seed(const PanelKind& kind, long account, long otherAccount)
{
    // The keys come back in insertion order, not list order: keys[0] is Bravo, keys[1] is Alpha
    // and keys[2] is Charlie. Inserting out of alphabetical order lets the tests tell a sorted
    // list from one in table order.
    std::vector<qint64> keys;
    for (const char* name : {"Bravo", "Alpha", "Charlie"}) keys.push_back(kind.addRow(account, name, false));
    // The keys of these two rows are dropped. They exist to be filtered out, so a list of 3 from a
    // table of 5 shows that both the bin flag and the account are respected.
    kind.addRow(account, QStringLiteral("Binned"), true);
    kind.addRow(otherAccount, QStringLiteral("Foreign"), false);
    return keys;
}

// Checks what a freshly initialized panel looks like: which rows it takes, their order, tags and
// icons, the column layout, and the tools enabled for the first selected item.
TEST_F(ListPanelTest, ListsTheAccountsRowsOutsideTheBinWithItsColumns)
{
    for (const PanelKind& kind : panelKinds()) {
        SCOPED_TRACE(kind.name);
        // The DELETE has no account condition, so rows of both accounts go and the counts below
        // rest on seed() alone.
        gDBC->Database()->execute(QStringLiteral("DELETE FROM ") + kind.describe().table);
        const auto keys = seed(kind, user, other);
        RecordingPanel& p = open(kind);

        EXPECT_EQ(p.ItemCount(), 3);
        EXPECT_TRUE(p.DataPresent());
        EXPECT_EQ(itemTexts(), (QStringList{"Alpha", "Bravo", "Charlie"}));
        const ui::ListItem* bravo = list->ListItems().Item(indexOfText("Bravo"));
        // The tag carries the row's key as text. Deleting, navigating and opening properties
        // depend on it to get from an item back to its row.
        EXPECT_EQ(bravo->Tag(), QString::number(keys[0]));
        EXPECT_EQ(bravo->Icon(), kind.icon);
        EXPECT_EQ(bravo->SmallIcon(), kind.icon);

        const ListPanelDescription d = kind.describe();
        // Column widths are a factor of the welcome panel's width, which SetUp fixes at 640
        // pixels, and not of the list's own 600. At 96 dpi a pixel is 15 twips, so w is 9600 there
        // and a factor of 0.5 would give 4800.
        const double w = std::round(ui::toTwips(main->pnlWelcome->width()));
        ASSERT_EQ(list->ColumnHeaders().Count(), static_cast<int>(d.columns.size()));
        for (size_t c = 0; c < d.columns.size(); ++c) {
            // Headers count from 1 while the description's columns count from 0, hence the shift
            // by one.
            const ui::ColumnHeader* header = list->ColumnHeaders().Item(static_cast<int>(c) + 1);
            EXPECT_EQ(header->Text(), d.columns[c].heading);
            // The tolerance of 16 twips is just over one pixel at 96 dpi, which leaves room for a
            // width rounded to whole pixels.
            EXPECT_NEAR(header->Width(), d.columns[c].widthFactor * w, 16.0) << c;
            EXPECT_EQ(header->Alignment(), d.columns[c].alignment);
        }
        // SubItems(1) is the second column. For notes it shows DateCreated as a short date; for
        // goals it shows the description, which addRow builds as the name plus " text". Wrapping
        // the literal in std::string makes this compare characters rather than pointers.
        EXPECT_EQ(bravo->SubItems(1),
                  kind.name == std::string("notes") ? os::shortDate(QDate(2026, 2, 3)) : QStringLiteral("Bravo text"));
        EXPECT_EQ(list->ColumnHeaders().Item(1)->Icon(), "sort_a");
        EXPECT_TRUE(list->Sorted());
        EXPECT_TRUE(list->FullRowSelect());
        EXPECT_FALSE(list->HideSelection());
        EXPECT_EQ(list->OLEDragMode(), ui::oleDragAutomatic);
        // Item 1 is selected, and several may be selected from then on.
        ASSERT_NE(list->SelectedItem(), nullptr);
        EXPECT_EQ(list->SelectedItem()->Text(), "Alpha");
        EXPECT_TRUE(list->MultiSelect());
        EXPECT_TRUE(tool(kind, "mnuDelete")->Enabled());
        EXPECT_TRUE(tool(kind, "mnuProperties")->Enabled());
    }
}

// The table is not empty here: it holds a binned row and another account's row, and neither may
// count as data for this panel.
TEST_F(ListPanelTest, AnEmptyTableLeavesNothingToActOn)
{
    for (const PanelKind& kind : panelKinds()) {
        SCOPED_TRACE(kind.name);
        kind.addRow(user, QStringLiteral("Binned"), true);
        kind.addRow(other, QStringLiteral("Foreign"), false);
        // Delete is switched on beforehand so that finding it disabled later proves the panel
        // turned it off, rather than that it started that way.
        tool(kind, "mnuDelete")->SetEnabled(true);
        RecordingPanel& p = open(kind);
        EXPECT_EQ(p.ItemCount(), 0);
        EXPECT_FALSE(p.DataPresent());
        EXPECT_EQ(list->ListItems().Count(), 0);
        EXPECT_FALSE(tool(kind, "mnuDelete")->Enabled());
        EXPECT_FALSE(tool(kind, "mnuProperties")->Enabled());
        EXPECT_FALSE(main->abMainCoolbar->Tool(QStringLiteral("mnuCopy"))->Enabled());
    }
}

// 33000 is above 32767, the largest signed 16-bit value, so a row count or index kept in 16 bits
// would overflow before the list was full.
TEST_F(ListPanelTest, ALongListFillsWhole)
{
    const PanelKind kind = panelKinds()[0];
    db::Database& database = *gDBC->Database();
    // One transaction around the inserts avoids a separate commit for each of the 33000 rows,
    // which would make the test very slow.
    database.execute(QStringLiteral("BEGIN"));
    for (int i = 0; i < 33000; ++i) kind.addRow(user, QStringLiteral("n%1").arg(i), false);
    database.execute(QStringLiteral("COMMIT"));
    RecordingPanel& p = open(kind);
    EXPECT_EQ(p.ItemCount(), 33000);
    EXPECT_EQ(list->ListItems().Count(), 33000);
}

// Runs both kinds through five states of the bar. With no view tool marked the panel falls back to
// the icon view, even though a list view is stored.
TEST_F(ListPanelTest, TheBarsMarkDecidesTheViewOverTheStoredLayout)
{
    const struct {
        const char* marked;  // nullptr: no view tool marked
        int view;
    } cases[] = {{nullptr, ui::lvwIcon}, {"mnuDetails", ui::lvwReport}, {"mnuSmallIcons", ui::lvwSmallIcon},
                 {"mnuList", ui::lvwList}, {"mnuLargeIcons", ui::lvwIcon}};
    for (const PanelKind& kind : panelKinds()) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(kind.name) + " " + (c.marked ? c.marked : "none"));
            // The null check comes first, so for the unmarked case the comparison is skipped and
            // the four tools are unchecked. Otherwise exactly one of them ends up checked.
            for (const char* name : {"mnuLargeIcons", "mnuSmallIcons", "mnuList", "mnuDetails"})
                tool(kind, name)->SetChecked(c.marked && QString::fromLatin1(name) == QLatin1String(c.marked));
            // A stored layout in the list view; the bar's mark wins over it.
            open(kind, false);
            // The list view is stored and the small icon view is then left on the control, so the
            // two differ. The cases expecting the icon or report view therefore match neither, and
            // pass only if the bar's mark decided. Initialization has to wait until the layout is
            // saved, which is why open() was told not to do it.
            list->SetView(ui::lvwList);
            modDeclarations::SaveListViewSettings(*list);
            list->SetView(ui::lvwSmallIcon);
            panel->MyInitialize();
            EXPECT_EQ(list->View(), c.view);
        }
    }
}

// Notes accept a view command in any letter case, while goals need the exact key. "MNUDETAILS"
// thus switches a notes list to the report view, but on goals it counts as an unknown tool.
TEST_F(ListPanelTest, ViewCommandsFollowThePanelsCaseRule)
{
    const struct {
        const char* kind;
        const char* tool;
        int view;  // -1: unchanged, the name shown
    } cases[] = {
        {"notes", "MNUDETAILS", ui::lvwReport}, {"notes", "mnuSmallIcons", ui::lvwSmallIcon},
        {"notes", "MnuList", ui::lvwList},      {"goals", "mnuDetails", ui::lvwReport},
        {"goals", "mnuList", ui::lvwList},      {"goals", "MNUDETAILS", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.tool);
        for (const PanelKind& kind : panelKinds()) {
            if (std::string(kind.name) != c.kind) continue;
            open(kind);
            // Starting from the icon view, which no case expects as a result of a command, makes
            // both a change and the lack of one visible.
            list->SetView(ui::lvwIcon);
            hook_.messages.clear();
            panel->ToolClick(QString::fromLatin1(c.tool));
            // The unknown tool leaves the view alone and its key is shown in a message, spelled as
            // it was clicked.
            if (c.view < 0) {
                EXPECT_EQ(list->View(), ui::lvwIcon);
                ASSERT_EQ(hook_.messages.size(), 1u);
                EXPECT_EQ(hook_.messages[0].prompt, QString::fromLatin1(c.tool));
            } else {
                EXPECT_EQ(list->View(), c.view);
                EXPECT_TRUE(hook_.messages.empty());
                const char* names[] = {"mnuLargeIcons", "mnuSmallIcons", "mnuList", "mnuDetails"};
                // The names are ordered so that their index equals the view's number: icon 0,
                // small icon 1, list 2, report 3. For the report view just mnuDetails, at index 3,
                // may be checked. Reordering the array would break the comparison.
                for (int m = 0; m < 4; ++m) EXPECT_EQ(tool(kind, names[m])->Checked(), m == c.view) << names[m];
            }
        }
    }
}

// Goes through a real button instead of calling ToolClick, so it also covers the connection that
// Attach makes between the bar and the panel.
TEST_F(ListPanelTest, TheBarsClickReachesThePanel)
{
    const PanelKind kind = panelKinds()[0];
    kind.addRow(user, QStringLiteral("Alpha"), false);
    open(kind);
    list->SetView(ui::lvwIcon);
    main->show();
    QToolButton* details = barButton(main->abNotes, QStringLiteral("mnuDetails"));
    // Whether the button exists depends on how the bar is laid out, so its absence skips the test
    // instead of failing it.
    if (!details) GTEST_SKIP() << "the notes bar shows no details button";
    QTest::mouseClick(details, Qt::LeftButton);
    EXPECT_EQ(list->View(), ui::lvwReport);
}

// OwnTool is asked before a key is treated as unknown. Notes pass it the key in upper case, so a
// click on "mnuNew" is recorded as "MNUNEW"; goals pass the key unchanged, so "MNUNEW" does not
// match the own key "mnuNew". What is left over is shown or ignored according to showUnknownTool.
TEST_F(ListPanelTest, DispatchTakesOwnKeysFirstAndShowsOrIgnoresUnknownTools)
{
    const struct {
        const char* kind;
        bool showUnknown;
        const char* ownKey;
        const char* clicked;
        const char* ownCalled;  // nullptr: none
        const char* shown;      // nullptr: no message
    } cases[] = {
        {"notes", true, "MNUNEW", "mnuNew", "MNUNEW", nullptr},
        {"notes", true, "MNUNEW", "MNUNEW", "MNUNEW", nullptr},
        {"notes", true, "MNUNEW", "mnuNoSuchTool", nullptr, "mnuNoSuchTool"},
        {"notes", false, "MNUNEW", "mnuNoSuchTool", nullptr, nullptr},
        {"goals", true, "mnuNew", "mnuNew", "mnuNew", nullptr},
        {"goals", true, "mnuNew", "MNUNEW", nullptr, "MNUNEW"},
        {"goals", true, "mnuNew", "mnunew", nullptr, "mnunew"},
        {"goals", false, "mnuNew", "MNUNEW", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.clicked);
        for (const PanelKind& kind : panelKinds()) {
            if (std::string(kind.name) != c.kind) continue;
            PanelKind changed = kind;
            const bool show = c.showUnknown;
            // The wrapper keeps its own copy of the original function, because changed.describe is
            // the member being replaced. It alters one flag and leaves the rest of the description
            // as it was.
            changed.describe = [describe = kind.describe, show] {
                ListPanelDescription d = describe();
                d.showUnknownTool = show;
                return d;
            };
            open(changed);
            panel->ownKeys = {QString::fromLatin1(c.ownKey)};
            hook_.messages.clear();
            panel->ToolClick(QString::fromLatin1(c.clicked));
            EXPECT_EQ(panel->ownClicked, c.ownCalled ? QStringList{c.ownCalled} : QStringList());
            if (c.shown) {
                ASSERT_EQ(hook_.messages.size(), 1u);
                EXPECT_EQ(hook_.messages[0].prompt, c.shown);
            } else {
                EXPECT_TRUE(hook_.messages.empty());
            }
            // The pointer must be back to the default whichever way the dispatch ended, including
            // for tools nobody handled.
            EXPECT_EQ(ui::screenPointer(), ui::Pointer::Default);
        }
    }
}

// OwnTool throws for the failing key. The error must stop inside ToolClick: nothing is shown, the
// pointer is restored, and the log names the source.
TEST_F(ListPanelTest, AFailingToolIsLoggedSilentlyUnderThePanelsBar)
{
    for (const PanelKind& kind : panelKinds()) {
        SCOPED_TRACE(kind.name);
        open(kind);
        // failingKey is compared with the key as OwnTool receives it, so it has to be in upper
        // case for a panel that dispatches in upper case; otherwise nothing would be thrown.
        panel->failingKey = kind.describe().upperCaseDispatch ? QStringLiteral("MNUNEW") : QStringLiteral("mnuNew");
        hook_.messages.clear();
        panel->ToolClick(QStringLiteral("mnuNew"));
        EXPECT_TRUE(hook_.messages.empty());
        // The logged source is built as class, dot, bar name and "_Click", all taken from the
        // description, so each kind logs under its own name.
        const QString source = kind.describe().className + "." + kind.describe().barName + "_Click";
        EXPECT_TRUE(readFile(QStringLiteral("error.log")).contains(source)) << source.toStdString();
        EXPECT_EQ(ui::screenPointer(), ui::Pointer::Default);
    }
}

// Properties works on one item and Delete on several, so a second selected row turns Properties
// off and leaves Delete on.
TEST_F(ListPanelTest, ClicksSetTheToolStates)
{
    for (const PanelKind& kind : panelKinds()) {
        SCOPED_TRACE(kind.name);
        gDBC->Database()->execute(QStringLiteral("DELETE FROM ") + kind.describe().table);
        seed(kind, user, other);
        open(kind);
        list->SetView(ui::lvwReport);
        ui::CommandBarTool* props = tool(kind, "mnuProperties");
        ui::CommandBarTool* del = tool(kind, "mnuDelete");

        // rowPoint and ClickedIndex both count from 1, so the second row clicked is reported as 2.
        QTest::mouseClick(viewport(), Qt::LeftButton, {}, rowPoint(2));
        EXPECT_EQ(panel->ClickedIndex(), 2);
        EXPECT_TRUE(props->Enabled());
        EXPECT_TRUE(del->Enabled());

        // Control adds the third row to the selection instead of replacing it, which produces the
        // multiple selection checked next.
        QTest::mouseClick(viewport(), Qt::LeftButton, Qt::ControlModifier, rowPoint(3));
        EXPECT_TRUE(modDeclarations::MultipleItemsSelected(*list));
        EXPECT_FALSE(props->Enabled());
        EXPECT_TRUE(del->Enabled());

        // A press on empty space of a list with items enables Properties.
        QTest::mouseClick(viewport(), Qt::LeftButton, {}, QPoint(viewport()->width() / 2, viewport()->height() - 4));
        // -1 stands for a press that hit no item; 0 is not a valid item number either, since items
        // count from 1.
        EXPECT_EQ(panel->ClickedIndex(), -1);
        EXPECT_TRUE(props->Enabled());
    }
}

TEST_F(ListPanelTest, DoubleClickMakesANewItemOnEmptySpaceAndOpensAnItem)
{
    const PanelKind kind = panelKinds()[0];
    const auto keys = seed(kind, user, other);
    open(kind);
    list->SetView(ui::lvwReport);
    // The three rows fill just the top of a list 300 pixels high, so a point 4 pixels above the
    // bottom edge lies on no item.
    const QPoint empty(viewport()->width() / 2, viewport()->height() - 4);
    QTest::mouseDClick(viewport(), Qt::LeftButton, {}, empty);
    EXPECT_EQ(panel->news, 1);
    EXPECT_TRUE(panel->propsOpened.isEmpty());

    const QPoint bravo = rowPoint(indexOfText("Bravo"));
    // The plain click selects Bravo first. DoProps records the tag of the selected item, so the
    // key found in propsOpened shows which item was opened.
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, bravo);
    QTest::mouseDClick(viewport(), Qt::LeftButton, {}, bravo);
    EXPECT_EQ(panel->news, 1);
    EXPECT_EQ(panel->propsOpened, QStringList{QString::number(keys[0])});
}

// Selects the items of these texts only.
void selectOnly(ui::ListView& list, const QStringList& texts)
{
    // Writes the flag on every item, selected or not, so the earlier selection does not matter. An
    // empty list of texts clears the selection, and items that share a listed text are all
    // selected.
    for (int i = 1; i <= list.ListItems().Count(); ++i) {
        ui::ListItem* item = list.ListItems().Item(i);
        item->SetSelected(texts.contains(item->Text()));
    }
}

// Follows a confirmed delete through its effects: the question, the rows, the sound, the bin's
// icon and the reloaded list. The rows stay in the table; they are flagged and dated.
TEST_F(ListPanelTest, TheDeleteKeyMovesTheSelectedRowsToTheBin)
{
    // The clock is fixed so that the delete date written to the rows can be compared to the
    // second.
    os::Clock::set(QDateTime(QDate(2026, 5, 6), QTime(14, 30, 0)));
    gUserOptions->EnableSounds(true);
    for (const PanelKind& kind : panelKinds()) {
        SCOPED_TRACE(kind.name);
        gDBC->Database()->execute(QStringLiteral("DELETE FROM ") + kind.describe().table);
        const auto keys = seed(kind, user, other);  // Bravo, Alpha, Charlie
        open(kind);
        // The icon is put back to the empty bin for each kind, so that the full icon seen later
        // comes from this delete and not from the previous pass.
        main->lstOutlookBar->SetItemIcon(QStringLiteral("BIN"), QStringLiteral("BIN_EMPTY"));
        hook_.messages.clear();
        hook_.sounds.clear();
        // SetUp turned ConfirmDeletes on, so the delete asks once, and the answer has to be queued
        // before the key is pressed.
        hook_.answers = {ui::vbYes};
        selectOnly(*list, {"Alpha", "Charlie"});
        QTest::keyClick(list->ActivePane(), Qt::Key_Delete);

        ASSERT_EQ(hook_.messages.size(), 1u);
        EXPECT_EQ(hook_.messages[0].prompt, "Are you sure you want to delete the selected item(s)?");
        EXPECT_EQ(hook_.messages[0].title, "Confirm Deletion");
        // The time of the delete.
        const QString now = QStringLiteral("2026-05-06 14:30:00");
        // keys[1] and keys[2] are Alpha and Charlie, the two selected items; Bravo, keys[0], is
        // checked afterwards as the row that must stay as it was.
        for (qint64 key : {keys[1], keys[2]}) {
            EXPECT_EQ(rowValue(kind, QStringLiteral("PendingDelete"), key), "1");
            EXPECT_EQ(rowValue(kind, QStringLiteral("DateDelete"), key), now);
        }
        EXPECT_EQ(rowValue(kind, QStringLiteral("PendingDelete"), keys[0]), "0");
        EXPECT_EQ(rowValue(kind, QStringLiteral("DateDelete"), keys[0]), "");
        // The whole vector is compared, so two deleted rows must give one sound and not two.
        EXPECT_EQ(hook_.sounds, std::vector<QString>{modDeclarations::SoundFile(modDeclarations::SoundDelete)});
        EXPECT_EQ(main->lstOutlookBar->ItemIcon(QStringLiteral("BIN")), "BIN_FULL");
        EXPECT_EQ(itemTexts(), QStringList{"Bravo"});
        // No animation window may stay loaded once the delete is over.
        EXPECT_EQ(ui::loadedInstance<frmAni>(), nullptr);
    }
    // The fixed time was set through a shared clock, so it is reset here rather than carried into
    // what runs next.
    os::Clock::reset();
}

// Two ways of deleting nothing: the question answered with No, and the key pressed with nothing
// selected, in which case no question is asked at all.
TEST_F(ListPanelTest, NoToTheQuestionOrNoSelectionKeepsEverything)
{
    gUserOptions->EnableSounds(true);
    const PanelKind kind = panelKinds()[0];
    seed(kind, user, other);
    open(kind);
    main->lstOutlookBar->SetItemIcon(QStringLiteral("BIN"), QStringLiteral("BIN_EMPTY"));

    hook_.answers = {ui::vbNo};
    selectOnly(*list, {"Alpha"});
    QTest::keyClick(list->ActivePane(), Qt::Key_Delete);
    EXPECT_EQ(hook_.messages.size(), 1u);
    EXPECT_EQ(countRows(kind, user, QStringLiteral("PendingDelete = 0")), 3);
    EXPECT_EQ(list->ListItems().Count(), 3);

    hook_.messages.clear();
    selectOnly(*list, {});
    QTest::keyClick(list->ActivePane(), Qt::Key_Delete);
    EXPECT_TRUE(hook_.messages.empty());
    EXPECT_EQ(countRows(kind, user, QStringLiteral("PendingDelete = 0")), 3);
    // The sounds are not cleared between the two parts, so this covers both of them.
    EXPECT_TRUE(hook_.sounds.empty());
    EXPECT_EQ(main->lstOutlookBar->ItemIcon(QStringLiteral("BIN")), "BIN_EMPTY");
}

// One item that cannot be deleted must not stop the others. Alpha comes before Bravo in the list,
// so the failure happens first and Bravo's delete shows that the loop went on.
TEST_F(ListPanelTest, ASelectedItemWithoutItsRowIsLoggedAndTheOthersGo)
{
    // Overrides the setting from SetUp, so no question is asked and an empty message list means
    // that the failure was not shown either.
    gUserOptions->ConfirmDeletes(false);
    const PanelKind kind = panelKinds()[1];
    const auto keys = seed(kind, user, other);
    open(kind);
    // The tag is the key used to find the row. A key with no row behind it imitates a row that
    // disappeared after the list was filled.
    list->ListItems().Item(indexOfText("Alpha"))->SetTag(QStringLiteral("987654"));
    selectOnly(*list, {"Alpha", "Bravo"});
    panel->DoDelete();
    EXPECT_TRUE(hook_.messages.empty());
    EXPECT_EQ(rowValue(kind, QStringLiteral("PendingDelete"), keys[0]), "1");
    // Alpha's real row was not addressed, because its item carried another key, so its flag stays
    // 0.
    EXPECT_EQ(rowValue(kind, QStringLiteral("PendingDelete"), keys[1]), "0");
    const QString log = readFile(QStringLiteral("error.log"));
    EXPECT_TRUE(log.contains("clsGoals.DeleteGoal")) << log.toStdString();
    EXPECT_TRUE(log.contains(" deleting the record from the database.")) << log.toStdString();
}

// Pasting takes keys as text and inserts copies of the rows that belong to the current account. A
// binned row may be copied, and its copy starts outside the bin.
TEST_F(ListPanelTest, PasteCopiesOnlyTheAccountsOwnRows)
{
    for (const PanelKind& kind : panelKinds()) {
        SCOPED_TRACE(kind.name);
        const ListPanelDescription d = kind.describe();
        gDBC->Database()->execute(QStringLiteral("DELETE FROM ") + d.table);
        const auto keys = seed(kind, user, other);
        const qint64 foreign = kind.addRow(other, QStringLiteral("Theirs"), false);
        const qint64 binned = kind.addRow(user, QStringLiteral("Mine"), true);
        // addRow leaves DateDelete empty, so a date is set here; without it the later check that
        // the copy has none would prove nothing.
        gDBC->Database()->execute(QStringLiteral("UPDATE %1 SET DateDelete = '2026-01-01' WHERE %2 = ?")
                                      .arg(d.table, d.keyColumn),
                                  {binned});
        open(kind);

        // Two of the five keys are usable: Alpha and the binned Mine. The foreign key belongs to
        // the other account and the last two are not numbers; "0 OR 1 = 1" would match every row
        // if it became part of the SQL condition.
        panel->PasteNewItems({QString::number(keys[1]), QString::number(foreign), QString::number(binned),
                              QStringLiteral("0 OR 1 = 1"), QStringLiteral("x")});
        // The two rows are Foreign from seed() and Theirs, so nothing was added for the other
        // account.
        EXPECT_EQ(countRows(kind, other), 2);
        // Alpha and the binned row were copied, with their dates, outside the bin.
        EXPECT_EQ(countRows(kind, user, kind.nameField + QStringLiteral(" = 'Alpha'")), 2);
        EXPECT_EQ(countRows(kind, user, kind.nameField +
                                            QStringLiteral(" = 'Alpha' AND CAST(DateCreated AS TEXT) LIKE '2026-02-03%'")),
                  2);
        EXPECT_EQ(countRows(kind, user, kind.nameField + QStringLiteral(" = 'Mine' AND PendingDelete = 0 AND "
                                                                        "DateDelete IS NULL")),
                  1);
        // The list was reloaded and sorted by the paste itself. The original Mine is still in the
        // bin, so the one shown is the copy.
        EXPECT_EQ(itemTexts(), (QStringList{"Alpha", "Alpha", "Bravo", "Charlie", "Mine"}));

        // An empty list of keys and a list without a usable key must both leave the row count
        // unchanged.
        const qint64 before = countRows(kind, user);
        panel->PasteNewItems({});
        panel->PasteNewItems({QStringLiteral("none")});
        EXPECT_EQ(countRows(kind, user), before);
    }
}

TEST_F(ListPanelTest, NewItemFromCopiedOrDroppedData)
{
    // The type of the data decides how it is read, not its content: a plain string that starts
    // like rich text is kept character for character. List items are each followed by an empty
    // line, the last one too. A contact gives its name, an empty line, its text and another empty
    // line, so Bob, who has no text, ends in four line breaks.
    const struct {
        const char* name;
        ClipboardItems data;
        QString text;
    } cases[] = {
        {"rich text", RichTextClip{QStringLiteral("{\\rtf1\\ansi plain \\b words\\b0}")}, QStringLiteral("plain words")},
        {"plain text that begins as rich text does", QStringLiteral("{\\rtf1 x} <b>y</b> \u03a9 %s"),
         QStringLiteral("{\\rtf1 x} <b>y</b> \u03a9 %s")},
        {"three items", QStringList{"one", "two", "three"}, QStringLiteral("one\r\n\r\ntwo\r\n\r\nthree\r\n\r\n")},
        {"no items", QStringList{}, QString()},
        {"contacts",
         std::vector<ContactText>{{QStringLiteral("Ann"), QStringLiteral("{\\rtf1\\ansi friend}")},
                                  {QStringLiteral("Bob"), std::nullopt}},
         QStringLiteral("Ann\r\n\r\nfriend\r\n\r\nBob\r\n\r\n\r\n\r\n")},
    };
    for (const auto& c : cases) EXPECT_EQ(ListPanel::DataToText(c.data), c.text) << c.name;

    const PanelKind kind = panelKinds()[0];
    open(kind);
    // Runs the whole path: DataToText makes the text, makeRow fills the new row from it, and the
    // list shows the result. makeRow cuts the caption to 25 characters but stores the full text in
    // NoteEntry, which is why that column is compared.
    panel->DoNewFromCopyDrop(QStringList{"one", "two", "three"});
    EXPECT_EQ(countRows(kind, user), 1);
    EXPECT_EQ(valueOf(QStringLiteral("SELECT NoteEntry FROM NOTES WHERE UserID = ?"), user),
              "one\r\n\r\ntwo\r\n\r\nthree\r\n\r\n");
    EXPECT_EQ(list->ListItems().Count(), 1);
    // A panel that makes no row of an empty text adds nothing.
    panel->DoNewFromCopyDrop(QString());
    // makeRow returns false for the empty text, and the row that was begun must then not be
    // stored.
    EXPECT_EQ(countRows(kind, user), 1);
}

// With nothing selected both functions return no value at all, not an empty array, so callers have
// to test the result before using it.
TEST_F(ListPanelTest, ArraysHoldTheSelectionInListOrderOrNone)
{
    for (const PanelKind& kind : panelKinds()) {
        SCOPED_TRACE(kind.name);
        gDBC->Database()->execute(QStringLiteral("DELETE FROM ") + kind.describe().table);
        seed(kind, user, other);
        open(kind);
        selectOnly(*list, {});
        EXPECT_FALSE(panel->GetSelectedItemsArray().has_value());
        EXPECT_FALSE(panel->PrintOutputArray(false).has_value());

        // The texts are named in reverse on purpose: the result follows the list, with Alpha at 0
        // and Charlie at 1.
        selectOnly(*list, {"Charlie", "Alpha"});
        const auto texts = panel->GetSelectedItemsArray();
        ASSERT_TRUE(texts.has_value());
        EXPECT_EQ(texts->size(), 2);
        EXPECT_TRUE(texts->at(0).contains("Alpha") && !texts->at(0).contains("Charlie"));
        EXPECT_TRUE(texts->at(1).contains("Charlie") && !texts->at(1).contains("Alpha"));

        // true asks for the rows of the whole list, 3 here, and false for the selected ones, 2
        // here.
        const auto rows = panel->PrintOutputArray(true);
        ASSERT_TRUE(rows.has_value());
        ASSERT_EQ(rows->size(), 3u);
        const qsizetype columns = kind.describe().printHeadings.size();
        EXPECT_EQ(panel->PrintHeadersArray().size(), columns);
        for (const auto& row : *rows) {
            // Every row needs as many cells as there are print headings, or values would be
            // printed under the wrong heading.
            ASSERT_EQ(static_cast<qsizetype>(row.size()), columns);
            // DateUpdated of the notes and DateDue of the goals are Null.
            EXPECT_TRUE(row[1].isNull());
        }
        const auto selectedRows = panel->PrintOutputArray(false);
        ASSERT_TRUE(selectedRows.has_value());
        EXPECT_EQ(selectedRows->size(), 2u);

        // A selected item whose row is gone is passed over.
        list->ListItems().Item(indexOfText("Alpha"))->SetTag(QStringLiteral("987654"));
        // Charlie is still selected and has its row, so both results keep a value and shrink from
        // 2 to 1.
        EXPECT_EQ(panel->GetSelectedItemsArray()->size(), 1);
        EXPECT_EQ(panel->PrintOutputArray(false)->size(), 1u);
    }
}

// ownKeys is empty, so OwnTool declines mnuSaveAs and the panel's own handling is what runs.
TEST_F(ListPanelTest, SaveAsWritesTheSelectedTextsOrNothingWhenCancelled)
{
    const PanelKind kind = panelKinds()[0];
    seed(kind, user, other);
    open(kind);
    selectOnly(*list, {"Alpha", "Bravo"});
    const QString target = path(QStringLiteral("saved.txt"));

    // An empty answer stands for a cancelled dialog. The dialog is requested once, and no file,
    // message or progress window may be left behind.
    hook_.fileAnswers = {std::nullopt};
    panel->ToolClick(QStringLiteral("mnuSaveAs"));
    EXPECT_EQ(hook_.fileRequests.size(), 1u);
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_EQ(ui::loadedInstance<frmProgress>(), nullptr);
    EXPECT_TRUE(hook_.messages.empty());

    hook_.fileAnswers = {ui::FileDialogAnswer{target, 1}};
    panel->ToolClick(QStringLiteral("mnuSaveAs"));
    ASSERT_TRUE(QFile::exists(target));
    const QString saved = readFile(QStringLiteral("saved.txt"));
    EXPECT_TRUE(saved.contains("Alpha text")) << saved.toStdString();
    EXPECT_TRUE(saved.contains("Bravo text")) << saved.toStdString();
    // Charlie was not selected, so its text must not be in the file.
    EXPECT_FALSE(saved.contains("Charlie")) << saved.toStdString();
}

// NavigateTo finds the item by the key in its tag, makes it the sole selection and opens its
// properties.
TEST_F(ListPanelTest, NavigateToSelectsTheItemOfTheKeyAndOpensItOrClearsTheSelection)
{
    for (const PanelKind& kind : panelKinds()) {
        SCOPED_TRACE(kind.name);
        gDBC->Database()->execute(QStringLiteral("DELETE FROM ") + kind.describe().table);
        const auto keys = seed(kind, user, other);
        open(kind);
        // Two items are selected beforehand, Charlie among them, so the count of 1 afterwards
        // shows that Alpha was deselected.
        selectOnly(*list, {"Alpha", "Charlie"});
        panel->NavigateTo(static_cast<long>(keys[2]));
        EXPECT_EQ(panel->propsOpened, QStringList{QString::number(keys[2])});
        EXPECT_EQ(panel->GetSelectedItemsArray()->size(), 1);
        EXPECT_EQ(list->SelectedItem()->Text(), "Charlie");

        // A key that no item has clears the selection and opens nothing.
        panel->NavigateTo(987654);
        // The size is still 1 from the first call, so the second one opened nothing.
        EXPECT_EQ(panel->propsOpened.size(), 1);
        EXPECT_FALSE(modDeclarations::AnyItemSelected(*list));
    }
}

// The conductor's history says which panel is in front. In the background the flag is merely kept;
// in front the list is reloaded and the flag ends up cleared.
TEST_F(ListPanelTest, TheReloadFlagReloadsOnlyWhileThePanelIsInFront)
{
    const PanelKind kind = panelKinds()[0];
    kind.addRow(user, QStringLiteral("Alpha"), false);
    RecordingPanel& p = open(kind);
    EXPECT_FALSE(p.RecycleBinActivity());
    // Added directly to the table after the list was filled, so the item count tells whether a
    // reload took place: 1 before it, 2 after it.
    kind.addRow(user, QStringLiteral("Bravo"), false);

    gConductor->RecordHistory(2);
    p.RecycleBinActivity(true);
    EXPECT_TRUE(p.RecycleBinActivity());
    EXPECT_EQ(list->ListItems().Count(), 1);

    // Once the history names this panel's function code, the call reloads the list even though it
    // passes false.
    gConductor->RecordHistory(kind.describe().functionCode);
    p.RecycleBinActivity(false);
    EXPECT_FALSE(p.RecycleBinActivity());
    EXPECT_EQ(list->ListItems().Count(), 2);
}

// Table and column names cannot be bound as parameters and have to be written into the SQL text,
// so the constructor rejects whatever is not a plain identifier, the empty name included.
TEST_F(ListPanelTest, TableAndColumnNamesMustBePlainIdentifiers)
{
    for (const char* bad : {"NOTES; DROP TABLE USERS", "NO TES", ""}) {
        ListPanelDescription d = notesLike();
        d.table = QString::fromLatin1(bad);
        // The braces matter: written as a statement, ListPanel(d); would declare a new variable
        // named d instead of building a panel from the description.
        EXPECT_THROW(ListPanel{d}, std::invalid_argument) << bad;
    }
    // Starts again from a valid description, so the bad paste column is the one thing that can
    // cause the exception.
    ListPanelDescription d = notesLike();
    d.pasteColumns << QStringLiteral("Caption) SELECT 1 --");
    EXPECT_THROW(ListPanel{d}, std::invalid_argument);
}

// The panel attached by open() answers the bar's reset request. It must restore the tools on the
// bar and also overwrite the account's layout file with the shipped one.
TEST_F(ListPanelTest, TheBarsResetRestoresThePanelsShippedLayout)
{
    for (const PanelKind& kind : panelKinds()) {
        SCOPED_TRACE(kind.name);
        open(kind);
        ui::CommandBar* bar = kind.bar(*main);
        const QString file = kind.describe().layoutFile;
        // The account's copy has lost its tools.
        bar->RemoveTool(QStringLiteral("mnuDelete"));
        // The reduced layout is saved as the account's copy, so reading that file again would not
        // bring mnuDelete back; the tool has to come from the shipped layout.
        bar->SaveLayout(gUserOptions->ToolbarPath() + file);
        ASSERT_EQ(bar->FindTool(QStringLiteral("mnuDelete")), nullptr);
        bar->RequestReset();
        EXPECT_NE(bar->FindTool(QStringLiteral("mnuDelete")), nullptr);
        QFile shipped(path(QStringLiteral("Bin/Default/") + file));
        QFile account(gUserOptions->ToolbarPath() + file);
        // Both files must open before they are compared, since reading two unopened files would
        // give two empty results that count as equal.
        ASSERT_TRUE(shipped.open(QIODevice::ReadOnly) && account.open(QIODevice::ReadOnly));
        EXPECT_EQ(account.readAll(), shipped.readAll());
    }
}

// The first click on the date column sorts descending, because the order is toggled from the
// ascending one the list started with; the second click turns it back.
TEST_F(ListPanelTest, AHeaderClickSortsByItsColumnAndToggles)
{
    const PanelKind kind = panelKinds()[0];
    db::Database& database = *gDBC->Database();
    // The dates are chosen so that their order differs from that of the captions and from that of
    // their text. Written month first, descending text would run 3/1/2026, 1/9/2025, 1/2/2026,
    // which puts Bravo before Charlie; by date Charlie comes first.
    const struct {
        const char* caption;
        QDate created;
    } rows[] = {{"Alpha", QDate(2026, 3, 1)}, {"Bravo", QDate(2025, 1, 9)}, {"Charlie", QDate(2026, 1, 2)}};
    for (const auto& r : rows)
        database.execute(QStringLiteral("INSERT INTO NOTES (UserID, Caption, NoteEntry, DateCreated, PendingDelete) "
                                        "VALUES (?, ?, ?, ?, 0)"),
                         {user, r.caption, r.caption, r.created});
    open(kind);
    list->SetView(ui::lvwReport);
    // The pane is a QTreeView in the report view, so SetView has to come before this unchecked
    // cast.
    QHeaderView* header = static_cast<QTreeView*>(list->ActivePane())->header();
    // Qt counts sections from 0, so section 1 is the column the list calls Item(2). The 10 pixels
    // keep the click off the section's edge, where a drag resizes the column.
    const QPoint at(header->sectionViewportPosition(1) + 10, header->height() / 2);
    // The list was ascending: the first click turns the order.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(itemTexts(), (QStringList{"Alpha", "Charlie", "Bravo"}));
    EXPECT_EQ(list->ColumnHeaders().Item(2)->Icon(), "sort_d");
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(itemTexts(), (QStringList{"Bravo", "Charlie", "Alpha"}));
    EXPECT_EQ(list->ColumnHeaders().Item(2)->Icon(), "sort_a");
    // The sort icon moves with the sorted column, so the first header, which had sort_a after
    // loading, must have lost it.
    EXPECT_EQ(list->ColumnHeaders().Item(1)->Icon(), "");
}

// Repeats the main steps on the application's own notes panel, to show that gNotes and the main
// window's list behave as the recording panel does.
TEST_F(ListPanelTest, TheNotesPanelListsAndBinsThroughTheSharedList)
{
    const PanelKind kind = panelKinds()[0];
    const auto keys = seed(kind, user, other);
    main->lstOutlookBar->SetItemIcon(QStringLiteral("BIN"), QStringLiteral("BIN_EMPTY"));
    // The rows are seeded before the change, since the panel fills its list when it is brought up.
    // The assertion on gNotes guards the uses of the pointer that follow.
    change(11);
    ASSERT_TRUE(gNotes);
    ui::ListView* notes = main->lvwNotes;
    ASSERT_EQ(notes->ListItems().Count(), 3);
    EXPECT_TRUE(gNotes->DataPresent());
    EXPECT_EQ(notes->ColumnHeaders().Item(1)->Text(), "Note Text");
    EXPECT_EQ(notes->ListItems().Item(1)->Icon(), "note");
    EXPECT_TRUE(main->abNotes->Tool(QStringLiteral("mnuDelete"))->Enabled());

    hook_.answers = {ui::vbYes};
    for (int i = 1; i <= 3; ++i) {
        ui::ListItem* item = notes->ListItems().Item(i);
        item->SetSelected(item->Text() == QLatin1String("Bravo"));
    }
    QTest::keyClick(notes->ActivePane(), Qt::Key_Delete);
    EXPECT_EQ(rowValue(kind, QStringLiteral("PendingDelete"), keys[0]), "1");
    EXPECT_EQ(notes->ListItems().Count(), 2);
    EXPECT_EQ(main->lstOutlookBar->ItemIcon(QStringLiteral("BIN")), "BIN_FULL");

    // The recycle bin's restore reloads the panel while it is in front.
    gDBC->Database()->execute(QStringLiteral("UPDATE NOTES SET PendingDelete = 0 WHERE ID = ?"), {keys[0]});
    // The row was restored straight in the table, so the list still shows 2 items until this call.
    // The notes panel is in front, so it reloads at once and Bravo is back as the third.
    gNotes->RecycleBinActivity(true);
    EXPECT_EQ(notes->ListItems().Count(), 3);
}

} // namespace
