#include "platform/ui/TreeNodeItem.h"

#include "platform/ui/ImageList.h"
#include "platform/ui/TreeNode.h"
#include "platform/ui/TreeView.h"

#include <QPalette>
#include <QTreeWidget>

namespace ui {

QVariant TreeNodeItem::data(int column, int role) const
{
    if (column == 0 && node_) {
        const TreeView* tree = node_->Owner();
        if (role == Qt::DecorationRole) {
            const QString& key =
                isSelected() && !node_->SelectedImage().isEmpty() ? node_->SelectedImage() : node_->Image();
            const ImageList* images = tree->ImageList();
            if (!images || key.isEmpty() || !images->Contains(key)) return {};
            return images->Icon(key);
        }
        if (tree->DropHighlight() == node_ && treeWidget()) {
            if (role == Qt::BackgroundRole) return treeWidget()->palette().brush(QPalette::Highlight);
            if (role == Qt::ForegroundRole) return treeWidget()->palette().brush(QPalette::HighlightedText);
        }
    }
    return QTreeWidgetItem::data(column, role);
}

void TreeNodeItem::setData(int column, int role, const QVariant& value)
{
    // Only editors write the edit role: an edited label goes through the
    // tree's hooks, which decide the text. A second commit of an editor the
    // hooks have already answered (the handler moved the selection) is dropped.
    if (column == 0 && role == Qt::EditRole && node_) {
        if (node_->Owner()->editing_ == node_) node_->Owner()->finishLabelEdit(node_, value.toString());
        return;
    }
    QTreeWidgetItem::setData(column, role, value);
}

} // namespace ui
