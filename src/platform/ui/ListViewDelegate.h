#pragma once

#include <QStyledItemDelegate>

namespace ui {

class ListView;

// Draws a list view's cells with its hot-tracking, whole-row and
// hide-selection settings.
class ListViewDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit ListViewDelegate(ListView* owner);

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    ListView* owner_;
};

} // namespace ui
