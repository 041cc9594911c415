#pragma once

#include "platform/ui/TreeNode.h"

#include <QString>

namespace ui {

class TreeView;

// The nodes of a tree view, numbered from 1 in the order they were added.
class TreeNodes {
public:
    explicit TreeNodes(TreeView* owner) : owner_(owner) {}
    TreeNodes(const TreeNodes&) = delete;
    TreeNodes& operator=(const TreeNodes&) = delete;

    // Adds a node placed by `relationship` to the node with key `relative`;
    // without a relative, as the last top-level node (in its sorted place
    // when the tree is sorted). A non-empty key must be unique: ControlError
    // 35602; a relative key that names no node gives 35601.
    TreeNode* Add(const QString& relative = QString(), int relationship = tvwNext, const QString& key = QString(),
                  const QString& text = QString(), const QString& image = QString(),
                  const QString& selectedImage = QString());
    TreeNode* Add(TreeNode* relative, int relationship, const QString& key = QString(),
                  const QString& text = QString(), const QString& image = QString(),
                  const QString& selectedImage = QString());
    // Removes a node with its whole subtree (35600 / 35601 when there is no such node).
    void Remove(int index);
    void Remove(const QString& key);
    void Remove(TreeNode* node);
    void Clear();
    int Count() const;
    // The node at `index` (1-based, order of adding): ControlError 35600 when out of range.
    TreeNode* Item(int index) const;
    // The node with `key`: ControlError 35601 when none has it.
    TreeNode* Item(const QString& key) const;
    TreeNode* operator()(int index) const { return Item(index); }
    TreeNode* operator()(const QString& key) const { return Item(key); }

private:
    TreeView* owner_;
};

} // namespace ui
