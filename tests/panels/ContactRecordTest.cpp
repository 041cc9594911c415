/*
 * Checks a contact record first on its own and then inside the collection that creates, holds and
 * finds it. One table of member pointers drives the text checks, so the same loops cover the
 * setters, the getters and the collection's Add. The collection tests fill records through a
 * helper that gives each text slot a different value, then reach them by one-based position, by
 * key or by iteration. Failures take two routes: a duplicate key is written to the error log,
 * while a bad position or key throws to the caller.
 */
#include "panels/clsContact.h"
#include "panels/clsContactsCollection.h"
#include "support/ServicesFixture.h"

#include <QDate>
#include <QDateTime>
#include <gtest/gtest.h>

namespace {

using ContactPtr = clsContactsCollection::ContactPtr;

// Every text property of the record, with its setter and getter.
struct TextProperty {
    const char* name;
    // Setter and getter share one overloaded name, so the type of each field picks the overload:
    // the one taking a text here, the const one without arguments below.
    void (clsContact::*set)(const QString&);
    QString (clsContact::*get)() const;
};

// The loops see just the properties listed here, so a new text property needs a row to be covered.
// The names also serve as expected text, because addTagged builds its values from the same words.
const TextProperty kTextProperties[] = {
    {"CleanText", &clsContact::CleanText, &clsContact::CleanText},
    {"NickName", &clsContact::NickName, &clsContact::NickName},
    {"FullName", &clsContact::FullName, &clsContact::FullName},
    {"Address", &clsContact::Address, &clsContact::Address},
    {"PhoneHome", &clsContact::PhoneHome, &clsContact::PhoneHome},
    {"PhoneBusiness", &clsContact::PhoneBusiness, &clsContact::PhoneBusiness},
    {"PhoneMobile", &clsContact::PhoneMobile, &clsContact::PhoneMobile},
    {"Fax", &clsContact::Fax, &clsContact::Fax},
    {"Email1", &clsContact::Email1, &clsContact::Email1},
    {"Email2", &clsContact::Email2, &clsContact::Email2},
    {"Email3", &clsContact::Email3, &clsContact::Email3},
    {"Website", &clsContact::Website, &clsContact::Website},
    {"Description", &clsContact::Description, &clsContact::Description},
    {"CustomFields", &clsContact::CustomFields, &clsContact::CustomFields},
};

// A default-built QVariant also answers true to isNull(), so isValid() is needed to insist on a
// null that carries a type.
bool isNullVariant(const QVariant& value) { return value.isValid() && value.isNull(); }

// Adds a contact whose every text is its property's name followed by `tag`.
ContactPtr addTagged(clsContactsCollection& contacts, const QString& tag, const QString& key = QString())
{
    // With the tag "-b", t("Fax") gives "Fax-b". Since no two slots get the same text, swapped
    // arguments show up as a mismatch.
    auto t = [&](const char* name) { return QString::fromLatin1(name) + tag; };
    // Add takes its arguments in the reverse of the table's order, with Anniversary third,
    // Birthday fourth and BackColor just before CleanText. Several neighbours are texts, so the
    // compiler would accept a wrong order.
    return contacts.Add(t("CustomFields"), t("Description"), QDate(2001, 2, 3), QStringLiteral("4/5/1970"),
                        t("Website"), t("Email3"), t("Email2"), t("Email1"), t("Fax"), t("PhoneMobile"),
                        t("PhoneBusiness"), t("PhoneHome"), t("Address"), t("FullName"), t("NickName"), 4242,
                        t("CleanText"), key);
}

} // namespace

TEST(ContactRecordTest, NewRecordReadsEmptyFalseZeroAndNullDates)
{
    const clsContact contact;
    // Qt treats a null and an empty QString as equal, so this accepts either.
    for (const TextProperty& p : kTextProperties) EXPECT_EQ((contact.*p.get)(), QString()) << p.name;
    EXPECT_FALSE(contact.IsDirty());
    EXPECT_EQ(contact.BackColor(), 0);
    EXPECT_TRUE(isNullVariant(contact.Birthday()));
    EXPECT_TRUE(isNullVariant(contact.Anniversary()));
}

