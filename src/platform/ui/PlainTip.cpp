/*
 * Escapes only text that Qt might take for markup; other text passes unchanged.
 */
#include "platform/ui/PlainTip.h"

#include <QTextDocument>

namespace ui {

QString plainTip(const QString& text)
{
    if (!Qt::mightBeRichText(text)) return text;
    return QStringLiteral("<p style=\"white-space:pre\">") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

} // namespace ui
