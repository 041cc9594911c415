#include "diary/clsDays.h"

#include "core/ErrorInfo.h"
#include "core/Globals.h"
#include "core/clsDBC.h"
#include "core/SaveConflict.h"
#include "core/StoredRow.h"
#include "core/clsErrors.h"
#include "core/modDeclarationsAccounts.h"
#include "diary/DayDates.h"
#include "diary/clsDiaryMgr.h"
#include "diary/clsRatings.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Identifier.h"
#include "platform/db/Recordset.h"
#include "platform/os/DateText.h"
#include "platform/os/TextCut.h"
#include "platform/rtf/Reader.h"

#include <QDateTime>
#include <algorithm>

namespace {

constexpr long kInvalidCall = 5;
constexpr long kUpdateFailed = 6;

NumberedError notInStore(const QString& key)
{
    return NumberedError(kInvalidCall, QStringLiteral("No open day has the key \"%1\".").arg(key));
}

void report(long code, const QString& source, bool silent, const ErrorInfo& error)
{
    if (gErrors) gErrors->ErrorRaise(code, source, QString(), silent, error);
}

// The stored form of a date the editor handed over; Null for none.
db::Value storedDate(const QVariant& value)
{
    if (!value.isValid() || value.isNull()) return db::Value();
    if (value.metaType() == QMetaType::fromType<QDateTime>()) return os::isoText(value.toDateTime());
    if (value.metaType() == QMetaType::fromType<QDate>()) return os::isoText(value.toDate());
    if (const auto parsed = os::parseDateText(value.toString())) return os::isoText(*parsed);
    throw NumberedError(13, QStringLiteral("Type mismatch"));
}

bool holdsNothing(const QString& richText) { return rtf::plainText(rtf::bytesOf(richText)).isEmpty(); }

} // namespace

QString clsDays::TableOf(long diaryID)
{
    const QString name = clsDiaryMgr::TranslateDailyTableName(diaryID);
    if (name.isEmpty())
        throw db::Error(db::TableNotFound, QStringLiteral("The account has no daily diary %1.").arg(diaryID));
    return db::quoteIdentifier(name);
}

clsDays::DayPtr clsDays::Add(const QString& diaryEntry, const QVariant& dateCreated, const QVariant& dateUpdated,
                             const QString& keywords, const QVariant& journalDate, long backColor,
                             const QString& notes, long ratingID, long dayID, long diaryID, const QString& cleanText,
                             QString& key)
{
    if (key.isEmpty()) key = clsDay::DayKey(diaryID, dayID);
    if (const auto held = find(key); held != days_.end()) return *held;

    auto day = std::make_shared<clsDay>();
    day->DiaryEntry(diaryEntry);
    day->DateCreated(dateCreated);
    day->DateUpdated(dateUpdated);
    day->Keywords(keywords);
    day->IsBeingEdited(true);
    day->JournalDate(journalDate);
    day->BackColor(backColor);
    day->Notes(notes);
    day->RatingID(ratingID);
    day->DayID(dayID);
    day->DiaryID(diaryID);
    day->CleanText(cleanText);
    day->KeyValue(key);
    days_.push_back(day);
    return day;
}

std::vector<clsDays::DayPtr>::const_iterator clsDays::find(const QString& key) const
{
    return std::find_if(days_.begin(), days_.end(), [&](const DayPtr& day) { return day->KeyValue() == key; });
}

bool clsDays::Contains(const QString& key) const { return find(key) != days_.end(); }

clsDays::DayPtr clsDays::Item(const QString& key) const
{
    const auto held = find(key);
    if (held == days_.end()) throw notInStore(key);
    return *held;
}

clsDays::DayPtr clsDays::Item(int position) const
{
    if (position < 1 || position > Count()) throw notInStore(QString::number(position));
    return days_[static_cast<size_t>(position - 1)];
}

void clsDays::Remove(const QString& key)
{
    const auto held = find(key);
    if (held == days_.end()) throw notInStore(key);
    days_.erase(held);
}

bool clsDays::IsEmptyDay(const clsDay& day)
{
    if (!day.CleanText().isEmpty() || !day.Keywords().isEmpty()) return false;
    try {
        // The plain text counts a picture or object as a blank, so either
        // keeps the day.
        return holdsNothing(day.Notes()) && holdsNothing(day.DiaryEntry());
    } catch (const std::exception&) {
        // Rich text that cannot be read is kept rather than thrown away.
        return false;
    }
}

