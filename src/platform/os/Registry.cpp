#include "platform/os/Registry.h"

#include <QSettings>

namespace os {

Registry::Registry(const QString& file) : file_(file) {}

QString Registry::settingsKey(Root root, const QString& keyPath, const QString& valueName)
{
    QString path = keyPath;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (path.endsWith(QLatin1Char('/'))) path.chop(1);
    const QString branch = root == Root::CurrentUser ? QStringLiteral("CurrentUser") : QStringLiteral("LocalMachine");
    const QString name = valueName.isEmpty() ? QStringLiteral("(Default)") : valueName;
    return branch + QLatin1Char('/') + path + QLatin1Char('/') + name;
}

std::optional<QVariant> Registry::value(Root root, const QString& keyPath, const QString& valueName) const
{
    QSettings settings(file_, QSettings::IniFormat);
    const QString key = settingsKey(root, keyPath, valueName);
    if (!settings.contains(key)) return std::nullopt;
    return settings.value(key);
}

void Registry::setValue(Root root, const QString& keyPath, const QString& valueName, const QVariant& value)
{
    QSettings settings(file_, QSettings::IniFormat);
    settings.setValue(settingsKey(root, keyPath, valueName), value);
}

void Registry::removeValue(Root root, const QString& keyPath, const QString& valueName)
{
    QSettings settings(file_, QSettings::IniFormat);
    settings.remove(settingsKey(root, keyPath, valueName));
}

} // namespace os
