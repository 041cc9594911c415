#include "diary/clsDiaryMgr.h"

#include "core/ErrorInfo.h"
#include "core/Globals.h"
#include "core/clsDBC.h"
#include "core/clsErrors.h"
#include "core/clsUserOptions.h"
#include "platform/db/Identifier.h"
#include "platform/ui/SideBar.h"

namespace {

long currentUser() { return gUserOptions ? gUserOptions->UserID() : 0; }

} // namespace

long clsDiaryMgr::ParseForID(const QString& key)
{
    const int underscore = key.indexOf(QLatin1Char('_'));
    if (underscore < 0) return 0;
    bool ok = false;
    const long id = key.mid(underscore + 1).trimmed().toLong(&ok);
    return ok ? id : 0;
}

bool clsDiaryMgr::IsDaily(long diaryID) const
{
    if (!gDBC || !gDBC->Database()) return false;
    auto rs = gDBC->ExecuteQuery(QStringLiteral("SELECT DailyDiary FROM DIARY_MANAGER WHERE DiaryID = ?"), true,
                                 {static_cast<qint64>(diaryID)});
    return rs && !rs->IsEOF() && rs->Fields(QStringLiteral("DailyDiary")).toLong() != 0;
}

std::optional<QStringList> clsDiaryMgr::EnumerateDiaries(bool refresh)
{
    if (read_ && !refresh) return names_;
    names_.reset();
    read_ = true;
    if (!gDBC) return names_;
    auto rs = gDBC->ExecuteQuery(QStringLiteral("SELECT DiaryName FROM DIARY_MANAGER WHERE UserID = ? AND "
                                                "DeletedIs = 0 ORDER BY DiaryID"),
                                 true, {static_cast<qint64>(currentUser())});
    if (!rs || rs->IsEOF()) return names_;
    QStringList names{QString()};
    for (; !rs->IsEOF(); rs->MoveNext()) names << rs->Fields(QStringLiteral("DiaryName")).asText();
    names_ = names;
    return names_;
}

QString clsDiaryMgr::TranslateDiaryFriendlyName(long diaryID) const
{
    if (gDBC) {
        auto rs = gDBC->ExecuteQuery(QStringLiteral("SELECT DiaryName FROM DIARY_MANAGER WHERE DiaryID = ?"), true,
                                     {static_cast<qint64>(diaryID)});
        if (rs && !rs->IsEOF()) return rs->Fields(QStringLiteral("DiaryName")).asText();
    }
    if (gErrors)
        gErrors->ErrorRaise(999, QStringLiteral("clsDiaryMgr.TranslateDiaryFriendlyName"), QString(), true,
                            ErrorInfo{999, QStringLiteral("Cannot find Diary_ID ") + QString::number(diaryID)});
    return QString();
}

void clsDiaryMgr::RefreshIcons(ui::SideBar& bar)
{
    for (const QString& key : bar.ItemKeys()) {
        const QString upper = key.toUpper();
        if (upper.startsWith(QLatin1String("DIARY_")) || upper.startsWith(QLatin1String("FF_")) ||
            upper == QLatin1String("PUBLIC"))
            bar.RemoveItem(key);
    }
    int group = bar.FindGroup(QStringLiteral("DIARY"));
    if (group == 0) return;
    if (gDBC) {
        auto rs = gDBC->ExecuteQuery(QStringLiteral("SELECT DiaryID, DiaryName, DailyDiary FROM DIARY_MANAGER "
                                                    "WHERE UserID = ? AND DeletedIs = 0 ORDER BY DiaryID"),
                                     true, {static_cast<qint64>(currentUser())});
        for (; rs && !rs->IsEOF(); rs->MoveNext()) {
            const QString id = QString::number(rs->Fields(QStringLiteral("DiaryID")).toLong());
            const bool daily = rs->Fields(QStringLiteral("DailyDiary")).toLong() != 0;
            bar.AddItem(group, rs->Fields(QStringLiteral("DiaryName")).asText(),
                        (daily ? QStringLiteral("DIARY_") : QStringLiteral("FF_")) + id,
                        daily ? QStringLiteral("DIARY") : QStringLiteral("FREEFORM"));
        }
    }
    bar.AddItem(group, QStringLiteral("Public Diary"), QStringLiteral("PUBLIC"), QStringLiteral("PUBLIC"));
}