QString clsDays::VersionColumns()
{
    return QStringLiteral("DiaryEntry, Caption, Notes, RatingID, BackColor");
}

StoredVersion clsDays::RowVersion(const db::Recordset& row)
{
    return StoredVersion::Of({row.Fields(QStringLiteral("DiaryEntry")), row.Fields(QStringLiteral("Caption")),
                              row.Fields(QStringLiteral("Notes")), row.Fields(QStringLiteral("RatingID")),
                              row.Fields(QStringLiteral("BackColor"))});
}

void clsDays::ReadFrom(clsDay& day, const db::Recordset& row)
{
    day.ReadVersion(RowVersion(row));
    day.ReadFields(ReadOf(row));
}

clsDay::Read clsDays::ReadOf(const db::Recordset& row)
{
    const auto number = [&](const char* field) {
        const db::Value value = row.Fields(QString::fromLatin1(field));
        return value.isNull() ? 0L : static_cast<long>(value.toLong());
    };
    const auto text = [&](const char* field) { return row.Fields(QString::fromLatin1(field)).asText(); };
    return {text("DiaryEntry"), text("Notes"), number("BackColor"), text("Caption"), number("RatingID")};
}

StoredVersion clsDays::FieldsVersion(const clsDay& day)
{
    return StoredVersion::Of({day.DiaryEntry(), os::cutToLength(day.Keywords(), kMaxKeywords), day.Notes(),
                              day.RatingID(), day.BackColor()});
}

bool clsDays::ChangedHere(const clsDay& day)
{
    return !day.UnchangedAs().IsKnown() || FieldsVersion(day) != day.UnchangedAs();
}

std::vector<UnsavedText> clsDays::TextsOf(const clsDay& day)
{
    QString diary;
    try {
        if (gDiaryMgr) diary = gDiaryMgr->TranslateDiaryFriendlyName(day.DiaryID());
    } catch (...) {
        // The date alone still tells the day.
    }
    QString heading = DayDates::dateOf(day.JournalDate()).toString(QStringLiteral("dddd, d MMMM yyyy"));
    if (!diary.isEmpty()) heading = diary + QStringLiteral(": ") + heading;
    constexpr UnsavedText::Kind rich = UnsavedText::Kind::Rich;
    std::vector<UnsavedText> texts{{QStringLiteral("Daily Diary"), heading, day.DiaryEntry(), rich}};
    bool notes = false;
    try {
        notes = !rtf::plainText(rtf::bytesOf(day.Notes())).trimmed().isEmpty();
    } catch (...) {
        notes = !day.Notes().isEmpty();
    }
    if (notes)
        texts.push_back({QStringLiteral("Daily Diary"), heading + QStringLiteral(" (notes)"), day.Notes(), rich});
    // The keywords and the rating, which are the day's too.
    QStringList details;
    if (!day.Keywords().isEmpty()) details << QStringLiteral("Keywords: ") + day.Keywords();
    QString rating;
    try {
        if (gRatings && day.RatingID() != 0) rating = gRatings->TranslateRatingID(day.RatingID());
    } catch (...) {
        // A rating that cannot be named is left out.
    }
    if (!rating.isEmpty()) details << QStringLiteral("Rating: ") + rating;
    if (!details.isEmpty())
        texts.push_back({QStringLiteral("Daily Diary"), heading + QStringLiteral(" (keywords and rating)"),
                         details.join(QLatin1Char('\n')), UnsavedText::Kind::Plain});
    return texts;
}

QStringList clsDays::TakeReplaced()
{
    QStringList keys;
    keys.swap(replaced_);
    return keys;
}

