/*
 * Turns collection calls by index, key or pointer into calls on the owning TreeView, which holds
 * the nodes. Lookups that fail throw ControlError here, so removeNode is not handed a null or
 * another tree's node.
 */
#include "platform/ui/TreeNodes.h"

#include "platform/ui/ControlError.h"
#include "platform/ui/TreeView.h"

namespace ui {

namespace {
ControlError notFound() { return ControlError(35601, QStringLiteral("Element not found")); }
} // namespace

TreeNode* TreeNodes::Add(const QString& relative, int relationship, const QString& key, const QString& text,
                         const QString& image, const QString& selectedImage)
{
    TreeNode* relativeNode = nullptr;
    if (!relative.isEmpty()) {
        relativeNode = owner_->nodeWithKey(relative);
        if (!relativeNode) throw notFound();
    }
    return owner_->addNode(relativeNode, relationship, key, text, image, selectedImage);
}

TreeNode* TreeNodes::Add(TreeNode* relative, int relationship, const QString& key, const QString& text,
                         const QString& image, const QString& selectedImage)
{
    // A null relative is allowed, but a node of another tree would put the new row into that
    // tree's widget.
    if (relative && relative->Owner() != owner_) throw notFound();
    return owner_->addNode(relative, relationship, key, text, image, selectedImage);
}

void TreeNodes::Remove(int index) { owner_->removeNode(Item(index)); }

void TreeNodes::Remove(const QString& key) { owner_->removeNode(Item(key)); }

void TreeNodes::Remove(TreeNode* node)
{
    if (!node || node->Owner() != owner_) throw notFound();
    owner_->removeNode(node);
}

void TreeNodes::Clear() { owner_->clearNodes(); }

int TreeNodes::Count() const { return owner_->nodeCount(); }

TreeNode* TreeNodes::Item(int index) const
{
    // With three nodes, 1 to 3 become nodeAt(0) to nodeAt(2), while 0 and 4 throw.
    if (index < 1 || index > Count()) throw ControlError(35600, QStringLiteral("Index out of bounds"));
    return owner_->nodeAt(index - 1);
}

TreeNode* TreeNodes::Item(const QString& key) const
{
    // Nodes without a key are not in the lookup; they are reached by index or pointer.
    TreeNode* node = owner_->nodeWithKey(key);
    if (!node) throw notFound();
    return node;
}

} // namespace ui
