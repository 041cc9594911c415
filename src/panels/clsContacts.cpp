// The contacts panel's list: its columns, and the contacts as labelled
// texts, print rows and readable custom fields.
#include "panels/clsContacts.h"

#include "core/modDeclarationsText.h"
#include "panels/ContactCustomFields.h"
#include "platform/db/Recordset.h"
#include "platform/os/DateText.h"
#include "platform/ui/ColumnHeader.h"
#include "platform/ui/ListItem.h"
#include "platform/ui/ListView.h"

#include <QDateTime>
#include <unordered_map>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// A field of the current row. The list reads every field of every row, so
// each name remembers its position, checked against the recordset's own
// field name before it is used.
db::Value fieldValue(const db::Recordset& rows, const char* name)
{
    // The map is keyed by the pointer, not by the characters behind it, so equal literals at
    // different addresses would merely get an entry each. It outlives any one recordset, so a
    // remembered position is just a hint that may belong to rows with another column order.
    static std::unordered_map<const char*, int> positions;
    const QLatin1StringView wanted(name);
    const auto known = positions.find(name);
    // The range test comes first so that FieldName is not asked for a position beyond this
    // recordset: a remembered 12 against rows of 5 fields falls through to the scan below.
    if (known != positions.end() && known->second < rows.FieldCount() &&
        rows.FieldName(known->second).compare(wanted, Qt::CaseInsensitive) == 0)
        return rows.Fields(known->second);
    for (int i = 0; i < rows.FieldCount(); ++i) {
        if (rows.FieldName(i).compare(wanted, Qt::CaseInsensitive) != 0) continue;
        // Overwrites a position that no longer fits, so the next read of this name from the same
        // kind of rows skips the scan.
        positions[name] = i;
        return rows.Fields(i);
    }
    // No field name matched, so the recordset's own lookup by name settles the result, and nothing
    // is remembered.
    return rows.Fields(QString::fromLatin1(name));
}

QString field(const db::Recordset& rows, const char* name) { return fieldValue(rows, name).asText(); }

// A date field as text, in the general date form; the zone is looked up
// once per cell, not once per part of the date.
QString dateCell(const db::Recordset& rows, const char* name)
{
    const db::Value value = fieldValue(rows, name);
    // A value of another kind, such as a date kept as text, is shown as it stands instead of being
    // forced into a date.
    if (value.kind() != db::Value::Kind::DateTime) return value.asText();
    const QDateTime when = value.toDateTime();
    // The same calendar date and clock time are relabelled as UTC, not converted: 14:30 stays
    // 14:30. UTC needs no time zone rules, which is what saves the lookups.
    return os::generalDate(QDateTime(when.date(), when.time(), Qt::UTC));
}

// Without blanks at either end (other white space stays).
QString trimBlanks(const QString& text)
{
    qsizetype from = 0;
    // The end is exclusive. For "  ab " the loops stop at from 2 and to 4, and two characters are
    // taken; for a text of blanks alone both meet at its length and the result is empty.
    qsizetype to = text.size();
    while (from < to && text.at(from) == QLatin1Char(' ')) ++from;
    while (to > from && text.at(to - 1) == QLatin1Char(' ')) --to;
    return text.mid(from, to - from);
}

// The labelled lines of a contact's text fields, in their order.
struct LabelledField {
    // Holds its own colon and blank, since ContactDetails puts the value directly behind it.
    const char* label;
    const char* field;
};
const LabelledField kLabelledTexts[] = {
    {"Address: ", "Address"},         {"Home Phone: ", "PhoneHome"}, {"Business Phone: ", "PhoneBusiness"},
    {"Mobile/PCS Phone: ", "PhoneMobile"}, {"Email 1: ", "Email1"},   {"Email 2: ", "Email2"},
    {"Email 3: ", "Email3"},          {"Website: ", "Website"},      {"Nickname: ", "NickName"},
};
// Kept apart from the texts because a date is left out when it is Null, whereas a text is left out
// when it is blank.
const LabelledField kLabelledDates[] = {{"Birthday: ", "BirthDay"}, {"Anniversary: ", "Anniversary"}};

} // namespace

// The description is needed before the base class exists, which works because ListDescription is
// static and uses no member.
clsContacts::clsContacts() : ListPanel(ListDescription()) {}

