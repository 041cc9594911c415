#include "periphery/clsPlumeToday.h"

#include "core/ErrorInfo.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

namespace {

QString& pageFile()
{
    static QString file;
    return file;
}

// A new private file in the temporary folder; it stays until the log-out
// deletes it.
QString newPageFile()
{
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/quillory-welcome-XXXXXX.rtf"));
    file.setAutoRemove(false);
    if (!file.open()) throw NumberedError(75, QStringLiteral("Path/File access error: welcome page"));
    return file.fileName();
}

} // namespace

QString clsPlumeToday::PageFile() { return pageFile(); }

void clsPlumeToday::RefreshWelcomePage()
{
    // The log-out deletes the page: the next session gets a new file.
    if (pageFile().isEmpty() || !QFileInfo::exists(pageFile())) pageFile() = newPageFile();
    QSaveFile page(pageFile());
    if (!page.open(QIODevice::WriteOnly))
        throw NumberedError(75, QStringLiteral("Path/File access error: welcome page"));
    page.write("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\pard\\f0\\fs20\\par}\r\n");
    if (!page.commit()) throw NumberedError(75, QStringLiteral("Path/File access error: welcome page"));
}
