/*
 * Tests the public diary panel inside a real main window. Rows are inserted straight into
 * PUBLIC_DIARY, open() switches to the panel, and simulated mouse and key input then acts on the
 * list's active pane. The results are read back from the list, the text box, the toolbar, the
 * recorded messages and sounds, the error log or the table itself. An item is tied to its row by
 * its tag, the EntryID as text, so tests find items by key and not by position. The members list
 * and box are filled by open(), so the helpers that use them work only after it.
 */
#include "core/modDeclarationsForms.h"
#include "core/modDeclarationsText.h"
#include "editor/frmRTF.h"
#include "panels/ListPanel.h"
#include "platform/db/Recordset.h"
#include "platform/ui/ColumnHeader.h"
#include "platform/ui/CommandBarBand.h"
#include "platform/ui/ListItem.h"
#include "platform/ui/ListItems.h"
#include "platform/ui/ListView.h"
#include "platform/ui/RichTextBox.h"
#include "support/ColumnWidths.h"
#include "support/BarButtons.h"
#include "support/MainWindowFixture.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QStyle>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTreeView>
#include <QtTest>

namespace {

// The text goes in unescaped, so it must hold no braces or backslashes, which RTF would read as
// markup. The space after the last \f0 ends that control word and is not part of the text; without
// it a text starting with a digit would run into the font number.
QString rtfOf(const QString& text)
{
    return QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0 ") + text + "}";
}

// The public diary panel in the main window, ann logged in, bob beside her;
// the pseudo-account 999 has a USERS row, so that only the panel's own rule
// keeps its entries out.
class PublicPanelTest : public MainWindowFixture {
protected:
    // The base set-up comes first because the rest uses the database, the options and the main
    // window. Deletes ask and sounds are on by default here, so both can be observed; a test that
    // wants otherwise changes the option itself.
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        other = addAccount({QStringLiteral("bob")});
        gDBC->Database()->execute(QStringLiteral("INSERT INTO USERS (UserID, UserName) VALUES (999, 'defaults')"));
        gUserOptions->ConfirmDeletes(true);
        gUserOptions->EnableSounds(true);
        // The expected column widths are shares of this value: 0.63 * 3000 = 1890 and 0.4 * 3000 =
        // 1200.
        gUserOptions->SplitPublicV(3000);
        main->resize(1000, 700);
        main->show();
    }

    void TearDown() override
    {
        // Runs before the base teardown, while what the fixture set up is still there.
        unloadOtherForms();
        MainWindowFixture::TearDown();
    }

    // Stores the text twice, as RTF in DiaryEntry and plain in CleanText, and returns the new
    // EntryID. The author is not checked against USERS, which lets a test add an orphan; a null
    // value for created gives an undated entry. The panel does not learn of the row until it reads
    // again.
    qint64 addEntry(long author, const QString& text, const db::Value& created = QDateTime(QDate(2026, 2, 3),
                                                                                            QTime(9, 30)))
    {
        gDBC->Database()->execute(QStringLiteral("INSERT INTO PUBLIC_DIARY (UserID, DiaryEntry, CleanText, "
                                                 "DateCreated) VALUES (?, ?, ?, ?)"),
                                  {author, rtfOf(text), text, created});
        return gDBC->Database()->lastInsertId();
    }

    // Shows the panel as the main window does.
    void open()
    {
        // The panel object gPublic must exist once the window has changed over. A failed assertion
        // leaves only this helper, not the calling test.
        change(5);
        ASSERT_TRUE(gPublic);
        list = main->lvwPublic;
        box = main->rtfPublic;
        // Lets pending layout work finish, so that row positions asked for afterwards are those on
        // the screen.
        QCoreApplication::processEvents();
    }

    QAbstractItemView* pane() const { return list->ActivePane(); }
    // List items count from 1 and model rows from 0, so item 1 is row 0. The point is in viewport
    // coordinates, which is why mouse events are sent to the viewport and not to the pane.
    QPoint rowPoint(int index) const { return pane()->visualRect(pane()->model()->index(index - 1, 0)).center(); }
    // Gives null when no item carries the tag; tests use that to show that an entry is not listed.
    ui::ListItem* itemOfTag(qint64 id) const { return list->FindItem(QString::number(id), ui::lvwTag); }
    void click(qint64 id)
    {
        ui::ListItem* item = itemOfTag(id);
        ASSERT_NE(item, nullptr) << id;
        QTest::mouseClick(pane()->viewport(), Qt::LeftButton, {}, rowPoint(item->Index()));
    }
    // Each row as "name|date" in list order, so one comparison covers content and sorting. An
    // undated entry of bob's reads "bob|".
    QStringList rows() const
    {
        QStringList texts;
        for (int i = 1; i <= list->ListItems().Count(); ++i) {
            const ui::ListItem* item = list->ListItems().Item(i);
            texts << item->Text() + "|" + item->SubItems(1);
        }
        return texts;
    }
    QString selectedTag() const { return list->SelectedItem() ? list->SelectedItem()->Tag() : QString(); }
    // Counts the whole table, including rows that the panel leaves out of its list.
    qint64 entries() const
    {
        return gDBC->Database()->scalar(QStringLiteral("SELECT COUNT(*) FROM PUBLIC_DIARY")).toLong();
    }
    // The Cut tool is read as the sign for the edit tools.
    bool editToolsOn() const { return main->abMainCoolbar->Tool(QStringLiteral("mnuCut"))->Enabled(); }
    QString errorLog() const { return readFile(QStringLiteral("error.log")); }

    long other = 0;
    ui::ListView* list = nullptr;
    ui::RichTextBox* box = nullptr;
};

