/*
 * Drives the results of a search with real mouse and key events and checks what follows: a row
 * opening in its panel, going to the bin, or getting its popup and bar tools. The fixture adds
 * matches for "walk" of every kind used here, opens the window and searches, so each test begins
 * with a filled list. Tests pick a row by its kind, act on it, then compare three places: the main
 * window's panel number, the forms and messages recorded by hook_, and the pending marks in the
 * tables. Since hook_ keeps adding to its records, loops clear them before each case they check.
 */
#include "search/SearchFixture.h"

#include "panels/clsRecycleBin.h"
#include "platform/ui/CommandBarBand.h"
#include "platform/ui/CommandBarTool.h"
#include "support/BarButtons.h"

#include <QMenu>
#include <QSignalSpy>

namespace {

// A kind that can be binned. The type is the text of a result's first sub-item, and the table and
// key column tell where the deletion mark of its row is read back.
struct Kind {
    const char* type;
    const char* table;
    const char* key;
    long panel;
    const char* dialog;  // the properties window NavigateTo opens, if any
};

} // namespace

class ActionsTest : public SearchFixture {
protected:
    void SetUp() override
    {
        // The base part runs first because main, user and the add helpers used below belong to it.
        // The rows must all be in place before the search at the end, whose list the tests work
        // on.
        SearchFixture::SetUp();
        main->show();
        note = addNote(user, QStringLiteral("note"), QStringLiteral("walk"));
        // Found for "walk" only through the start of the name "Walker", so this row also needs a
        // match that ignores case and accepts part of a word.
        contact = addContact(user, QStringLiteral("Walker"), QString());
        goal = addGoal(user, QStringLiteral("walk"), QString(), 1);
        list = addList(user, QStringLiteral("list"), QStringLiteral("walk"));
        safe = addSafe(user, QStringLiteral("walk"), QStringLiteral("s"));
        pub = addPublic(user, QStringLiteral("walk"));
        addBio(user, QStringLiteral("walk"));
        addScrapbook(user, QStringLiteral("walk"));
        addDay(QStringLiteral("ddJournal"), QStringLiteral("2026-03-02 00:00:00"), QStringLiteral("walk"));
        item = addItem(QStringLiteral("ddNotebook"), QStringLiteral("Trips"), QStringLiteral("walk"));
        open();
        search(QStringLiteral("walk"));
    }

    // Gives the key SetUp kept for a kind that can be binned. Other kinds give 0, which here means
    // that there is no key to look up.
    qint64 keyOf(const QString& type)
    {
        if (type == QLatin1String("Sticky Note")) return note;
        if (type == QLatin1String("Contact")) return contact;
        if (type == QLatin1String("Goal")) return goal;
        if (type == QLatin1String("Tallyforge")) return list;
        if (type == QLatin1String("Hoardbox")) return safe;
        return 0;
    }
    ui::ListItem* rowOfType(const QString& type)
    {
        // List items count from 1, so the loop includes count() itself. The first row of the kind
        // wins, and a kind that is not listed gives null, which callers have to check.
        for (int i = 1; i <= count(); ++i)
            if (results().ListItems().Item(i)->SubItems(1) == type) return results().ListItems().Item(i);
        return nullptr;
    }
    void pressDelete(const QString& type)
    {
        ui::ListItem* found = rowOfType(type);
        // A fatal assertion leaves only this helper, not the test that called it, so the caller's
        // own checks still run after a missing row.
        ASSERT_NE(found, nullptr) << type.toStdString();
        // The Delete key goes to the pane and names no row itself, so the click has to select the
        // row first.
        clickRow(*found);
        QTest::keyClick(pane(), Qt::Key_Delete);
        // Lets anything the key press queued run before the caller reads the list and the tables.
        QCoreApplication::processEvents();
    }

    qint64 note = 0, contact = 0, goal = 0, list = 0, safe = 0, pub = 0, item = 0;
};

