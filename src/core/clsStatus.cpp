/*
 * Writes to panel 1 only when options are loaded, the account wants icon descriptions and the
 * attached bar still exists; otherwise both calls do nothing.
 */
#include "core/clsStatus.h"

#include "core/Globals.h"
#include "core/clsUserOptions.h"
#include "platform/ui/StatusBar.h"

namespace {
bool wanted() { return gUserOptions && gUserOptions->ShowIconDescriptionsSB(); }
} // namespace

void clsStatus::DisplaySBMessage(const QString& text)
{
    if (wanted() && bar_) bar_->SetPanelText(1, text);
}

void clsStatus::ClearSBMessage()
{
    if (wanted() && bar_) bar_->SetPanelText(1, QString());
}
