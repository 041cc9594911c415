// The days of an old diary as the import stores them: the same bytes as
// inserting each day alone through a plain statement, with the side table
// packed by its own trigger; and a day that does not convert undoes the
// whole account.
#include "ImportFixture.h"

#include "accounts/NewAccountDefaults.h"
#include "core/Globals.h"
#include "diary/DayTextTable.h"
#include "importtool/clsKestrom.h"
#include "importtool/clsLedg97.h"
#include "platform/db/Identifier.h"
#include "platform/db/Statement.h"
#include "platform/os/Clock.h"

#include <QDate>
#include <sqlcipher/sqlite3.h>

using oldfiles::Ledg97;
using oldfiles::Row;
using oldfiles::Rows;
using namespace ImportValues;

namespace {

const char* const kDayColumns = "DayID, DiaryEntry, DateVal, Caption, DiaryID, DateCreated, DateUpdated, CleanText, "
                                "BackColor, PendingDelete, RatingID";
const char* const kSideColumns = "DayID, PendingDelete, DateVal, DateCreated, DateUpdated, Caption, PackedText";

// Days of every kind an old diary holds, more of them than are ever read
// ahead: rich and plain text, characters past ASCII (and past 16 bits),
// escapes, long days, empty and missing values, unknown ratings, rows that
// hold no day.
Rows variedDays(int count)
{
    const QString ratings[] = {QStringLiteral("avg"), QStringLiteral("avg-"), QStringLiteral("avg+"),
                               QStringLiteral("odd")};
    Rows days;
    for (int i = 0; i < count; ++i) {
        QString entry;
        if (i % 7 == 0) entry = QStringLiteral("Plain day %1: Zo\u00eb \u2014 \u6771\u4eac \U0001F600").arg(i);
        else if (i % 5 == 0)
            entry = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Arial;}}\\f0 caf\\'e9 \\u26085?\\u35352? "
                                   "Gr\u00fc\u00dfe \\b day\\b0  %1\\par next}")
                        .arg(i);
        else entry = QStringLiteral("{\\rtf1\\ansi \\b Day\\b0  %1 by the river\\par letters}").arg(i);
        if (i % 29 == 0) entry += QString(20000, QLatin1Char('x'));
        QVariant diary = entry;
        if (i % 17 == 3) diary = QStringLiteral("dummy");
        if (i % 19 == 4) diary = QVariant();
        if (i % 23 == 5) diary = QString(QLatin1String(""));
        QVariant caption = QStringLiteral("keyword%1 \u00e9t\u00e9").arg(i % 9);
        if (i % 5 == 1) caption = QVariant();
        if (i % 6 == 2) caption = QString(QLatin1String(""));
        if (i % 11 == 3) caption = QString(300, QLatin1Char('k'));
        const QVariant date = i % 13 == 6 ? QVariant() : QVariant(QDateTime(QDate(1990, 1, 1).addDays(i), QTime(0, 0)));
        const QVariant rating = i % 8 == 7 ? QVariant() : QVariant(ratings[i % 4]);
        days << Row{date, diary, rating, caption};
    }
    return days;
}

// Each row `sql` gives, each value quoted as the engine holds it (its type
// and every byte).
QStringList storedRows(db::Database& database, const QString& sql)
{
    QStringList rows;
    db::Statement read(database.handle(), sql);
    while (read.step()) {
        QStringList values;
        for (int c = 0; c < read.columnCount(); ++c) values << read.column(c).asText();
        rows << values.join(QLatin1Char('|'));
    }
    return rows;
}

QString quotedColumns(const char* columns)
{
    QStringList quoted;
    for (const QString& column : QString::fromLatin1(columns).split(QStringLiteral(", ")))
        quoted << QStringLiteral("quote(%1)").arg(column);
    return quoted.join(QStringLiteral(", "));
}

} // namespace

class DayCopy : public ImportFixture {
protected:
    void SetUp() override
    {
        ImportFixture::SetUp();
        os::Clock::set(QDateTime(QDate(2026, 3, 4), QTime(10, 0)));
    }

    QString dayTable(qint32 id)
    {
        return value(QStringLiteral("SELECT TableName FROM Diary_Manager WHERE UserID = ? AND DailyDiary = 1"), {id})
            .asText();
    }

