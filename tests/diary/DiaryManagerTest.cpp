/*
 * Works the Diary Manager dialog as a user would and checks what it leaves behind in the list, the
 * DIARY_MANAGER table, the side bar, the open diary's panel and the messages shown. A test sets up
 * rows and queued answers first, then calls runManager, which fires the main window's command and
 * runs the test's script while the modal dialog is up. The dialog is unloaded by the time
 * runManager returns, so scripts copy what they saw into locals and runManager itself keeps the
 * dirty flag. Checks on the stored fields and the side bar follow after that. Diaries are
 * addressed by their visible name in the list and by their ID in the database.
 */
#include "core/Globals.h"
#include "core/clsDBC.h"
#include "core/clsProgramInfo.h"
#include "core/clsUserOptions.h"
#include "diary/clsDiaryMgr.h"
#include "diary/frmDiaryMgr.h"
#include "diary/frmNewDiary.h"
#include "mainwindow/frmContainer.h"
#include "platform/ui/CommandBar.h"
#include "platform/ui/CommandBarCombo.h"
#include "platform/ui/ListView.h"
#include "platform/ui/SideBar.h"
#include "support/DiaryEditorFixture.h"
#include "support/WriteRefused.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <optional>

namespace {

// The main window's Diary Manager command, with the dialog worked by the
// user's mouse and keys. Journal and Travel are daily diaries with day
// tables, Notebook a free-form diary.
class DiaryManagerTest : public DiaryEditorFixture {
protected:
    // Opens the manager from the main window; `script` acts in it while it
    // is shown (the first time only: an export shows it again).
    void runManager(const std::function<void(frmDiaryMgr&)>& script)
    {
        // Counting starts afresh with each call, since several tests open the manager more than
        // once and the script has to run every time.
        shown = 0;
        // The script is captured by value, so the hook's entry stays usable after this call
        // returns. The next call replaces the entry under the same form name.
        hook_.modalScripts[QStringLiteral("frmDiaryMgr")] = [this, script](ui::Form& form) {
            // The count goes up before the early return, so a script still waiting inside the
            // first showing can tell that a second one took place.
            if (++shown > 1) return;
            auto& manager = static_cast<frmDiaryMgr&>(form);
            // A known size leaves room below a handful of items for emptySpot, and the events are
            // processed so that the layout is settled before item positions are measured.
            manager.resize(700, 500);
            QCoreApplication::processEvents();
            script(manager);
            // Read here because the form no longer exists once the command returns. An ASSERT that
            // fails in the script leaves only the script, so this line still runs.
            dirtyAtEnd = manager.IsDirty();
        };
        // The command returns after the modal dialog has ended, which is why callers can read
        // dirtyAtEnd and their captured locals straight after runManager.
        emit main->abMainCoolbar->Click(main->abMainCoolbar->Tool(QStringLiteral("mnuDiaryManager")), 0);
        EXPECT_EQ(ui::loadedInstance<frmDiaryMgr>(), nullptr) << "the main window unloads the manager";
    }

    static QAbstractItemView* pane(frmDiaryMgr& m) { return m.lvwDiaryMgr->ActivePane(); }
    static ui::ListItem* item(frmDiaryMgr& m, const QString& text) { return m.lvwDiaryMgr->FindItem(text); }
    static QPoint centre(frmDiaryMgr& m, const QString& text)
    {
        // List items count from 1 and model rows from 0, so the third item is row 2. The text
        // comparison catches a model whose order differs from that of the items. A missing item
        // gives the point (0, 0), which says nothing about the item, so the name passed in must be
        // in the list.
        ui::ListItem* found = item(m, text);
        if (!found) return {};
        QAbstractItemView* view = pane(m);
        const QModelIndex index = view->model()->index(found->Index() - 1, 0);
        EXPECT_EQ(index.data().toString(), text);
        return view->visualRect(index).center();
    }
    // A point of the list that no item covers.
    static QPoint emptySpot(frmDiaryMgr& m)
    {
        // Five pixels in from the bottom right corner of the viewport. This holds as long as the
        // list is short enough not to reach down there, so a test that adds many diaries needs
        // another point.
        QAbstractItemView* view = pane(m);
        return QPoint(view->viewport()->width() - 5, view->viewport()->height() - 5);
    }
    // The press goes to the viewport because item views take mouse input there and centre()
    // measures in viewport coordinates. The ASSERT returns from this helper alone; the calling
    // script carries on.
    static void click(frmDiaryMgr& m, const QString& text, Qt::MouseButton button = Qt::LeftButton)
    {
        ASSERT_NE(item(m, text), nullptr) << text.toStdString();
        QTest::mouseClick(pane(m)->viewport(), button, {}, centre(m, text));
    }
    // Keys go to the view itself, unlike mouse presses, which go to its viewport.
    static void key(frmDiaryMgr& m, Qt::Key k) { QTest::keyClick(pane(m), k); }
    // Right-clicks and chooses `tool` from the popup that opens; returns the popup's band.
    QString popup(frmDiaryMgr& m, const QPoint& at, const QString& tool = {})
    {
        // The spy has to exist before the click, or the signal of the popup would be missed. An
        // empty result means that no popup opened.
        QSignalSpy shownBands(m.abDiaryMgr, &ui::CommandBar::PopupShown);
        QTest::mouseClick(pane(m)->viewport(), Qt::RightButton, {}, at);
        if (shownBands.isEmpty()) return QString();
        // The last signal belongs to the popup now open; its first argument is the band that was
        // shown.
        const QString band = shownBands.takeLast().at(0).value<ui::CommandBarBand*>()->Name();
        // Without a tool to choose, the popup is put away by hand, so that it is not left open to
        // take the clicks that follow.
        if (!tool.isEmpty())
            EXPECT_TRUE(clickPopupItem(m.abDiaryMgr->ActivePopup(), tool)) << tool.toStdString();
        else
            m.abDiaryMgr->ActivePopup()->hide();
        return band;
    }
    // The label editor of the list, once open.
    static QLineEdit* editor(frmDiaryMgr& m)
    {
        // The list is asked first, because the focused widget could otherwise be a line edit that
        // has nothing to do with a label. When the editor does not have the focus, it is looked
        // for among the viewport's children.
        if (!m.lvwDiaryMgr->IsEditingLabel()) return nullptr;
        auto* box = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        return box ? box : pane(m)->viewport()->findChild<QLineEdit*>();
    }
    // Ctrl+A makes the typing replace the old name instead of adding to it, and Return commits.
    // Events are processed before returning so that callers see the list after any work the commit
    // has queued.
    static void typeLabel(frmDiaryMgr& m, const QString& text)
    {
        QLineEdit* box = editor(m);
        ASSERT_NE(box, nullptr);
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
        QCoreApplication::processEvents();
    }

