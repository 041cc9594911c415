#include "platform/ui/ListItem.h"

#include "platform/ui/ControlError.h"
#include "platform/ui/ListView.h"

#include <QAbstractItemView>

namespace ui {

void ListItem::SetText(const QString& text)
{
    text_ = text;
    owner_->itemChanged(this, 0);
}

QString ListItem::SubItems(int n) const
{
    if (n < 1) throw ControlError(380, QStringLiteral("Invalid property value"));
    return n <= subItems_.size() ? subItems_.at(n - 1) : QString();
}

void ListItem::SetSubItems(int n, const QString& text)
{
    if (n < 1) throw ControlError(380, QStringLiteral("Invalid property value"));
    while (subItems_.size() < n) subItems_.append(QString());
    subItems_[n - 1] = text;
    owner_->itemChanged(this, n);
}

void ListItem::SetIcon(const QString& key)
{
    icon_ = key;
    owner_->itemChanged(this, -1);
}

void ListItem::SetSmallIcon(const QString& key)
{
    smallIcon_ = key;
    owner_->itemChanged(this, -1);
}

void ListItem::SetGhosted(bool ghosted)
{
    ghosted_ = ghosted;
    owner_->itemChanged(this, -1);
}

bool ListItem::Selected() const { return owner_->isSelected(this); }

void ListItem::SetSelected(bool selected) { owner_->setSelected(this, selected); }

void ListItem::SetChecked(bool checked)
{
    checked_ = checked;
    owner_->itemChanged(this, -1);
}

int ListItem::Index() const
{
    owner_->ensureSorted();
    return row_ + 1;
}

void ListItem::EnsureVisible()
{
    owner_->ensureSorted();
    owner_->ActivePane()->scrollTo(owner_->indexOf(this));
}

} // namespace ui
