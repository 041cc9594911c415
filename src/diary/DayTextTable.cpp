#include "diary/DayTextTable.h"

#include "core/Globals.h"
#include "core/clsErrors.h"
#include "diary/DailyDiaryTables.h"
#include "platform/db/Database.h"
#include "platform/db/Error.h"
#include "platform/db/Identifier.h"
#include "platform/db/Recordset.h"
#include "platform/db/Statement.h"
#include "platform/db/TextPack.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace DayTextTable {

namespace {

// The day table's columns the side table holds, and the side table's own
// names for them after its key: the small ones first, the plain text last,
// packed.
const QString kDayColumns = QStringLiteral("PendingDelete, DateVal, DateCreated, DateUpdated, Caption, CleanText");
const QString kSideColumns = QStringLiteral("PendingDelete, DateVal, DateCreated, DateUpdated, Caption, PackedText");
const QString kDayValues = QStringLiteral("DayID, PendingDelete, DateVal, DateCreated, DateUpdated, Caption, %1(CleanText)")
                               .arg(QLatin1String(db::kPackTextFunction));
// The triggers kept in the file copy the text as it is, so that any program
// that writes the days can still write them; this program's own connections
// pack it as it arrives (`PackOnWrite`).
const QString kNewValues =
    QStringLiteral("NEW.DayID, NEW.PendingDelete, NEW.DateVal, NEW.DateCreated, NEW.DateUpdated, NEW.Caption, "
                   "NEW.CleanText");

const char* const kTriggerKinds[] = {"insert", "update", "delete"};

QString triggerName(const QString& dayTable, const char* kind)
{
    return NameFor(dayTable) + QLatin1Char('_') + QLatin1String(kind);
}

void logSilently(const std::exception& error, const QString& more)
{
    if (gErrors) gErrors->ErrorRaise(error, QStringLiteral("DayTextTable.AddMissing"), more, true);
}

} // namespace

QString NameFor(const QString& dayTable) { return QStringLiteral("DayText_") + dayTable; }

namespace {

void requireDayTableName(const QString& dayTable)
{
    if (!db::isValidIdentifier(dayTable))
        throw db::Error(db::InvalidName, QStringLiteral("Invalid day table name."));
}

// The statement that makes the side table of `dayTable`.
QString sideTableStatement(const QString& dayTable)
{
    return QStringLiteral("CREATE TABLE %1 (\n"
                          "    DayID         INTEGER PRIMARY KEY,\n"
                          "    PendingDelete BOOLEAN DEFAULT 0,\n"
                          "    DateVal       DATETEXT,\n"
                          "    DateCreated   DATETEXT,\n"
                          "    DateUpdated   DATETEXT,\n"
                          "    Caption       TEXT COLLATE NOCASE,\n"
                          "    PackedText    BLOB\n"
                          ")")
        .arg(db::quoteIdentifier(NameFor(dayTable)));
}

// The statements that make the triggers kept in the file that keep the side
// table in step, by the triggers' names.
std::vector<std::pair<QString, QString>> triggerStatements(const QString& dayTable)
{
    const QString day = db::quoteIdentifier(dayTable);
    const QString side = db::quoteIdentifier(NameFor(dayTable));
    const auto trigger = [&](const char* kind) { return db::quoteIdentifier(triggerName(dayTable, kind)); };
    return {
        {triggerName(dayTable, "insert"), QStringLiteral("CREATE TRIGGER %1 AFTER INSERT ON %2 BEGIN "
                                                         "INSERT OR REPLACE INTO %3 (DayID, %4) VALUES (%5); END")
                                              .arg(trigger("insert"), day, side, kSideColumns, kNewValues)},
        // A change of anything else of the day (its rich text, colour,
        // rating) leaves the side table alone.
        {triggerName(dayTable, "update"), QStringLiteral("CREATE TRIGGER %1 AFTER UPDATE OF DayID, %2 ON %3 BEGIN "
                                                         "DELETE FROM %4 WHERE DayID = OLD.DayID; "
                                                         "INSERT OR REPLACE INTO %4 (DayID, %5) VALUES (%6); END")
                                              .arg(trigger("update"), kDayColumns, day, side, kSideColumns, kNewValues)},
        {triggerName(dayTable, "delete"), QStringLiteral("CREATE TRIGGER %1 AFTER DELETE ON %2 BEGIN "
                                                         "DELETE FROM %3 WHERE DayID = OLD.DayID; END")
                                              .arg(trigger("delete"), day, side)},
    };
}

// An empty side table for `dayTable`; whatever part of an earlier set there
// is goes first.
void createSideTable(db::Database& database, const QString& dayTable)
{
    for (const char* kind : kTriggerKinds)
        database.execute(
            QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(db::quoteIdentifier(triggerName(dayTable, kind))));
    database.execute(QStringLiteral("DROP TABLE IF EXISTS %1").arg(db::quoteIdentifier(NameFor(dayTable))));
    database.execute(sideTableStatement(dayTable));
}

void createTriggers(db::Database& database, const QString& dayTable)
{
    for (const auto& [name, statement] : triggerStatements(dayTable)) database.execute(statement);
}

} // namespace

