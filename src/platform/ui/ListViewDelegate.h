#pragma once

#include <QStyledItemDelegate>

namespace ui {

class ListView;

// Draws a list view's cells with its hot-tracking, whole-row and
// hide-selection settings. In the icon view an item's text wraps between
// words below its icon at the usual icon spacing, or at its longest word
// where that is wider.
class ListViewDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit ListViewDelegate(ListView* owner);

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    ListView* owner_;
};

} // namespace ui
