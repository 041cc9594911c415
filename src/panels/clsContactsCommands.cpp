// The contacts panel's commands: new contacts and a contact's properties
// through the contact editor, and the writing of contacts into their rows.
#include "panels/clsContacts.h"

#include "core/ErrorInfo.h"
#include "core/ErrorSteps.h"
#include "core/Globals.h"
#include "core/SaveOutcome.h"
#include "core/clsDBC.h"
#include "core/clsErrors.h"
#include "core/clsUserOptions.h"
#include "core/modDeclarationsEdit.h"
#include "core/modDeclarationsText.h"
#include "core/modGen.h"
#include "panels/clsContact.h"
#include "panels/clsContactsCollection.h"
#include "panels/frmContact.h"
#include "platform/db/Recordset.h"
#include "platform/os/Clock.h"
#include "platform/ui/CommandBar.h"
#include "platform/ui/CommandBarTool.h"
#include "platform/ui/ListItem.h"
#include "platform/ui/ListView.h"
#include "platform/ui/ScreenPointer.h"

#include <QDate>
#include <QDateTime>

namespace {

constexpr long kAddFailed = 4;
constexpr long kDeleteFailed = 7;
constexpr long kUpdateFailed = 5;
constexpr long kObjectNotSet = 91;
constexpr int kNewContacts = 1;
constexpr int kContactProperties = 2;

// Today at midnight, as the rows store it.
QString today() { return modDeclarations::FormatGeneralDate(db::Value(os::Clock::now().date())); }

// A contact's date as a date column takes it: Null for none or for a text
// that names no date.
db::Value storedDate(const QVariant& value)
{
    if (clsContact::IsNull(value)) return db::Value();
    if (value.metaType() == QMetaType::fromType<QDate>()) return db::Value(value.toDate());
    if (value.metaType() == QMetaType::fromType<QDateTime>()) return db::Value(value.toDateTime());
    return modDeclarations::DateToSQLText(db::Value(value.toString()));
}

// A stored date as the contact keeps it: a date, or Null.
QVariant contactDate(const db::Value& value)
{
    if (value.isNull()) return clsContact::Null();
    const QDateTime when = value.toDateTime();
    return when.time() == QTime(0, 0) ? QVariant(when.date()) : QVariant(when);
}

} // namespace

bool clsContacts::OwnTool(const QString& key)
{
    if (key == QLatin1String("mnuNew"))
        DoNew();
    else if (key == QLatin1String("mnuDelete"))
        DoDelete();
    else if (key == QLatin1String("mnuProperties"))
        DoProps();
    else
        return false;
    return true;
}

void clsContacts::AfterDelete()
{
    Told(kDeleteFailed, [this] { modDeclarations::EnableEditTools(DataPresent()); });
}

void clsContacts::CanEdit(bool enabled)
{
    ErrorSteps::Quietly([&] {
        if (!Bar()) return;
        for (const char* name : {"mnuDelete", "mnuProperties"})
            if (ui::CommandBarTool* tool = Bar()->FindTool(QString::fromLatin1(name))) tool->SetEnabled(enabled);
    });
}

void clsContacts::DoNew()
{
    frmContact& editor = ui::defaultInstance<frmContact>();
    Told(kAddFailed, [&] {
        editor.SetMode(kNewContacts);
        // Each contact is stored as soon as OK accepts it, while the editor
        // is open: closing it afterwards, in whatever way, loses none, and
        // one that could not be stored stays in it.
        editor.StoreAcceptedWith([this](const clsContact& contact) { return AddRecord(contact); });
        editor.Show(ui::vbModal);
    });
    Told(kAddFailed, [&] { editor.StoreAcceptedWith({}); });
    Told(kAddFailed, [] { modGen::ResetBarHooks(); });
    Told(kAddFailed, [&] {
        // Whatever the editor still holds (nothing, once each contact was
        // stored at its OK).
        if (clsContactsCollection* results = editor.ResultsCollectionGet(); results && results->Count() > 0)
            for (const clsContactsCollection::ContactPtr& contact : *results) AddRecord(*contact);
    });
    Told(kAddFailed, [&] { editor.ResultsClear(); });
    Told(kAddFailed, [this] { modDeclarations::EnableEditTools(DataPresent()); });
    ui::setScreenPointer(ui::Pointer::Default);
}

void clsContacts::DoProps()
{
    ui::ListView* list = List();
    if (!list || list->ListItems().Count() == 0) return;
    ui::ListItem* item = list->SelectedItem();
    // Nothing selected: no contact to show, nothing to write.
    if (!item) return;
    std::optional<StoredRow> row = OpenStored("DoProps", StoredContact(), *item);
    if (!row) {
        // The row is gone: the editor does not open on an empty contact.
        Logged("DoProps", [] {
            throw NumberedError(kUpdateFailed, clsErrors::GetErrorDescription(kUpdateFailed));
        });
        return;
    }
    clsContact contact;
    Logged("DoProps", [&] { LoadContact([&](const char* name) { return row->Stored(QString::fromLatin1(name)); }, contact); });
    frmContact& editor = ui::defaultInstance<frmContact>();
    Logged("DoProps", [&] {
        editor.SetMode(kContactProperties);
        editor.CurrentContactObject(contact);
        // The change is stored at OK, while the editor is open: one that
        // could not be stored keeps it open, with the change on screen.
        editor.StoreAcceptedWith([&](const clsContact& edited) { return UpdateRecord(edited, *row); });
        editor.Show(ui::vbModal);
    });
    Logged("DoProps", [&] { editor.StoreAcceptedWith({}); });
    Logged("DoProps", [] { modGen::ResetBarHooks(); });
    // The editor keeps its results until cleared: an edit never reaches a
    // later use of it.
    Logged("DoProps", [&] { editor.ResultsClear(); });
}

