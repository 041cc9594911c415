#include "core/CRegAPI.h"

#include "core/ProgramFolder.h"
#include "platform/os/Registry.h"

QString CRegAPI::BuildKeyPath(const QString& appName, const QString& section) const
{
    if (section.isEmpty()) return BaseKey.isEmpty() ? appName : BaseKey + appName;
    return (BaseKey.isEmpty() ? appName : BaseKey + appName) + QLatin1Char('\\') + section;
}

QVariant CRegAPI::QueryValue(const QString& keyPath, const QString& valueName) const
{
    const os::Registry registry(programFolder() + QStringLiteral("/registry.ini"));
    const auto value = registry.value(static_cast<os::Registry::Root>(RootKey), keyPath, valueName);
    return value ? *value : QVariant();
}

QVariant CRegAPI::GetSetting(const QString& appName, const QString& section, const QString& key,
                             const QVariant& defaultValue) const
{
    const QVariant value = QueryValue(BuildKeyPath(appName, section), key);
    if (!value.isValid() || value.toString().isEmpty()) return defaultValue;
    return value;
}