TEST(ContactRecordTest, SettersStoreWhatTheyAreGivenUnchecked)
{
    clsContact contact;
    for (const TextProperty& p : kTextProperties) {
        // Surrounding blanks, line breaks and a "|" are kept as given.
        const QString value = QStringLiteral("  %1\r\nline|two  ").arg(QString::fromLatin1(p.name));
        (contact.*p.set)(value);
    }
    // Reading starts after the last setter has run, so a setter that overwrote another property's
    // text would be caught.
    for (const TextProperty& p : kTextProperties)
        EXPECT_EQ((contact.*p.get)(), QStringLiteral("  %1\r\nline|two  ").arg(QString::fromLatin1(p.name))) << p.name;
    contact.IsDirty(true);
    // This is -2147483648 + 5: the high bit is set, and the value must come back with its sign
    // unchanged.
    contact.BackColor(-2147483643); // a system-colour reference
    EXPECT_TRUE(contact.IsDirty());
    EXPECT_EQ(contact.BackColor(), -2147483643);
}

TEST(ContactRecordTest, DatesReadNullWhenEmptyAndOtherwiseAsStored)
{
    struct Case {
        const char* label;
        QVariant stored;
        bool readsNull;
    };
    // Empty text and an empty variant must both read as a typed null. A single blank is not empty,
    // so it stays as stored, and so does text that looks like a date.
    const Case cases[] = {
        {"empty text", QString(), true},
        {"empty variant", QVariant(), true},
        {"Null", clsContact::Null(), true},
        {"date", QDate(1980, 12, 31), false},
        {"date and time", QDateTime(QDate(1999, 1, 2), QTime(10, 30)), false},
        {"text of a date", QStringLiteral("31/12/1980"), false},
        {"blank text", QStringLiteral(" "), false},
    };
    for (const Case& c : cases) {
        clsContact contact;
        contact.Birthday(c.stored);
        contact.Anniversary(c.stored);
        for (const QVariant& read : {contact.Birthday(), contact.Anniversary()}) {
            if (c.readsNull) {
                EXPECT_TRUE(isNullVariant(read)) << c.label;
            } else {
                EXPECT_EQ(read, c.stored) << c.label;
            }
        }
    }
    // The two dates are kept apart.
    clsContact contact;
    contact.Birthday(QDate(1970, 1, 1));
    EXPECT_TRUE(isNullVariant(contact.Anniversary()));
}

class ContactsCollectionTest : public ServicesFixture {
protected:
    void SetUp() override
    {
        // This override replaces the base version, so the base set-up has to be called explicitly.
        ServicesFixture::SetUp();
        // Its failures are read from the error log.
        makeAnInstallation();
    }
};

TEST_F(ContactsCollectionTest, AddSetsEveryPropertyFromItsArgumentAndAppends)
{
    clsContactsCollection contacts;
    EXPECT_EQ(contacts.Count(), 0);
    addTagged(contacts, QStringLiteral("-a"));
    const ContactPtr added = addTagged(contacts, QStringLiteral("-b"));
    // An assertion that stops the test is used because the Item calls below throw when the
    // position does not exist.
    ASSERT_EQ(contacts.Count(), 2);
    // Positions start at 1, so the second record is Item(2). Comparing the pointers proves it is
    // the same object, not an equal copy.
    EXPECT_EQ(contacts.Item(2), added);
    EXPECT_FALSE(added->IsDirty());
    for (const TextProperty& p : kTextProperties)
        EXPECT_EQ(((*added).*p.get)(), QString::fromLatin1(p.name) + QStringLiteral("-b")) << p.name;
    EXPECT_EQ(added->BackColor(), 4242);
    EXPECT_EQ(added->Anniversary(), QVariant(QDate(2001, 2, 3)));
    EXPECT_EQ(added->Birthday(), QVariant(QStringLiteral("4/5/1970")));
    EXPECT_EQ(contacts.Item(1)->FullName(), QStringLiteral("FullName-a"));

    // Empty dates given to Add read Null.
    const ContactPtr undated = contacts.Add({}, {}, QString(), QVariant(), {}, {}, {}, {}, {}, {}, {}, {}, {}, {},
                                            {}, 0, {});
    // Birthday was given an empty variant and Anniversary an empty text, so both empty forms pass
    // through Add.
    EXPECT_TRUE(isNullVariant(undated->Birthday()));
    EXPECT_TRUE(isNullVariant(undated->Anniversary()));
}

