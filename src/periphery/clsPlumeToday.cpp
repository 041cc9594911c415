#include "periphery/clsPlumeToday.h"

#include "core/ErrorInfo.h"
#include "core/clsProgramInfo.h"

#include <QSaveFile>

void clsPlumeToday::RefreshWelcomePage()
{
    QSaveFile page(clsProgramInfo().Path() + QStringLiteral("/welcome.rtf"));
    if (!page.open(QIODevice::WriteOnly))
        throw NumberedError(75, QStringLiteral("Path/File access error: welcome.rtf"));
    page.write("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\pard\\f0\\fs20\\par}\r\n");
    if (!page.commit()) throw NumberedError(75, QStringLiteral("Path/File access error: welcome.rtf"));
}
