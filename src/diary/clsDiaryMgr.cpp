/*
 * Finds an account's diaries by ID, name or table, and gives their names and default templates.
 * Register() loads the diary rows into memory on first use, RequeryDiaries replaces them as a
 * whole, and Find and the name lookups walk that copy; TranslateDailyTableName and
 * EnumerateDiariesByType query the table instead. The helpers throw, while the public lookups
 * catch, log silently and return a neutral value (0, false, an empty string or no value), so a
 * caller cannot tell a failed read from an unknown diary. Table names leave here only through
 * checkedTable, since they end up inside SQL text.
 */
#include "diary/clsDiaryMgr.h"

#include "core/ErrorInfo.h"
#include "core/Globals.h"
#include "core/clsDBC.h"
#include "core/clsErrors.h"
#include "core/clsUserOptions.h"
#include "diary/clsDiaryMgrSupport.h"
#include "platform/db/Identifier.h"
#include "platform/db/Recordset.h"

#include <QRegularExpression>

namespace diarymgr {

// Without user options the ID is 0, and the queries then run for UserID 0 instead of failing here.
long currentUser() { return gUserOptions ? gUserOptions->UserID() : 0; }

db::Database& database()
{
    // A missing connection object and one without an open database end in the same exception, so
    // callers can use the reference unchecked.
    db::Database* open = gDBC ? gDBC->Database() : nullptr;
    if (!open) throw NumberedError(91, QStringLiteral("Object variable not set"));
    return *open;
}

// Called from the catch blocks of the lookups, which go on to return their neutral value. Without
// an error reporter the error is dropped, as there is nowhere to log it.
void logSilently(const std::exception& error, const char* member)
{
    if (gErrors)
        gErrors->ErrorRaise(error, QStringLiteral("clsDiaryMgr.") + QString::fromLatin1(member), QString(), true);
}

// Both sides are folded, so neither the stored nor the sought name needs a particular case.
bool sameName(const QString& a, const QString& b) { return db::foldCase(a) == db::foldCase(b); }

} // namespace diarymgr

using namespace diarymgr;

namespace {

NumberedError notFound(const QString& what) { return NumberedError(999, QStringLiteral("Cannot find ") + what); }

// A name pattern as a regular expression: "*" any run, "?" one character,
// "#" one digit, "[…]" one character of a set ("[!…]" not of it); every
// other character stands for itself.
QRegularExpression namePattern(const QString& pattern)
{
    // Built one character at a time: "Log #*" becomes "Log", an escaped space, "[0-9]" and ".*",
    // which matches "log 7 old" but not "Log x".
    QString expression;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (c == QLatin1Char('*')) {
            expression += QLatin1String(".*");
        } else if (c == QLatin1Char('?')) {
            expression += QLatin1Char('.');
        } else if (c == QLatin1Char('#')) {
            // Spelled out rather than "\d", which would also match the digits of other scripts
            // under the Unicode option set below.
            expression += QLatin1String("[0-9]");
        } else if (c == QLatin1Char('[') && pattern.indexOf(QLatin1Char(']'), i + 1) > i + 1) {
            // Only a "[" with a later "]" and at least one character between them gets here. An
            // unclosed "[" or the one in "[]" falls through to the last branch and stands for
            // itself.
            const qsizetype close = pattern.indexOf(QLatin1Char(']'), i + 1);
            QString set = pattern.mid(i + 1, close - i - 1);
            QString inner;
            // A lone "!" is a set of its own: "[!]" matches an exclamation mark, while "[!a]"
            // matches any character but "a".
            if (set.startsWith(QLatin1Char('!')) && set.size() > 1) {
                inner += QLatin1Char('^');
                set.remove(0, 1);
            }
            // Escaping keeps characters such as "^" or "\" from gaining a meaning inside the
            // class: "[^a]" matches "^" or "a" and negates nothing.
            for (const QChar s : set) {
                if (s == QLatin1Char('-')) inner += s;  // a range, as in "[a-z]"
                else inner += QRegularExpression::escape(QString(s));
            }
            expression += QLatin1Char('[') + inner + QLatin1Char(']');
            // Continues at the closing bracket, which the loop's increment then steps over.
            i = close;
        } else {
            expression += QRegularExpression::escape(QString(c));
        }
    }
    // Anchored at both ends, so the pattern must cover the whole name: "Jour" does not match
    // "Journal", "Jour*" does.
    return QRegularExpression(QRegularExpression::anchoredPattern(expression),
                              QRegularExpression::CaseInsensitiveOption |
                                  QRegularExpression::DotMatchesEverythingOption |
                                  QRegularExpression::UseUnicodePropertiesOption);
}

