/*
 * Checks the search window as a whole: what its lists and panels hold on opening, how tabs, date
 * rows and resizing behave, what New Search clears, how results are reported, and how the window
 * is reopened. The tests share the fixture's two diaries, accounts and fixed date, and several
 * expected values come straight from them. A typical test adds rows, opens the window, drives it
 * by clicks and keys, and then reads the controls. The diary scopes are built on opening, so diary
 * changes come before open().
 */
#include "search/SearchFixture.h"

#include "exchange/frmSearchWarmer.h"
#include "platform/ui/BusyAnimation.h"
#include "platform/ui/Twips.h"

#include <QLabel>

namespace {

QStringList itemsOf(const QComboBox* box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
    return items;
}

// Panel positions are compared in twips, the unit the expected places are given in, so the pixel
// position is converted and rounded first.
QPoint placeOf(const QWidget* panel) { return {qRound(ui::toTwips(panel->x())), qRound(ui::toTwipsY(panel->y()))}; }

} // namespace

using SearchWindowTest = SearchFixture;

// The expected texts depend on the fixture: its two diaries, the alias "Annie" and the fixed date.
// Changing any of these in SetUp changes this test as well.
TEST_F(SearchWindowTest, OpensWithTheFirstTabAndEveryListFilled)
{
    frmSearch& w = open();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Search Quillory"));
    EXPECT_EQ(w.tabFind->SelectedIndex(), 1);
    // Twelve scopes: two that span several sources, then the account's diaries, then nothing but
    // fixed ones. The ten fixed scopes remain when the account has no diary.
    EXPECT_EQ(itemsOf(w.cboSearchItems),
              (QStringList{"All Quillory Data", "All of My Diaries", "Journal", "Notebook", "Biography", "Contacts",
                           "Goals", "Tallyforge", "Public Diary", "Scrapbook", "Sticky Notes", "Hoardbox"}));
    EXPECT_EQ(w.cboSearchItems->currentIndex(), 0);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(itemsOf(w.cboOperator[i]), (QStringList{"is equal to", "is earlier than", "is later than"}));
        EXPECT_FALSE(w.cboOperator[i]->isEnabled());
        EXPECT_FALSE(w.cboDate[i]->isEnabled());
        EXPECT_EQ(w.cboDate[i]->Date(), QDate(2026, 3, 10));
    }
    EXPECT_EQ(itemsOf(w.cboGoalStatuses), (QStringList{"Not Started", "Started", "Finished", "Cancelled"}));
    // An index of -1 means nothing is chosen, so goal status and public user start out without a
    // value, unlike the scope, which starts at its first entry.
    EXPECT_EQ(w.cboGoalStatuses->currentIndex(), -1);
    // Every open account but the default rows' one; closed accounts are left out.
    EXPECT_EQ(itemsOf(w.cboPublicUserID), (QStringList{"Annie", "Bobby"}));
    EXPECT_EQ(w.cboPublicUserID->currentIndex(), -1);
    EXPECT_EQ(w.stbFind->PanelText(1), QStringLiteral("Define Search Criteria and Click Search Now"));
    EXPECT_EQ(w.lvwSearch->ListItems().Count(), 0);
    EXPECT_EQ(w.lvwSearch->ColumnHeaders().Count(), 5);
    EXPECT_FALSE(w.aniSearch->IsPlaying());
    // The results' bar comes from the account's layout.
    EXPECT_NE(w.abFind->FindTool(QStringLiteral("mnuOpenForEdit")), nullptr);
    EXPECT_NE(w.abFind->FindBand(QStringLiteral("popupFind")), nullptr);
    // Only the chosen tab's panel is enabled, and the first tab is chosen on opening.
    EXPECT_TRUE(w.picPanels[0]->isEnabled());
    EXPECT_FALSE(w.picPanels[1]->isEnabled());
    EXPECT_FALSE(w.picPanels[2]->isEnabled());
}

TEST_F(SearchWindowTest, AnAccountWithoutDiariesHasTheTenFixedScopes)
{
    // The diaries are only flagged as deleted, their rows and tables stay, so this also shows that
    // the list goes by the flag.
    db().execute(QStringLiteral("UPDATE DIARY_MANAGER SET DeletedIs = 1 WHERE UserID = ?"), {user});
    frmSearch& w = open();
    EXPECT_EQ(w.cboSearchItems->count(), 10);
    // Index 2 is where the first diary would stand; without diaries the fixed scopes move up to
    // follow the two combined ones.
    EXPECT_EQ(w.cboSearchItems->itemText(2), QStringLiteral("Biography"));
}

