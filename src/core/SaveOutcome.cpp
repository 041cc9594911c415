#include "core/SaveOutcome.h"

#include "core/Globals.h"
#include "core/clsErrors.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/UnansweredHook.h"

namespace SaveOutcome {

bool Closes(const Report& report, const std::function<StoredRow::Saved()>& save)
{
    StoredRow::Saved saved = StoredRow::Saved::NotSaved;
    try {
        saved = save();
    } catch (const std::exception& e) {
        Tell(report, ErrorInfo::from(e));
        return false;
    }
    return saved == StoredRow::Saved::Written || saved == StoredRow::Saved::Unchanged;
}

void Tell(const Report& report, const ErrorInfo& failure, const QString& kept)
{
    // The failure's description is read once: after the lead, or as the
    // message itself when the code has none. A busy database is told as
    // such whatever the code (see clsErrors::ErrorRaise).
    const bool described = !clsErrors::GetErrorDescription(report.code).isEmpty();
    const QString after = kept.isEmpty() ? QString() : QStringLiteral("\n\n") + kept;
    const QString further = report.lead + (described ? failure.description : QString()) + after;
    if (gErrors) {
        gErrors->ErrorRaise(report.code, report.source, further, false, failure);
        return;
    }
    ui::MsgBox(report.lead + failure.description + after, ui::vbCritical | ui::vbOKOnly);
}

bool MayShowAgain()
{
    // Set from the first moment of an end that nobody attends.
    return !ui::NobodyAnswering();
}

} // namespace SaveOutcome
