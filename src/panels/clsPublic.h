#pragma once

#include "mainwindow/clsClipboard.h"
#include "platform/db/Value.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

class ListPanel;
class PublicListPanel;
struct ListPanelDescription;

namespace ui {
class ListView;
class RichTextBox;
} // namespace ui

// The public diary panel: entries every account can read, listed by author
// and date on the left, the chosen entry's text on the right (read-only).
// Only an entry's author may delete it, and a deletion is final. One
// program-wide instance, created when the panel is first shown; the main
// window hands it its controls.
class clsPublic {
public:
    clsPublic();
    ~clsPublic();

    // What the shared list mechanism needs to know of the public diary's list.
    static ListPanelDescription ListDescription();

    ui::ListView* lvwPublic = nullptr;
    ui::RichTextBox* rtfPublic = nullptr;

    // First set-up of the panel: its list, then the entries.
    void MyInitialize();
    // Reloads the entries of every account and shows the entry of that ID,
    // else the first of the list.
    void RefreshData(std::optional<long> entryID = std::nullopt);
    bool DataPresent() const;
    // Selects and shows the entry of that ID.
    void NavigateTo(long itemID);
    // Deletes the chosen entry when the logged-in account wrote it, after
    // the confirmation; another author's entry is refused with a message.
    void DeleteEntry();
    // The rich text of the entry shown.
    QString OutputText() const;
    // A new entry of the logged-in account made of `entry`: a rich text as
    // it is; item texts each followed by four line breaks; contacts each as
    // their details, an empty line, their description's rich text and two
    // line breaks. `date` (a date, or a text that reads as one) is its
    // creation date; a value that is no date leaves that date empty. The new
    // entry is then chosen and shown. Failures are shown to the user; what
    // was copied stays where it was copied from.
    void AddManualEntry(const ClipboardItems& entry, const db::Value& date);
    // As AddManualEntry, but an entry that cannot be stored reaches the
    // caller, with nothing added.
    void AddEntry(const ClipboardItems& entry, const db::Value& date);

    bool RecycleBinActivity() const;
    void RecycleBinActivity(bool value);

    // The shared list behaviour of the panel.
    ListPanel* Panel() const;

private:
    friend class PublicListPanel;
    // The panel with the controls of the moment attached.
    PublicListPanel& Attached();
    // Runs one step of a procedure whose failures reach the user: shown with
    // the message of `code` under "clsPublic.<procedure>", with the further
    // text `lead` followed by the failure's description (none when `lead` is
    // empty); the procedure goes on.
    static void Shown(long code, const char* procedure, const QString& lead, const std::function<void()>& step);

    std::unique_ptr<PublicListPanel> panel_;
};
