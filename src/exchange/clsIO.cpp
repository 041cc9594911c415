#include "exchange/clsIO.h"

#include "core/ErrorInfo.h"
#include "core/Globals.h"
#include "core/clsErrors.h"
#include "core/modDeclarationsAccounts.h"
#include "core/modDeclarationsTemplates.h"
#include "platform/os/AnsiText.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/RichTextBox.h"

#include <QFile>
#include <QSaveFile>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Numbers of the file errors a failed write reports.
constexpr long kPathFileAccessError = 75;
constexpr long kDeviceIOError = 57;
constexpr long kTypeMismatch = 13;

// The text a file of the entries holds, before its final line break. The
// conversions run in a fresh box each, so that no formatting carries over
// from an earlier one.
QString fileText(const IOData& data, bool asRichText, bool asPlainText)
{
    if (const auto* one = std::get_if<QString>(&data)) {
        if (asRichText) {
            ui::RichTextBox box;
            box.SetTextRTF(*one);
            return box.TextRTF();
        }
        if (asPlainText) {
            ui::RichTextBox box;
            box.SetSelRTF(*one);
            return box.Text();
        }
        return *one;
    }
    const QStringList& items = std::get<QStringList>(data);
    if (!asRichText && !asPlainText) {
        QString text;
        for (const QString& item : items) text += item + kCrLf;
        return text;
    }
    ui::RichTextBox box;
    for (const QString& item : items) {
        box.SetSelRTF(item);
        box.SetSelText(kCrLf + kCrLf);
    }
    return asRichText ? box.TextRTF() : box.Text();
}

} // namespace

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

long clsIO::SaveFile(long format, const QString& fileName, const IOData& data, bool richText, qint32 templateColor)
{
    modDeclarations::StepProgress();
    switch (format) {
    case ioPlainText:
    case ioRichText:
        try {
            DoFileSave(fileName, data, format == ioRichText && richText, format == ioPlainText);
        } catch (const std::exception& e) {
            if (gErrors) gErrors->ErrorRaise(e, QStringLiteral("clsIO.DoFileSave"), QString(), true);
            return ErrorInfo::from(e).number;
        }
        break;
    case ioTemplate: {
        const auto* entry = std::get_if<QString>(&data);
        if (!entry) {
            // A template holds one entry; a list of items makes none.
            const NumberedError mismatch(kTypeMismatch, QStringLiteral("Type mismatch"));
            if (gErrors) gErrors->ErrorRaise(mismatch, QStringLiteral("clsIO.SaveFile"), QString(), true);
            return kTypeMismatch;
        }
        // A refused caption has been explained to the user; a failed write
        // must not pass for a saved template.
        return modDeclarations::DoNewTemplate(fileName, *entry, templateColor);
    }
    default:
        ui::MsgBox(QStringLiteral("Saving in this file format is not available yet. Please choose a text (*.txt) or "
                                  "rich-text (*.rtf) file."),
                   ui::vbOKOnly | ui::vbInformation, QStringLiteral("Save As"));
        return 0;
    }
    modDeclarations::StepProgress();
    return 0;
}

void clsIO::DoFileSave(const QString& fileName, const IOData& data, bool asRichText, bool asPlainText)
{
    // The new text goes to a scratch file beside the target and replaces it
    // only once it is complete: a failed write leaves the old file as it was.
    // Unbuffered, so that a short write (a full disk) shows in write()'s
    // count instead of passing unnoticed when the buffer is flushed.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw NumberedError(kPathFileAccessError,
                            QStringLiteral("Path/File access error: %1 (%2)").arg(fileName, file.errorString()));
    modDeclarations::StepProgress();
    const QByteArray bytes = os::toAnsi(fileText(data, asRichText, asPlainText) + kCrLf);
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw NumberedError(kDeviceIOError,
                            QStringLiteral("Device I/O error: %1 (%2)").arg(fileName, file.errorString()));
    modDeclarations::StepProgress();
}