ListPanelDescription clsContacts::ListDescription()
{
    ListPanelDescription d = DescribeListPanel(QStringLiteral("clsContacts"), QStringLiteral("CONTACTS"), QStringLiteral("PersonalID"),
                                               QStringLiteral("abContacts"), 11, QStringLiteral("contact.tb"));
    // These helpers capture the bare pointer, and the readers they return run long after this
    // function ends. Pass string literals, which last as long as the program; a pointer into a
    // temporary string would dangle.
    const auto asStored = [](const char* name) { return [name](const db::Recordset& r) { return field(r, name); }; };
    const auto asDate = [](const char* name) { return [name](const db::Recordset& r) { return dateCell(r, name); }; };
    const auto trimmed = [](const char* name) {
        return [name](const db::Recordset& r) { return trimBlanks(field(r, name)); };
    };
    // The address is trimmed before its line breaks are replaced, so the trim does not reach
    // blanks which that replacement leaves at either end.
    d.columns = {
        {QStringLiteral("Full Name"), 0.2, ui::lvwColumnLeft, asStored("FullName")},
        {QStringLiteral("Address"), 0.3, 0,
         [](const db::Recordset& r) { return modDeclarations::LineBreaksToBlanks(trimBlanks(field(r, "Address"))); }},
        {QStringLiteral("Home Phone"), 0.2, 0, trimmed("PhoneHome")},
        {QStringLiteral("Business Phone"), 0.2, 0, trimmed("PhoneBusiness")},
        {QStringLiteral("Mobile/Pager"), 0.2, 0, trimmed("PhoneMobile")},
        {QStringLiteral("Fax"), 0.2, 0, trimmed("Fax")},
        {QStringLiteral("E-mail 1"), 0.2, 0, trimmed("Email1")},
        {QStringLiteral("E-mail 2"), 0.2, 0, trimmed("Email2")},
        {QStringLiteral("E-mail 3"), 0.2, 0, trimmed("Email3")},
        {QStringLiteral("Website"), 0.2, 0, trimmed("Website")},
        {QStringLiteral("Nickname"), 0.2, 0, trimmed("NickName")},
        {QStringLiteral("Birthday"), 0.2, 0, asDate("BirthDay")},
        {QStringLiteral("Anniversary"), 0.2, 0, asDate("Anniversary")},
        {QStringLiteral("Date Created"), 0.14, 0, asDate("DateCreated")},
        {QStringLiteral("Date Updated"), 0.14, 0, asDate("DateUpdated")},
    };
    d.icon = QStringLiteral("contacts");
    // The same function fills GetContactsArray, so a change to its layout shows in both places.
    d.selectedText = ContactDetails;
    // Headings and the values of printRow are matched by position, 17 of each. Adding, dropping or
    // moving one here needs the same change in the row built below.
    d.printHeadings = {QStringLiteral("Full Name"),     QStringLiteral("Address"),       QStringLiteral("Home Phone"),
                       QStringLiteral("Business Phone"), QStringLiteral("Mobile Phone"), QStringLiteral("Fax"),
                       QStringLiteral("Nickname"),      QStringLiteral("Birthday"),      QStringLiteral("Anniversary"),
                       QStringLiteral("Website"),       QStringLiteral("Email1"),        QStringLiteral("Email2"),
                       QStringLiteral("Email3"),        QStringLiteral("Custom Fields"), QStringLiteral("Date Created"),
                       QStringLiteral("Date Updated"),  QStringLiteral("Description")};
    d.printRichHeadings = {QStringLiteral("Description")};
    d.printRow = [](const db::Recordset& r) {
        std::vector<db::Value> row{fieldValue(r, "FullName")};
        // These are handed on as text, while the values pushed through fieldValue keep their
        // stored kind, so the two dates of a contact arrive differently: BirthDay as text,
        // Anniversary as stored.
        for (const char* name : {"Address", "PhoneHome", "PhoneBusiness", "PhoneMobile", "Fax", "NickName", "BirthDay"})
            row.emplace_back(field(r, name));
        row.push_back(fieldValue(r, "Anniversary"));
        for (const char* name : {"Website", "Email1", "Email2", "Email3"}) row.emplace_back(field(r, name));
        row.emplace_back(FormatCustomFields(field(r, "CustomFields")));
        row.push_back(fieldValue(r, "DateCreated"));
        row.push_back(fieldValue(r, "DateUpdated"));
        row.emplace_back(modDeclarations::CheckEmptyRTF(field(r, "Description")));
        return row;
    };
    // A copy starts outside the bin and without the plain text of its notes.
    d.pasteColumns = {QStringLiteral("UserID"),      QStringLiteral("FullName"),      QStringLiteral("Address"),
                      QStringLiteral("PhoneHome"),   QStringLiteral("PhoneBusiness"), QStringLiteral("Fax"),
                      QStringLiteral("NickName"),    QStringLiteral("BirthDay"),      QStringLiteral("Anniversary"),
                      QStringLiteral("Description"), QStringLiteral("PhoneMobile"),   QStringLiteral("CustomFields"),
                      QStringLiteral("BackColor"),   QStringLiteral("Website"),       QStringLiteral("Email1"),
                      QStringLiteral("Email2"),      QStringLiteral("Email3"),        QStringLiteral("DateCreated"),
                      QStringLiteral("DateUpdated")};
    d.saveAsType = 7;
    d.upperCaseDispatch = false;
    d.widthOfWelcomeText = true;
    d.binNoticePerRow = true;
    d.deletedOnTheDay = true;
    d.deleteFailureCode = 7;
    d.readFailureCode = 3;
    d.procedureNames = {{QStringLiteral("ItemClick"), QStringLiteral("lvwContacts_ItemClick")},
                        {QStringLiteral("CreateIcons"), QStringLiteral("FillControls")},
                        {QStringLiteral("DoProps"), QStringLiteral("DoEdit")}};
    return d;
}

