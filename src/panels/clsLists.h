#pragma once

#include "core/SaveConflict.h"
#include "core/ShownText.h"
#include "core/StoredVersion.h"
#include "panels/ListPanel.h"

#include <QMetaObject>
#include <QString>
#include <memory>

class clsEditBot;

namespace ui {
class CommandBar;
class ListItem;
class ListView;
class RichTextBox;
} // namespace ui

// The lists panel: the account's lists on the left, the chosen list's text
// in the editor beside them. One program-wide instance, created when the
// panel is first shown; the main window hands it its controls. The editor
// shows either no list (locked, empty, button-face grey) or exactly one
// list, which every save writes.
class clsLists : public ListPanel {
    Q_OBJECT
public:
    clsLists();
    ~clsLists() override;

    // What the shared list mechanism needs to know of the lists' list.
    static ListPanelDescription ListDescription();

    // The panel's list of lists, whose events the class handles.
    ui::ListView* lvwLists = nullptr;
    // The lists bar: new lists, delete, views.
    ui::CommandBar* abTree = nullptr;
    // The editor of the shown list and its editing bar, handed to the
    // editing controller at the first set-up.
    ui::RichTextBox* rtfEdit = nullptr;
    ui::CommandBar* abEditbar = nullptr;

    // First set-up of the panel with the controls set above: the list and
    // its data, the editor locked, nothing to delete yet.
    void MyInitialize();
    // A later showing of the panel: when the recycle bin restored or
    // destroyed lists while another panel was shown, the list is read
    // again, once, and the editor is locked.
    void ShowAgain();
    // Locks and empties the editor.
    void SetupDiary();

    // The editor's rich text, saved or not.
    QString OutputText() const;
    // The shown list was typed in or formatted since it was shown or since
    // the flag was last reset (never while no list is shown).
    bool IsDirty() const;
    // Writes the editor into the shown list's row; a failure is shown and
    // the row keeps what it held, and the result is false.
    bool SaveData();

    // Every list outside the bin, or the list the editor shows with the
    // editor's text, saved or not: caption, date created, date updated and
    // entry. No value when there is none.
    std::optional<PrintRows> PrintOutputArray(bool allItems) override;

    // The background a new list is given and stored with.
    static constexpr qint32 kNewListColor = 0x00FFFFFF;

protected:
    bool OwnTool(const QString& key) override;
    void ItemClicked(ui::ListItem* item) override;
    void BeforeReload() override;
    void ShowFound(ui::ListItem& item) override;
    // A list opened from the search window is shown in the editor only: no
    // item of the list view is selected for it.
    bool NavigateSelects() const override { return false; }
    // The list has no key commands.
    void DeleteKey() override {}
    bool BeforeDelete() override;
    void AfterDelete() override;
    void ReloadPutOff() override { reloadPutOff_ = true; }

private:
    void AllowForEdit(bool enable);
    // SaveData; false when nothing could be written (the user was told). A
    // list another copy of the program saved since this one read it is not
    // written over unasked.
    bool Save();
    // The list's text, background and version on the row a recordset stands
    // on (which selected Entry and BackColor).
    static SaveConflict::StoredText ListText(const db::Recordset& row);
    // Saves the shown list when it was typed in and then counts it as
    // unchanged; false when that save failed.
    bool KeepTyping();
    // Shows the list whose row the open rows stand on, unlocked, with the
    // caret at the end; a list never written shows its caption, "..." and
    // an empty line.
    void ShowList(const QString& caption);
    // The editor now holds the entry of the list of that key, just read or
    // written: nothing typed yet, nothing of another list to undo.
    void ShowEntry(const QString& key);
    // The bar's "New List...": one list for each text of the add dialog.
    void NewLists();
    // Adds one list of that caption and shows it; a row that cannot be
    // stored adds nothing and reaches the caller.
    void AddList(const QString& caption);

    std::unique_ptr<clsEditBot> editBot_;
    // The key of the list the editor shows; empty while it shows none.
    QString shownKey_;
    // The version of the shown list's row the editor read or last saved, and
    // what the editor then gave back.
    StoredVersion shownVersion_;
    ShownText shown_;
    bool reloadPutOff_ = false;
    QMetaObject::Connection changed_;
    QMetaObject::Connection focus_;
};