    // `days` inserted one at a time by a plain statement into a new table
    // `copy` made as `table` is, with its side table filled as days go in.
    void insertOneByOne(const QString& table, const QString& copy, qint32 userID, const Rows& days)
    {
        db::Database& db = quilry();
        db::Transaction transaction(db);
        const QString definition =
            value(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?"), {table}).asText();
        ASSERT_TRUE(definition.contains(table));
        db.execute(QString(definition).replace(definition.indexOf(table), table.size(), copy));
        const qint64 diaryID =
            value(QStringLiteral("SELECT DiaryID FROM Diary_Manager WHERE TableName = ?"), {table}).toLong();
        db::Value ratingIDs[3];
        const QString descriptions[] = {QStringLiteral("Bad day"), QStringLiteral("So-so"), QStringLiteral("Great")};
        for (int i = 0; i < 3; ++i)
            ratingIDs[i] = value(QStringLiteral("SELECT ID FROM User_Ratings WHERE RatingsDescription = ? AND "
                                                "UserID = ? ORDER BY ID"),
                                 {descriptions[i], userID});
        db::Statement insert(db.handle(),
                             QStringLiteral("INSERT INTO %1 (DiaryEntry, DateVal, Caption, DiaryID, DateCreated, "
                                            "DateUpdated, CleanText, BackColor, PendingDelete, RatingID) VALUES "
                                            "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                                 .arg(db::quoteIdentifier(copy)));
        DayTextTable::Filling side(db, copy);
        for (const Row& day : days) {
            const QVariant diary = day.value(1);
            if (IsNull(diary) || diary.toString() == QStringLiteral("dummy")) continue;
            const QString rating = IsNull(day.value(2)) ? QString() : day.value(2).toString();
            const int which = rating == QStringLiteral("avg") ? 1 : rating == QStringLiteral("avg-") ? 0 : 2;
            const QString entry = Text(diary);
            const db::Value date = IsNull(day.value(0)) ? db::Value() : db::Value(Date(day.value(0)));
            const db::Value caption = IsNull(day.value(3)) ? db::Value() : db::Value(Cut255(Text(day.value(3))));
            sqlite3_reset(insert.raw());
            insert.bind({entry, date, caption, diaryID, date, date, modTools::RTFToText(entry),
                         NewAccountDefaults::kWindowBackground, false, ratingIDs[which]});
            while (insert.step()) {
            }
        }
        side.Finish();
        transaction.commit();
    }
};

// Every stored byte of the days and of their side table is what inserting
// each day alone stores, in the same order, whatever the day holds.
TEST_F(DayCopy, ImportedDaysAreStoredAsSingleInsertsStoreThem)
{
    const Rows days = variedDays(300);
    Ledg97 file;
    file.manager << Ledg97::user(1, QStringLiteral("Iris"));
    file.diaries[QStringLiteral("Iris")] = days;
    file.write(oldFile(QStringLiteral("Ledg.97")));

    clsLedg97 reader;
    ASSERT_EQ(run(reader, oldFile(QStringLiteral("Ledg.97"))), ImportOutcome::Imported);
    const qint32 id = accountOf(QStringLiteral("Iris"));
    const QString table = dayTable(id);
    ASSERT_FALSE(table.isEmpty());
    const QString copy = QStringLiteral("ddOneByOne");
    insertOneByOne(table, copy, id, days);

    const auto rowsOf = [&](const char* columns, const QString& name) {
        return storedRows(quilry(), QStringLiteral("SELECT %1 FROM %2 ORDER BY DayID")
                                        .arg(quotedColumns(columns), db::quoteIdentifier(name)));
    };
    const QStringList imported = rowsOf(kDayColumns, table);
    const QStringList expected = rowsOf(kDayColumns, copy);
    ASSERT_GT(imported.size(), 250);
    ASSERT_EQ(imported.size(), expected.size());
    for (qsizetype i = 0; i < imported.size(); ++i) EXPECT_EQ(imported.at(i), expected.at(i)) << "day " << i;

    const QStringList importedSide = rowsOf(kSideColumns, DayTextTable::NameFor(table));
    const QStringList expectedSide = rowsOf(kSideColumns, DayTextTable::NameFor(copy));
    ASSERT_EQ(importedSide.size(), imported.size());
    for (qsizetype i = 0; i < importedSide.size(); ++i) EXPECT_EQ(importedSide.at(i), expectedSide.at(i)) << "day " << i;
    EXPECT_TRUE(DayTextTable::IsAttached(quilry(), table));
}

// A day whose date does not convert, deep in the diary, fails the import
// as it did when the days were converted one by one on the inserting
// thread: the account and every day before it are undone, and the report
// names the step and the conversion.
TEST_F(DayCopy, DayThatDoesNotConvertUndoesTheAccount)
{
    Ledg97 file;
    file.diaryDatesAsText = true;
    file.manager << Ledg97::user(1, QStringLiteral("Iris"));
    Rows& days = file.diaries[QStringLiteral("Iris")];
    for (int i = 0; i < 250; ++i)
        days << Row{QStringLiteral("5/%1/2001").arg(i % 28 + 1), QStringLiteral("{\\rtf1 Day %1}").arg(i),
                    QStringLiteral("avg"), QStringLiteral("kw")};
    days[200][0] = QStringLiteral("not a date");
    file.write(oldFile(QStringLiteral("Ledg.97")));

    clsLedg97 reader;
    ASSERT_EQ(run(reader, oldFile(QStringLiteral("Ledg.97"))), ImportOutcome::Failed);
    EXPECT_EQ(accounts(), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Diary_Manager WHERE UserID <> 999")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name LIKE 'DayText_%' AND name NOT IN "
                                   "(SELECT 'DayText_' || TableName FROM Diary_Manager)")),
              0);
    EXPECT_EQ(accountFolders(), 0);
    ASSERT_EQ(hook_.messages.size(), 1u);
    EXPECT_TRUE(hook_.messages.front().prompt.contains(QStringLiteral("ImportDiary")))
        << hook_.messages.front().prompt.toStdString();
    const QString log = readFile(QStringLiteral("error.log"));
    EXPECT_TRUE(log.contains(QStringLiteral("Type mismatch"))) << log.toStdString();
}