// The table name of a stored diary row when the program could have made it.
QString checkedTable(const QString& table, long diaryID)
{
    // The name is spliced into SQL (quoted): only a name the program could
    // have made passes.
    if (!db::isValidIdentifier(table))
        throw NumberedError(999, QStringLiteral("Invalid table name of Diary_ID ") + QString::number(diaryID));
    return table;
}

} // namespace

clsDiaryMgr::clsDiaryMgr() = default;
clsDiaryMgr::~clsDiaryMgr() = default;

void clsDiaryMgr::RequeryDiaries(bool deleted) const
{
    // Daily diaries (1) before free-form diaries (0); within a kind in the
    // order they were made.
    auto rs = database().openRecordset(
        QStringLiteral("SELECT DiaryID, DiaryName, TableName, DailyDiary, DeletedIs, DefaultTemplateID FROM "
                       "DIARY_MANAGER WHERE UserID = ? AND DeletedIs = ? ORDER BY DailyDiary DESC, DiaryID"),
        db::RecordsetKind::Snapshot, {static_cast<qint64>(currentUser()), deleted ? 1 : 0});
    // Filled apart from the register, so that an exception while reading leaves the previous
    // register as it was.
    std::vector<Diary> rows;
    for (; !rs->IsEOF(); rs->MoveNext()) {
        Diary diary;
        diary.id = static_cast<long>(rs->Fields(QStringLiteral("DiaryID")).toLong());
        diary.name = rs->Fields(QStringLiteral("DiaryName")).asText();
        diary.table = rs->Fields(QStringLiteral("TableName")).asText();
        const db::Value daily = rs->Fields(QStringLiteral("DailyDiary"));
        // A null DailyDiary counts as free-form, as it does in TranslateDailyTableName.
        diary.daily = !daily.isNull() && daily.toLong() != 0;
        diary.deleted = deleted;
        const db::Value templateID = rs->Fields(QStringLiteral("DefaultTemplateID"));
        // A null leaves the optional empty; GetTemplate treats that like an ID of 0 or less.
        if (!templateID.isNull()) diary.defaultTemplateID = static_cast<long>(templateID.toLong());
        rows.push_back(diary);
    }
    // Frees the old rows: references from Register() and pointers from Find() taken before this
    // point must not be used afterwards. The list kept in names_ is not renewed here.
    register_ = std::move(rows);
}

const std::vector<clsDiaryMgr::Diary>& clsDiaryMgr::Register() const
{
    // Tests whether a read took place, not whether it found rows: an account without diaries gets
    // an empty register that is not read again on each call.
    if (!register_) RequeryDiaries(false);
    return *register_;
}

const clsDiaryMgr::Diary* clsDiaryMgr::Find(long diaryID) const
{
    // May read the database on the first call and so may throw. The pointer refers into the
    // register and lasts until the next requery.
    for (const Diary& diary : Register())
        if (diary.id == diaryID) return &diary;
    return nullptr;
}

clsDiaryMgr::Diary* clsDiaryMgr::Find(long diaryID)
{
    // Casting const away is sound because the register is a mutable member whose rows are not
    // const themselves.
    return const_cast<Diary*>(static_cast<const clsDiaryMgr*>(this)->Find(diaryID));
}

long clsDiaryMgr::ParseForID(const QString& key)
{
    // Without an underscore indexOf gives -1, so mid(0) takes the whole key: "12" yields 12 just
    // as "DIARY_12" does. "DIARY_1_2" leaves "1_2", which is no number, and yields 0.
    const int underscore = key.indexOf(QLatin1Char('_'));
    bool ok = false;
    const qint64 id = key.mid(underscore + 1).trimmed().toLongLong(&ok);
    // Checked before narrowing, because long has only 32 bits on some platforms and a larger
    // number would turn into another ID.
    if (!ok || id < INT32_MIN || id > INT32_MAX) return 0;
    return static_cast<long>(id);
}

