#pragma once

namespace ui {
class CommandBar;
class ListView;
} // namespace ui

// The recycle bin panel: the account's deleted notes, list items, contacts,
// goals, safe entries, text styles and diary days until they are restored
// or destroyed. Created by the main window's start-up.
class clsRecycleBin {
public:
    ui::CommandBar* abBin = nullptr;
    ui::ListView* lvwBin = nullptr;

    void MyInitialize();
    bool DataPresent() const;
    // Shows the full bin on the side bar.
    void BinHasDataNow();
    // Rebuilds the bin's list and sets the side bar's bin icon to full or
    // empty. With `skipSetup` the list's columns and view are left alone.
    void DisplayItems(bool skipSetup);

private:
    // True when any of the account's rows waits in the bin.
    static bool AnyPending();
    static void SetBinIcon(bool full);
};