TEST_F(PublicPanelTest, ListsEveryAccountsEntriesButNeitherDefaultsNorOrphans)
{
    // The entries go in out of their expected order: bob's dated one first, ann's next and bob's
    // undated one last. The expected list therefore cannot come about by insertion order.
    const qint64 bobs = addEntry(other, QStringLiteral("Bob's day"), QDateTime(QDate(2026, 1, 7), QTime(0, 0)));
    const qint64 anns = addEntry(user, QStringLiteral("Ann's day"));
    addEntry(999, QStringLiteral("A default row"));
    addEntry(4242, QStringLiteral("An orphan"));
    const qint64 undated = addEntry(other, QStringLiteral("No date"), db::Value());
    open();

    // Equal names keep the order the entries were read in (an empty date first).
    const QString annsDate = modDeclarations::FormatGeneralDate(QDateTime(QDate(2026, 2, 3), QTime(9, 30)));
    // Bob's entry was stored with midnight as its time, and the expected text is built from the
    // date alone, so both must format alike.
    const QString bobsDate = modDeclarations::FormatGeneralDate(QDate(2026, 1, 7));
    EXPECT_EQ(rows(), (QStringList{"ann|" + annsDate, "bob|", "bob|" + bobsDate}));
    EXPECT_EQ(itemOfTag(bobs)->Text(), "bob");
    EXPECT_EQ(itemOfTag(undated)->SubItems(1), "");
    // The first of the sorted list is chosen and shown.
    EXPECT_EQ(selectedTag(), QString::number(anns));
    EXPECT_EQ(box->Text(), "Ann's day");
    EXPECT_TRUE(gPublic->DataPresent());
    EXPECT_TRUE(editToolsOn());
    // What the panel hands out is the RTF, not the plain text.
    EXPECT_EQ(gPublic->OutputText(), box->TextRTF());

    ASSERT_EQ(list->ColumnHeaders().Count(), 2);
    EXPECT_EQ(list->ColumnHeaders().Item(1)->Text(), "UserName");
    EXPECT_EQ(list->ColumnHeaders().Item(2)->Text(), "Date Created");
    EXPECT_TRUE(WidthKeptOrGrown(list->ColumnHeaders().Item(1)->Width(), 0.63 * 3000));
    EXPECT_TRUE(WidthKeptOrGrown(list->ColumnHeaders().Item(2)->Width(), 0.4 * 3000));
    EXPECT_EQ(list->ColumnHeaders().Item(1)->Alignment(), ui::lvwColumnLeft);
    EXPECT_EQ(list->ColumnHeaders().Item(2)->Alignment(), ui::lvwColumnRight);
    EXPECT_EQ(list->ColumnHeaders().Item(1)->Icon(), "sort_a");
    EXPECT_EQ(list->View(), ui::lvwReport);
    EXPECT_FALSE(list->MultiSelect());
    EXPECT_FALSE(list->HideSelection());
    EXPECT_EQ(list->OLEDragMode(), ui::oleDragAutomatic);

    // A header click sorts by that column: the names' order turns.
    QHeaderView* header = static_cast<QTreeView*>(pane())->header();
    // The click lands ten pixels inside the first section, at half the header's height.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(0) + 10, header->height() / 2));
    // Only the ends are checked: items 2 and 1 are now both bob's, and their order between
    // themselves is not at issue here.
    EXPECT_EQ(list->ListItems().Item(1)->Text(), "bob");
    EXPECT_EQ(list->ListItems().Item(3)->Text(), "ann");
}

