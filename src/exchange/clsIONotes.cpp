// The sticky notes as memos of a calendar file.
#include "exchange/clsIO.h"
#include "exchange/clsOutlook.h"

#include "core/ErrorInfo.h"
#include "core/Globals.h"
#include "core/clsErrors.h"
#include "core/clsUserOptions.h"
#include "core/modDeclarationsAccounts.h"
#include "platform/ui/Interaction.h"

#include <QFileInfo>

namespace {

const QString kCalendarFilter = QStringLiteral("iCalendar Memos (*.ics)|*.ics|");

// The file the user names for the memos, ".ics" added by the dialog when the
// name has another ending; empty when the dialog was cancelled.
QString chosenCalendarFile()
{
    ui::FileDialogRequest request;
    request.kind = ui::FileDialogRequest::Kind::Save;
    request.title = QStringLiteral("Export as iCalendar Memos");
    request.initDir = gUserOptions ? gUserOptions->LastPathSave() : QString();
    request.filter = kCalendarFilter;
    request.filterIndex = 1;
    request.ending = ui::FileDialogRequest::Ending::AddedWhenOther;
    const auto answer = ui::hook().fileDialog(request);
    if (!answer || answer->fileName.isEmpty()) return QString();
    const QString name = answer->fileName;
    if (gUserOptions) gUserOptions->LastPathSave(QFileInfo(name).absolutePath() + QLatin1Char('/'));
    return name;
}

} // namespace

void clsIO::ExportToOutlookNotes(const std::optional<QStringList>& notes)
{
    // No note chosen: nothing to ask for and nothing to write.
    if (!notes || notes->isEmpty()) return;
    try {
        const QString fileName = chosenCalendarFile();
        if (fileName.isEmpty()) return;
        modDeclarations::StepProgress();
        long failed = 0;
        {
            clsOutlook outlook(fileName);
            failed = outlook.ExportNotes(*notes);
        }
        modDeclarations::CloseProgress();
        if (failed != 0)
            throw NumberedError(failed, QStringLiteral("The notes could not be written to \"%1\".").arg(fileName));
    } catch (const std::exception& e) {
        modDeclarations::CloseProgress();
        if (gErrors) gErrors->ErrorRaise(e, QStringLiteral("clsIO.ExportToOutlookNotes"), QString(), false);
    }
}