const StoredRow::Table& clsContacts::StoredContact()
{
    const auto own = [](const char* column, const char* label) {
        return StoredRow::Field{QString::fromLatin1(column), QString::fromLatin1(label), {}};
    };
    static const StoredRow::Table table{
        QStringLiteral("CONTACTS"),
        QStringLiteral("PersonalID"),
        QStringLiteral("UserID"),
        {own("FullName", "Full Name"), own("Address", "Address"), own("PhoneHome", "Home Phone"),
         own("PhoneBusiness", "Business Phone"), own("PhoneMobile", "Mobile Phone"), own("Fax", "Fax"),
         own("Email1", "E-mail 1"), own("Email2", "E-mail 2"), own("Email3", "E-mail 3"), own("Website", "Website"),
         own("NickName", "Nickname"), own("BirthDay", "Birthday"), own("Anniversary", "Anniversary"),
         {QStringLiteral("Description"), QStringLiteral("Notes"), {}, true}, {QStringLiteral("CleanText"), {}, QStringLiteral("Description")},
         own("CustomFields", "Custom Fields"), {QStringLiteral("BackColor"), {}, QStringLiteral("Description")},
         // Read only, to date a row that has no date of its making.
         {QStringLiteral("DateCreated"), {}, {}}},
        QStringLiteral("Contacts")};
    return table;
}

void clsContacts::LoadContact(const std::function<db::Value(const char*)>& field, clsContact& contact)
{
    const auto text = [&](const char* name) { return field(name).asText(); };
    contact.FullName(text("FullName"));
    contact.Address(text("Address"));
    contact.PhoneHome(text("PhoneHome"));
    contact.PhoneBusiness(text("PhoneBusiness"));
    contact.PhoneMobile(text("PhoneMobile"));
    contact.Fax(text("Fax"));
    contact.Email1(text("Email1"));
    contact.Email2(text("Email2"));
    contact.Email3(text("Email3"));
    contact.Website(text("Website"));
    contact.NickName(text("NickName"));
    contact.Birthday(contactDate(field("BirthDay")));
    contact.Anniversary(contactDate(field("Anniversary")));
    contact.Description(text("Description"));
    contact.CustomFields(text("CustomFields"));
    const db::Value back = field("BackColor");
    contact.BackColor(back.isNull() ? 0 : static_cast<long>(back.toLong()));
}

StoredRow::Values clsContacts::ContactValues(const clsContact& contact)
{
    return {{QStringLiteral("FullName"), contact.FullName()},
            {QStringLiteral("Address"), contact.Address()},
            {QStringLiteral("PhoneHome"), contact.PhoneHome()},
            {QStringLiteral("PhoneBusiness"), contact.PhoneBusiness()},
            {QStringLiteral("PhoneMobile"), contact.PhoneMobile()},
            {QStringLiteral("Fax"), contact.Fax()},
            {QStringLiteral("Email1"), contact.Email1()},
            {QStringLiteral("Email2"), contact.Email2()},
            {QStringLiteral("Email3"), contact.Email3()},
            {QStringLiteral("Website"), contact.Website()},
            {QStringLiteral("NickName"), contact.NickName()},
            {QStringLiteral("BirthDay"), storedDate(contact.Birthday())},
            {QStringLiteral("Anniversary"), storedDate(contact.Anniversary())},
            {QStringLiteral("Description"), contact.Description()},
            {QStringLiteral("CleanText"), contact.CleanText()},
            {QStringLiteral("CustomFields"), contact.CustomFields()},
            {QStringLiteral("BackColor"), static_cast<qint64>(contact.BackColor())}};
}

void clsContacts::WriteContact(db::Recordset& rows, const clsContact& contact)
{
    for (const auto& [column, value] : ContactValues(contact)) rows.Fields(column) = value;
}

bool clsContacts::AddRecord(const clsContact& contact)
{
    const bool added = SaveOutcome::Closes(
        SaveReport(kAddFailed, "AddRecord", QStringLiteral("The contact was not added; it is still in the window: ")),
        [&] {
            if (!gUserOptions) throw NumberedError(kObjectNotSet, QStringLiteral("Object variable not set"));
            const long user = gUserOptions->UserID();
            WriteRow(true, [&](db::Recordset& rows) {
                rows.Fields(QStringLiteral("UserID")) = user;
                WriteContact(rows, contact);
                rows.Fields(QStringLiteral("DateCreated")) = today();
                rows.Fields(QStringLiteral("DateUpdated")) = today();
            });
            return StoredRow::Saved::Written;
        });
    GetData();
    return added;
}

bool clsContacts::UpdateRecord(const clsContact& contact, StoredRow& row)
{
    const bool stored = SaveOutcome::Closes(
        SaveReport(kUpdateFailed, "UpdateRecord",
                   QStringLiteral("The contact was not saved; your changes are still in the window: ")),
        [&] {
            StoredRow::Values fields = ContactValues(contact);
            // A row without a creation date gets today's.
            StoredRow::Values always{{QStringLiteral("DateUpdated"), today()}};
            if (row.Stored(QStringLiteral("DateCreated")).isNull()) always[QStringLiteral("DateCreated")] = today();
            return row.Save(ConnectedDatabase(), fields,
                            QStringLiteral("The contact \"%1\"").arg(row.Stored(QStringLiteral("FullName")).asText()),
                            always);
        });
    GetData();
    return stored;
}
