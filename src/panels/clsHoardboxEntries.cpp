// The safe panel's entries: the entry dialog in both modes, what its OK
// writes, new entries of pasted or dropped text and the bar's own tools.
#include "panels/clsHoardbox.h"

#include "accounts/SafeKey.h"
#include "core/ErrorInfo.h"
#include "core/Globals.h"
#include "core/SaveOutcome.h"
#include "core/clsDBC.h"
#include "core/clsErrors.h"
#include "core/clsUserOptions.h"
#include "core/modDeclarationsText.h"
#include "core/modGen.h"
#include "panels/frmNewSafe.h"
#include "platform/db/Recordset.h"
#include "platform/os/Clock.h"
#include "platform/os/TextCut.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/ListItem.h"
#include "platform/ui/ScreenPointer.h"

namespace {

// Limits for entries made from pasted or dropped text: of 300 characters, the caption takes 25 and
// the details take 255.
constexpr int kPastedCaptionLength = 25;
constexpr int kPastedInfoLength = 255;
constexpr long kAddFailed = 4;
constexpr long kUpdateFailed = 6;

// The date alone, as text: the time of day is dropped before formatting, so two changes on one day
// leave the same DateUpdated.
QString today() { return modDeclarations::FormatGeneralDate(db::Value(os::Clock::now().date())); }

// Gives 0 when no user's options are loaded. SafeOpenForNew and GiveBackAfterUnlock test
// gUserOptions first, so they do not ask about the key of account 0.
qint32 account() { return gUserOptions ? static_cast<qint32>(gUserOptions->UserID()) : 0; }

} // namespace

// Shows the message itself, so callers only have to stop on false and must not add a message of
// their own.
bool clsHoardbox::SafeOpenForNew()
{
    if (gUserOptions && SafeKey::IsOpen(account())) return true;
    ui::MsgBox(QStringLiteral("The Hoardbox is locked: its key could not be opened with this log-in. New entries "
                              "can be added once it opens with your password."),
               ui::vbExclamation | ui::vbOKOnly);
    return false;
}

bool clsHoardbox::OwnTool(const QString& key)
{
    if (key == QLatin1String("mnuNew"))
        DoNew();
    else if (key == QLatin1String("mnuProperties"))
        DoProps();
    else if (key == QLatin1String("mnuDelete"))
        DoDelete();
    else
        return false;
    return true;
}

// The reload and the pointer's return stand after the try block, so they happen whether the user
// saved, cancelled or the dialog failed to open.
void clsHoardbox::DoNew()
{
    ui::setScreenPointer(ui::Pointer::Hourglass);
    // A locked safe takes no new entries: nothing typed would be kept.
    if (!SafeOpenForNew()) {
        ui::setScreenPointer(ui::Pointer::Default);
        return;
    }
    try {
        ShowEntryDialog(frmNewSafe::ModeAdd);
        modGen::ResetBarHooks();
    } catch (...) {
    }
    GetData();
    ui::setScreenPointer(ui::Pointer::Default);
}

// For an edit, editing_ must hold the entry and editingDetails_ its readable details before the
// call, as both are read here without a test. Show is modal, so the caller may empty them once
// this returns.
void clsHoardbox::ShowEntryDialog(int mode, const Typed* typed)
{
    frmNewSafe& dialog = ui::defaultInstance<frmNewSafe>();
    if (mode == frmNewSafe::ModeEdit) {
        dialog.What = editing_->Stored(QStringLiteral("Caption")).asText();
        dialog.Data = editingDetails_;
    }
    dialog.SafePanel = this;
    dialog.SetMode(mode);
    // Comes after the stored texts and the mode are set, so the dialog knows the entry's stored
    // state as well as the unsaved text laid over it.
    if (typed) dialog.TypedBack(typed->caption, typed->details, typed->focus);
    dialog.Show(ui::vbModal);
}

