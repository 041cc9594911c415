#pragma once

#include "panels/clsContact.h"

#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

// An ordered collection of contacts, counted from 1, each optionally under a
// text key. The collection and the callers that took a record from it share
// that record.
class clsContactsCollection {
public:
    using ContactPtr = std::shared_ptr<clsContact>;

    clsContactsCollection() = default;

    // A new contact from the values, given in the reverse of the record's
    // property order (IsDirty stays false), appended under `key` unless it is
    // empty. A key already held is logged silently and leaves the collection
    // as it was; the new record is returned all the same.
    ContactPtr Add(const QString& customFields, const QString& description, const QVariant& anniversary,
                   const QVariant& birthday, const QString& website, const QString& email3, const QString& email2,
                   const QString& email1, const QString& fax, const QString& phoneMobile,
                   const QString& phoneBusiness, const QString& phoneHome, const QString& address,
                   const QString& fullName, const QString& nickName, long backColor, const QString& cleanText,
                   const QString& key = QString());
    // The contact at `index`, counted from 1; throws outside 1 to Count.
    ContactPtr Item(int index) const;
    // The contact under `key`; throws when none is.
    ContactPtr Item(const QString& key) const;
    long Count() const { return static_cast<long>(items_.size()); }
    // Takes out the contact at `index` (from 1); throws outside 1 to Count.
    void Remove(int index);
    // Takes out the contact under `key`; throws when none is.
    void Remove(const QString& key);

    // The contacts in collection order (range-for).
    class Iterator {
    public:
        explicit Iterator(std::vector<std::pair<QString, ContactPtr>>::const_iterator at) : at_(at) {}
        const ContactPtr& operator*() const { return at_->second; }
        Iterator& operator++()
        {
            ++at_;
            return *this;
        }
        bool operator!=(const Iterator& other) const { return at_ != other.at_; }
        bool operator==(const Iterator& other) const { return at_ == other.at_; }

    private:
        std::vector<std::pair<QString, ContactPtr>>::const_iterator at_;
    };
    Iterator begin() const { return Iterator(items_.begin()); }
    Iterator end() const { return Iterator(items_.end()); }

private:
    std::vector<std::pair<QString, ContactPtr>>::const_iterator find(const QString& key) const;
    std::vector<std::pair<QString, ContactPtr>> items_;
};
