#include "platform/rtf/PlainText.h"

#include <QTextDocument>
#include <algorithm>

namespace rtf {

namespace {

// The document ends a paragraph with one of these; the marks of the start
// and end of a frame (a table and each of its cells) end the paragraph
// before them.
constexpr char16_t kFrameStart = 0xFDD0;
constexpr char16_t kFrameEnd = 0xFDD1;

bool isBreak(QChar c) { return c == QChar::ParagraphSeparator || c == kFrameStart || c == kFrameEnd; }

} // namespace

QString toPlainText(QString raw)
{
    qsizetype breaks = 0;
    for (QChar c : std::as_const(raw))
        if (isBreak(c)) ++breaks;
    QString out;
    out.reserve(raw.size() + breaks);
    for (QChar c : std::as_const(raw)) {
        switch (c.unicode()) {
        case QChar::ParagraphSeparator:
        case kFrameStart:
        case kFrameEnd:
            out.append(QLatin1String("\r\n"));
            break;
        case QChar::LineSeparator:
            out.append(QLatin1Char('\n'));
            break;
        case QChar::ObjectReplacementCharacter:
            out.append(QLatin1Char(' '));
            break;
        default:
            out.append(c);
        }
    }
    return out;
}

QString plainText(const QTextDocument& document)
{
    return toPlainText(document.toRawText());
}

QString plainText(const QTextDocument& document, int from, int to)
{
    const QString raw = document.toRawText();
    from = std::clamp(from, 0, static_cast<int>(raw.size()));
    to = std::clamp(to, from, static_cast<int>(raw.size()));
    return toPlainText(raw.mid(from, to - from));
}

} // namespace rtf