    // One string per item in list order, as name, key and icon with bars between, for example
    // "Trip1|D123|DAY", and "|ghosted" added for a diary shown as deleted. A single comparison
    // thus covers order, identity, kind and state.
    static QStringList texts(frmDiaryMgr& m)
    {
        QStringList shown;
        for (int i = 1; i <= m.lvwDiaryMgr->ListItems().Count(); ++i) {
            const ui::ListItem* it = m.lvwDiaryMgr->ListItems().Item(i);
            shown << it->Text() + QLatin1Char('|') + it->Key() + QLatin1Char('|') + it->Icon() +
                         (it->Ghosted() ? QStringLiteral("|ghosted") : QString());
        }
        return shown;
    }

    // A column name cannot be bound as a parameter, so it is put into the statement as text and
    // should be a literal; the ID is bound. A default template that was never set is expected to
    // read as an empty string, one taken away as "0".
    QString field(const char* column, long diary)
    {
        return database()
            .scalar(QStringLiteral("SELECT %1 FROM DIARY_MANAGER WHERE DiaryID = ?").arg(QLatin1String(column)),
                    {diary})
            .asText();
    }
    // Returns the new row's ID, which must be fetched before anything else is inserted on this
    // connection. The order of the calls matters to the template tests, which expect the combo to
    // list Workout before Work.
    long addTemplate(const QString& caption, const QString& text = QStringLiteral("x"))
    {
        database().execute(QStringLiteral("INSERT INTO TEMPLATES (UserID, TemplateCaption, TemplateEntry, BackColor, "
                                          "PendingDelete) VALUES (?, ?, ?, 255, 0)"),
                           {user, caption, richText(text)});
        return static_cast<long>(database().lastInsertId());
    }
    // Writes past gDiaryMgr, so a side bar already filled does not learn of it until RefreshIcons
    // is called.
    void markDeleted(long diary)
    {
        database().execute(QStringLiteral("UPDATE DIARY_MANAGER SET DeletedIs = 1 WHERE DiaryID = ?"), {diary});
    }
    // For ID 5 this gives "DIARY_5" or "FF_5". The kind is taken from the caller and not looked
    // up: with the wrong flag, a check that an item is absent would pass for a key that never
    // existed.
    QString sideBarKey(long diary, bool dailyDiary) const
    {
        return (dailyDiary ? QStringLiteral("DIARY_") : QStringLiteral("FF_")) + QString::number(diary);
    }

