/*
 * Answers questions about one node from the QTreeWidgetItem row it shows as, so text, position,
 * expansion and selection live in the widget and are not copied here. Key and parent changes go to
 * the owning TreeView, which keeps its key lookup and view state in step. Image keys are stored in
 * the node, and the row is then told to refresh.
 */
#include "platform/ui/TreeNode.h"

#include "platform/ui/TreeNodeItem.h"
#include "platform/ui/TreeView.h"

#include <QTreeWidget>

namespace ui {

namespace {

// Qt reports no parent for a top-level row, so its siblings are found through the invisible root.
QTreeWidgetItem* parentOrRoot(QTreeWidgetItem* item)
{
    return item->parent() ? item->parent() : item->treeWidget()->invisibleRootItem();
}

} // namespace

TreeNode::~TreeNode() = default;

QString TreeNode::Text() const { return item_->text(0); }

void TreeNode::SetText(const QString& text) { item_->setPlainText(text); }

void TreeNode::SetKey(const QString& key)
{
    // Without this, rekeyNode would find the node's own key in use and throw 35602.
    if (key == key_) return;
    owner_->rekeyNode(this, key);
}

void TreeNode::SetImage(const QString& key)
{
    image_ = key;
    item_->refresh();
}

void TreeNode::SetSelectedImage(const QString& key)
{
    selectedImage_ = key;
    item_->refresh();
}

TreeNode* TreeNode::Parent() const { return TreeView::nodeOf(item_->parent()); }

void TreeNode::SetParent(TreeNode* parent) { owner_->moveNode(this, parent); }

TreeNode* TreeNode::Root() const
{
    QTreeWidgetItem* item = item_;
    while (item->parent()) item = item->parent();
    return TreeView::nodeOf(item);
}

TreeNode* TreeNode::Child() const { return item_->childCount() > 0 ? TreeView::nodeOf(item_->child(0)) : nullptr; }

TreeNode* TreeNode::Next() const
{
    QTreeWidgetItem* parent = parentOrRoot(item_);
    // Past the last sibling child() gives nullptr, which nodeOf passes on.
    return TreeView::nodeOf(parent->child(parent->indexOfChild(item_) + 1));
}

TreeNode* TreeNode::Previous() const
{
    QTreeWidgetItem* parent = parentOrRoot(item_);
    const int place = parent->indexOfChild(item_);
    return place > 0 ? TreeView::nodeOf(parent->child(place - 1)) : nullptr;
}

int TreeNode::Children() const { return item_->childCount(); }

bool TreeNode::Expanded() const { return item_->isExpanded(); }

void TreeNode::SetExpanded(bool expanded) { item_->setExpanded(expanded); }

bool TreeNode::Selected() const { return item_->isSelected(); }

void TreeNode::SetSelected(bool selected)
{
    // Deselecting leaves the row current, so being current does not imply being selected.
    if (selected)
        item_->treeWidget()->setCurrentItem(item_);
    else
        item_->setSelected(false);
}

void TreeNode::EnsureVisible()
{
    for (QTreeWidgetItem* above = item_->parent(); above; above = above->parent()) above->setExpanded(true);
    item_->treeWidget()->scrollToItem(item_);
}

} // namespace ui
