#pragma once

#include "platform/ui/ColumnHeader.h"

#include <QString>
#include <memory>
#include <vector>

namespace ui {

class ListView;

// The columns of a list view, numbered from 1 in the order they were added.
class ColumnHeaders {
public:
    explicit ColumnHeaders(ListView* owner) : owner_(owner) {}
    ~ColumnHeaders();
    ColumnHeaders(const ColumnHeaders&) = delete;
    ColumnHeaders& operator=(const ColumnHeaders&) = delete;

    static constexpr double DefaultWidth = 1440.0;

    // Appends a column; width in twips.
    ColumnHeader* Add(const QString& text = QString(), double width = DefaultWidth,
                      int alignment = lvwColumnLeft);
    // Removes the column of `index` (1-based); the later columns move down by one.
    void Remove(int index);
    void Clear();
    int Count() const { return static_cast<int>(headers_.size()); }
    // The column of `index` (1-based); ControlError 35600 when out of range.
    ColumnHeader* Item(int index) const;
    ColumnHeader* operator()(int index) const { return Item(index); }

private:
    ListView* owner_;
    std::vector<std::unique_ptr<ColumnHeader>> headers_;
};

} // namespace ui
