#pragma once

#include "platform/db/Value.h"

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
    // A new entry of the logged-in account: the rich text, its plain text and
    // `date` (a date, or a text that reads as one) as its creation date; a
    // value that is no date leaves that date empty. An empty text makes an
    // entry too. Failures are shown to the user.
    void AddManualEntry(const QString& richText, const db::Value& date);

    bool RecycleBinActivity() const { return recycleBinActivity_; }
    void RecycleBinActivity(bool value) { recycleBinActivity_ = value; }

private:
    bool recycleBinActivity_ = false;
};
