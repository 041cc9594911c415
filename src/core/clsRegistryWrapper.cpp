/*
 * Looks up the current user's shell folders by number. GetShellFolder turns the number into a
 * registry value name and reads that value; an unknown number or a caught error gives an empty
 * string, so callers must test for it.
 */
#include "core/clsRegistryWrapper.h"

#include "core/CRegAPI.h"
#include "core/Globals.h"
#include "core/clsErrors.h"

QString clsRegistryWrapper::ShellFolderName(long n)
{
    switch (n) {
    case 1: return QStringLiteral("AppData");
    case 2: return QStringLiteral("Cache");
    case 3: return QStringLiteral("Cookies");
    case 4: return QStringLiteral("Desktop");
    case 5: return QStringLiteral("Favorites");
    case 6: return QStringLiteral("Fonts");
    case 7: return QStringLiteral("History");
    case 8: return QStringLiteral("NetHood");
    case 9: return QStringLiteral("Personal");
    case 11: return QStringLiteral("Programs");
    case 12: return QStringLiteral("Recent");
    case 13: return QStringLiteral("SendTo");
    case 14: return QStringLiteral("Start Menu");
    case 15: return QStringLiteral("Startup");
    case 16: return QStringLiteral("Templates");
    case 110: return QStringLiteral("PrintHood");
    default: return QString();
    }
}

QString clsRegistryWrapper::GetShellFolder(long n) const
{
    QString folder;
    try {
        const QString name = ShellFolderName(n);
        // A number without a case, such as 0, ends here before the registry is touched.
        if (name.isEmpty()) return folder;
        CRegAPI registry;
        registry.BaseKey = QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\");
        registry.RootKey = CRegAPI::HKEY_CURRENT_USER;
        // For n = 5 this reads the value Favorites in
        // Software\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders.
        folder = registry.GetSetting(QStringLiteral("Explorer"), QStringLiteral("Shell Folders"), name).toString();
    } catch (const std::exception& e) {
        if (gErrors) gErrors->ErrorRaise(e, QStringLiteral("clsRegistryWrapper.GetShellFolder"), QString(), true);
    }
    return folder;
}
