// The list panels' date cells, and new items made of copied or dropped data.
#include "panels/ListPanel.h"

#include "core/ErrorSteps.h"
#include "core/modDeclarationsText.h"
#include "platform/db/Recordset.h"
#include "platform/os/DateText.h"

namespace {

constexpr long kAddFailed = 4;

} // namespace

QString ListPanel::DataToText(const ClipboardItems& data)
{
    static const QString kGap = QStringLiteral("\r\n\r\n");
    QString text;
    if (const auto* items = std::get_if<QStringList>(&data)) {
        for (const QString& item : *items) text += item + kGap;
    } else if (const auto* contacts = std::get_if<std::vector<ContactText>>(&data)) {
        for (const ContactText& contact : *contacts) {
            text += contact.Details + kGap;
            text += (contact.Description ? modDeclarations::StripRTF(*contact.Description) : QString()) + kGap;
        }
    } else if (const auto* rich = std::get_if<RichTextClip>(&data)) {
        text = modDeclarations::StripRTF(rich->rtf);
    } else {
        // Plain text (the clipboard's) is the item's text as it is.
        text = std::get<QString>(data);
    }
    return text;
}

QString ListPanel::ShortDateCell(const db::Recordset& rows, const QString& field)
{
    const db::Value value = rows.Fields(field);
    return value.isNull() ? QString() : os::shortDate(value.toDateTime().date());
}

void ListPanel::DoNewFromCopyDrop(const ClipboardItems& data)
{
    if (!rows_) return;
    bool added = false;
    // What was pasted or dropped is still where it came from when the row
    // cannot be stored: the user is told, and the list shows no new item.
    SaveOutcome::Closes(SaveReport(kAddFailed, "DoNewFromCopyDrop", NotAddedLead()), [&] {
        const QString text = DataToText(data);
        try {
            rows_->AddNew();
            if (!NewRow(*rows_, text)) {
                rows_->CancelUpdate();
                return StoredRow::Saved::Unchanged;
            }
            rows_->Update();
        } catch (...) {
            ErrorSteps::Quietly([this] { rows_->CancelUpdate(); });
            throw;
        }
        added = true;
        return StoredRow::Saved::Written;
    });
    if (added) GetData();
}

QString ListPanel::NotAddedLead()
{
    return QStringLiteral("No item was added; what was pasted or dropped is still where it came from: ");
}

ListPanelDescription DescribeListPanel(const QString& className, const QString& table, const QString& keyColumn,
                                       const QString& barName, long functionCode, const QString& layoutFile)
{
    ListPanelDescription d;
    d.className = className;
    d.table = table;
    d.keyColumn = keyColumn;
    d.barName = barName;
    d.functionCode = functionCode;
    d.layoutFile = layoutFile;
    return d;
}
