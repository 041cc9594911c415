#include "core/clsInternet.h"

#include "core/clsProgramInfo.h"
#include "platform/ui/Interaction.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QUrl>

namespace {

bool openable(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
                             scheme == QLatin1String("mailto"));
}

// A sibling program of the program folder: "compact.exe" is found as
// "compact" or "compact.exe".
QString siblingProgram(const QString& name)
{
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))) return QString();
    const QString folder = clsProgramInfo().Path() + QLatin1Char('/');
    QString bare = name;
    if (bare.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive)) bare.chop(4);
    for (const QString& candidate : {folder + bare, folder + name}) {
        const QFileInfo info(candidate);
        if (info.isFile() && info.isExecutable()) return info.absoluteFilePath();
    }
    return QString();
}

} // namespace

void clsInternet::LaunchInternet(const QString& location, const QString& parameters)
{
    const QString target = location.isEmpty() ? clsProgramInfo::WebSiteRoot() : location;
    bool started = false;
    const QUrl url(target);
    if (openable(url)) {
        started = ui::hook().openUrl(url);
    } else if (const QString program = siblingProgram(target); !program.isEmpty()) {
        const QStringList arguments = parameters.isEmpty() ? QStringList() : QStringList{parameters};
        started = ui::hook().startProgram(program, arguments);
    }
    if (started) return;

    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) app->clipboard()->setText(target);
    ui::MsgBox(QStringLiteral("There was an error trying to open this location in your web browser. Please make sure "
                              "that you have a browser such as MS Internet Explorer configured with Windows 95 dial-up "
                              "networking.") +
                   QStringLiteral("The URL was copied to the clipbard. Paste it into your web browser or email client "
                                  "using Edit|Paste."),
               ui::vbCritical | ui::vbOKOnly, QStringLiteral("Internet Error"));
}
