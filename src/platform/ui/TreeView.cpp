/*
 * Keeps a set of nodes in step with the rows of a QTreeWidget and turns the widget's input into
 * signals. Three structures describe the same nodes: nodeList_ owns them in order of adding, keys_
 * finds those with a key, and item_ links a node to its row. Adding and removing must update them
 * together, and rows are destroyed before their nodes. Label edits run from labelEditRequested to
 * finishLabelEdit or editorClosed, sharing editing_; drags run from Drag through mouseMove to
 * endDrag, which drops at lastPointer_.
 */
#include "platform/ui/TreeView.h"

#include "platform/ui/ControlError.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/TreeNodeItem.h"
#include "platform/ui/TreeViewWidget.h"
#include "platform/ui/Twips.h"
#include "platform/ui/VbInput.h"

#include <QCollator>
#include <QCursor>
#include <QSet>
#include <QVBoxLayout>
#include <algorithm>

namespace ui {

namespace {

ControlError invalidValue() { return ControlError(380, QStringLiteral("Invalid property value")); }

// Lower limit, in pixels, for the indentation handed to the widget.
constexpr int kIconWidth = 16;

// Shared by sortedPlace and SetSorted: an insertion place is only right if it is found with the
// same comparison that ordered the rows.
QCollator textOrder()
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

void collectSubtree(QTreeWidgetItem* item, QSet<TreeNode*>& into)
{
    // The cast relies on rows being created as TreeNodeItem, as addNode does. The starting row's
    // own node is collected too.
    if (TreeNode* node = static_cast<TreeNodeItem*>(item)->node()) into.insert(node);
    for (int i = 0; i < item->childCount(); ++i) collectSubtree(item->child(i), into);
}

} // namespace

TreeView::TreeView(QWidget* parent) : QWidget(parent), nodes_(this)
{
    widget_ = new TreeViewWidget(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(widget_);
    setFocusProxy(widget_);
    // Reads the widget's default so that Indentation() has a value before SetIndentation is
    // called. The widget must exist by now, as it must for the two setters below.
    indentation_ = toTwips(widget_->indentation());
    SetLineStyle(tvwTreeLines);
    SetHotTracking(false);
    connect(widget_, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
        // quiet_ is set while keepingView re-expands rows, which is no change the caller should
        // hear about.
        if (!quiet_) emit Expand(nodeOf(item));
    });
    connect(widget_, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) {
        if (!quiet_) emit Collapse(nodeOf(item));
    });
}

// Left to QWidget, the child widget would be destroyed after nodeList_, and its rows would
// meanwhile point at freed nodes.
TreeView::~TreeView()
{
    // The rows go before the nodes they show.
    delete widget_;
    widget_ = nullptr;
}

QTreeWidget* TreeView::Widget() const { return widget_; }

TreeNode* TreeView::nodeOf(QTreeWidgetItem* item)
{
    // A null item gives nullptr, so callers can pass parent() or currentItem() unchecked.
    auto* row = dynamic_cast<TreeNodeItem*>(item);
    return row ? row->node() : nullptr;
}

// ---- nodes -------------------------------------------------------------------