clsDays::Step clsDays::WriteDay(const clsDay& day, const Plan& plan, bool empty, bool changed, long& lastError,
                               bool& userTold)
{
    Step done;
    try {
        db::Database& base = ConnectedDatabase();
        const QString table = TableOf(day.DiaryID());
        db::Transaction step(base);
        const QString select =
            QStringLiteral("SELECT DayID, CleanText, PendingDelete, %1 FROM %2 WHERE ").arg(VersionColumns(), table);
        auto row = base.openRecordset(select + QStringLiteral("DayID = ?"), db::RecordsetKind::Snapshot,
                                      {day.DayID()});
        long dayID = day.DayID();
        const bool binned = !row->IsEOF() && row->Fields(QStringLiteral("PendingDelete")).toBool();
        if (row->IsEOF() || binned) {
            // Another copy of the program removed the day's row, or moved it
            // to the recycle bin. A day is its date: a row that copy has made
            // for the date since is the day's row now, changed by the other
            // copy.
            auto dated = base.openRecordset(select + QStringLiteral("DateVal = ? AND PendingDelete = 0 "
                                                                    "ORDER BY DayID LIMIT 1"),
                                            db::RecordsetKind::Snapshot, {storedDate(day.JournalDate())});
            if (!dated->IsEOF()) {
                dayID = static_cast<long>(dated->Fields(QStringLiteral("DayID")).toLong());
                done.dayID = dayID;
                row = std::move(dated);
            }
        }
        // The day's own row, in the recycle bin: what was changed here brings
        // it back out (the user is told once the save has ended).
        const bool inBin = !row->IsEOF() && row->Fields(QStringLiteral("PendingDelete")).toBool();
        // No row has the date: what was typed here is stored in a row of its
        // own again; nothing else needs one.
        const bool gone = row->IsEOF();
        if (gone && (!changed || plan.noSave || (plan.removing && empty))) {
            step.commit();
            done.outcome = Outcome::Skipped;
            return done;
        }
        const StoredVersion version = gone ? StoredVersion() : RowVersion(*row);
        if (!gone && !day.ReadVersion().Allows(version)) {
            // Another copy of the program saved the day since this one read
            // it: nothing is written over it unasked.
            const auto number = [&](const char* field) {
                const db::Value value = row->Fields(QString::fromLatin1(field));
                return value.isNull() ? 0L : static_cast<long>(value.toLong());
            };
            const auto text = [&](const char* field) { return row->Fields(QString::fromLatin1(field)).asText(); };
            done.stored = StoredDay{text("DiaryEntry"), text("CleanText"), text("Caption"), text("Notes"),
                                    number("RatingID"), number("BackColor"), version};
            step.commit();
            done.outcome = Outcome::Changed;
            return done;
        }
        if (!gone && plan.removing && empty) {
            base.execute(QStringLiteral("DELETE FROM %1 WHERE DayID = ?").arg(table), {dayID});
            step.commit();
            done.outcome = Outcome::Deleted;
            return done;
        }
        // A day nothing was changed in here has nothing to write: its row
        // is as it was read.
        if (plan.noSave || !changed) {
            step.commit();
            done.outcome = Outcome::Skipped;
            return done;
        }

        const QString keywords = os::cutToLength(day.Keywords(), kMaxKeywords);
        QStringList columns{QStringLiteral("Caption"), QStringLiteral("RatingID")};
        db::Params values{keywords, day.RatingID()};
        // A text not changed here is left as stored: only what was changed
        // here is written over what another copy may have saved.
        if (gone || TextChangedHere(day)) {
            columns << QStringLiteral("BackColor") << QStringLiteral("DiaryEntry") << QStringLiteral("CleanText")
                    << QStringLiteral("Notes");
            values.insert(values.end(), {day.BackColor(), day.DiaryEntry(), day.CleanText(), day.Notes()});
        }
        try {
            values.push_back(storedDate(day.DateUpdated()));
            columns << QStringLiteral("DateUpdated");
        } catch (const std::exception& e) {
            // The other fields are still written.
            const ErrorInfo error = ErrorInfo::from(e);
            lastError = error.number;
            Hold(error.number, plan.source, true, error);
        }
        if (gone) {
            columns << QStringLiteral("DayID") << QStringLiteral("DateVal") << QStringLiteral("DateCreated")
                    << QStringLiteral("PendingDelete");
            values.insert(values.end(), {day.DayID(), storedDate(day.JournalDate()), storedDate(day.DateCreated()), 0});
            base.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (?%3)")
                             .arg(table, columns.join(QStringLiteral(", ")),
                                  QStringLiteral(", ?").repeated(static_cast<int>(columns.size()) - 1)),
                         values);
        } else {
            if (inBin) {
                columns << QStringLiteral("PendingDelete") << QStringLiteral("DateDelete");
                values.insert(values.end(), {0, db::Value()});
            }
            values.push_back(dayID);
            base.execute(QStringLiteral("UPDATE %1 SET %2 = ? WHERE DayID = ?")
                             .arg(table, columns.join(QStringLiteral(" = ?, "))),
                         values);
        }
        // The row as it now is: what the next save writes over.
        row = base.openRecordset(select + QStringLiteral("DayID = ?"), db::RecordsetKind::Snapshot, {dayID});
        if (row->IsEOF()) throw NumberedError(kUpdateFailed, QStringLiteral("The day's row has gone."));
        done.written = RowVersion(*row);
        done.writtenFields = ReadOf(*row);
        step.commit();
        done.outcome = Outcome::Written;
        done.outOfBin = inBin;
        return done;
    } catch (const std::exception& e) {
        const ErrorInfo error = ErrorInfo::from(e);
        lastError = error.number;
        if (HeldBackOnFailure(plan, empty)) {
            // The day stays open with its content; the user learns it was not saved.
            Hold(kUpdateFailed, plan.source, userTold, error);
            userTold = true;
        } else {
            Hold(error.number, plan.source, true, error);
        }
        done.outcome = Outcome::Failed;
        return done;
    }
}

