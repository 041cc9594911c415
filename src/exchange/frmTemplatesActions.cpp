#include "exchange/frmTemplates.h"

#include "core/EndRecovery.h"
#include "core/ErrorInfo.h"
#include "core/Globals.h"
#include "core/SaveOutcome.h"
#include "core/clsDBC.h"
#include "core/clsErrors.h"
#include "core/clsUserOptions.h"
#include "core/modDeclarationsTemplates.h"
#include "editor/clsEditBot.h"
#include "platform/ui/CommandBar.h"
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/db/Value.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/ListItem.h"
#include "platform/ui/ListView.h"
#include "platform/ui/OleColor.h"
#include "platform/ui/RichTextBox.h"
#include "platform/ui/ScreenPointer.h"
#include "platform/ui/VbInput.h"

namespace {

const QString kKeyPrefix = QStringLiteral("KEY");

db::Database& database() { return modDeclarations::TemplatesDatabase(); }

qint64 accountID() { return modDeclarations::TemplatesAccountID(); }

// A failure the user is told about, under one of the fixed messages.
void shown(long code, const char* source, const std::exception& error)
{
    if (gErrors) gErrors->ErrorRaise(code, QString::fromLatin1(source), QString(), false, ErrorInfo::from(error));
}

void logged(const char* source, const std::exception& error)
{
    if (gErrors) gErrors->ErrorRaise(999, QString::fromLatin1(source), QString(), true, ErrorInfo::from(error));
}

} // namespace

QString frmTemplates::IDOfKey(const QString& key)
{
    return key.startsWith(kKeyPrefix) ? key.mid(kKeyPrefix.size()) : key;
}

QString frmTemplates::OpenItemText() const
{
    if (openID_.isEmpty()) return QString();
    try {
        return lvwTemplates->ListItems().Item(kKeyPrefix + openID_)->Text();
    } catch (...) {
        return QString();
    }
}

const StoredRow::Table& frmTemplates::StoredTemplate()
{
    static const StoredRow::Table table{QStringLiteral("TEMPLATES"),
                                        QStringLiteral("TemplateID"),
                                        QStringLiteral("UserID"),
                                        {{QStringLiteral("TemplateCaption"), QStringLiteral("Name"), {}},
                                         {QStringLiteral("TemplateEntry"), QStringLiteral("Template"), {}, true},
                                         {QStringLiteral("BackColor"), QStringLiteral("Back Color"), {}}},
                                        QStringLiteral("Templates")};
    return table;
}

bool frmTemplates::SaveOpenTemplate()
{
    try {
        return StoreOpenTemplate();
    } catch (const std::exception& e) {
        SaveOutcome::Tell({6, QStringLiteral("frmTemplates.SaveTemplate"),
                           QStringLiteral("The template was not saved; it is still in the editor: ")},
                          ErrorInfo::from(e));
    }
    return false;
}

bool frmTemplates::StoreOpenTemplate()
{
    if (openID_.isEmpty()) return true;
    const QString caption = lvwTemplates->ListItems().Item(kKeyPrefix + openID_)->Text();
    if (!open_) throw NumberedError(3021, QStringLiteral("No current record."));
    const QString entry = rtfEdit->TextRTF();
    const StoredRow::Saved saved =
        open_->Save(database(),
                    {{QStringLiteral("TemplateCaption"), caption},
                     {QStringLiteral("TemplateEntry"), entry},
                     {QStringLiteral("BackColor"), rtfEdit->BackColor()}},
                    QStringLiteral("The template \"%1\"").arg(caption));
    if (saved == StoredRow::Saved::NotSaved) return false;
    // The editor shows the template as stored: where the user kept the
    // other copy's text, that text.
    if (open_->Stored(QStringLiteral("TemplateEntry")).asText() != entry) {
        rtfEdit->SetTextRTF(open_->Stored(QStringLiteral("TemplateEntry")).asText());
        const db::Value back = open_->Stored(QStringLiteral("BackColor"));
        rtfEdit->SetBackColor(back.isNull() ? ui::kSystemWindow : static_cast<qint32>(back.toLong()));
        editBot_->DropUndoSnapshot();
    }
    // Its name as kept, too.
    const QString kept = open_->Stored(QStringLiteral("TemplateCaption")).asText();
    if (kept != caption) lvwTemplates->ListItems().Item(kKeyPrefix + openID_)->SetText(kept);
    // A template the other copy had removed is stored again, under a new key.
    if (QString::number(open_->Key()) != openID_) {
        openID_ = QString::number(open_->Key());
        LoadTemplateNames();
    }
    return true;
}

