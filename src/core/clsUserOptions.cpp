/*
 * Derives the background picture, the tool-bar folder and the folder to open from stored values
 * and the program folder. Only reading the picture changes what is stored.
 */
#include "core/clsUserOptions.h"

#include "core/ProgramFolder.h"
#include "core/clsRegistryWrapper.h"

#include <QFileInfo>

QString clsUserOptions::BackgroundPicture()
{
    if (backgroundPicture_.compare(QLatin1String("N/A"), Qt::CaseInsensitive) == 0) backgroundPicture_.clear();
    // A bare "oak.jpg" becomes "/Textures/oak.jpg" below the program folder and is stored so,
    // which makes the next read skip this step.
    if (!backgroundPicture_.isEmpty() && !backgroundPicture_.contains(QLatin1Char('/')) &&
        !backgroundPicture_.contains(QLatin1Char('\\')))
        backgroundPicture_ = programFolder() + QStringLiteral("/Textures/") + backgroundPicture_;
    // The field itself is cleared, so a file that turns up later is not found until the option is
    // set again.
    if (!backgroundPicture_.isEmpty() && !QFileInfo::exists(backgroundPicture_)) backgroundPicture_.clear();
    return backgroundPicture_;
}

QString clsUserOptions::ToolbarPath() const
{
    QString folder = programFolder();
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    return folder + QStringLiteral("Bin/") + QString::number(userID_) + QLatin1Char('/');
}

QString clsUserOptions::LastPathOpen() const
{
    if (!lastPathOpen_.isEmpty()) return lastPathOpen_;
    const QString documents = clsRegistryWrapper().GetShellFolder(9);
    if (!documents.isEmpty()) return documents;
    return programFolder();
}