TreeNode* TreeView::addNode(TreeNode* relative, int relationship, const QString& key, const QString& text,
                            const QString& image, const QString& selectedImage)
{
    // This check and the relationship check below come before anything is created, so a refused
    // call leaves the tree unchanged.
    if (!key.isEmpty() && keys_.contains(key))
        throw ControlError(35602, QStringLiteral("Key is not unique in collection"));
    QTreeWidgetItem* root = widget_->invisibleRootItem();
    QTreeWidgetItem* parent = root;
    int place = root->childCount();
    if (relative) {
        QTreeWidgetItem* near = relative->item_;
        QTreeWidgetItem* nearParent = near->parent() ? near->parent() : root;
        switch (relationship) {
        case tvwFirst: parent = nearParent; place = 0; break;
        case tvwLast: parent = nearParent; place = nearParent->childCount(); break;
        // With siblings A, B, C and B as the relative, tvwNext gives place 2, between B and C;
        // tvwPrevious gives place 1 and pushes B to 2.
        case tvwNext: parent = nearParent; place = nearParent->indexOfChild(near) + 1; break;
        case tvwPrevious: parent = nearParent; place = nearParent->indexOfChild(near); break;
        case tvwChild: parent = near; place = near->childCount(); break;
        default: throw ControlError(5, QStringLiteral("Invalid procedure call or argument"));
        }
    }
    // In a sorted tree the text overrides the requested place, but only at the top level; children
    // stay where the relationship puts them.
    if (sorted_ && parent == root) place = sortedPlace(text);

    // The constructor is private, so std::make_unique cannot call it; TreeView can, as a friend.
    auto owned = std::unique_ptr<TreeNode>(new TreeNode(this, key));
    TreeNode* node = owned.get();
    node->image_ = image;
    node->selectedImage_ = selectedImage;
    // Taken before the node joins the list: with three nodes present it gets 3, and Index()
    // reports 4.
    node->index_ = nodeCount();
    auto* item = new TreeNodeItem(node);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
    item->setPlainText(text);
    node->item_ = item;
    nodeList_.push_back(std::move(owned));
    if (!key.isEmpty()) keys_.insert(key, node);
    // Inserted last, because the view may ask the row for data once it is in the tree, and by now
    // the node is complete.
    parent->insertChild(place, item);
    return node;
}

TreeNode* TreeView::nodeWithKey(const QString& key) const { return keys_.value(key, nullptr); }

void TreeView::rekeyNode(TreeNode* node, const QString& key)
{
    // Checked before the old key is dropped, so a refused change leaves the node reachable by its
    // old key. SetKey has already filtered out an unchanged key.
    if (!key.isEmpty() && keys_.contains(key))
        throw ControlError(35602, QStringLiteral("Key is not unique in collection"));
    if (!node->key_.isEmpty()) keys_.remove(node->key_);
    node->key_ = key;
    if (!key.isEmpty()) keys_.insert(key, node);
}

TreeNode* TreeView::nodeAt(int index) const
{
    return index >= 0 && index < nodeCount() ? nodeList_[static_cast<size_t>(index)].get() : nullptr;
}

void TreeView::removeNode(TreeNode* node)
{
    QSet<TreeNode*> doomed;
    // Gathered first, since the subtree can only be walked while its rows exist.
    collectSubtree(node->item_, doomed);
    // Cleared before the rows go, so that an editorClosed call from here on finds no edit and
    // raises no AfterLabelEdit for a removed node.
    if (doomed.contains(editing_)) editing_ = nullptr;
    if (doomed.contains(dropHighlight_)) dropHighlight_ = nullptr;
    delete node->item_; // takes the rows below with it
    // Reads key_ from the nodes, so it must run before the erase below destroys them.
    for (TreeNode* gone : doomed)
        if (!gone->key_.isEmpty()) keys_.remove(gone->key_);
    nodeList_.erase(std::remove_if(nodeList_.begin(), nodeList_.end(),
                                   [&](const std::unique_ptr<TreeNode>& n) { return doomed.contains(n.get()); }),
                    nodeList_.end());
    // Restores the rule that index_ equals the place in nodeList_. Removing place 1 of 0 to 3
    // turns the old 2 and 3 into 1 and 2, so callers removing several nodes by index should go
    // from the highest down.
    for (int i = 0; i < nodeCount(); ++i) nodeList_[static_cast<size_t>(i)]->index_ = i;
}

// Follows the order of removeNode: pointers to nodes first, then the rows, then the nodes
// themselves.
void TreeView::clearNodes()
{
    editing_ = nullptr;
    dropHighlight_ = nullptr;
    widget_->clear();
    keys_.clear();
    nodeList_.clear();
}

// Remembers nodes by pointer across the change, so the change may move rows but must not remove
// nodes.
void TreeView::keepingView(const std::function<void()>& change)
{
    // Rows taken out of the tree lose their expanded state and selection.
    std::vector<TreeNode*> expanded;
    for (const auto& node : nodeList_)
        if (node->item_->isExpanded()) expanded.push_back(node.get());
    TreeNode* current = nodeOf(widget_->currentItem());
    const bool currentSelected = current && current->item_->isSelected();
    change();
    quiet_ = true;
    for (TreeNode* node : expanded) node->item_->setExpanded(true);
    quiet_ = false;
    // Making a row current normally selects it too; NoUpdate keeps a current but unselected node
    // unselected.
    if (current)
        widget_->setCurrentItem(current->item_, 0,
                                currentSelected ? QItemSelectionModel::ClearAndSelect : QItemSelectionModel::NoUpdate);
}

