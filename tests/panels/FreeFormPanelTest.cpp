/*
 * Drives the main window's free-form diary panel through real mouse and key events, then checks
 * the editor, the tree, the tool states, the recorded messages and the database rows. The fixture
 * first writes a diary, its entry table and its stored tree by SQL. After that, open() shows the
 * panel and sets the tree and box pointers that click(), type() and the other view helpers use, so
 * it has to run before them. A save is usually provoked by clicking another node or changing
 * panel, and its result is then read straight from the table. Failing saves and reads are produced
 * with database triggers or a renamed table.
 */
#include "core/modDeclarationsText.h"
#include "editor/clsEditBot.h"
#include "platform/db/Recordset.h"
#include "platform/ui/OleColor.h"
#include "platform/ui/RichTextBox.h"
#include "platform/ui/TreeNodes.h"
#include "platform/ui/TreeView.h"
#include "support/AutoCorrectOn.h"
#include "support/BarButtons.h"
#include "support/MainWindowFixture.h"
#include "support/QueuedTyping.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QtTest>

namespace {

// Each line reads parent key, comma, name, bar, own key, and the root has an empty parent. A
// trailing % marks an item that can hold an entry and is not part of its name: "Ch1,Roses%|Ch2"
// becomes the leaf Ch2 named Roses under Ch1, while "R1,Tools|Ch4" is a folder even though it has
// no children.
const QString kGardenTree = QStringLiteral(",Garden|R1\r\n"
                                           "R1,Beds|Ch1\r\n"
                                           "Ch1,Roses%|Ch2\r\n"
                                           "Ch1,Tulips%|Ch3\r\n"
                                           "R1,Tools|Ch4\r\n"
                                           "R1,Ideas%|Ch5\r\n");

// The text goes into the RTF unescaped, so a caller must not pass braces or backslashes: they
// would be read as RTF control characters.
QString rtfOf(const QString& text)
{
    return QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0 ") + text + "}";
}

// Only the fixed wording of the two messages; messagesWith() looks for it inside the whole prompt,
// so a prompt may say more around it.
const QString kUpdateMessage = QStringLiteral("There was an error updating the changes to this record.");
const QString kReadMessage = QStringLiteral("There was an error reading the data from the database.");

