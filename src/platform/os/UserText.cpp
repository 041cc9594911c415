#include "platform/os/UserText.h"

namespace os {

QByteArray userTextBytes(const QString& text)
{
    // One pass: a CR before an LF goes, any other CR becomes an LF.
    if (!text.contains(QLatin1Char('\r'))) return text.toUtf8();
    QString lines(text.size(), Qt::Uninitialized);
    QChar* to = lines.data();
    const QChar* const end = text.constData() + text.size();
    for (const QChar* from = text.constData(); from != end; ++from) {
        if (*from != QLatin1Char('\r')) *to++ = *from;
        else if (from + 1 == end || from[1] != QLatin1Char('\n')) *to++ = QLatin1Char('\n');
    }
    lines.truncate(to - lines.constData());
    return lines.toUtf8();
}

} // namespace os