TEST_F(SearchWindowTest, TheLayoutFileMissingLeavesTheBarEmpty)
{
    // The file has to be gone before open(), because the bar reads its layout while the window
    // loads.
    QFile::remove(gUserOptions->ToolbarPath() + QStringLiteral("find.tb"));
    frmSearch& w = open();
    EXPECT_EQ(w.abFind->ToolCount(), 0);
    // The missing layout affects the bar only: the scope list is still filled and has its first
    // entry chosen.
    EXPECT_EQ(w.cboSearchItems->currentIndex(), 0);
}

TEST_F(SearchWindowTest, ADateRowIsUsableOnlyWhileItsBoxIsTicked)
{
    frmSearch& w = open();
    clickTab(2);
    // Ticking the second box must leave the first row disabled, which shows that each box governs
    // its own row and not both.
    click(w.chkUseDates[1]);
    EXPECT_TRUE(w.cboOperator[1]->isEnabled());
    EXPECT_TRUE(w.cboDate[1]->isEnabled());
    EXPECT_FALSE(w.cboOperator[0]->isEnabled());
    EXPECT_FALSE(w.cboDate[0]->isEnabled());
    click(w.chkUseDates[1]);
    EXPECT_FALSE(w.cboOperator[1]->isEnabled());
    EXPECT_FALSE(w.cboDate[1]->isEnabled());
}

TEST_F(SearchWindowTest, TabsParkTheOtherPanelsAndKeepTheirValues)
{
    frmSearch& w = open();
    // The goal values are entered before the round through the tabs, so that the checks at the end
    // can show they survived being parked.
    clickTab(3);
    click(w.chkGoals[0]);
    QTest::keyClicks(w.txtDueDateDays, QStringLiteral("7"));
    const QPoint shown(120, 480);
    // An unchosen panel is moved far outside the visible area rather than hidden, and is disabled
    // as well.
    const QPoint parked(-15500, -15500);
    struct Case {
        int tab;
        int active;
    };
    // The round ends on the first tab again, so a panel is also checked coming back from its
    // parked place, and the goal panel is parked when the last checks run.
    for (const Case c : {Case{1, 0}, Case{2, 1}, Case{3, 2}, Case{1, 0}}) {
        clickTab(c.tab);
        for (int i = 0; i < 3; ++i) {
            const bool active = i == c.active;
            EXPECT_EQ(w.picPanels[i]->isEnabled(), active) << c.tab << " " << i;
            const QPoint at = placeOf(w.picPanels[i]);
            const QPoint expected = active ? shown : parked;
            // Widgets sit on whole pixels, and a pixel is 15 twips at 96 dpi, so 16 allows for the
            // rounding of one pixel.
            EXPECT_NEAR(at.x(), expected.x(), 16) << c.tab << " " << i;
            EXPECT_NEAR(at.y(), expected.y(), 16) << c.tab << " " << i;
        }
    }
    EXPECT_TRUE(w.chkGoals[0]->isChecked());
    // isEnabledTo looks at the parents up to the window, so it reports the disabled panel even
    // though the check box itself was never disabled.
    EXPECT_EQ(w.txtDueDateDays->text(), QStringLiteral("7"));
    // The goal controls cannot be reached while another tab is chosen.
    EXPECT_FALSE(w.chkGoals[0]->isEnabledTo(&w));
}

TEST_F(SearchWindowTest, TheTabStripAndTheListFollowTheWindowsWidth)
{
    frmSearch& w = open();
    const double pixel = ui::toTwips(1);
    struct Case {
        double innerWidth;
        double expected;
    };
    // The button panel is as wide as its buttons' texts need: what is left
    // of the width is the list's.
    const auto wide = [&](double inner) {
        // Nine tenths of the space beside the buttons, plus 120 twips. With a button panel of 1500
        // twips, an inner width of 12000 gives 10500 * 0.9 + 120 = 9570.
        return std::nearbyint((inner - ui::toTwips(w.picButtons->width())) * 0.9) + 120;
    };
    // An expected value of -1 asks for the computed width. The two narrow windows both expect 6495
    // * 1.25 = 8118.75 twips, the least width, below which the strip and the list do not shrink.
    for (const Case c : {Case{10000, -1}, Case{12000, -1}, Case{7500, 6495 * 1.25}, Case{5000, 6495 * 1.25}}) {
        w.resize(ui::twips(c.innerWidth), ui::twipsY(6000));
        QCoreApplication::processEvents();
        // The last button's right edge must lie within the panel, otherwise its text would be cut
        // off. right() is the last pixel inside, hence the + 1.
        EXPECT_GE(w.picButtons->width(), w.cmdAction[0]->geometry().right() + 1);
        const double expected = c.expected < 0 ? wide(c.innerWidth) : c.expected;
        EXPECT_NEAR(ui::toTwips(w.tabFind->width()), expected, pixel) << c.innerWidth;
        EXPECT_NEAR(w.lvwSearch->Width(), expected, pixel) << c.innerWidth;
        // The holder around the list is 60 twips wider than the list itself, in wide and narrow
        // windows alike.
        EXPECT_NEAR(ui::toTwips(w.picListview->width()), w.lvwSearch->Width() + 60, pixel) << c.innerWidth;
    }
    // The list fills the height above the status bar.
    w.resize(ui::twips(8580), ui::twipsY(7000));
    QCoreApplication::processEvents();
    // The height starts from the outer frame, title bar included. A frame of 7400 twips and a
    // status bar of 375 give 7400 - 3120 - 375 - 425 = 3480.
    const double expected = ui::toTwipsY(w.frameGeometry().height()) - 3120 - ui::toTwipsY(w.stbFind->height()) - 425;
    EXPECT_NEAR(w.lvwSearch->Height(), expected, 2 * pixel);
}