// Ann's free-form diary "Garden" with its own table and a stored tree:
//   Garden (R1)
//     Beds (Ch1): Roses (Ch2), Tulips (Ch3)
//     Tools (Ch4)
//     Ideas (Ch5)
// shown in the main window's free-form panel.
class FreeFormPanelTest : public MainWindowFixture {
protected:
    // The base fixture comes first because the database, the user and the main window used here
    // belong to it. The window is sized and shown because click() aims at on-screen rectangles.
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        garden = addFreeFormDiary(QStringLiteral("Garden"), QStringLiteral("ffGarden"), kGardenTree);
        // This colour differs from the system window colour, from addRow()'s 0x00E0FFFF and from
        // the template's 0x00FFEECC, so a colour check tells which source the editor took it from.
        gUserOptions->DefaultBackColor(0x00CCEEFF);
        main->resize(1000, 700);
        main->show();
    }

    void TearDown() override
    {
        unloadOtherForms();
        MainWindowFixture::TearDown();
    }

    db::Database& database() { return *gDBC->Database(); }

    // Writes the manager row, an empty entry table copied from the free-form template table, and
    // the tree text. Without an id the DiaryID is bound as null and the database picks the number;
    // with one, as in the 40000 test, that number is used.
    long addFreeFormDiary(const QString& name, const QString& table, const QString& tree,
                          std::optional<long> id = std::nullopt)
    {
        database().execute(QStringLiteral("INSERT INTO DIARY_MANAGER (DiaryID, UserID, DiaryName, TableName, "
                                          "DailyDiary, DeletedIs) VALUES (?, ?, ?, ?, 0, 0)"),
                           {id ? db::Value(static_cast<qint64>(*id)) : db::Value(), user, name, table});
        // Read before the next insert, which would replace the last inserted ID with that of the
        // tree row.
        const long diary = static_cast<long>(database().lastInsertId());
        database().copyTableStructure(QStringLiteral("Diary_Template_FreeForm"), table);
        database().execute(QStringLiteral("INSERT INTO DIARY_TREE_STRUCTURE (DiaryID, TreeData) VALUES (?, ?)"),
                           {static_cast<qint64>(diary), tree});
        // The rows were written by SQL behind the manager's back, so it has to enumerate the
        // diaries again, and only once the table and the tree exist.
        gDiaryMgr->EnumerateDiaries(true);
        return diary;
    }

    // The diary's default template.
    void giveTemplate(long diary, const QString& text, qint32 backColor)
    {
        database().execute(QStringLiteral("INSERT INTO TEMPLATES (UserID, TemplateCaption, TemplateEntry, BackColor, "
                                          "PendingDelete) VALUES (?, 'Plan', ?, ?, 0)"),
                           {user, rtfOf(text), backColor});
        // The last inserted ID is still the template's here, because arguments are evaluated
        // before the UPDATE runs. Putting another insert between the two statements would link the
        // wrong template.
        database().execute(QStringLiteral("UPDATE DIARY_MANAGER SET DefaultTemplateID = ? WHERE DiaryID = ?"),
                           {database().lastInsertId(), static_cast<qint64>(diary)});
        gDiaryMgr->EnumerateDiaries(true);
    }

    // Puts an entry into the table without the panel, as if saved earlier: DiaryEntry gets the
    // RTF, CleanText the bare text, and both dates the same string. Returns the new row's ID,
    // which NavigateTo() takes. The table name is pasted into the SQL because a name cannot be
    // bound as a parameter.
    qint64 addRow(const QString& key, const QString& nodeText, const QString& text,
                  const QString& updated = QStringLiteral("1/2/2026 9:00:00 AM"), qint32 back = 0x00E0FFFF,
                  const QString& table = QStringLiteral("ffGarden"))
    {
        database().execute(QStringLiteral("INSERT INTO \"%1\" (NodeKey, NodeText, DiaryEntry, CleanText, BackColor, "
                                          "DateCreated, DateUpdated) VALUES (?, ?, ?, ?, ?, ?, ?)")
                               .arg(table),
                           {key, nodeText, rtfOf(text), text, back, updated, updated});
        return database().lastInsertId();
    }

    // Shows the panel as the side bar does.
    void open(long diary = 0)
    {
        // Zero stands for the Garden diary, since a default argument cannot name a member of the
        // object.
        if (diary == 0) diary = garden;
        gConductor->CurrentDiaryID(diary);
        change(8, diary);
        // A failed ASSERT leaves only this helper, not the calling test, so tree and box would
        // keep their earlier values, which are null on the first call.
        ASSERT_TRUE(gFreeForm);
        tree = main->tvwFreeForm;
        box = main->rtfFreeForm;
        QCoreApplication::processEvents();
    }

    // Goes from key to widget item by way of the name: "Ch2" gives "Roses", and the widget is
    // searched for that text at every depth. With two nodes of the same name the first match would
    // be returned, so names within a test tree have to be unique.
    QTreeWidgetItem* itemOf(const QString& key) const
    {
        const QString text = tree->Nodes().Item(key)->Text();
        const QList<QTreeWidgetItem*> found =
            tree->Widget()->findItems(text, Qt::MatchExactly | Qt::MatchRecursive, 0);
        return found.isEmpty() ? nullptr : found.first();
    }
    // A click on the node's label, as the user gives it.
    void click(const QString& key)
    {
        QTreeWidgetItem* item = itemOf(key);
        ASSERT_NE(item, nullptr) << key.toStdString();
        // Scrolling also expands collapsed parents. Without it a hidden node has an empty
        // rectangle and the click would miss it, and the rectangle must be read afterwards because
        // scrolling moves it.
        tree->Widget()->scrollToItem(item);
        QTest::mouseClick(tree->Widget()->viewport(), Qt::LeftButton, {},
                          tree->Widget()->visualItemRect(item).center());
        QCoreApplication::processEvents();
    }
    // Ctrl+End puts the caret behind the existing text, so typing appends: an entry "Bulbs" with "
    // in pots" typed becomes "Bulbs in pots".
    void type(const QString& text)
    {
        box->setFocus();
        QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(box, text);
    }

    QString selectedKey() const { return tree->SelectedItem() ? tree->SelectedItem()->Key() : QString(); }
    QString image(const QString& key) const { return tree->Nodes().Item(key)->Image(); }
    bool treeTool(const char* name) const
    {
        return main->abFreeFormTree->FindTool(QString::fromLatin1(name))->Enabled();
    }
    bool editTools() const { return main->abMainCoolbar->Tool(QStringLiteral("mnuSaveAs"))->Enabled(); }

    qint64 rowCount(const QString& table = QStringLiteral("ffGarden"))
    {
        return database().scalar(QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(table)).toLong();
    }
    qint64 rowsOf(const QString& key) { return database().scalar(
            QStringLiteral("SELECT COUNT(*) FROM ffGarden WHERE NodeKey = ?"), {key}).toLong(); }
    // Should a key have several rows, the one with the lowest EntryID is read; tests that care
    // about duplicates check the row count as well.
    db::Value field(const QString& key, const QString& name, const QString& table = QStringLiteral("ffGarden"))
    {
        return database().scalar(
            QStringLiteral("SELECT %1 FROM \"%2\" WHERE NodeKey = ? ORDER BY EntryID LIMIT 1").arg(name, table),
            {key});
    }
    // Counts over everything recorded so far in the test, so a later check that still expects 1
    // proves that no further message came. A test that loops over cases has to clear the list
    // itself.
    int messagesWith(const QString& text) const
    {
        int n = 0;
        for (const auto& m : hook_.messages) n += m.prompt.contains(text) ? 1 : 0;
        return n;
    }

    long garden = 0;
    ui::TreeView* tree = nullptr;
    ui::RichTextBox* box = nullptr;
};