// Called while the dialog is still open, so for an edit the entry is copied and not moved: DoProps
// or GiveBackAfterUnlock still holds editing_ and empties it when its dialog returns. A draft kept
// earlier is replaced.
bool clsHoardbox::KeepForTheUnlock(int mode, const QString& caption, const db::Value& sealedDetails,
                                   const ui::FocusPlace& focus)
{
    if (mode == frmNewSafe::ModeEdit && !editing_) return false;
    draft_ = SealedDraft{mode, caption, sealedDetails, focus,
                         mode == frmNewSafe::ModeEdit ? editing_ : std::nullopt};
    return true;
}

void clsHoardbox::GiveBackAfterUnlock()
{
    // Opened only with the key the unlock opened again; until then the
    // draft stays as it is.
    if (!draft_ || !gUserOptions || !SafeKey::IsOpen(account())) return;
    // Taken out and cleared before the dialog opens. If the lock closes that dialog again,
    // KeepForTheUnlock stores a new draft in draft_, and clearing it later would throw that one
    // away. Moving alone would leave draft_ holding an emptied draft, hence the reset.
    SealedDraft draft = std::move(*draft_);
    draft_.reset();
    SafeKey::Opened typed = SafeKey::Read(account(), draft.details);
    if (typed.state != SafeKey::Reading::Clear) {
        SafeKey::WipeText(typed.text);
        return;
    }
    ui::setScreenPointer(ui::Pointer::Default);
    Typed back{draft.caption, std::move(typed.text), draft.focus};
    if (draft.mode == frmNewSafe::ModeEdit) {
        // The entry as the dialog first opened it: the save compares with
        // that, as every edit does, whatever another copy did meanwhile.
        editingDetails_ = SafeKey::Read(account(), draft.entry->Stored(QStringLiteral("Info"))).text;
        editing_ = std::move(draft.entry);
        Logged("GiveBackAfterUnlock", [&] { ShowEntryDialog(frmNewSafe::ModeEdit, &back); });
        editing_.reset();
        SafeKey::WipeText(editingDetails_);
    } else {
        Logged("GiveBackAfterUnlock", [&] { ShowEntryDialog(frmNewSafe::ModeAdd, &back); });
        // An added entry should show in the list, as after DoNew; for an edit, EditSafe does the
        // reload when the user saves.
        GetData();
    }
    Logged("GiveBackAfterUnlock", [] { modGen::ResetBarHooks(); });
    // The typed details were moved into back, so this is the copy to clear; it has to outlive the
    // dialog, which was given a pointer to it.
    SafeKey::WipeText(back.details);
}

// The entry stays in a local variable until its details have proved readable. Only then does it
// become editing_, so an early return leaves no entry behind that EditSafe could write to.
void clsHoardbox::DoProps()
{
    if (!DataPresent()) return;
    ui::ListItem* item = SelectedItemWithRow();
    ui::setScreenPointer(ui::Pointer::Default);
    if (!item) return;
    std::optional<StoredRow> entry = OpenStored("DoEdit", StoredEntry(), *item);
    if (!entry) return;
    const SafeKey::Opened details = SafeKey::Read(account(), entry->Stored(QStringLiteral("Info")));
    // An entry that cannot be read is never opened, so nothing can be
    // written over it.
    if (details.state == SafeKey::Reading::Locked || details.state == SafeKey::Reading::Damaged) {
        ui::MsgBox(QStringLiteral("The details of this entry cannot be read. The entry was left as it is."),
                   ui::vbExclamation | ui::vbOKOnly);
        return;
    }
    editing_ = std::move(entry);
    // Kept as readable text while the dialog is open, both to fill it and to let EditSafe tell
    // whether the details were changed. It is wiped once the dialog has closed.
    editingDetails_ = details.text;
    Logged("DoEdit", [&] { ShowEntryDialog(frmNewSafe::ModeEdit); });
    Logged("DoEdit", [] { modGen::ResetBarHooks(); });
    editing_.reset();
    SafeKey::WipeText(editingDetails_);
}

