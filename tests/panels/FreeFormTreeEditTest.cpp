/*
 * Drives the free-form diary tree through real key presses, mouse events and toolbar clicks, and
 * checks the results in three places: the nodes shown, the panel's dirty flag and the rows in the
 * database. The base fixture stores a small known tree before it opens the panel, and its helpers
 * turn node keys into screen positions and read the tree back as text. Message boxes go through
 * the fixture's hook, so answers are queued before the action that asks and prompts are read
 * afterwards. The last tests start a second process on the same folder, let it save first, and
 * then check how this copy's save merges with the stored tree.
 */
#include "core/clsDBC.h"
#include "core/modDeclarationsForms.h"
#include "diary/clsDiaryMgr.h"
#include "editor/clsEditBot.h"
#include "editor/clsTextStyles.h"
#include "panels/clsTreeText.h"
#include "platform/db/Database.h"
#include "platform/ui/RichTextBox.h"
#include "platform/ui/TreeNodeItem.h"
#include "platform/ui/TreeNodes.h"
#include "platform/ui/TreeView.h"
#include "support/BarButtons.h"
#include "support/ChildCopy.h"
#include "support/EventSenders.h"
#include "support/MainWindowFixture.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTreeWidgetItemIterator>
#include <QtTest>
#include <functional>

namespace {

// Notebook
//   Trips (Ch1): Rome (item Ch2), Alps (Ch3): Zermatt (item Ch4)
//   Work (Ch5): Trips (Ch7)
//   Ideas (item Ch6)
const QString kTree = QStringLiteral(",Notebook|R1\r\n"
                                     "R1,Trips|Ch1\r\n"
                                     "Ch1,Rome%|Ch2\r\n"
                                     "Ch1,Alps|Ch3\r\n"
                                     "Ch3,Zermatt%|Ch4\r\n"
                                     "R1,Work|Ch5\r\n"
                                     "Ch5,Trips|Ch7\r\n"
                                     "R1,Ideas%|Ch6\r\n");

// The free-form panel of Ann's diary "Notebook" in the shown main window.
class FreeFormTreeEditTest : public MainWindowFixture {
protected:
    // Prepares the options and the stored diary first and opens the panel last. The panel shows
    // what the database holds when it opens, so a tree inserted after change() would not be the
    // one on screen.
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        useTheNormalStyle();
        // Confirmation is on by default here, so a test that deletes either queues an answer in
        // hook_.answers or turns this option off.
        gUserOptions->ConfirmDeletes(true);
        gUserOptions->EnableSounds(true);
        database().copyTableStructure(QStringLiteral("Diary_Template_FreeForm"), QStringLiteral("ddNotebook"));
        // A stored node line is the parent's key, a comma, the text, a percent sign if the node is
        // an item, a bar and the node's own key. "Ch1,Rome%|Ch2" is thus the item Rome, key Ch2,
        // under Ch1; the root's parent key is empty.
        database().execute(QStringLiteral("INSERT INTO DIARY_TREE_STRUCTURE (DiaryID, TreeData) VALUES (?, ?)"),
                           {freeForm, kTree});
        main->resize(1000, 700);
        main->show();
        change(8, freeForm);
        // A fatal check, because the tests call through gFreeForm without testing it again.
        ASSERT_TRUE(gFreeForm);
        tree = main->tvwFreeForm;
        bar = main->abFreeFormTree;
        QCoreApplication::processEvents();
        // One node for each line of kTree: the root, the folders Ch1, Ch3, Ch5 and Ch7, and the
        // items Ch2, Ch4 and Ch6.
        ASSERT_EQ(tree->Nodes().Count(), 8);
    }

    // Runs the steps of SetUp backwards: other forms go first, then the main window, and the text
    // styles are released once the window fixture has finished with them.
    void TearDown() override
    {
        unloadOtherForms();
        MainWindowFixture::TearDown();
        gTextStyles.reset();
    }

    db::Database& database() { return *gDBC->Database(); }
    QWidget* viewport() const { return tree->Widget()->viewport(); }
    ui::TreeNode* node(const char* key) const { return tree->Nodes().Item(QString::fromLatin1(key)); }
    // Searches by index, counting from 1, so that asking about a deleted key gives false and does
    // not depend on how a lookup by key treats a missing one.
    bool has(const char* key) const
    {
        for (int i = 1; i <= tree->Nodes().Count(); ++i)
            if (tree->Nodes().Item(i)->Key() == QLatin1String(key)) return true;
        return false;
    }
    // Gives an empty string when nothing is selected, so a comparison with a key fails cleanly
    // without following a null node.
    QString selectedKey() const { return tree->SelectedItem() ? tree->SelectedItem()->Key() : QString(); }