void TreeView::moveNode(TreeNode* node, TreeNode* parent)
{
    if (!parent || parent->owner_ != this) throw ControlError(35601, QStringLiteral("Element not found"));
    // Climbs from the new parent to the top. Moving A under its grandchild C visits C, B, then A
    // and throws, before a row has been taken out.
    for (TreeNode* above = parent; above; above = above->Parent())
        if (above == node) throw ControlError(35614, QStringLiteral("This would introduce a cycle"));
    keepingView([&] {
        QTreeWidgetItem* item = node->item_;
        QTreeWidgetItem* from = item->parent() ? item->parent() : widget_->invisibleRootItem();
        // The row must be detached first, as addChild ignores an item that still has a parent.
        // nodeList_ is untouched, so Index() stays the same.
        from->takeChild(from->indexOfChild(item));
        parent->item_->addChild(item);
    });
}

// Finds the first top-level row that sorts strictly after the text, which needs the rows to be in
// order already. For rows "apple" and "Pear", adding "pear" gives 2: equal texts go behind those
// present.
int TreeView::sortedPlace(const QString& text) const
{
    const QCollator collator = textOrder();
    const int count = widget_->topLevelItemCount();
    for (int i = 0; i < count; ++i)
        if (collator.compare(text, widget_->topLevelItem(i)->text(0)) < 0) return i;
    return count;
}

void TreeView::SetSorted(bool on)
{
    sorted_ = on;
    // Turning sorting off leaves the rows in their present order; it only affects later additions.
    if (!on || widget_->topLevelItemCount() < 2) return;
    keepingView([this] {
        QList<QTreeWidgetItem*> items;
        while (widget_->topLevelItemCount() > 0) items << widget_->takeTopLevelItem(0);
        const QCollator collator = textOrder();
        // Stable, so texts that differ only in case keep their relative order, matching the tie
        // rule of sortedPlace. Subtrees travel with their top-level rows and are not sorted.
        std::stable_sort(items.begin(), items.end(), [&](QTreeWidgetItem* a, QTreeWidgetItem* b) {
            return collator.compare(a->text(0), b->text(0)) < 0;
        });
        widget_->addTopLevelItems(items);
    });
}

// ---- selection, highlight, hit test ---------------------------------------------

TreeNode* TreeView::SelectedItem() const
{
    // The current row wins when it is selected; otherwise the first selected row is used, if there
    // is one.
    QTreeWidgetItem* current = widget_->currentItem();
    if (current && current->isSelected()) return nodeOf(current);
    const QList<QTreeWidgetItem*> selected = widget_->selectedItems();
    return selected.isEmpty() ? nullptr : nodeOf(selected.first());
}

void TreeView::SetSelectedItem(TreeNode* node)
{
    if (!node) {
        // Only the selection goes; the widget's current item remains.
        widget_->clearSelection();
        return;
    }
    if (node->owner_ != this) throw ControlError(35601, QStringLiteral("Element not found"));
    widget_->setCurrentItem(node->item_);
}

void TreeView::SetDropHighlight(TreeNode* node)
{
    if (node && node->owner_ != this) throw ControlError(35601, QStringLiteral("Element not found"));
    TreeNode* before = dropHighlight_;
    // Stored before the refreshes because the rows compare themselves with DropHighlight() when
    // asked for their colours. The old row is refreshed as well, or it would stay painted as the
    // target.
    dropHighlight_ = node;
    if (before) before->item_->refresh();
    if (node) node->item_->refresh();
}

TreeNode* TreeView::HitTest(double x, double y) const
{
    const QPoint local = widget_->viewport()->mapFrom(this, QPoint(twips(x), twipsY(y)));
    // A point on the control but outside the viewport, such as on a scroll bar, hits no node.
    if (!widget_->viewport()->rect().contains(local)) return nullptr;
    return nodeOf(widget_->itemAt(local));
}

void TreeView::SetImageList(const ui::ImageList* images)
{
    images_ = images;
    // A repaint is enough, since rows look up their icon in the list when asked for it. A null
    // list shows no icons.
    widget_->viewport()->update();
}