TEST_F(SearchWindowTest, NewSearchClearsResultsAndCriteriaButNotThePreviewOrTheTab)
{
    addNote(user, QStringLiteral("walk"), QStringLiteral("a long walk"));
    frmSearch& w = open();
    click(w.chkPreviewResults);
    search(QStringLiteral("walk"));
    // Without results there would be nothing to clear, and the later check for an empty list would
    // pass for the wrong reason.
    ASSERT_GT(count(), 0);
    chooseScope(QStringLiteral("Goals"));
    clickTab(2);
    for (int i = 0; i < 2; ++i) {
        click(w.chkUseDates[i]);
        // Each control is moved away from its starting value, so that every reset checked below is
        // a real change.
        w.cboOperator[i]->setCurrentIndex(2);
        w.cboDate[i]->SetDate(QDate(2020, 1, 1));
    }
    clickTab(3);
    click(w.chkGoals[0]);
    click(w.chkGoals[1]);
    click(w.chkPublicUser);
    QTest::keyClicks(w.txtDueDateDays, QStringLiteral("3"));
    w.cboGoalStatuses->setCurrentIndex(1);
    w.cboPublicUserID->setCurrentIndex(1);

    click(w.cmdAction[1]);

    EXPECT_EQ(count(), 0);
    // The status text becomes empty here; it does not go back to the prompt shown when the window
    // opens.
    EXPECT_EQ(status(1), QString());
    EXPECT_EQ(status(3), QString());
    EXPECT_EQ(w.txtContaining->text(), QString());
    EXPECT_EQ(w.cboSearchItems->currentIndex(), 0);
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(w.chkUseDates[i]->isChecked());
        EXPECT_EQ(w.cboOperator[i]->currentIndex(), 0);
        // The dates return to today by the fixed clock, not to the last date entered.
        EXPECT_EQ(w.cboDate[i]->Date(), QDate(2026, 3, 10));
        EXPECT_FALSE(w.cboOperator[i]->isEnabled());
    }
    EXPECT_FALSE(w.chkGoals[0]->isChecked());
    EXPECT_FALSE(w.chkGoals[1]->isChecked());
    EXPECT_FALSE(w.chkPublicUser->isChecked());
    EXPECT_EQ(w.txtDueDateDays->text(), QString());
    EXPECT_EQ(w.cboGoalStatuses->currentIndex(), -1);
    EXPECT_EQ(w.cboPublicUserID->currentIndex(), -1);
    // The preview choice and the current tab are not criteria, so they stay: the third tab,
    // clicked last, is still chosen.
    EXPECT_TRUE(w.chkPreviewResults->isChecked());
    EXPECT_EQ(w.tabFind->SelectedIndex(), 3);
}

TEST_F(SearchWindowTest, EnterSearchesAndShowsTheTimeAndTheCount)
{
    addNote(user, QStringLiteral("one"), QStringLiteral("walk"));
    addNote(user, QStringLiteral("two"), QStringLiteral("sidewalk"));
    frmSearch& w = open();
    chooseScope(QStringLiteral("Sticky Notes"));
    type(QStringLiteral("walk"));
    // Return in the text box starts the search by itself, without a click on the button.
    QTest::keyClick(w.txtContaining, Qt::Key_Return);
    // Both notes match because the text may stand inside a word: "sidewalk" contains "walk". The
    // captions hold neither, so the matches come from the entries.
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(status(1), QStringLiteral("Finished Search...There were 2 matches"));
    EXPECT_EQ(status(3), QStringLiteral("Search Time: less than 1 second"));
    // The next typing replaces the text searched for.
    EXPECT_EQ(w.txtContaining->selectedText(), QStringLiteral("walk"));

    struct Case {
        const char* text;
        const char* status;
    };
    // One match and none have wordings of their own, so the cases narrow the search to the second
    // note and then to nothing.
    for (const Case c : {Case{"sidewalk", "Finished Search...There was 1 match"},
                         Case{"nothing", "Finished Search...There were no matches"}}) {
        type(QString::fromLatin1(c.text));
        QTest::keyClick(w.txtContaining, Qt::Key_Return);
        EXPECT_EQ(status(1), QString::fromLatin1(c.status)) << c.text;
    }
}