QString clsDiaryMgr::TranslateDiaryTableName(long diaryID)
{
    return TableName(diaryID, false, QStringLiteral("clsDiaryMgr.TranslateDiaryTableName"));
}

QString clsDiaryMgr::TranslateDailyTableName(long diaryID)
{
    return TableName(diaryID, true, QStringLiteral("clsDiaryMgr.TranslateDailyTableName"));
}

QString clsDiaryMgr::TableName(long diaryID, bool dailyOnly, const QString& source)
{
    try {
        if (!gDBC || !gDBC->Database()) throw NumberedError(91, QStringLiteral("Object variable not set"));
        auto rs = gDBC->ExecuteQuery(QStringLiteral("SELECT TableName, DailyDiary FROM DIARY_MANAGER WHERE "
                                                    "DiaryID = ? AND UserID = ?"),
                                     true, {static_cast<qint64>(diaryID), static_cast<qint64>(currentUser())});
        if (!rs || rs->IsEOF())
            throw NumberedError(999, QStringLiteral("Cannot find Diary_ID ") + QString::number(diaryID));
        const db::Value daily = rs->Fields(QStringLiteral("DailyDiary"));
        if (dailyOnly && (daily.isNull() || daily.toLong() == 0))
            throw NumberedError(999, QStringLiteral("Diary_ID %1 is no daily diary").arg(diaryID));
        const QString table = rs->Fields(QStringLiteral("TableName")).toText();
        // The name is spliced into SQL (quoted): only a name the program
        // could have made passes.
        if (!db::isValidIdentifier(table))
            throw NumberedError(999, QStringLiteral("Invalid table name of Diary_ID ") + QString::number(diaryID));
        return table;
    } catch (const std::exception& e) {
        if (gErrors) gErrors->ErrorRaise(e, source, QString(), true);
    }
    return QString();
}

std::optional<clsDiaryMgr::Template> clsDiaryMgr::GetTemplate(long diaryID) const
{
    const QString source = QStringLiteral("clsDiaryMgr.GetTemplate");
    try {
        if (!gDBC || !gDBC->Database()) throw NumberedError(91, QStringLiteral("Object variable not set"));
        const qint64 user = currentUser();
        auto diary = gDBC->ExecuteQuery(QStringLiteral("SELECT DefaultTemplateID FROM DIARY_MANAGER WHERE DiaryID = ? "
                                                       "AND UserID = ?"),
                                        true, {static_cast<qint64>(diaryID), user});
        if (!diary || diary->IsEOF())
            throw NumberedError(999, QStringLiteral("Cannot find Diary_ID ") + QString::number(diaryID));
        const db::Value templateID = diary->Fields(QStringLiteral("DefaultTemplateID"));
        if (templateID.isNull() || templateID.toLong() <= 0) return std::nullopt;
        auto rs = gDBC->ExecuteQuery(QStringLiteral("SELECT BackColor, TemplateEntry, PendingDelete FROM TEMPLATES "
                                                    "WHERE TemplateID = ? AND UserID = ?"),
                                     true, {templateID.toLong(), user});
        if (!rs || rs->IsEOF()) return std::nullopt;
        const db::Value pendingDelete = rs->Fields(QStringLiteral("PendingDelete"));
        if (!pendingDelete.isNull() && pendingDelete.toBool()) return std::nullopt;
        Template found;
        const db::Value color = rs->Fields(QStringLiteral("BackColor"));
        found.backColor = color.isNull() ? static_cast<qint32>(0x80000005u) : static_cast<qint32>(color.toLong());
        found.richText = rs->Fields(QStringLiteral("TemplateEntry")).asText();
        return found;
    } catch (const std::exception& e) {
        if (gErrors) gErrors->ErrorRaise(e, source, QString(), true);
    }
    return std::nullopt;
}
