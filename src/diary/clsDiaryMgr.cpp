#include "diary/clsDiaryMgr.h"

#include "core/ErrorInfo.h"
#include "core/Globals.h"
#include "core/clsDBC.h"
#include "core/clsErrors.h"
#include "core/clsUserOptions.h"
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
