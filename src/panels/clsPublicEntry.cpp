// A new public diary entry made of a rich text, item texts or contacts.
#include "panels/clsPublic.h"

#include "core/EndRecovery.h"
#include "core/ErrorInfo.h"
#include "core/ErrorSteps.h"
#include "core/Globals.h"
#include "core/clsDBC.h"
#include "core/clsErrors.h"
#include "core/clsUserOptions.h"
#include "core/modDeclarationsEdit.h"
#include "core/modDeclarationsText.h"
#include "editor/frmRTF.h"
#include "platform/db/Recordset.h"
#include "platform/os/DateText.h"
#include "platform/ui/RichTextBox.h"

namespace {

constexpr long kAddFailed = 4;
const QString kBreaks = QStringLiteral("\r\n\r\n");

// The date and time a value stands for, or Null when it is none. Texts are
// read in the stored, the general and the short date forms.
db::Value dateOf(const db::Value& value)
{
    if (value.kind() == db::Value::Kind::DateTime) return value;
    if (value.kind() != db::Value::Kind::Text) return db::Value();
    if (auto when = os::parseDateText(value.toText().trimmed())) return db::Value(*when);
    return db::Value();
}

struct EntryText {
    QString rich;
    QString plain;
};

// The entry built in the hidden conversion box, which starts empty in the
// account's "Normal" style.
EntryText build(const ClipboardItems& entry, ui::RichTextBox& box)
{
    EntryText out;
    if (const auto* text = std::get_if<QString>(&entry)) {
        box.SetSelRTF(*text);
        out.rich = *text;
        out.plain = box.Text();
        return out;
    }
    if (const auto* items = std::get_if<QStringList>(&entry)) {
        for (const QString& item : *items) {
            box.SetSelProtected(false);
            box.SetSelText(item + kBreaks);
            box.SetSelText(kBreaks);
        }
    } else {
        for (const ContactText& contact : std::get<std::vector<ContactText>>(entry)) {
            box.SetSelProtected(false);
            box.SetSelText(contact.Details + kBreaks);
            if (contact.Description) box.SetSelRTF(*contact.Description);
            box.SetSelText(kBreaks);
        }
    }
    out.plain = box.Text();
    out.rich = box.TextRTF();
    return out;
}

// Adds the entry as the logged-in account's, on `date` when that is a date;
// its key.
long addRow(const EntryText& text, const db::Value& date)
{
    if (!gDBC || !gDBC->Database()) throw NumberedError(91, QStringLiteral("The database is not open."));
    if (!gUserOptions) throw NumberedError(91, QStringLiteral("No account is logged in."));
    // No row is read: the recordset only adds one.
    auto rows = gDBC->Database()->openRecordset(QStringLiteral("SELECT * FROM PUBLIC_DIARY WHERE 0 = 1"),
                                                db::RecordsetKind::Dynaset);
    rows->AddNew();
    rows->Fields(QStringLiteral("UserID")) = static_cast<qint64>(gUserOptions->UserID());
    const db::Value when = dateOf(date);
    if (!when.isNull()) rows->Fields(QStringLiteral("DateCreated")) = modDeclarations::FormatGeneralDate(when);
    rows->Fields(QStringLiteral("DiaryEntry")) = text.rich;
    rows->Fields(QStringLiteral("CleanText")) = text.plain;
    rows->Update();
    const auto added = static_cast<long>(rows->LastAddedKey());
    rows->Close();
    return added;
}

} // namespace

void clsPublic::AddManualEntry(const ClipboardItems& entry, const db::Value& date)
{
    static const QString lead = QStringLiteral("There was an error copying the selection to the Public Journal: ");
    EntryText text;
    bool built = false;
    Shown(kAddFailed, "AddManualEntry", lead, [&] {
        // A box left loaded by another use may hold text: start afresh.
        if (frmRTF* left = ui::loadedInstance<frmRTF>()) left->Unload();
        text = build(entry, *ui::defaultInstance<frmRTF>().rtfUse);
        built = true;
    });
    std::optional<long> added;
    try {
        if (built) added = addRow(text, date);
    } catch (const std::exception& e) {
        // The dialog the text was typed in has closed: what could not be
        // added goes to a recovery file before the user is told, so that it
        // outlasts the box whatever ends the program meanwhile.
        const ErrorInfo info = ErrorInfo::from(e);
        QString where;
        ErrorSteps::Quietly([&] {
            EndRecovery::ForAFailedSave failed;
            EndRecovery::KeepAside(QStringLiteral("The entry for the Public Diary was not saved: ") + info.description,
                                   {{QStringLiteral("Public Diary"), QString(), text.rich}}, &where);
        });
        if (gErrors)
            gErrors->ErrorRaise(kAddFailed, QStringLiteral("clsPublic.AddManualEntry"),
                                lead + info.description + QStringLiteral("\n\n") + where, false, info);
    }
    if (added) RefreshData(added);
    ErrorSteps::Quietly([] {
        if (frmRTF* form = ui::loadedInstance<frmRTF>()) form->Unload();
    });
    ErrorSteps::Quietly([this] {
        if (lvwPublic) modDeclarations::EnableEditTools(DataPresent());
    });
}
