#pragma once

#include "core/StoredVersion.h"

#include <QString>
#include <QVariant>
#include <optional>

// One open day of a daily diary, as the store of open days holds it while its
// tab is open. A plain record: each property stores what it is given, except
// that the keywords and the entry come back without leading and trailing
// spaces, and a creation or update date that is Null comes back as today.
//
// The three dates are variants: an invalid QVariant is Empty (never
// assigned), `clsDay::Null()` is Null, anything else a date as given.
class clsDay {
public:
    static QVariant Null();

    void CleanText(const QString& value) { cleanText_ = value; }
    QString CleanText() const { return cleanText_; }
    // The day key, "DiaryID|DayID".
    void KeyValue(const QString& value) { keyValue_ = value; }
    QString KeyValue() const { return keyValue_; }
    void DiaryID(long value) { diaryID_ = value; }
    long DiaryID() const { return diaryID_; }
    void DayID(long value) { dayID_ = value; }
    long DayID() const { return dayID_; }
    void RatingID(long value) { ratingID_ = value; }
    long RatingID() const { return ratingID_; }
    // The notes, rich text.
    void Notes(const QString& value) { notes_ = value; }
    QString Notes() const { return notes_; }
    void BackColor(long value) { backColor_ = value; }
    long BackColor() const { return backColor_; }
    void JournalDate(const QVariant& value) { journalDate_ = value; }
    QVariant JournalDate() const { return journalDate_; }
    void IsBeingEdited(bool value) { isBeingEdited_ = value; }
    bool IsBeingEdited() const { return isBeingEdited_; }
    void Keywords(const QString& value) { keywords_ = value; }
    QString Keywords() const;
    void DateUpdated(const QVariant& value) { dateUpdated_ = value; }
    QVariant DateUpdated() const;
    void DateCreated(const QVariant& value) { dateCreated_ = value; }
    QVariant DateCreated() const;
    // The entry, rich text.
    void DiaryEntry(const QString& value) { diaryEntry_ = value; }
    QString DiaryEntry() const;

    // The version of the day's row it was read or last written as; none for
    // a day whose row was never read.
    void ReadVersion(const StoredVersion& value) { readVersion_ = value; }
    const StoredVersion& ReadVersion() const { return readVersion_; }
    // The day's row as it was read or last written, field by field: a save
    // keeps apart the parts another copy changed (the text, that is the
    // entry, notes and background; the keywords; the rating). None for a
    // day whose row was never read.
    struct Read {
        QString entry;
        QString notes;
        long backColor = 0;
        QString keywords;
        long ratingID = 0;
    };
    void ReadFields(const std::optional<Read>& value) { readFields_ = value; }
    const std::optional<Read>& ReadFields() const { return readFields_; }
    // The version of the day's own fields (clsDays::FieldsVersion) while
    // nothing of it is changed here: as read, shown or last written. None
    // known: the day counts as changed.
    void UnchangedAs(const StoredVersion& value) { unchangedAs_ = value; }
    const StoredVersion& UnchangedAs() const { return unchangedAs_; }

    // The day key of a diary's day: "12|7" for diary 12, day 7.
    static QString DayKey(long diaryID, long dayID);

private:
    QVariant journalDate_;
    QString diaryEntry_;
    QVariant dateCreated_;
    QVariant dateUpdated_;
    QString keywords_;
    bool isBeingEdited_ = false;
    QString notes_;
    long diaryID_ = 0;
    long dayID_ = 0;
    long ratingID_ = 0;
    long backColor_ = 0;
    QString keyValue_;
    QString cleanText_;
    StoredVersion readVersion_;
    std::optional<Read> readFields_;
    StoredVersion unchangedAs_;
};
