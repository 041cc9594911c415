#include "panels/clsPublic.h"

#include "core/ErrorInfo.h"
#include "core/Globals.h"
#include "core/clsDBC.h"
#include "core/clsErrors.h"
#include "core/clsUserOptions.h"
#include "platform/os/DateText.h"
#include "platform/ui/ListItems.h"
#include "platform/ui/ListView.h"
#include "platform/ui/RichTextBox.h"

namespace {

// The date and time a value stands for, or Null when it is none. Texts are
// read in the stored, the general and the short date forms.
db::Value dateOf(const db::Value& value)
{
    if (value.kind() == db::Value::Kind::DateTime) return value;
    if (value.kind() != db::Value::Kind::Text) return db::Value();
    if (auto when = os::parseDateText(value.toText().trimmed())) return db::Value(*when);
    return db::Value();
}

} // namespace

void clsPublic::MyInitialize() { RefreshData(); }

void clsPublic::RefreshData()
{
    if (lvwPublic) lvwPublic->ListItems().Clear();
    if (rtfPublic) rtfPublic->Clear();
}

bool clsPublic::DataPresent() const { return lvwPublic && lvwPublic->ListItems().Count() > 0; }

void clsPublic::NavigateTo(long) {}

QString clsPublic::OutputText() const { return rtfPublic ? rtfPublic->TextRTF() : QString(); }

void clsPublic::AddManualEntry(const QString& richText, const db::Value& date)
{
    try {
        if (!gDBC || !gDBC->Database()) throw NumberedError(91, QStringLiteral("The database is not open."));
        if (!gUserOptions) throw NumberedError(91, QStringLiteral("No account is logged in."));
        // The plain text as the rich text reads in a fresh box.
        ui::RichTextBox box;
        box.SetSelRTF(richText);
        gDBC->Database()->execute(QStringLiteral("INSERT INTO PUBLIC_DIARY (UserID, DiaryEntry, CleanText, "
                                                 "DateCreated) VALUES (?, ?, ?, ?)"),
                                  {gUserOptions->UserID(), richText, box.Text(), dateOf(date)});
    } catch (const std::exception& e) {
        if (gErrors)
            gErrors->ErrorRaise(4, QStringLiteral("clsPublic.AddManualEntry"),
                                QStringLiteral("There was an error copying the selection to the Public Journal: ") +
                                    ErrorInfo::from(e).description,
                                false, ErrorInfo::from(e));
    }
    RefreshData();
}
