/*
 * Keeps contacts in a vector of key and shared record pairs, in the order they were added. Lookups
 * by number turn a position counted from 1 into a vector index, while lookups by key go through
 * one linear search. An empty key means that the contact has none, so the public methods test for
 * it before searching. Item and Remove throw when nothing is held at the place asked for, whereas
 * Add catches its own failure and reports it to the error log.
 */
#include "panels/clsContactsCollection.h"

#include "core/ErrorInfo.h"
#include "core/Globals.h"
#include "core/clsErrors.h"

#include <algorithm>

namespace {

constexpr long kInvalidCall = 5;
constexpr long kSilentFailure = 999;

NumberedError notHeld(const QString& what)
{
    return NumberedError(kInvalidCall, QStringLiteral("No contact is held at \"%1\".").arg(what));
}

} // namespace

clsContactsCollection::ContactPtr clsContactsCollection::Add(
    const QString& customFields, const QString& description, const QVariant& anniversary, const QVariant& birthday,
    const QString& website, const QString& email3, const QString& email2, const QString& email1, const QString& fax,
    const QString& phoneMobile, const QString& phoneBusiness, const QString& phoneHome, const QString& address,
    const QString& fullName, const QString& nickName, long backColor, const QString& cleanText, const QString& key)
{
    auto contact = std::make_shared<clsContact>();
    contact->CustomFields(customFields);
    contact->Description(description);
    contact->Anniversary(anniversary);
    contact->Birthday(birthday);
    contact->Website(website);
    contact->Email3(email3);
    contact->Email2(email2);
    contact->Email1(email1);
    contact->Fax(fax);
    contact->PhoneMobile(phoneMobile);
    contact->PhoneBusiness(phoneBusiness);
    contact->PhoneHome(phoneHome);
    contact->Address(address);
    contact->FullName(fullName);
    contact->NickName(nickName);
    contact->BackColor(backColor);
    contact->CleanText(cleanText);
    try {
        // Contacts without a key skip the test, so several of them can be held together. The throw
        // goes no further than the catch below.
        if (!key.isEmpty() && find(key) != items_.end())
            throw NumberedError(457,
                                QStringLiteral("This key is already associated with an element of this collection"));
        items_.emplace_back(key, contact);
    } catch (const std::exception& error) {
        if (gErrors)
            gErrors->ErrorRaise(kSilentFailure, QStringLiteral("clsContactsCollection.Add"), QString(), true,
                                ErrorInfo::from(error));
    }
    // After a duplicate key the caller is the sole owner of this record; the return value does not
    // show that, but an unchanged Count does.
    return contact;
}

std::vector<std::pair<QString, clsContactsCollection::ContactPtr>>::const_iterator
clsContactsCollection::find(const QString& key) const
{
    // The comparison is case-sensitive. An empty key would match the first contact stored without
    // one, so callers must rule it out beforehand.
    return std::find_if(items_.begin(), items_.end(), [&](const auto& item) { return item.first == key; });
}

clsContactsCollection::ContactPtr clsContactsCollection::Item(int index) const
{
    if (index < 1 || index > Count()) throw notHeld(QString::number(index));
    return items_[static_cast<size_t>(index - 1)].second;
}

clsContactsCollection::ContactPtr clsContactsCollection::Item(const QString& key) const
{
    // An empty key is treated as not found, and so throws.
    const auto held = key.isEmpty() ? items_.end() : find(key);
    if (held == items_.end()) throw notHeld(key);
    return held->second;
}

void clsContactsCollection::Remove(int index)
{
    if (index < 1 || index > Count()) throw notHeld(QString::number(index));
    // Later contacts move down by one: after removing 1 of 3, the former second is at 1. Do not
    // remove inside a range-for, since erasing invalidates its iterators.
    items_.erase(items_.begin() + (index - 1));
}

void clsContactsCollection::Remove(const QString& key)
{
    const auto held = key.isEmpty() ? items_.end() : find(key);
    if (held == items_.end()) throw notHeld(key);
    // The record itself lives on while a caller still shares it.
    items_.erase(held);
}
