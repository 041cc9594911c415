/*
 * Sends each edit command to whatever the user is working in. A command reads the conductor's
 * function code, first tries a text field in focus, then the text panel's box, and last, where the
 * command has a meaning for lists, the list panel. List panels are reached through a map of
 * callbacks keyed by function code and bound to the global panel objects. Most steps run through
 * quietly, one action each, so a failing step does not stop the ones after it. The tool-enabling
 * code at the end uses the same order of targets to set the main bar.
 */
#include "core/modDeclarationsEdit.h"

#include "core/ErrorInfo.h"
#include "core/ErrorSteps.h"
#include "core/Globals.h"
#include "core/modDeclarationsForms.h"
#include "exchange/frmFind.h"
#include "mainwindow/clsClipboard.h"
#include "mainwindow/clsConductor.h"
#include "mainwindow/frmContainer.h"
#include "panels/clsContacts.h"
#include "panels/clsGoals.h"
#include "panels/clsHoardbox.h"
#include "panels/clsNotes.h"
#include "panels/clsPublic.h"
#include "platform/ui/CommandBar.h"
#include "platform/ui/CommandBarTool.h"
#include "platform/ui/ListItem.h"
#include "platform/ui/ListItems.h"
#include "platform/ui/ListView.h"
#include "platform/ui/RichTextBox.h"
#include "platform/ui/ScreenPointer.h"
#include "platform/ui/TextFields.h"
#include "platform/ui/WorkingFocus.h"

#include <map>
#include <utility>