// The key column differs between tables: ID, PersonalID or EntryID. Both names are pasted into the
// SQL text below, as a bound parameter can't stand for a table or column.
const Kind kDeletable[] = {
    {"Sticky Note", "NOTES", "ID", 11, "frmNotes"},
    {"Contact", "CONTACTS", "PersonalID", 12, "frmContact"},
    {"Goal", "GOAL_MANAGER", "EntryID", 3, "frmNewGoal"},
    {"Tallyforge", "LISTS", "EntryID", 7, nullptr},
    {"Hoardbox", "HBox", "EntryID", 4, "frmNewSafe"},
};

TEST_F(ActionsTest, ADoubleClickOpensEachKindInItsPanel)
{
    struct Case {
        const char* type;
        long panel;
        const char* dialog;
    };
    const Case cases[] = {
        {"Biography", 6, nullptr},      {"Scrapbook", 9, nullptr},     {"Public Diary", 5, nullptr},
        {"Free-Form Diary", 8, nullptr}, {"Daily Diary", 2, nullptr},   {"Sticky Note", 11, "frmNotes"},
        {"Contact", 12, "frmContact"},  {"Goal", 3, "frmNewGoal"},     {"Tallyforge", 7, nullptr},
        {"Hoardbox", 4, "frmNewSafe"},
    };
    const int found = count();
    for (const Case& c : cases) {
        // Cleared for each kind, or a form opened by the case before would be counted for this
        // one.
        hook_.modalForms.clear();
        ui::ListItem* target = rowOfType(QString::fromLatin1(c.type));
        ASSERT_NE(target, nullptr) << c.type;
        doubleClickRow(*target);
        EXPECT_EQ(main->Panels->CurrentPanelNumber(), c.panel) << c.type;
        // Comparing with a list of one name checks the count too: a form opened twice fails just
        // as a wrong one does.
        if (c.dialog)
            EXPECT_EQ(hook_.modalForms, std::vector<QString>{QString::fromLatin1(c.dialog)}) << c.type;
        else
            EXPECT_TRUE(hook_.modalForms.empty()) << c.type;
        // The search window keeps its results.
        EXPECT_EQ(count(), found) << c.type;
    }
    // The day opened is the result's day, in the diary its tag names.
    ASSERT_TRUE(gEditDiary);
    EXPECT_EQ(gEditDiary->ShownDate(), QDate(2026, 3, 2));
    EXPECT_TRUE(gFreeForm);
    EXPECT_TRUE(gPublic);
}

TEST_F(ActionsTest, TheOpenToolOpensAndADoubleClickBelowTheRowsDoesNot)
{
    // Narrowed to goals, the list has a single row, which leaves empty space in the pane for the
    // click below it.
    search(QStringLiteral("walk"), QStringLiteral("Goals"));
    ui::ListItem* target = rowOfType(QStringLiteral("Goal"));
    ASSERT_NE(target, nullptr);
    clickRow(*target);
    // Below the last row: nothing is opened, though a row stays selected.
    const QPoint below(pane()->viewport()->width() / 2, pane()->viewport()->height() - 2);
    // Makes sure the point really misses the rows; on a row, the checks after the double click
    // would test something else.
    ASSERT_EQ(pane()->indexAt(below).isValid(), false);
    // A double click arrives as a press and release, then the double click.
    QTest::mouseClick(pane()->viewport(), Qt::LeftButton, {}, below);
    QTest::mouseDClick(pane()->viewport(), Qt::LeftButton, {}, below);
    EXPECT_EQ(win().ClickedRow(), -1);
    // 3 is the panel of goals, where the row that is still selected would have opened.
    EXPECT_NE(main->Panels->CurrentPanelNumber(), 3);
    clickRow(*target);
    QToolButton* openTool = barButton(win().abFind, QStringLiteral("mnuOpenForEdit"));
    ASSERT_NE(openTool, nullptr);
    QTest::mouseClick(openTool, Qt::LeftButton);
    EXPECT_EQ(main->Panels->CurrentPanelNumber(), 3);
    // The recorded forms were not cleared in this test, so exactly one entry also shows that the
    // double click below the rows opened none.
    EXPECT_EQ(hook_.modalForms, std::vector<QString>{QStringLiteral("frmNewGoal")});
}

