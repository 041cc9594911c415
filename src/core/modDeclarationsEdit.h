#pragma once

#include "mainwindow/clsClipboard.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QWidget;

namespace ui {
class ListView;
class RichTextBox;
} // namespace ui

// The edit commands of the main menu and of the list panels' bars (find,
// replace, cut, undo, copy, paste, select all), routed to the panel in
// front by the conductor's current function code.
namespace modDeclarations {

// Text panels: 1 daily diary, 5 biography, 6 scrapbook, 7 lists, 8 free-form
// diary. List panels: 3 safe, 4 goals, 10 sticky notes, 11 contacts.
bool IsTextFunction(long functionCode);
bool IsListFunction(long functionCode);
// The rich text box and the list view of a function code's panel (nullptr
// for none).
ui::RichTextBox* TextBoxOf(long functionCode);
ui::ListView* ListViewOf(long functionCode);
// The text field of the main window the user is typing in, when it is not
// the panel's own box (a day's notes or keywords, a panel's field): the edit
// commands act on it, as its own keys would. nullptr when the panel's box,
// or no text field, has the focus.
QWidget* FieldInFocus(long functionCode);

// What the edit commands, the item clipboard and the side bar's drops ask of
// a panel's class. Each entry calls the like-named member of the panel's
// global object when that object exists and has the member; an empty entry
// means the panel does not offer it.
struct PanelCommands {
    std::function<void()> DoDelete;
    // One text per selected item (safe, goals, sticky notes).
    std::function<QStringList()> GetSelectedItemsArray;
    // The selected contacts.
    std::function<std::vector<ContactText>()> GetContactsArray;
    // Duplicates the rows of these keys; never called with no key.
    std::function<void(const QStringList& keys)> PasteNewItems;
    // One new item of copied or dropped data, passed as it came.
    std::function<void(const ClipboardItems& data)> DoNewFromCopyDrop;
    // Public diary: a new entry of the data (a rich text, item texts or
    // contacts) at that time; the delete of the chosen entry.
    std::function<void(const ClipboardItems& entry, const QDateTime& when)> AddManualEntry;
    // Public diary: as AddManualEntry, but an entry that cannot be stored
    // (no panel object to store it either) reaches the caller.
    std::function<void(const ClipboardItems& entry, const QDateTime& when)> AddEntry;
    std::function<void()> DeleteEntry;
};
// The commands of the panel of a function code (2 public diary, 3, 4, 10, 11).
PanelCommands& PanelCommandsOf(long functionCode);
// Binds every entry to the panel classes again.
void ResetPanelCommands();

void DoEditFind();
void DoEditReplace();
// Cut: copies the selection of the panel in front, then deletes it (the
// selected text, or the selected items to the recycle bin).
void DoEditDelete();
void DoEditUndo();
void DoEditCopy();
void DoEditPaste();
void DoEditSelectAll();

// The tags (row keys) of the selected items, in list order.
QStringList GetSelectedListItems(const ui::ListView& list);
void SelectAllListItems(ui::ListView& list);

// Enables or disables the main bar's edit tools; Paste only while the daily
// or the free-form diary is in front. A tool missing from the bar raises.
// Cut, Copy, Paste and Undo then follow the text control the edit commands
// act on, as EnableEditToolsForTarget sets them.
void EnableEditTools(bool enabled);
// The text control the edit commands act on now: the field in focus, else
// the box of the text panel in front while it can be edited; nullptr for a
// list panel and for none.
QWidget* EditTarget();
// Enables the main bar's (and so the Edit menu's) Cut, Copy, Paste and Undo
// as the edit target allows: a selection, something on the clipboard it
// takes, something to undo. Without a text target they are left as they are.
void EnableEditToolsForTarget();

} // namespace modDeclarations
