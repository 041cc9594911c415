/*
 * Keeps settings in registry.ini in the program folder, under key paths built from an application
 * name and a section. Each operation makes its own os::Registry on that file, so the only state
 * between calls is RootKey and BaseKey, and changing either redirects the calls that follow.
 * QueryValue, SetKeyValue and CreateKey take a finished path and do not add BaseKey.
 */
#include "core/CRegAPI.h"

#include "core/ProgramFolder.h"
#include "platform/os/Registry.h"

namespace {

os::Registry store() { return os::Registry(programFolder() + QStringLiteral("/registry.ini")); }

} // namespace

QString CRegAPI::BuildKeyPath(const QString& appName, const QString& section) const
{
    // No separator is put after BaseKey, so a non-empty one must end in a backslash: "Base\" with
    // "App" and "Main" gives "Base\App\Main".
    if (section.isEmpty()) return BaseKey.isEmpty() ? appName : BaseKey + appName;
    return (BaseKey.isEmpty() ? appName : BaseKey + appName) + QLatin1Char('\\') + section;
}

QVariant CRegAPI::QueryValue(const QString& keyPath, const QString& valueName) const
{
    const auto value = store().value(static_cast<os::Registry::Root>(RootKey), keyPath, valueName);
    return value ? *value : QVariant();
}

QVariant CRegAPI::GetSetting(const QString& appName, const QString& section, const QString& key,
                             const QVariant& defaultValue) const
{
    const QVariant value = QueryValue(BuildKeyPath(appName, section), key);
    // A value stored as empty text thus reads as the default, while a stored 0 is returned, since
    // its text is "0".
    if (!value.isValid() || value.toString().isEmpty()) return defaultValue;
    return value;
}

void CRegAPI::SetKeyValue(const QString& keyPath, const QString& valueName, const QVariant& value, int valueType)
{
    QVariant stored = value;
    // Text that is no int becomes 0 here; a type other than these two is stored as text.
    if (valueType == REG_DWORD) stored = value.toInt();
    else if (valueType == REG_BINARY) stored = value.toByteArray();
    else stored = value.toString();
    store().setValue(static_cast<os::Registry::Root>(RootKey), keyPath, valueName, stored);
}

void CRegAPI::SaveSetting(const QString& appName, const QString& section, const QString& key, const QVariant& setting,
                          int valueType)
{
    int type = valueType;
    if (type == 0) {
        bool numeric = false;
        // The whole text must fit an int: "42" is stored as a number, "3000000000" overflows and
        // stays text, as does an empty setting. "007" becomes 7, so pass REG_SZ where the digits
        // matter.
        setting.toString().toInt(&numeric);
        type = numeric ? REG_DWORD : REG_SZ;
    }
    SetKeyValue(BuildKeyPath(appName, section), key, setting, type);
}

void CRegAPI::DeleteSetting(const QString& appName, const QString& section, const QString& key)
{
    const auto root = static_cast<os::Registry::Root>(RootKey);
    if (!key.isEmpty())
        store().removeValue(root, BuildKeyPath(appName, section), key);
    else
        store().removeKey(root, BuildKeyPath(appName, QString()) + QLatin1Char('\\') + section);
}

std::vector<std::pair<QString, QVariant>> CRegAPI::GetAllSettings(const QString& appName, const QString& section) const
{
    const auto root = static_cast<os::Registry::Root>(RootKey);
    const QString path = BuildKeyPath(appName, section);
    std::vector<std::pair<QString, QVariant>> all;
    const os::Registry registry = store();
    // The dereference relies on each listed name having a value in this same registry object.
    for (const QString& name : registry.valueNames(root, path)) all.emplace_back(name, *registry.value(root, path, name));
    return all;
}

QStringList CRegAPI::GetAllKeys(const QString& appName, const QString& section) const
{
    return store().subKeys(static_cast<os::Registry::Root>(RootKey), BuildKeyPath(appName, section));
}

void CRegAPI::CreateKey(const QString& keyPath) { store().createKey(static_cast<os::Registry::Root>(RootKey), keyPath); }
