/*
 * Picks icons and type names by matching a file's name against the MIME database, and leaves
 * whatever is not a file to QFileIconProvider.
 */
#include "platform/ui/NamedFileIcons.h"

#include <QFileInfo>
#include <QIcon>

namespace ui {

QMimeType NamedFileIcons::typeOf(const QFileInfo& info) const
{
    return types_.mimeTypeForFile(info, QMimeDatabase::MatchExtension);
}

QIcon NamedFileIcons::icon(const QFileInfo& info) const
{
    // A folder, a drive: nothing is read to tell them.
    if (!info.isFile()) return QFileIconProvider::icon(info);
    const QMimeType type = typeOf(info);
    QIcon shown = QIcon::fromTheme(type.iconName());
    // A theme may lack the exact type's icon, so the broader generic one is tried before the
    // provider's file icon.
    if (shown.isNull()) shown = QIcon::fromTheme(type.genericIconName());
    return shown.isNull() ? QFileIconProvider::icon(File) : shown;
}

QString NamedFileIcons::type(const QFileInfo& info) const
{
    if (!info.isFile()) return QFileIconProvider::type(info);
    return typeOf(info).comment();
}

} // namespace ui
