#include "platform/os/UserText.h"

namespace os {

QByteArray userTextBytes(const QString& text)
{
    // One pass over the text, a stretch between CRs at a time: a CR before
    // an LF goes, any other CR becomes an LF.
    const QStringView view(text);
    qsizetype cr = view.indexOf(QLatin1Char('\r'));
    if (cr < 0) return text.toUtf8();
    QString lines;
    lines.reserve(text.size());
    qsizetype from = 0;
    while (cr >= 0) {
        lines.append(view.mid(from, cr - from));
        if (cr + 1 == view.size() || view[cr + 1] != QLatin1Char('\n')) lines.append(QLatin1Char('\n'));
        from = cr + 1;
        cr = view.indexOf(QLatin1Char('\r'), from);
    }
    lines.append(view.mid(from));
    return lines.toUtf8();
}

} // namespace os
