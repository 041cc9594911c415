#pragma once

#include <QString>

namespace ui {
class CommandBar;
class RichTextBox;
class TreeView;
} // namespace ui

// The free-form diary panel: the current diary's tree of folders and items
// on the left, the chosen item's text on the right. One program-wide
// instance, created when the panel is first shown; the main window hands it
// its controls. The diary shown is the conductor's current diary.
class clsFreeForm {
public:
    ui::TreeView* tvwFreeForm = nullptr;
    ui::CommandBar* abTreebar = nullptr;
    ui::RichTextBox* rtfEdit = nullptr;
    ui::CommandBar* abEditbar = nullptr;

    // First set-up of the panel for the current diary.
    void MyInitialize();
    // Reloads the current diary's tree and clears the editor.
    void ReOpenTree();
    void NavigateTo(long itemID);
    // True while an item's text is open in the editor.
    bool OpenEntryIs() const { return false; }
    // True when the open item's text or the tree changed.
    bool IsDirty() const { return false; }
    // Writes the open item and the tree back; nothing is open yet.
    void SaveData() {}
    // The rich text of the item shown.
    QString OutputText() const;
};
