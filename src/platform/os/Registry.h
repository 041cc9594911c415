#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace os {

// A small store of keyed values laid out like the desktop registry: a root
// branch, a key path of names separated by "\" and named values (the empty
// name is the key's default value). It lives in an INI file. The current
// user's shell folders ("…\Explorer\Shell Folders") are answered with the
// user's real folders unless the file says otherwise; the machine's system
// information tool ("…\Shared Tools\MSINFO", value "PATH") with the first of
// hardinfo and kinfocenter on the executable path, unless the file says
// otherwise.
class Registry {
public:
    enum class Root : quint32 { CurrentUser = 0x80000001u, LocalMachine = 0x80000002u };

    explicit Registry(const QString& file);

    std::optional<QVariant> value(Root root, const QString& keyPath, const QString& valueName) const;
    void setValue(Root root, const QString& keyPath, const QString& valueName, const QVariant& value);
    void removeValue(Root root, const QString& keyPath, const QString& valueName);
    // Removes a key with its values and sub-keys.
    void removeKey(Root root, const QString& keyPath);
    // Makes a key exist (with no values).
    void createKey(Root root, const QString& keyPath);
    QStringList valueNames(Root root, const QString& keyPath) const;
    QStringList subKeys(Root root, const QString& keyPath) const;

private:
    static QString group(Root root, const QString& keyPath);
    QString file_;
};

} // namespace os
