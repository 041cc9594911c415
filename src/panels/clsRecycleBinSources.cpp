// Where the bin's rows are read: the listing of every source at once, the
// check that stops at the first row found, the account's day tables, and
// the indexes that keep both quick.
#include "panels/clsRecycleBin.h"

#include "core/ErrorSteps.h"
#include "core/Globals.h"
#include "core/clsDBC.h"
#include "core/clsErrors.h"
#include "core/clsUserOptions.h"
#include "platform/db/Database.h"
#include "platform/db/Identifier.h"
#include "platform/db/Recordset.h"

#include <stdexcept>
#include <utility>
#include <vector>

namespace {

const QString kDayTemplate = QStringLiteral("Diary_Template_Day");
// Named to sort after the template's older indexes, so that the numbers of
// their copies in the day tables stay as they were.
const QString kDayBinIndex = QStringLiteral("ix_Diary_Template_Day_InBin");
const QString kDailyDiaries = QStringLiteral("SELECT DiaryID, DiaryName, TableName FROM DIARY_MANAGER "
                                             "WHERE UserID = ? AND DailyDiary <> 0");

// Day tables a group of the listing's statement reads, well under the
// engine's limit of selects joined in one.
constexpr int kDaysPerGroup = 200;

QString tableBinIndex(const QString& table) { return QStringLiteral("ix_") + table + QStringLiteral("_InBin"); }

// The day table is used only when the diary manager's name is one the
// program could have made and the table is there; each table once.
bool usableDayTable(db::Database& database, const QString& table, QStringList& seen)
{
    if (!db::isValidIdentifier(table) || seen.contains(table, Qt::CaseInsensitive)) return false;
    if (!database.tableExists(table)) return false;
    seen << table;
    return true;
}

// The account's daily diaries with a usable table: table and diary's key.
std::vector<std::pair<QString, qint64>> dailyDiaries(db::Database& database, qint64 user)
{
    std::vector<std::pair<QString, qint64>> found;
    QStringList seen;
    auto rows = database.openRecordset(kDailyDiaries + QStringLiteral(" ORDER BY DiaryID"),
                                       db::RecordsetKind::Snapshot, {user});
    for (; !rows->IsEOF(); rows->MoveNext()) {
        const QString table = rows->Fields(QStringLiteral("TableName")).asText();
        if (usableDayTable(database, table, seen))
            found.emplace_back(table, rows->Fields(QStringLiteral("DiaryID")).toLong());
    }
    return found;
}

} // namespace

std::unique_ptr<db::Recordset> clsRecycleBin::OpenRows()
{
    if (!gDBC || !gUserOptions) throw std::runtime_error("No account is logged in.");
    db::Database& database = ConnectedDatabase();
    const qint64 user = gUserOptions->UserID();
    // One statement gives every item: its kind, its text, its deletion date,
    // its tag and, for a day, its diary's name.
    QStringList parts;
    db::Params params;
    for (int k = 0; k < DiaryDay; ++k) {
        const KindInfo& info = Info(static_cast<Kind>(k));
        parts << QStringLiteral("SELECT %1 AS Kind, %2 AS ItemText, DateDelete, %3 AS Tag, NULL AS DiaryName "
                                "FROM %4 WHERE UserID = ? AND PendingDelete <> 0")
                     .arg(k)
                     .arg(QLatin1String(info.textField), QLatin1String(info.keyField),
                          db::quoteIdentifier(QLatin1String(info.table)));
        params.push_back(user);
    }
    // The engine joins a limited number of selects into one: the days come
    // in groups, each a select of its own.
    QStringList days;
    auto closeGroup = [&] {
        if (!days.isEmpty())
            parts << QStringLiteral("SELECT * FROM (") + days.join(QStringLiteral(" UNION ALL ")) + QLatin1Char(')');
        days.clear();
    };
    // The diary's name and table come from its own row, so that no text is
    // spliced in and a day table binds nothing.
    for (const auto& [table, diaryID] : dailyDiaries(database, user)) {
        days << QStringLiteral("SELECT %1, d.DateVal, d.DateDelete, m.TableName || '|' || d.DayID, m.DiaryName "
                               "FROM %2 AS d, DIARY_MANAGER AS m WHERE m.DiaryID = %3 AND d.PendingDelete <> 0")
                    .arg(static_cast<int>(DiaryDay))
                    .arg(db::quoteIdentifier(table))
                    .arg(diaryID);
        if (days.size() == kDaysPerGroup) closeGroup();
    }
    closeGroup();
    return gDBC->ExecuteQuery(parts.join(QStringLiteral(" UNION ALL ")), true, params);
}

