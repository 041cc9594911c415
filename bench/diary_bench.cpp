// Saving one day of a daily diary through the store of open days, in the
// encrypted database with its real key, at 365 and at 36,500 days, beside
// the same committed UPDATE sent straight to the engine; and reading one day
// by its date.
//   bench_diary [runs]
#include "BenchEntry.h"
#include "BenchProgram.h"
#include "core/Globals.h"
#include "core/clsDBC.h"
#include "diary/clsDays.h"
#include "platform/db/Database.h"
#include "platform/db/Identifier.h"
#include "platform/db/Recordset.h"

#include <QApplication>
#include <QDate>
#include <cstdio>
#include <memory>

namespace {

// Entries of 2 to 4 KB of rich text, some with notes and keywords.
QString entryRtf(int day)
{
    QString text;
    while (text.size() < 2000 + (day * 37) % 2000)
        text += QStringLiteral("We walked along the river and wrote letters, day %1. ").arg(day);
    return QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 ") + text +
           QStringLiteral("\\par}");
}

void fillDiary(db::Database& database, const QString& table, int days)
{
    db::Transaction transaction(database);
    const QDate first(1950, 1, 1);
    for (int d = 0; d < days; ++d) {
        const QString date = first.addDays(d).toString(Qt::ISODate) + QStringLiteral(" 00:00:00");
        database.execute(QStringLiteral("INSERT INTO %1 (DateVal, DiaryEntry, CleanText, Caption, Notes, RatingID, "
                                        "BackColor, DateCreated, DateUpdated, PendingDelete) "
                                        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 0)")
                             .arg(db::quoteIdentifier(table)),
                         {date, entryRtf(d), QStringLiteral("We walked along the river"),
                          d % 3 ? QStringLiteral("river, letters") : QString(),
                          d % 5 ? QString() : QStringLiteral("{\\rtf1 a note}"), 1 + d % 5, 0xFFFFFF, date, date});
    }
    transaction.commit();
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 21;

    bench::ProgramFolder folder;
    if (!folder.Ready()) return 1;
    gDBC = std::make_unique<clsDBC>();
    gDBC->Connect();
    db::Database& database = *gDBC->Database();

    std::printf("one day: median of %d runs, encrypted database with its key, WAL journal\n", runs);
    for (int days : {365, 36500}) {
        const QString table = QStringLiteral("ddBench%1").arg(days);
        database.copyTableStructure(QStringLiteral("Diary_Template_Day"), table);
        database.execute(QStringLiteral("INSERT INTO DIARY_MANAGER (UserID, DiaryName, TableName, DailyDiary, "
                                        "DeletedIs) VALUES (1, ?, ?, 1, 0)"),
                         {table, table});
        const long diaryID = static_cast<long>(database.lastInsertId());
        fillDiary(database, table, days);
        const long dayID = days / 2;
        const QString date =
            QDate(1950, 1, 1).addDays(dayID - 1).toString(Qt::ISODate) + QStringLiteral(" 00:00:00");

        const double read = bench::medianMs(runs, [&] {
            auto day = database.openRecordset(
                QStringLiteral("SELECT * FROM %1 WHERE DateVal = ? AND PendingDelete = 0 ORDER BY DayID LIMIT 1")
                    .arg(db::quoteIdentifier(table)),
                db::RecordsetKind::Dynaset, {date});
            (void)day->Fields(QStringLiteral("DiaryEntry")).asText();
        });

        clsDays store;
        QString key;
        store.Add(entryRtf(dayID), date, date, QStringLiteral("river"), date, 0xFFFFFF, QString(), 3, dayID, diaryID,
                  QStringLiteral("We walked"), key);
        int edit = 0;
        const double saved = bench::medianMs(runs, [&] {
            store.Item(key)->DiaryEntry(entryRtf(dayID + ++edit));
            store.SaveDay(key);
        });
        const double raw = bench::medianMs(runs, [&] {
            db::Transaction transaction(database);
            database.execute(QStringLiteral("UPDATE %1 SET DiaryEntry = ?, CleanText = ?, Caption = ?, Notes = ?, "
                                            "RatingID = ?, BackColor = ?, DateUpdated = ? WHERE DayID = ?")
                                 .arg(db::quoteIdentifier(table)),
                             {entryRtf(dayID + ++edit), QStringLiteral("We walked"), QStringLiteral("river"), QString(),
                              3, 0xFFFFFF, date, dayID});
            transaction.commit();
        });
        std::printf("%6d days: save through the store %6.2f ms   the same UPDATE committed %6.2f ms   "
                    "read by date %6.2f ms   (budget 20 ms)\n",
                    days, saved, raw, read);
    }
    gDBC.reset();
    return 0;
}
