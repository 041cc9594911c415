#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>
#include <vector>

namespace ui {
class SideBar;
}

// The account's diaries: their names, tables and kinds.
// One program-wide instance lives from start-up to shutdown. It keeps the
// register, an in-memory copy of the logged-in account's DIARY_MANAGER rows
// (daily diaries first), which answers every lookup; changes are written
// through to the table at once. The register is read at its first use and
// again by RefreshIcons, EnumerateDiaries(true), the creations and
// UnDeleteDiary.
class clsDiaryMgr {
public:
    clsDiaryMgr();
    ~clsDiaryMgr();
    clsDiaryMgr(const clsDiaryMgr&) = delete;
    clsDiaryMgr& operator=(const clsDiaryMgr&) = delete;

    // Results of the creations: the codes of the error reporter's messages.
    enum CreateResult : long {
        kCreated = 0,
        kNotAdded = 4,        // the table or the rows could not be made; nothing was kept
        kNameNotUnique = 10,  // a diary of that table name (daily: or of that name) exists
        kNameMissing = 17,    // the name is empty
    };

    // --- Lookups in the register ------------------------------------------
    // The number after the first "_" of a side-bar key ("DIARY_12" → 12); 0
    // when the rest is no number.
    static long ParseForID(const QString& key);
    // True for a daily diary, false for a free-form diary or an unknown ID.
    bool IsDaily(long diaryID) const;
    // The diary's name; "" (reported silently) for an ID it does not know.
    QString TranslateDiaryFriendlyName(long diaryID) const;
    // The name of the diary's own table, for SQL through db::quoteIdentifier;
    // "" (reported silently) for a diary that is not the logged-in account's
    // or whose stored name is no valid table name. Answered by the
    // program-wide register (gDiaryMgr); without one, read from the table.
    static QString TranslateDiaryTableName(long diaryID);
    // The same for a daily diary's table of days only: "" (reported
    // silently) for a free-form diary too. Reads the table, by the rules of
    // the register, so that it also serves where no register exists.
    static QString TranslateDailyTableName(long diaryID);
    // The ID of the first diary whose name equals `name` without regard to
    // case; 0 (reported silently) when none has it.
    long TranslateDiaryIDFromFriendlyName(const QString& name) const;
    // The ID of the diary whose table is `table` (case ignored); 0 (reported
    // silently) when none has it.
    long TranslateDiaryIDFromTableName(const QString& table) const;
    // The table of the first diary whose name matches `pattern` (case
    // ignored): "*" any run of characters, "?" one character, "#" one digit,
    // "[abc]", "[a-z]" and "[!abc]" one character of (not of) a set. ""
    // (reported silently) when none matches.
    QString TranslateDiaryTableNameFromFriendlyName(const QString& pattern) const;

    // The names of the account's diaries in entries 1 … n (entry 0 empty), or
    // no value when it has none. Without `refresh` the list of the last read
    // is returned when there is one.
    std::optional<QStringList> EnumerateDiaries(bool refresh);
    // The names of the account's daily (or free-form) diaries, deleted ones
    // too, in entries 1 … n (entry 0 empty), freshly read; no value when
    // there are none. The register is not touched.
    std::optional<QStringList> EnumerateDiariesByType(bool daily) const;

    // What a diary's new days or items start from.
    struct Template {
        qint32 backColor = 0;
        QString richText;
    };
    // The diary's default template; none when it has none, or when that
    // template is gone or marked for deletion.
    std::optional<Template> GetTemplate(long diaryID) const;

    // --- Creation -----------------------------------------------------------
    // Adds a daily (free-form) diary named `name` (quotes removed) whose new
    // days (items) start from the template `templateID` (0: none): its own
    // table, its DIARY_MANAGER row and, for a free-form diary, its first
    // tree, all or nothing. One of CreateResult; the register holds the new
    // diary after a success and is unchanged otherwise.
    long DoNewDailyDiary(const QString& name, long templateID);
    long DoNewFFDiary(const QString& name, long templateID);

    // --- Side bar -----------------------------------------------------------
    // Rebuilds the side bar's items of the account's diaries (group "DIARY",
    // daily diaries first) followed by the public diary's; reloads the
    // register.
    void RefreshIcons(ui::SideBar& bar);

    // --- Renaming, deleting, undeleting -------------------------------------
    // Gives the diary a new name; `newName` receives the name without quotes.
    // "" when renamed, else the message to show for a name refused (a
    // refused character, a name in use, a diary that cannot be found: this
    // last one logged too). A failure to read the register or to write the
    // name is raised to the caller, unlogged, for it to tell the user; the
    // stored name and the register are then unchanged.
    QString RenameDiary(long diaryID, QString& newName);
    // Marks the diary deleted after the user's confirmation (when the account
    // asks for one). True when it was marked.
    bool DeleteDiary(long diaryID);
    // Marks a deleted diary of the account live again. True when it was
    // marked. The register then holds the live diaries, the one brought back
    // among them.
    bool UnDeleteDiary(long diaryID);

    // --- Output -------------------------------------------------------------
    // The whole diary as rich texts in entries 1 … n (entry 0 empty): one per
    // day outside the recycle bin, oldest date first, or one per item of a
    // free-form diary still in its tree, oldest first; each headed by
    // labelled lines. No value when there is nothing to output.
    std::optional<QStringList> OutputDiary(long diaryID);

private:
    // One diary of the register.
    struct Diary {
        long id = 0;
        QString name;
        QString table;
        bool daily = false;
        bool deleted = false;
        std::optional<long> defaultTemplateID;
    };

    // Replaces the register with the account's diaries whose DeletedIs is
    // `deleted`, daily diaries first. Failures reach the caller.
    void RequeryDiaries(bool deleted) const;
    // The register, read when it was never read.
    const std::vector<Diary>& Register() const;
    // The register's row of the diary; nullptr when it holds none.
    const Diary* Find(long diaryID) const;
    Diary* Find(long diaryID);
    // The table name of a register row; throws when it is no valid name.
    QString RegisterTableName(long diaryID) const;
    long DoNewDiary(const QString& name, long templateID, bool daily);
    // Composes the entries of OutputDiary.
    QStringList DailyOutput(const QString& table) const;
    QStringList FreeFormOutput(long diaryID, const QString& table) const;

    mutable std::optional<std::vector<Diary>> register_;
    // The last list EnumerateDiaries gave.
    std::optional<QStringList> names_;
};
