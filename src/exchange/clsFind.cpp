#include "exchange/clsFind.h"

#include "accounts/SafeKey.h"
#include "core/Globals.h"
#include "core/clsDBC.h"
#include "core/clsErrors.h"
#include "core/clsUserOptions.h"
#include "core/modDeclarationsText.h"
#include "core/SearchReaders.h"
#include "diary/DayTextTable.h"
#include "platform/db/ReaderPool.h"
#include "platform/db/Identifier.h"
#include "platform/db/LikeMatch.h"
#include "platform/db/TextFrom.h"
#include "platform/db/TextPack.h"

#include <algorithm>
#include <exception>
#include <future>
#include <limits>

namespace {

using Result = clsFind::Result;

long userID() { return gUserOptions ? gUserOptions->UserID() : 0; }

QString fieldName(FindDateClause::Field field)
{
    switch (field) {
    case FindDateClause::Field::DateCreated: return QStringLiteral("DateCreated");
    case FindDateClause::Field::DateUpdated: return QStringLiteral("DateUpdated");
    case FindDateClause::Field::DateDue: return QStringLiteral("DateDue");
    }
    return QStringLiteral("DateCreated");
}

// A statement and its bound values, built piece by piece.
struct Query {
    QString sql;
    db::Params params;

    Query& operator<<(const QString& text)
    {
        sql += text;
        return *this;
    }
    Query& bind(const db::Value& value)
    {
        params.push_back(value);
        return *this;
    }
    // The date condition, a whole day at a time: stored dates carry their
    // time of day, so "equal to" takes the day from its midnight to the next.
    Query& clause(const FindClause& clause)
    {
        if (!clause || !clause->day.isValid()) return *this;
        const QString field = fieldName(clause->field);
        const QDate day = clause->day;
        switch (clause->compare) {
        case FindDateClause::Compare::EqualTo:
            sql += QStringLiteral(" AND %1 >= ? AND %1 < ?").arg(field);
            bind(db::Value(day)).bind(db::Value(day.addDays(1)));
            break;
        case FindDateClause::Compare::EarlierThan:
            sql += QStringLiteral(" AND %1 < ?").arg(field);
            bind(db::Value(day));
            break;
        case FindDateClause::Compare::LaterThan:
            sql += QStringLiteral(" AND %1 >= ?").arg(field);
            bind(db::Value(day.addDays(1)));
            break;
        }
        return *this;
    }
};

Result run(const Query& query, bool readOnly)
{
    if (!gDBC) return nullptr;
    return gDBC->ExecuteQuery(query.sql, readOnly, query.params);
}

// A diary's search: its statement, and the side table it reads in ranges
// of days (the statement's last two parameters) when it has one.
struct DiaryQuery {
    Query query;
    QString rangeTable;
};

// `textAround` >= 0: a found row's CleanText is only the part of it a
// preview of that many characters shows (rich text stays whole, to be read
// as rich text).
DiaryQuery diaryQuery(const QString& tableName, const QString& searchText, bool freeForm, const FindClause& created,
                      const FindClause& updated, int textAround = -1)
{
    db::Database& database = ConnectedDatabase();
    // Only a table the diary register gives the account is searched.
    const db::Value table = database.scalar(
        QStringLiteral("SELECT TableName FROM DIARY_MANAGER WHERE UserID = ? AND TableName = ?"),
        {db::Value(userID()), db::Value(tableName)});
    if (table.isNull() || !database.tableExists(table.asText()))
        throw NumberedError(3265, QStringLiteral("The diary's table is not one of the account's diaries."));
    const db::Value pattern(clsFind::SearchPattern(searchText));
    DiaryQuery diary;
    Query& query = diary.query;
    // The days' plain text is read from the side table, where no rich text
    // lies between the rows, when the diary has it.
    const bool side = !freeForm && DayTextTable::IsAttached(database, table.asText());
    const QString source = side ? QStringLiteral("%1(PackedText)").arg(QLatin1String(db::kUnpackTextFunction))
                                : QStringLiteral("CleanText");
    QString text = source + QStringLiteral(" AS CleanText");
    if (textAround >= 0) {
        text = QStringLiteral("%1(%2, ?, ?) AS CleanText").arg(QLatin1String(db::kTextFromFunction), source);
        query.bind(db::Value(searchText)).bind(db::Value(static_cast<qint64>(textAround)));
    }
    if (freeForm) {
        query << QStringLiteral("SELECT EntryID, NodeKey, %1, DateCreated, DateUpdated, NodeText FROM %2 "
                                "WHERE (JETLIKE(CleanText, ?))")
                     .arg(text, db::quoteIdentifier(table.asText()));
        query.bind(pattern);
        query.clause(created).clause(updated);
        return diary;
    }
    const QString from = side ? DayTextTable::NameFor(table.asText()) : table.asText();
    // The dates as stored: a column in an expression has no declared type,
    // so a reader's thread does not make each a date of the local clock (the
    // C library's time zone lock is one for every thread).
    query << QStringLiteral("SELECT DayID, +DateVal AS DateVal, %1, +DateCreated AS DateCreated, "
                            "+DateUpdated AS DateUpdated FROM %2 WHERE "
                            "(JETLIKE(%3, ?) OR JETLIKE(Caption, ?)) AND PendingDelete = 0")
                 .arg(text, db::quoteIdentifier(from), source);
    query.bind(pattern).bind(pattern);
    query.clause(created).clause(updated);
    if (side) {
        query << QStringLiteral(" AND DayID >= ? AND DayID <= ?");
        diary.rangeTable = from;
    }
    return diary;
}

// The rows of a diary's search whole, on the program's connection.
Result wholeDiary(DiaryQuery diary)
{
    if (!diary.rangeTable.isEmpty()) {
        // One range of every key there is.
        diary.query.bind(db::Value(std::numeric_limits<qint64>::min()));
        diary.query.bind(db::Value(std::numeric_limits<qint64>::max()));
    }
    return run(diary.query, true);
}

// Runs a member's work; a failure is logged silently under the member's
// name, without the search text, and gives no recordset.
template <typename Work>
Result guarded(const char* source, Work&& work)
{
    try {
        return work();
    } catch (const std::exception& e) {
        if (gErrors) gErrors->ErrorRaise(e, QString::fromLatin1(source), QString(), true);
    }
    return nullptr;
}

// The keys of the rows kept, as one bound text the result statement looks
// each row's key up in: ",4,17,"; no list of parameters of its own length.
QString keyList(const std::vector<qint64>& keys)
{
    QString list = QStringLiteral(",");
    for (qint64 key : keys) list += QString::number(key) + QLatin1Char(',');
    return list;
}

// A note is rich text.
QString notePlainText(const QString& entry) { return modDeclarations::StripRTF(entry); }

void wipe(QString& text)
{
    if (!text.isEmpty()) std::fill_n(text.data(), text.size(), QChar(0));
    text.clear();
}

} // namespace

