#pragma once

#include "core/StoredRow.h"
#include "mainwindow/clsClipboard.h"
#include "panels/ListPanel.h"

#include <QString>
#include <QStringList>
#include <vector>

class clsContact;
namespace ui {
class CommandBar;
class ListView;
} // namespace ui

// The contacts panel: the account's contacts listed under the panel's bar;
// new contacts and a contact's properties go through the contact editor,
// whose results this panel writes. One program-wide instance, created when
// its panel is first shown (or earlier by the recycle bin); the main window
// hands it its controls.
class clsContacts : public ListPanel {
    Q_OBJECT
public:
    clsContacts();

    // What the shared list mechanism needs to know of the contacts' list.
    static ListPanelDescription ListDescription();

    // The panel's list, whose events the class handles.
    ui::ListView* lvwContacts = nullptr;
    // The panel's tool bar.
    ui::CommandBar* abContacts = nullptr;

    // First set-up of the panel with the controls set above.
    void MyInitialize();

    // The selected contacts in list order: each one's labelled text (ending
    // in "Notes: ") and its stored rich-text description. A selected item
    // whose row is gone keeps its place, empty. None selected gives none.
    std::vector<ContactText> GetContactsArray();

    // The labelled text of the current row of the contacts' rows.
    static QString ContactDetails(const db::Recordset& rows);
    // A custom-fields text as readable lines: "caption:   definition" and
    // CR LF per item; "" for none.
    static QString FormatCustomFields(const QString& text);

    // Writes a contact as a new row of the account and reloads the list.
    // False when it was not written (the user was told why: see
    // SaveOutcome), so that the editor keeps it.
    bool AddRecord(const clsContact& contact);
    // Saves a contact into its row as the editor opened it (see StoredRow:
    // only what was changed here is written) and reloads the list. False
    // when it was not stored (the user was told why, or chose in a question
    // that could keep nothing aside), so that the editor keeps the change.
    bool UpdateRecord(const clsContact& contact, StoredRow& row);
    // Enables or disables "mnuDelete" and "mnuProperties".
    void CanEdit(bool enabled);

protected:
    void DoNew() override;
    // The selected contact in the contact editor.
    void DoProps() override;
    bool OwnTool(const QString& key) override;
    // Every delete ends with the main window's edit tools following whether
    // the list holds contacts, also after No or with nothing selected.
    void AfterDelete() override;

private:
    // A stored contact as the editor edits it.
    static const StoredRow::Table& StoredContact();
    // Puts a stored row's fields into the contact as the editor shows it.
    static void LoadContact(const std::function<db::Value(const char*)>& field, clsContact& contact);
    // The stored fields of a contact, as its row holds them.
    static StoredRow::Values ContactValues(const clsContact& contact);
    // Sets the stored fields of a contact into the current row.
    static void WriteContact(db::Recordset& rows, const clsContact& contact);
};
