#pragma once

#include "panels/clsTreeText.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <map>
#include <optional>
#include <vector>

namespace ui {
class TreeNode;
class TreeView;
} // namespace ui

// The tree of one free-form diary: its folders and items on the tree control
// the owner hands over, loaded from and written back to the diary's row of
// DIARY_TREE_STRUCTURE. The owner makes one instance per diary it shows:
// sets tvwTree, calls GetData once, then changes the nodes through the
// members below and calls SaveTree when the tree changed.
//
// Node images are keys of the control's image list: a folder shows "CLOSED"
// ("OPENED" while selected), an item "LEAF". Each node's Tag holds its key.
class clsTree {
public:
    clsTree();
    ~clsTree();
    clsTree(const clsTree&) = delete;
    clsTree& operator=(const clsTree&) = delete;

    // The panel's tree control (not owned).
    ui::TreeView* tvwTree = nullptr;

    // Expands every node.
    void ExpandAll();
    // Collapses the root; the nodes below keep their own state.
    void CollapseAll();
    // Mode 2 compares node texts, mode 3 node keys, exactly. Selects and
    // shows the first match in the order the nodes were added (mode 3 also
    // shows the match's parent open); no node stays selected without one.
    void FindNode(const QString& find, int mode);

    // Adds a node and leaves it selected and visible. A text ending with "%"
    // asks for an item (that "%" is not shown). Without a parent the node is
    // the root. An empty key asks for a new one (see NewNodeKey). No node
    // when the parent names no node or no key is free; a key a node already
    // has is the caller's fault and throws ui::ControlError.
    ui::TreeNode* AddNode(QString text, const std::optional<QString>& parentKey = std::nullopt,
                          const QString& key = QString());
    ui::TreeNode* AddNode(QString text, ui::TreeNode* parent, const QString& key = QString());
    // Removes the node with that key with its subtree (none when no node has
    // it) and plays the delete sound. The items' rows stay in the table.
    void DeleteNode(const QString& key);

    // Loads the diary's tree onto the control and selects the root. A diary
    // without a stored tree shows a new diary's first tree, stored at the
    // first SaveTree.
    void GetData(long diaryID);
    // What a save found of another running copy's changes to the tree.
    struct Merged {
        // The nodes added here that took a new key (a node the other copy
        // added under the same key kept it): old key → new key.
        std::map<QString, QString> rekeyed;
        // What the user is to be told, one line per meeting of the changes.
        QStringList notes;
    };
    // Writes the tree back. When another copy stored the tree since this one
    // read it, its changes are kept: the tree as stored now, with the
    // changes made here applied to it (see TreeMerge), is shown and stored.
    // `inUse` names the nodes in use here, which stay even where the other
    // copy removed them. False (logged) when nothing was written: the tree
    // never loaded (the stored text is kept), the control holds no nodes,
    // or the write failed.
    bool SaveTree(const QSet<QString>& inUse = {}, Merged* merged = nullptr);

    // True unless the tree as stored now (by this copy or another) lacks a
    // node with that key.
    bool StoredHolds(const QString& key) const;
    // True once GetData built a tree from the stored text (or the first tree).
    bool Loaded() const { return loaded_; }
    // A key for a new node: "Ch1" … "Ch1000", held by no node of the tree,
    // by no row of the diary's table, by no node of the tree as stored (where
    // another copy may have added it) and by no node this instance removed.
    // None when all are taken.
    std::optional<QString> NewNodeKey();

private:
    // Builds the nodes from stored text.
    void BuildTree(const QString& treeData);
    // The tree's nodes in pre-order, root first, as lines.
    std::vector<TreeText::NodeLine> SaveChildren() const;
    void collect(ui::TreeNode* node, std::vector<TreeText::NodeLine>& into) const;
    // The keys of the rows in the diary's table and of the tree as stored.
    QSet<QString> storedKeys() const;
    // The stored tree text; none when the diary has no stored tree.
    std::optional<QString> StoredText() const;
    // Brings the control to the merged tree: keys changed, nodes added,
    // renamed, moved and removed; the nodes that stay keep their state.
    void ShowMerged(const std::vector<TreeText::NodeLine>& merged, const std::map<QString, QString>& rekeyed);

    long diaryID_ = 0;
    QString table_;
    bool loaded_ = false;
    QString rootKey_;
    // Every key this instance has seen on a node, removed ones included.
    QSet<QString> usedKeys_;
    // The tree as this copy last read or stored it.
    std::vector<TreeText::NodeLine> base_;
};