bool clsRecycleBin::AnyInBin()
{
    db::Database* database = gDBC ? gDBC->Database() : nullptr;
    if (!database || !gUserOptions) return false;
    const qint64 user = gUserOptions->UserID();
    // A source that cannot be read counts as holding nothing.
    auto holds = [database](const QString& sql, const db::Params& params) {
        bool any = false;
        ErrorSteps::Logged("clsRecycleBin.DislayItems", [&] { any = !database->scalar(sql, params).isNull(); });
        return any;
    };
    for (int k = 0; k < DiaryDay; ++k) {
        const QString table = db::quoteIdentifier(QLatin1String(Info(static_cast<Kind>(k)).table));
        if (holds(QStringLiteral("SELECT 1 FROM %1 WHERE UserID = ? AND PendingDelete <> 0 LIMIT 1").arg(table),
                  {user}))
            return true;
    }
    // The day tables one by one, read only as far as needed.
    std::unique_ptr<db::Recordset> diaries;
    ErrorSteps::Logged("clsRecycleBin.DislayItems", [&] {
        diaries = database->openRecordset(kDailyDiaries + QStringLiteral(" ORDER BY DiaryID"),
                                          db::RecordsetKind::Snapshot, {user});
    });
    if (!diaries) return false;
    QStringList seen;
    for (; !diaries->IsEOF(); diaries->MoveNext()) {
        const QString table = diaries->Fields(QStringLiteral("TableName")).asText();
        bool usable = false;
        ErrorSteps::Logged("clsRecycleBin.DislayItems", [&] { usable = usableDayTable(*database, table, seen); });
        if (usable &&
            holds(QStringLiteral("SELECT 1 FROM %1 WHERE PendingDelete <> 0 LIMIT 1").arg(db::quoteIdentifier(table)),
                  {}))
            return true;
    }
    return false;
}

std::optional<QString> clsRecycleBin::DiaryOfTable(db::Database& database, const QString& table)
{
    if (!gUserOptions || !db::isValidIdentifier(table)) return std::nullopt;
    auto rows = database.openRecordset(kDailyDiaries + QStringLiteral(" AND TableName = ?"),
                                       db::RecordsetKind::Snapshot, {gUserOptions->UserID(), table});
    if (rows->IsEOF() || !database.tableExists(table)) return std::nullopt;
    return rows->Fields(QStringLiteral("DiaryName")).asText();
}

void clsRecycleBin::AddMissingIndexes(db::Database& database)
{
    const QString source = QStringLiteral("clsRecycleBin.AddMissingIndexes");
    auto logged = [&](const std::function<void()>& statement) {
        try {
            statement();
        } catch (const std::exception& e) {
            if (gErrors) gErrors->ErrorRaise(e, source, QString(), true);
        }
    };
    for (int k = 0; k < DiaryDay; ++k) {
        const QString table = QLatin1String(Info(static_cast<Kind>(k)).table);
        logged([&] {
            database.execute(QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (UserID, PendingDelete) "
                                                "WHERE PendingDelete <> 0")
                                 .arg(db::quoteIdentifier(tableBinIndex(table)), db::quoteIdentifier(table)));
        });
    }
    // New diaries are copies of the template: it comes first.
    logged([&] {
        database.execute(QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (PendingDelete) WHERE PendingDelete <> 0")
                             .arg(db::quoteIdentifier(kDayBinIndex), db::quoteIdentifier(kDayTemplate)));
    });
    QStringList tables;
    logged([&] {
        auto rows = database.openRecordset(QStringLiteral("SELECT TableName FROM DIARY_MANAGER WHERE DailyDiary <> 0 "
                                                          "ORDER BY DiaryID"),
                                           db::RecordsetKind::Snapshot);
        for (; !rows->IsEOF(); rows->MoveNext()) tables << rows->Fields(QStringLiteral("TableName")).asText();
    });
    QStringList seen;
    for (const QString& table : tables)
        logged([&] {
            if (usableDayTable(database, table, seen)) database.copyIndex(kDayTemplate, kDayBinIndex, table);
        });
}