// ---- settings ------------------------------------------------------------------

void TreeView::SetLabelEdit(int mode)
{
    if (mode != tvwAutomatic && mode != tvwManual) throw invalidValue();
    labelEdit_ = mode;
    widget_->setEditTriggers(mode == tvwAutomatic
                                 ? QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed
                                 : QAbstractItemView::NoEditTriggers);
}

void TreeView::SetIndentation(double twipsValue)
{
    if (twipsValue < 0) throw invalidValue();
    indentation_ = twipsValue;
    // The limit applies to the widget alone: if the value comes to 10 pixels, the widget gets 16
    // while Indentation() still returns what was set.
    widget_->setIndentation(std::max(twips(twipsValue), kIconWidth));
}

void TreeView::SetLineStyle(int style)
{
    if (style != tvwTreeLines && style != tvwRootLines) throw invalidValue();
    lineStyle_ = style;
    widget_->setRootIsDecorated(style == tvwRootLines);
}

void TreeView::SetHotTracking(bool on)
{
    hotTracking_ = on;
    widget_->viewport()->setAttribute(Qt::WA_Hover, on);
}

double TreeView::Left() const { return toTwips(x()); }
double TreeView::Top() const { return toTwipsY(y()); }
double TreeView::Width() const { return toTwips(width()); }
double TreeView::Height() const { return toTwipsY(height()); }

void TreeView::Move(double left, double top, double width, double height)
{
    // A negative width or height, as in the defaults, keeps the present size; zero is passed on as
    // a size.
    setGeometry(twips(left), twipsY(top), width < 0 ? this->width() : twips(width),
                height < 0 ? this->height() : twipsY(height));
}

void TreeView::SetFocus() { widget_->setFocus(); }

// ---- label editing --------------------------------------------------------------

void TreeView::StartLabelEdit()
{
    TreeNode* node = SelectedItem();
    // One edit at a time: with nothing selected or an edit running, the call does nothing.
    if (!node || editing_) return;
    widget_->scrollToItem(node->item_);
    widget_->startEdit(node->item_);
}

// Decides whether an editor may open. editing_ is set only once the handler has agreed, so
// IsEditingLabel() is still false during BeforeLabelEdit.
bool TreeView::labelEditRequested(QTreeWidgetItem* item)
{
    TreeNode* node = nodeOf(item);
    if (!node || editing_) return false;
    int cancel = 0;
    emit BeforeLabelEdit(cancel);
    if (cancel != 0) return false;
    editing_ = node;
    return true;
}

bool TreeView::finishLabelEdit(TreeNode* node, const QString& text)
{
    if (!node || node != editing_) return false;
    // Cleared before the signal, so a second commit or an editorClosed call caused by the handler
    // finds no edit and AfterLabelEdit is not raised twice.
    editing_ = nullptr;
    // A null string tells handlers the edit was abandoned, so a label committed with no text is
    // passed as empty but not null.
    QString newString = text.isNull() ? QStringLiteral("") : text;
    int cancel = 0;
    emit AfterLabelEdit(cancel, newString);
    if (cancel != 0) return false;
    // The handler may have removed the node.
    const bool present =
        std::any_of(nodeList_.cbegin(), nodeList_.cend(), [node](const auto& n) { return n.get() == node; });
    if (!present) return false;
    // Writes the display role directly; going through the edit role would lead back into the
    // label-edit hooks.
    node->item_->setPlainText(newString.isNull() ? QStringLiteral("") : newString);
    return true;
}

void TreeView::editorClosed()
{
    // After a commit finishLabelEdit has already cleared editing_, so closing the editor then
    // reports nothing.
    if (!editing_) return;
    // Closed without a commit: the user abandoned the edit.
    editing_ = nullptr;
    // Both values are ignored afterwards: the label was not changed, so there is nothing to cancel
    // or store.
    int cancel = 0;
    QString none;
    emit AfterLabelEdit(cancel, none);
}

// ---- mouse and dragging ----------------------------------------------------------

QPointF TreeView::twipsAt(const QPoint& viewportPos) const
{
    // Signals give positions relative to the control, so the viewport's offset is added before
    // converting to twips.
    const QPoint at = widget_->viewport()->mapTo(this, viewportPos);
    return {toTwips(at.x()), toTwipsY(at.y())};
}

