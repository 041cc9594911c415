#pragma once

#include "core/ErrorInfo.h"
#include "core/RecoveryFile.h"
#include "diary/clsDay.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>
#include <vector>

namespace db {
class Recordset;
}

// The daily diary editor's open days, in the order they were opened, under
// their day keys ("DiaryID|DayID"); days of other diaries may wait here while
// the user works in another diary. The saves write days back to their
// diary's day table; releasing the store writes nothing.
//
// Each save is one transaction. The removing saves apply the empty-day rule:
// a day with no plain text, no keywords and nothing in its notes has its row
// deleted instead of written. A day they cannot write stays in the store, and
// the user is told.
//
// A save writes only the days changed here since they were read (or last
// written), of a day its keywords and rating and, when it was changed here,
// its text, and writes or deletes a day's row only while the row is still as
// the day was read as. A day nothing was changed in here takes the row as
// the other copy of the program saved it, without a question. Otherwise the
// parts of the day only the other copy changed (its text, its keywords, its
// rating) are kept, and the user is asked only where both changed the same
// part: the row keeps the text chosen, and the other goes to a recovery
// file. A day whose row keeps the other copy's text holds that text
// afterwards.
//
// A day's identity is its date: a day whose row the other copy removed is
// written into the row it has made for the date since, if any, met as a row
// the other copy changed; only a date without a row gets the day's row back.
// A day whose row the other copy moved to the recycle bin is the same: a row
// made for the date since is the day's row; else what was changed here
// brings the binned row back out of the bin, and the user is told.
class clsDays {
public:
    using DayPtr = std::shared_ptr<clsDay>;

    // Puts a day into the store and returns it. An empty `key` is set to the
    // day key. A key the store already holds returns that day unchanged.
    DayPtr Add(const QString& diaryEntry, const QVariant& dateCreated, const QVariant& dateUpdated,
               const QString& keywords, const QVariant& journalDate, long backColor, const QString& notes,
               long ratingID, long dayID, long diaryID, const QString& cleanText, QString& key);
    // The day under `key`; throws when the store does not hold it.
    DayPtr Item(const QString& key) const;
    // The day at `position`, counted from 1; throws when there is none.
    DayPtr Item(int position) const;
    long Count() const { return static_cast<long>(days_.size()); }
    bool Contains(const QString& key) const;
    // Takes the day out; throws when the store does not hold it.
    void Remove(const QString& key);

    std::vector<DayPtr>::const_iterator begin() const { return days_.begin(); }
    std::vector<DayPtr>::const_iterator end() const { return days_.end(); }

    // The saves return the number of the last error met, 0 when none.
    // Every open day of the diary, by the empty-day rule, each leaving the store.
    long SaveAllDaysAndRemove(long diaryID);
    // Every open day of the diary; they stay in the store.
    long SaveAllDays(long diaryID);
    // One open day; it stays in the store.
    long SaveDay(const QString& key);
    // One open day by the empty-day rule, written unless `noSave`, leaving the store.
    long SaveDayAndRemove(const QString& key, bool noSave);
    // Every open day of every diary, as SaveAllDaysAndRemove does: the
    // editor's last word when it goes.
    long SaveEveryDiaryAndRemove();

    // True when the day holds nothing to keep: no plain text, no keywords
    // (spaces do not count) and notes without text; a picture or object in
    // the entry or the notes counts as content.
    static bool IsEmptyDay(const clsDay& day);
    // The table of days of the logged-in account's daily diary, quoted for
    // SQL; throws when the diary is none of the account's daily diaries.
    static QString TableOf(long diaryID);
    // The longest keywords the day table keeps.
    static constexpr int kMaxKeywords = 255;

