#pragma once

#include "platform/ui/ListView.h"
#include "platform/ui/OutsideActivation.h"
#include "platform/ui/VbInput.h"

#include <QAbstractItemView>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>

namespace ui {

// One of a list view's two panes (the report view or the icon views). It
// hands its input to the list view, which raises the list's events, and
// routes in-place editing through the list's label-edit hooks.
template <class Base>
class ListViewPane : public Base {
public:
    explicit ListViewPane(ListView* owner) : Base(owner), owner_(owner) {}

    // Opens the editor on `index` through the label-edit hooks.
    bool startEdit(const QModelIndex& index) { return edit(index, QAbstractItemView::AllEditTriggers, nullptr); }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        const QPoint pos = event->position().toPoint();
        owner_->paneMousePress(this, pos, event->button(), event->modifiers(), false);
        Base::mousePressEvent(event);
        owner_->paneMousePress(this, pos, event->button(), event->modifiers(), true);
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        owner_->paneMouse(this, ListView::MouseKind::Move, event->position().toPoint(),
                          static_cast<int>(event->buttons()), event->modifiers());
        Base::mouseMoveEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        Base::mouseReleaseEvent(event);
        owner_->paneMouse(this, ListView::MouseKind::Up, event->position().toPoint(),
                          static_cast<int>(event->button()), event->modifiers());
    }
    void mouseDoubleClickEvent(QMouseEvent* event) override
    {
        Base::mouseDoubleClickEvent(event);
        emit owner_->DblClick();
    }
    // Keys the label editor leaves alone (Enter, which ends the edit) come
    // on to the view; they are the edit's, not the list's.
    void keyPressEvent(QKeyEvent* event) override
    {
        if (this->state() != QAbstractItemView::EditingState)
            if (const int code = vbKeyCode(event)) emit owner_->KeyDown(code, vbShiftState(event->modifiers()));
        Base::keyPressEvent(event);
    }
    void keyReleaseEvent(QKeyEvent* event) override
    {
        if (!event->isAutoRepeat() && this->state() != QAbstractItemView::EditingState)
            if (const int code = vbKeyCode(event)) emit owner_->KeyUp(code, vbShiftState(event->modifiers()));
        Base::keyReleaseEvent(event);
    }
    void focusInEvent(QFocusEvent* event) override
    {
        Base::focusInEvent(event);
        if (!focusedFromOutside(*this, *event)) emit owner_->GotFocus();
    }
    bool edit(const QModelIndex& index, QAbstractItemView::EditTrigger trigger, QEvent* event) override
    {
        const bool request = trigger == QAbstractItemView::AllEditTriggers || (this->editTriggers() & trigger);
        if (!request || this->state() == QAbstractItemView::EditingState) return Base::edit(index, trigger, event);
        if (!owner_->labelEditRequested(index)) return false;
        if (Base::edit(index, QAbstractItemView::AllEditTriggers, event)) return true;
        owner_->editorClosed();
        return false;
    }
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override
    {
        Base::closeEditor(editor, hint);
        owner_->editorClosed();
    }

private:
    ListView* owner_;
};

} // namespace ui
