#pragma once

#include "platform/rtf/Reader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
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

// The recovery files that a text (a box, a notice) names, in the order
// named, each as often as it is named.
inline QStringList namedIn(const QString& text)
{
    QStringList files;
    static const QRegularExpression named(QStringLiteral("(/\\S*recovered-[^\\s:]+\\.rtf)"));
    for (auto it = named.globalMatch(text); it.hasNext();) files << it.next().captured(1);
    return files;
}

} // namespace recoveryFiles