// ---- set-up --------------------------------------------------------------------------

TEST_F(FreeFormPanelTest, ShowsTheDiarysTreeWithNothingOpen)
{
    open();
    // The root plus five descendants. Nodes are counted from 1, so Item(1) below is the root.
    ASSERT_EQ(tree->Nodes().Count(), 6);
    EXPECT_EQ(tree->Nodes().Item(1)->Text(), "Garden");
    EXPECT_EQ(selectedKey(), "R1");
    EXPECT_EQ(image("Ch2"), "LEAF");
    EXPECT_EQ(image("Ch4"), "CLOSED");
    EXPECT_EQ(tree->LabelEdit(), ui::TreeView::tvwManual);
    EXPECT_TRUE(box->Locked());
    EXPECT_EQ(box->BackColor(), ui::kSystemButtonFace);
    EXPECT_FALSE(treeTool("mnuDelete"));
    EXPECT_FALSE(gFreeForm->OpenEntryIs());
    EXPECT_FALSE(gFreeForm->IsDirty());
    // Showing a diary reads no entry and writes none.
    EXPECT_EQ(rowCount(), 0);
}

// ---- opening items ------------------------------------------------------------------------

// The tree's place is wide enough for the names it shows (the stored width
// when they fit in it).
TEST_F(FreeFormPanelTest, TheTreeShowsItsNamesWhole)
{
    // These names are longer than Garden's and sit up to two levels deep, so both indentation and
    // text length use up the width.
    const long seeds = addFreeFormDiary(QStringLiteral("Seed Catalogues"), QStringLiteral("ffSeeds"),
                                        QStringLiteral(",Seed Catalogues|R1\r\nR1,Summer Flowering Bulbs|Ch1\r\n"
                                                       "Ch1,Lilies%|Ch2\r\n"));
    open(seeds);
    QTreeWidget* view = tree->Widget();
    view->expandAll();
    QCoreApplication::processEvents();
    int shown = 0;
    for (QTreeWidgetItemIterator it(view); *it; ++it) {
        const QRect place = view->visualItemRect(*it);
        // A node under a collapsed parent has an empty rectangle and is skipped. The final count
        // of 3 makes sure the loop did not pass by skipping everything.
        if (place.isEmpty()) continue;
        ++shown;
        SCOPED_TRACE((*it)->text(0).toStdString());
        // The rectangle already starts behind the indentation, so only icon and text are added.
        // Style margins are left out, which makes this the least width the name needs.
        const int textRight = place.left() + view->iconSize().width() + view->fontMetrics().horizontalAdvance((*it)->text(0));
        EXPECT_LE(textRight, view->viewport()->width());
    }
    EXPECT_EQ(shown, 3);
}

TEST_F(FreeFormPanelTest, FirstOpenAddsOneRowAndItsStartReachesTheRowOnLeaving)
{
    struct Case {
        const char* name;
        bool withTemplate;
    };
    for (const Case c : {Case{"diary template", true}, Case{"no template: the Normal style", false}}) {
        SCOPED_TRACE(c.name);
        const QString table = QStringLiteral("ff") + QString::fromLatin1(c.withTemplate ? "Planned" : "Plain");
        // Each case gets a diary and table of its own, so the row counts start at zero; mid(2)
        // drops the "ff", turning "ffPlanned" into the diary name "Planned".
        const long diary = addFreeFormDiary(table.mid(2), table, kGardenTree);
        if (c.withTemplate) giveTemplate(diary, QStringLiteral("Weather and soil:"), 0x00FFEECC);
        open(diary);

        click(QStringLiteral("Ch2"));
        ASSERT_EQ(rowCount(table), 1);
        EXPECT_EQ(field(QStringLiteral("Ch2"), QStringLiteral("NodeText"), table).asText(), "Roses");
        // The new row is blank and has the system window colour in both cases. The template's text
        // and colour are so far only in the editor, which is why that case counts as dirty right
        // after opening.
        EXPECT_EQ(field(QStringLiteral("Ch2"), QStringLiteral("DiaryEntry"), table).asText(), "");
        EXPECT_EQ(field(QStringLiteral("Ch2"), QStringLiteral("BackColor"), table).toLong(), ui::kSystemWindow);
        EXPECT_FALSE(field(QStringLiteral("Ch2"), QStringLiteral("DateCreated"), table).asText().isEmpty());
        EXPECT_TRUE(gFreeForm->OpenEntryIs());
        EXPECT_FALSE(box->Locked());
        if (c.withTemplate) {
            EXPECT_EQ(box->Text().trimmed(), "Weather and soil:");
            EXPECT_EQ(box->BackColor(), 0x00FFEECC);
            EXPECT_TRUE(gFreeForm->IsDirty());
        } else {
            EXPECT_EQ(box->Text(), "");
            EXPECT_EQ(box->BackColor(), 0x00CCEEFF);
            EXPECT_FALSE(gFreeForm->IsDirty());
        }

        // Leaving without typing: the template's text is written to the item's row.
        click(QStringLiteral("Ch3"));
        // The second row belongs to Ch3, which has just been opened for the first time too.
        EXPECT_EQ(rowCount(table), 2);
        const QString stored = field(QStringLiteral("Ch2"), QStringLiteral("CleanText"), table).asText();
        if (c.withTemplate) {
            EXPECT_EQ(stored.trimmed(), "Weather and soil:");
            EXPECT_EQ(field(QStringLiteral("Ch2"), QStringLiteral("BackColor"), table).toLong(), 0x00FFEECC);
        } else {
            EXPECT_EQ(stored, "");
            // The editor showed the user's default 0x00CCEEFF, but nothing was dirty and so
            // nothing was written: the row keeps the colour it was added with.
            EXPECT_EQ(field(QStringLiteral("Ch2"), QStringLiteral("BackColor"), table).toLong(), ui::kSystemWindow);
        }
        // Opened again, the item finds its row and adds none.
        click(QStringLiteral("Ch2"));
        EXPECT_EQ(rowCount(table), 2);
        EXPECT_FALSE(gFreeForm->IsDirty());
    }
}