bool IsAttached(db::Database& database, const QString& dayTable)
{
    // A set made by an earlier version of the program, or a damaged one,
    // has the names but not the columns or the triggers this one writes:
    // each of the four must be stored as it is made here.
    std::vector<std::pair<QString, QString>> expected = triggerStatements(dayTable);
    expected.emplace_back(NameFor(dayTable), sideTableStatement(dayTable));
    db::Statement stored(
        database.handle(),
        QStringLiteral("SELECT name, sql FROM sqlite_master WHERE (type = 'table' AND name = ?1 COLLATE NOCASE) OR "
                       "(type = 'trigger' AND tbl_name = ?2 COLLATE NOCASE AND name COLLATE NOCASE IN (?3, ?4, ?5))"));
    stored.bind({NameFor(dayTable), dayTable, expected[0].first, expected[1].first, expected[2].first});
    int matching = 0;
    while (stored.step()) {
        const QString name = stored.column(0).asText();
        const QString sql = stored.column(1).asText();
        // Names are matched as the engine matches them, without regard to case.
        const bool same = std::any_of(expected.begin(), expected.end(), [&](const auto& e) {
            return e.first.compare(name, Qt::CaseInsensitive) == 0 && e.second.compare(sql, Qt::CaseInsensitive) == 0;
        });
        if (!same) return false;
        ++matching;
    }
    return matching == static_cast<int>(expected.size());
}

bool Attach(db::Database& database, const QString& dayTable)
{
    requireDayTableName(dayTable);
    if (IsAttached(database, dayTable)) return false;
    db::Transaction transaction(database);
    // The set is made whole from the days as they are now.
    createSideTable(database, dayTable);
    createTriggers(database, dayTable);
    database.execute(QStringLiteral("INSERT INTO %1 (DayID, %2) SELECT %3 FROM %4 ORDER BY DayID")
                         .arg(db::quoteIdentifier(NameFor(dayTable)), kSideColumns, kDayValues,
                              db::quoteIdentifier(dayTable)));
    transaction.commit();
    PackOnWrite(database, dayTable);
    return true;
}

Filling::Filling(db::Database& database, const QString& dayTable) : database_(database), dayTable_(dayTable)
{
    requireDayTableName(dayTable);
    createSideTable(database, dayTable);
    // Each new day's row goes in packed at once: one write of it, where the
    // triggers in the file would write the text and then its packed form.
    database.execute(QStringLiteral("CREATE TEMP TRIGGER %1 AFTER INSERT ON main.%2 BEGIN "
                                    "INSERT OR REPLACE INTO %3 (DayID, %4) VALUES (%5); END")
                         .arg(fillingTrigger(), db::quoteIdentifier(dayTable),
                              db::quoteIdentifier(NameFor(dayTable)), kSideColumns,
                              QString(kNewValues).replace(QStringLiteral("NEW.CleanText"),
                                                          QStringLiteral("%1(NEW.CleanText)")
                                                              .arg(QLatin1String(db::kPackTextFunction)))));
}

Filling::~Filling()
{
    if (finished_) return;
    try {
        database_.execute(QStringLiteral("DROP TRIGGER IF EXISTS temp.%1").arg(fillingTrigger()));
    } catch (const std::exception&) {
        // The connection is closing or the transaction has gone: the
        // trigger goes with it.
    }
}

void Filling::Finish()
{
    database_.execute(QStringLiteral("DROP TRIGGER temp.%1").arg(fillingTrigger()));
    createTriggers(database_, dayTable_);
    PackOnWrite(database_, dayTable_);
    finished_ = true;
}

QString Filling::fillingTrigger() const { return db::quoteIdentifier(NameFor(dayTable_) + QStringLiteral("_filling")); }

void PackOnWrite(db::Database& database, const QString& dayTable)
{
    if (!db::isValidIdentifier(dayTable)) return;
    const QString side = NameFor(dayTable);
    database.execute(QStringLiteral("CREATE TEMP TRIGGER IF NOT EXISTS %1 AFTER INSERT ON main.%2 "
                                    "WHEN typeof(NEW.PackedText) = 'text' BEGIN "
                                    "UPDATE %2 SET PackedText = %3(NEW.PackedText) WHERE DayID = NEW.DayID; END")
                         .arg(db::quoteIdentifier(side + QStringLiteral("_pack")), db::quoteIdentifier(side),
                              QLatin1String(db::kPackTextFunction)));
}

void AddMissing(db::Database& database)
{
    std::vector<std::pair<qint64, QString>> tables;
    try {
        tables = DailyDiaryTables(database);
    } catch (const std::exception& e) {
        logSilently(e, QString());
        return;
    }
    for (const auto& [diaryID, table] : tables) {
        // The log names the diary, not whatever text the row holds.
        try {
            if (database.tableExists(table) && !Attach(database, table)) PackOnWrite(database, table);
        } catch (const std::exception& e) {
            logSilently(e, QStringLiteral("Diary_ID ") + QString::number(diaryID));
        }
    }
}

} // namespace DayTextTable