// At a new account's splitter width the list's columns show their captions
// and its entries' names whole, with or without entries.
TEST_F(PublicPanelTest, TheListShowsItsCaptionsAndNamesWhole)
{
    // Set before open(), so the panel is shown with this width from the start.
    gUserOptions->SplitPublicV(1800);
    for (bool entries : {false, true}) {
        SCOPED_TRACE(entries);
        if (entries) {
            addEntry(other, QStringLiteral("From bob"));
            // Moves to another panel first, so that the change in open() is again a switch to this
            // one.
            change(1);
        }
        open();
        auto* report = qobject_cast<QTreeView*>(pane());
        ASSERT_NE(report, nullptr);
        QHeaderView* header = report->header();
        // The caption has this margin on both sides, hence twice the margin below: a caption 90
        // pixels wide with a margin of 4 needs a section of at least 98.
        const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        for (int column = 0; column < header->count(); ++column) {
            const QString caption = header->model()->headerData(column, Qt::Horizontal).toString();
            SCOPED_TRACE(caption.toStdString());
            EXPECT_LE(header->fontMetrics().horizontalAdvance(caption) + 2 * margin, header->sectionSize(column));
        }
        EXPECT_LE(header->length(), report->viewport()->width()) << "every column in sight";
        // In the round without entries there are no rows and only the captions are checked.
        for (int row = 0; row < report->model()->rowCount(); ++row) {
            const QModelIndex name = report->model()->index(row, 0);
            EXPECT_LE(report->fontMetrics().horizontalAdvance(name.data().toString()), report->visualRect(name).width());
        }
    }
}

TEST_F(PublicPanelTest, WithNothingToListTheListAndTheBoxAreEmptyAndTheEditToolsOff)
{
    addEntry(999, QStringLiteral("A default row"));
    addEntry(4242, QStringLiteral("An orphan"));
    // The box and the tool start in the opposite state, so the checks show that the panel cleared
    // them and not that they were never set.
    main->rtfPublic->SetText(QStringLiteral("left over"));
    main->abMainCoolbar->Tool(QStringLiteral("mnuCut"))->SetEnabled(true);
    open();
    EXPECT_EQ(list->ListItems().Count(), 0);
    EXPECT_EQ(box->Text(), "");
    EXPECT_FALSE(gPublic->DataPresent());
    EXPECT_FALSE(editToolsOn());

    // The last entry deleted by its author empties both again.
    const qint64 anns = addEntry(user, QStringLiteral("Ann's day"));
    // The row was inserted behind the panel's back, so the list has to be read again. Ann's entry
    // is then the only item and is chosen, which is why the Delete key below needs no click first.
    gPublic->RefreshData();
    ASSERT_NE(itemOfTag(anns), nullptr);
    EXPECT_EQ(box->Text(), "Ann's day");
    // Deletes are confirmed in this fixture; this is the answer waiting for the question.
    // Afterwards the list is empty although the default row and the orphan are still in the table.
    hook_.answers = {ui::vbYes};
    QTest::keyClick(pane(), Qt::Key_Delete);
    EXPECT_EQ(list->ListItems().Count(), 0);
    EXPECT_EQ(box->Text(), "");
    EXPECT_FALSE(editToolsOn());
}