    // The centre of a node's row, scrolled into view.
    QPoint at(const char* key) const
    {
        // Rows are matched by node pointer, not by text, because two folders are both called
        // "Trips".
        ui::TreeNode* wanted = node(key);
        for (QTreeWidgetItemIterator it(tree->Widget()); *it; ++it) {
            auto* row = dynamic_cast<ui::TreeNodeItem*>(*it);
            if (!row || row->node() != wanted) continue;
            // Scrolling has to come before the rectangle is taken: visualItemRect() is in viewport
            // coordinates, which change with the scroll position.
            tree->Widget()->scrollToItem(row);
            return tree->Widget()->visualItemRect(row).center();
        }
        // The method returns a value, so a fatal ASSERT cannot be used here; the failure is
        // recorded and the null point is returned.
        ADD_FAILURE() << "no row for " << key;
        return {};
    }
    void click(const char* key) { QTest::mouseClick(viewport(), Qt::LeftButton, {}, at(key)); }
    // Sends the key to the tree widget itself, wherever the focus is. During a label edit the key
    // therefore reaches the tree and not the line edit.
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(tree->Widget(), static_cast<Qt::Key>(key), modifiers);
    }
    // The ASSERT inside leaves this helper only; the calling test goes on, with the failure
    // recorded.
    void clickTool(const char* name)
    {
        QToolButton* button = barButton(bar, QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    bool toolEnabled(const char* name) const { return bar->Tool(QString::fromLatin1(name))->Enabled(); }

    // Finds the label editor among the viewport's children. Hidden line edits are passed over, so
    // the result is null when no editor is showing.
    QLineEdit* editor() const
    {
        for (QLineEdit* edit : viewport()->findChildren<QLineEdit*>())
            if (edit->isVisible()) return edit;
        return nullptr;
    }
    // Lets queued work run: the label editor ends an edit by a queued call,
    // and the tree's answer to the edit queues its own.
    static void settle()
    {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }
    // Replaces the label's text as a user does and ends the edit with `endKey`.
    void typeLabel(const QString& text, Qt::Key endKey = Qt::Key_Return)
    {
        QLineEdit* edit = editor();
        ASSERT_NE(edit, nullptr);
        QTest::keyClick(edit, Qt::Key_End);
        // With the whole label selected, the typed text replaces the old name instead of being
        // appended to it.
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, text);
        // With Escape as the end key, the text has been typed but is abandoned, which lets a test
        // check that the earlier name comes back.
        QTest::keyClick(edit, endKey);
        settle();
    }

    // Drags with the left button from one node over others; the first move
    // onto another node starts the drag, the moves after it are over the tree.
    void dragOver(const char* from, std::initializer_list<const char*> over)
    {
        sendMouse(viewport(), QEvent::MouseButtonPress, at(from), Qt::LeftButton, Qt::LeftButton);
        // A move carries no button of its own but reports the left one as held; without that state
        // the tree would see a plain hover and not a drag.
        for (const char* key : over) sendMouse(viewport(), QEvent::MouseMove, at(key), Qt::NoButton, Qt::LeftButton);
    }
    // Here the left button is the one that changes and none is held any more, the reverse of the
    // state sent with a move.
    void release(const char* key)
    {
        sendMouse(viewport(), QEvent::MouseButtonRelease, at(key), Qt::LeftButton, Qt::NoButton);
    }
    // Copies of one image share a cacheKey(), so comparing keys tells which picture the drag shows
    // without comparing pixels.
    qint64 largeIconKey(const char* key) const
    {
        return main->imglstLargeIcons.Icon(QString::fromLatin1(key)).cacheKey();
    }

    // The nodes as shown: depth dots, text, key and image, one line each. A
    // folder holding the open item shows "OPENED"; it counts as "CLOSED" here.
    QStringList shape() const
    {
        QStringList lines;
        // Walks depth first, a parent before its children and siblings in order, so two equal
        // lists mean the same nesting, order, texts, keys and images. Alps lies two levels below
        // the root and gives "..Alps|Ch3|CLOSED".
        std::function<void(ui::TreeNode*, int)> walk = [&](ui::TreeNode* n, int depth) {
            const QString image = n->Image() == QLatin1String("OPENED") ? QStringLiteral("CLOSED") : n->Image();
            lines << QString(depth, QLatin1Char('.')) + n->Text() + '|' + n->Key() + '|' + image;
            for (ui::TreeNode* child = n->Child(); child; child = child->Next()) walk(child, depth + 1);
        };
        // Goes to the root from whichever node is first in the collection. An empty tree gives an
        // empty list.
        if (tree->Nodes().Count() > 0) walk(tree->Nodes().Item(1)->Root(), 0);
        return lines;
    }
    // Reads the tree text straight from the database, past the panel, so it shows what was saved
    // and not what is on screen.
    QString storedTree()
    {
        return database()
            .scalar(QStringLiteral("SELECT TreeData FROM DIARY_TREE_STRUCTURE WHERE DiaryID = ?"), {freeForm})
            .asText();
    }
    // Counts the rows stored for a key. It tells whether a node has ever been opened, since naming
    // a folder makes no row and opening an item does.
    qint64 rowsOf(const QString& key)
    {
        return database().scalar(QStringLiteral("SELECT COUNT(*) FROM ddNotebook WHERE NodeKey = ?"), {key}).toLong();
    }
    // Back to the first tree, nothing open, nothing said.
    void reload()
    {
        // Puts back the tree text alone: rows in ddNotebook stay, and so do recorded sounds and
        // queued answers. A test that counts on those clears them itself.
        database().execute(QStringLiteral("UPDATE DIARY_TREE_STRUCTURE SET TreeData = ?"), {kTree});
        gFreeForm->ReOpenTree();
        // Cleared after the reopening, so a message from that step is not counted against the next
        // case.
        hook_.messages.clear();
        QCoreApplication::processEvents();
    }

    ui::TreeView* tree = nullptr;
    ui::CommandBar* bar = nullptr;
};

// ---- new folders and items, renaming ------------------------------------------------------

TEST_F(FreeFormTreeEditTest, InsertKeysAddANamedFolderOrItemAsTheFoldersLastChild)
{
    // Shift alone makes an item. Adding Ctrl, with or without Shift, gives a folder like the plain
    // key.
    const struct {
        const char* name;
        Qt::KeyboardModifiers modifiers;
        bool item;
    } cases[] = {
        {"Insert", Qt::NoModifier, false},
        {"Shift+Insert", Qt::ShiftModifier, true},
        {"Ctrl+Insert", Qt::ControlModifier, false},
        {"Ctrl+Shift+Insert", Qt::ControlModifier | Qt::ShiftModifier, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reload();
        click("Ch5");
        press(Qt::Key_Insert, c.modifiers);
        ASSERT_TRUE(tree->IsEditingLabel());
        ui::TreeNode* added = tree->SelectedItem();
        ASSERT_NE(added, nullptr);
        EXPECT_EQ(added->Parent(), node("Ch5"));
        // Ch7 was the only child of Work, so being last means following it and having nothing
        // after.
        EXPECT_EQ(added->Previous(), node("Ch7"));
        EXPECT_EQ(added->Next(), nullptr);
        EXPECT_EQ(added->Text(), c.item ? "New Item" : "New Folder");
        EXPECT_EQ(added->Image(), c.item ? "LEAF" : "CLOSED");
        // The main window leaves the label's keys alone.
        EXPECT_FALSE(main->KeyPreview());

        typeLabel(QStringLiteral("Plans"));
        EXPECT_FALSE(tree->IsEditingLabel());
        EXPECT_EQ(added->Text(), "Plans");
        // A new item stays selected and opens for its text (its row made as
        // any item's first opening makes it); after a new folder its parent
        // is selected again.
        EXPECT_EQ(selectedKey(), c.item ? added->Key() : QStringLiteral("Ch5"));
        EXPECT_EQ(gFreeForm->OpenEntryIs(), c.item);
        EXPECT_TRUE(main->KeyPreview());
        EXPECT_EQ(rowsOf(added->Key()), c.item ? 1 : 0);
        // Opening the item stored the tree, as any opening does.
        EXPECT_EQ(gFreeForm->IsDirty(), !c.item);
        gFreeForm->SaveData();
        const QString line = QStringLiteral("Ch5,Plans") + (c.item ? "%" : "") + '|' + added->Key() + "\r\n";
        const QString ideas = QStringLiteral("R1,Ideas%");
        // The new line belongs right before Ideas, because the stored text runs depth first and
        // Work's children end with Ch7. For an item it reads "Ch5,Plans%|" and the key. The copy
        // of kTree is needed because replace() changes the string it is called on.
        const QString expected = QString(kTree).replace(ideas, line + ideas);
        EXPECT_EQ(storedTree(), expected);
    }
    EXPECT_TRUE(hook_.messages.empty());
}

// What the user types after naming a new item goes into the item, and is
// stored with it.
TEST_F(FreeFormTreeEditTest, TextTypedAfterNamingANewItemGoesIntoIt)
{
    click("Ch1");
    clickTool("mnuNewItem");
    ASSERT_TRUE(tree->IsEditingLabel());
    ui::TreeNode* added = tree->SelectedItem();
    ASSERT_NE(added, nullptr);
    // The key is kept now because it is chosen by the panel; the database checks below find the
    // row by it.
    const QString key = added->Key();
    typeLabel(QStringLiteral("Packing list"));

    EXPECT_EQ(selectedKey(), key);
    ui::RichTextBox* box = main->rtfFreeForm;
    EXPECT_FALSE(box->Locked());
    ASSERT_EQ(main->focusWidget(), box);
    // Typing goes to whatever has the focus, as a user's would. The check before it shows that
    // naming the item moved the focus into the text box without a click.
    QTest::keyClicks(main->focusWidget(), QStringLiteral("boots and a map"));
    EXPECT_EQ(box->Text().trimmed(), "boots and a map");

    gFreeForm->SaveData();
    EXPECT_EQ(database()
                  .scalar(QStringLiteral("SELECT CleanText FROM ddNotebook WHERE NodeKey = ?"), {key})
                  .asText()
                  .trimmed(),
              "boots and a map");
    EXPECT_TRUE(storedTree().contains(QStringLiteral("Ch1,Packing list%|") + key));
    EXPECT_TRUE(hook_.messages.empty());
}

// The edit is ended by a click elsewhere, not by Return. The typed name must be kept, yet the new
// item must not take back the selection: the clicked item stays selected and opens.
TEST_F(FreeFormTreeEditTest, ClickingAnotherNodeEndsANewNodesEditThereAndOpensIt)
{
    click("Ch5");
    press(Qt::Key_Insert, Qt::ShiftModifier);
    QLineEdit* edit = editor();
    ASSERT_NE(edit, nullptr);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, QStringLiteral("Plans"));
    // Taken before the click, which moves the selection away from the new node.
    ui::TreeNode* added = tree->SelectedItem();
    click("Ch6");
    settle();
    EXPECT_FALSE(tree->IsEditingLabel());
    EXPECT_EQ(added->Text(), "Plans");
    EXPECT_EQ(selectedKey(), "Ch6");
    EXPECT_TRUE(gFreeForm->OpenEntryIs());
    EXPECT_TRUE(main->KeyPreview());
}

