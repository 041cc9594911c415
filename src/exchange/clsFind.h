#pragma once

#include "platform/db/Recordset.h"

#include <QDate>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

// A condition on one of the dates of the rows a search finds. Dates compare
// by day: "equal to" is the whole day, "earlier" before it, "later" after it.
struct FindDateClause {
    enum class Field { DateCreated, DateUpdated, DateDue };
    enum class Compare { EqualTo, EarlierThan, LaterThan };
    Field field = Field::DateCreated;
    Compare compare = Compare::EqualTo;
    QDate day;
};
// No value: no condition.
using FindClause = std::optional<FindDateClause>;

// One search per source of the logged-in account's data. Each member finds
// the rows whose searched fields hold the text anywhere (case ignored; "*",
// "?", "#" and "[…]" in it keep their wildcard meaning; its single and double
// quotes are dropped; an empty text finds every row whose searched field holds
// a value), leaves out rows in the recycle bin (but for list items, which are
// found there too) and other accounts' rows, adds the date (and
// status, author) conditions given, and returns the rows' fields in the
// order below. The text and every value reach the database bound, never in
// the statement. A failed search is logged silently (without the text) and
// gives no recordset; the caller must expect that. No state is kept between
// calls.
class clsFind {
public:
    using Result = std::unique_ptr<db::Recordset>;

    // ID, DateCreated, DateUpdated, Caption, NoteEntry; the note's plain text
    // is searched. Updatable.
    Result SearchNotes(const QString& psSearchText, const FindClause& pvDateCreateClause = {},
                       const FindClause& pvDateUpdatedClause = {});
    // PersonalID, DateCreated, DateUpdated, FullName; searched: the name,
    // the address, the plain text of the description and the custom fields.
    // Updatable.
    Result SearchContacts(const QString& psSearchText, const FindClause& pvDateCreateClause = {},
                          const FindClause& pvDateUpdatedClause = {});
    // EntryID, DateCreated, DateUpdated, Caption, Info (as stored, enciphered);
    // searched: the caption and the secret, read in memory only while the
    // safe's key is open and wiped after the match. An entry whose secret
    // cannot be read is matched by its caption. Updatable.
    Result SearchHoardbox(const QString& psSearchText, const FindClause& pvDateCreateClause = {},
                          const FindClause& pvDateUpdatedClause = {});
    // EntryID, DateCreated, DateUpdated, GoalName, Description, Status;
    // searched: name and description. `piStatus` -1: every status. Updatable.
    Result SearchGoals(const QString& psSearchText, const FindClause& pvDateCreateClause = {},
                       const FindClause& pvDateUpdatedClause = {}, int piStatus = -1,
                       const FindClause& pvDateDueClause = {});
    // CleanText, DateUpdated; the plain text is searched. Read-only.
    Result SearchScrapbook(const QString& psSearchText, const FindClause& psDateUpdatedClause = {});
    // A diary of the account, by its own table (one the diary register holds
    // for the account; any other name gives no recordset). Read-only.
    // Daily: DayID, DateVal, CleanText, DateCreated, DateUpdated (the dates
    // as stored, texts, not dates); searched: the plain text and the
    // keywords (Caption); days in the bin left out.
    // Free-form: EntryID, NodeKey, CleanText, DateCreated, DateUpdated,
    // NodeText; searched: the plain text.
    Result SearchDiary(const QString& psTableName, const QString& psSearchText, bool pbFreeForm,
                       const FindClause& psDateCreatedClause = {}, const FindClause& psDateUpdatedClause = {});
    // The same rows in parts, one after the other: a daily diary's text is
    // read in ranges of days on the search's readers, all at once. One part
    // for a free-form diary, or when there are no readers. With
    // `piTextAround` >= 0 each CleanText is only the part a preview of that
    // many characters shows: from the search text's first place in it (its
    // beginning when it is not there); rich text stays whole.
    std::vector<Result> SearchDiaryInRanges(const QString& psTableName, const QString& psSearchText, bool pbFreeForm,
                                            const FindClause& psDateCreatedClause = {},
                                            const FindClause& psDateUpdatedClause = {}, int piTextAround = -1);

    // SearchDiaryInRanges begun: the readers read the ranges in the
    // background while the caller goes on (on the program's connection);
    // Parts() waits for them. What is read on the program's connection (the
    // diary's register, its first and last day; a diary without ranges
    // whole) is read on the caller's thread, and a failure is logged there.
    class PendingDiary {
    public:
        PendingDiary();
        ~PendingDiary();
        PendingDiary(PendingDiary&&) noexcept;
        PendingDiary& operator=(PendingDiary&&) noexcept;
        // The parts as SearchDiaryInRanges gives them; once.
        std::vector<Result> Parts();

    private:
        friend class clsFind;
        struct State;
        std::unique_ptr<State> state_;
    };
    PendingDiary StartDiaryInRanges(const QString& psTableName, const QString& psSearchText, bool pbFreeForm,
                                    const FindClause& psDateCreatedClause = {},
                                    const FindClause& psDateUpdatedClause = {}, int piTextAround = -1);
    // CleanText, DateCreated, EntryID, UserID of every account's public
    // diary entries, or of the author `piUserID` (-1: every author); the
    // plain text is searched. Read-only.
    Result SearchPublic(const QString& psSearchText, long piUserID = -1, const FindClause& psDateCreateClause = {});
    // Caption, CleanText, EntryID, DateCreated, DateUpdated; the plain text
    // is searched; items in the recycle bin are found too. Read-only.
    Result SearchTallyforge(const QString& psSearchText, const FindClause& pvDateCreateClause = {},
                            const FindClause& pvDateUpdatedClause = {});
    // CleanText, DateUpdated; the plain text is searched. Read-only.
    Result SearchBio(const QString& psSearchText, const FindClause& pvDateUpdatedClause = {});

    // The pattern a search text is matched with: the text, without its
    // quotes, anywhere.
    static QString SearchPattern(const QString& psSearchText);

};