void clsContacts::MyInitialize()
{
    // The main window must have set both pointers by now, and they are handed to the base class
    // before its own set-up runs.
    Attach(lvwContacts, abContacts);
    ListPanel::MyInitialize();
}

QString clsContacts::ContactDetails(const db::Recordset& rows)
{
    // Written even when the name is empty, unlike the lines that follow.
    QString text = QStringLiteral("Full Name: ") + field(rows, "FullName") + kCrLf;
    for (const LabelledField& line : kLabelledTexts) {
        const QString value = field(rows, line.field);
        // The trim only decides whether the line appears; the value itself is added untrimmed, so
        // an address keeps its inner and outer spacing.
        if (!trimBlanks(value).isEmpty()) text += QString::fromLatin1(line.label) + value + kCrLf;
    }
    for (const LabelledField& line : kLabelledDates) {
        const db::Value value = fieldValue(rows, line.field);
        if (!value.isNull()) text += QString::fromLatin1(line.label) + value.asText() + kCrLf;
    }
    const db::Value custom = fieldValue(rows, "CustomFields");
    // No line break is added here, as each custom item already ends with its own.
    if (!custom.isNull()) text += FormatCustomFields(custom.asText());
    // Ends without a line break, so that the notes can follow on the same line.
    return text + QStringLiteral("Notes: ");
}

QString clsContacts::FormatCustomFields(const QString& text)
{
    // Items are read as the editor reads them, so a "|" in a definition
    // prints as written.
    QString lines;
    // An item with caption "Car" and definition "red" becomes "Car:   red" and a line break; a
    // text that yields no items gives an empty result.
    for (const ContactCustomFields::CustomField& item : ContactCustomFields::LoadCustomFields(text))
        lines += item.Caption + QStringLiteral(":   ") + item.Definition + kCrLf;
    return lines;
}

std::vector<ContactText> clsContacts::GetContactsArray()
{
    std::vector<ContactText> contacts;
    ui::ListView* list = List();
    if (!list) return contacts;
    const int count = list->ListItems().Count();
    // List items are counted from 1, so the last index is the count itself.
    for (int i = 1; i <= count; ++i) {
        // Each item has its own logged step, and a return inside it ends the work on that item
        // alone, not the loop.
        Logged("GetContactsArray", [&] {
            ui::ListItem* item = list->ListItems().Item(i);
            if (!item->Selected()) return;
            // The entry is added before the row is looked for; this order is what keeps an empty
            // place for a contact whose row is gone.
            contacts.emplace_back();
            if (!FindRow(*item)) return;
            // Reads the current row, so it depends on the FindRow call just before it.
            contacts.back().Details = ContactDetails(*Rows());
            contacts.back().Description = field(*Rows(), "Description");
        });
    }
    return contacts;
}
