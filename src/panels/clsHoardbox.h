#pragma once

#include "core/StoredRow.h"
#include "panels/ListPanel.h"
#include "platform/ui/FocusPlace.h"

#include <QString>
#include <optional>
#include <utility>

namespace ui {
class CommandBar;
class ListView;
} // namespace ui

// The safe panel ("Hoardbox"): the account's logins and combinations, one
// entry each, listed with their details masked; an entry's details show
// only in the entry dialog the user opens. Details are stored enciphered
// under the account's safe key: an entry whose details cannot be read is
// left as it is, never opened or written over. One program-wide instance,
// created when its panel is first shown (or earlier by the recycle bin);
// the main window hands it its controls.
class clsHoardbox : public ListPanel {
    Q_OBJECT
public:
    clsHoardbox();

    // What the shared list mechanism needs to know of the safe's list.
    static ListPanelDescription ListDescription();

    // What the Details column shows for every entry with details.
    static const QString kMask;

    // The panel's list, whose events the class handles.
    ui::ListView* lvwSafe = nullptr;
    // The panel's tool bar.
    ui::CommandBar* abHBox = nullptr;

    // First set-up of the panel with the controls set above.
    void MyInitialize();

    // The entry dialog's OK: a new entry of the account, or the changed
    // entry the dialog was opened on (saved as StoredRow saves: only what
    // was changed here is written). False when the entry or change was not
    // stored (the user was told why, see SaveOutcome): the dialog keeps it.
    bool AddSafe(const QString& psLabel, const QString& psData);
    bool EditSafe(const QString& psLabel, const QString& psData);

    // The lock closes the entry dialog (in `mode`, as frmNewSafe sets it)
    // with details typed in it: the panel keeps the caption and the details,
    // sealed as stored (`sealedDetails`), where the user was in the dialog
    // (`focus`), and for an edit the entry as the dialog opened it. False
    // when there is nothing to give back (an edit without its entry). Kept
    // until the unlock gives them back or the session ends.
    bool KeepForTheUnlock(int mode, const QString& caption, const db::Value& sealedDetails,
                          const ui::FocusPlace& focus);
    // Once the lock has been lifted and the safe's key is open again: the
    // entry dialog opens in the mode it was closed in, holding what was
    // typed in it, not yet saved (an edit saves as any edit of the entry
    // does), with the focus, the caret and the selection where they were.
    // Nothing when the lock kept nothing.
    void GiveBackAfterUnlock();

    // Copy and Save As texts and print rows leave out the details that
    // cannot be read, and say so.
    std::optional<QStringList> GetSelectedItemsArray() override;
    std::optional<PrintRows> PrintOutputArray(bool allItems) override;

protected:
    void DoNew() override;
    void DoProps() override;
    bool OwnTool(const QString& key) override;
    bool NewRow(db::Recordset& rows, const QString& text) override;

private:
    // Tells the user how many entries' details were left out of a copy,
    // print or file, and starts counting again.
    void ReportLeftOut();
    // The account's safe is open; otherwise tells the user that new
    // entries wait for it.
    bool SafeOpenForNew();

    // A stored entry as the entry dialog edits it.
    static const StoredRow::Table& StoredEntry();
    // What the user had typed in the entry dialog, and where in it the
    // user was.
    struct Typed {
        QString caption;
        QString details;
        ui::FocusPlace focus;
    };
    // Shows the entry dialog in `mode` (an edit is of editing_, whose
    // details read editingDetails_), holding `typed` when given.
    void ShowEntryDialog(int mode, const Typed* typed = nullptr);

    // What the lock closed the entry dialog on, the details sealed.
    struct SealedDraft {
        int mode = 0;
        QString caption;
        db::Value details;
        ui::FocusPlace focus;
        std::optional<StoredRow> entry;
    };
    std::optional<SealedDraft> draft_;

    // The entry the edit dialog was opened on, and its details as read.
    std::optional<StoredRow> editing_;
    QString editingDetails_;
    // Entries whose details could not be read since the last report.
    int leftOut_ = 0;
};