namespace modDeclarations {

namespace {

// The routing runs with errors ignored: a step that fails is skipped.
void quietly(const std::function<void()>& step) { ErrorSteps::Quietly(step); }

// Without a conductor the code is 0, which is neither a text nor a list function, so the commands
// then act on a field in focus or not at all.
long currentFunction() { return gConductor ? gConductor->CurrentFunction() : 0; }

// Null while the main window is not loaded; callers test it before they touch a control.
frmContainer* mainWindow() { return ui::loadedInstance<frmContainer>(); }

// Each entry calls the panel object's member of that name when the object
// exists and its class has the member.
template <class Panel>
void bindListPanel(PanelCommands& commands, std::unique_ptr<Panel>& panel)
{
    // Decided at compile time for each panel class: without the member no callback is assigned,
    // and the entry stays empty. The lambda holds a reference to the global pointer, not to the
    // panel, so a panel created, replaced or destroyed later is seen at the next call without
    // binding again.
    if constexpr (requires(Panel& p) { p.DoDelete(); })
        commands.DoDelete = [&panel] {
            if (panel) panel->DoDelete();
        };
    // Asking for value_or in the test limits this entry to classes whose method returns an
    // optional list; no value counts as an empty list.
    if constexpr (requires(Panel& p) { p.GetSelectedItemsArray().value_or(QStringList()); })
        commands.GetSelectedItemsArray = [&panel] {
            return panel ? panel->GetSelectedItemsArray().value_or(QStringList()) : QStringList();
        };
    if constexpr (requires(Panel& p) { std::vector<ContactText>(p.GetContactsArray()); })
        commands.GetContactsArray = [&panel] {
            return panel ? std::vector<ContactText>(panel->GetContactsArray()) : std::vector<ContactText>();
        };
    if constexpr (requires(Panel& p, const QStringList& keys) { p.PasteNewItems(keys); })
        commands.PasteNewItems = [&panel](const QStringList& keys) {
            if (panel) panel->PasteNewItems(keys);
        };
    if constexpr (requires(Panel& p, const ClipboardItems& data) { p.DoNewFromCopyDrop(data); })
        commands.DoNewFromCopyDrop = [&panel](const ClipboardItems& data) {
            if (panel) panel->DoNewFromCopyDrop(data);
        };
    if constexpr (requires(Panel& p, const ClipboardItems& entry, const QDateTime& when) {
                      p.AddManualEntry(entry, when);
                  })
        commands.AddManualEntry = [&panel](const ClipboardItems& entry, const QDateTime& when) {
            if (panel) panel->AddManualEntry(entry, when);
        };
    if constexpr (requires(Panel& p, const ClipboardItems& entry, const QDateTime& when) { p.AddEntry(entry, when); })
        commands.AddEntry = [&panel](const ClipboardItems& entry, const QDateTime& when) {
            // The other callbacks skip a missing panel silently. This one raises, because its
            // caller must learn that nothing was stored.
            if (!panel) throw NumberedError(91, QStringLiteral("Object variable not set"));
            panel->AddEntry(entry, when);
        };
    if constexpr (requires(Panel& p) { p.DeleteEntry(); })
        commands.DeleteEntry = [&panel] {
            if (panel) panel->DeleteEntry();
        };
}

void bindAll(std::map<long, PanelCommands>& commands)
{
    // Clearing destroys the stored entries, so a PanelCommands reference taken before a rebind
    // must not be used after it.
    commands.clear();
    // Code 2 is bound here although IsListFunction rejects it: cut and copy never reach this
    // panel, and its entries serve callers that ask PanelCommandsOf for them directly.
    bindListPanel(commands[2], gPublic);
    bindListPanel(commands[3], gHoardbox);
    bindListPanel(commands[4], gGoals);
    bindListPanel(commands[10], gNotes);
    bindListPanel(commands[11], gContacts);
}

std::map<long, PanelCommands>& panelCommands()
{
    // Bound at the first call and kept until the program ends, so the bindings do not depend on
    // the order in which global objects are initialised.
    static std::map<long, PanelCommands> commands = [] {
        std::map<long, PanelCommands> bound;
        bindAll(bound);
        return bound;
    }();
    return commands;
}

} // namespace

bool IsTextFunction(long functionCode)
{
    return functionCode == 1 || (functionCode >= 5 && functionCode <= 8);
}

bool IsListFunction(long functionCode)
{
    // Code 9 is left out on purpose of the routing: it has a list view, but cut, copy and paste
    // pass it by, and DoEditSelectAll names it separately.
    return functionCode == 3 || functionCode == 4 || functionCode == 10 || functionCode == 11;
}

ui::RichTextBox* TextBoxOf(long functionCode)
{
    frmContainer* main = mainWindow();
    if (!main) return nullptr;
    switch (functionCode) {
    case 1: return main->txtDiary;
    case 5: return main->rtfBio;
    case 6: return main->rtfScrapbook;
    case 7: return main->rtfLists;
    case 8: return main->rtfFreeForm;
    default: return nullptr;
    }
}

ui::ListView* ListViewOf(long functionCode)
{
    frmContainer* main = mainWindow();
    if (!main) return nullptr;
    switch (functionCode) {
    case 3: return main->lvwSafe;
    case 4: return main->lvUse;
    case 9: return main->lvwBin;
    case 10: return main->lvwNotes;
    case 11: return main->lvwContacts;
    default: return nullptr;
    }
}

// An unknown code gets a new entry with no callbacks, so the reference is valid for any code, but
// each callback must be tested before it is called. Adding entries does not move the existing
// ones.
PanelCommands& PanelCommandsOf(long functionCode) { return panelCommands()[functionCode]; }

QWidget* FieldInFocus(long functionCode)
{
    frmContainer* main = mainWindow();
    if (!main) return nullptr;
    QWidget* field = ui::editableTextOf(ui::workingFocusOf(main));
    // The panel's own box is reported as no field, which sends the command down the panel route.
    // With code 1, focus in txtDiary gives nullptr, while focus in another editable field of the
    // window gives that field.
    return field == TextBoxOf(functionCode) ? nullptr : field;
}

void ResetPanelCommands() { bindAll(panelCommands()); }

namespace {

void showFind(int mode)
{
    quietly([] { ui::setScreenPointer(ui::Pointer::Hourglass); });
    quietly([mode] {
        frmFind& find = ui::defaultInstance<frmFind>();
        // The mode is set before Show so that the window appears already in it. The pointer
        // changes are steps of their own, so the default pointer returns even when the window
        // fails to open.
        find.FindMode(mode);
        find.Show(ui::vbModeless);
    });
    // A find window already open does not load again: the pointer is given
    // back here too.
    quietly([] { ui::setScreenPointer(ui::Pointer::Default); });
}

} // namespace

void DoEditFind() { showFind(1); }

void DoEditReplace() { showFind(2); }

void DoEditDelete()
{
    const long function = currentFunction();
    // A field's own cut already copies, so this route returns before DoEditCopy.
    if (QWidget* field = FieldInFocus(function)) {
        quietly([field] { ClipboardFunctions(EditCut, field); });
        return;
    }
    // Cut keeps what it removes: the selection goes to the clipboard first.
    DoEditCopy();
    if (IsTextFunction(function)) {
        quietly([function] {
            if (ui::RichTextBox* box = TextBoxOf(function)) box->SetSelText(QString());
        });
    } else if (IsListFunction(function)) {
        quietly([function] {
            // An empty callback tests false, so a panel without DoDelete is left alone.
            if (const auto& remove = PanelCommandsOf(function).DoDelete) remove();
        });
    }
}

void DoEditUndo()
{
    const long function = currentFunction();
    if (QWidget* field = FieldInFocus(function)) {
        quietly([field] { ClipboardFunctions(EditUndo, field); });
        return;
    }
    // Undo exists for text only; list panels ignore it.
    if (!IsTextFunction(function)) return;
    quietly([function] { ClipboardFunctions(EditUndo, TextBoxOf(function)); });
}

void DoEditCopy()
{
    const long function = currentFunction();
    if (QWidget* field = FieldInFocus(function)) {
        quietly([field] { ClipboardFunctions(EditCopy, field); });
        return;
    }
    if (!gClipboard) return;
    if (IsTextFunction(function)) {
        quietly([function] { gClipboard->CopyToClipboard(QString(), function, TextBoxOf(function)); });
    } else if (IsListFunction(function)) {
        QStringList tags;
        // Tags and items are gathered in separate steps: if reading the tags fails, the items are
        // still copied.
        quietly([&] {
            if (ui::ListView* list = ListViewOf(function)) tags = GetSelectedListItems(*list);
        });
        // Starts as an empty list so that the clipboard call below has a value even when the panel
        // offers no callback or its callback fails.
        ClipboardItems items = QStringList();
        quietly([&] {
            const PanelCommands& commands = PanelCommandsOf(function);
            // Contacts travel as ContactText records, the other list panels as strings. The empty
            // vector keeps the contact type when there is no callback.
            if (function == 11) {
                if (commands.GetContactsArray) items = commands.GetContactsArray();
                else items = std::vector<ContactText>();
            } else if (commands.GetSelectedItemsArray) {
                items = commands.GetSelectedItemsArray();
            }
        });
        quietly([&] { gClipboard->CopyToClipboard(items, function, nullptr, tags); });
    }
}

void DoEditPaste()
{
    const long function = currentFunction();
    if (QWidget* field = FieldInFocus(function)) {
        quietly([field] { ClipboardFunctions(EditPaste, field); });
        return;
    }
    // Checked after the field route, which does not need the item clipboard and so works without
    // it.
    if (!gClipboard) return;
    if (IsTextFunction(function))
        quietly([function] { gClipboard->PasteFromClipboard(function, TextBoxOf(function)); });
    else if (IsListFunction(function))
        quietly([function] { gClipboard->PasteFromClipboard(function); });
}

void DoEditSelectAll()
{
    const long function = currentFunction();
    if (QWidget* field = FieldInFocus(function)) {
        quietly([field] { SelectAllText(field); });
        return;
    }
    if (IsTextFunction(function)) {
        quietly([function] {
            if (ui::RichTextBox* box = TextBoxOf(function)) {
                box->SetSelStart(0);
                box->SetSelLength(static_cast<int>(box->Text().size()));
            }
        });
    } else if (IsListFunction(function) || function == 9) {
        // Code 9 is accepted here too, so its rows can be selected although they cannot be cut or
        // copied.
        quietly([function] {
            if (ui::ListView* list = ListViewOf(function)) SelectAllListItems(*list);
        });
    }
}

QStringList GetSelectedListItems(const ui::ListView& list)
{
    QStringList tags;
    int count = 0;
    // If the count cannot be read it stays 0 and the loop does not run. Items are numbered from 1,
    // hence the loop's bounds, and each is read in its own step so that one bad row costs only its
    // own tag.
    quietly([&] { count = list.ListItems().Count(); });
    for (int i = 1; i <= count; ++i) {
        quietly([&] {
            const ui::ListItem* item = list.ListItems().Item(i);
            if (item && item->Selected()) tags.append(item->Tag());
        });
    }
    return tags;
}

void SelectAllListItems(ui::ListView& list)
{
    int count = 0;
    quietly([&] { count = list.ListItems().Count(); });
    for (int i = 1; i <= count; ++i)
        quietly([&] {
            // One step per row: a row that fails or is missing does not keep the later ones from
            // being selected.
            if (ui::ListItem* item = list.ListItems().Item(i)) item->SetSelected(true);
        });
}

void EnableEditTools(bool enabled)
{
    frmContainer* main = mainWindow();
    if (!main) return;
    ui::CommandBar& bar = *main->abMainCoolbar;
    for (const char* name : {"mnuPrint", "mnuPrintPreview", "mnuCut", "mnuCopy", "mnuFind", "mnuUndo", "mnuReplace",
                             "mnuSelectAll", "mnuSaveAs"})
        bar.Tool(QString::fromLatin1(name))->SetEnabled(enabled);
    const long function = currentFunction();
    // In front of any other panel this blanket setting leaves Paste as it was.
    if (function == 1 || function == 8) bar.Tool(QStringLiteral("mnuPaste"))->SetEnabled(enabled);
    // Must come last, because the state of the text control overrides the blanket setting: with
    // enabled true and nothing selected, mnuCut is switched on above and off again here.
    EnableEditToolsForTarget();
}

QWidget* EditTarget()
{
    const long function = currentFunction();
    if (QWidget* field = FieldInFocus(function)) return field;
    ui::RichTextBox* box = TextBoxOf(function);
    // A hidden, disabled or read-only box is no target, so the tools are not set from text that
    // the user cannot edit.
    return box && box->isVisible() && box->isEnabled() && !box->isReadOnly() ? box : nullptr;
}

void EnableEditToolsForTarget()
{
    frmContainer* main = mainWindow();
    QWidget* target = main ? EditTarget() : nullptr;
    if (!target) return;
    const ui::TextEditState state = ui::editStateOf(target);
    const std::pair<const char*, bool> tools[] = {
        {"mnuCut", state.cut}, {"mnuCopy", state.copy}, {"mnuPaste", state.paste}, {"mnuUndo", state.undo}};
    for (const auto& [name, enabled] : tools) {
        // FindTool is tested for null, so a tool absent from the bar is skipped here, whereas
        // EnableEditTools expects its tools to exist. The state is written only when it differs,
        // which makes repeated calls cheap.
        ui::CommandBarTool* tool = main->abMainCoolbar->FindTool(QString::fromLatin1(name));
        if (tool && tool->Enabled() != enabled) tool->SetEnabled(enabled);
    }
}

} // namespace modDeclarations