bool clsDiaryMgr::IsDaily(long diaryID) const
{
    try {
        const Diary* diary = Find(diaryID);
        // An unknown ID is an ordinary false and is not logged; only a failed read reaches the
        // catch.
        return diary && diary->daily;
    } catch (const std::exception& e) {
        logSilently(e, "IsDaily");
    }
    return false;
}

QString clsDiaryMgr::TranslateDiaryFriendlyName(long diaryID) const
{
    try {
        if (const Diary* diary = Find(diaryID)) return diary->name;
        // Thrown inside the try so that an unknown ID takes the same logged path as a failed read.
        throw notFound(QStringLiteral("Diary_ID ") + QString::number(diaryID));
    } catch (const std::exception& e) {
        logSilently(e, "TranslateDiaryFriendlyName");
    }
    return QString();
}

QString clsDiaryMgr::RegisterTableName(long diaryID) const
{
    // Throws for an unknown ID or an invalid name; TranslateDiaryTableName catches and logs it.
    const Diary* diary = Find(diaryID);
    if (!diary) throw notFound(QStringLiteral("Diary_ID ") + QString::number(diaryID));
    return checkedTable(diary->table, diaryID);
}

QString clsDiaryMgr::TranslateDiaryTableName(long diaryID)
{
    try {
        if (gDiaryMgr) return gDiaryMgr->RegisterTableName(diaryID);
        // No register (a tool without the main program's services): the
        // account's row, by the register's rules.
        auto rs = database().openRecordset(QStringLiteral("SELECT TableName FROM DIARY_MANAGER WHERE DiaryID = ? "
                                                          "AND UserID = ? AND DeletedIs = 0"),
                                           db::RecordsetKind::Snapshot,
                                           {static_cast<qint64>(diaryID), static_cast<qint64>(currentUser())});
        if (rs->IsEOF()) throw notFound(QStringLiteral("Diary_ID ") + QString::number(diaryID));
        return checkedTable(rs->Fields(QStringLiteral("TableName")).asText(), diaryID);
    } catch (const std::exception& e) {
        logSilently(e, "TranslateDiaryTableName");
    }
    return QString();
}

QString clsDiaryMgr::TranslateDailyTableName(long diaryID)
{
    try {
        // Read from the table, so that the days of a diary deleted while they
        // were open can still be written.
        auto rs = database().openRecordset(QStringLiteral("SELECT TableName, DailyDiary FROM DIARY_MANAGER WHERE "
                                                          "DiaryID = ? AND UserID = ?"),
                                           db::RecordsetKind::Snapshot,
                                           {static_cast<qint64>(diaryID), static_cast<qint64>(currentUser())});
        if (rs->IsEOF()) throw notFound(QStringLiteral("Diary_ID ") + QString::number(diaryID));
        const db::Value daily = rs->Fields(QStringLiteral("DailyDiary"));
        if (daily.isNull() || daily.toLong() == 0)
            throw NumberedError(999, QStringLiteral("Diary_ID %1 is no daily diary").arg(diaryID));
        return checkedTable(rs->Fields(QStringLiteral("TableName")).asText(), diaryID);
    } catch (const std::exception& e) {
        logSilently(e, "TranslateDailyTableName");
    }
    return QString();
}

long clsDiaryMgr::TranslateDiaryIDFromFriendlyName(const QString& name) const
{
    try {
        // The first match in register order wins, so a daily diary comes before a free-form one of
        // the same name: with daily 7 "Notes" and free-form 3 "notes", the answer is 7.
        for (const Diary& diary : Register())
            if (sameName(diary.name, name)) return diary.id;
        throw notFound(QStringLiteral("DiaryName ") + name);
    } catch (const std::exception& e) {
        logSilently(e, "TranslateDiaryIDFromFriendlyName");
    }
    return 0;
}

long clsDiaryMgr::TranslateDiaryIDFromTableName(const QString& table) const
{
    try {
        for (const Diary& diary : Register())
            if (sameName(diary.table, table)) return diary.id;
        throw notFound(QStringLiteral("DiaryName ") + table);
    } catch (const std::exception& e) {
        logSilently(e, "TranslateDiaryIDFromTableName");
    }
    return 0;
}

