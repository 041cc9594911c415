#pragma once

#include <QString>
#include <optional>

// Account look-ups, the progress-window driver and the delete confirmation.
namespace modDeclarations {

// The account's display name, or "" when there is no such account.
QString GetAliasName(qint32 userID);
// The key of the account with that display name (matched without case), or
// 0 when there is none.
qint32 GetUserID(const QString& aliasName);

// Prepares the progress window for a job of `steps` steps (below 1 counts
// as 1); the window shows at the first step.
void ShowProgress(const QString& message, qint32 steps);
// Advances the progress window by one step.
void StepProgress();
// Fills the progress window and closes it at once.
void CloseProgress();

// The progress window of one job, prepared as ShowProgress prepares it and
// closed (as CloseProgress closes it) when this goes, however the job ends.
class ProgressShown {
public:
    ProgressShown(const QString& message, qint32 steps);
    ~ProgressShown();
    ProgressShown(const ProgressShown&) = delete;
    ProgressShown& operator=(const ProgressShown&) = delete;
};

// Asks before a delete: 6 (Yes) or 7 (No); 6 without asking when the
// account does not want deletes confirmed.
int ConfirmDelete(const std::optional<QString>& prompt = std::nullopt);

} // namespace modDeclarations