TEST_F(FreeFormPanelTest, ReopeningAStoredEntryWritesNothing)
{
    // A fixed old date, so that a save which stamps the current time would show up in DateUpdated.
    const QString updated = QStringLiteral("1/2/2026 9:00:00 AM");
    addRow(QStringLiteral("Ch2"), QStringLiteral("Roses"), QStringLiteral("Prune in March"), updated, 0x00E0FFFF);
    addRow(QStringLiteral("Ch3"), QStringLiteral("Tulips"), QStringLiteral("Plant in October"), updated);
    // The raw RTF is kept for comparison because loading it into the editor and writing it back
    // could change its markup while the plain text stays the same.
    const QString rosesBefore = field(QStringLiteral("Ch2"), QStringLiteral("DiaryEntry")).asText();
    open();

    click(QStringLiteral("Ch2"));
    EXPECT_EQ(box->Text().trimmed(), "Prune in March");
    EXPECT_EQ(box->BackColor(), 0x00E0FFFF);
    EXPECT_FALSE(gFreeForm->IsDirty());
    click(QStringLiteral("Ch3"));
    EXPECT_EQ(box->Text().trimmed(), "Plant in October");
    // A folder is clicked last so that Ch3 is left as well; otherwise only Ch2 would have had the
    // chance to be written.
    click(QStringLiteral("Ch4"));

    EXPECT_EQ(rowCount(), 2);
    EXPECT_EQ(field(QStringLiteral("Ch2"), QStringLiteral("DiaryEntry")).asText(), rosesBefore);
    for (const char* key : {"Ch2", "Ch3"})
        EXPECT_EQ(field(QString::fromLatin1(key), QStringLiteral("DateUpdated")).asText(), updated) << key;
}

TEST_F(FreeFormPanelTest, TextTypedInOneItemIsSavedToItsOwnRowWhenAnotherNodeIsClicked)
{
    // Only Ch3 has a row beforehand. Ch2 gets its row when it is clicked, so the two items cover a
    // new and a stored entry, and the count stays at 2 to the end.
    addRow(QStringLiteral("Ch3"), QStringLiteral("Tulips"), QStringLiteral("Bulbs"));
    open();

    click(QStringLiteral("Ch2"));
    type(QStringLiteral("pruned hard"));
    EXPECT_TRUE(gFreeForm->IsDirty());
    click(QStringLiteral("Ch3"));
    EXPECT_EQ(field(QStringLiteral("Ch2"), QStringLiteral("CleanText")).asText().trimmed(), "pruned hard");
    EXPECT_EQ(field(QStringLiteral("Ch3"), QStringLiteral("CleanText")).asText(), "Bulbs");
    EXPECT_EQ(box->Text().trimmed(), "Bulbs");
    EXPECT_FALSE(gFreeForm->IsDirty());

    // Typed in the second, then a folder: written, and the editor empty and locked.
    type(QStringLiteral(" in pots"));
    click(QStringLiteral("Ch4"));
    EXPECT_EQ(field(QStringLiteral("Ch3"), QStringLiteral("CleanText")).asText().trimmed(), "Bulbs in pots");
    EXPECT_EQ(field(QStringLiteral("Ch2"), QStringLiteral("CleanText")).asText().trimmed(), "pruned hard");
    EXPECT_EQ(box->Text(), "");
    EXPECT_TRUE(box->Locked());
    EXPECT_FALSE(gFreeForm->OpenEntryIs());
    EXPECT_FALSE(gFreeForm->IsDirty());
    // Keys in the locked editor change nothing.
    type(QStringLiteral("stray"));
    click(QStringLiteral("Ch1"));
    EXPECT_EQ(rowCount(), 2);
    EXPECT_EQ(field(QStringLiteral("Ch3"), QStringLiteral("CleanText")).asText().trimmed(), "Bulbs in pots");

    click(QStringLiteral("Ch2"));
    EXPECT_EQ(box->Text().trimmed(), "pruned hard");
}

