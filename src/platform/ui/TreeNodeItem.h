#pragma once

#include <QTreeWidgetItem>

namespace ui {

class TreeNode;

// The row a tree node shows as: its icon follows the node's image keys and
// selection, its colours the drop highlight, and an edited text goes back
// through the tree's label-edit hooks.
class TreeNodeItem : public QTreeWidgetItem {
public:
    explicit TreeNodeItem(TreeNode* node) : node_(node) {}
    TreeNode* node() const { return node_; }
    QVariant data(int column, int role) const override;
    void setData(int column, int role, const QVariant& value) override;
    // Sets the shown text without the label-edit hooks.
    void setPlainText(const QString& text) { QTreeWidgetItem::setData(0, Qt::DisplayRole, text); }
    void refresh() { emitDataChanged(); }

private:
    TreeNode* node_;
};

} // namespace ui
