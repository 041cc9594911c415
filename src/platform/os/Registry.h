#pragma once

#include <QString>
#include <QVariant>
#include <optional>

namespace os {

// A small store of keyed values laid out like the desktop registry: a root
// branch, a key path of names separated by "\" and named values (the empty
// name is the key's default value). It lives in an INI file.
class Registry {
public:
    enum class Root : quint32 { CurrentUser = 0x80000001u, LocalMachine = 0x80000002u };

    explicit Registry(const QString& file);

    std::optional<QVariant> value(Root root, const QString& keyPath, const QString& valueName) const;
    void setValue(Root root, const QString& keyPath, const QString& valueName, const QVariant& value);
    void removeValue(Root root, const QString& keyPath, const QString& valueName);

private:
    static QString settingsKey(Root root, const QString& keyPath, const QString& valueName);
    QString file_;
};

} // namespace os
