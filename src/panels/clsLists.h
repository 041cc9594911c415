#pragma once

#include <QString>

namespace ui {
class CommandBar;
class ListView;
class RichTextBox;
} // namespace ui

// The lists panel: the account's lists on the left, the chosen list's text
// on the right. One program-wide instance, created when the panel is first
// shown; the main window hands it its controls.
class clsLists {
public:
    ui::ListView* lvwLists = nullptr;
    // The list's bar.
    ui::CommandBar* abTree = nullptr;
    // The shown list item's text and its editing bar.
    ui::RichTextBox* rtfEdit = nullptr;
    ui::CommandBar* abEditbar = nullptr;

    // First set-up of the panel: the list, its data and tools.
    void MyInitialize();
    bool DataPresent() const;
    void NavigateTo(long itemID);
    // True when the shown item's text changed since it was shown or saved.
    bool IsDirty() const { return false; }
    // Writes the shown item back; nothing is shown yet, so nothing is written.
    void SaveData() {}
    // The rich text of the item shown.
    QString OutputText() const;

    bool RecycleBinActivity() const { return recycleBinActivity_; }
    void RecycleBinActivity(bool value) { recycleBinActivity_ = value; }

private:
    bool recycleBinActivity_ = false;
};
