#pragma once

#include <QStringList>
#include <memory>

class ListPanel;
struct ListPanelDescription;

namespace ui {
class CommandBar;
class ListView;
} // namespace ui

// The sticky-notes panel.
// One program-wide instance, created when its panel is first shown (or
// earlier by the recycle bin); the main window hands it its controls.
class clsNotes {
public:
    clsNotes();
    ~clsNotes();

    // What the shared list mechanism needs to know of the notes' list.
    static ListPanelDescription ListDescription();

    // The panel's list, whose events the class handles.
    ui::ListView* lvwNotes = nullptr;
    // The panel's tool bar.
    ui::CommandBar* abNotes = nullptr;

    // First set-up of the panel: its list and data.
    void MyInitialize();
    // Reloads the account's items that are not in the recycle bin.
    void GetData();
    // True when the list holds at least one item.
    bool DataPresent() const;
    // Selects the item with that key and shows it.
    void NavigateTo(long itemID);
    // Moves the selected notes to the recycle bin.
    void DoDelete();
    // Duplicates the account's notes of these keys.
    void PasteNewItems(const QStringList& keys);

    // Set by the recycle bin and the search window when they changed this
    // panel's rows; the panel's next activation reloads while it is set.
    bool RecycleBinActivity() const { return recycleBinActivity_; }
    void RecycleBinActivity(bool value);

    // The shared list behaviour of the panel; null before MyInitialize.
    ListPanel* Panel() const { return panel_.get(); }

private:
    bool recycleBinActivity_ = false;
    std::unique_ptr<ListPanel> panel_;
};
