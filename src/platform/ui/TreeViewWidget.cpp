/*
 * Passes a tree's mouse, key and focus input to the owning TreeView and lets the owner decide on
 * label edits. A press or release goes to the owner twice, with false before the base class has
 * its turn and true after it, while moves and the first release call can keep the base class out.
 * startEdit() goes through edit(), which asks the owner first, and closeEditor() tells it when the
 * edit is over.
 */
#include "platform/ui/TreeViewWidget.h"

#include "platform/ui/TreeView.h"
#include "platform/ui/OutsideActivation.h"
#include "platform/ui/VbInput.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace ui {

TreeViewWidget::TreeViewWidget(TreeView* owner) : QTreeWidget(owner), owner_(owner)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformRowHeights(true);
    setMouseTracking(true);
    // With tracking on, moves arrive even when no button is held; the viewport is the part that
    // receives them.
    viewport()->setMouseTracking(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(false);
    setExpandsOnDoubleClick(true);
}

bool TreeViewWidget::startEdit(QTreeWidgetItem* item)
{
    // AllEditTriggers marks this as a request from code, so edit() accepts it although the
    // constructor turned the view's own triggers off.
    return edit(indexFromItem(item), QAbstractItemView::AllEditTriggers, nullptr);
}

void TreeViewWidget::mousePressEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    owner_->mousePress(pos, event->button(), event->modifiers(), false);
    // Only the left button selects; a right click leaves the selection for the popup to act on.
    if (event->button() == Qt::LeftButton) QTreeWidget::mousePressEvent(event);
    owner_->mousePress(pos, event->button(), event->modifiers(), true);
}

void TreeViewWidget::mouseMoveEvent(QMouseEvent* event)
{
    // A true answer means the owner has used the move, and the base class does not see it.
    if (!owner_->mouseMove(event->position().toPoint(), event->buttons(), event->modifiers()))
        QTreeWidget::mouseMoveEvent(event);
}

void TreeViewWidget::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    // A true answer here ends the release: neither the base class nor the second call to the owner
    // follows.
    if (owner_->mouseRelease(pos, event->button(), event->modifiers(), false)) return;
    QTreeWidget::mouseReleaseEvent(event);
    owner_->mouseRelease(pos, event->button(), event->modifiers(), true);
}

void TreeViewWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Double clicks of other buttons go no further, neither to the base class nor out as DblClick.
    if (event->button() != Qt::LeftButton) return;
    QTreeWidget::mouseDoubleClickEvent(event);
    emit owner_->DblClick();
}

// Keys the label editor leaves alone (Enter, which ends the edit) come on to
// the view; they are the edit's, not the tree's.
void TreeViewWidget::keyPressEvent(QKeyEvent* event)
{
    // A key without a code emits nothing, but the base class still gets it and can navigate with
    // it.
    if (state() != EditingState)
        if (const int code = vbKeyCode(event)) emit owner_->KeyDown(code, vbShiftState(event->modifiers()));
    QTreeWidget::keyPressEvent(event);
}

void TreeViewWidget::keyReleaseEvent(QKeyEvent* event)
{
    // Auto-repeat sends releases too; leaving them out gives one KeyUp for a held key, though
    // KeyDown repeats.
    if (!event->isAutoRepeat() && state() != EditingState)
        if (const int code = vbKeyCode(event)) emit owner_->KeyUp(code, vbShiftState(event->modifiers()));
    QTreeWidget::keyReleaseEvent(event);
}

void TreeViewWidget::focusInEvent(QFocusEvent* event)
{
    QTreeWidget::focusInEvent(event);
    if (!focusedFromOutside(*this, *event)) emit owner_->GotFocus();
}

bool TreeViewWidget::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    // A trigger that is neither AllEditTriggers nor enabled on the view is no request, so the
    // owner is not asked about it.
    const bool request = trigger == QAbstractItemView::AllEditTriggers || (editTriggers() & trigger);
    // While an editor is open the owner has already been asked, and the base class decides alone.
    if (!request || state() == QAbstractItemView::EditingState) return QTreeWidget::edit(index, trigger, event);
    if (!owner_->labelEditRequested(itemFromIndex(index))) return false;
    // Passing AllEditTriggers on keeps the base class from turning down the accepted request
    // because of its trigger settings.
    if (QTreeWidget::edit(index, QAbstractItemView::AllEditTriggers, event)) return true;
    // No editor opened, so no closeEditor() will follow; the owner hears of the end here instead.
    owner_->editorClosed();
    return false;
}

void TreeViewWidget::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    QTreeWidget::closeEditor(editor, hint);
    owner_->editorClosed();
}

} // namespace ui
