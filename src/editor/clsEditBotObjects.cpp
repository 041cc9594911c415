// Pictures, sounds and embedded files in the entry: the object explorer,
// and opening a file embedded in the text.
#include "editor/clsEditBot.h"

#include "core/ErrorInfo.h"
#include "core/Globals.h"
#include "core/clsErrors.h"
#include "core/clsInternet.h"
#include "core/clsProgramInfo.h"
#include "editor/frmOE.h"
#include "editor/modRTFHyperLinks.h"
#include "platform/os/UserText.h"
#include "platform/ui/CommandBar.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/RichTextBox.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>

namespace {

// The folder of this run's copies of opened files: readable by the user
// alone, and removed when the program ends.
QString privateCopiesFolder()
{
    static QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/quillory-open-XXXXXX"));
    if (!folder.isValid()) throw NumberedError(75, QStringLiteral("Path/File access error: ") + QDir::tempPath());
    return folder.path();
}

// Writes a copy of an embedded file under its own name (so the desktop
// picks the program for its kind) in a folder of its own: readable and
// writable by the user alone, never executable.
QString writePrivateCopy(const QString& fileName, const QByteArray& data)
{
    QTemporaryDir each(privateCopiesFolder() + QStringLiteral("/XXXXXX"));
    if (!each.isValid()) throw NumberedError(75, QStringLiteral("Path/File access error: ") + privateCopiesFolder());
    each.setAutoRemove(false);
    QString name = clsInternet::SafeFileName(fileName);
    if (name.isEmpty()) name = QStringLiteral("object");
    QFile copy(QDir(each.path()).filePath(name));
    if (!copy.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        throw NumberedError(75, QStringLiteral("Path/File access error: ") + copy.fileName());
    if (copy.write(data) != data.size()) throw NumberedError(75, QStringLiteral("Path/File access error: ") + copy.fileName());
    copy.close();
    return copy.fileName();
}

// The address of an internet shortcut file ("URL=…" in its text), read as
// UTF-8 when it is that and else in the Windows code page.
QString shortcutAddress(const QByteArray& data)
{
    const QStringList lines = os::userTextOf(data).split(QRegularExpression(QStringLiteral("[\r\n]+")));
    for (const QString& line : lines) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QLatin1String("URL="), Qt::CaseInsensitive)) return trimmed.mid(4).trimmed();
    }
    return QString();
}

} // namespace

void clsEditBot::CreateOEObject(bool Graphics)
{
    QPointer<frmOE> explorer;
    Step("CreateOEObject", [&] {
        explorer = &ui::defaultInstance<frmOE>();
        explorer->rtfTarget = &Box();
    });
    Step("CreateOEObject", [&] {
        if (!explorer) throw NumberedError(91, QStringLiteral("Object variable or With block variable not set"));
        if (Graphics) explorer->ShowGraphics();
        else explorer->ShowSound();
    });
    // A dialog that ended without unloading goes now, so that the next
    // opening starts afresh in the folder it showed.
    Step("CreateOEObject", [&] {
        if (explorer && explorer->IsLoaded()) explorer->Unload();
    });
}

void clsEditBot::rtfEdit_ObjectDblClick(const QString& fileName, const QByteArray& data)
{
    try {
        // A web link saved as a file opens as a link does, never as a file.
        if (fileName.endsWith(QLatin1String(".url"), Qt::CaseInsensitive)) {
            const QUrl url = modRTFHyperLinks::LinkTarget(shortcutAddress(data));
            if (url.isValid()) clsInternet().LaunchInternet(url.toString(QUrl::FullyEncoded), QString());
            return;
        }
        const int answer = ui::MsgBox(QStringLiteral("Open the file \"%1\"?\r\n\r\nFiles from other people can harm "
                                                     "your computer.")
                                          .arg(fileName),
                                      ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2,
                                      clsProgramInfo::ProgramName());
        if (answer != ui::vbYes) return;
        const QString copy = writePrivateCopy(fileName, data);
        if (!ui::hook().openUrl(QUrl::fromLocalFile(copy)))
            throw NumberedError(11, QStringLiteral("No program opened ") + copy);
    } catch (const std::exception& e) {
        if (gErrors)
            gErrors->ErrorRaise(11, QStringLiteral("clsEditBot.rtfEdit_ObjectDblClick"), QString(), false,
                                ErrorInfo::from(e));
    }
}
