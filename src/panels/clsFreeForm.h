#pragma once

#include "core/SaveConflict.h"
#include "core/ShownText.h"
#include "core/StoredVersion.h"
#include "panels/clsTree.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QList>
#include <QMetaObject>
#include <memory>
#include <optional>
#include <vector>

class clsEditBot;

namespace db {
class Recordset;
}

namespace ui {
class CommandBar;
class CommandBarTool;
class RichTextBox;
class TreeNode;
class TreeView;
} // namespace ui

// The free-form diary panel: the current diary's tree of folders and items
// on the left, the chosen item's entry on the right. One program-wide
// instance, created when the panel is first shown; the main window hands it
// its controls. The diary shown is the conductor's current diary.
//
// Each item has one row in the diary's own table, found by its node key; the
// row of the open item is the one SaveData writes. Folders and the root have
// no entry.
class clsFreeForm {
public:
    clsFreeForm();
    ~clsFreeForm();
    clsFreeForm(const clsFreeForm&) = delete;
    clsFreeForm& operator=(const clsFreeForm&) = delete;

    // The tree bar (set by the panel activation; not owned).
    ui::CommandBar* abTreebar = nullptr;
    // The tree control (set by the panel activation before MyInitialize; not owned).
    ui::TreeView* tvwFreeForm = nullptr;

    // True while an item's entry is open in the editor.
    bool OpenEntryIs() const;
    // Hands the rich text box to the editing controller.
    void rtfEdit(ui::RichTextBox* box);
    ui::RichTextBox* rtfEdit() const;
    // Hands the editing bar to the editing controller, which then sets itself up.
    void abEditbar(ui::CommandBar* bar);
    ui::CommandBar* abEditbar() const;
    // True when the entry's text changed since it was loaded or saved, or
    // the tree changed.
    bool IsDirty() const;
    // Writes the open entry and the tree when they changed; false when one
    // of them could not be written (the user was told, the change is kept).
    bool SaveData();
    // Empties the tree control and sets its look.
    void SetupDiary();
    // First set-up of the panel for the current diary.
    void MyInitialize();
    // Reloads the current diary's tree and empties the editor.
    void ReOpenTree();
    // Printing: the column titles in entries 1 … 5 (entry 0 empty).
    static QStringList PrintHeadersArray();
    // The titles whose cells hold rich text (their RTF): the entry.
    static QStringList PrintRichHeadersArray();
    // Printing: the rows in entries 1 … n (entry 0 empty), each a list whose
    // cells 1 … 5 (cell 0 empty) hold the values under the titles of the same
    // index. All entries: every row whose item is still in the tree, no value
    // when there is none. Otherwise entry 1 is the selected node's row with
    // the editor's text, unsaved changes included, and stays an empty list
    // when the node has no row.
    std::optional<QList<QVariantList>> PrintOutputArray(bool allEntries);
    // The open entry's rich text, for Save As.
    QString OutputText() const;
    // Opens the entry with that EntryID and selects its item; nothing
    // happens when no row has it.
    void NavigateTo(long entryID);

    // The editing controller of the box and bar.
    clsEditBot& EditBot() const { return *editor_; }

private:
    // Locks or unlocks the editor and its bar (also used by the tree editing).
    void AllowForEdit(bool allow);
    // Every folder showing "OPENED" shows "CLOSED" again.
    void ClearOpenFolderIcons();
    // Adds the row of an item opened for the first time and makes it the open row.
    bool AddEntry(const QString& nodeKey, const QString& nodeText);
    // Loads the current diary's tree.
    void GetData();
    // Opening a node (the tree's NodeClick).
    void tvwFreeForm_NodeClick(ui::TreeNode* node);
    // The parts of opening a node.
    bool OpenItem(ui::TreeNode* node);
    void OpenFolder(ui::TreeNode* node, bool root);
    // Selects the node again without opening it (a failed save keeps the
    // open item selected).
    void ReselectOpenNode();
    // The keys of the nodes in use here (the open item, the selection, a
    // node being named): a save of the tree keeps them where another copy
    // removed them.
    QSet<QString> NodesInUse() const;
    // After a save that took in another copy's changes to the tree: drops
    // what points at nodes it removed, follows the keys it changed, and
    // tells the user where the two copies' changes met.
    void FollowMergedTree(const clsTree::Merged& merged);
    // Writes the open entry; false (told to the user) when it failed. An
    // entry another copy of the program saved since this one read it is not
    // written over unasked. `typedHere`, when given, tells whether text
    // changed here was written.
    bool SaveEntry(bool* typedHere = nullptr);
    // The entry's text, background and version on the row a recordset stands
    // on (which selected DiaryEntry and BackColor).
    static SaveConflict::StoredText EntryText(const db::Recordset& row);
    // Sets a tool of the tree bar on or off; a missing tool is passed over.
    void TreeTool(const char* key, bool enabled);
    // New Folder and New Item are on while a folder is selected.
    void NewToolsFollowSelection();
    // The diary's table, quoted for SQL; empty when the diary has none.
    QString QuotedTable() const;
    void ConnectEvents();
    // No entry is open any more: no row to write, the editor clean.
    void ForgetOpenEntry();

