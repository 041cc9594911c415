#pragma once

#include "platform/rtf/Reader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

// The recovery files a test's program folder holds, and what they say.
namespace recoveryFiles {

inline QStringList in(const QString& folder)
{
    QStringList found;
    for (const QFileInfo& f : QDir(folder).entryInfoList({QStringLiteral("recovered-*.rtf")}, QDir::Files))
        found << f.absoluteFilePath();
    return found;
}

// Every recovery file of the folder as plain text.
inline QString textIn(const QString& folder)
{
    QString text;
    for (const QString& path : in(folder)) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) text += rtf::plainText(file.readAll()) + QLatin1Char('\n');
    }
    return text;
}

} // namespace recoveryFiles
