#pragma once

#include <QHash>
#include <QIcon>
#include <QString>
#include <QStringList>

// Icons by key, shared by the lists, trees and bars that show them.
namespace ui {

class ImageList {
public:
    // Adds or replaces the icon of `key` (keys compare without case).
    void Add(const QString& key, const QIcon& icon);
    // Adds the desktop theme's icon `themeName`, or `fallback` when the theme has none.
    void AddThemed(const QString& key, const QString& themeName, const QIcon& fallback = QIcon());
    bool Contains(const QString& key) const;
    // The icon of `key`; an empty icon for an unknown key.
    QIcon Icon(const QString& key) const;
    int Count() const { return static_cast<int>(order_.size()); }
    QStringList Keys() const { return order_; }
    void Clear();

private:
    QHash<QString, QIcon> icons_;
    QStringList order_;
};

} // namespace ui