void clsDays::Fill(clsDay& day, const StoredDay& stored)
{
    day.DiaryEntry(stored.entry);
    day.CleanText(stored.cleanText);
    day.Keywords(stored.keywords);
    day.Notes(stored.notes);
    day.RatingID(stored.ratingID);
    day.BackColor(stored.backColor);
}

clsDay::Read clsDays::ReadOf(const StoredDay& stored)
{
    return {stored.entry, stored.notes, stored.backColor, stored.keywords, stored.ratingID};
}

bool clsDays::SameText(const clsDay::Read& a, const clsDay::Read& b)
{
    return a.backColor == b.backColor && StoredRow::SameRichText(a.entry, b.entry) &&
           StoredRow::SameRichText(a.notes, b.notes);
}

void clsDays::Follow(clsDay& day, long dayID)
{
    day.DayID(dayID);
    day.KeyValue(clsDay::DayKey(day.DiaryID(), dayID));
}

bool clsDays::TakeChangedThere(clsDay& day, const StoredDay& stored)
{
    const std::optional<clsDay::Read>& read = day.ReadFields();
    // Nothing known of what the day read: every part counts as met.
    if (!read) return true;
    bool met = false;
    bool taken = false;
    const QString keywords = os::cutToLength(day.Keywords(), kMaxKeywords);
    if (stored.keywords != read->keywords) {
        if (keywords == read->keywords) {
            day.Keywords(stored.keywords);
            taken = true;
        } else if (keywords != stored.keywords) {
            met = true;
        }
    }
    if (stored.ratingID != read->ratingID) {
        if (day.RatingID() == read->ratingID) {
            day.RatingID(stored.ratingID);
            taken = true;
        } else if (day.RatingID() != stored.ratingID) {
            met = true;
        }
    }
    const clsDay::Read theirs = ReadOf(stored);
    if (!SameText(theirs, *read) &&
        !SameText(clsDay::Read{day.DiaryEntry(), day.Notes(), day.BackColor(), {}, 0}, theirs)) {
        if (TextChangedHere(day)) {
            met = true;
        } else {
            day.DiaryEntry(stored.entry);
            day.CleanText(stored.cleanText);
            day.Notes(stored.notes);
            day.BackColor(stored.backColor);
            taken = true;
        }
    }
    // The editor shows what the day took.
    if (taken) replaced_ << day.KeyValue();
    return met;
}

void clsDays::TakeStored(clsDay& day, const StoredDay& stored)
{
    Fill(day, stored);
    day.ReadVersion(stored.version);
    day.ReadFields(ReadOf(stored));
    day.UnchangedAs(FieldsVersion(day));
    replaced_ << day.KeyValue();
}

