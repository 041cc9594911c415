#pragma once

#include "platform/ui/TreeNodes.h"

#include <QHash>
#include <QIcon>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class QTreeWidget;
class QTreeWidgetItem;

namespace ui {

class ImageList;
class TreeViewWidget;

// A tree of nodes with keys, images, in-place editing of node texts, a drop
// highlight and a drag that the caller runs (Drag, DragOver, DragDrop).
// Positions are in twips relative to the control; key codes, shift states
// and buttons as ui/VbInput numbers them.
class TreeView : public QWidget {
    Q_OBJECT
public:
    // Drag actions and the states DragOver reports.
    enum DragAction { vbCancelDrag = 0, vbBeginDrag = 1, vbEndDrag = 2 };
    enum DragState { vbEnter = 0, vbLeave = 1, vbOver = 2 };
    // Label editing: automatic (a click on the selected node, F2) or only on StartLabelEdit.
    enum LabelEditMode { tvwAutomatic = 0, tvwManual = 1 };
    // Lines: between nodes only, or also at the top-level nodes (with their expand signs).
    enum LineStyleValue { tvwTreeLines = 0, tvwRootLines = 1 };

    explicit TreeView(QWidget* parent = nullptr);
    ~TreeView() override;

    QString Name() const { return objectName(); }
    void SetName(const QString& name) { setObjectName(name); }

    ui::TreeNodes& Nodes() { return nodes_; }
    const ui::TreeNodes& Nodes() const { return nodes_; }

    // The node images (not owned; it must outlive the tree).
    void SetImageList(const ui::ImageList* images);
    const ui::ImageList* ImageList() const { return images_; }

    // The current node when it is selected, else none.
    TreeNode* SelectedItem() const;
    // Selects the node and makes it current; nullptr leaves no node selected.
    void SetSelectedItem(TreeNode* node);
    // The node drawn as the target of a drop, or none.
    TreeNode* DropHighlight() const { return dropHighlight_; }
    void SetDropHighlight(TreeNode* node);
    // The node at a point (twips, relative to the control), or none.
    TreeNode* HitTest(double x, double y) const;

    // Keeps the top-level nodes in the order of their texts, without regard to case.
    bool Sorted() const { return sorted_; }
    void SetSorted(bool on);

    int LabelEdit() const { return labelEdit_; }
    void SetLabelEdit(int mode);
    // Opens the selected node's text for editing: BeforeLabelEdit may cancel;
    // AfterLabelEdit follows when the edit ends.
    void StartLabelEdit();
    bool IsEditingLabel() const { return editing_ != nullptr; }

    // Indentation of each level in twips (never less than an icon's width).
    double Indentation() const { return indentation_; }
    void SetIndentation(double twipsValue);
    int LineStyle() const { return lineStyle_; }
    void SetLineStyle(int style);
    bool HotTracking() const { return hotTracking_; }
    void SetHotTracking(bool on);

    // The pointer shown while a drag runs; an empty icon shows the plain drag pointer.
    QIcon DragIcon() const { return dragIcon_; }
    void SetDragIcon(const QIcon& icon);
    // Begins, ends (dropping where the pointer is: DragDrop) or cancels a
    // drag. While it runs, the pointer's moves raise DragOver instead of
    // MouseMove, and releasing the button drops.
    void Drag(int action = vbBeginDrag);
    bool IsDragging() const { return dragging_; }

    double Left() const;
    double Top() const;
    double Width() const;
    double Height() const;
    void Move(double left, double top, double width = -1, double height = -1);
    void SetFocus();

    // The widget showing the nodes (for layouts and tests).
    QTreeWidget* Widget() const;

signals:
    void NodeClick(ui::TreeNode* node);
    void Expand(ui::TreeNode* node);
    void Collapse(ui::TreeNode* node);
    void DblClick();
    void KeyDown(int keyCode, int shift);
    void KeyUp(int keyCode, int shift);
    void GotFocus();
    void MouseDown(int button, int shift, double x, double y);
    void MouseMove(int button, int shift, double x, double y);
    void MouseUp(int button, int shift, double x, double y);
    // Set cancel to non-zero to refuse the edit.
    void BeforeLabelEdit(int& cancel);
    // newString is the typed text (handlers may change it), or a null
    // QString when the user abandoned the edit (Esc). Non-zero cancel keeps the old text.
    void AfterLabelEdit(int& cancel, QString& newString);
    // The source is the control being dragged (this tree).
    void DragOver(QWidget* source, double x, double y, int state);
    void DragDrop(QWidget* source, double x, double y);

private:
    friend class TreeNode;
    friend class ui::TreeNodes;
    friend class TreeNodeItem;
    friend class TreeViewWidget;

    // Nodes.
    TreeNode* addNode(TreeNode* relative, int relationship, const QString& key, const QString& text,
                      const QString& image, const QString& selectedImage);
    TreeNode* nodeWithKey(const QString& key) const;
    void rekeyNode(TreeNode* node, const QString& key);
    TreeNode* nodeAt(int index) const;
    int nodeCount() const { return static_cast<int>(nodeList_.size()); }
    void removeNode(TreeNode* node);
    void clearNodes();
    void moveNode(TreeNode* node, TreeNode* parent);
    int sortedPlace(const QString& text) const;
    // Runs a change that takes rows out and puts them back, keeping the
    // expanded nodes and the current node as they were.
    void keepingView(const std::function<void()>& change);
    static TreeNode* nodeOf(QTreeWidgetItem* item);

    // Input from the widget.
    QPointF twipsAt(const QPoint& viewportPos) const;
    void mousePress(const QPoint& viewportPos, Qt::MouseButton button, Qt::KeyboardModifiers modifiers, bool after);
    bool mouseMove(const QPoint& viewportPos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
    // Before the widget's own handling: true when the release dropped a drag.
    bool mouseRelease(const QPoint& viewportPos, Qt::MouseButton button, Qt::KeyboardModifiers modifiers, bool after);
    void applyDragPointer();
    void endDrag(bool drop);
    bool labelEditRequested(QTreeWidgetItem* item);
    bool finishLabelEdit(TreeNode* node, const QString& text);
    void editorClosed();

    TreeViewWidget* widget_ = nullptr;
    ui::TreeNodes nodes_;
    std::vector<std::unique_ptr<TreeNode>> nodeList_;
    QHash<QString, TreeNode*> keys_;
    const ui::ImageList* images_ = nullptr;
    TreeNode* dropHighlight_ = nullptr;
    TreeNode* editing_ = nullptr;
    bool sorted_ = false;
    int labelEdit_ = tvwManual;
    double indentation_ = 0;
    int lineStyle_ = tvwTreeLines;
    bool hotTracking_ = false;
    QIcon dragIcon_;
    bool dragging_ = false;
    bool dragInside_ = false;
    bool dragEntered_ = false;
    QPoint lastPointer_;
    bool quiet_ = false;
};

} // namespace ui
