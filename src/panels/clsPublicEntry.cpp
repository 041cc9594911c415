// A new public diary entry made of a rich text, item texts or contacts.
#include "panels/clsPublic.h"

#include "core/ErrorInfo.h"
#include "core/ErrorSteps.h"
#include "core/Globals.h"
#include "core/clsDBC.h"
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
    if (const auto* rich = std::get_if<RichTextClip>(&entry)) {
        box.SetSelRTF(rich->rtf);
        out.rich = rich->rtf;
        out.plain = box.Text();
        return out;
    }
    if (const auto* text = std::get_if<QString>(&entry)) {
        box.SetSelText(*text);
    } else if (const auto* items = std::get_if<QStringList>(&entry)) {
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

// Builds the entry in the hidden conversion box and adds its row; its key.
long store(const ClipboardItems& entry, const db::Value& date)
{
    // A box left loaded by another use may hold text: start afresh.
    if (frmRTF* left = ui::loadedInstance<frmRTF>()) left->Unload();
    return addRow(build(entry, *ui::defaultInstance<frmRTF>().rtfUse), date);
}

} // namespace

void clsPublic::AddManualEntry(const ClipboardItems& entry, const db::Value& date)
{
    static const QString lead = QStringLiteral("There was an error copying the selection to the Public Journal: ");
    Shown(kAddFailed, "AddManualEntry", lead, [&] { AddEntry(entry, date); });
}

void clsPublic::AddEntry(const ClipboardItems& entry, const db::Value& date)
{
    std::optional<long> added;
    std::exception_ptr failure;
    try {
        added = store(entry, date);
    } catch (...) {
        failure = std::current_exception();
    }
    // Once the row is stored, a list that cannot be read again is no
    // failure of the add.
    if (added) ErrorSteps::Logged("clsPublic.RefreshData", [&] { RefreshData(added); });
    ErrorSteps::Quietly([] {
        if (frmRTF* form = ui::loadedInstance<frmRTF>()) form->Unload();
    });
    ErrorSteps::Quietly([this] {
        if (lvwPublic) modDeclarations::EnableEditTools(DataPresent());
    });
    if (failure) std::rethrow_exception(failure);
}