TEST_F(PublicPanelTest, AClickShowsTheEntryWhichTypingCannotChange)
{
    const qint64 anns = addEntry(user, QStringLiteral("Ann's day"));
    const qint64 bobs = addEntry(other, QStringLiteral("Bob's day"));
    open();
    // Opening chose ann's entry, the first in the list, so this click is a real change of
    // selection.
    click(bobs);
    EXPECT_EQ(selectedTag(), QString::number(bobs));
    EXPECT_EQ(box->Text(), "Bob's day");
    // A double click opens nothing.
    QTest::mouseDClick(pane()->viewport(), Qt::LeftButton, {}, rowPoint(itemOfTag(bobs)->Index()));
    EXPECT_TRUE(hook_.modalForms.empty());
    EXPECT_EQ(entries(), 2);

    // The focus and a click into the text come first so that the keys reach the box. Letters,
    // Backspace and Delete try both adding and removing text.
    box->setFocus();
    QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::keyClicks(box, QStringLiteral("xyz"));
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClick(box, Qt::Key_Delete);
    EXPECT_EQ(box->Text(), "Bob's day");
    // Going to another entry and back reads the stored text.
    click(anns);
    click(bobs);
    EXPECT_EQ(box->Text(), "Bob's day");
    // The table is read too, so an edit that was written but not shown would be noticed.
    EXPECT_EQ(gDBC->Database()->scalar(QStringLiteral("SELECT CleanText FROM PUBLIC_DIARY WHERE EntryID = ?"), {bobs})
                  .asText(),
              "Bob's day");

    // An item whose entry is not among the rows read: the box keeps what it
    // showed, the failure is only logged.
    ui::ListItem* ann = itemOfTag(anns);
    // The tag is swapped for an ID that no row has; the click then finds the item under that tag
    // while the panel finds no entry for it. The 999 expected in the log is the error's number,
    // not the pseudo-account.
    ASSERT_NE(ann, nullptr);
    ann->SetTag(QStringLiteral("987654"));
    click(987654);
    EXPECT_EQ(box->Text(), "Bob's day");
    EXPECT_TRUE(hook_.messages.empty());
    EXPECT_TRUE(errorLog().contains(QStringLiteral("Source: clsPublic.lvwPublic_ItemClick")));
    EXPECT_TRUE(errorLog().contains(QStringLiteral("Err.number: 999")));
}

