// The list panels' date cells, and new items made of copied or dropped data.
#include "panels/ListPanel.h"

#include "core/modDeclarationsText.h"
#include "platform/db/Recordset.h"
#include "platform/os/DateText.h"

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
    } else {
        text = modDeclarations::StripRTF(std::get<QString>(data));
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
    bool added = false;
    Logged("DoNewFromCopyDrop", [&] {
        if (!rows_) return;
        const QString text = DataToText(data);
        rows_->AddNew();
        if (!NewRow(*rows_, text)) {
            rows_->CancelUpdate();
            return;
        }
        rows_->Update();
        added = true;
    });
    if (added) GetData();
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