// The tree opens with its root selected: New Folder and New Item work at
// once, without a click on the root first.
TEST_F(FreeFormTreeEditTest, TheNewToolsWorkAsSoonAsTheTreeShows)
{
    ASSERT_EQ(selectedKey(), "R1");
    EXPECT_TRUE(toolEnabled("mnuNewFolder"));
    EXPECT_TRUE(toolEnabled("mnuNewItem"));
    clickTool("mnuNewFolder");
    ASSERT_TRUE(tree->IsEditingLabel());
    typeLabel(QStringLiteral("Recipes"));
    // One leading dot places the folder directly below the root. The part between the bars is left
    // open because the panel picks the key.
    EXPECT_TRUE(shape().contains(QRegularExpression(QStringLiteral("^\\.Recipes\\|.*\\|CLOSED$"))))
        << shape().join(QLatin1Char('\n')).toStdString();
}

TEST_F(FreeFormTreeEditTest, NothingIsAddedUnderAnItem)
{
    click("Ch6");
    EXPECT_FALSE(toolEnabled("mnuNewFolder"));
    EXPECT_FALSE(toolEnabled("mnuNewItem"));
    const QStringList before = shape();
    // Both ways in are tried: the keys, which reach the tree whatever the selection, and the
    // tools, which are disabled while an item is selected.
    press(Qt::Key_Insert);
    press(Qt::Key_Insert, Qt::ShiftModifier);
    clickTool("mnuNewFolder");
    clickTool("mnuNewItem");
    EXPECT_EQ(shape(), before);
    EXPECT_FALSE(tree->IsEditingLabel());
    EXPECT_FALSE(gFreeForm->IsDirty());
}

TEST_F(FreeFormTreeEditTest, F2AndTheRenameToolRenameTheNodeKeepingItsKeyAndRow)
{
    // Ideas has a row from its first opening; a rename leaves its NodeText.
    click("Ch6");
    ASSERT_EQ(rowsOf(QStringLiteral("Ch6")), 1);
    // The texts are picked for the stored format. A comma in "Office, home" is harmless because
    // the parent's key ends at the first comma, and an item may end in a percent sign because one
    // more is written after it.
    const struct {
        const char* name;
        std::function<void()> start;
        const char* key;
        QString text;
    } cases[] = {
        {"F2 on a folder", [&] { press(Qt::Key_F2); }, "Ch5", QStringLiteral("Office, home")},
        {"rename tool on an item", [&] { clickTool("mnuRename"); }, "Ch6", QStringLiteral("Sale 50%")},
        {"F2 on the root", [&] { press(Qt::Key_F2); }, "R1", QStringLiteral("My notebook")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        click(c.key);
        c.start();
        ASSERT_TRUE(tree->IsEditingLabel());
        EXPECT_FALSE(main->KeyPreview());
        typeLabel(c.text);
        EXPECT_EQ(node(c.key)->Text(), c.text);
        EXPECT_EQ(selectedKey(), c.key);
        EXPECT_TRUE(main->KeyPreview());
    }
    EXPECT_TRUE(hook_.messages.empty());
    gFreeForm->SaveData();
    // "Sale 50%" is stored as "Sale 50%%": the last sign marks the item and the one before it
    // belongs to the name. Keys and order are those of the first tree.
    EXPECT_EQ(storedTree(), QStringLiteral(",My notebook|R1\r\n"
                                           "R1,Trips|Ch1\r\n"
                                           "Ch1,Rome%|Ch2\r\n"
                                           "Ch1,Alps|Ch3\r\n"
                                           "Ch3,Zermatt%|Ch4\r\n"
                                           "R1,Office, home|Ch5\r\n"
                                           "Ch5,Trips|Ch7\r\n"
                                           "R1,Sale 50%%|Ch6\r\n"));
    EXPECT_EQ(database().scalar(QStringLiteral("SELECT NodeText FROM ddNotebook WHERE NodeKey = 'Ch6'")).asText(),
              "Ideas");
}

TEST_F(FreeFormTreeEditTest, TheBarsToolsAddRenameAndOnlyShowOrHideNodes)
{
    click("Ch1");
    clickTool("mnuNewFolder");
    ASSERT_TRUE(tree->IsEditingLabel());
    // Esc leaves the new node's first name; the selection goes back to the folder.
    typeLabel(QStringLiteral("Venice"), Qt::Key_Escape);
    // Ch1 holds Rome and Alps, so the new folder is the third child, two steps after the first.
    ui::TreeNode* folder = node("Ch1")->Child()->Next()->Next();
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(folder->Text(), "New Folder");
    EXPECT_EQ(folder->Image(), "CLOSED");
    EXPECT_EQ(selectedKey(), "Ch1");
    EXPECT_TRUE(main->KeyPreview());

    // The abandoned edit left Ch1 selected, so this item goes into the same folder, right after
    // "New Folder".
    clickTool("mnuNewItem");
    typeLabel(QStringLiteral("Venice"));
    ui::TreeNode* item = folder->Next();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Text(), "Venice");
    EXPECT_EQ(item->Image(), "LEAF");
    // Saving clears the dirty flag, so that if it is set at the end, expanding or collapsing must
    // have set it.
    gFreeForm->SaveData();
    ASSERT_FALSE(gFreeForm->IsDirty());

    // Expanding and collapsing change the view only.
    clickTool("mnuCollapseAll");
    EXPECT_FALSE(node("R1")->Expanded());
    clickTool("mnuExpandAll");
    for (const char* key : {"R1", "Ch1", "Ch3", "Ch5"}) EXPECT_TRUE(node(key)->Expanded()) << key;
    EXPECT_FALSE(gFreeForm->IsDirty());
}