TEST_F(ActionsTest, DeleteMovesEachDeletableKindToTheBinAndTellsItsPanel)
{
    // Every panel's object exists, as after the user opened them.
    for (long panel : {11L, 12L, 3L, 7L, 4L}) change(panel);
    // Leaves the last of the five panels, so none of them is the current one while its rows are
    // deleted.
    change(1);
    gUserOptions->ConfirmDeletes(false);
    for (const Kind& k : kDeletable) {
        const QString type = QString::fromLatin1(k.type);
        const qint64 key = keyOf(type);
        // Taken again for each kind, because every pass makes the list one row shorter.
        const int before = count();
        pressDelete(type);
        EXPECT_EQ(pending(k.table, k.key, key), QStringLiteral("1")) << k.type;
        EXPECT_FALSE(db().scalar(QStringLiteral("SELECT DateDelete FROM %1 WHERE %2 = ?")
                                     .arg(QLatin1String(k.table), QLatin1String(k.key)),
                                 {key})
                         .isNull())
            << k.type;
        EXPECT_EQ(count(), before - 1) << k.type;
        EXPECT_EQ(row(type, key), nullptr) << k.type;
    }
    EXPECT_TRUE(hook_.messages.empty());
    // Five rows are in the bin by now and the value is still 1: it tells whether the bin holds
    // something, not how much.
    EXPECT_EQ(gRecycleBin->BinFullIs(), 1);
    // Each panel reloads on its next activation.
    for (ListPanel* panel : std::initializer_list<ListPanel*>{gNotes.get(), gContacts.get(), gGoals.get(),
                                                              gLists.get(), gHoardbox.get()})
        EXPECT_TRUE(panel->RecycleBinActivity());
}

TEST_F(ActionsTest, TheQuestionIsAskedOnceAndNoKeepsEverything)
{
    struct Case {
        bool confirm;
        int answer;
        bool deleted;
    };
    // No has to come before Yes. The second pass needs the note still live, and after Yes the
    // search would have nothing to delete.
    for (const Case c : {Case{true, ui::vbNo, false}, Case{true, ui::vbYes, true}}) {
        hook_.messages.clear();
        hook_.answers = {c.answer};
        gUserOptions->ConfirmDeletes(c.confirm);
        search(QStringLiteral("walk"), QStringLiteral("Sticky Notes"));
        pressDelete(QStringLiteral("Sticky Note"));
        // Fatal, because the next lines read the first message, which an empty list does not have.
        ASSERT_EQ(hook_.messages.size(), 1u);
        EXPECT_EQ(hook_.messages[0].prompt, QStringLiteral("Are you sure you want to delete the selected item(s)?"));
        EXPECT_EQ(hook_.messages[0].title, QStringLiteral("Confirm Deletion"));
        EXPECT_EQ(pending("NOTES", "ID", note), c.deleted ? QStringLiteral("1") : QStringLiteral("0"));
        EXPECT_EQ(count(), c.deleted ? 0 : 1);
    }
}

TEST_F(ActionsTest, KindsTheBinDoesNotTakeArePassedOverBeforeTheQuestion)
{
    const int found = count();
    for (const char* type : {"Biography", "Scrapbook", "Public Diary", "Daily Diary", "Free-Form Diary"}) {
        hook_.messages.clear();
        pressDelete(QString::fromLatin1(type));
        EXPECT_TRUE(hook_.messages.empty()) << type;
        EXPECT_EQ(count(), found) << type;
    }
    // Counts marked days in the whole table rather than asking for one key, so a mark on the wrong
    // day would show too.
    EXPECT_EQ(db().scalar(QStringLiteral("SELECT COUNT(*) FROM ddJournal WHERE PendingDelete <> 0")).toLong(), 0);
    EXPECT_EQ(gRecycleBin->BinFullIs(), 0);
    // With no row selected Delete asks nothing.
    QTest::mouseClick(pane()->viewport(), Qt::LeftButton, {}, QPoint(5, pane()->viewport()->height() - 2));
    results().SetSelectedItem(nullptr);
    QTest::keyClick(pane(), Qt::Key_Delete);
    EXPECT_TRUE(hook_.messages.empty());
}

