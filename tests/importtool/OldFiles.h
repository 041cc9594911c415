#pragma once

#include "platform/mdb/JetWriter.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>

// Old databases of the three editions, written at test time with our own
// Jet writer. Each table is a list of rows in the column order below.
namespace oldfiles {

using Row = QList<QVariant>;
using Rows = QList<Row>;

inline const QString kOldPassword = QStringLiteral("5203_840752");

// `datesAsText`: the date column is a text column (a damaged or hand-made
// file), so that a day's date may be any text.
inline QList<mdb::JetColumn> diaryColumns(bool datesAsText = false)
{
    using C = mdb::JetColumn;
    return {datesAsText ? C::memo(QStringLiteral("date")) : C::date(QStringLiteral("date")), C::memo(QStringLiteral("diary")), C::text(QStringLiteral("rating"), 50),
            C::memo(QStringLiteral("caption"))};
}

// Edition 97: DiaryManager and its side tables, one diary table per user
// named as the user.
struct Ledg97 {
    mdb::JetOptions options{mdb::JetVersion::Jet4, 1252, kOldPassword, {}};
    Rows manager, goals, personal, publicDiary, userDefined, hoardbox;
    QMap<QString, Rows> diaries;
    // Files made by adding users to an empty database list the diary
    // tables in the catalogue before the users' table.
    bool diariesFirst = false;
    bool diaryDatesAsText = false;

    // ID, name, password, uQuestion, uAnswer, failed, failed_date, last_enter,
    // failed_pass, time_out, passback, background, windowState, winLeft,
    // winTop, winHeight, winWidth, ratings_below, ratings_avg, ratings_above
    static Row user(int id, const QVariant& name)
    {
        return {id,    name,  QStringLiteral("pw-") + name.toString(), QStringLiteral("Pet?"),
                QStringLiteral("Rex"), false, QVariant(), QVariant(), QVariant(), 15, true,
                QStringLiteral("bg.bmp"), 0, 100, 200, 6000, 8000, QStringLiteral("Bad day"),
                QStringLiteral("So-so"), QStringLiteral("Great")};
    }
    // Adds a user with a diary of one day.
    void addUser(int id, const QString& name)
    {
        manager << user(id, name);
        diaries[name] << Row{QDateTime(QDate(2001, 5, 6), QTime(0, 0)), QStringLiteral("{\\rtf1 Day of ") + name + QLatin1Char('}'),
                             QStringLiteral("avg"), QStringLiteral("kw")};
    }

    void write(const QString& path) const
    {
        using C = mdb::JetColumn;
        mdb::JetWriter w(path, options);
        auto writeDiaries = [&] {
            for (auto it = diaries.begin(); it != diaries.end(); ++it) {
                w.addTable(it.key(), diaryColumns(diaryDatesAsText));
                for (const Row& r : it.value()) w.addRow(r);
            }
        };
        if (diariesFirst) writeDiaries();
        w.addTable(QStringLiteral("DiaryManager"),
                   {C::longInteger(QStringLiteral("ID")), C::text(QStringLiteral("name")),
                    C::text(QStringLiteral("password")), C::text(QStringLiteral("uQuestion")),
                    C::text(QStringLiteral("uAnswer")), C::boolean(QStringLiteral("failed")),
                    C::date(QStringLiteral("failed_date")), C::date(QStringLiteral("last_enter")),
                    C::text(QStringLiteral("failed_pass")), C::longInteger(QStringLiteral("time_out")),
                    C::boolean(QStringLiteral("passback")), C::text(QStringLiteral("background")),
                    C::longInteger(QStringLiteral("windowState")), C::longInteger(QStringLiteral("winLeft")),
                    C::longInteger(QStringLiteral("winTop")), C::longInteger(QStringLiteral("winHeight")),
                    C::longInteger(QStringLiteral("winWidth")), C::text(QStringLiteral("ratings_below")),
                    C::text(QStringLiteral("ratings_avg")), C::text(QStringLiteral("ratings_above"))});
        for (const Row& r : manager) w.addRow(r);
        w.addTable(QStringLiteral("GoalManager"),
                   {C::text(QStringLiteral("UserName")), C::text(QStringLiteral("GoalName")),
                    C::memo(QStringLiteral("Description")), C::longInteger(QStringLiteral("Status")),
                    C::date(QStringLiteral("GoalDate")), C::date(QStringLiteral("DateCreate"))});
        for (const Row& r : goals) w.addRow(r);
        w.addTable(QStringLiteral("PersonalInfo"),
                   {C::text(QStringLiteral("User")), C::text(QStringLiteral("5years")), C::text(QStringLiteral("places")),
                    C::text(QStringLiteral("jobs")), C::text(QStringLiteral("good")), C::text(QStringLiteral("bad"))});
        for (const Row& r : personal) w.addRow(r);
        w.addTable(QStringLiteral("PublicDiary"), {C::text(QStringLiteral("UserName")), C::date(QStringLiteral("Date")),
                                                   C::memo(QStringLiteral("DiaryEntry"))});
        for (const Row& r : publicDiary) w.addRow(r);
        w.addTable(QStringLiteral("UserDefined"),
                   {C::text(QStringLiteral("UserName")), C::text(QStringLiteral("UserString"))});
        for (const Row& r : userDefined) w.addRow(r);
        w.addTable(QStringLiteral("Hoardbox"), {C::text(QStringLiteral("UserName")), C::text(QStringLiteral("Caption")),
                                                C::text(QStringLiteral("Info"))});
        for (const Row& r : hoardbox) w.addRow(r);
        if (!diariesFirst) writeDiaries();
        w.finish();
    }
};

// Editions 2.0 and 1.0: table User with the user's fixed slots, and a diary
// table per user named by its tablenum.
struct UserTableFile {
    mdb::JetOptions options{mdb::JetVersion::Jet4, 1252, kOldPassword, {}};
    Rows users, personal, safe;
    QMap<QString, Rows> diaries;
    bool passbackAsText = false; // edition 1.0 files keep it as text

