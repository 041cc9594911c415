#pragma once

#include <QString>

namespace ui {

class TreeView;
class TreeNodeItem;

// Where Nodes.Add puts a node, relative to another.
enum TreeRelationship { tvwFirst = 0, tvwLast = 1, tvwNext = 2, tvwPrevious = 3, tvwChild = 4 };

// One node of a tree view. Owned by the tree view; a handle stays valid until
// the node (or an ancestor) is removed, or the tree is cleared or destroyed.
class TreeNode {
public:
    ~TreeNode();
    TreeNode(const TreeNode&) = delete;
    TreeNode& operator=(const TreeNode&) = delete;

    TreeView* Owner() const { return owner_; }
    QString Text() const;
    void SetText(const QString& text);
    // Unique among the tree's nodes; "" for a node without a key.
    QString Key() const { return key_; }
    // Gives the node another key ("" for none): ControlError 35602 when
    // another node of the tree has it.
    void SetKey(const QString& key);
    QString Tag() const { return tag_; }
    void SetTag(const QString& tag) { tag_ = tag; }
    // Keys in the tree's image list; the selected image shows while the node
    // is selected (the image when it is "").
    QString Image() const { return image_; }
    void SetImage(const QString& key);
    QString SelectedImage() const { return selectedImage_; }
    void SetSelectedImage(const QString& key);
    // 1-based place in the order the nodes were added (not the order shown).
    int Index() const { return index_ + 1; }

    TreeNode* Parent() const;
    // Moves the node with its subtree to the end of `parent`'s children.
    // ControlError 35614 when `parent` is the node or one of its
    // descendants, 35601 when it is none of this tree's nodes.
    void SetParent(TreeNode* parent);
    // The top-level node above this one (itself for a top-level node).
    TreeNode* Root() const;
    // First child, next and previous sibling; nullptr when there is none.
    TreeNode* Child() const;
    TreeNode* Next() const;
    TreeNode* Previous() const;
    int Children() const;
    bool Expanded() const;
    void SetExpanded(bool expanded);
    bool Selected() const;
    void SetSelected(bool selected);
    // Expands the node's ancestors and scrolls the tree to it.
    void EnsureVisible();

private:
    friend class TreeView;
    friend class TreeNodeItem;
    TreeNode(TreeView* owner, const QString& key) : owner_(owner), key_(key) {}

    TreeView* owner_;
    QString key_;
    QString tag_;
    QString image_;
    QString selectedImage_;
    TreeNodeItem* item_ = nullptr;
    int index_ = -1; // 0-based place in the order of adding
};

} // namespace ui
