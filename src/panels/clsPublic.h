#pragma once

#include <QString>

namespace ui {
class ListView;
class RichTextBox;
} // namespace ui

// The public diary panel: entries every account can read, listed on the
// left and shown on the right. One program-wide instance, created when the
// panel is first shown; the main window hands it its controls.
class clsPublic {
public:
    ui::ListView* lvwPublic = nullptr;
    ui::RichTextBox* rtfPublic = nullptr;

    // First set-up of the panel: loads the entries.
    void MyInitialize();
    // Reloads the public diary's entries into the list.
    void RefreshData();
    bool DataPresent() const;
    void NavigateTo(long itemID);
    // The rich text of the entry shown.
    QString OutputText() const;

    bool RecycleBinActivity() const { return recycleBinActivity_; }
    void RecycleBinActivity(bool value) { recycleBinActivity_ = value; }

private:
    bool recycleBinActivity_ = false;
};
