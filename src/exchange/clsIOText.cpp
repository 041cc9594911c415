#include "exchange/clsIOText.h"

#include "core/ErrorInfo.h"
#include "core/modDeclarationsText.h"
#include "platform/os/UserText.h"

#include <QFileDevice>

namespace clsIOText {

QByteArray TextFileBytes(const QString& text) { return os::userTextBytes(text); }

QString Escaped(const QString& text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&': escaped += QLatin1String("&amp;"); break;
        case '<': escaped += QLatin1String("&lt;"); break;
        case '>': escaped += QLatin1String("&gt;"); break;
        default: escaped += c;
        }
    }
    return escaped;
}

QString PlainOf(const QString& text)
{
    if (text.startsWith(QLatin1String("{\\rtf"))) return modDeclarations::StripRTF(text);
    return text;
}

TargetFile::TargetFile(const QString& fileName) : file_(fileName), fileName_(fileName)
{
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw NumberedError(kPathFileAccessError,
                            QStringLiteral("Path/File access error: %1 (%2)").arg(fileName, file_.errorString()));
}

void TargetFile::OwnerOnly()
{
    if (!file_.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        throw NumberedError(kPathFileAccessError,
                            QStringLiteral("Path/File access error: %1 (%2)").arg(fileName_, file_.errorString()));
}

void TargetFile::Write(const QByteArray& bytes)
{
    if (file_.write(bytes) != bytes.size())
        throw NumberedError(kDeviceIOError,
                            QStringLiteral("Device I/O error: %1 (%2)").arg(fileName_, file_.errorString()));
}

void TargetFile::Restart()
{
    if (!file_.seek(0) || !file_.resize(0))
        throw NumberedError(kDeviceIOError,
                            QStringLiteral("Device I/O error: %1 (%2)").arg(fileName_, file_.errorString()));
}

void TargetFile::Commit()
{
    if (!file_.commit())
        throw NumberedError(kDeviceIOError,
                            QStringLiteral("Device I/O error: %1 (%2)").arg(fileName_, file_.errorString()));
}

} // namespace clsIOText
