#include "exchange/clsIO.h"

#include "core/Globals.h"
#include "core/clsErrors.h"
#include "core/ErrorInfo.h"
#include "platform/os/AnsiText.h"

#include <QFile>

QString clsIO::ReadTextFile(const QString& fileName)
{
    if (fileName.isEmpty()) return QString();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw NumberedError(53, QStringLiteral("File not found: %1").arg(fileName));
    QString text;
    while (!file.atEnd()) {
        QByteArray line = file.readLine();
        while (line.endsWith('\n') || line.endsWith('\r')) line.chop(1);
        if (line.startsWith("//")) continue;
        text += os::fromAnsi(line) + QStringLiteral("\r\n");
    }
    return text;
}

QString clsIO::OpenFile(long format, const QString& fileName)
{
    try {
        return ReadTextFile(fileName);
    } catch (const std::exception& e) {
        if (gErrors) gErrors->ErrorRaise(e, QStringLiteral("clsIO.OpenFile"), QString(), false);
    }
    return QString();
}