void frmTemplates::Form_KeepTypedTextForEnd()
{
    // Whatever comes of it, the window's unload asks nothing from here on.
    keptForEnd_ = true;
    if (!editBot_ || !editBot_->IsDirty() || openID_.isEmpty()) return;
    // Saved as the close would save it on Yes.
    const QString caption = OpenItemText();
    const QString entry = rtfEdit->TextRTF();
    QString reason = QStringLiteral("Another copy of Quillory had changed it, and nobody was there to choose.");
    try {
        if (StoreOpenTemplate()) {
            editBot_->IsDirty(false);
            return;
        }
    } catch (const std::exception& e) {
        reason = ErrorInfo::from(e).description;
        logged("frmTemplates.Form_KeepTypedTextForEnd", e);
    }
    EndRecovery::KeepAside(QStringLiteral("The template \"%1\" could not be saved: ").arg(caption) + reason,
                           {{QStringLiteral("Templates"), caption, entry, UnsavedText::Kind::Rich}});
}

bool frmTemplates::OfferToSave(int icon)
{
    if (!editBot_ || !editBot_->IsDirty() || openID_.isEmpty()) return true;
    const int answer =
        ui::MsgBox(QStringLiteral("Do you wish to save the changes made to the ") + OpenItemText() +
                       QStringLiteral(" template?"),
                   ui::vbYesNo | icon, QStringLiteral("Save Changes?"));
    if (answer != ui::vbYes) return true;
    return SaveOpenTemplate();
}

void frmTemplates::cmdAction_Click(int index)
{
    ui::setScreenPointer(ui::Pointer::Hourglass);
    switch (index) {
    case 0: NewTemplate(); break;
    case 1: DeleteTemplate(); break;
    case 2: SaveTemplate(); break;
    default: break;
    }
    ui::setScreenPointer(ui::Pointer::Default);
}

void frmTemplates::NewTemplate()
{
    // The modified template stays modified; a save that fails keeps it shown.
    if (!OfferToSave(0)) return;
    QString newID;
    try {
        db::Database& db = database();
        db.execute(QStringLiteral("INSERT INTO TEMPLATES (UserID, TemplateCaption, TemplateEntry, PendingDelete) "
                                  "VALUES (?, 'NewTemplate', '', 0)"),
                   {accountID()});
        newID = QString::number(db.lastInsertId());
        open_ = StoredRow::Open(db, StoredTemplate(), newID.toLongLong(), accountID());
    } catch (const std::exception& e) {
        shown(4, "frmTemplates.NewTemplate", e);
        return;
    }
    try {
        ui::ListItem* item =
            lvwTemplates->ListItems().Add(0, kKeyPrefix + newID, QStringLiteral("NewTemplate"),
                                          QStringLiteral("TEMPLATE"));
        openID_ = newID;
        lvwTemplates->SetSelectedItem(item);
        item->EnsureVisible();
        rtfEdit->SetText(QString());
        editBot_->DropUndoSnapshot();
        editBot_->CanEdit(true);
        SetEnabledStates(true);
        LoadToolbar(true);
        // The user types the new name at once; the rename stores it.
        lvwTemplates->SetFocus();
        lvwTemplates->StartLabelEdit();
    } catch (const std::exception& e) {
        logged("frmTemplates.NewTemplate", e);
    }
}

void frmTemplates::DeleteTemplate()
{
    ui::ListItem* item = lvwTemplates->SelectedItem();
    if (!item) return;
    const QString id = IDOfKey(item->Key());
    // Deleting another template keeps the open one: its changes are offered
    // for saving first. The open template's own changes go with it.
    if (id != openID_ && !OfferToSave(ui::vbQuestion)) return;
    if (gUserOptions && gUserOptions->ConfirmDeletes()) {
        if (ui::MsgBox(QStringLiteral("Are you sure that you want to delete this record?"),
                       ui::vbYesNo | ui::vbQuestion, QStringLiteral("Confirm Delete")) == ui::vbNo)
            return;
    }
    try {
        database().execute(QStringLiteral("DELETE FROM TEMPLATES WHERE TemplateID = ? AND UserID = ?"),
                           {id.toLongLong(), accountID()});
    } catch (const std::exception& e) {
        shown(7, "frmTemplates.DeleteTemplate", e);
        return;
    }
    LoadTemplateNames();
    try {
        rtfEdit->SetText(QString());
        editBot_->DropUndoSnapshot();
        editBot_->CanEdit(false);
    } catch (const std::exception& e) {
        logged("frmTemplates.DeleteTemplate", e);
    }
    openID_.clear();
    open_.reset();
}