TEST_F(PublicPanelTest, TheDeleteKeyDeletesOnlyTheAuthorsOwnEntry)
{
    const QString refused = QStringLiteral("Only the author of this entry can delete it.");
    // The flag own decides the author of the target; the entry that stays always belongs to the
    // other account. The refusal case queues no answer because no question is expected.
    const struct {
        const char* name;
        bool own;
        std::deque<int> answers;
        bool gone;
        int messages;  // the confirmation or the refusal
    } cases[] = {
        {"own, confirmed", true, {ui::vbYes}, true, 1},
        {"own, not confirmed", true, {ui::vbNo}, false, 1},
        {"another author's", false, {}, false, 1},
    };
    open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each round starts from an empty table, so afterwards it holds one entry if the target
        // went and two if not.
        gDBC->Database()->execute(QStringLiteral("DELETE FROM PUBLIC_DIARY"));
        const qint64 keep = addEntry(c.own ? other : user, QStringLiteral("Stays"));
        const qint64 target = addEntry(c.own ? user : other, QStringLiteral("Target"));
        gPublic->RefreshData();
        // The click matters when the target is bob's: ann's entry sorts first and would otherwise
        // be the chosen one.
        click(target);
        ASSERT_EQ(selectedTag(), QString::number(target));
        // Cleared just before the key press, so that what is counted below comes from the delete
        // alone.
        hook_.messages.clear();
        hook_.sounds.clear();
        hook_.answers = c.answers;
        QTest::keyClick(pane(), Qt::Key_Delete);

        EXPECT_EQ(entries(), c.gone ? 1 : 2);
        EXPECT_EQ(itemOfTag(target) == nullptr, c.gone);
        ASSERT_EQ(static_cast<int>(hook_.messages.size()), c.messages);
        if (c.own) {
            EXPECT_EQ(hook_.messages[0].title, "Confirm Deletion");
        } else {
            EXPECT_EQ(hook_.messages[0].prompt, refused);
            EXPECT_EQ(hook_.messages[0].style, ui::vbExclamation | ui::vbOKOnly);
            EXPECT_EQ(hook_.messages[0].title, "No Permission to Delete");
        }
        // A sound is played exactly when the entry went, not on a "no" or a refusal.
        EXPECT_EQ(hook_.sounds.empty(), !c.gone);
        if (c.gone) {
            EXPECT_EQ(hook_.sounds, std::vector<QString>{modDeclarations::SoundFile(modDeclarations::SoundDelete)});
            // The list was read again: the remaining entry is chosen and shown.
            EXPECT_EQ(selectedTag(), QString::number(keep));
            EXPECT_EQ(box->Text(), "Stays");
        }
    }

    // With confirmations off the author's entry goes at once; another
    // author's is still refused.
    gUserOptions->ConfirmDeletes(false);
    gDBC->Database()->execute(QStringLiteral("DELETE FROM PUBLIC_DIARY"));
    const qint64 bobs = addEntry(other, QStringLiteral("Bob's"));
    const qint64 anns = addEntry(user, QStringLiteral("Ann's"));
    // Passing an ID asks for that entry to be chosen after the reading.
    gPublic->RefreshData(anns);
    hook_.messages.clear();
    QTest::keyClick(pane(), Qt::Key_Delete);
    EXPECT_TRUE(hook_.messages.empty());
    EXPECT_EQ(itemOfTag(anns), nullptr);
    EXPECT_EQ(selectedTag(), QString::number(bobs));
    // The first delete left bob's entry as the chosen one, so the same key now meets another
    // author's entry. It is refused although confirmations are off, and one row remains.
    QTest::keyClick(pane(), Qt::Key_Delete);
    ASSERT_EQ(hook_.messages.size(), 1u);
    EXPECT_EQ(hook_.messages[0].prompt, refused);
    EXPECT_EQ(entries(), 1);
}

TEST_F(PublicPanelTest, AnEntryGoneSinceTheListWasReadIsReportedOnce)
{
    const qint64 anns = addEntry(user, QStringLiteral("Ann's day"));
    open();
    // Removes the row but not its list item, which stays chosen.
    gDBC->Database()->execute(QStringLiteral("DELETE FROM PUBLIC_DIARY WHERE EntryID = ?"), {anns});
    QTest::keyClick(pane(), Qt::Key_Delete);
    // Confirmations are on, yet the only message is the failure: the missing row is noticed before
    // the user is asked. It must not be mistaken for another author's entry either.
    ASSERT_EQ(hook_.messages.size(), 1u);
    EXPECT_TRUE(hook_.messages[0].prompt.contains(QStringLiteral(" deleting the record from the database.")))
        << hook_.messages[0].prompt.toStdString();
    EXPECT_FALSE(hook_.messages[0].prompt.contains(QStringLiteral("Only the author")));
    const QString log = errorLog();
    EXPECT_TRUE(log.contains(QStringLiteral("Err.number: 99 Err.description: Could not find the record in the current "
                                            "set to delete it. Source: clsPublic.DeleteEntry")))
        << log.toStdString();
    EXPECT_TRUE(hook_.sounds.empty());
}