    // The data members.
    // The open entry's row (its EntryID; 0 when none) and node key.
    long long entryID_ = 0;
    QString entryKey_;
    // The version of the open entry's row the editor read or last saved, and
    // what the box then gave back.
    StoredVersion entryVersion_;
    ShownText entryShown_;
    // The diary the table and tree belong to, and its table's name.
    long diaryID_ = 0;
    QString table_;
    // True after any change of the tree until SaveData has written it.
    bool treeChanged_ = false;
    // The current diary's tree; a new one for each load.
    std::unique_ptr<clsTree> tree_;
    // The node made by the last new folder or new item.
    ui::TreeNode* newNode_ = nullptr;
    // True from a new folder or item until its label edit ends.
    bool newNodePending_ = false;
    // The editing controller of the panel's box and editing bar.
    std::unique_ptr<clsEditBot> editor_;
    // A drag of a node is under way.
    bool dragging_ = false;
    // The node being dragged.
    ui::TreeNode* dragNode_ = nullptr;
    // The node under the pointer during a drag.
    ui::TreeNode* nodeUnderPointer_ = nullptr;
    // An item's entry is open in the editor.
    bool entryOpen_ = false;
    // The pointer is over an item during a drag.
    bool dropRefused_ = false;
    // The user pressed Esc during a drag.
    bool dragCancelled_ = false;
    // A node's label is being edited.
    bool labelEditing_ = false;
    // The tree control whose events are connected, and the connections.
    ui::TreeView* connectedTree_ = nullptr;
    std::vector<QMetaObject::Connection> connections_;
    QMetaObject::Connection changed_;

    // Tree editing (clsFreeFormTreeEdit.cpp)
private:
    // Connects the tree bar's, the tree's and the keys' handlers of the tree
    // editing; called by the set-up once the controls are known.
    void ConnectTreeEditing();
    // The tree bar's tools, and its layout reset to the shipped "fftree.tb".
    void abTreebar_Click(ui::CommandBarTool* tool);
    void abTreebar_Reset();
    // Esc (ends a drag), Delete, Insert, Shift+Insert and F2.
    void tvwFreeForm_KeyUp(int keyCode, int shift);
    // A new folder or item as the selected folder's last child, its label
    // opened for the name; nothing when an item is selected, a message when
    // the tree has no free key left.
    void AddNode();
    void AddItem();
    void AddTreeNode(bool item);
    // Opens the selected node's label for editing.
    void RenameItem();
    // Removes the selected node with its subtree after the confirmation;
    // the items' rows stay in the table. The root is never removed.
    void DeleteItem();
    void tvwFreeForm_BeforeLabelEdit(int& cancel);
    void tvwFreeForm_AfterLabelEdit(int& cancel, QString& newString);
    // Why a label cannot be stored as typed; empty when it can.
    static QString LabelRefusal(const QString& text, bool folder);
    // The edited node left the tree (removed, or the tree reloaded): the
    // edit is over although it never ended.
    void EndLostLabelEdit();
    void tvwFreeForm_GotFocus();

    // Drag and drop, and the popup (clsFreeFormTreeDrag.cpp).
    void tvwFreeForm_MouseDown(int button, int shift, double x, double y);
    void tvwFreeForm_MouseMove(int button, int shift, double x, double y);
    void tvwFreeForm_MouseUp(int button, int shift, double x, double y);
    void tvwFreeForm_DragOver(double x, double y, int state);
    void tvwFreeForm_DragDrop(double x, double y);
    // True when `target` cannot take `dragged`: an item, the node itself or
    // one below it.
    static bool DropRefused(ui::TreeNode* dragged, ui::TreeNode* target);
    // True while the node is one of the tree control's.
    bool InTree(const ui::TreeNode* node) const;
    // Esc during a drag: ends it, and no drag starts again before the next press.
    void CancelDrag();
    void EndDrag(bool keepCancelled);

    // The key of the node whose label is edited.
    QString labelNodeKey_;
    // Holds the tree editing's connections; replaced on each connecting.
    std::unique_ptr<QObject> treeEditContext_;
};