    // ID, Name, Password, uQuestion, uAnswer, failed, failed_date, last_enter,
    // failed_pass, time_out, passback, ratings_below, ratings_avg,
    // ratings_above, userDefined, userDefined2, userDefined3, tablenum
    static Row user(int id, const QVariant& name, const QString& table)
    {
        return {id, name, QStringLiteral("pw-") + name.toString(), QStringLiteral("Pet?"), QStringLiteral("Rex"),
                false, QVariant(), QVariant(), QVariant(), 10, true, QStringLiteral("Bad day"),
                QStringLiteral("So-so"), QStringLiteral("Great"), QVariant(), QVariant(), QVariant(), table};
    }
    void addUser(int id, const QString& name)
    {
        const QString table = QStringLiteral("tbl") + QString::number(id);
        users << user(id, name, table);
        diaries[table] << Row{QDateTime(QDate(1999, 2, 3), QTime(0, 0)), QStringLiteral("{\\rtf1 Day of ") + name + QLatin1Char('}'),
                              QStringLiteral("avg-"), QStringLiteral("kw")};
    }

    void write(const QString& path) const
    {
        using C = mdb::JetColumn;
        mdb::JetWriter w(path, options);
        w.addTable(QStringLiteral("User"),
                   {C::longInteger(QStringLiteral("ID")), C::text(QStringLiteral("Name")),
                    C::text(QStringLiteral("Password")), C::text(QStringLiteral("uQuestion")),
                    C::text(QStringLiteral("uAnswer")), C::boolean(QStringLiteral("failed")),
                    C::text(QStringLiteral("failed_date")), C::date(QStringLiteral("last_enter")),
                    C::text(QStringLiteral("failed_pass")), C::longInteger(QStringLiteral("time_out")),
                    passbackAsText ? C::text(QStringLiteral("passback"), 10) : C::boolean(QStringLiteral("passback")),
                    C::text(QStringLiteral("ratings_below")), C::text(QStringLiteral("ratings_avg")),
                    C::text(QStringLiteral("ratings_above")), C::text(QStringLiteral("userDefined")),
                    C::text(QStringLiteral("userDefined2")), C::text(QStringLiteral("userDefined3")),
                    C::text(QStringLiteral("tablenum"))});
        for (const Row& r : users) w.addRow(r);
        w.addTable(QStringLiteral("user_personal"),
                   {C::text(QStringLiteral("user")), C::text(QStringLiteral("5years")), C::text(QStringLiteral("places")),
                    C::text(QStringLiteral("jobs")), C::text(QStringLiteral("good")), C::text(QStringLiteral("bad"))});
        for (const Row& r : personal) w.addRow(r);
        QList<mdb::JetColumn> safeColumns{C::text(QStringLiteral("userName"))};
        for (int n = 1; n <= 9; ++n)
            safeColumns << C::text(QStringLiteral("label%1").arg(n)) << C::text(QStringLiteral("number%1").arg(n));
        w.addTable(QStringLiteral("Safe"), safeColumns);
        for (const Row& r : safe) w.addRow(r);
        for (auto it = diaries.begin(); it != diaries.end(); ++it) {
            w.addTable(it.key(), diaryColumns());
            for (const Row& r : it.value()) w.addRow(r);
        }
        w.finish();
    }
};

} // namespace oldfiles
