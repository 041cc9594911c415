/*
 * Switches an editor box and its bar's tools between locked and editable, handling each control on
 * its own so that a null one doesn't stop the other.
 */
#include "panels/EditorLock.h"

#include "platform/ui/CommandBar.h"
#include "platform/ui/CommandBarTool.h"
#include "platform/ui/OleColor.h"
#include "platform/ui/RichTextBox.h"

void AllowForEdit(ui::RichTextBox* box, ui::CommandBar* editBar, bool allow)
{
    if (box) {
        box->SetLocked(!allow);
        if (!allow) box->SetBackColor(ui::kSystemButtonFace);
    }
    if (!editBar) return;
    for (int i = 1; i <= editBar->ToolCount(); ++i)
        if (ui::CommandBarTool* tool = editBar->Tool(i)) tool->SetEnabled(allow);
    // Must follow the loop, which has just enabled these two as well when `allow` is true.
    for (const char* name : {"mnuCut", "mnuCopy"})
        if (ui::CommandBarTool* tool = editBar->FindTool(QString::fromLatin1(name))) tool->SetEnabled(false);
}