clsDays::Outcome clsDays::Reconcile(clsDay& day, StoredDay stored, const Plan& plan, bool empty, bool changed,
                                    long& lastError, bool& userTold)
{
    // A close without saving wants nothing of this copy's written: the row
    // keeps the other copy's text, and an empty day is not deleted over it.
    if (plan.noSave) return Outcome::Skipped;
    // Nothing typed here is at stake: the day takes what the other copy
    // saved, without a question.
    if (!changed) {
        TakeStored(day, stored);
        return Outcome::Skipped;
    }
    // The day as this copy had it, for a recovery file.
    const clsDay before = day;
    for (;;) {
        clsDay theirs = day;
        Fill(theirs, stored);
        // Asked only where both copies changed the same part of the day.
        const bool met = TakeChangedThere(day, stored);
        empty = plan.removing && IsEmptyDay(day);
        switch (met ? SaveConflict::Resolve(WhatOf(day), TextsOf(before), TextsOf(theirs)) : SaveConflict::Kept::Mine) {
        case SaveConflict::Kept::Neither:
            lastError = kUpdateFailed;
            // The user was told; the day keeps its text, unsaved.
            userTold = true;
            return Outcome::Failed;
        case SaveConflict::Kept::Unanswered:
            // Nobody could choose: the day keeps its text, unsaved, and the
            // failure says why.
            lastError = SaveConflict::kChangedElsewhere;
            report(kUpdateFailed, plan.source, userTold,
                   ErrorInfo{SaveConflict::kChangedElsewhere, SaveConflict::ChangedReason()});
            userTold = true;
            return Outcome::Failed;
        case SaveConflict::Kept::Theirs:
            TakeStored(day, stored);
            return Outcome::Skipped;
        case SaveConflict::Kept::Mine:
            break;
        }
        // This copy's text is written over the version the user has seen,
        // and over no later one.
        day.ReadVersion(stored.version);
        day.ReadFields(ReadOf(stored));
        Step again;
        try {
            db::Transaction save(ConnectedDatabase(), db::Transaction::Lock::Immediate);
            again = WriteDay(day, plan, empty, changed, lastError, userTold);
            save.commit();
        } catch (const std::exception& e) {
            const ErrorInfo error = ErrorInfo::from(e);
            lastError = error.number;
            Hold(kUpdateFailed, plan.source, userTold, error);
            userTold = true;
            TellHeld();
            return Outcome::Failed;
        }
        TellHeld();
        if (again.outOfBin) StoredRow::TellTakenOutOfBin(WhatOf(day));
        if (again.dayID) Follow(day, *again.dayID);
        if (again.outcome == Outcome::Changed && again.stored) {
            stored = std::move(*again.stored);
            continue;
        }
        if (again.outcome == Outcome::Written) Written(day, again);
        return again.outcome;
    }
}

QString clsDays::WhatOf(const clsDay& day)
{
    QString what = QStringLiteral("The entry of %1").arg(os::longDate(DayDates::dateOf(day.JournalDate())));
    try {
        if (gDiaryMgr) what += QStringLiteral(" in ") + gDiaryMgr->TranslateDiaryFriendlyName(day.DiaryID());
    } catch (...) {
        // The date alone still tells the day.
    }
    return what;
}

void clsDays::Written(clsDay& day, const Step& step)
{
    // The keywords as the row holds them: cut to the column's length.
    day.Keywords(step.writtenFields.keywords);
    day.ReadVersion(step.written);
    day.ReadFields(step.writtenFields);
    day.UnchangedAs(FieldsVersion(day));
}

bool clsDays::TextChangedHere(const clsDay& day)
{
    const std::optional<clsDay::Read>& read = day.ReadFields();
    if (!read) return true;
    // The day as it was unchanged, but for its keywords and rating.
    clsDay text = day;
    text.Keywords(read->keywords);
    text.RatingID(read->ratingID);
    return ChangedHere(text);
}

void clsDays::Hold(long code, const QString& source, bool silent, const ErrorInfo& error)
{
    held_.push_back({code, source, silent, error});
}

void clsDays::TellHeld()
{
    std::vector<Report> held;
    held.swap(held_);
    for (const Report& r : held) report(r.code, r.source, r.silent, r.error);
}

bool clsDays::HeldBackOnFailure(const Plan& plan, bool empty) { return plan.removing && !plan.noSave && !empty; }

