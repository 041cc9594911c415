// The safe panel's list: its description, the masked details, and the
// copy, print and file texts with the details that can be read.
#include "panels/clsHoardbox.h"

#include "accounts/SafeKey.h"
#include "core/modDeclarationsText.h"
#include "platform/db/Recordset.h"
#include "platform/ui/Interaction.h"
#include "platform/ui/ListView.h"

namespace {

// Entries whose details a copy, print or file left out since the panel
// last said so.
int gLeftOut = 0;

// The key is chosen by the UserID stored in the row itself, not by the account logged in.
SafeKey::Opened detailsOf(const db::Recordset& rows)
{
    return SafeKey::Read(static_cast<qint32>(rows.Fields(QStringLiteral("UserID")).toLong()),
                         rows.Fields(QStringLiteral("Info")));
}

// The details of the current row, or no value when it has none or they
// cannot be read (counted as left out).
std::optional<QString> readableDetails(const db::Recordset& rows)
{
    // Three outcomes: clear details are returned, a row with no details gives no value and is not
    // counted, and in any other state the row gives no value and adds one to gLeftOut.
    const SafeKey::Opened opened = detailsOf(rows);
    if (opened.state == SafeKey::Reading::Clear) return opened.text;
    if (opened.state != SafeKey::Reading::Null) ++gLeftOut;
    return std::nullopt;
}

QString dateTimeCell(const db::Recordset& rows, const QString& field) { return rows.Fields(field).asText(); }

} // namespace

// The same eight characters whatever the details hold, so the list does not give away how long
// they are.
const QString clsHoardbox::kMask = QStringLiteral("********");

clsHoardbox::clsHoardbox() : ListPanel(ListDescription()) {}

void clsHoardbox::MyInitialize()
{
    // The main window must have set both controls by now; they are attached before the shared
    // set-up, which works on the panel's list and bar.
    Attach(lvwSafe, abHBox);
    ListPanel::MyInitialize();
}

// The base class builds the texts by calling the description's selectedText for the rows, and that
// raises gLeftOut. Setting it to 0 first keeps the report to this one call.
std::optional<QStringList> clsHoardbox::GetSelectedItemsArray()
{
    gLeftOut = 0;
    std::optional<QStringList> texts = ListPanel::GetSelectedItemsArray();
    ReportLeftOut();
    return texts;
}

// Works like GetSelectedItemsArray, with printRow doing the counting. The report comes after the
// rows are complete, so the user gets one message with the total and not one for each entry.
std::optional<ListPanel::PrintRows> clsHoardbox::PrintOutputArray(bool allItems)
{
    gLeftOut = 0;
    std::optional<PrintRows> rows = ListPanel::PrintOutputArray(allItems);
    ReportLeftOut();
    return rows;
}

void clsHoardbox::ReportLeftOut()
{
    // The count is taken and set to 0 before the message opens, so nothing counted while it is on
    // screen is mixed with what it reports.
    const int count = gLeftOut;
    gLeftOut = 0;
    if (count == 0) return;
    ui::MsgBox(count == 1 ? QStringLiteral("The details of one entry cannot be read and were left out.")
                          : QStringLiteral("The details of %1 entries cannot be read and were left out.").arg(count),
               ui::vbExclamation | ui::vbOKOnly);
}

ListPanelDescription clsHoardbox::ListDescription()
{
    ListPanelDescription d = DescribeListPanel(QStringLiteral("clsHoardbox"), QStringLiteral("HBox"), QStringLiteral("EntryID"),
                                               QStringLiteral("abHBox"), 3, QStringLiteral("safe.tb"));
    d.columns = {
        {QStringLiteral("Name"), 0.23, ui::lvwColumnLeft,
         [](const db::Recordset& r) {
             return modDeclarations::LineBreaksToBlanks(r.Fields(QStringLiteral("Caption")).asText());
         }},
        // The secret never shows in the list.
        {QStringLiteral("Details"), 0.45, ui::lvwColumnLeft,
         [](const db::Recordset& r) { return r.Fields(QStringLiteral("Info")).isNull() ? QString() : kMask; }},
        {QStringLiteral("Date Created"), 0.14, ui::lvwColumnLeft,
         [](const db::Recordset& r) { return dateTimeCell(r, QStringLiteral("DateCreated")); }},
        {QStringLiteral("Date Updated"), 0.14, ui::lvwColumnLeft,
         [](const db::Recordset& r) { return dateTimeCell(r, QStringLiteral("DateUpdated")); }},
    };
    d.icon = QStringLiteral("lock");
    // An entry "Bank" with details "1234" gives "Name: Bank", a line break, "Details: 1234" and
    // two more breaks, which leave a blank line before the next entry. Unreadable or absent
    // details leave the label with nothing after it.
    d.selectedText = [](const db::Recordset& r) {
        static const QString kBreak = QStringLiteral("\r\n");
        QString text = QStringLiteral("Name: ") + r.Fields(QStringLiteral("Caption")).asText() + kBreak +
                       QStringLiteral("Details: ");
        if (std::optional<QString> details = readableDetails(r)) {
            text += *details;
            // Clears the separate readable copy as soon as it has been joined to the text; the
            // returned text still holds the details.
            SafeKey::WipeText(*details);
        }
        return text + kBreak + kBreak;
    };
    // The order has to match the values printRow returns: caption, created, updated, details.
    d.printHeadings = {QStringLiteral("Caption"), QStringLiteral("Date Created"), QStringLiteral("Date Updated"),
                       QStringLiteral("Info")};
    d.printRow = [](const db::Recordset& r) {
        // Details that are absent or unreadable become an empty value and not a shorter row, so
        // each row keeps four values under the four headings.
        const std::optional<QString> details = readableDetails(r);
        return std::vector<db::Value>{r.Fields(QStringLiteral("Caption")), r.Fields(QStringLiteral("DateCreated")),
                                      r.Fields(QStringLiteral("DateUpdated")),
                                      details ? db::Value(*details) : db::Value()};
    };
    // Copies keep the stored (enciphered) details: they stay the account's.
    d.pasteColumns = {QStringLiteral("UserID"), QStringLiteral("Caption"), QStringLiteral("Info"),
                      QStringLiteral("DateCreated"), QStringLiteral("DateUpdated")};
    d.upperCaseDispatch = false;
    d.privateSaveAs = true;
    d.binNoticePerRow = true;
    d.deletedOnTheDay = true;
    d.deleteFailureCode = 7;
    d.readFailureCode = 3;
    return d;
}