TEST_F(FreeFormPanelTest, TheEditingBarsSaveToolAndLeavingThePanelWriteTheOpenEntry)
{
    open();
    click(QStringLiteral("Ch5"));
    type(QStringLiteral("a pond"));
    QToolButton* save = barButton(main->abFreeForm, QStringLiteral("mnuSaveNow"));
    ASSERT_NE(save, nullptr);
    QTest::mouseClick(save, Qt::LeftButton);
    EXPECT_EQ(field(QStringLiteral("Ch5"), QStringLiteral("CleanText")).asText().trimmed(), "a pond");

    type(QStringLiteral(" with fish"));
    // No node is clicked here: changing to another panel has to write the open entry by itself.
    change(5);
    EXPECT_EQ(field(QStringLiteral("Ch5"), QStringLiteral("CleanText")).asText().trimmed(), "a pond with fish");
    // Back again: the tree is read anew and nothing is open.
    open();
    EXPECT_EQ(selectedKey(), "R1");
    EXPECT_EQ(box->Text(), "");
    EXPECT_TRUE(box->Locked());
    EXPECT_FALSE(gFreeForm->OpenEntryIs());
    EXPECT_FALSE(gFreeForm->IsDirty());
    click(QStringLiteral("Ch5"));
    EXPECT_EQ(box->Text().trimmed(), "a pond with fish");
    // The first click added the row; the tool's save, the save on leaving and the second opening
    // all used that same one.
    EXPECT_EQ(rowCount(), 1);
}