TEST_F(FreeFormTreeEditTest, KeysTypedDuringALabelEditBelongToTheLabel)
{
    click("Ch5");
    press(Qt::Key_F2);
    QLineEdit* edit = editor();
    ASSERT_NE(edit, nullptr);
    QTest::keyClick(edit, Qt::Key_End);
    // End drops the selection, so Backspace takes one letter and "Work" becomes "Wor". The cursor
    // is then at the end, where a Delete in the editor has nothing to remove.
    QTest::keyClick(edit, Qt::Key_Backspace);
    for (const Qt::Key key : {Qt::Key_Delete, Qt::Key_Insert, Qt::Key_F2}) {
        QTest::keyClick(edit, key);
        // The same keys are also sent to the tree, where they would normally delete, insert or
        // start a rename. While a label is being edited the tree must ignore them.
        QTest::keyClick(tree->Widget(), key);
        QTest::keyClick(tree->Widget(), key, Qt::ShiftModifier);
    }
    EXPECT_TRUE(tree->IsEditingLabel());
    // The same editor object shows that F2 did not close the edit and start another.
    EXPECT_EQ(editor(), edit);
    EXPECT_EQ(edit->text(), "Wor");
    EXPECT_EQ(tree->Nodes().Count(), 8);
    EXPECT_TRUE(hook_.messages.empty());
    EXPECT_FALSE(main->KeyPreview());

    // Esc abandons the edit: the old name stays and the keys are the tree's again.
    QTest::keyClick(edit, Qt::Key_Escape);
    settle();
    EXPECT_FALSE(tree->IsEditingLabel());
    // The editor held "Wor", so finding "Work" proves that the change was dropped and not stored.
    EXPECT_EQ(node("Ch5")->Text(), "Work");
    EXPECT_TRUE(main->KeyPreview());
    press(Qt::Key_Insert);
    EXPECT_TRUE(tree->IsEditingLabel());
    EXPECT_EQ(tree->Nodes().Count(), 9);
}