QString clsFind::SearchPattern(const QString& psSearchText)
{
    return QLatin1Char('*') + modDeclarations::StripQuotes(psSearchText) + QLatin1Char('*');
}

Result clsFind::SearchNotes(const QString& psSearchText, const FindClause& pvDateCreateClause,
                            const FindClause& pvDateUpdatedClause)
{
    return guarded("clsFind.SearchNotes", [&]() -> Result {
        // The plain text of a note is not stored: the account's live notes
        // are read and matched here, then returned by their keys.
        Query candidates;
        candidates << QStringLiteral("SELECT ID, NoteEntry FROM NOTES WHERE UserID = ? AND PendingDelete = 0");
        candidates.bind(db::Value(userID())).clause(pvDateCreateClause).clause(pvDateUpdatedClause);
        auto rows = run(candidates, true);
        if (!rows) return nullptr;
        const db::LikePattern pattern(SearchPattern(psSearchText));
        std::vector<qint64> keys;
        for (; !rows->IsEOF(); rows->MoveNext()) {
            const db::Value entry = rows->Fields(QStringLiteral("NoteEntry"));
            if (entry.isNull()) continue;
            if (pattern.matches(notePlainText(entry.asText())))
                keys.push_back(rows->Fields(QStringLiteral("ID")).toLong());
        }
        rows.reset();
        Query query;
        query << QStringLiteral("SELECT ID, DateCreated, DateUpdated, Caption, NoteEntry FROM NOTES WHERE UserID = ? "
                                "AND instr(?, ',' || ID || ',') > 0 AND PendingDelete = 0");
        query.bind(db::Value(userID())).bind(db::Value(keyList(keys)));
        query.clause(pvDateCreateClause).clause(pvDateUpdatedClause);
        return run(query, false);
    });
}