void TreeView::mousePress(const QPoint& viewportPos, Qt::MouseButton button, Qt::KeyboardModifiers modifiers,
                          bool after)
{
    // Kept by the press, move and release handlers because a drag ended through Drag() brings no
    // position of its own.
    lastPointer_ = viewportPos;
    if (!after) {
        const QPointF at = twipsAt(viewportPos);
        emit MouseDown(vbButtons(button), vbShiftState(modifiers), at.x(), at.y());
        return;
    }
    // A left press on a node's label or picture (not on its expand sign) clicks it.
    if (button != Qt::LeftButton) return;
    QTreeWidgetItem* item = widget_->itemAt(viewportPos);
    if (item && widget_->visualItemRect(item).contains(viewportPos)) emit NodeClick(nodeOf(item));
}

bool TreeView::mouseMove(const QPoint& viewportPos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    lastPointer_ = viewportPos;
    const QPointF at = twipsAt(viewportPos);
    if (dragging_) {
        const bool inside = widget_->viewport()->rect().contains(viewportPos);
        // For moves inside, inside, outside, outside, inside, the handler raises vbEnter, vbOver,
        // vbLeave, nothing, vbEnter. A drag that has not yet been inside raises no vbLeave.
        const bool entering = inside && (!dragEntered_ || !dragInside_);
        const bool leaving = !inside && dragEntered_ && dragInside_;
        // Updated before the signals, so a handler that ends the drag or starts another does not
        // have its reset flags overwritten.
        dragEntered_ = dragEntered_ || inside;
        dragInside_ = inside;
        if (entering)
            emit DragOver(this, at.x(), at.y(), vbEnter);
        else if (leaving)
            emit DragOver(this, at.x(), at.y(), vbLeave);
        else if (inside)
            emit DragOver(this, at.x(), at.y(), vbOver);
        return true;
    }
    emit MouseMove(vbButtons(buttons), vbShiftState(modifiers), at.x(), at.y());
    // With a button held the tree does not select what the pointer passes over.
    return buttons != Qt::NoButton;
}

bool TreeView::mouseRelease(const QPoint& viewportPos, Qt::MouseButton button, Qt::KeyboardModifiers modifiers,
                            bool after)
{
    lastPointer_ = viewportPos;
    if (!after) {
        // Without a drag the first pass does nothing. With one, releasing any button drops.
        if (!dragging_) return false;
        endDrag(true);
        return true;
    }
    const QPointF at = twipsAt(viewportPos);
    emit MouseUp(vbButtons(button), vbShiftState(modifiers), at.x(), at.y());
    return true;
}

void TreeView::SetDragIcon(const QIcon& icon)
{
    dragIcon_ = icon;
    // Applied at once, so the pointer can change in the middle of a drag.
    applyDragPointer();
}

void TreeView::applyDragPointer()
{
    if (!dragging_) return;
    if (dragIcon_.isNull())
        widget_->viewport()->setCursor(Qt::DragMoveCursor);
    else
        widget_->viewport()->setCursor(QCursor(dragIcon_.pixmap(32, 32)));
}

void TreeView::Drag(int action)
{
    switch (action) {
    case vbBeginDrag:
        // A second begin is ignored, which keeps the entered and inside flags of the running drag.
        if (dragging_) return;
        // Must precede applyDragPointer, which does nothing unless a drag is running.
        dragging_ = true;
        dragEntered_ = false;
        dragInside_ = false;
        applyDragPointer();
        break;
    case vbEndDrag:
        if (dragging_) endDrag(true);
        break;
    case vbCancelDrag:
        if (dragging_) endDrag(false);
        break;
    default: throw ControlError(5, QStringLiteral("Invalid procedure call or argument"));
    }
}

void TreeView::endDrag(bool drop)
{
    // State and pointer are reset before DragDrop, so its handler sees IsDragging() false and may
    // begin a new drag. A cancelled drag ends without a signal.
    dragging_ = false;
    dragEntered_ = false;
    dragInside_ = false;
    widget_->viewport()->unsetCursor();
    if (!drop) return;
    const QPointF at = twipsAt(lastPointer_);
    emit DragDrop(this, at.x(), at.y());
}

} // namespace ui
