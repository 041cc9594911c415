#include "exchange/frmTemplates.h"

#include "core/ErrorInfo.h"
#include "core/Globals.h"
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

bool frmTemplates::SaveOpenTemplate()
{
    if (openID_.isEmpty()) return true;
    try {
        const QString caption = lvwTemplates->ListItems().Item(kKeyPrefix + openID_)->Text();
        database().execute(QStringLiteral("UPDATE TEMPLATES SET TemplateCaption = ?, TemplateEntry = ?, "
                                          "BackColor = ? WHERE TemplateID = ? AND UserID = ?"),
                           {caption, rtfEdit->TextRTF(), rtfEdit->BackColor(), openID_.toLongLong(), accountID()});
        return true;
    } catch (const std::exception& e) {
        shown(6, "frmTemplates.SaveTemplate", e);
    }
    return false;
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
        auto rows = gDBC ? gDBC->ExecuteQuery(QStringLiteral("SELECT TemplateEntry, BackColor FROM TEMPLATES "
                                                             "WHERE TemplateID = ? AND UserID = ?"),
                                              true, {id.toLongLong(), accountID()})
                         : nullptr;
        if (!rows || rows->IsEOF()) return;
        const QString entry = rows->Fields(QStringLiteral("TemplateEntry")).asText();
        const db::Value back = rows->Fields(QStringLiteral("BackColor"));
        rows.reset();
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
    try {
        database().execute(QStringLiteral("UPDATE TEMPLATES SET TemplateCaption = ? "
                                          "WHERE TemplateID = ? AND UserID = ?"),
                           {newString, IDOfKey(item->Key()).toLongLong(), accountID()});
    } catch (const std::exception& e) {
        cancel = 1;
        shown(6, "frmTemplates.lvwTemplates_AfterLabelEdit", e);
    }
}
