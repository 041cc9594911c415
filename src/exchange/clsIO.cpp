#include "exchange/clsIO.h"
#include "exchange/clsIOText.h"

#include "core/ErrorInfo.h"
#include "core/Globals.h"
#include "core/clsErrors.h"
#include "core/modDeclarationsAccounts.h"
#include "core/modDeclarationsTemplates.h"
#include "platform/os/UserText.h"
#include "platform/rtf/Reader.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/RichTextBox.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTextDocument>

#include <functional>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Numbers of the file errors a failed read or write reports.
constexpr long kFileNotFound = 53;
constexpr long kPathFileAccessError = 75;
constexpr long kDeviceIOError = 57;
constexpr long kTypeMismatch = 13;
constexpr long kInvalidFileFormat = 321;

// The program that turns Word documents into text. It runs as a process of
// its own, so nothing in a document (macros) runs inside ours.
const QString kWordConverter = QStringLiteral("antiword");
int gConverterTimeLimit = 30000;

QByteArray readWholeFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.exists()) throw NumberedError(kFileNotFound, QStringLiteral("File not found: %1").arg(fileName));
    if (!file.open(QIODevice::ReadOnly))
        throw NumberedError(kPathFileAccessError,
                            QStringLiteral("Path/File access error: %1 (%2)").arg(fileName, file.errorString()));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw NumberedError(kDeviceIOError,
                            QStringLiteral("Device I/O error: %1 (%2)").arg(fileName, file.errorString()));
    return bytes;
}

// Text holds no NUL bytes and few other control characters.
bool looksBinary(const QByteArray& bytes)
{
    if (bytes.contains('\0')) return true;
    const qsizetype sample = qMin<qsizetype>(bytes.size(), 64 * 1024);
    qsizetype controls = 0;
    for (qsizetype i = 0; i < sample; ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != 0x1A && c != 0x1B) ++controls;
    }
    return controls * 10 > sample;
}

QByteArray readTextBytes(const QString& fileName)
{
    QByteArray bytes = readWholeFile(fileName);
    if (looksBinary(bytes))
        throw NumberedError(kInvalidFileFormat,
                            QStringLiteral("Invalid file format: %1 is not a text file").arg(fileName));
    return bytes;
}

// Whether linesOf keeps the lines that begin with "//".
enum class CommentLines { Kept, LeftOut };

// The lines of a text, each followed by CR LF.
QString linesOf(const QString& text, CommentLines comments = CommentLines::Kept)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    QString kept;
    for (QString& line : lines) {
        while (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        if (comments == CommentLines::LeftOut && line.startsWith(QLatin1String("//"))) continue;
        kept += line + kCrLf;
    }
    return kept;
}

// A document that loads nothing a page refers to: no pictures, no style
// sheets, from the disk or anywhere else.
class SelfContainedDocument : public QTextDocument {
protected:
    QVariant loadResource(int, const QUrl&) override { return {}; }
};

QString htmlText(const QString& fileName)
{
    SelfContainedDocument document;
    document.setHtml(os::userTextOf(readTextBytes(fileName)));
    QString text = document.toPlainText();
    // Pictures stand in the plain text as object marks.
    text.remove(QChar::ObjectReplacementCharacter);
    return text.replace(QLatin1Char('\n'), kCrLf);
}

QString wordDocument(const QString& fileName)
{
    const QByteArray bytes = readWholeFile(fileName);
    if (rtf::isRtf(bytes)) return QString::fromLatin1(bytes);

    QProcess converter;
    converter.setProgram(kWordConverter);
    // One paragraph a line, in UTF-8; the absolute path cannot pass for an
    // option.
    converter.setArguments({QStringLiteral("-w"), QStringLiteral("0"), QStringLiteral("-m"),
                            QStringLiteral("UTF-8.txt"), QFileInfo(fileName).absoluteFilePath()});
    converter.setStandardInputFile(QProcess::nullDevice());
    converter.start(QIODevice::ReadOnly);
    if (!converter.waitForStarted(gConverterTimeLimit))
        throw NumberedError(kInvalidFileFormat,
                            QStringLiteral("Word documents cannot be read: the program %1 could not be started (%2)")
                                .arg(kWordConverter, converter.errorString()));
    if (!converter.waitForFinished(gConverterTimeLimit)) {
        converter.kill();
        converter.waitForFinished(1000);
        throw NumberedError(kInvalidFileFormat,
                            QStringLiteral("The Word document %1 took too long to convert").arg(fileName));
    }
    if (converter.exitStatus() != QProcess::NormalExit || converter.exitCode() != 0) {
        const QString reason = QString::fromLocal8Bit(converter.readAllStandardError()).trimmed();
        throw NumberedError(kInvalidFileFormat,
                            QStringLiteral("The Word document %1 could not be converted: %2").arg(fileName, reason));
    }
    QString text = QString::fromUtf8(converter.readAllStandardOutput());
    text.replace(QLatin1Char('\f'), QLatin1Char('\n'));
    // The converter sets the text off with blank lines.
    while (text.startsWith(QLatin1Char('\n'))) text.remove(0, 1);
    while (text.endsWith(QLatin1Char('\n'))) text.chop(1);
    ui::RichTextBox box;
    box.SetText(text);
    return box.TextRTF();
}