QString clsDiaryMgr::TranslateDiaryTableNameFromFriendlyName(const QString& pattern) const
{
    try {
        const QRegularExpression matcher = namePattern(pattern);
        // The first matching name decides. If its table name is invalid, checkedTable throws and
        // the result is empty; later matches are not tried.
        for (const Diary& diary : Register())
            if (matcher.match(diary.name).hasMatch()) return checkedTable(diary.table, diary.id);
        throw notFound(QStringLiteral("DiaryName ") + pattern);
    } catch (const std::exception& e) {
        logSilently(e, "TranslateDiaryTableNameFromFriendlyName");
    }
    return QString();
}

std::optional<QStringList> clsDiaryMgr::EnumerateDiaries(bool refresh)
{
    try {
        if (refresh) RequeryDiaries(false);
        // The last list stands until a refresh; after a list of none the
        // register is asked again.
        if (names_ && !refresh) return names_;
        // Dropped before the register is looked at, so an account whose diaries are gone does not
        // keep an outdated list.
        names_.reset();
        if (Register().empty()) return std::nullopt;
        // The empty first entry makes positions count from 1: diaries A and B give "", "A", "B".
        QStringList names{QString()};
        for (const Diary& diary : Register()) names << diary.name;
        names_ = names;
        return names_;
    } catch (const std::exception& e) {
        logSilently(e, "EnumerateDiaries");
    }
    return std::nullopt;
}

std::optional<QStringList> clsDiaryMgr::EnumerateDiariesByType(bool daily) const
{
    try {
        // By the table's prefix, as the export offers them; deleted diaries too.
        auto rs = database().openRecordset(
            QStringLiteral("SELECT DiaryName FROM DIARY_MANAGER WHERE UserID = ? AND substr(TableName, 1, 2) = ? "
                           "ORDER BY DiaryID"),
            db::RecordsetKind::Snapshot,
            {static_cast<qint64>(currentUser()), daily ? QStringLiteral("dd") : QStringLiteral("ff")});
        // Tested before the list is built, since the empty entry 0 would make a list of none look
        // like a result.
        if (rs->IsEOF()) return std::nullopt;
        QStringList names{QString()};
        for (; !rs->IsEOF(); rs->MoveNext()) names << rs->Fields(QStringLiteral("DiaryName")).asText();
        return names;
    } catch (const std::exception& e) {
        logSilently(e, "EnumerateDiariesByType");
    }
    return std::nullopt;
}

std::optional<clsDiaryMgr::Template> clsDiaryMgr::GetTemplate(long diaryID) const
{
    try {
        const Diary* diary = Find(diaryID);
        if (!diary) throw notFound(QStringLiteral("Diary_ID ") + QString::number(diaryID));
        // Having no template is a normal answer and is not logged, unlike the unknown diary above.
        if (!diary->defaultTemplateID || *diary->defaultTemplateID <= 0) return std::nullopt;
        auto rs = database().openRecordset(QStringLiteral("SELECT BackColor, TemplateEntry, PendingDelete FROM "
                                                          "TEMPLATES WHERE TemplateID = ? AND UserID = ?"),
                                           db::RecordsetKind::Snapshot,
                                           {static_cast<qint64>(*diary->defaultTemplateID),
                                            static_cast<qint64>(currentUser())});
        // The query also asks for the account's UserID, so another account's template counts as
        // gone.
        if (rs->IsEOF()) return std::nullopt;
        const db::Value pendingDelete = rs->Fields(QStringLiteral("PendingDelete"));
        if (!pendingDelete.isNull() && pendingDelete.toBool()) return std::nullopt;
        Template found;
        const db::Value color = rs->Fields(QStringLiteral("BackColor"));
        // The fallback exceeds the largest positive qint32 and wraps to -2147483643; a stored
        // colour is narrowed to the same signed 32-bit form.
        found.backColor = color.isNull() ? static_cast<qint32>(0x80000005u) : static_cast<qint32>(color.toLong());
        found.richText = rs->Fields(QStringLiteral("TemplateEntry")).asText();
        return found;
    } catch (const std::exception& e) {
        logSilently(e, "GetTemplate");
    }
    return std::nullopt;
}