TEST_F(FreeFormTreeEditTest, LabelsTheTreeCannotStoreAreRefusedAndTheOldNameStays)
{
    // Each text would break a stored line. A bar ends the text and starts the key, a line break
    // ends the node, and a folder's last percent sign would be read as the item mark: "R1,Half
    // 50%|Ch5" reads back as an item "Half 50". Items may end in one, so no item case has it.
    const struct {
        const char* name;
        const char* key;  // nullptr: a new folder under Work
        QString typed;
        QString reason;
    } cases[] = {
        {"bar in a folder's name", "Ch5", QStringLiteral("Work|Home"), QStringLiteral("\"|\"")},
        {"bar in an item's name", "Ch6", QStringLiteral("|"), QStringLiteral("\"|\"")},
        {"line break", "Ch6", QStringLiteral("Two\nlines"), QStringLiteral("line break")},
        {"carriage return", "Ch5", QStringLiteral("Two\rlines"), QStringLiteral("line break")},
        {"folder ending in %", "Ch5", QStringLiteral("Half 50%"), QStringLiteral("\"%\"")},
        {"root ending in %", "R1", QStringLiteral("All 100%"), QStringLiteral("\"%\"")},
        {"new folder ending in %", nullptr, QStringLiteral("Done 100%"), QStringLiteral("\"%\"")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reload();
        click(c.key ? c.key : "Ch5");
        press(c.key ? Qt::Key_F2 : Qt::Key_Insert);
        ui::TreeNode* edited = tree->SelectedItem();
        ASSERT_NE(edited, nullptr);
        // For a new folder this is its first name, "New Folder", which must remain after the
        // refusal; the node itself is not taken away.
        const QString before = edited->Text();
        QLineEdit* edit = editor();
        ASSERT_NE(edit, nullptr);
        // Line breaks come in by pasting.
        QGuiApplication::clipboard()->setText(c.typed);
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        // Makes sure the line edit kept the pasted break. If it had been changed on the way in,
        // the case would be testing an ordinary name.
        ASSERT_EQ(edit->text(), c.typed);
        QTest::keyClick(edit, Qt::Key_Return);
        settle();

        EXPECT_FALSE(tree->IsEditingLabel());
        EXPECT_EQ(edited->Text(), before);
        EXPECT_TRUE(main->KeyPreview());
        ASSERT_EQ(hook_.messages.size(), 1u);
        EXPECT_TRUE(hook_.messages[0].prompt.contains(c.reason)) << hook_.messages[0].prompt.toStdString();
        // The mask keeps the icon part of the style, so the check does not depend on which buttons
        // the box has.
        EXPECT_EQ(hook_.messages[0].style & 0x70, ui::vbExclamation);
        if (!c.key) {
            EXPECT_EQ(selectedKey(), "Ch5");
        }
    }
}

// ---- deleting -----------------------------------------------------------------------------

TEST_F(FreeFormTreeEditTest, TheRootIsNeverDeleted)
{
    const QStringList before = shape();
    // Messages are not cleared between the two attempts, so the single message counted below shows
    // that the key speaks and the disabled tool stays silent.
    for (const std::function<void()>& remove :
         std::vector<std::function<void()>>{[&] { press(Qt::Key_Delete); }, [&] { clickTool("mnuDelete"); }}) {
        click("R1");
        // The tool is off on the root; the key still asks.
        remove();
        EXPECT_EQ(shape(), before);
    }
    ASSERT_EQ(hook_.messages.size(), 1u);
    EXPECT_EQ(hook_.messages[0].prompt, "The root folder cannot be deleted. Rename it to change the diary or delete "
                                        "the entire diary.");
    EXPECT_EQ(hook_.messages[0].title, "Root cannot be deleted");
    EXPECT_EQ(hook_.messages[0].style, ui::vbOKOnly | ui::vbCritical);
    EXPECT_FALSE(gFreeForm->IsDirty());
    // The delete sound belongs to a delete that takes place, not to a refused one.
    EXPECT_TRUE(hook_.sounds.empty());
}

TEST_F(FreeFormTreeEditTest, AConfirmedDeleteRemovesTheSubtreeAndKeepsItsRows)
{
    const QString sound = modDeclarations::SoundFile(modDeclarations::SoundDelete);
    // With confirmations off nothing is asked, so the answer 0 in the last case is not queued and
    // has no meaning.
    const struct {
        const char* name;
        bool confirm;
        int answer;
        bool removed;
    } cases[] = {
        {"answered No", true, ui::vbNo, false},
        {"answered Yes", true, ui::vbYes, true},
        {"confirmations off", false, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reload();
        hook_.sounds.clear();
        gUserOptions->ConfirmDeletes(c.confirm);
        // Rome and Zermatt have rows.
        click("Ch2");
        click("Ch4");
        click("Ch1");
        ASSERT_TRUE(toolEnabled("mnuDelete"));
        // The answer must be waiting before the key is pressed, because the question is asked and
        // answered while the key is handled.
        if (c.confirm) hook_.answers.push_back(c.answer);
        const QStringList before = shape();
        press(Qt::Key_Delete);

        ASSERT_EQ(hook_.messages.size(), c.confirm ? 1u : 0u);
        if (c.confirm) {
            EXPECT_EQ(hook_.messages[0].title, "Confirm Deletion");
        }
        // Deleting takes nodes out of the tree but leaves their texts in the table, so these
        // counts hold whether the answer was Yes or No.
        EXPECT_EQ(rowsOf(QStringLiteral("Ch2")), 1);
        EXPECT_EQ(rowsOf(QStringLiteral("Ch4")), 1);
        if (!c.removed) {
            EXPECT_EQ(shape(), before);
            EXPECT_EQ(selectedKey(), "Ch1");
            EXPECT_TRUE(hook_.sounds.empty());
            EXPECT_FALSE(gFreeForm->IsDirty());
            continue;
        }
        for (const char* key : {"Ch1", "Ch2", "Ch3", "Ch4"}) EXPECT_FALSE(has(key)) << key;
        // Four nodes go but the sound is played once, for the whole delete.
        EXPECT_EQ(hook_.sounds, std::vector<QString>{sound});
        // The selection moves to the parent of the deleted folder, here the root.
        EXPECT_EQ(selectedKey(), "R1");
        EXPECT_TRUE(main->rtfFreeForm->Locked());
        EXPECT_TRUE(main->rtfFreeForm->Text().isEmpty());
        EXPECT_FALSE(gFreeForm->OpenEntryIs());
        // The tools follow the root now selected.
        EXPECT_FALSE(toolEnabled("mnuDelete"));
        EXPECT_TRUE(toolEnabled("mnuNewFolder"));
        EXPECT_TRUE(toolEnabled("mnuNewItem"));
        EXPECT_TRUE(gFreeForm->IsDirty());
        gFreeForm->SaveData();
        // The whole branch from Ch1 down is missing and the remaining lines keep their order and
        // keys.
        EXPECT_EQ(storedTree(), QStringLiteral(",Notebook|R1\r\nR1,Work|Ch5\r\nCh5,Trips|Ch7\r\nR1,Ideas%|Ch6\r\n"));
        EXPECT_EQ(rowsOf(QStringLiteral("Ch2")), 1);
    }
}

TEST_F(FreeFormTreeEditTest, TextTypedInTheOpenItemIsSavedBeforeADeleteEmptiesTheEditor)
{
    gUserOptions->ConfirmDeletes(false);
    // The deleted node is the open item itself, or the folder above it in
    // the tree, reached with the arrow key.
    for (const char* removed : {"Ch6", "Ch7"}) {
        SCOPED_TRACE(removed);
        reload();
        click("Ch6");
        main->rtfFreeForm->setFocus();
        QTest::keyClicks(main->rtfFreeForm, QStringLiteral("Kept words"));
        // The words are still unsaved at this point, so the delete itself has to store them before
        // the editor is emptied.
        ASSERT_TRUE(gFreeForm->EditBot().IsDirty());
        // Ch7 is the row just above Ch6. The arrow key selects it, and deleting it must keep the
        // words typed in Ch6 although Ch6 is not the node being removed.
        if (QLatin1String(removed) == QLatin1String("Ch7")) press(Qt::Key_Up);
        ASSERT_EQ(selectedKey(), removed);
        press(Qt::Key_Delete);
        EXPECT_FALSE(has(removed));
        EXPECT_TRUE(main->rtfFreeForm->Text().isEmpty());
        gFreeForm->SaveData();
        const QString kept =
            database().scalar(QStringLiteral("SELECT CleanText FROM ddNotebook WHERE NodeKey = 'Ch6'")).asText();
        EXPECT_TRUE(kept.contains(QStringLiteral("Kept words"))) << kept.toStdString();
        // Removes the saved words, otherwise the second round could pass on the text stored by the
        // first.
        database().execute(QStringLiteral("DELETE FROM ddNotebook"));
    }
}

TEST_F(FreeFormTreeEditTest, AnEditWhoseNodeLeavesTheTreeEndsWithIt)
{
    gUserOptions->ConfirmDeletes(false);
    // Two ways for a node to go while its label is open: it is deleted, or the panel is shown
    // again. Neither ends the edit with a key, so the panel must do so and hand the keys back to
    // the main window.
    const struct {
        const char* name;
        std::function<void()> remove;
    } cases[] = {
        {"the delete tool", [&] { clickTool("mnuDelete"); }},
        {"the panel shown again", [&] { change(8, freeForm); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reload();
        click("Ch7");
        press(Qt::Key_F2);
        ASSERT_TRUE(tree->IsEditingLabel());
        ASSERT_FALSE(main->KeyPreview());
        c.remove();
        settle();
        EXPECT_FALSE(tree->IsEditingLabel());
        EXPECT_TRUE(main->KeyPreview());
        // The tree's keys work again.
        click("Ch5");
        press(Qt::Key_Insert);
        EXPECT_TRUE(tree->IsEditingLabel());
        // Ends this edit before the next case reloads the tree.
        typeLabel(QStringLiteral("Plans"), Qt::Key_Escape);
    }
}

// ---- a full tree ------------------------------------------------------------------------------

TEST_F(FreeFormTreeEditTest, WithNoKeyLeftNewFoldersAndItemsAreRefusedWithAMessage)
{
    {
        // Fills the table with keys Ch8 to Ch1000, 993 rows, while the tree itself uses Ch1 to
        // Ch7. A key counts as taken if either place has it, so none up to Ch1000 is left. One
        // transaction covers the inserts and ends before the panel is used.
        db::Transaction rows(database());
        for (int n = 8; n <= 1000; ++n)
            database().execute(QStringLiteral("INSERT INTO ddNotebook (NodeKey, NodeText) VALUES (?, 'x')"),
                               {QStringLiteral("Ch%1").arg(n)});
        rows.commit();
    }
    click("Ch5");
    const QStringList before = shape();
    press(Qt::Key_Insert);
    press(Qt::Key_Insert, Qt::ShiftModifier);
    clickTool("mnuNewFolder");
    EXPECT_EQ(shape(), before);
    EXPECT_FALSE(tree->IsEditingLabel());
    EXPECT_FALSE(gFreeForm->IsDirty());
    // One message for each of the three attempts: two keys and one tool.
    ASSERT_EQ(hook_.messages.size(), 3u);
    for (const auto& message : hook_.messages) {
        EXPECT_EQ(message.title, "Tree Full");
        EXPECT_EQ(message.style & 0x70, ui::vbExclamation);
    }
    // A key freed in the table can be taken again.
    database().execute(QStringLiteral("DELETE FROM ddNotebook WHERE NodeKey = 'Ch512'"));
    // Ch512 is now the one free key, so the new folder must find it in the middle of the range.
    press(Qt::Key_Insert);
    ASSERT_TRUE(tree->IsEditingLabel());
    EXPECT_EQ(tree->SelectedItem()->Key(), "Ch512");
}

// ---- drag and drop ------------------------------------------------------------------------

TEST_F(FreeFormTreeEditTest, DropsAreJudgedByTheNodesThemselves)
{
    // A drop is refused when the target is the dragged node, lies anywhere below it, or is an
    // item; otherwise the node becomes the target's last child. Dragging Trips (Ch1) onto the
    // other Trips (Ch7) must work, which a comparison by text would get wrong.
    const struct {
        const char* name;
        const char* dragged;
        const char* target;
        bool moves;
    } cases[] = {
        {"onto itself", "Ch2", "Ch2", false},
        {"onto a folder below it", "Ch1", "Ch3", false},
        {"onto an item below it", "Ch1", "Ch4", false},
        {"onto an item", "Ch5", "Ch6", false},
        {"an item onto a folder", "Ch2", "Ch5", true},
        {"a folder with its subtree onto a folder", "Ch3", "Ch5", true},
        {"onto a folder of the same text", "Ch1", "Ch7", true},
        {"onto its own folder: last there", "Ch2", "Ch1", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reload();
        const QStringList before = shape();
        // Through Ideas, where the drag starts.
        dragOver(c.dragged, {"Ch6", c.target, c.target});
        ASSERT_TRUE(tree->IsDragging());
        // The node under the pointer is highlighted even when it will refuse the drop; it is the
        // picture that tells the two apart.
        EXPECT_EQ(tree->DropHighlight(), node(c.target));
        EXPECT_EQ(tree->DragIcon().cacheKey(), largeIconKey(c.moves ? "node_dr" : "no_drop"));
        release(c.target);

        EXPECT_FALSE(tree->IsDragging());
        EXPECT_EQ(tree->DropHighlight(), nullptr);
        EXPECT_TRUE(tree->DragIcon().isNull());
        EXPECT_TRUE(hook_.messages.empty());
        if (!c.moves) {
            EXPECT_EQ(shape(), before);
            EXPECT_FALSE(gFreeForm->IsDirty());
            continue;
        }
        ui::TreeNode* moved = node(c.dragged);
        EXPECT_EQ(moved->Parent(), node(c.target));
        // Being last also holds for Rome dropped on its own folder: it moves from before Alps to
        // after it.
        EXPECT_EQ(moved->Next(), nullptr);
        EXPECT_EQ(moved->Key(), c.dragged);
        EXPECT_TRUE(gFreeForm->IsDirty());
    }
    // The last move is stored: Rome goes last in its own folder.
    gFreeForm->SaveData();
    // Alps and its child now come before Rome. Had the drop on the own folder been ignored, this
    // would still be the first tree's text.
    EXPECT_EQ(storedTree(), QStringLiteral(",Notebook|R1\r\n"
                                           "R1,Trips|Ch1\r\n"
                                           "Ch1,Alps|Ch3\r\n"
                                           "Ch3,Zermatt%|Ch4\r\n"
                                           "Ch1,Rome%|Ch2\r\n"
                                           "R1,Work|Ch5\r\n"
                                           "Ch5,Trips|Ch7\r\n"
                                           "R1,Ideas%|Ch6\r\n"));
}

TEST_F(FreeFormTreeEditTest, TheNoDropPointerFollowsThePointerAndAMoveGoesWithItsSubtree)
{
    // The drag begins over an item, where dropping is refused, so the next move has to change the
    // picture back within the same drag.
    dragOver("Ch3", {"Ch6", "Ch6"});
    EXPECT_EQ(tree->DragIcon().cacheKey(), largeIconKey("no_drop"));
    sendMouse(viewport(), QEvent::MouseMove, at("Ch7"), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(tree->DragIcon().cacheKey(), largeIconKey("node_dr"));
    EXPECT_EQ(tree->DropHighlight(), node("Ch7"));
    release("Ch7");
    EXPECT_EQ(node("Ch3")->Parent(), node("Ch7"));
    EXPECT_EQ(node("Ch4")->Parent(), node("Ch3"));
    gFreeForm->SaveData();
    // Only the line of Alps has a new parent key, Ch7. Zermatt still names Ch3 as its parent and
    // moves along because its line follows the folder's.
    EXPECT_EQ(storedTree(), QStringLiteral(",Notebook|R1\r\n"
                                           "R1,Trips|Ch1\r\n"
                                           "Ch1,Rome%|Ch2\r\n"
                                           "R1,Work|Ch5\r\n"
                                           "Ch5,Trips|Ch7\r\n"
                                           "Ch7,Alps|Ch3\r\n"
                                           "Ch3,Zermatt%|Ch4\r\n"
                                           "R1,Ideas%|Ch6\r\n"));
}

TEST_F(FreeFormTreeEditTest, EscEndsADragWithoutMovingAndNoDragStartsAgainUntilTheNextPress)
{
    const QStringList before = shape();
    // Ends over Work, a folder that would accept Rome, so an unchanged tree later is due to Esc
    // and not to a refused drop.
    dragOver("Ch2", {"Ch6", "Ch5", "Ch5"});
    ASSERT_TRUE(tree->IsDragging());
    QTest::keyClick(tree->Widget(), Qt::Key_Escape);
    EXPECT_FALSE(tree->IsDragging());
    EXPECT_TRUE(tree->DragIcon().isNull());
    // The button is still held over other nodes.
    for (const char* key : {"Ch7", "Ch5"})
        sendMouse(viewport(), QEvent::MouseMove, at(key), Qt::NoButton, Qt::LeftButton);
    EXPECT_FALSE(tree->IsDragging());
    // The release after a cancelled drag must not count as a drop, even over a folder that could
    // take the node.
    release("Ch5");
    EXPECT_EQ(shape(), before);
    EXPECT_EQ(tree->DropHighlight(), nullptr);
    EXPECT_FALSE(gFreeForm->IsDirty());

    // The next press arms a drag again.
    dragOver("Ch2", {"Ch6", "Ch5", "Ch5"});
    ASSERT_TRUE(tree->IsDragging());
    release("Ch5");
    EXPECT_EQ(node("Ch2")->Parent(), node("Ch5"));
}

// ---- the popup, the editor's tab stop, the bar's layout -------------------------------------

TEST_F(FreeFormTreeEditTest, ARightClickShowsThePopupWhoseToolsActOnTheSelectedFolder)
{
    std::vector<QString> shown;
    QObject::connect(bar, &ui::CommandBar::PopupShown,
                     [&](ui::CommandBarBand* band, const QPoint&) { shown.push_back(band->Name()); });
    click("Ch5");
    // The highlight is set by hand, as if left over from a drag, so that the click's clearing of
    // it can be seen.
    tree->SetDropHighlight(node("Ch6"));
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, at("Ch7"));
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(tree->DropHighlight(), nullptr);

    click("Ch5");
    tree->SetDropHighlight(node("Ch6"));
    // The right click lands on Ideas while Work is selected. It shows the popup without moving the
    // selection, which is why New Item is possible at all: under Ideas it would be refused.
    QTest::mouseClick(viewport(), Qt::RightButton, {}, at("Ch6"));
    EXPECT_EQ(shown, std::vector<QString>{QStringLiteral("popupRightMenu")});
    EXPECT_EQ(tree->DropHighlight(), nullptr);
    EXPECT_EQ(selectedKey(), "Ch5");
    ASSERT_TRUE(clickPopupItem(bar->ActivePopup(), QStringLiteral("mnuNewItem")));
    ASSERT_TRUE(tree->IsEditingLabel());
    typeLabel(QStringLiteral("Agenda"));
    // The item is added to Work, the selected folder, and not near the row that was right-clicked.
    EXPECT_EQ(node("Ch7")->Next()->Text(), "Agenda");
    EXPECT_EQ(node("Ch7")->Next()->Image(), "LEAF");
}

TEST_F(FreeFormTreeEditTest, TheTreeGivesTheEditorItsTabStopBack)
{
    // A widget has the keyboard focus only in an active window, and the focus checks below depend
    // on that.
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    click("Ch6");
    main->rtfFreeForm->setFocus();
    QCoreApplication::processEvents();
    // While the text box has the focus it accepts focus by click alone, so it is no tab stop.
    // Moving to the tree must give it back the policy that includes Tab.
    ASSERT_EQ(main->rtfFreeForm->focusPolicy(), Qt::ClickFocus);
    click("Ch6");
    QCoreApplication::processEvents();
    ASSERT_TRUE(tree->Widget()->hasFocus());
    EXPECT_EQ(main->rtfFreeForm->focusPolicy(), Qt::StrongFocus);
}

TEST_F(FreeFormTreeEditTest, TheBarsResetRestoresTheShippedLayout)
{
    const QString file = QStringLiteral("fftree.tb");
    bar->RemoveTool(QStringLiteral("mnuRename"));
    // The altered layout is written to the account's file, so the reset has to replace that file
    // as well as the bar on screen.
    bar->SaveLayout(gUserOptions->ToolbarPath() + file);
    ASSERT_EQ(bar->FindTool(QStringLiteral("mnuRename")), nullptr);
    bar->RequestReset();
    EXPECT_NE(bar->FindTool(QStringLiteral("mnuRename")), nullptr);
    EXPECT_NE(bar->FindBand(QStringLiteral("popupRightMenu")), nullptr);
    QFile shipped(path(QStringLiteral("Bin/Default/") + file));
    QFile account(gUserOptions->ToolbarPath() + file);
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly) && account.open(QIODevice::ReadOnly));
    // Compared byte for byte: the account's file must become a plain copy of the shipped one.
    EXPECT_EQ(account.readAll(), shipped.readAll());
    // The reloaded bar still reaches the panel.
    click("Ch5");
    clickTool("mnuRename");
    EXPECT_TRUE(tree->IsEditingLabel());
}

// ---- two running copies on one folder ------------------------------------------------------

// What the other copy does to the tree (run as a child process below).
const char* const kOtherCopyEdit = "QUILLORY_FREEFORM_OTHER_EDIT";

// Runs the same fixture in a child process started by another test. In a normal run the test is
// skipped, because there is no parent folder to work on.
class FreeFormTreeOtherCopy : public FreeFormTreeEditTest {
protected:
    void SetUp() override
    {
        // The check comes before the base SetUp, so a normal run does not build a window and a
        // diary for a test that will not run.
        if (!ChildCopy::IsChild()) GTEST_SKIP() << "runs only as the other copy of a test";
        FreeFormTreeEditTest::SetUp();
        // Its own folder was laid out as the parent's; from here on it works
        // on the parent's, and shows the tree stored there.
        ChildCopy::WorkOnParentsFolder(folder_);
        // Needed after the folder changes, so that the list of diaries and then the tree are those
        // of the parent's database and not of the one laid out by the base SetUp.
        gDiaryMgr->EnumerateDiaries(true);
        gFreeForm->ReOpenTree();
        QCoreApplication::processEvents();
    }
};

TEST_F(FreeFormTreeOtherCopy, EditsTheTreeAndSaves)
{
    // Chosen by the parent through the environment: "add" makes a new item with text, and any
    // other value takes the branch that removes and renames.
    const QString edit = qEnvironmentVariable(kOtherCopyEdit);
    if (edit == QLatin1String("add")) {
        click("Ch1");
        press(Qt::Key_Insert, Qt::ShiftModifier);
        typeLabel(QStringLiteral("Tulips"));
        ASSERT_TRUE(gFreeForm->OpenEntryIs());
        main->rtfFreeForm->setFocus();
        QTest::keyClicks(main->rtfFreeForm, QStringLiteral("red and yellow"));
    } else {
        // Removes Alps with Zermatt, and renames Rome.
        hook_.answers.push_back(ui::vbYes);
        click("Ch3");
        press(Qt::Key_Delete);
        ASSERT_FALSE(has("Ch3"));
        click("Ch2");
        press(Qt::Key_F2);
        typeLabel(QStringLiteral("Roma"));
    }
    ASSERT_TRUE(clickBarTool(main->abMainCoolbar, QStringLiteral("mnuSave")));
    EXPECT_FALSE(gFreeForm->IsDirty());
    // With the delete's question as the single message, a merge notice from this copy's own save
    // would raise the count and fail the test.
    EXPECT_EQ(hook_.messages.size(), edit == QLatin1String("add") ? 0u : 1u) << "only the delete's question";
}

// Plays the copy that read the tree first and saves last. The fixture's SetUp has loaded the tree
// before the other process changes it, so this copy works from an outdated one.
class FreeFormTreeSecondCopyTest : public FreeFormTreeEditTest {
protected:
    // The other copy edits the tree this copy shows, and saves.
    void otherCopyEdits(const char* edit)
    {
        // The child works on this test's folder_ and gets its task through the environment. Its
        // output is shown if it fails, since its own checks are not reported here.
        const ChildCopy::Run run = ChildCopy::Start(QStringLiteral("FreeFormTreeOtherCopy.EditsTheTreeAndSaves"), folder_,
                                                    {{QString::fromLatin1(kOtherCopyEdit), QString::fromLatin1(edit)}});
        ASSERT_TRUE(run.Passed()) << run.output.toStdString();
    }
    // Adds an item to a folder with the keys, names it, writes in it and
    // saves with the main bar's Save.
    void addItem(const char* folder, const QString& name, const QString& text)
    {
        click(folder);
        press(Qt::Key_Insert, Qt::ShiftModifier);
        typeLabel(name);
        ASSERT_TRUE(gFreeForm->OpenEntryIs());
        main->rtfFreeForm->setFocus();
        QTest::keyClicks(main->rtfFreeForm, text);
        ASSERT_TRUE(clickBarTool(main->abMainCoolbar, QStringLiteral("mnuSave")));
    }
    // The stored tree's lines of one folder's children: "text|key".
    QStringList storedChildren(const QString& folder)
    {
        QStringList found;
        // Keeps the stored order, and the text comes without the item mark: "Ch1,Rome%|Ch2" gives
        // "Rome|Ch2".
        for (const TreeText::NodeLine& line : TreeText::Parse(storedTree()).nodes)
            if (line.parentKey == folder) found << line.text + '|' + line.key;
        return found;
    }
    // Looks the row up by its name, which is set when an item is first opened and not changed by a
    // rename. Use it for names that occur once.
    QString textOf(const QString& name)
    {
        return database()
            .scalar(QStringLiteral("SELECT CleanText FROM ddNotebook WHERE NodeText = ?"), {name})
            .asText()
            .trimmed();
    }
    // Returns the first node with this text, or an empty string. "Trips" occurs twice in the tree,
    // so it would be a poor argument.
    QString keyOf(const QString& name)
    {
        for (int i = 1; i <= tree->Nodes().Count(); ++i)
            if (tree->Nodes().Item(i)->Text() == name) return tree->Nodes().Item(i)->Key();
        return {};
    }
};

// The other copy adds "Tulips" and saves; this copy, which read the tree
// before, adds "Lilies" and saves: the tree keeps both, and this copy
// shows the other's item.
TEST_F(FreeFormTreeSecondCopyTest, TwoCopiesEachAddingAnItemKeepBoth)
{
    // The other copy must have saved before this one adds anything; otherwise there would be no
    // difference to merge.
    otherCopyEdits("add");
    addItem("Ch1", QStringLiteral("Lilies"), QStringLiteral("white"));

    // The streamed part is evaluated only if the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(hook_.messages.empty()) << hook_.messages.front().prompt.toStdString();
    const QString tulips = keyOf(QStringLiteral("Tulips"));
    const QString lilies = keyOf(QStringLiteral("Lilies"));
    ASSERT_FALSE(tulips.isEmpty()) << "this copy shows the other copy's item";
    // Both copies began with the same tree and could choose the same key for their new item.
    // Sharing one would make two nodes point to one row.
    EXPECT_NE(tulips, lilies);
    // The item saved first comes first, and the one added here follows it as the last child.
    EXPECT_EQ(storedChildren(QStringLiteral("Ch1")),
              (QStringList{"Rome|Ch2", "Alps|Ch3", "Tulips|" + tulips, "Lilies|" + lilies}));
    EXPECT_EQ(textOf(QStringLiteral("Tulips")), QStringLiteral("red and yellow"));
    EXPECT_EQ(textOf(QStringLiteral("Lilies")), QStringLiteral("white"));

    // After a restart both show, each with its text.
    gFreeForm->ReOpenTree();
    // The key must be the same after reading the stored tree again, since it is what links the
    // node to its text.
    EXPECT_EQ(keyOf(QStringLiteral("Tulips")), tulips);
    click(tulips.toLatin1().constData());
    EXPECT_EQ(main->rtfFreeForm->Text().trimmed(), QStringLiteral("red and yellow"));
}

// The other copy removes the folder Alps (with Zermatt) and renames Rome;
// this copy, unaware, adds an item to Alps: Alps stays with the new item
// only, Rome is renamed, and the user is told why Alps is still there.
TEST_F(FreeFormTreeSecondCopyTest, AFolderTheOtherCopyRemovedStaysWithWhatWasAddedHereAndTheUserIsTold)
{
    otherCopyEdits("remove");
    addItem("Ch3", QStringLiteral("Matterhorn"), QStringLiteral("4478 m"));

    // The single message comes from the save's merge. The other copy's delete question was asked
    // in its own process and is not counted here.
    ASSERT_EQ(hook_.messages.size(), 1u);
    const QString told = hook_.messages[0].prompt;
    EXPECT_TRUE(told.contains(QStringLiteral("changed by another copy"))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("\u201CAlps\u201D was removed by the other copy"))) << told.toStdString();
    const QString matterhorn = keyOf(QStringLiteral("Matterhorn"));
    EXPECT_EQ(storedChildren(QStringLiteral("Ch1")), (QStringList{"Roma|Ch2", "Alps|Ch3"}));
    // The removal of Zermatt stands, because nothing was added to it here. Alps is kept because
    // the new item needs its folder.
    EXPECT_EQ(storedChildren(QStringLiteral("Ch3")), QStringList{"Matterhorn|" + matterhorn});
    EXPECT_FALSE(has("Ch4"));
    // The rename was made in the other copy, so seeing it here shows that the save also refreshed
    // nodes this copy had not touched.
    EXPECT_EQ(node("Ch2")->Text(), QStringLiteral("Roma"));
    EXPECT_EQ(textOf(QStringLiteral("Matterhorn")), QStringLiteral("4478 m"));
}

} // namespace
