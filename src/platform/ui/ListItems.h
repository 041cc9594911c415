#pragma once

#include "platform/ui/ListItem.h"

#include <QString>

namespace ui {

class ListView;

// Where FindItem looks.
enum ListFindWhere { lvwText = 0, lvwSubItem = 1, lvwTag = 2 };

// The items of a list view, numbered from 1 in the order shown.
class ListItems {
public:
    explicit ListItems(ListView* owner) : owner_(owner) {}
    ListItems(const ListItems&) = delete;
    ListItems& operator=(const ListItems&) = delete;

    // Adds an item at `index` (1-based; 0 appends). A sorted list puts it in
    // its sorted place instead. A non-empty key must be unique: ControlError
    // 35602 otherwise; an index beyond Count + 1 gives 35600.
    ListItem* Add(int index = 0, const QString& key = QString(), const QString& text = QString(),
                  const QString& icon = QString(), const QString& smallIcon = QString());
    // Removes one item (35600 / 35601 when there is no such item).
    void Remove(int index);
    void Remove(const QString& key);
    void Remove(ListItem* item);
    void Clear();
    int Count() const;
    // The item at `index` (1-based, as shown): ControlError 35600 when out of range.
    ListItem* Item(int index) const;
    // The item with `key`: ControlError 35601 when none has it.
    ListItem* Item(const QString& key) const;
    ListItem* operator()(int index) const { return Item(index); }
    ListItem* operator()(const QString& key) const { return Item(key); }

private:
    ListView* owner_;
};

} // namespace ui