const StoredRow::Table& clsHoardbox::StoredEntry()
{
    // The details are compared and kept aside as stored: sealed.
    static const StoredRow::Table table{QStringLiteral("HBox"),
                                       QStringLiteral("EntryID"),
                                       QStringLiteral("UserID"),
                                       {{QStringLiteral("Caption"), QStringLiteral("Entry"), {}},
                                        {QStringLiteral("Info"), QStringLiteral("Details (sealed as stored)"), {},
                                         false,
                                         QStringLiteral("The details are in the file only sealed, as the Hoardbox "
                                                        "stores them, so that nobody can read them there; Quillory "
                                                        "cannot open them from the file either.")}},
                                       QStringLiteral("Hoardbox")};
    return table;
}

// Everything that can fail runs inside SaveOutcome::Closes, which reports a failure and gives
// false, so the dialog stays open with the text in it.
bool clsHoardbox::AddSafe(const QString& psLabel, const QString& psData)
{
    const bool added = SaveOutcome::Closes(
        SaveReport(kAddFailed, "AddSafe", QStringLiteral("The entry was not added; it is still in the window: ")), [&] {
            // Sealed before the row is begun: if sealing throws, WriteRow is never called and no
            // half-filled entry exists.
            const db::Value sealed = SafeKey::Seal(account(), psData);
            WriteRow(true, [&](db::Recordset& rows) {
                rows.Fields(QStringLiteral("UserID")) = static_cast<qint64>(account());
                rows.Fields(QStringLiteral("Caption")) = psLabel;
                rows.Fields(QStringLiteral("Info")) = sealed;
                rows.Fields(QStringLiteral("DateCreated")) = today();
                rows.Fields(QStringLiteral("DateUpdated")) = today();
            });
            return StoredRow::Saved::Written;
        });
    GetData();
    return added;
}

// Saves against the entry as it was opened. Without one there is nothing to write, and true is
// returned because that is not a failed save.
bool clsHoardbox::EditSafe(const QString& psLabel, const QString& psData)
{
    // Only the entry the dialog was opened on.
    if (!editing_) return true;
    const bool saved = SaveOutcome::Closes(
        SaveReport(kUpdateFailed, "EditSafe",
                   QStringLiteral("The entry was not saved; your changes are still in the window: ")),
        [&] {
            // Details left as they were keep their sealed form: only a change
            // made here is sealed anew (and compared with the other copy's).
            const db::Value details = psData == editingDetails_ ? editing_->Stored(QStringLiteral("Info"))
                                                                 : SafeKey::Seal(account(), psData);
            return editing_->Save(
                ConnectedDatabase(), {{QStringLiteral("Caption"), psLabel}, {QStringLiteral("Info"), details}},
                QStringLiteral("The entry \"%1\"").arg(editing_->Stored(QStringLiteral("Caption")).asText()),
                {{QStringLiteral("DateUpdated"), today()}});
        });
    GetData();
    return saved;
}

// Fills a row that the caller has begun and leaves storing it to the caller. The checks come
// before the first field, so false means the row was not touched.
bool clsHoardbox::NewRow(db::Recordset& rows, const QString& text)
{
    if (!gUserOptions || !SafeOpenForNew()) return false;
    rows.Fields(QStringLiteral("UserID")) = static_cast<qint64>(account());
    rows.Fields(QStringLiteral("Caption")) = os::cutToLength(text, kPastedCaptionLength);
    // Cut first and sealed afterwards, so the limit of 255 counts readable characters and not the
    // sealed form.
    rows.Fields(QStringLiteral("Info")) = SafeKey::Seal(account(), os::cutToLength(text, kPastedInfoLength));
    rows.Fields(QStringLiteral("DateCreated")) = today();
    rows.Fields(QStringLiteral("DateUpdated")) = today();
    return true;
}