TEST_F(PublicPanelTest, TheRightButtonOpensThePublicDiaryMenuOnThePress)
{
    const qint64 anns = addEntry(user, QStringLiteral("Ann's day"));
    const qint64 bobs = addEntry(other, QStringLiteral("Bob's day"));
    open();
    // Press and release are sent separately, with the spy connected before both, to tell which of
    // them opens the menu.
    QSignalSpy shown(main->abMainCoolbar, &ui::CommandBar::PopupShown);
    const QPoint at = rowPoint(itemOfTag(bobs)->Index());
    QTest::mousePress(pane()->viewport(), Qt::RightButton, {}, at);
    ASSERT_EQ(shown.count(), 1) << "shown on the press";
    EXPECT_EQ(shown.at(0).at(0).value<ui::CommandBarBand*>()->Name(), "popupRightGeneral");
    QTest::mouseRelease(pane()->viewport(), Qt::RightButton, {}, at);
    EXPECT_EQ(shown.count(), 1) << "not again on the release";

    // Its delete acts on the chosen entry, under the author rule.
    click(bobs);
    // The same point serves again, since bob's item has not moved. Ann is logged in and the chosen
    // entry is bob's, so the menu's delete must be refused and both rows stay.
    QTest::mousePress(pane()->viewport(), Qt::RightButton, {}, at);
    QTest::mouseRelease(pane()->viewport(), Qt::RightButton, {}, at);
    ASSERT_TRUE(clickPopupItem(main->abMainCoolbar->ActivePopup(), QStringLiteral("mnuRightDelete")));
    ASSERT_EQ(hook_.messages.size(), 1u);
    EXPECT_EQ(hook_.messages[0].title, "No Permission to Delete");
    EXPECT_EQ(entries(), 2);
    EXPECT_NE(itemOfTag(anns), nullptr);
}

// An unknown ID clears the selection and leaves the shown text as it was.
TEST_F(PublicPanelTest, NavigateToShowsTheEntryOfAnIdAndAnUnknownOneSelectsNone)
{
    addEntry(user, QStringLiteral("Ann's day"));
    const qint64 bobs = addEntry(other, QStringLiteral("Bob's day"));
    open();
    gPublic->NavigateTo(static_cast<long>(bobs));
    EXPECT_EQ(selectedTag(), QString::number(bobs));
    EXPECT_EQ(box->Text(), "Bob's day");

    // The table holds two rows, the later one bob's, so an ID 1000 higher belongs to none.
    gPublic->NavigateTo(static_cast<long>(bobs + 1000));
    EXPECT_EQ(selectedTag(), QString());
    EXPECT_EQ(box->Text(), "Bob's day");
    EXPECT_TRUE(hook_.messages.empty());
}

