#include "platform/rtf/PlainText.h"

#include <QTextDocument>
#include <algorithm>

namespace rtf {

QString toPlainText(QString raw)
{
    qsizetype breaks = 0;
    for (QChar c : std::as_const(raw))
        if (c == QChar::ParagraphSeparator) ++breaks;
    QString out;
    out.reserve(raw.size() + breaks);
    for (QChar c : std::as_const(raw)) {
        switch (c.unicode()) {
        case QChar::ParagraphSeparator:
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
