#pragma once
// The daily diaries the benchmarks fill: an account's first one or a further
// one, and the rich text of their days.
#include "platform/db/Database.h"
#include "platform/db/Recordset.h"

#include <QDate>
#include <QString>

namespace bench {

struct Diary {
    long id = 0;
    QString table;
    // Set when the diary is filled: its number of days and the first one.
    int days = 0;
    QDate first;
    QDate date(int day) const { return first.addDays(day); }
};

// The account's first daily diary, made with the account.
inline Diary firstDailyDiary(db::Database& database, long user)
{
    auto rs = database.openRecordset(QStringLiteral("SELECT DiaryID, TableName FROM DIARY_MANAGER WHERE UserID = ? "
                                                    "AND DailyDiary <> 0 ORDER BY DiaryID LIMIT 1"),
                                     db::RecordsetKind::Snapshot, {user});
    Diary diary;
    if (rs->IsEOF()) return diary;
    diary.id = static_cast<long>(rs->Fields(QStringLiteral("DiaryID")).toLong());
    diary.table = rs->Fields(QStringLiteral("TableName")).asText();
    return diary;
}

// A further daily diary of the account, named `name`, empty.
inline Diary addDailyDiary(db::Database& database, long user, const QString& name)
{
    Diary diary;
    diary.table = database.uniqueTableName(QStringLiteral("dd") + name);
    database.copyTableStructure(QStringLiteral("Diary_Template_Day"), diary.table);
    database.execute(QStringLiteral("INSERT INTO DIARY_MANAGER (UserID, DiaryName, TableName, DailyDiary, DeletedIs) "
                                    "VALUES (?, ?, ?, 1, 0)"),
                     {user, name, diary.table});
    diary.id = static_cast<long>(database.lastInsertId());
    return diary;
}

// Entries of 2 to 4 KB of rich text; the text names the day's number.
inline QString dayEntryRtf(int day)
{
    QString text;
    while (text.size() < 2000 + (day * 37) % 2000)
        text += QStringLiteral("We walked along the river and wrote letters, day %1. ").arg(day);
    return QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 ") + text +
           QStringLiteral("\\par}");
}

} // namespace bench