TEST_F(ActionsTest, ThePopupOffersDeleteOnlyForKindsTheBinTakes)
{
    // A spy counts only signals sent after it is made, so it has to exist before the first right
    // click.
    QSignalSpy shown(win().abFind, &ui::CommandBar::PopupShown);
    struct Case {
        const char* type;
        bool deletable;
    };
    const Case cases[] = {{"Goal", true},          {"Sticky Note", true}, {"Biography", false},
                          {"Public Diary", false}, {"Scrapbook", false},  {"Daily Diary", false}};
    for (const Case& c : cases) {
        ui::ListItem* target = rowOfType(QString::fromLatin1(c.type));
        ASSERT_NE(target, nullptr);
        clickRow(*target);
        QTest::mouseClick(pane()->viewport(), Qt::RightButton, {}, pointOf(*target));
        EXPECT_EQ(win().abFind->FindTool(QStringLiteral("mnuDelete"))->Enabled(), c.deletable) << c.type;
        EXPECT_TRUE(win().abFind->FindTool(QStringLiteral("mnuOpenForEdit"))->Enabled()) << c.type;
        EXPECT_TRUE(win().abFind->FindTool(QStringLiteral("mnuPrint"))->Enabled()) << c.type;
        // Closed before the next case, so that each right click starts without an open popup and
        // gives its own signal.
        if (QMenu* menu = win().abFind->ActivePopup()) menu->hide();
    }
    EXPECT_EQ(shown.count(), static_cast<int>(std::size(cases)));
    // A right click on an empty list shows no popup.
    search(QStringLiteral("no such text"));
    ASSERT_EQ(count(), 0);
    QTest::mouseClick(pane()->viewport(), Qt::RightButton, {}, QPoint(10, 10));
    EXPECT_EQ(shown.count(), static_cast<int>(std::size(cases)));
}

TEST_F(ActionsTest, SaveAsAndPrintOnlyShowTheirNotices)
{
    clickRow(*rowOfType(QStringLiteral("Goal")));
    struct Case {
        const char* tool;
        const char* text;
    };
    for (const Case c : {Case{"mnuSaveAs", "@@@Save Disabled for beta."}, Case{"mnuPrint", "@@@Print Disabled for beta"}}) {
        hook_.messages.clear();
        QToolButton* button = barButton(win().abFind, QString::fromLatin1(c.tool));
        ASSERT_NE(button, nullptr) << c.tool;
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_EQ(hook_.messages.size(), 1u) << c.tool;
        EXPECT_EQ(hook_.messages[0].prompt, QString::fromLatin1(c.text));
        // The low three bits of the style hold the set of buttons; the mask drops icon bits. An
        // information icon is 64, and 64 & 7 is 0, the value of vbOKOnly, while yes and no buttons
        // would leave 4.
        EXPECT_EQ(hook_.messages[0].style & 7, ui::vbOKOnly);
    }
    EXPECT_EQ(pending("GOAL_MANAGER", "EntryID", goal), QStringLiteral("0"));
}

TEST_F(ActionsTest, ARowNoLongerTheAccountsIsNotBinnedAndEndsTheDeletion)
{
    gUserOptions->ConfirmDeletes(false);
    // Searched before the row changes hands, so the list still shows a note that the table no
    // longer gives to this account.
    search(QStringLiteral("walk"), QStringLiteral("Sticky Notes"));
    // Meanwhile the row became another account's.
    db().execute(QStringLiteral("UPDATE NOTES SET UserID = ? WHERE ID = ?"), {other, note});
    pressDelete(QStringLiteral("Sticky Note"));
    EXPECT_EQ(pending("NOTES", "ID", note), QStringLiteral("0"));
    // Unlike a deletion that succeeds, this one leaves its row in the list, and the next check
    // wants it not dimmed either.
    EXPECT_EQ(count(), 1);
    EXPECT_FALSE(results().ListItems().Item(1)->Ghosted());
    EXPECT_EQ(gRecycleBin->BinFullIs(), 0);
    // The log is the only place that tells of the failure; no message is shown to the user.
    EXPECT_TRUE(readFile(QStringLiteral("error.log")).contains(QStringLiteral("frmSearch.DeleteItems")));
    EXPECT_TRUE(hook_.messages.empty());
}
