/*
 * Adjusts how a list view's cells are drawn and measured, reading the owner's settings at each
 * call so that a changed setting needs no copying here. Qt fills the style option from the model
 * first, then state flags are taken away from it. Measuring departs from Qt's own only in the icon
 * view.
 */
#include "platform/ui/ListViewDelegate.h"

#include "platform/ui/ListView.h"

#include "platform/ui/Twips.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QStyle>
#include <algorithm>

namespace ui {

ListViewDelegate::ListViewDelegate(ListView* owner) : QStyledItemDelegate(owner), owner_(owner) {}

void ListViewDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (!owner_->hotTracking_) option->state &= ~QStyle::State_MouseOver;
    // Only the drawn highlight goes; the selection itself is untouched.
    if (owner_->view_ == lvwReport && !owner_->fullRowSelect_ && index.column() > 0)
        option->state &= ~QStyle::State_Selected;
    if (owner_->hideSelection_ && !owner_->ActivePane()->hasFocus()) option->state &= ~QStyle::State_Selected;
}

QSize ListViewDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (owner_->view_ != lvwIcon) return QStyledItemDelegate::sizeHint(option, index);
    // Without a width the style wraps an icon's text at the icon's own
    // width, which leaves a second word out of sight.
    QStyleOptionViewItem wrapped = option;
    initStyleOption(&wrapped, index);
    const QWidget* view = option.widget;
    QStyle* style = view ? view->style() : QApplication::style();
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    int widestWord = 0;
    for (const QString& word : wrapped.text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        widestWord = std::max(widestWord, wrapped.fontMetrics.horizontalAdvance(word));
    constexpr double kIconSpacingTwips = 1125;
    // With a spacing of 75 pixels, a 32-pixel icon and a longest word of 90, the width is 90 plus
    // both margins.
    const int width = std::max({twips(kIconSpacingTwips), wrapped.decorationSize.width(), widestWord}) + 2 * margin;
    // The height of 1 keeps the rectangle valid, without which the style ignores its width.
    wrapped.rect = QRect(0, 0, width, 1);
    return style->sizeFromContents(QStyle::CT_ItemViewItem, &wrapped, QSize(), view);
}

} // namespace ui
