#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>

namespace ui {
class SideBar;
}

// The account's diaries: their names, tables and kinds.
// One program-wide instance lives from start-up to shutdown.
class clsDiaryMgr {
public:
    // The number after the first "_" of a side-bar key ("DIARY_12" → 12); 0
    // when the rest is no number.
    static long ParseForID(const QString& key);
    // True for a daily diary, false for a free-form diary or an unknown ID.
    bool IsDaily(long diaryID) const;
    // The names of the account's diaries in entries 1 … n (entry 0 empty), or
    // no value when it has none. Without `refresh` the list of the last read
    // is returned when there is one.
    std::optional<QStringList> EnumerateDiaries(bool refresh);
    // The diary's name; "" (reported silently) for an ID it does not know.
    QString TranslateDiaryFriendlyName(long diaryID) const;
    // The name of the diary's own table, for SQL through db::quoteIdentifier;
    // "" (reported silently) for a diary that is not the logged-in account's
    // or whose stored name is no valid table name.
    static QString TranslateDiaryTableName(long diaryID);
    // The same for a daily diary's table of days only: "" (reported
    // silently) for a free-form diary too.
    static QString TranslateDailyTableName(long diaryID);

    // What a diary's new days or items start from.
    struct Template {
        qint32 backColor = 0;
        QString richText;
    };
    // The diary's default template; none when it has none, or when that
    // template is gone or marked for deletion.
    std::optional<Template> GetTemplate(long diaryID) const;
    // Rebuilds the side bar's items of the account's diaries (group "DIARY")
    // followed by the public diary's.
    void RefreshIcons(ui::SideBar& bar);

private:
    static QString TableName(long diaryID, bool dailyOnly, const QString& source);

    std::optional<QStringList> names_;
    bool read_ = false;
};
