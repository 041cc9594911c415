/*
 * Stores a changed text, width, alignment or icon key in the column and then tells the owning list
 * view, so the view finds the new value already in place.
 */
#include "platform/ui/ColumnHeader.h"

#include "platform/ui/ControlError.h"
#include "platform/ui/ListView.h"

namespace ui {

void ColumnHeader::SetText(const QString& text)
{
    text_ = text;
    owner_->columnChanged(this);
}

void ColumnHeader::SetWidth(double twipsValue)
{
    // Checked before the store, so a refused width leaves the column as it was.
    if (twipsValue < 0) throw ControlError(380, QStringLiteral("Invalid property value"));
    width_ = twipsValue;
    owner_->applyWidth(this);
}

void ColumnHeader::SetAlignment(int alignment)
{
    if (alignment < lvwColumnLeft || alignment > lvwColumnCenter)
        throw ControlError(380, QStringLiteral("Invalid property value"));
    alignment_ = alignment;
    owner_->columnChanged(this);
}

void ColumnHeader::SetIcon(const QString& key)
{
    icon_ = key;
    owner_->columnChanged(this);
}

int ColumnHeader::Position() const { return owner_->columnPosition(this); }

void ColumnHeader::SetPosition(int position) { owner_->setColumnPosition(this, position); }

} // namespace ui
