#pragma once

#include "platform/db/Recordset.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

// One day of an old diary as the readers hand it on.
struct OldDay {
    QVariant date;
    QVariant diary;
    QVariant rating;
    QVariant caption;
};

// Writes the rows of the accounts an import creates in quilry.dat. Each
// member adds the rows of one table for the account CurrentUserID names;
// UsersInsert makes that account. Values are always bound; failures go to
// the caller, who undoes the account.
class clsKestrom {
public:
    clsKestrom();
    ~clsKestrom();
    clsKestrom(const clsKestrom&) = delete;
    clsKestrom& operator=(const clsKestrom&) = delete;

    void GoalInsert(const QString& psGoalName, const QString& psDescription, const QVariant& pvDateDue,
                    qint32 plStatus, const QVariant& pvDateCreated);
    void ListsInsert(const QString& psCaption, const QString& psEntry);
    void LoginsInsert(const QVariant& pvLastDate, bool pbLastFailed, const QVariant& pvLastFailedDate,
                      const QString& psLastFailedPassword);
    void OptionsInsert(bool pbLatchEnabled, bool pbLatchPassbackRequired, qint16 piLatchTimeout,
                       const QString& psBackground);
    void ProgInfoInsert(qint32 plWindowState, qint32 plWinLeft, qint32 plWinTop, qint32 plWinHeight,
                        qint32 plWinWidth);
    void PublicDiaryInsert(const QString& psDiaryEntry, const QVariant& pvDateCreated);
    void UDSInsert(const QString& psUserString);
    void RatingsInsert(const QString& psRating, qint32 plColorCode);
    void UsersInsert(const QString& psUserName, const QString& psPassword, const QString& psFSQuestion,
                     const QString& psFSAnswer, const QString& psAliasName);
    void HBoxInsert(const QString& psCaption, const QString& psInfo);
    void DoNewTablesInKestrom(qint32 plUserID, const QString& psUserName);
    // Makes the account's daily diary and copies into it the days that
    // `forEachDay` hands to its sink, in order. `pasRatings` holds the
    // below-average, average and above-average descriptions.
    using DaySink = std::function<void(const OldDay&)>;
    void NewDiaryInsert(const QString& psUserName, const std::function<void(const DaySink&)>& forEachDay,
                        const QStringList& pasRatings);

    // The window size a new account gets (twips), for editions that kept none.
    static void NewAccountWindowSize(qint32& height, qint32& width);

private:
    db::Recordset& AddTo(const QString& step, const QString& table);
    QVariant GetRatingID(const QString& psRating);
    qint32 GetDiaryID(const QString& psTableName);

    std::unique_ptr<db::Recordset> moRecordset;
};

// Conversions of old values as the import makes them; each throws a
// numbered error (13, type mismatch; 94, invalid use of Null; 6, overflow)
// when the value does not convert.
namespace ImportValues {
// At most 255 UTF-16 units of the text, ending between two letters.
QString Cut255(const QString& text);
bool IsNull(const QVariant& value);
QString Text(const QVariant& value);
QString TextOrEmpty(const QVariant& value);
bool Boolean(const QVariant& value);
qint32 Long(const QVariant& value);
qint16 Integer(const QVariant& value);
// A date from a date, a day number or a text that reads as one.
QDate Date(const QVariant& value);
// Whether the value reads as a date (a date, or a text in a date form).
bool IsDate(const QVariant& value);
} // namespace ImportValues
