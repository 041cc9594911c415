/*
 * Keeps the column objects and wraps each change of their number in the model's begin and end
 * calls before telling the list view.
 */
#include "platform/ui/ColumnHeaders.h"

#include "platform/ui/ControlError.h"
#include "platform/ui/ListView.h"
#include "platform/ui/ListViewModel.h"

namespace ui {

ColumnHeaders::~ColumnHeaders() = default;

ColumnHeader* ColumnHeaders::Add(const QString& text, double width, int alignment)
{
    if (width < 0 || alignment < lvwColumnLeft || alignment > lvwColumnCenter)
        throw ControlError(380, QStringLiteral("Invalid property value"));
    const int column = Count();
    // The model always shows one column for the item texts; the first header names it.
    const bool newColumn = column > 0;
    // The first header changes no column count in the model, so only the second and later ones are
    // announced as insertions.
    if (newColumn) owner_->model_->beginInsertColumn(column);
    headers_.push_back(std::unique_ptr<ColumnHeader>(new ColumnHeader(owner_, column + 1, text, width, alignment)));
    if (newColumn) owner_->model_->endInsertColumn();
    ColumnHeader* header = headers_.back().get();
    owner_->columnAdded(header);
    return header;
}

void ColumnHeaders::Remove(int index)
{
    // Called for its range check, which throws before the model is told anything.
    Item(index);
    const int column = index - 1;
    const bool dropColumn = Count() > 1;
    if (dropColumn) owner_->model_->beginRemoveColumnRange(column, column);
    headers_.erase(headers_.begin() + column);
    // Removing column 2 of 4 turns the old 3 and 4 into 2 and 3.
    for (int i = column; i < Count(); ++i) headers_[i]->index_ = i + 1;
    if (dropColumn) owner_->model_->endRemoveColumnRange();
    owner_->columnRemoved(index);
}

void ColumnHeaders::Clear()
{
    if (headers_.empty()) return;
    const int count = Count();
    // With 4 headers, model columns 1 to 3 go; column 0 stays for the item texts.
    if (count > 1) owner_->model_->beginRemoveColumnRange(1, count - 1);
    headers_.clear();
    if (count > 1) owner_->model_->endRemoveColumnRange();
    owner_->columnsCleared();
}

ColumnHeader* ColumnHeaders::Item(int index) const
{
    if (index < 1 || index > Count()) throw ControlError(35600, QStringLiteral("Index out of bounds"));
    return headers_[index - 1].get();
}

} // namespace ui
