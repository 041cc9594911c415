/*
 * Fills in a request for each dialog, shows it through ui::hook() and returns the choice. The
 * folder chosen is kept in gUserOptions, when there is one, as the start of the next dialog.
 * ShowSaveAs also leaves the file type behind for FileType(). Exceptions are reported to gErrors
 * and end in the same result as a cancel, so callers cannot tell the two apart.
 */
#include "core/clsCDLG.h"

#include "core/Globals.h"
#include "core/clsErrors.h"
#include "core/clsProgramInfo.h"
#include "core/clsUserOptions.h"
#include "platform/ui/Interaction.h"

#include <QFileInfo>

namespace {

constexpr int kHideReadOnly = 4;

// The closing slash is added because absolutePath leaves it off: /home/me/a.txt gives /home/me/.
QString folderOf(const QString& file) { return QFileInfo(file).absolutePath() + QLatin1Char('/'); }

} // namespace

QString clsCDLG::SaveFilter(long asked)
{
    // Pairs of a shown name and its pattern, parted by bars. The list ends in a bar so that the
    // template pair can be appended directly, without moving the entries before it.
    QString filter = QStringLiteral(
        "All Files (*.*)|*.*|ASCII Text File (*.txt)|*.txt|Rich-Text File (*.rtf)|*.rtf|HTML File (*.html, "
        "*.htm)|*.htm*|Microsoft Access Database (*.mdb)|*.mdb|Microsoft Word File (*.doc)|*.doc|Comma-Separated "
        "File (*.csv)|*.csv|");
    if (asked == 10) filter += QStringLiteral("Quillory Template (*.qlt)|*.qlt");
    return filter;
}

QString clsCDLG::OpenFilter()
{
    return QStringLiteral("All Files (*.*)|*.*|ASCII Text File (*.txt)|*.txt|Rich-Text File (*.rtf)|*.rtf|HTML File "
                          "(*.html, *.htm)|*.htm*|Microsoft Word File (*.doc)|*.doc|");
}

QString clsCDLG::PictureFilter()
{
    // Patterns within one entry are parted by semicolons, so the first entry shows all the picture
    // types together.
    return QStringLiteral("Pictures (*.bmp, *.gif, *.jpg, *.png)|*.bmp;*.gif;*.jpg;*.jpeg;*.png|Bitmap (*.bmp)|*.bmp|GIF "
                          "(*.gif)|*.gif|JPEG (*.jpg)|*.jpg;*.jpeg|PNG (*.png)|*.png|All Files (*.*)|*.*|");
}

long clsCDLG::FileTypeOf(const QString& fileName, long asked)
{
    // Compares the last four characters without regard to case. A five-character ending loses its
    // dot, which is why "page.html" is matched as HTML but "page.htm" as .HTM.
    const QString end = fileName.right(4).toUpper();
    if (end == QLatin1String(".RTF")) return 2;
    if (end == QLatin1String(".DOC")) return 4;
    if (end == QLatin1String("HTML") || end == QLatin1String(".HTM")) return 5;
    if (end == QLatin1String(".MDB")) return 8;
    if (end == QLatin1String(".CSV")) return 9;
    if (end == QLatin1String(".QLT")) return 10;
    // This ending has no number of its own; the type the caller asked for stands.
    if (end == QLatin1String(".PST")) return asked;
    // Everything else, such as "a.txt" or a name without an ending, counts as type 1.
    return 1;
}

void clsCDLG::SetFileType(const QString& fileName) { fileType_ = FileTypeOf(fileName, asked_); }

long clsCDLG::ShowColor()
{
    try {
        // A caller must test for -1, not for zero, because 0 is a colour too (black).
        return ui::hook()
            .colorDialog(0, clsProgramInfo::ProgramName() + QStringLiteral("...Choose Custom Color"))
            .value_or(-1);
    } catch (const std::exception& e) {
        if (gErrors) gErrors->ErrorRaise(999, QStringLiteral("clsCDLG.ShowColor"), QString(), true, ErrorInfo::from(e));
    }
    return -1;
}

QString clsCDLG::ShowSaveAs(long asked)
{
    // Must be set before SetFileType, which reads it.
    asked_ = asked;
    try {
        ui::FileDialogRequest request;
        request.kind = ui::FileDialogRequest::Kind::Save;
        request.initDir = ui::startFolder(gUserOptions ? gUserOptions->LastPathSave() : QString());
        request.flags = kHideReadOnly;
        request.filter = SaveFilter(asked);
        request.filterIndex = 1;
        // A name typed without an ending takes the one of the type chosen.
        request.ending = ui::FileDialogRequest::Ending::AddedWhenNone;
        const auto answer = ui::hook().fileDialog(request);
        // A cancel returns before anything is noted: the remembered folder stays, and FileType()
        // still tells the type of the last file chosen.
        if (!answer || answer->fileName.isEmpty()) return QString();
        const QString fileName = answer->fileName;
        if (gUserOptions) gUserOptions->LastPathSave(folderOf(fileName));
        SetFileType(fileName);
        return fileName;
    } catch (const std::exception& e) {
        if (gErrors) gErrors->ErrorRaise(e, QStringLiteral("clsCDLG.ShowSaveAs"), QString(), true);
    }
    return QString();
}

QString clsCDLG::ShowFileOpen()
{
    try {
        ui::FileDialogRequest request;
        request.kind = ui::FileDialogRequest::Kind::Open;
        request.initDir = ui::startFolder(gUserOptions ? gUserOptions->LastPathOpen() : QString());
        request.flags = kHideReadOnly;
        request.filter = OpenFilter();
        // Goes by position: counted from one, the third entry of OpenFilter is rich text. A pair
        // inserted before it would change the preselected type.
        request.filterIndex = 3;
        const auto answer = ui::hook().fileDialog(request);
        if (!answer || answer->fileName.isEmpty()) return QString();
        if (gUserOptions) gUserOptions->LastPathOpen(folderOf(answer->fileName));
        return answer->fileName;
    } catch (const std::exception& e) {
        if (gErrors) gErrors->ErrorRaise(e, QStringLiteral("clsCDLG.ShowFileOpen"), QString(), true);
    }
    return QString();
}

QString clsCDLG::ShowPictureOpen()
{
    try {
        ui::FileDialogRequest request;
        request.kind = ui::FileDialogRequest::Kind::Open;
        request.initDir =
            ui::startFolder(gUserOptions ? gUserOptions->LastPathOpen() : QString(), {ui::picturesFolder()});
        request.filter = PictureFilter();
        request.filterIndex = 1;
        const auto answer = ui::hook().fileDialog(request);
        if (!answer || answer->fileName.isEmpty()) return QString();
        // Shared with ShowFileOpen: after a picture is chosen in /pics, that dialog is given
        // /pics/ as its start too. The save dialog keeps a folder of its own.
        if (gUserOptions) gUserOptions->LastPathOpen(folderOf(answer->fileName));
        return answer->fileName;
    } catch (const std::exception& e) {
        if (gErrors) gErrors->ErrorRaise(e, QStringLiteral("clsCDLG.ShowPictureOpen"), QString(), true);
    }
    return QString();
}
