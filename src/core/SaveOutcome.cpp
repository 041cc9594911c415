#include "core/SaveOutcome.h"

#include "core/Globals.h"
#include "core/clsErrors.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/UnansweredHook.h"

#include <utility>

namespace SaveOutcome {

namespace {

// The confirmation whose save runs now; none outside Confirmation::Run.
Confirmation* running = nullptr;

} // namespace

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
    Failed(failure.description);
    const bool described = !clsErrors::GetErrorDescription(report.code).isEmpty();
    const QString after = kept.isEmpty() ? QString() : QStringLiteral("\n\n") + kept;
    const QString further = report.lead + (described ? failure.description : QString()) + after;
    if (gErrors) {
        // Another copy was writing: its box says what was not saved (a lead
        // written to go before a reason: "The contact was not saved: ") and
        // where the text went, as the box of any other failure does; so does
        // a message held to be told later with others.
        const QString busyText = (report.lead.endsWith(QLatin1String(": ")) ? report.lead : QString()) +
                                 clsErrors::BusyMessage() + after;
        gErrors->ErrorRaise(report.code, report.source, further, false, failure, busyText);
        return;
    }
    ui::MsgBox(report.lead + failure.description + after, ui::vbCritical | ui::vbOKOnly);
}

bool MayShowAgain()
{
    // Set from the first moment of an end that nobody attends.
    return !ui::NobodyAnswering();
}

void Failed(const QString& description)
{
    if (running) running->failure_ = description;
}

Confirmation::~Confirmation()
{
    if (running == this) running = nullptr;
}

bool Confirmation::Run(const std::function<bool()>& save)
{
    struct Watching {
        Confirmation* outer;
        ~Watching() { running = outer; }
    } watching{std::exchange(running, this)};
    const bool stored = save();
    if (stored) failure_.reset();
    return stored;
}

QString Confirmation::WhyNotSaved(const QString& subject, bool changes) const
{
    if (!failure_) {
        return subject + (changes ? QStringLiteral(" had not been confirmed with OK, so they were not saved.")
                                  : QStringLiteral(" had not been confirmed with OK, so it was not saved."));
    }
    const QString reason = failure_->trimmed();
    if (reason.isEmpty()) return subject + QStringLiteral(" could not be saved.");
    const bool ended = reason.endsWith(QLatin1Char('.')) || reason.endsWith(QLatin1Char('!')) ||
                       reason.endsWith(QLatin1Char('?'));
    return subject + QStringLiteral(" could not be saved: ") + reason + (ended ? QString() : QStringLiteral("."));
}

} // namespace SaveOutcome
