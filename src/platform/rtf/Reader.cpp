#include "platform/rtf/Reader.h"

#include "platform/os/AnsiText.h"
#include "platform/rtf/DocumentBuilder.h"
#include "platform/rtf/Parser.h"
#include "platform/rtf/PlainTextBuilder.h"
#include "platform/rtf/Writer.h"

#include <QTextCursor>
#include <QTextDocument>

namespace rtf {

namespace {

// Plain text with its lines joined by LF and without control characters
// other than tabs, as the RTF reader would give it.
QString plainLines(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.removeIf([](QChar c) { return c.unicode() < 0x20 && c != QLatin1Char('\n') && c != QLatin1Char('\t'); });
    return text;
}

QString plainInput(const QByteArray& input) { return plainLines(os::fromAnsi(input)); }

// The RTF the writer makes of a plain text, each line a paragraph.
QByteArray writePlain(const QString& text)
{
    QTextDocument document;
    QTextCursor cursor(&document);
    cursor.insertText(plainLines(text));
    return Writer(document).write();
}

void insertPlain(const QByteArray& input, QTextCursor& cursor)
{
    cursor.insertText(plainInput(input));
}

} // namespace

bool isRtf(const QByteArray& input)
{
    qsizetype i = 0;
    while (i < input.size() && (input[i] == ' ' || input[i] == '\r' || input[i] == '\n' || input[i] == '\t')) ++i;
    return input.mid(i, 5) == "{\\rtf";
}

QByteArray bytesOf(const QString& text)
{
    // As isRtf tells it of the bytes: the characters it looks at are ASCII.
    qsizetype start = 0;
    while (start < text.size() && QStringLiteral(" \r\n\t").contains(text.at(start))) ++start;
    if (QStringView(text).mid(start, 5) != QLatin1String("{\\rtf")) return writePlain(text);
    QByteArray out;
    out.reserve(text.size());
    // Characters without a byte, one group for a run of them: the group
    // keeps the number of fallback bytes they are written with to itself.
    bool escaping = false;
    for (const QChar c : text) {
        QByteArray byte;
        if (c.unicode() <= 0xFF) byte = QByteArray(1, static_cast<char>(c.unicode()));
        else if (const QByteArray ansi = os::toAnsi(QString(c)); ansi != "?") byte = ansi;
        if (!byte.isEmpty()) {
            if (escaping) out.append('}');
            escaping = false;
            out.append(byte);
            continue;
        }
        if (!escaping) out.append("{\\uc1");
        escaping = true;
        out.append("\\u").append(QByteArray::number(static_cast<short>(c.unicode()))).append('?');
    }
    if (escaping) out.append('}');
    return out;
}

QString richTextOf(const QString& plain) { return os::fromAnsi(writePlain(plain)); }

void read(const QByteArray& input, QTextDocument& document)
{
    const bool undo = document.isUndoRedoEnabled();
    document.setUndoRedoEnabled(false);
    document.clear();
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    if (isRtf(input)) {
        DocumentBuilder builder(cursor, true);
        Parser(builder, true).parse(input);
    } else {
        insertPlain(input, cursor);
    }
    cursor.endEditBlock();
    document.setUndoRedoEnabled(undo);
}

void insert(const QByteArray& input, QTextCursor& cursor)
{
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    if (isRtf(input)) {
        DocumentBuilder builder(cursor, false);
        Parser(builder, false).parse(input);
        cursor.setPosition(builder.cursor().position());
    } else {
        insertPlain(input, cursor);
    }
    cursor.endEditBlock();
}

QString plainText(const QByteArray& input)
{
    if (!isRtf(input)) {
        return plainInput(input).replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    }
    PlainTextBuilder builder;
    Parser(builder, true).parse(input);
    return builder.result();
}

} // namespace rtf
