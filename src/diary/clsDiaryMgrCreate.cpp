#include "accounts/NewAccountDefaults.h"
#include "core/ErrorInfo.h"
#include "core/modDeclarationsText.h"
#include "diary/DayTextTable.h"
#include "diary/DiaryTableName.h"
#include "diary/clsDiaryMgr.h"
#include "diary/clsDiaryMgrSupport.h"
#include "platform/db/Database.h"
#include "platform/db/Identifier.h"
#include "platform/db/Recordset.h"

using namespace diarymgr;

namespace {

// A table name keeps only some of a name's characters ("Café" gives
// ffCaf), so the table of a diary made under the same name is not found by
// the wanted table name: it is found by the diary's name, on a row (of any
// account) whose name cleans to the same text and whose table was made from
// it. A diary renamed since keeps a table made from its old name.
bool madeUnderTheSameName(db::Database& base, const QString& cleaned, const QString& wanted)
{
    const QString madeFrom = db::identifierFromText(wanted).left(48);
    auto rows = base.openRecordset(QStringLiteral("SELECT DiaryName, TableName FROM DIARY_MANAGER"),
                                   db::RecordsetKind::Snapshot);
    for (; !rows->IsEOF(); rows->MoveNext()) {
        const QString table = rows->Fields(QStringLiteral("TableName")).asText();
        if (!table.startsWith(madeFrom, Qt::CaseInsensitive)) continue;
        if (sameName(modDeclarations::CleanUnwantedChars(rows->Fields(QStringLiteral("DiaryName")).asText()), cleaned))
            return true;
    }
    return false;
}

} // namespace

long clsDiaryMgr::DoNewDailyDiary(const QString& name, long templateID) { return DoNewDiary(name, templateID, true); }

long clsDiaryMgr::DoNewFFDiary(const QString& name, long templateID) { return DoNewDiary(name, templateID, false); }

long clsDiaryMgr::DoNewDiary(const QString& name, long templateID, bool daily)
{
    const char* member = daily ? "DoNewDailyDiary" : "DoNewFFDiary";
    if (name.isEmpty()) return kNameMissing;
    const QString cleaned = modDeclarations::CleanUnwantedChars(name);
    const QString wanted = (daily ? QStringLiteral("dd") : QStringLiteral("ff")) + cleaned;
    const qint64 user = currentUser();
    try {
        db::Database& base = database();
        // Refused when any account's diary has the wanted table name, or, for
        // a daily diary, when one of this account's diaries (deleted or of
        // the other kind too) is called by the cleaned name.
        const QString check = daily ? QStringLiteral("SELECT 1 FROM DIARY_MANAGER WHERE TableName = ? OR "
                                                     "(DiaryName = ? AND UserID = ?) LIMIT 1")
                                    : QStringLiteral("SELECT 1 FROM DIARY_MANAGER WHERE TableName = ? LIMIT 1");
        const db::Params checkParams = daily ? db::Params{wanted, cleaned, user} : db::Params{wanted};
        if (!base.scalar(check, checkParams).isNull() || madeUnderTheSameName(base, cleaned, wanted))
            return kNameNotUnique;

        db::Transaction transaction(base);
        const QString table = NewDiaryTableName(base, wanted);
        const QString templateTable =
            daily ? QStringLiteral("Diary_Template_Day") : QStringLiteral("Diary_Template_FreeForm");
        base.copyTableStructure(templateTable, table);
        if (daily) DayTextTable::Attach(base, table);
        base.execute(QStringLiteral("INSERT INTO DIARY_MANAGER (UserID, DiaryName, TableName, DailyDiary, "
                                    "DefaultTemplateID) VALUES (?, ?, ?, ?, ?)"),
                     {user, modDeclarations::StripQuotes(name), table, daily ? 1 : 0,
                      static_cast<qint64>(templateID)});
        const qint64 diaryID = base.lastInsertId();
        if (!daily)
            base.execute(QStringLiteral("INSERT INTO DIARY_TREE_STRUCTURE (DiaryID, TreeData) VALUES (?, ?)"),
                         {diaryID, NewAccountDefaults::FirstTreeData()});
        transaction.commit();
    } catch (const std::exception& e) {
        // Nothing of the diary was kept.
        logSilently(e, member);
        return kNotAdded;
    }
    try {
        RequeryDiaries(false);
    } catch (const std::exception& e) {
        logSilently(e, member);
    }
    return kCreated;
}