TEST_F(PublicPanelTest, AnAddedEntryIsListedUnderItsAuthorChosenAndShown)
{
    // Dated before the entry added below, so ann's two come first in date order and bob's third;
    // the added one must have index 2.
    addEntry(user, QStringLiteral("Ann's first"), QDateTime(QDate(2026, 1, 1), QTime(8, 0)));
    addEntry(other, QStringLiteral("Bob's day"));
    open();
    // Listed after ann's first entry, so not the item a plain reload chooses.
    gPublic->AddManualEntry(RichTextClip{rtfOf(QStringLiteral("Ann's second"))},
                            QDateTime(QDate(2026, 3, 1), QTime(10, 0)));
    // The panel call is not used for the new key, so it is taken as the highest one among ann's
    // entries.
    const qint64 added =
        gDBC->Database()->scalar(QStringLiteral("SELECT MAX(EntryID) FROM PUBLIC_DIARY WHERE UserID = ?"), {user})
            .toLong();
    ASSERT_NE(itemOfTag(added), nullptr);
    EXPECT_EQ(itemOfTag(added)->Text(), "ann");
    EXPECT_EQ(itemOfTag(added)->Index(), 2);
    EXPECT_EQ(selectedTag(), QString::number(added));
    EXPECT_EQ(box->Text(), "Ann's second");
    EXPECT_TRUE(editToolsOn());
    EXPECT_EQ(ui::loadedInstance<frmRTF>(), nullptr) << "the conversion window is unloaded";

    // Dropped items from the side bar's public diary item make one entry.
    gPublic->AddManualEntry(QStringList{QStringLiteral("One"), QStringLiteral("Two")}, QDate(2026, 3, 2));
    // Three entries were there before, and the two dropped items add one, not two. Their texts are
    // joined by four line breaks, which leaves three blank lines between them.
    EXPECT_EQ(list->ListItems().Count(), 4);
    EXPECT_TRUE(box->Text().startsWith("One\r\n\r\n\r\n\r\nTwo")) << box->Text().toStdString();
}

// A list panel of the public diary's description whose width is set here.
class WidthPanel : public ListPanel {
public:
    explicit WidthPanel(double width) : ListPanel(clsPublic::ListDescription()), width_(width) {}

protected:
    // Replaces the width the panel would otherwise work with, so that a test can try values
    // directly.
    double PanelWidth() const override { return width_; }
    // No rows are wanted: only the column headers are looked at.
    std::unique_ptr<db::Recordset> OpenRows() override { return nullptr; }

private:
    double width_;
};

TEST_F(PublicPanelTest, AStoredSplitterOfNothingGivesTheDefaultWidthAndNoWidthNarrowColumns)
{
    // The options read a stored 0 as the default position.
    gUserOptions->SplitPublicV(0);
    open();
    // The expected widths use the value the option gives back, not the 0 that was stored.
    EXPECT_TRUE(WidthKeptOrGrown(list->ColumnHeaders().Item(1)->Width(), 0.63 * gUserOptions->SplitPublicV()));
    EXPECT_TRUE(WidthKeptOrGrown(list->ColumnHeaders().Item(2)->Width(), 0.4 * gUserOptions->SplitPublicV()));

    // Zero, a negative width and 0.4 give both columns 800; a width of 1 already gives the shares
    // 0.63 and 0.4. For 2500 they are 0.63 * 2500 = 1575 and 0.4 * 2500 = 1000.
    const struct {
        double width;
        double first, second;
    } cases[] = {{0, 800, 800}, {0.4, 800, 800}, {-20, 800, 800}, {1, 0.63, 0.4}, {2500, 1575, 1000}};
    for (const auto& c : cases) {
        ui::ListView view;
        // A list seen for the first time keeps its own widths.
        view.SetName(QStringLiteral("lvwWidths") + QString::number(c.width));
        // Declared after the view, so it is destroyed first and does not outlive the list it is
        // attached to.
        WidthPanel panel(c.width);
        // The list is attached before MyInitialize, after which the two columns must be there.
        panel.Attach(&view, nullptr);
        panel.MyInitialize();
        ASSERT_EQ(view.ColumnHeaders().Count(), 2) << c.width;
        // The tolerance is wider than the columns expected for a width of 1, so that case mainly
        // tells the shares from the fallback of 800.
        EXPECT_NEAR(view.ColumnHeaders().Item(1)->Width(), c.first, 16.0) << c.width;
        EXPECT_NEAR(view.ColumnHeaders().Item(2)->Width(), c.second, 16.0) << c.width;
        EXPECT_EQ(view.ColumnHeaders().Item(2)->Alignment(), ui::lvwColumnRight) << c.width;
    }
}

} // namespace