TEST_F(SearchWindowTest, ClosingAndOpeningAgainStartsAfresh)
{
    addNote(user, QStringLiteral("one"), QStringLiteral("walk"));
    open();
    search(QStringLiteral("walk"));
    ASSERT_EQ(count(), 1);
    // Unloads as if the user had closed the window, and the events are run so that it is gone
    // before the next open().
    win().Unload(ui::UnloadMode::User);
    QCoreApplication::processEvents();
    addDiary(QStringLiteral("Travel"), true);
    frmSearch& again = open();
    EXPECT_EQ(count(), 0);
    EXPECT_EQ(status(), QStringLiteral("Define Search Criteria and Click Search Now"));
    // The diary was added while no window was open, so finding it shows that the scopes are read
    // anew and not kept from the first window.
    EXPECT_GE(again.cboSearchItems->findText(QStringLiteral("Travel")), 0);
}

TEST_F(SearchWindowTest, TypingWarmsTheSearchedTablesInShortSteps)
{
    for (int i = 0; i < 300; ++i)
        addDay(QStringLiteral("ddJournal"), QDate(2000, 1, 1).addDays(i).toString(Qt::ISODate),
               QString(3000, QLatin1Char('x')));
    frmSearch& w = open();
    // The window raised the page cache for the tables it reads.
    EXPECT_EQ(db().scalar(QStringLiteral("PRAGMA cache_size")).toLong(), -256 * 1024);
    // The layer holds the cache at its ceiling whatever is asked.
    EXPECT_EQ(db().setPageCacheBytes(qint64(1) << 32), db::Database::kMaxPageCacheBytes);
    EXPECT_EQ(db().setPageCacheBytes(64 * 1024 * 1024), 64 * 1024 * 1024);
    // Puts the cache back to the ceiling, since the check before it made it smaller.
    db().setPageCacheBytes(db::Database::kMaxPageCacheBytes);
    EXPECT_FALSE(w.Warmer().IsRunning());
    QTest::keyClicks(w.txtContaining, QStringLiteral("w"));
    // Still running right after the key press: the reading is done in steps from the event loop,
    // so typing does not wait for it.
    EXPECT_TRUE(w.Warmer().IsRunning());
    // The limit on the rounds makes a warmer that never finishes fail the next check instead of
    // hanging the test run.
    for (int spins = 0; spins < 10000 && !w.Warmer().IsDone(); ++spins) QCoreApplication::processEvents();
    EXPECT_TRUE(w.Warmer().IsDone());
    EXPECT_FALSE(w.Warmer().IsRunning());
    EXPECT_TRUE(w.Warmer().Tables().contains(QStringLiteral("ddJournal")));
    EXPECT_TRUE(w.Warmer().Tables().contains(QStringLiteral("ddNotebook")));
    EXPECT_GT(w.Warmer().Steps(), 0);
}

TEST_F(SearchWindowTest, TheMainWindowsSearchCommandShowsOneWindow)
{
    ui::CommandBarTool* tool = main->abMainCoolbar->FindTool(QStringLiteral("mnuSearch"));
    ASSERT_NE(tool, nullptr);
    // The bar's Click signal is emitted directly, which runs the main window's handler without
    // needing the tool's place on screen.
    emit main->abMainCoolbar->Click(tool, 0);
    QCoreApplication::processEvents();
    frmSearch* first = ui::loadedInstance<frmSearch>();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->windowTitle(), QStringLiteral("Search Quillory"));
    // Again while it is shown: the same window, restored, results kept.
    addNote(user, QStringLiteral("n"), QStringLiteral("walk"));
    // The note was added after the window opened and is still found, since the tables are read
    // when the search runs.
    search(QStringLiteral("walk"));
    first->SetWindowState(ui::vbMinimized);
    emit main->abMainCoolbar->Click(tool, 0);
    QCoreApplication::processEvents();
    // The same pointer and a count still at 1 show that the command brought back the existing
    // window, without loading a new one or clearing its results.
    EXPECT_EQ(ui::loadedInstance<frmSearch>(), first);
    EXPECT_EQ(first->WindowState(), ui::vbNormal);
    EXPECT_EQ(count(), 1);
}
