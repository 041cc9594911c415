#pragma once

#include <QString>
#include <QVariant>

// One contact in memory, as the contacts panel, the contact editor and the
// CONTACTS table hand it to each other. A plain record: each setter stores a
// copy of what it is given, each getter returns what was stored; the row's
// key, owner and dates stay with the panel's list item.
//
// Birthday and Anniversary are variants: a date, the text of a date, or no
// value. Their getters return `clsContact::Null()` while nothing (or an empty
// text) is stored, so a reader writing them to a date field stores Null.
class clsContact {
public:
    // The variant that stands for "no value".
    static QVariant Null();
    // True for Null and for a variant holding nothing (invalid).
    static bool IsNull(const QVariant& value);

    // The notes as plain text.
    void CleanText(const QString& value) { cleanText_ = value; }
    QString CleanText() const { return cleanText_; }
    // Set by the editor once it has copied the edited fields into the record.
    void IsDirty(bool value) { isDirty_ = value; }
    bool IsDirty() const { return isDirty_; }
    // The notes box's background colour; may be a system-colour reference.
    void BackColor(long value) { backColor_ = value; }
    long BackColor() const { return backColor_; }
    void NickName(const QString& value) { nickName_ = value; }
    QString NickName() const { return nickName_; }
    void FullName(const QString& value) { fullName_ = value; }
    QString FullName() const { return fullName_; }
    // The postal address; may hold several lines.
    void Address(const QString& value) { address_ = value; }
    QString Address() const { return address_; }
    void PhoneHome(const QString& value) { phoneHome_ = value; }
    QString PhoneHome() const { return phoneHome_; }
    void PhoneBusiness(const QString& value) { phoneBusiness_ = value; }
    QString PhoneBusiness() const { return phoneBusiness_; }
    // Mobile, PCS or pager number.
    void PhoneMobile(const QString& value) { phoneMobile_ = value; }
    QString PhoneMobile() const { return phoneMobile_; }
    void Fax(const QString& value) { fax_ = value; }
    QString Fax() const { return fax_; }
    void Email1(const QString& value) { email1_ = value; }
    QString Email1() const { return email1_; }
    void Email2(const QString& value) { email2_ = value; }
    QString Email2() const { return email2_; }
    void Email3(const QString& value) { email3_ = value; }
    QString Email3() const { return email3_; }
    void Website(const QString& value) { website_ = value; }
    QString Website() const { return website_; }
    void Birthday(const QVariant& value) { birthday_ = value; }
    QVariant Birthday() const;
    void Anniversary(const QVariant& value) { anniversary_ = value; }
    QVariant Anniversary() const;
    // The notes as rich text.
    void Description(const QString& value) { description_ = value; }
    QString Description() const { return description_; }
    // The custom items in their "caption|definition|" text.
    void CustomFields(const QString& value) { customFields_ = value; }
    QString CustomFields() const { return customFields_; }

private:
    QString cleanText_;
    bool isDirty_ = false;
    long backColor_ = 0;
    QString nickName_;
    QString fullName_;
    QString address_;
    QString phoneHome_;
    QString phoneBusiness_;
    QString phoneMobile_;
    QString fax_;
    QString email1_;
    QString email2_;
    QString email3_;
    QString website_;
    QVariant birthday_;
    QVariant anniversary_;
    QString description_;
    QString customFields_;
};