TEST_F(FreeFormPanelTest, AChangedTreeIsWrittenByTheSaveAndAFailedWriteIsToldAndKept)
{
    open();
    click(QStringLiteral("Ch4"));
    // Insert on a selected folder adds a child node and opens its label for editing.
    QTest::keyClick(tree->Widget(), Qt::Key_Insert);
    QLineEdit* label = nullptr;
    // Label editors that have been closed can linger as hidden children of the viewport, so only a
    // visible one is taken.
    for (QLineEdit* edit : tree->Widget()->viewport()->findChildren<QLineEdit*>())
        if (edit->isVisible()) label = edit;
    ASSERT_NE(label, nullptr);
    // Selects the label's whole text so that the typed name replaces it instead of being added to
    // it.
    QTest::keyClick(label, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(label, QStringLiteral("Sheds"));
    QTest::keyClick(label, Qt::Key_Return);
    QCoreApplication::processEvents();
    // No entry is open at this point, so the flag is set by the changed tree alone.
    ASSERT_TRUE(gFreeForm->IsDirty());
    // Runs the query again at each call, so the same name can be used before and after the save.
    const auto stored = [this] {
        return database()
            .scalar(QStringLiteral("SELECT TreeData FROM DIARY_TREE_STRUCTURE WHERE DiaryID = ?"),
                    {static_cast<qint64>(garden)})
            .asText();
    };

    // Opening a node saves what changed first: a tree the database refuses
    // is told and stays changed, and the item still opens.
    database().execute(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON DIARY_TREE_STRUCTURE "
                                      "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    click(QStringLiteral("Ch5"));
    EXPECT_EQ(messagesWith(kUpdateMessage), 1);
    // The abort undoes the UPDATE, so the stored text is still exactly what the fixture wrote.
    EXPECT_EQ(stored(), kGardenTree);
    EXPECT_TRUE(gFreeForm->IsDirty());
    EXPECT_TRUE(gFreeForm->OpenEntryIs());

    // The editing bar's save tool writes it once the database takes it.
    database().execute(QStringLiteral("DROP TRIGGER refuse"));
    QToolButton* save = barButton(main->abFreeForm, QStringLiteral("mnuSaveNow"));
    ASSERT_NE(save, nullptr);
    QTest::mouseClick(save, Qt::LeftButton);
    // The new line has Ch4 as its parent and no % after the name, so the node was stored as a
    // folder. The rest of its key is left open because the panel chooses the number.
    EXPECT_TRUE(stored().contains(QStringLiteral("Ch4,Sheds|Ch"))) << stored().toStdString();
    EXPECT_TRUE(stored().startsWith(QStringLiteral(",Garden|R1\r\nR1,Beds|Ch1\r\n")));
    EXPECT_EQ(messagesWith(kUpdateMessage), 1);
}

// ---- failures --------------------------------------------------------------------------------

TEST_F(FreeFormPanelTest, AFailedSaveKeepsTheTextTheFlagAndTheOpenItem)
{
    struct Case {
        const char* name;
        const char* clicked;
    };
    for (const Case c : {Case{"another item", "Ch3"}, Case{"a folder", "Ch4"}, Case{"the root", "R1"}}) {
        SCOPED_TRACE(c.name);
        // The cases share one diary and one message list, so both are emptied to let each case
        // expect exactly one row and one message.
        database().execute(QStringLiteral("DELETE FROM ffGarden"));
        hook_.messages.clear();
        open();
        click(QStringLiteral("Ch2"));
        type(QStringLiteral("must not be lost"));
        // Created only after Ch2 was opened and typed in, and it acts on UPDATE alone. Adding a
        // row would still succeed, so the row count below really shows whether the clicked node
        // was opened.
        database().execute(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON ffGarden "
                                          "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));

        click(QString::fromLatin1(c.clicked));
        EXPECT_EQ(messagesWith(kUpdateMessage), 1);
        // The click would normally move the selection; after the failed save it is back on the
        // item whose text is still in the editor, so tree and editor agree.
        EXPECT_EQ(selectedKey(), "Ch2");
        EXPECT_EQ(box->Text().trimmed(), "must not be lost");
        EXPECT_FALSE(box->Locked());
        EXPECT_TRUE(gFreeForm->IsDirty());
        EXPECT_TRUE(gFreeForm->OpenEntryIs());
        EXPECT_EQ(image("Ch1"), "OPENED");
        // The clicked node was not opened: no row for it.
        EXPECT_EQ(rowCount(), 1);

        // Once the database takes it again, the next click writes it.
        database().execute(QStringLiteral("DROP TRIGGER refuse"));
        click(QString::fromLatin1(c.clicked));
        EXPECT_EQ(field(QStringLiteral("Ch2"), QStringLiteral("CleanText")).asText().trimmed(), "must not be lost");
        EXPECT_EQ(selectedKey(), QString::fromLatin1(c.clicked));
        EXPECT_FALSE(gFreeForm->IsDirty());
        // Still the single message from the failed attempt: the successful save adds none.
        EXPECT_EQ(messagesWith(kUpdateMessage), 1);
    }
}

TEST_F(FreeFormPanelTest, TextThatCouldNotBeSavedOnLeavingIsStillThereOnComingBack)
{
    open();
    click(QStringLiteral("Ch2"));
    type(QStringLiteral("must not be lost"));
    database().execute(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON ffGarden "
                                      "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    // Leaving and coming back try the save each time; while it fails the
    // tree is not read again over the text.
    change(5);
    open();
    // At least one rather than exactly one, because both the leaving and the coming back may
    // report a failed save.
    EXPECT_GE(messagesWith(kUpdateMessage), 1);
    EXPECT_EQ(box->Text().trimmed(), "must not be lost");
    EXPECT_EQ(selectedKey(), "Ch2");
    EXPECT_TRUE(gFreeForm->IsDirty());

    database().execute(QStringLiteral("DROP TRIGGER refuse"));
    change(5);
    open();
    EXPECT_EQ(field(QStringLiteral("Ch2"), QStringLiteral("CleanText")).asText().trimmed(), "must not be lost");
    EXPECT_FALSE(gFreeForm->IsDirty());
    // Where the selection lands tells the two paths apart: a tree read anew starts at the root,
    // while a kept panel would still be on Ch2.
    EXPECT_EQ(selectedKey(), "R1") << "saved: the tree is read anew";
}

TEST_F(FreeFormPanelTest, ARowThatCannotBeReadIsToldAndNothingOpens)
{
    addRow(QStringLiteral("Ch2"), QStringLiteral("Roses"), QStringLiteral("Prune"));
    open();
    click(QStringLiteral("Ch2"));
    ASSERT_TRUE(gFreeForm->OpenEntryIs());
    // The table goes away under the panel.
    database().execute(QStringLiteral("ALTER TABLE ffGarden RENAME TO ffGone"));

    // Ch2 was not changed, so leaving it needs no save and the only error that can arise is the
    // one from reading Ch3's row.
    click(QStringLiteral("Ch3"));
    EXPECT_EQ(messagesWith(kReadMessage), 1);
    EXPECT_FALSE(gFreeForm->OpenEntryIs());
    EXPECT_TRUE(box->Locked());
    EXPECT_EQ(box->Text(), "");
    EXPECT_FALSE(gFreeForm->IsDirty());
    EXPECT_FALSE(editTools());
    EXPECT_EQ(rowCount(QStringLiteral("ffGone")), 1);
}

// ---- tools and folder icons ------------------------------------------------------------------

TEST_F(FreeFormPanelTest, ToolsAndFolderIconsFollowTheOpenedNode)
{
    open();
    struct Step {
        const char* clicked;
        bool deleteOn, newOn, editorOn;
        QStringList openedFolders;  // every other folder shows closed
    };
    // An item turns the editor on and the two New tools off, and shows its parent folder opened:
    // Ch2 opens Ch1, Ch5 opens the root. A folder or the root does the reverse and leaves all
    // folders closed, even itself. Delete is off for the root only. The order matters, as each
    // step also has to undo the icon and tools of the one before.
    const std::vector<Step> steps = {
        {"Ch2", true, false, true, {"Ch1"}},
        {"Ch4", true, true, false, {}},
        {"Ch5", true, false, true, {"R1"}},
        {"R1", false, true, false, {}},
        {"Ch3", true, false, true, {"Ch1"}},
        {"Ch1", true, true, false, {}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.clicked);
        click(QString::fromLatin1(s.clicked));
        EXPECT_EQ(treeTool("mnuDelete"), s.deleteOn);
        EXPECT_EQ(treeTool("mnuNewItem"), s.newOn);
        EXPECT_EQ(treeTool("mnuNewFolder"), s.newOn);
        EXPECT_EQ(gFreeForm->OpenEntryIs(), s.editorOn);
        EXPECT_EQ(!box->Locked(), s.editorOn);
        EXPECT_EQ(editTools(), s.editorOn);
        EXPECT_EQ(main->abFreeForm->FindTool(QStringLiteral("mnuBold"))->Enabled(), s.editorOn);
        // Cut and Copy wait for a selection either way.
        EXPECT_FALSE(main->abFreeForm->FindTool(QStringLiteral("mnuCut"))->Enabled());
        // All three folders are checked at every step, so an icon left open from an earlier step
        // is noticed.
        for (const char* folder : {"R1", "Ch1", "Ch4"})
            EXPECT_EQ(image(QString::fromLatin1(folder)),
                      s.openedFolders.contains(QString::fromLatin1(folder)) ? "OPENED" : "CLOSED")
                << folder;
    }
}

// ---- going to an entry -----------------------------------------------------------------------

TEST_F(FreeFormPanelTest, NavigateToOpensTheEntryOfThatIDAndSavesThereNext)
{
    const qint64 roses = addRow(QStringLiteral("Ch2"), QStringLiteral("Roses"), QStringLiteral("Prune"));
    const qint64 tulips = addRow(QStringLiteral("Ch3"), QStringLiteral("Tulips"), QStringLiteral("Bulbs"));
    // The row of an item removed from the tree stays in the table.
    const qint64 removed = addRow(QStringLiteral("Ch77"), QStringLiteral("Lilies"), QStringLiteral("Gone"));
    open();
    click(QStringLiteral("Ch4"));

    // Takes a row ID, not a node key: the row leads to Ch3, and selection, folder icons, tools and
    // editor must end up as after a click on that node.
    gFreeForm->NavigateTo(static_cast<long>(tulips));
    EXPECT_EQ(box->Text().trimmed(), "Bulbs");
    EXPECT_EQ(selectedKey(), "Ch3");
    EXPECT_EQ(image("Ch1"), "OPENED");
    EXPECT_EQ(image("Ch4"), "CLOSED");
    EXPECT_TRUE(gFreeForm->OpenEntryIs());
    EXPECT_FALSE(box->Locked());
    EXPECT_TRUE(treeTool("mnuDelete"));
    EXPECT_FALSE(gFreeForm->IsDirty());

    // Neither an unknown ID nor a removed item's row changes anything.
    for (const qint64 id : {roses + tulips + removed + 100, removed}) {
        // The sum of the three IDs plus 100 is larger than each of them, so no row has it. The
        // other ID does have a row, but its key Ch77 has no node in the tree.
        gFreeForm->NavigateTo(static_cast<long>(id));
        EXPECT_EQ(box->Text().trimmed(), "Bulbs");
        EXPECT_EQ(selectedKey(), "Ch3");
    }

    // Shows that later typing belongs to the entry navigated to: it must land in Ch3's row and
    // leave Ch2's alone.
    type(QStringLiteral(" and crocus"));
    click(QStringLiteral("Ch2"));
    EXPECT_EQ(field(QStringLiteral("Ch3"), QStringLiteral("CleanText")).asText().trimmed(), "Bulbs and crocus");
    EXPECT_EQ(field(QStringLiteral("Ch2"), QStringLiteral("CleanText")).asText(), "Prune");
    EXPECT_EQ(box->Text().trimmed(), "Prune");
}

// ---- printing --------------------------------------------------------------------------------

TEST_F(FreeFormPanelTest, PrintsTheSelectedEntryWithUnsavedTextAndOnlyItemsStillInTheTree)
{
    EXPECT_EQ(clsFreeForm::PrintHeadersArray(),
              (QStringList{"", "Item", "Date Created", "Date Updated", "Diary", "Entry"}));
    open();
    // An empty table prints no rows.
    EXPECT_EQ(gFreeForm->PrintOutputArray(true), std::nullopt);

    const QString updated = QStringLiteral("1/2/2026 9:00:00 AM");
    // Added while the panel is already open, so printing has to read the table when called. The
    // Ch77 row has no node in the tree.
    addRow(QStringLiteral("Ch2"), QStringLiteral("Roses"), QStringLiteral("Prune"), updated);
    addRow(QStringLiteral("Ch77"), QStringLiteral("Lilies"), QStringLiteral("Gone"), updated);
    addRow(QStringLiteral("Ch3"), QStringLiteral("Tulips"), QStringLiteral("Bulbs"), updated);

    // A node without a row: one empty element.
    click(QStringLiteral("Ch4"));
    auto one = gFreeForm->PrintOutputArray(false);
    ASSERT_TRUE(one);
    // Printed rows start at index 1, so one row gives a size of 2. The columns follow the headers
    // in the same way: 1 is the item, 2 the creation date, 4 the diary and 5 the entry.
    ASSERT_EQ(one->size(), 2);
    EXPECT_TRUE(one->at(1).isEmpty());

    click(QStringLiteral("Ch2"));
    type(QStringLiteral(" and feed"));
    one = gFreeForm->PrintOutputArray(false);
    ASSERT_TRUE(one);
    ASSERT_EQ(one->size(), 2);
    const QVariantList& row = one->at(1);
    ASSERT_EQ(row.size(), 6);
    EXPECT_EQ(row[1].toString(), "Roses");
    EXPECT_EQ(row[2].toString(), modDeclarations::FormatGeneralDate(db::Value(updated)));
    EXPECT_EQ(row[4].toString(), "Garden");
    EXPECT_TRUE(row[5].toString().contains("and feed"));
    // The entry column is the editor's current RTF, not the stored one, which still says only
    // "Prune".
    EXPECT_EQ(row[5].toString(), box->TextRTF());
    // Printing saved nothing.
    EXPECT_TRUE(gFreeForm->IsDirty());
    EXPECT_EQ(field(QStringLiteral("Ch2"), QStringLiteral("CleanText")).asText(), "Prune");

    const auto all = gFreeForm->PrintOutputArray(true);
    ASSERT_TRUE(all);
    // Index 0 plus Roses and Tulips; Lilies is left out although its row lies between them. Roses
    // again carries the unsaved text, while Tulips comes from its stored row.
    ASSERT_EQ(all->size(), 3);
    EXPECT_EQ(all->at(1)[1].toString(), "Roses");
    EXPECT_TRUE(all->at(1)[5].toString().contains("and feed"));
    EXPECT_EQ(all->at(2)[1].toString(), "Tulips");
    EXPECT_TRUE(all->at(2)[5].toString().contains("Bulbs"));
    EXPECT_EQ(all->at(2)[4].toString(), "Garden");
}

// ---- diary IDs ---------------------------------------------------------------------------------

TEST_F(FreeFormPanelTest, ADiaryAbove32767ShowsAndKeepsItsOwnTreeAndRows)
{
    // 40000 does not fit a signed 16-bit number and would wrap to 40000 - 65536 = -25536, the ID
    // given to the second diary.
    const long big = addFreeFormDiary(QStringLiteral("Attic"), QStringLiteral("ffAttic"),
                                      QStringLiteral(",Attic|R1\r\nR1,Boxes%|Ch9\r\n"), 40000);
    ASSERT_EQ(big, 40000);
    // The diary whose ID 40000 turns into when cut to 16 bits must stay apart.
    addFreeFormDiary(QStringLiteral("Wrapped"), QStringLiteral("ffWrapped"),
                     QStringLiteral(",Wrapped|R1\r\nR1,Wrong%|Ch9\r\n"), 40000 - 65536);
    open(big);
    ASSERT_EQ(tree->Nodes().Count(), 2);
    EXPECT_EQ(tree->Nodes().Item(1)->Text(), "Attic");
    // Both trees use the key Ch9, so a mix-up would not fail for lack of a node: the text would
    // land in the other diary's table, which the row counts below reveal.
    click(QStringLiteral("Ch9"));
    type(QStringLiteral("old letters"));
    click(QStringLiteral("R1"));
    EXPECT_EQ(rowCount(QStringLiteral("ffAttic")), 1);
    EXPECT_EQ(rowCount(QStringLiteral("ffWrapped")), 0);
    EXPECT_EQ(field(QStringLiteral("Ch9"), QStringLiteral("CleanText"), QStringLiteral("ffAttic")).asText().trimmed(),
              "old letters");
    EXPECT_EQ(rowCount(), 0);
}

} // namespace

// Each key is handled while the next one already waits in the queue, with
// auto-correct on: the entry holds the text in the order it was typed.
TEST_F(FreeFormPanelTest, KeysTypedFastAreStoredInTheirOrder)
{
    // Needs a name so that it lives until the test ends; an unnamed temporary would be destroyed
    // at the end of this line, before any key is typed.
    const AutoCorrectOn autoCorrect;
    open();
    click(QStringLiteral("Ch2"));
    box->setFocus();
    // Used instead of type(), which sends each key and has it handled before the next one is sent
    // and so could not bring out a wrong order.
    queuedTyping::type(box, queuedTyping::kParagraph);
    click(QStringLiteral("Ch3"));
    // Compared without trimming, unlike most typed text above: every character, spaces included,
    // has to be stored as it was typed.
    EXPECT_EQ(field(QStringLiteral("Ch2"), QStringLiteral("CleanText")).asText(), queuedTyping::kParagraph);
}
