/*
 * Builds help page paths from topic numbers below one shared folder, which SetHelpFile must set
 * first, and opens them through the UI hook.
 */
#include "core/modHelp.h"

#include "platform/ui/Interaction.h"

#include <QFileInfo>
#include <QUrl>

namespace modHelp {

namespace {
QString gHelpFolder;
}

void SetHelpFile(const QString& folder) { gHelpFolder = folder; }

QString HelpFile() { return gHelpFolder; }

QString HelpPage(long context)
{
    // With folder "H", topic 130 gives "H/130.html" if that exists, else "H/index.html".
    const QString topic = gHelpFolder + QStringLiteral("/%1.html").arg(context);
    if (QFileInfo::exists(topic)) return topic;
    return gHelpFolder + QStringLiteral("/index.html");
}

void ShowHelpContext(long context)
{
    const QString page = HelpPage(context);
    // A missing help folder leaves nothing behind.
    if (!QFileInfo::exists(page)) return;
    ui::hook().openUrl(QUrl::fromLocalFile(page));
}

} // namespace modHelp
