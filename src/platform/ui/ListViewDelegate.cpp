#include "platform/ui/ListViewDelegate.h"

#include "platform/ui/ListView.h"

#include <QAbstractItemView>

namespace ui {

ListViewDelegate::ListViewDelegate(ListView* owner) : QStyledItemDelegate(owner), owner_(owner) {}

void ListViewDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (!owner_->hotTracking_) option->state &= ~QStyle::State_MouseOver;
    if (owner_->view_ == lvwReport && !owner_->fullRowSelect_ && index.column() > 0)
        option->state &= ~QStyle::State_Selected;
    if (owner_->hideSelection_ && !owner_->ActivePane()->hasFocus()) option->state &= ~QStyle::State_Selected;
}

} // namespace ui
