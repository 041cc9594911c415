/*
 * Keeps icons in a hash under lower-cased keys, beside a list that holds the order the keys came
 * in.
 */
#include "platform/ui/ImageList.h"

namespace ui {

void ImageList::Add(const QString& key, const QIcon& icon)
{
    const QString k = key.toLower();
    // Replacing an icon keeps its key's place and adds no second entry.
    if (!icons_.contains(k)) order_ << key;
    icons_.insert(k, icon);
}

void ImageList::AddThemed(const QString& key, const QString& themeName, const QIcon& fallback)
{
    Add(key, QIcon::fromTheme(themeName, fallback));
}

bool ImageList::Contains(const QString& key) const { return icons_.contains(key.toLower()); }

QIcon ImageList::Icon(const QString& key) const { return icons_.value(key.toLower()); }

void ImageList::Clear()
{
    icons_.clear();
    order_.clear();
}

} // namespace ui