TEST_F(ContactsCollectionTest, RecordsAreSharedWithTheCaller)
{
    clsContactsCollection contacts;
    const ContactPtr added = addTagged(contacts, QStringLiteral("1"), QStringLiteral("k1"));
    added->IsDirty(true);
    added->FullName(QStringLiteral("Changed"));
    EXPECT_TRUE(contacts.Item(1)->IsDirty());
    EXPECT_EQ(contacts.Item(QStringLiteral("k1"))->FullName(), QStringLiteral("Changed"));

    // A record the caller still holds outlives the collection.
    std::weak_ptr<clsContact> watched;
    ContactPtr kept;
    {
        clsContactsCollection local;
        kept = addTagged(local, QStringLiteral("x"));
        // The returned pointer is not kept, and a weak pointer does not own, so this record lives
        // only as long as the collection holds it.
        watched = addTagged(local, QStringLiteral("y"));
    }
    EXPECT_TRUE(watched.expired());
    EXPECT_EQ(kept->FullName(), QStringLiteral("FullNamex"));
}

TEST_F(ContactsCollectionTest, KeysFindAndRemoveRecordsInOrder)
{
    clsContactsCollection contacts;
    addTagged(contacts, QStringLiteral("1"), QStringLiteral("one"));
    // Without a key, this record can be reached by position but not by name.
    addTagged(contacts, QStringLiteral("2"));
    addTagged(contacts, QStringLiteral("3"), QStringLiteral("three"));
    EXPECT_EQ(contacts.Item(QStringLiteral("three"))->NickName(), QStringLiteral("NickName3"));
    // Keys are matched exactly.
    EXPECT_THROW(contacts.Item(QStringLiteral("ONE")), std::exception);

    QStringList order;
    for (const ContactPtr& contact : contacts) order << contact->NickName();
    EXPECT_EQ(order, QStringList({"NickName1", "NickName2", "NickName3"}));

    // Removal closes the gap: the second record moves to position 1 and the third to position 2.
    contacts.Remove(QStringLiteral("one"));
    ASSERT_EQ(contacts.Count(), 2);
    EXPECT_EQ(contacts.Item(1)->NickName(), QStringLiteral("NickName2"));
    // An integer selects by position, so this drops the third record, and its key "three" stops
    // working with it.
    contacts.Remove(2);
    ASSERT_EQ(contacts.Count(), 1);
    EXPECT_EQ(contacts.Item(1)->NickName(), QStringLiteral("NickName2"));
    EXPECT_THROW(contacts.Item(QStringLiteral("three")), std::exception);
    // A removed key may be used again.
    addTagged(contacts, QStringLiteral("4"), QStringLiteral("one"));
    EXPECT_EQ(contacts.Item(QStringLiteral("one"))->NickName(), QStringLiteral("NickName4"));
}

TEST_F(ContactsCollectionTest, DuplicateKeyIsLoggedSilentlyAndLeavesTheCollectionAlone)
{
    clsContactsCollection contacts;
    const ContactPtr first = addTagged(contacts, QStringLiteral("1"), QStringLiteral("same"));
    const ContactPtr second = addTagged(contacts, QStringLiteral("2"), QStringLiteral("same"));
    // Add still returns a filled record when the key is taken, but that record is not in the
    // collection. The pointer alone does not tell a caller that the add was refused.
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->NickName(), QStringLiteral("NickName2"));
    EXPECT_EQ(contacts.Count(), 1);
    EXPECT_EQ(contacts.Item(QStringLiteral("same")), first);
    EXPECT_TRUE(hook_.messages.empty());
    EXPECT_TRUE(readFile(QStringLiteral("error.log")).contains(QStringLiteral("clsContactsCollection.Add")));
}

TEST_F(ContactsCollectionTest, PositionsOutsideTheCollectionFailToTheCaller)
{
    clsContactsCollection contacts;
    EXPECT_THROW(contacts.Item(1), std::exception);
    EXPECT_THROW(contacts.Remove(1), std::exception);
    addTagged(contacts, QStringLiteral("1"));
    addTagged(contacts, QStringLiteral("2"));
    // With two records the valid positions are 1 and 2, so 0 and 3 test both edges.
    for (int bad : {0, -1, 3}) {
        EXPECT_THROW(contacts.Item(bad), std::exception) << bad;
        EXPECT_THROW(contacts.Remove(bad), std::exception) << bad;
    }
    EXPECT_THROW(contacts.Remove(QStringLiteral("missing")), std::exception);
    EXPECT_EQ(contacts.Count(), 2);
    // Nothing reached the user or the log: the failures are the caller's.
    EXPECT_TRUE(hook_.messages.empty());
    EXPECT_FALSE(readFile(QStringLiteral("error.log")).contains(QStringLiteral("clsContactsCollection")));
}