Result clsFind::SearchContacts(const QString& psSearchText, const FindClause& pvDateCreateClause,
                               const FindClause& pvDateUpdatedClause)
{
    return guarded("clsFind.SearchContacts", [&]() -> Result {
        const db::Value pattern(SearchPattern(psSearchText));
        Query query;
        query << QStringLiteral("SELECT PersonalID, DateCreated, DateUpdated, FullName FROM CONTACTS WHERE UserID = ? "
                                "AND (JETLIKE(FullName, ?) OR JETLIKE(Address, ?) OR JETLIKE(CleanText, ?) "
                                "OR JETLIKE(CustomFields, ?)) AND PendingDelete = 0");
        query.bind(db::Value(userID())).bind(pattern).bind(pattern).bind(pattern).bind(pattern);
        query.clause(pvDateCreateClause).clause(pvDateUpdatedClause);
        return run(query, false);
    });
}

Result clsFind::SearchHoardbox(const QString& psSearchText, const FindClause& pvDateCreateClause,
                               const FindClause& pvDateUpdatedClause)
{
    return guarded("clsFind.SearchHoardbox", [&]() -> Result {
        // The secrets are stored enciphered: each live entry's is read in
        // memory, matched and wiped; nothing read is kept or returned.
        const long user = userID();
        Query candidates;
        candidates << QStringLiteral("SELECT EntryID, Caption, Info FROM HBOX WHERE UserID = ? AND PendingDelete = 0");
        candidates.bind(db::Value(user)).clause(pvDateCreateClause).clause(pvDateUpdatedClause);
        auto rows = run(candidates, true);
        if (!rows) return nullptr;
        const db::LikePattern pattern(SearchPattern(psSearchText));
        std::vector<qint64> keys;
        for (; !rows->IsEOF(); rows->MoveNext()) {
            const db::Value caption = rows->Fields(QStringLiteral("Caption"));
            bool found = !caption.isNull() && pattern.matches(caption.asText());
            if (!found) {
                SafeKey::Opened secret = SafeKey::Read(static_cast<qint32>(user), rows->Fields(QStringLiteral("Info")));
                if (secret.state == SafeKey::Reading::Clear) found = pattern.matchesWiping(secret.text);
                wipe(secret.text);
            }
            if (found) keys.push_back(rows->Fields(QStringLiteral("EntryID")).toLong());
        }
        rows.reset();
        Query query;
        query << QStringLiteral("SELECT EntryID, DateCreated, DateUpdated, Caption, Info FROM HBOX WHERE UserID = ? "
                                "AND instr(?, ',' || EntryID || ',') > 0 AND PendingDelete = 0");
        query.bind(db::Value(user)).bind(db::Value(keyList(keys)));
        query.clause(pvDateCreateClause).clause(pvDateUpdatedClause);
        return run(query, false);
    });
}