    // The columns of a day's row that its version covers, for a SELECT, and
    // the version of the row a recordset stands on (which selected them).
    static QString VersionColumns();
    static StoredVersion RowVersion(const db::Recordset& row);
    // The day holds the row the recordset stands on (which selected
    // VersionColumns) as the one it read.
    static void ReadFrom(clsDay& day, const db::Recordset& row);
    // The version of the fields a save may write, as the day holds them now
    // (what the day is unchanged as once they are written).
    static StoredVersion FieldsVersion(const clsDay& day);
    // True unless the day holds what it held while nothing of it was changed
    // here (clsDay::UnchangedAs).
    static bool ChangedHere(const clsDay& day);
    // The texts of a day as a recovery file keeps them: the entry, the notes
    // when they hold text, and the keywords and rating when it has them,
    // under the diary's name and the date.
    static std::vector<UnsavedText> TextsOf(const clsDay& day);
    // The keys of the days whose text the saves since the last call replaced
    // with the stored one (the user kept the other copy's text).
    QStringList TakeReplaced();

private:
    enum class Outcome { Written, Deleted, Skipped, Failed, Changed };
    struct Plan {
        QString source;      // the save's name in the error log
        bool removing;       // the days leave the store, by the empty-day rule
        bool noSave;         // nothing but empty days' deletes is written
        bool stepProgress;   // one progress step per day
    };

    // Writes the days in one transaction, then takes out of the store those
    // the plan removes.
    long Save(const std::vector<DayPtr>& days, const Plan& plan);
    // The day's row as another copy of the program saved it.
    struct StoredDay {
        QString entry;
        QString cleanText;
        QString keywords;
        QString notes;
        long ratingID = 0;
        long backColor = 0;
        StoredVersion version;
    };
    // What one day's write did: its outcome, the version it wrote (a written
    // day), or the row it found changed by another copy (Changed).
    struct Step {
        Outcome outcome = Outcome::Failed;
        StoredVersion written;
        clsDay::Read writtenFields; // the row as written
        std::optional<StoredDay> stored;
        // The row the other copy made for the date, which the day's row now is.
        std::optional<long> dayID;
        // The day's row was in the recycle bin (the other copy put it there)
        // and the write took it back out.
        bool outOfBin = false;
    };
    // Writes or deletes one day inside the save's transaction, unless its row
    // changed since the day read it; a day not `changed` here is not
    // written. A failure is logged (shown once per save when it holds a day
    // back) and undone.
    Step WriteDay(const clsDay& day, const Plan& plan, bool empty, bool changed, long& lastError, bool& userTold);
    // A day whose row another copy changed: a day not `changed` here takes
    // the stored row; otherwise the user keeps one text, the other goes to a
    // recovery file. The outcome the day then has.
    Outcome Reconcile(clsDay& day, StoredDay stored, const Plan& plan, bool empty, bool changed, long& lastError,
                      bool& userTold);
    // The stored row's fields into the day.
    static void Fill(clsDay& day, const StoredDay& stored);
    // The stored row as the day's read row.
    static clsDay::Read ReadOf(const StoredDay& stored);
    static clsDay::Read ReadOf(const db::Recordset& row);
    // Whether two days' texts (entry, notes, background) read the same.
    static bool SameText(const clsDay::Read& a, const clsDay::Read& b);
    // Takes into the day, for a save over `stored`, the parts of it only the
    // other copy changed; true when a part was changed in both, differently.
    bool TakeChangedThere(clsDay& day, const StoredDay& stored);
    // How the user's messages name the day ("The entry of Thursday,
    // December 10, 2026 in Journal").
    static QString WhatOf(const clsDay& day);
    // The day's row is now the one with `dayID`.
    static void Follow(clsDay& day, long dayID);
    // The day holds the row as stored, which the editor is to show again.
    void TakeStored(clsDay& day, const StoredDay& stored);
    // The day's fields are stored: its row is as the step left it, and
    // nothing of it is changed here.
    static void Written(clsDay& day, const Step& step);
    // True unless the day's text (entry, notes, background) is as it was
    // while nothing of it was changed here.
    static bool TextChangedHere(const clsDay& day);
    // A removing save keeps a day it could not write, unless nothing of it
    // would be lost.
    static bool HeldBackOnFailure(const Plan& plan, bool empty);
    std::vector<DayPtr> DaysOf(long diaryID) const;
    std::vector<DayPtr>::const_iterator find(const QString& key) const;

    // The failures met inside a save's transaction, logged and told once it
    // has ended: nobody waits on a message while this copy holds the write lock.
    struct Report {
        long code;
        QString source;
        bool silent;
        ErrorInfo error;
    };
    void Hold(long code, const QString& source, bool silent, const ErrorInfo& error);
    void TellHeld();

    std::vector<DayPtr> days_;
    QStringList replaced_;
    std::vector<Report> held_;
};
