#pragma once

#include <QTreeWidget>

namespace ui {

class TreeView;

// The tree widget inside a TreeView: hands its input to the tree view, which
// raises the tree's events, and routes in-place editing through its hooks.
class TreeViewWidget : public QTreeWidget {
public:
    explicit TreeViewWidget(TreeView* owner);

    // Opens the editor on `item` through the label-edit hooks.
    bool startEdit(QTreeWidgetItem* item);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    TreeView* owner_;
};

} // namespace ui