Result clsFind::SearchGoals(const QString& psSearchText, const FindClause& pvDateCreateClause,
                            const FindClause& pvDateUpdatedClause, int piStatus, const FindClause& pvDateDueClause)
{
    return guarded("clsFind.SearchGoals", [&]() -> Result {
        const db::Value pattern(SearchPattern(psSearchText));
        Query query;
        query << QStringLiteral("SELECT EntryID, DateCreated, DateUpdated, GoalName, Description, Status FROM "
                                "GOAL_MANAGER WHERE UserID = ? AND (JETLIKE(GoalName, ?) OR JETLIKE(Description, ?)) "
                                "AND PendingDelete = 0");
        query.bind(db::Value(userID())).bind(pattern).bind(pattern);
        query.clause(pvDateCreateClause).clause(pvDateUpdatedClause);
        if (piStatus != -1) {
            query << QStringLiteral(" AND Status = ?");
            query.bind(db::Value(piStatus));
        }
        query.clause(pvDateDueClause);
        return run(query, false);
    });
}

Result clsFind::SearchScrapbook(const QString& psSearchText, const FindClause& psDateUpdatedClause)
{
    return guarded("clsFind.SearchScrapbook", [&]() -> Result {
        Query query;
        query << QStringLiteral("SELECT CleanText, DateUpdated FROM SCRAPBOOK WHERE UserID = ? AND "
                                "JETLIKE(CleanText, ?)");
        query.bind(db::Value(userID())).bind(db::Value(SearchPattern(psSearchText)));
        query.clause(psDateUpdatedClause);
        return run(query, true);
    });
}

Result clsFind::SearchDiary(const QString& psTableName, const QString& psSearchText, bool pbFreeForm,
                            const FindClause& psDateCreatedClause, const FindClause& psDateUpdatedClause)
{
    return guarded("clsFind.SearchDiary", [&]() -> Result {
        if (!gDBC || !gDBC->Database()) return nullptr;
        return wholeDiary(
            diaryQuery(psTableName, psSearchText, pbFreeForm, psDateCreatedClause, psDateUpdatedClause));
    });
}

std::vector<Result> clsFind::SearchDiaryInRanges(const QString& psTableName, const QString& psSearchText,
                                                 bool pbFreeForm, const FindClause& psDateCreatedClause,
                                                 const FindClause& psDateUpdatedClause, int piTextAround)
{
    return StartDiaryInRanges(psTableName, psSearchText, pbFreeForm, psDateCreatedClause, psDateUpdatedClause,
                              piTextAround)
        .Parts();
}

struct clsFind::PendingDiary::State {
    DiaryQuery diary;
    // The diary is read whole on the program's connection when its rows are asked for.
    bool wholeLater = false;
    // The ranges' rows; none when the readers could not open (then whole too).
    std::future<std::optional<std::vector<Result>>> ranges;
};

clsFind::PendingDiary::PendingDiary() = default;
clsFind::PendingDiary::~PendingDiary() = default;
clsFind::PendingDiary::PendingDiary(PendingDiary&&) noexcept = default;
clsFind::PendingDiary& clsFind::PendingDiary::operator=(PendingDiary&&) noexcept = default;