// The text a file of the entries holds, before its final line break. The
// conversions run in a fresh box each, so that no formatting carries over
// from an earlier one.
QString fileText(const IOData& data, bool asRichText, bool asPlainText)
{
    // A plain text goes into the box as the text it is, whatever its script.
    const auto insert = [&data](ui::RichTextBox& box, const QString& entry) {
        if (data.kind == TextKind::Rich)
            box.SetSelRTF(entry);
        else
            box.SetSelText(entry);
    };
    if (const auto* one = std::get_if<QString>(&data.entries)) {
        if (asRichText) {
            ui::RichTextBox box;
            if (data.kind == TextKind::Rich)
                box.SetTextRTF(*one);
            else
                box.SetText(*one);
            return box.TextRTF();
        }
        if (asPlainText) {
            ui::RichTextBox box;
            insert(box, *one);
            return box.Text();
        }
        return *one;
    }
    const QStringList& items = std::get<QStringList>(data.entries);
    if (!asRichText && !asPlainText) {
        QString text;
        for (const QString& item : items) text += item + kCrLf;
        return text;
    }
    ui::RichTextBox box;
    for (const QString& item : items) {
        insert(box, item);
        box.SetSelText(kCrLf + kCrLf);
    }
    return asRichText ? box.TextRTF() : box.Text();
}

} // namespace

QString clsIO::ReadTextFile(const QString& fileName)
{
    if (fileName.isEmpty()) return QString();
    return linesOf(os::userTextOf(readWholeFile(fileName)), CommentLines::LeftOut);
}

int clsIO::ConverterTimeLimit() { return gConverterTimeLimit; }

void clsIO::SetConverterTimeLimit(int milliseconds) { gConverterTimeLimit = milliseconds; }

QString clsIO::ReadFile(long format, const QString& fileName)
{
    if (fileName.isEmpty()) return QString();
    switch (format) {
    case ioWordDocument: return wordDocument(fileName);
    case ioHtml: return htmlText(fileName);
    default: return linesOf(os::userTextOf(readTextBytes(fileName)));
    }
}

QString clsIO::ReadRichTextFile(const QString& fileName)
{
    const QByteArray bytes = readWholeFile(fileName);
    // A file of the user's may be named .rtf and hold plain text: what it
    // is can only be read from its content. Plain text becomes rich text
    // through the writer, every letter kept.
    if (rtf::isRtf(bytes)) return QString::fromLatin1(bytes);
    if (looksBinary(bytes))
        throw NumberedError(kInvalidFileFormat,
                            QStringLiteral("Invalid file format: %1 is not a rich-text file").arg(fileName));
    return rtf::richTextOf(os::userTextOf(bytes));
}

QString clsIO::OpenFile(long format, const QString& fileName)
{
    try {
        return ReadFile(format, fileName);
    } catch (const std::exception& e) {
        if (gErrors) gErrors->ErrorRaise(e, QStringLiteral("clsIO.OpenFile"), QString(), false);
    }
    return QString();
}

long clsIO::SaveFile(long format, const QString& fileName, const IOData& data, bool richText, qint32 templateColor)
{
    modDeclarations::StepProgress();
    // Each writer builds the new file beside the target and renames it over
    // the target only once it is complete: a failed write leaves the old
    // file whole, and nothing of the new one.
    const auto written = [](const char* source, const std::function<void()>& write) -> long {
        try {
            write();
        } catch (const std::exception& e) {
            if (gErrors) gErrors->ErrorRaise(e, QString::fromLatin1(source), QString(), true);
            const long number = ErrorInfo::from(e).number;
            return number != 0 ? number : 999;
        }
        return 0;
    };
    long failed = 0;
    switch (format) {
    case ioPlainText:
        failed = written("clsIO.DoFileSave", [&] { DoFileSave(fileName, data, false, true); });
        break;
    case ioRichText:
        failed = written("clsIO.DoFileSave", [&] { DoFileSave(fileName, data, richText, false); });
        break;
    case ioDelimited:
    case ioCommaSeparated:
        failed = written("clsIO.SaveToDelimitted", [&] { SaveToDelimitted(fileName, data); });
        break;
    case ioWordDocument:
        failed = written("clsIO.SaveWordFile", [&] { SaveWordFile(fileName, data, richText); });
        break;
    case ioHtml:
        failed = written("clsIO.SaveToHTML", [&] { SaveToHTML(fileName, data); });
        break;
    case ioAccess:
        failed = written("clsIO.SaveToAccess", [&] { SaveToAccess(fileName, data); });
        break;
    case ioTemplate: {
        const auto* entry = std::get_if<QString>(&data.entries);
        if (!entry) {
            // A template holds one entry; a list of items makes none.
            const NumberedError mismatch(kTypeMismatch, QStringLiteral("Type mismatch"));
            if (gErrors) gErrors->ErrorRaise(mismatch, QStringLiteral("clsIO.SaveFile"), QString(), true);
            return kTypeMismatch;
        }
        // A refused caption has been explained to the user; a failed write
        // must not pass for a saved template.
        return modDeclarations::DoNewTemplate(
            fileName, data.kind == TextKind::Rich ? *entry : rtf::richTextOf(*entry), templateColor);
    }
    default:
        // No writer for this code: nothing is written, and the user must not
        // take the file as saved.
        ui::MsgBox(QStringLiteral("Files of this type cannot be saved. Please choose another file type, such as a text "
                                  "(*.txt) or rich-text (*.rtf) file."),
                   ui::vbOKOnly | ui::vbInformation, QStringLiteral("Save As"));
        return 0;
    }
    if (failed != 0) return failed;
    modDeclarations::StepProgress();
    return 0;
}

void clsIO::DoFileSave(const QString& fileName, const IOData& data, bool asRichText, bool asPlainText)
{
    clsIOText::TargetFile file(fileName);
    if (ownerOnly_) file.OwnerOnly();
    modDeclarations::StepProgress();
    file.Write(clsIOText::TextFileBytes(fileText(data, asRichText, asPlainText) + kCrLf));
    file.Commit();
    modDeclarations::StepProgress();
}