long clsDays::Save(const std::vector<DayPtr>& days, const Plan& plan)
{
    long lastError = 0;
    bool userTold = false;
    std::vector<Step> steps(days.size());
    std::vector<bool> empty(days.size(), false);
    if (plan.removing)
        for (size_t i = 0; i < days.size(); ++i) empty[i] = IsEmptyDay(*days[i]);
    std::vector<bool> changed(days.size(), false);
    for (size_t i = 0; i < days.size(); ++i) changed[i] = ChangedHere(*days[i]);

    if (!days.empty()) {
        try {
            // The write lock is taken at once: no other copy writes a day
            // between its check and its write.
            db::Transaction save(ConnectedDatabase(), db::Transaction::Lock::Immediate);
            for (size_t i = 0; i < days.size(); ++i)
                steps[i] = WriteDay(*days[i], plan, empty[i], changed[i], lastError, userTold);
            save.commit();
            for (size_t i = 0; i < days.size(); ++i) {
                if (steps[i].dayID) Follow(*days[i], *steps[i].dayID);
                if (steps[i].outcome == Outcome::Written) Written(*days[i], steps[i]);
            }
        } catch (const std::exception& e) {
            // Nothing of this save reached the table.
            for (Step& step : steps) step = Step{};
            const ErrorInfo error = ErrorInfo::from(e);
            lastError = error.number;
            const bool holdsOneBack = std::any_of(empty.begin(), empty.end(),
                                                  [&](bool isEmpty) { return HeldBackOnFailure(plan, isEmpty); });
            if (holdsOneBack && !userTold) {
                Hold(kUpdateFailed, plan.source, false, error);
                userTold = true;
            } else {
                Hold(error.number, plan.source, true, error);
            }
        }
    }

    // Told once the write lock is given back.
    TellHeld();
    for (size_t i = 0; i < days.size(); ++i)
        if (steps[i].outOfBin) StoredRow::TellTakenOutOfBin(WhatOf(*days[i]));

    // The days another copy changed are settled with the user, outside the
    // save's transaction: the other copy is not kept waiting meanwhile.
    for (size_t i = 0; i < days.size(); ++i) {
        if (steps[i].outcome != Outcome::Changed || !steps[i].stored) continue;
        steps[i].outcome =
            Reconcile(*days[i], std::move(*steps[i].stored), plan, empty[i], changed[i], lastError, userTold);
    }

    for (size_t i = 0; i < days.size(); ++i) {
        const bool stays =
            !plan.removing || (steps[i].outcome == Outcome::Failed && HeldBackOnFailure(plan, empty[i]));
        if (!stays) {
            if (const auto held = find(days[i]->KeyValue()); held != days_.end()) days_.erase(held);
        }
        if (plan.stepProgress) modDeclarations::StepProgress();
    }
    return lastError;
}

std::vector<clsDays::DayPtr> clsDays::DaysOf(long diaryID) const
{
    std::vector<DayPtr> days;
    std::copy_if(days_.begin(), days_.end(), std::back_inserter(days),
                 [&](const DayPtr& day) { return day->DiaryID() == diaryID; });
    return days;
}

long clsDays::SaveAllDaysAndRemove(long diaryID)
{
    return Save(DaysOf(diaryID), {QStringLiteral("clsDays.SaveAllDaysAndRemove"), true, false, true});
}

long clsDays::SaveAllDays(long diaryID)
{
    return Save(DaysOf(diaryID), {QStringLiteral("clsDays.SaveAllDays"), false, false, true});
}

long clsDays::SaveEveryDiaryAndRemove()
{
    // A copy: the save takes days out of the store while it walks them.
    const std::vector<DayPtr> every = days_;
    return Save(every, {QStringLiteral("clsDays.SaveEveryDiaryAndRemove"), true, false, true});
}

long clsDays::SaveDay(const QString& key)
{
    const Plan plan{QStringLiteral("clsDays.SaveDay"), false, false, false};
    const auto held = find(key);
    if (held == days_.end()) {
        report(kInvalidCall, plan.source, true, ErrorInfo::from(notInStore(key)));
        return kInvalidCall;
    }
    return Save({*held}, plan);
}

long clsDays::SaveDayAndRemove(const QString& key, bool noSave)
{
    const Plan plan{QStringLiteral("clsDays.SaveDayAndRemove"), true, noSave, false};
    const auto held = find(key);
    if (held == days_.end()) {
        report(kInvalidCall, plan.source, true, ErrorInfo::from(notInStore(key)));
        return kInvalidCall;
    }
    return Save({*held}, plan);
}