void frmTemplates::SaveTemplate()
{
    // A failed save keeps the flag: the changes are still only on screen.
    if (SaveOpenTemplate() && editBot_) editBot_->IsDirty(false);
}

void frmTemplates::lvwTemplates_DblClick()
{
    if (lvwTemplates->ListItems().Count() == 0) return;
    if (editBot_ && editBot_->IsDirty()) {
        if (!OfferToSave(ui::vbQuestion)) return;
        editBot_->IsDirty(false);
    }
    ui::ListItem* item = lvwTemplates->SelectedItem();
    if (!item) return;
    const QString id = IDOfKey(item->Key());
    try {
        // As stored now: another running copy of the program may have
        // changed it since the list was read.
        std::optional<StoredRow> row = StoredRow::Open(database(), StoredTemplate(), id.toLongLong(), accountID());
        if (!row) return;
        const QString entry = row->Stored(QStringLiteral("TemplateEntry")).asText();
        const db::Value back = row->Stored(QStringLiteral("BackColor"));
        // Its name as stored now too: the list was read when the window opened.
        item->SetText(row->Stored(QStringLiteral("TemplateCaption")).asText());
        open_ = std::move(row);
        openID_ = id;
        rtfEdit->SetTextRTF(entry);
        editBot_->DropUndoSnapshot();
        editBot_->CanEdit(true);
        SetEnabledStates(true);
        LoadToolbar(true);
        rtfEdit->SetBackColor(back.isNull() ? ui::kSystemWindow : static_cast<qint32>(back.toLong()));
    } catch (const std::exception& e) {
        logged("frmTemplates.lvwTemplates_DblClick", e);
    }
}

void frmTemplates::lvwTemplates_KeyUp(int keyCode, int)
{
    if (keyCode == ui::vbKeyF1 + 1 && lvwTemplates->SelectedItem()) lvwTemplates->StartLabelEdit();
}

void frmTemplates::lvwTemplates_AfterLabelEdit(int& cancel, QString& newString)
{
    // An edit the user abandoned renames nothing.
    if (newString.isNull()) return;
    ui::ListItem* item = lvwTemplates->SelectedItem();
    if (!item || newString == item->Text()) return;
    const QString id = IDOfKey(item->Key());
    const QString shownName = item->Text();
    const QString caption = QStringLiteral("TemplateCaption");
    const QString what = QStringLiteral("The template \"%1\"").arg(shownName);
    // The list keeps the stored name after a failure: the box holds the name
    // typed, so that it can be typed again.
    const QString notRenamed =
        QStringLiteral("The template was not renamed to \"%1\"; the list shows the name it has: ").arg(newString);
    // The other copy deleted the template: the list is read again.
    bool reread = false;
    const bool renamed = SaveOutcome::Closes(
        {6, QStringLiteral("frmTemplates.lvwTemplates_AfterLabelEdit"), notRenamed},
        [&] {
            // Renamed from the name the list shows: a name another running
            // copy of the program gave it since is not written over unasked.
            std::optional<StoredRow> row = StoredRow::Open(database(), StoredTemplate(), id.toLongLong(), accountID());
            if (!row) {
                // Another copy deleted it. The template open in the editor is
                // stored again under the new name, with the text it was opened
                // or last saved with (what was typed since stays to be saved);
                // any other is gone with its text, and leaves the list.
                if (id != openID_ || !open_) {
                    reread = true;
                    throw NumberedError(3021, QStringLiteral("%1 was deleted by another copy of Quillory, so it "
                                                             "could not be renamed.")
                                                  .arg(what));
                }
                open_->Seen(caption, shownName);
                const StoredRow::Saved saved = open_->Save(database(), {{caption, newString}}, what);
                // Under a new key: the list is read again.
                openID_ = QString::number(open_->Key());
                reread = true;
                return saved;
            }
            row->Seen(caption, shownName);
            const StoredRow::Saved saved = row->Save(database(), {{caption, newString}}, what);
            // The list shows the name kept: the other copy's where the user chose it.
            if (saved != StoredRow::Saved::NotSaved) newString = row->Stored(caption).asText();
            return saved;
        });
    if (renamed && !reread) return;
    // The list keeps the name stored: the rename failed, or the list is read
    // again with the template as it is stored now.
    cancel = 1;
    if (!reread) return;
    LoadTemplateNames();
    if (openID_.isEmpty()) return;
    try {
        lvwTemplates->SetSelectedItem(lvwTemplates->ListItems().Item(kKeyPrefix + openID_));
    } catch (const std::exception& e) {
        logged("frmTemplates.lvwTemplates_AfterLabelEdit", e);
    }
}
