// The safe panel's entries: the entry dialog in both modes, what its OK
// writes, new entries of pasted or dropped text and the bar's own tools.
#include "panels/clsHoardbox.h"

#include "accounts/SafeKey.h"
#include "core/ErrorInfo.h"
#include "core/Globals.h"
#include "core/clsErrors.h"
#include "core/clsUserOptions.h"
#include "core/modDeclarationsText.h"
#include "core/modGen.h"
#include "panels/frmNewSafe.h"
#include "platform/db/Recordset.h"
#include "platform/os/Clock.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/ListItem.h"
#include "platform/ui/ScreenPointer.h"

namespace {

constexpr int kPastedCaptionLength = 25;
constexpr int kPastedInfoLength = 255;
constexpr long kAddFailed = 4;
constexpr long kUpdateFailed = 6;

QString today() { return modDeclarations::FormatGeneralDate(db::Value(os::Clock::now().date())); }

qint32 account() { return gUserOptions ? static_cast<qint32>(gUserOptions->UserID()) : 0; }

void report(long code, const char* procedure, const std::exception& e)
{
    if (gErrors)
        gErrors->ErrorRaise(code, QStringLiteral("clsHoardbox.") + QLatin1String(procedure), QString(), false,
                            ErrorInfo::from(e));
}

} // namespace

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

void clsHoardbox::DoNew()
{
    ui::setScreenPointer(ui::Pointer::Hourglass);
    // A locked safe takes no new entries: nothing typed would be kept.
    if (!SafeOpenForNew()) {
        ui::setScreenPointer(ui::Pointer::Default);
        return;
    }
    try {
        frmNewSafe& dialog = ui::defaultInstance<frmNewSafe>();
        dialog.SafePanel = this;
        dialog.SetMode(frmNewSafe::ModeAdd);
        dialog.Show(ui::vbModal);
        modGen::ResetBarHooks();
    } catch (...) {
    }
    GetData();
    ui::setScreenPointer(ui::Pointer::Default);
}

void clsHoardbox::DoProps()
{
    if (!DataPresent()) return;
    ui::ListItem* item = SelectedItemWithRow();
    ui::setScreenPointer(ui::Pointer::Default);
    if (!item) return;
    const SafeKey::Opened details =
        SafeKey::Read(static_cast<qint32>(Rows()->Fields(QStringLiteral("UserID")).toLong()),
                      Rows()->Fields(QStringLiteral("Info")));
    // An entry that cannot be read is never opened, so nothing can be
    // written over it.
    if (details.state == SafeKey::Reading::Locked || details.state == SafeKey::Reading::Damaged) {
        ui::MsgBox(QStringLiteral("The details of this entry cannot be read. The entry was left as it is."),
                   ui::vbExclamation | ui::vbOKOnly);
        return;
    }
    editingID_ = item->Tag();
    const QString caption = Rows()->Fields(QStringLiteral("Caption")).asText();
    Logged("DoEdit", [&] {
        frmNewSafe& dialog = ui::defaultInstance<frmNewSafe>();
        dialog.What = caption;
        dialog.Data = details.text;
        dialog.SafePanel = this;
        dialog.SetMode(frmNewSafe::ModeEdit);
        dialog.Show(ui::vbModal);
    });
    Logged("DoEdit", [] { modGen::ResetBarHooks(); });
    editingID_.clear();
}

void clsHoardbox::AddSafe(const QString& psLabel, const QString& psData)
{
    try {
        const db::Value sealed = SafeKey::Seal(account(), psData);
        WriteRow(true, [&](db::Recordset& rows) {
            rows.Fields(QStringLiteral("UserID")) = static_cast<qint64>(account());
            rows.Fields(QStringLiteral("Caption")) = psLabel;
            rows.Fields(QStringLiteral("Info")) = sealed;
            rows.Fields(QStringLiteral("DateCreated")) = today();
            rows.Fields(QStringLiteral("DateUpdated")) = today();
        });
    } catch (const std::exception& e) {
        report(kAddFailed, "AddSafe", e);
    }
    GetData();
}

void clsHoardbox::EditSafe(const QString& psLabel, const QString& psData)
{
    try {
        // Only the entry the dialog was opened on; nothing when it is gone.
        if (editingID_.isEmpty() || !FindRowOfTag(editingID_)) return;
        const db::Value sealed = SafeKey::Seal(account(), psData);
        WriteRow(false, [&](db::Recordset& rows) {
            rows.Fields(QStringLiteral("Caption")) = psLabel;
            rows.Fields(QStringLiteral("Info")) = sealed;
            rows.Fields(QStringLiteral("DateUpdated")) = today();
        });
    } catch (const std::exception& e) {
        report(kUpdateFailed, "EditSafe", e);
    }
    GetData();
}

bool clsHoardbox::NewRow(db::Recordset& rows, const QString& text)
{
    if (!gUserOptions || !SafeOpenForNew()) return false;
    rows.Fields(QStringLiteral("UserID")) = static_cast<qint64>(account());
    rows.Fields(QStringLiteral("Caption")) = text.left(kPastedCaptionLength);
    rows.Fields(QStringLiteral("Info")) = SafeKey::Seal(account(), text.left(kPastedInfoLength));
    rows.Fields(QStringLiteral("DateCreated")) = today();
    rows.Fields(QStringLiteral("DateUpdated")) = today();
    return true;
}
