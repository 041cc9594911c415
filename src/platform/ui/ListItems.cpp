/*
 * Passes the collection's calls on to the list view, which holds the items, and turns an index or
 * key without an item into a ControlError.
 */
#include "platform/ui/ListItems.h"

#include "platform/ui/ControlError.h"
#include "platform/ui/ListView.h"

namespace ui {

ListItem* ListItems::Add(int index, const QString& key, const QString& text, const QString& icon,
                         const QString& smallIcon)
{
    return owner_->insertItem(index, key, text, icon, smallIcon);
}

// Item throws for a bad index and sorts first, so row_ is the place the caller sees.
void ListItems::Remove(int index) { owner_->removeRow(Item(index)->row_); }

void ListItems::Remove(const QString& key) { owner_->removeRow(Item(key)->row_); }

void ListItems::Remove(ListItem* item)
{
    if (!item || item->owner_ != owner_) throw ControlError(35601, QStringLiteral("Element not found"));
    owner_->removeRow(item->row_);
}

void ListItems::Clear() { owner_->clearItems(); }

int ListItems::Count() const { return owner_->itemCount(); }

ListItem* ListItems::Item(int index) const
{
    owner_->ensureSorted();
    if (index < 1 || index > Count()) throw ControlError(35600, QStringLiteral("Index out of bounds"));
    return owner_->itemAtRow(index - 1);
}

ListItem* ListItems::Item(const QString& key) const
{
    ListItem* item = owner_->itemWithKey(key);
    if (!item) throw ControlError(35601, QStringLiteral("Element not found"));
    // Sorting moves the items' owning pointers, not the items, so the pointer found above still
    // holds.
    owner_->ensureSorted();
    return item;
}

} // namespace ui
