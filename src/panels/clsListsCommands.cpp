// The lists bar's own commands: new lists from the add dialog, and the
// editor's part in a move to the recycle bin.
#include "panels/clsLists.h"

#include "core/AddPrompt.h"
#include "core/ErrorInfo.h"
#include "core/Globals.h"
#include "core/clsUserOptions.h"
#include "core/modDeclarationsText.h"
#include "core/modGen.h"
#include "editor/clsEditBot.h"
#include "platform/db/Recordset.h"
#include "platform/os/Clock.h"
#include "platform/rtf/Reader.h"
#include "platform/ui/CommandBar.h"
#include "platform/ui/ListItem.h"
#include "platform/ui/ListItems.h"
#include "platform/ui/ListView.h"
#include "platform/ui/RichTextBox.h"

namespace {

constexpr long kObjectNotSet = 91;

} // namespace

bool clsLists::OwnTool(const QString& key)
{
    if (key == QLatin1String("MNUNEWITEM"))
        NewLists();
    else if (key == QLatin1String("MNUDELETE"))
        DoDelete();
    else
        return false;
    return true;
}

void clsLists::NewLists()
{
    // The shown list is written into its own row first; when that fails it
    // stays open as it is and nothing is added.
    if (IsDirty() && !Save()) return;
    AddPrompt::Use use;
    use.mode = 1;
    // Cancelled, or nothing in the first text: nothing is added.
    use.emptyFirstAddsNothing = true;
    use.store = [this](const QString& text) { AddList(text); };
    use.panel = QStringLiteral("Lists");
    use.what = QStringLiteral("The new list you added");
    use.code = 4;
    use.source = QStringLiteral("clsLists.abTree_Click");
    AddPrompt::Ask(use);
    Logged("abTree_Click", [] { modGen::ResetBarHooks(); });
}

void clsLists::AddList(const QString& caption)
{
    if (!gUserOptions || !rtfEdit || !Rows())
        throw NumberedError(kObjectNotSet, QStringLiteral("Object variable not set"));
    const QString entry = caption + QStringLiteral("...\r\n\r\n");
    const QString created = modDeclarations::FormatGeneralDate(db::Value(os::Clock::now()));
    WriteRow(true, [&](db::Recordset& rows) {
        rows.Fields(QStringLiteral("Caption")) = caption;
        // A list is rich text, from its first text on.
        rows.Fields(QStringLiteral("Entry")) = rtf::richTextOf(entry);
        rows.Fields(QStringLiteral("BackColor")) = kNewListColor;
        rows.Fields(QStringLiteral("UserID")) = gUserOptions->UserID();
        rows.Fields(QStringLiteral("DateCreated")) = created;
        rows.Fields(QStringLiteral("DateUpdated")) = created;
    });
    const QString key = QString::number(Rows()->LastAddedKey());
    Logged("abTree_Click", [&] {
        ui::ListItem* item = lvwLists->ListItems().Add();
        item->SetText(caption);
        item->SetIcon(Description().icon);
        item->SetSmallIcon(Description().icon);
        item->SetTag(key);
        item->SetSubItems(1, created);
        item->SetSubItems(2, created);
        item->EnsureVisible();
    });
    // The editor keeps the background it has (a locked editor's grey, or the
    // colour of the list shown before); the first save stores it.
    rtfEdit->SetText(entry);
    AllowForEdit(true);
    rtfEdit->SetSelStart(static_cast<int>(rtfEdit->Text().size()) + 1);
    ShowEntry(key);
}

bool clsLists::BeforeDelete()
{
    // The shown list's typing is kept before lists go, so that the emptied
    // editor never has anything to write; a failed save stops the delete.
    return KeepTyping();
}

void clsLists::AfterDelete() { AllowForEdit(false); }
