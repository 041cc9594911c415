/*
 * Keeps registry-like values in an INI file, turning a root and key path into a settings group and
 * a value name into an entry of it. Each call opens its own QSettings on the file, so an object
 * holds nothing but the file name. Reads look in the file first, then fall back to answers worked
 * out from the desktop for two known keys. Those answers are not written back, so listing names or
 * sub-keys shows stored entries only.
 */
#include "platform/os/Registry.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace os {

namespace {

// Stands for the empty value name, since a settings entry needs a name of its own; a value stored
// under this very text shares that entry.
const QString kDefaultName = QStringLiteral("(Default)");
// An INI group exists only through its entries, so this one keeps a key without values in being;
// valueNames leaves it out.
const QString kKeyMarker = QStringLiteral("(Key)");

QString valueKey(const QString& valueName) { return valueName.isEmpty() ? kDefaultName : valueName; }

// The user's real folders for the shell folder names of the registry.
std::optional<QVariant> shellFolder(const QString& name)
{
    const auto location = [](QStandardPaths::StandardLocation l) -> std::optional<QVariant> {
        // An empty path means no such folder could be determined; it is passed on as a missing
        // value, not as an empty string.
        const QString path = QStandardPaths::writableLocation(l);
        if (path.isEmpty()) return std::nullopt;
        return QVariant(QDir::toNativeSeparators(path));
    };
    if (name.compare(QLatin1String("Personal"), Qt::CaseInsensitive) == 0)
        return location(QStandardPaths::DocumentsLocation);
    if (name.compare(QLatin1String("Desktop"), Qt::CaseInsensitive) == 0) return location(QStandardPaths::DesktopLocation);
    if (name.compare(QLatin1String("AppData"), Qt::CaseInsensitive) == 0)
        return location(QStandardPaths::GenericDataLocation);
    if (name.compare(QLatin1String("Cache"), Qt::CaseInsensitive) == 0)
        return location(QStandardPaths::GenericCacheLocation);
    if (name.compare(QLatin1String("Fonts"), Qt::CaseInsensitive) == 0) return location(QStandardPaths::FontsLocation);
    if (name.compare(QLatin1String("Programs"), Qt::CaseInsensitive) == 0 ||
        name.compare(QLatin1String("Start Menu"), Qt::CaseInsensitive) == 0)
        return location(QStandardPaths::ApplicationsLocation);
    return std::nullopt;
}

bool isShellFolders(const QString& keyPath)
{
    // Either separator and trailing ones are accepted, in any letter case.
    QString path = keyPath;
    path.replace(QLatin1Char('/'), QLatin1Char('\\'));
    while (path.endsWith(QLatin1Char('\\'))) path.chop(1);
    return path.compare(QLatin1String("Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders"),
                        Qt::CaseInsensitive) == 0;
}

// The system information tool's own key: its "PATH" value names the tool.
bool isSystemInfoKey(const QString& keyPath)
{
    QString path = keyPath;
    path.replace(QLatin1Char('/'), QLatin1Char('\\'));
    while (path.endsWith(QLatin1Char('\\'))) path.chop(1);
    return path.compare(QLatin1String("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO"), Qt::CaseInsensitive) == 0;
}

// The desktop's system information tool: the first of these found on the
// executable path.
std::optional<QVariant> systemInfoTool()
{
    for (const char* name : {"hardinfo", "kinfocenter"}) {
        const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!found.isEmpty()) return QVariant(found);
    }
    return std::nullopt;
}

} // namespace

Registry::Registry(const QString& file) : file_(file) {}

QString Registry::group(Root root, const QString& keyPath)
{
    // QSettings separates groups with "/", so "\Software\App\" under CurrentUser becomes
    // "CurrentUser/Software/App". An empty path gives the branch alone.
    QString path = keyPath;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (path.endsWith(QLatin1Char('/'))) path.chop(1);
    while (path.startsWith(QLatin1Char('/'))) path.remove(0, 1);
    const QString branch = root == Root::CurrentUser ? QStringLiteral("CurrentUser") : QStringLiteral("LocalMachine");
    return path.isEmpty() ? branch : branch + QLatin1Char('/') + path;
}

std::optional<QVariant> Registry::value(Root root, const QString& keyPath, const QString& valueName) const
{
    QSettings settings(file_, QSettings::IniFormat);
    const QString key = group(root, keyPath) + QLatin1Char('/') + valueKey(valueName);
    // A stored value wins, even an empty one; after removeValue the worked-out answer shows again.
    if (settings.contains(key)) return settings.value(key);
    if (root == Root::CurrentUser && isShellFolders(keyPath)) return shellFolder(valueName);
    if (root == Root::LocalMachine && isSystemInfoKey(keyPath) &&
        valueName.compare(QLatin1String("PATH"), Qt::CaseInsensitive) == 0)
        return systemInfoTool();
    return std::nullopt;
}

void Registry::setValue(Root root, const QString& keyPath, const QString& valueName, const QVariant& value)
{
    QSettings settings(file_, QSettings::IniFormat);
    settings.setValue(group(root, keyPath) + QLatin1Char('/') + valueKey(valueName), value);
}

void Registry::removeValue(Root root, const QString& keyPath, const QString& valueName)
{
    QSettings settings(file_, QSettings::IniFormat);
    settings.remove(group(root, keyPath) + QLatin1Char('/') + valueKey(valueName));
}

void Registry::removeKey(Root root, const QString& keyPath)
{
    QSettings settings(file_, QSettings::IniFormat);
    // Takes everything below the group too; with an empty key path that is the root's whole
    // branch.
    settings.remove(group(root, keyPath));
}

void Registry::createKey(Root root, const QString& keyPath)
{
    QSettings settings(file_, QSettings::IniFormat);
    const QString marker = group(root, keyPath) + QLatin1Char('/') + kKeyMarker;
    // Written only the first time, so creating an existing key changes nothing.
    if (!settings.contains(marker)) settings.setValue(marker, true);
}

QStringList Registry::valueNames(Root root, const QString& keyPath) const
{
    QSettings settings(file_, QSettings::IniFormat);
    // Within the group, childKeys gives only the key's direct values, not those of its sub-keys.
    settings.beginGroup(group(root, keyPath));
    QStringList names;
    for (const QString& name : settings.childKeys()) {
        if (name == kKeyMarker) continue;
        // Undoes valueKey, so each name returned can be handed back to value as it is.
        names << (name == kDefaultName ? QString() : name);
    }
    return names;
}

QStringList Registry::subKeys(Root root, const QString& keyPath) const
{
    QSettings settings(file_, QSettings::IniFormat);
    settings.beginGroup(group(root, keyPath));
    // Direct sub-keys only, including one that exists just because something deeper is stored: a
    // value in "A\B" makes "A" appear under the root.
    return settings.childGroups();
}

} // namespace os
