// The contacts panel's commands: new contacts and a contact's properties
// through the contact editor, and the writing of contacts into their rows.
#include "panels/clsContacts.h"

#include "core/ErrorInfo.h"
#include "core/ErrorSteps.h"
#include "core/Globals.h"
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

QString text(const db::Recordset& rows, const char* name) { return rows.Fields(QString::fromLatin1(name)).asText(); }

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
        // Each contact is stored as soon as OK accepts it: closing the
        // editor afterwards, in whatever way, loses none.
        editor.StoreAcceptedWith([this](const clsContact& contact) { Told(kAddFailed, [&] { AddRecord(contact); }); });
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
    const long personalID = item->Tag().toLong();
    if (!FindRow(*item)) {
        // The row is gone: the editor does not open on an empty contact.
        Logged("DoProps", [] {
            throw NumberedError(kUpdateFailed, clsErrors::GetErrorDescription(kUpdateFailed));
        });
        return;
    }
    clsContact contact;
    Logged("DoProps", [&] { LoadContact(*Rows(), contact); });
    frmContact& editor = ui::defaultInstance<frmContact>();
    Logged("DoProps", [&] {
        editor.SetMode(kContactProperties);
        editor.CurrentContactObject(contact);
        editor.Show(ui::vbModal);
    });
    Logged("DoProps", [] { modGen::ResetBarHooks(); });
    Logged("DoProps", [&] {
        clsContactsCollection* results = editor.ResultsCollectionGet();
        if (!results || results->Count() < 1) return;
        const clsContactsCollection::ContactPtr edited = results->Item(1);
        if (edited->IsDirty()) UpdateRecord(*edited, personalID);
    });
    // The editor keeps its results until cleared: an edit never reaches a
    // later use of it.
    Logged("DoProps", [&] { editor.ResultsClear(); });
}

void clsContacts::LoadContact(const db::Recordset& rows, clsContact& contact)
{
    contact.FullName(text(rows, "FullName"));
    contact.Address(text(rows, "Address"));
    contact.PhoneHome(text(rows, "PhoneHome"));
    contact.PhoneBusiness(text(rows, "PhoneBusiness"));
    contact.PhoneMobile(text(rows, "PhoneMobile"));
    contact.Fax(text(rows, "Fax"));
    contact.Email1(text(rows, "Email1"));
    contact.Email2(text(rows, "Email2"));
    contact.Email3(text(rows, "Email3"));
    contact.Website(text(rows, "Website"));
    contact.NickName(text(rows, "NickName"));
    contact.Birthday(contactDate(rows.Fields(QStringLiteral("BirthDay"))));
    contact.Anniversary(contactDate(rows.Fields(QStringLiteral("Anniversary"))));
    contact.Description(text(rows, "Description"));
    contact.CustomFields(text(rows, "CustomFields"));
    const db::Value back = rows.Fields(QStringLiteral("BackColor"));
    contact.BackColor(back.isNull() ? 0 : static_cast<long>(back.toLong()));
}

void clsContacts::WriteContact(db::Recordset& rows, const clsContact& contact)
{
    const auto set = [&rows](const char* name, const db::Value& value) {
        rows.Fields(QString::fromLatin1(name)) = value;
    };
    set("FullName", contact.FullName());
    set("Address", contact.Address());
    set("PhoneHome", contact.PhoneHome());
    set("PhoneBusiness", contact.PhoneBusiness());
    set("PhoneMobile", contact.PhoneMobile());
    set("Fax", contact.Fax());
    set("Email1", contact.Email1());
    set("Email2", contact.Email2());
    set("Email3", contact.Email3());
    set("Website", contact.Website());
    set("NickName", contact.NickName());
    set("BirthDay", storedDate(contact.Birthday()));
    set("Anniversary", storedDate(contact.Anniversary()));
    set("Description", contact.Description());
    set("CleanText", contact.CleanText());
    set("CustomFields", contact.CustomFields());
    set("BackColor", static_cast<qint64>(contact.BackColor()));
}

void clsContacts::AddRecord(const clsContact& contact)
{
    Logged("AddRecord", [&] {
        if (!gUserOptions) throw NumberedError(kObjectNotSet, QStringLiteral("Object variable not set"));
        const long user = gUserOptions->UserID();
        WriteRow(true, [&](db::Recordset& rows) {
            rows.Fields(QStringLiteral("UserID")) = user;
            WriteContact(rows, contact);
            rows.Fields(QStringLiteral("DateCreated")) = today();
            rows.Fields(QStringLiteral("DateUpdated")) = today();
        });
    });
    GetData();
}

void clsContacts::UpdateRecord(const clsContact& contact, long personalID)
{
    // The row the editor showed, found again by its key: a row that has
    // gone in the meantime is not replaced by another.
    if (!FindRowOfTag(QString::number(personalID))) return;
    Logged("UpdateRecord", [&] {
        WriteRow(false, [&](db::Recordset& rows) {
            WriteContact(rows, contact);
            if (rows.Fields(QStringLiteral("DateCreated")).isNull())
                rows.Fields(QStringLiteral("DateCreated")) = today();
            rows.Fields(QStringLiteral("DateUpdated")) = today();
        });
    });
    GetData();
}