    // How many times the manager was shown in the current runManager call; 2 means that it went
    // away and came back.
    int shown = 0;
    // Whether the manager held itself to have changed a diary when the script ended. Each
    // runManager call overwrites it, so it has to be checked before the next one.
    bool dirtyAtEnd = false;
};

TEST_F(DiaryManagerTest, TheListShowsTheDiariesByNameAndTheDeletedOnesOnRequest)
{
    // Name and ID side by side would give both "Trip1123".
    database().execute(QStringLiteral("INSERT INTO DIARY_MANAGER (DiaryID, UserID, DiaryName, TableName, DailyDiary, "
                                      "DeletedIs) VALUES (123, ?, 'Trip1', 'ddTrip1', 1, 0), "
                                      "(23, ?, 'Trip11', 'ffTrip11', 0, 0)"),
                       {user, user});
    // Deleted before the manager opens, so the first reading has to leave Travel out without any
    // action in the dialog.
    markDeleted(travel);
    QStringList live, all, again;
    QString bandOnEmpty;
    bool checked = false;
    runManager([&](frmDiaryMgr& m) {
        live = texts(m);
        bandOnEmpty = popup(m, emptySpot(m), QStringLiteral("mnuShowDeleted"));
        all = texts(m);
        checked = m.abDiaryMgr->Tool(QStringLiteral("mnuShowDeleted"))->Checked();
        // The same tool chosen a second time switches the deleted diaries off again, so the third
        // reading has to equal the first.
        popup(m, emptySpot(m), QStringLiteral("mnuShowDeleted"));
        again = texts(m);
    });
    // The fixture's diaries get their IDs at run time, so the expected keys are put together here;
    // 123 and 23 were fixed by the insert above.
    const QString d = QString::number(daily), f = QString::number(freeForm), t = QString::number(travel);
    EXPECT_EQ(live, (QStringList{"Journal|D" + d + "|DAY", "Notebook|D" + f + "|FF", "Trip1|D123|DAY",
                                 "Trip11|D23|FF"}));
    EXPECT_EQ(bandOnEmpty, QStringLiteral("popupRightListview"));
    EXPECT_TRUE(checked);
    EXPECT_EQ(all, (QStringList{"Journal|D" + d + "|DAY", "Notebook|D" + f + "|FF", "Travel|D" + t + "|DAY|ghosted",
                                "Trip1|D123|DAY", "Trip11|D23|FF"}));
    EXPECT_EQ(again, live);
    EXPECT_FALSE(dirtyAtEnd) << "showing deleted diaries changes none";
}

TEST_F(DiaryManagerTest, ThePopupFollowsWhatWasClicked)
{
    markDeleted(travel);
    QStringList bands;
    runManager([&](frmDiaryMgr& m) {
        // Travel is deleted, so it has no place in the list to right-click until the deleted
        // diaries are shown.
        popup(m, emptySpot(m), QStringLiteral("mnuShowDeleted"));
        bands << popup(m, centre(m, QStringLiteral("Journal")));
        bands << popup(m, centre(m, QStringLiteral("Travel")));
        bands << popup(m, emptySpot(m));
        // Each band lists its tools, the one check mark shared among them.
        QMenu* menu = nullptr;
        // Opened directly here, since the aim is to read the menu's entries and not to choose one.
        m.abDiaryMgr->Band(QStringLiteral("popupGhosted"))->PopupMenu(-1, -1);
        menu = m.abDiaryMgr->ActivePopup();
        QStringList ghosted;
        // An action's data holds its tool name, and a star marks a checked one. Show Deleted was
        // switched on from the popup of the empty list, yet its mark has to appear in this band as
        // well.
        for (QAction* a : menu->actions())
            if (!a->isSeparator()) ghosted << a->data().toString() + (a->isChecked() ? "*" : "");
        menu->hide();
        EXPECT_EQ(ghosted, (QStringList{"mnuUndelete", "mnuShowDeleted*"}));
    });
    EXPECT_EQ(bands, (QStringList{"popupRightMenu", "popupGhosted", "popupRightListview"}));
}

TEST_F(DiaryManagerTest, DeleteKeyDeletesTheClickedDiaryAfterConfirmation)
{
    gUserOptions->ConfirmDeletes(true);
    // Answers are used up in the order of the questions: No for the first Delete, Yes for the
    // last. The attempts between them must ask nothing, or they would take the Yes.
    hook_.answers = {ui::vbNo, ui::vbYes};
    QStringList after;
    runManager([&](frmDiaryMgr& m) {
        click(m, QStringLiteral("Travel"));
        key(m, Qt::Key_Delete);  // answered No
        EXPECT_NE(item(m, QStringLiteral("Travel")), nullptr);
        EXPECT_FALSE(m.IsDirty());
        // After a press on no item the keys do nothing.
        QTest::mouseClick(pane(m)->viewport(), Qt::LeftButton, {}, emptySpot(m));
        // Selecting in code gives Travel the selection without a press on it. That separates the
        // two states: Delete, by key or by button, goes by the item last pressed and not by the
        // selection.
        m.lvwDiaryMgr->SetSelectedItem(item(m, QStringLiteral("Travel")));
        key(m, Qt::Key_Delete);
        QTest::mouseClick(barButton(m.abDiaryMgr, QStringLiteral("mnuDelete")), Qt::LeftButton);
        EXPECT_EQ(hook_.messages.size(), 1u) << "no question without a clicked item";
        click(m, QStringLiteral("Travel"));
        key(m, Qt::Key_Delete);  // answered Yes
        for (int i = 1; i <= m.lvwDiaryMgr->ListItems().Count(); ++i)
            after << m.lvwDiaryMgr->ListItems().Item(i)->Text();
    });
    // Stops the test before messages are read by index if fewer questions were asked.
    ASSERT_EQ(hook_.messages.size(), 2u);
    EXPECT_EQ(hook_.messages[0].prompt, QStringLiteral("Are you sure you want to delete the selected item(s)?"));
    EXPECT_EQ(after, (QStringList{"Journal", "Notebook"}));
    EXPECT_EQ(field("DeletedIs", travel), QStringLiteral("1"));
    EXPECT_TRUE(dirtyAtEnd);
    EXPECT_FALSE(main->lstOutlookBar->HasItem(sideBarKey(travel, true))) << "the side bar follows once it closes";
    EXPECT_TRUE(main->lstOutlookBar->HasItem(sideBarKey(daily, true)));
}

TEST_F(DiaryManagerTest, DeletingTheOpenDiaryShowsTheWelcomePage)
{
    gUserOptions->ConfirmDeletes(false);
    // Journal has to be the open diary before it is deleted; the ASSERT below keeps the welcome
    // page check from passing for a diary that was never open.
    change(2, daily);
    ASSERT_EQ(gConductor->CurrentDiaryID(), daily);
    runManager([&](frmDiaryMgr& m) {
        click(m, QStringLiteral("Journal"));
        popup(m, centre(m, QStringLiteral("Journal")), QStringLiteral("mnuDelete"));
        // Checked inside the script, so the panel must have changed while the manager is still up
        // and not merely after it closes.
        EXPECT_EQ(gConductor->CurrentFunction(), 0) << "the welcome page";
    });
    EXPECT_TRUE(hook_.messages.empty()) << "no question with confirmation off";
    EXPECT_EQ(field("DeletedIs", daily), QStringLiteral("1"));
    EXPECT_FALSE(main->lstOutlookBar->HasItem(sideBarKey(daily, true)));

    // Deleting a diary that is not open leaves the panel alone.
    change(2, travel);
    runManager([&](frmDiaryMgr& m) {
        click(m, QStringLiteral("Notebook"));
        key(m, Qt::Key_Delete);
    });
    EXPECT_EQ(field("DeletedIs", freeForm), QStringLiteral("1"));
    EXPECT_EQ(gConductor->CurrentDiaryID(), travel);
    EXPECT_EQ(gConductor->CurrentFunction(), 1);
}

TEST_F(DiaryManagerTest, UndeleteFromTheGhostedPopupBringsTheDiaryBack)
{
    markDeleted(travel);
    // Brings the side bar in line with the row just changed. Without this the item would still be
    // there from before, and the last side bar check would pass without any undelete.
    gDiaryMgr->RefreshIcons(*main->lstOutlookBar);
    ASSERT_FALSE(main->lstOutlookBar->HasItem(sideBarKey(travel, true)));
    QStringList after;
    runManager([&](frmDiaryMgr& m) {
        popup(m, emptySpot(m), QStringLiteral("mnuShowDeleted"));
        click(m, QStringLiteral("Travel"));
        EXPECT_EQ(popup(m, centre(m, QStringLiteral("Travel")), QStringLiteral("mnuUndelete")),
                  QStringLiteral("popupGhosted"));
        // Taken while deleted diaries are still being shown. The list comparison matches whole
        // strings, so "|DAY" without "|ghosted" proves that Travel is now live and not merely
        // visible.
        after = texts(m);
    });
    const QString t = QString::number(travel);
    EXPECT_TRUE(after.contains("Travel|D" + t + "|DAY")) << after.join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(field("DeletedIs", travel), QStringLiteral("0"));
    EXPECT_TRUE(dirtyAtEnd);
    EXPECT_TRUE(main->lstOutlookBar->HasItem(sideBarKey(travel, true)));
    // The register answers for the live diaries again.
    EXPECT_EQ(gDiaryMgr->TranslateDiaryFriendlyName(daily), QStringLiteral("Journal"));
}

TEST_F(DiaryManagerTest, F2AndAClickOnTheSelectedItemRenameInPlace)
{
    change(2, daily);
    // The title is made of the diary's name and the caption of the selected tab. An entry must
    // therefore be open, or the title checks below would have no second part to compare.
    const QString tab = selectedCaption();
    ASSERT_NE(tab, QStringLiteral("No Open Entries"));
    runManager([&](frmDiaryMgr& m) {
        click(m, QStringLiteral("Journal"));
        key(m, Qt::Key_F2);
        typeLabel(m, QStringLiteral("Day Book"));
        EXPECT_NE(item(m, QStringLiteral("Day Book")), nullptr);
        EXPECT_EQ(main->lblTitle->text(), QStringLiteral("Day Book -- ") + tab) << "the open diary's title follows";

        click(m, QStringLiteral("Notebook"));
        click(m, QStringLiteral("Notebook"));  // a second, slow click on the selected item
        // An apostrophe is dropped from the name where a slash would be refused: "It's Ideas" is
        // stored as "Its Ideas", and the list has to show the stored form and not the typed one.
        typeLabel(m, QStringLiteral("It's Ideas"));
        EXPECT_NE(item(m, QStringLiteral("Its Ideas")), nullptr) << "the name as stored";
        EXPECT_EQ(main->lblTitle->text(), QStringLiteral("Day Book -- ") + tab) << "another diary's title stays";

        // After a press on no item, F2 opens nothing.
        QTest::mouseClick(pane(m)->viewport(), Qt::LeftButton, {}, emptySpot(m));
        // Travel is selected but was not pressed, so F2 has no diary to rename, just as Delete has
        // none in that state.
        m.lvwDiaryMgr->SetSelectedItem(item(m, QStringLiteral("Travel")));
        key(m, Qt::Key_F2);
        EXPECT_FALSE(m.lvwDiaryMgr->IsEditingLabel());
    });
    EXPECT_EQ(field("DiaryName", daily), QStringLiteral("Day Book"));
    // Renaming changes the display name alone; the name of the table that holds the days stays as
    // it was.
    EXPECT_EQ(field("TableName", daily), QStringLiteral("ddJournal"));
    EXPECT_EQ(field("DiaryName", freeForm), QStringLiteral("Its Ideas"));
    EXPECT_TRUE(dirtyAtEnd);
    EXPECT_TRUE(hook_.messages.empty());
    EXPECT_EQ(main->lstOutlookBar->ItemCaption(sideBarKey(daily, true)), QStringLiteral("Day Book"));
}

TEST_F(DiaryManagerTest, ARefusedRenameShowsWhyAndKeepsTheOldName)
{
    struct Case {
        const char* typed;
        const char* message;
    };
    // The first name breaks the rule on characters, and the message names the one at fault. The
    // second differs from the existing Notebook only in its capital, so names are compared without
    // regard to case.
    const Case cases[] = {
        {"Work/Play", "A diary name cannot contain the characters &,!#&()'/?+= or spaces. Your new diary name "
                      "contained the letter /"},
        {"notebook", "A diary already exists with the name \"notebook\". Please choose another name."},
    };
    for (const Case& c : cases) {
        // Cleared for each case, because exactly one message is expected from each refused name.
        hook_.messages.clear();
        runManager([&](frmDiaryMgr& m) {
            click(m, QStringLiteral("Travel"));
            popup(m, centre(m, QStringLiteral("Travel")), QStringLiteral("mnuRename"));
            typeLabel(m, QString::fromLatin1(c.typed));
            EXPECT_NE(item(m, QStringLiteral("Travel")), nullptr) << c.typed;
        });
        ASSERT_EQ(hook_.messages.size(), 1u) << c.typed;
        EXPECT_EQ(hook_.messages[0].prompt, QString::fromLatin1(c.message));
        EXPECT_EQ(hook_.messages[0].title, clsProgramInfo::ProgramName());
        EXPECT_EQ(field("DiaryName", travel), QStringLiteral("Travel")) << c.typed;
        EXPECT_FALSE(dirtyAtEnd) << c.typed;
    }
    // Esc abandons the edit: nothing is renamed and nothing is said.
    hook_.messages.clear();
    runManager([&](frmDiaryMgr& m) {
        click(m, QStringLiteral("Travel"));
        key(m, Qt::Key_F2);
        QLineEdit* box = editor(m);
        ASSERT_NE(box, nullptr);
        // Typed but not committed. Escape has to bring the old label back, and the dirty flag
        // below must stay off.
        QTest::keyClicks(box, QStringLiteral("Gone"));
        QTest::keyClick(box, Qt::Key_Escape);
        EXPECT_NE(item(m, QStringLiteral("Travel")), nullptr);
    });
    EXPECT_TRUE(hook_.messages.empty());
    EXPECT_FALSE(dirtyAtEnd);
}

// The database does not take the new name of the open diary, typed over
// its label with F2: the list shows the stored name again, so the box holds
// the name typed, that it can be typed again, and the database's own reason;
// the failure is logged once. Another copy holding the write lock is told as
// every busy write is (another copy is writing, try again), after the name.
TEST_F(DiaryManagerTest, ARenameThatCannotBeStoredIsToldWithTheNameTyped)
{
    const QString typed = QStringLiteral("Day Book");
    const QString source = QStringLiteral("Source: clsDiaryMgr.RenameDiary");
    change(2, daily);
    const QString title = main->lblTitle->text();
    ASSERT_TRUE(title.startsWith(QStringLiteral("Journal"))) << title.toStdString();
    for (const WriteRefusalCase& c : kWriteRefusals) {
        SCOPED_TRACE(c.name);
        // The log keeps growing from one case to the next, so the entries are counted before and
        // after, and one more is expected.
        const qsizetype loggedBefore = readFile(QStringLiteral("error.log")).count(source);
        hook_.messages.clear();
        QStringList shownAfter;
        runManager([&](frmDiaryMgr& m) {
            click(m, QStringLiteral("Journal"));
            key(m, Qt::Key_F2);
            ASSERT_TRUE(m.lvwDiaryMgr->IsEditingLabel());
            // The refusal begins once the label editor is open, so opening the manager and
            // clicking run undisturbed and the commit is what meets it. It ends with the script's
            // scope, before the checks below read the database.
            std::optional<WriteRefused> refused(std::in_place, c.refusal);
            // Without this, a refusal that failed to take hold would show up as a puzzling
            // successful rename further down.
            ASSERT_TRUE(refused->holds());
            typeLabel(m, typed);
            shownAfter = texts(m);
        });
        const QString d = QString::number(daily);
        EXPECT_TRUE(shownAfter.contains("Journal|D" + d + "|DAY")) << shownAfter.join(',').toStdString();
        // All items are joined into one text, so the typed name must not appear on any of them,
        // whatever its key or icon.
        EXPECT_FALSE(shownAfter.join(',').contains(typed)) << shownAfter.join(',').toStdString();

        ASSERT_EQ(hook_.messages.size(), 1u);
        const QString box = hook_.messages.front().prompt;
        const QString log = readFile(QStringLiteral("error.log"));
        EXPECT_EQ(log.count(source), loggedBefore + 1) << log.toStdString();
        if (c.refusal == WriteRefusal::Unwritable) {
            const QString why = lastLoggedReason(log, QStringLiteral("clsDiaryMgr.RenameDiary"));
            // Every string contains the empty one, so a blank reason would make the next check
            // pass without proving anything.
            ASSERT_FALSE(why.trimmed().isEmpty()) << log.toStdString();
            EXPECT_TRUE(box.contains(why)) << box.toStdString();
            EXPECT_TRUE(hook_.messages.front().style & ui::vbCritical);
        } else {
            EXPECT_TRUE(box.contains(QStringLiteral("Another copy of Quillory is writing"))) << box.toStdString();
        }
        EXPECT_TRUE(box.contains(QLatin1Char('"') + typed + QLatin1Char('"'))) << box.toStdString();

        EXPECT_EQ(field("DiaryName", daily), QStringLiteral("Journal"));
        // The register in memory has to keep the old name too, or it would disagree with the row
        // that was not written.
        EXPECT_EQ(gDiaryMgr->TranslateDiaryFriendlyName(daily), QStringLiteral("Journal"));
        EXPECT_EQ(main->lblTitle->text(), title) << "the open diary's title stays";
        EXPECT_FALSE(dirtyAtEnd) << "nothing was renamed";
    }

    // Once the database takes it again, the same name is stored.
    hook_.messages.clear();
    runManager([&](frmDiaryMgr& m) {
        click(m, QStringLiteral("Journal"));
        key(m, Qt::Key_F2);
        typeLabel(m, typed);
        EXPECT_NE(item(m, typed), nullptr);
    });
    EXPECT_TRUE(hook_.messages.empty());
    EXPECT_EQ(field("DiaryName", daily), typed);
}

TEST_F(DiaryManagerTest, SaveAsExportsTheSelectedDiaryAndComesBack)
{
    // The later day is added first, so finding the days in date order in the file cannot be an
    // accident of the order of insertion.
    addDay(daily, QDate(2026, 3, 3), QStringLiteral("third of march"));
    addDay(daily, QDate(2026, 3, 1), QStringLiteral("first of march"));
    addDay(travel, QDate(2026, 3, 2), QStringLiteral("travel day"));
    const QString file = path(QStringLiteral("journal.rtf"));
    // Queued before the manager opens, to be handed out when Save As asks for a file name.
    hook_.fileAnswers.push_back(ui::FileDialogAnswer{file, 3});
    bool hiddenDuringExport = false;
    runManager([&](frmDiaryMgr& m) {
        click(m, QStringLiteral("Journal"));
        // Pressing on no item first: Save As still takes the selected item.
        QTest::mouseClick(pane(m)->viewport(), Qt::LeftButton, {}, emptySpot(m));
        // Selected without a press, the state in which Delete and F2 do nothing. Save As goes by
        // the selection instead and has to work here.
        m.lvwDiaryMgr->SetSelectedItem(item(m, QStringLiteral("Journal")));
        QToolButton* button = barButton(m.abDiaryMgr, QStringLiteral("mnuSaveAs"));
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        // The script runs in the first showing. If the export put the manager away and showed it
        // again before the click returned, the count has gone from 1 to 2.
        hiddenDuringExport = shown == 2;
        EXPECT_TRUE(m.IsLoaded()) << "the manager stays after an export";
    });
    EXPECT_TRUE(hiddenDuringExport) << "the manager is shown again after the export";
    ASSERT_EQ(hook_.fileRequests.size(), 1u);
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QString text = QString::fromLatin1(written.readAll());
    // indexOf gives -1 for missing text, so the position has to be checked against 0 as well: with
    // the first day missing, the order check alone could still pass.
    const qsizetype first = text.indexOf(QStringLiteral("first of march"));
    const qsizetype third = text.indexOf(QStringLiteral("third of march"));
    EXPECT_GE(first, 0);
    EXPECT_GT(third, first) << "oldest day first";
    EXPECT_FALSE(text.contains(QStringLiteral("travel day"))) << "only the selected diary";
    EXPECT_FALSE(dirtyAtEnd);
}

TEST_F(DiaryManagerTest, AFailedExportIsReported)
{
    addDay(daily, QDate(2026, 3, 1), QStringLiteral("first of march"));
    // The folders in this path do not exist, so the file cannot be created and the export has to
    // fail after the dialog was answered.
    hook_.fileAnswers.push_back(ui::FileDialogAnswer{path(QStringLiteral("no/such/folder/out.rtf")), 3});
    runManager([&](frmDiaryMgr& m) {
        click(m, QStringLiteral("Journal"));
        QTest::mouseClick(barButton(m.abDiaryMgr, QStringLiteral("mnuSaveAs")), Qt::LeftButton);
    });
    ASSERT_FALSE(hook_.messages.empty());
    // The update failure's own message, with what went wrong after it.
    const QString prompt = hook_.messages.back().prompt;
    EXPECT_TRUE(prompt.startsWith(QStringLiteral("An error has occurred in the application: There was an error "
                                                 "updating the changes to this record.")))
        << prompt.toStdString();
    EXPECT_TRUE(prompt.contains(QStringLiteral("could not be saved"))) << prompt.toStdString();
}

TEST_F(DiaryManagerTest, TheTemplateComboShowsAndStoresTheDiarysDefaultTemplate)
{
    // "Work" is the start of "Workout", which comes first.
    const long workout = addTemplate(QStringLiteral("Workout"), QStringLiteral("workout text"));
    const long work = addTemplate(QStringLiteral("Work"), QStringLiteral("work text"));
    database().execute(QStringLiteral("UPDATE DIARY_MANAGER SET DefaultTemplateID = ? WHERE DiaryID = ?"),
                       {workout, travel});
    // Asked before the manager opens, so the same question asked after it shows that the new
    // choice is picked up and the earlier answer is not repeated.
    ASSERT_TRUE(gDiaryMgr->GetTemplate(travel).has_value());
    QStringList listed;
    QString journalShows, travelShows;
    runManager([&](frmDiaryMgr& m) {
        ui::CommandBarTool* combo = m.abDiaryMgr->Tool(QStringLiteral("cboTemplate"));
        listed = combo->List();
        click(m, QStringLiteral("Journal"));
        journalShows = combo->Text();
        click(m, QStringLiteral("Travel"));
        travelShows = combo->Text();
        // The user picks "Work", below "Workout", in the bar's combo.
        auto* box = m.abDiaryMgr->findChild<ui::CommandBarComboBox*>(QStringLiteral("cboTemplate"));
        ASSERT_NE(box, nullptr);
        box->setFocus();
        // Down moves from Workout, the second entry, to Work, the third. A lookup by the start of
        // the caption would confuse the two.
        QTest::keyClick(box, Qt::Key_Down);
        EXPECT_EQ(combo->Text(), QStringLiteral("Work"));
    });
    EXPECT_EQ(listed, (QStringList{"[No Template]", "Workout", "Work"}));
    EXPECT_EQ(journalShows, QStringLiteral("[No Template]"));
    EXPECT_EQ(travelShows, QStringLiteral("Workout"));
    EXPECT_EQ(field("DefaultTemplateID", travel), QString::number(work));
    // Journal was clicked as well but nothing was picked for it, so its column has to stay unset.
    EXPECT_EQ(field("DefaultTemplateID", daily), QString()) << "only the selected diary";
    EXPECT_FALSE(dirtyAtEnd) << "a default template changes no diary of the list";
    // New days of the diary start from it at once.
    const std::optional<clsDiaryMgr::Template> start = gDiaryMgr->GetTemplate(travel);
    ASSERT_TRUE(start.has_value());
    // "work text" does not occur within "workout text", so this check and the next tell the two
    // templates apart.
    EXPECT_TRUE(start->richText.contains(QStringLiteral("work text")));
    EXPECT_FALSE(start->richText.contains(QStringLiteral("workout text")));

    // "[No Template]" takes the default away.
    runManager([&](frmDiaryMgr& m) {
        click(m, QStringLiteral("Travel"));
        auto* box = m.abDiaryMgr->findChild<ui::CommandBarComboBox*>(QStringLiteral("cboTemplate"));
        ASSERT_NE(box, nullptr);
        box->setFocus();
        // Home jumps to the first entry, "[No Template]". The choice is stored as 0, and
        // GetTemplate must then find no template for the diary.
        QTest::keyClick(box, Qt::Key_Home);
    });
    EXPECT_EQ(field("DefaultTemplateID", travel), QStringLiteral("0"));
    EXPECT_FALSE(gDiaryMgr->GetTemplate(travel).has_value());
}

// The database does not take the default template the user picks in the
// bar's combo: the box names the diary and gives the database's reason (a
// busy database is told as every busy write is), the stored default stays,
// and the combo shows it again, then and when the diary is clicked anew;
// new days still start from it.
TEST_F(DiaryManagerTest, ATemplateChoiceThatCannotBeStoredIsToldAndTheStoredOneShows)
{
    const long workout = addTemplate(QStringLiteral("Workout"), QStringLiteral("workout text"));
    addTemplate(QStringLiteral("Work"), QStringLiteral("work text"));
    database().execute(QStringLiteral("UPDATE DIARY_MANAGER SET DefaultTemplateID = ? WHERE DiaryID = ?"),
                       {workout, travel});
    const QString source = QStringLiteral("Source: frmDiaryMgr.cboTemplate_Chosen");
    for (const WriteRefusalCase& c : kWriteRefusals) {
        SCOPED_TRACE(c.name);
        hook_.messages.clear();
        const qsizetype loggedBefore = readFile(QStringLiteral("error.log")).count(source);
        QString shownAfter, shownAgain;
        runManager([&](frmDiaryMgr& m) {
            ui::CommandBarTool* combo = m.abDiaryMgr->Tool(QStringLiteral("cboTemplate"));
            click(m, QStringLiteral("Travel"));
            // Travel has to start from its stored default; otherwise seeing Workout later would
            // not show that the combo went back to it.
            ASSERT_EQ(combo->Text(), QStringLiteral("Workout"));
            auto* box = m.abDiaryMgr->findChild<ui::CommandBarComboBox*>(QStringLiteral("cboTemplate"));
            ASSERT_NE(box, nullptr);
            // Set up after the click on Travel, so that the choice in the combo is the write that
            // meets the refusal.
            std::optional<WriteRefused> refused(std::in_place, c.refusal);
            ASSERT_TRUE(refused->holds());
            // The user picks "Work", below "Workout".
            box->setFocus();
            QTest::keyClick(box, Qt::Key_Down);
            // The box on the bar and the tool behind it each give a text, and both have to return
            // to the stored template.
            shownAfter = box->currentText();
            EXPECT_EQ(combo->Text(), shownAfter);
            // Lifted before the next clicks, so what the combo shows from here on is the stored
            // default under normal conditions.
            refused.reset();
            // Another diary, then Travel again: its stored default shows.
            click(m, QStringLiteral("Journal"));
            click(m, QStringLiteral("Travel"));
            shownAgain = box->currentText();
        });
        EXPECT_EQ(shownAfter, QStringLiteral("Workout"));
        EXPECT_EQ(shownAgain, QStringLiteral("Workout"));
        EXPECT_EQ(field("DefaultTemplateID", travel), QString::number(workout));
        const std::optional<clsDiaryMgr::Template> start = gDiaryMgr->GetTemplate(travel);
        ASSERT_TRUE(start.has_value());
        EXPECT_TRUE(start->richText.contains(QStringLiteral("workout text")));

        ASSERT_EQ(hook_.messages.size(), 1u);
        const QString told = hook_.messages.front().prompt;
        EXPECT_TRUE(told.contains(QStringLiteral("The default template of the diary \"Travel\" was not changed: ")))
            << told.toStdString();
        const QString log = readFile(QStringLiteral("error.log"));
        EXPECT_EQ(log.count(source), loggedBefore + 1) << log.toStdString();
        // A database that cannot be written has its own reason, which must stand in both log and
        // box. The other case is a busy one, told with the fixed wording about another copy.
        if (c.refusal == WriteRefusal::Unwritable) {
            const QString why = lastLoggedReason(log, QStringLiteral("frmDiaryMgr.cboTemplate_Chosen"));
            ASSERT_FALSE(why.trimmed().isEmpty()) << log.toStdString();
            EXPECT_TRUE(told.contains(why)) << told.toStdString();
            EXPECT_TRUE(hook_.messages.front().style & ui::vbCritical);
        } else {
            EXPECT_TRUE(told.contains(QStringLiteral("Another copy of Quillory is writing"))) << told.toStdString();
        }
    }
}

TEST_F(DiaryManagerTest, NewPutsTheManagerAwayForTheNewDiaryDialog)
{
    // Starts at the value that fails the check, so the test cannot pass if the new diary dialog
    // never opens. stillShown below is set up the same way.
    bool managerShownDuringNew = true;
    hook_.modalScripts[QStringLiteral("frmNewDiary")] = [&](ui::Form& form) {
        // The manager is only hidden at this point. It has to remain loaded, since this line
        // reaches it through the pointer to the loaded instance.
        managerShownDuringNew = ui::loadedInstance<frmDiaryMgr>()->IsModalShown();
        auto& dialog = static_cast<frmNewDiary&>(form);
        QTest::keyClicks(dialog.txtDiaryName, QStringLiteral("Fresh"));
        QTest::mouseClick(dialog.cmdAction[2], Qt::LeftButton);
    };
    QStringList after;
    bool stillShown = true;
    runManager([&](frmDiaryMgr& m) {
        // The click returns after the nested dialog has finished, so the list read on the next
        // line must already hold the new diary.
        QTest::mouseClick(barButton(m.abDiaryMgr, QStringLiteral("mnuNew")), Qt::LeftButton);
        for (int i = 1; i <= m.lvwDiaryMgr->ListItems().Count(); ++i) after << m.lvwDiaryMgr->ListItems().Item(i)->Text();
        stillShown = m.IsModalShown();
    });
    EXPECT_FALSE(managerShownDuringNew);
    EXPECT_FALSE(stillShown) << "the manager does not come back";
    EXPECT_TRUE(after.contains(QStringLiteral("Fresh")));
    EXPECT_TRUE(dirtyAtEnd);
    EXPECT_EQ(ui::loadedInstance<frmNewDiary>(), nullptr);
    // The dialog gave the diary its ID, so it is looked up by name. Its kind was left as the
    // dialog offered it, and the side bar key expects a daily diary.
    const long fresh = gDiaryMgr->TranslateDiaryIDFromFriendlyName(QStringLiteral("Fresh"));
    EXPECT_TRUE(main->lstOutlookBar->HasItem(sideBarKey(fresh, true)));
}

TEST_F(DiaryManagerTest, TheCloseBoxPutsTheManagerAwayForItsOwnerToUnload)
{
    bool loadedAfterClose = false, shownAfterClose = true;
    runManager([&](frmDiaryMgr& m) {
        // Closing hides the form but must not unload it, since the main window still has to read
        // from it and unload it. runManager checks that second half once the command returns.
        m.close();
        loadedAfterClose = m.IsLoaded();
        shownAfterClose = m.IsModalShown() || m.isVisible();
    });
    EXPECT_TRUE(loadedAfterClose);
    EXPECT_FALSE(shownAfterClose);
}

} // namespace
