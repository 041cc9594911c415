#include "accounts/NewAccountDefaults.h"
#include "core/ErrorInfo.h"
#include "core/modDeclarationsText.h"
#include "diary/DiaryTableName.h"
#include "diary/clsDiaryMgr.h"
#include "diary/clsDiaryMgrSupport.h"
#include "platform/db/Database.h"

using namespace diarymgr;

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
        if (!base.scalar(check, checkParams).isNull()) return kNameNotUnique;

        db::Transaction transaction(base);
        const QString table = NewDiaryTableName(base, wanted);
        const QString templateTable =
            daily ? QStringLiteral("Diary_Template_Day") : QStringLiteral("Diary_Template_FreeForm");
        base.copyTableStructure(templateTable, table);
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