clsFind::PendingDiary clsFind::StartDiaryInRanges(const QString& psTableName, const QString& psSearchText,
                                                  bool pbFreeForm, const FindClause& psDateCreatedClause,
                                                  const FindClause& psDateUpdatedClause, int piTextAround)
{
    PendingDiary pending;
    pending.state_ = std::make_unique<PendingDiary::State>();
    PendingDiary::State& state = *pending.state_;
    guarded("clsFind.SearchDiary", [&]() -> Result {
        if (!gDBC || !gDBC->Database()) return nullptr;
        state.diary = diaryQuery(psTableName, psSearchText, pbFreeForm, psDateCreatedClause, psDateUpdatedClause,
                                 piTextAround);
        db::ReaderPool* readers = state.diary.rangeTable.isEmpty() ? nullptr : SearchReaders::Get();
        state.wholeLater = !readers;
        if (!readers) return nullptr;
        const auto bounds = gDBC->Database()->openRecordset(
            // Each from its end of the key: min() and max() in one query
            // would read every row.
            QStringLiteral("SELECT (SELECT min(DayID) FROM %1) AS First, (SELECT max(DayID) FROM %1) AS Last")
                .arg(db::quoteIdentifier(state.diary.rangeTable)),
            db::RecordsetKind::Snapshot);
        const db::Value first = bounds->Fields(QStringLiteral("First"));
        state.wholeLater = first.isNull();
        if (first.isNull()) return nullptr;
        // The readers keep the side table's rows in memory between searches.
        state.ranges = std::async(std::launch::async,
                                  [readers, sql = state.diary.query.sql, params = state.diary.query.params,
                                   from = first.toLong(), to = bounds->Fields(QStringLiteral("Last")).toLong(),
                                   table = state.diary.rangeTable]() -> std::optional<std::vector<Result>> {
                                      // The readers may still be opening.
                                      if (!readers->ready()) return std::nullopt;
                                      return readers->scan(sql, params, from, to, table);
                                  });
        return nullptr;
    });
    return pending;
}

std::vector<Result> clsFind::PendingDiary::Parts()
{
    std::vector<Result> parts;
    if (!state_) return parts;
    Result whole = guarded("clsFind.SearchDiary", [&]() -> Result {
        if (state_->ranges.valid()) {
            std::optional<std::vector<Result>> ranges = state_->ranges.get();
            if (ranges) {
                parts = std::move(*ranges);
                return nullptr;
            }
            state_->wholeLater = true;
        }
        if (!state_->wholeLater || !gDBC || !gDBC->Database()) return nullptr;
        return wholeDiary(std::move(state_->diary));
    });
    state_.reset();
    if (parts.empty()) parts.push_back(std::move(whole));
    return parts;
}

Result clsFind::SearchPublic(const QString& psSearchText, long piUserID, const FindClause& psDateCreateClause)
{
    return guarded("clsFind.SearchPublic", [&]() -> Result {
        Query query;
        query << QStringLiteral("SELECT CleanText, DateCreated, EntryID, UserID FROM PUBLIC_DIARY WHERE "
                                "JETLIKE(CleanText, ?)");
        query.bind(db::Value(SearchPattern(psSearchText)));
        if (piUserID != -1) {
            query << QStringLiteral(" AND UserID = ?");
            query.bind(db::Value(piUserID));
        }
        query.clause(psDateCreateClause);
        return run(query, true);
    });
}

Result clsFind::SearchTallyforge(const QString& psSearchText, const FindClause& pvDateCreateClause,
                                 const FindClause& pvDateUpdatedClause)
{
    return guarded("clsFind.SearchTallyforge", [&]() -> Result {
        Query query;
        query << QStringLiteral("SELECT Caption, CleanText, EntryID, DateCreated, DateUpdated FROM LISTS WHERE "
                                "UserID = ? AND JETLIKE(CleanText, ?)");
        query.bind(db::Value(userID())).bind(db::Value(SearchPattern(psSearchText)));
        query.clause(pvDateCreateClause).clause(pvDateUpdatedClause);
        return run(query, true);
    });
}

Result clsFind::SearchBio(const QString& psSearchText, const FindClause& pvDateUpdatedClause)
{
    return guarded("clsFind.SearchBio", [&]() -> Result {
        Query query;
        query << QStringLiteral("SELECT CleanText, DateUpdated FROM BIOGRAPHY WHERE UserID = ? AND "
                                "JETLIKE(CleanText, ?)");
        query.bind(db::Value(userID())).bind(db::Value(SearchPattern(psSearchText)));
        query.clause(pvDateUpdatedClause);
        return run(query, true);
    });
}
