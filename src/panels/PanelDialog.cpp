/*
 * Cancels a user's unload and calls CloseBoxClicked, unless gFlags.Closing is set.
 */
#include "panels/PanelDialog.h"

#include "core/ProgramFlags.h"

void PanelDialog::Form_QueryUnload(bool& cancel, ui::UnloadMode mode)
{
    if (mode != ui::UnloadMode::User || gFlags.Closing) return;
    cancel = true;
    CloseBoxClicked();
}
