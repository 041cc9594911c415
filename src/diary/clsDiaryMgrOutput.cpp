/*
 * Turns a whole diary into a list of rich texts, one per entry. OutputDiary finds the diary and
 * hands its table to DailyOutput or FreeFormOutput, which read the rows and compose each one in
 * the box of a hidden window, shared by all rows and emptied between them. A failed box operation
 * costs only a part of one entry, while a failed database read ends the output with no value.
 */
#include "core/ErrorInfo.h"
#include "core/Globals.h"
#include "core/modDeclarationsText.h"
#include "diary/clsDiaryMgr.h"
#include "diary/clsDiaryMgrSupport.h"
#include "diary/clsRatings.h"
#include "editor/frmRTF.h"
#include "platform/db/Database.h"
#include "platform/db/Identifier.h"
#include "platform/db/Recordset.h"
#include "platform/ui/RichTextBox.h"

#include <QSet>
#include <functional>

using namespace diarymgr;

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// A stored date in the general date form; Null gives "".
QString dateText(const db::Value& value)
{
    return value.isNull() ? QString() : modDeclarations::FormatGeneralDate(value);
}

// The day's notes as the plain text of their rich text.
QString notesText(const db::Value& value) { return modDeclarations::StripRTF(value.asText()); }

// The keys of the nodes the tree text builds: the root's, then each node's
// whose parent came before it. A line whose parent is unknown builds no node.
QSet<QString> treeKeys(const QString& treeData)
{
    // With the lines "0,Home|A", "A,Work|B" and "Z,Old|C" the result is A and B: A is taken as the
    // root whatever its parent, B because A is known, and C is dropped because Z is not.
    QSet<QString> keys;
    bool root = true;
    for (QString line : treeData.split(QLatin1Char('\n'))) {
        // The split at the line feed leaves the carriage return of a CRLF ending on the line;
        // kept, it would become part of the key and no NodeKey would match.
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        if (line.isEmpty()) continue;
        const qsizetype comma = line.indexOf(QLatin1Char(','));
        const qsizetype bar = line.indexOf(QLatin1Char('|'));
        if (comma < 0 || bar < 0) continue;
        const QString parent = line.left(comma);
        const QString key = line.mid(bar + 1);
        if (root || keys.contains(parent)) keys.insert(key);
        // Cleared only after a well-formed line, so blank lines or lines lacking a comma or bar
        // before the root do not use up its exemption from the parent check.
        root = false;
    }
    return keys;
}

// Composes each entry in the scratch box; a step that fails leaves the entry
// as far as it got.
class Composer {
public:
    explicit Composer(ui::RichTextBox& box) : box_(box) {}
    void text(const QString& text) { step([&] { box_.SetSelText(text); }); }
    void richText(const QString& rtf)
    {
        if (!rtf.isEmpty()) step([&] { box_.SetSelRTF(rtf); });
    }
    // Reads the finished entry and then empties the box, in that order, since the next row is
    // composed in the same box. If the reading fails, an empty text is returned and still counts
    // as an entry.
    QString take()
    {
        QString composed;
        step([&] { composed = box_.TextRTF(); });
        step([&] { box_.SetText(QString()); });
        return composed;
    }

private:
    void step(const std::function<void()>& work)
    {
        // Catching here, around a single box operation, lets the following parts of the entry
        // still be added.
        try {
            work();
        } catch (const std::exception& e) {
            logSilently(e, "OutputDiary");
        }
    }
    ui::RichTextBox& box_;
};

// The hidden conversion window's box, loaded on first use and unloaded when
// done (unless it was loaded before), also after a failure.
class ScratchBox {
public:
    ScratchBox() = default;
    // A copy would unload the same window a second time.
    ScratchBox(const ScratchBox&) = delete;
    ScratchBox& operator=(const ScratchBox&) = delete;
    ~ScratchBox()
    {
        // No window was fetched when there was no row to compose, so there may be nothing to
        // unload.
        if (form_ && !wasLoaded_) form_->Unload();
    }
    ui::RichTextBox& box()
    {
        if (!form_) {
            // Asked before defaultInstance, which loads the window when needed; afterwards it
            // could no longer be told whether someone else had it loaded.
            wasLoaded_ = ui::loadedInstance<frmRTF>() != nullptr;
            form_ = &ui::defaultInstance<frmRTF>();
        }
        return *form_->rtfUse;
    }

private:
    frmRTF* form_ = nullptr;
    bool wasLoaded_ = false;
};

} // namespace

// Entry 0 of the list is an empty text and the content starts at index 1: three entries give a
// list of four. A diary without entries and a failure both give no value, and only the failure is
// logged.
std::optional<QStringList> clsDiaryMgr::OutputDiary(long diaryID)
{
    try {
        const Diary* diary = Find(diaryID);
        if (!diary) throw NumberedError(999, QStringLiteral("Cannot find Diary_ID ") + QString::number(diaryID));
        const QString table = RegisterTableName(diaryID);
        QStringList entries = diary->daily ? DailyOutput(table) : FreeFormOutput(diaryID, table);
        // Tested before the empty first entry is added, since the list would never be empty
        // afterwards.
        if (entries.isEmpty()) return std::nullopt;
        entries.prepend(QString());
        return entries;
    } catch (const std::exception& e) {
        logSilently(e, "OutputDiary");
    }
    return std::nullopt;
}

QStringList clsDiaryMgr::DailyOutput(const QString& table) const
{
    // The table name cannot be a bound parameter, so it is quoted into the statement. DayID
    // settles the order of rows with the same date.
    auto rs = database().openRecordset(
        QStringLiteral("SELECT DateVal, RatingID, DateCreated, DateUpdated, Caption, Notes, DiaryEntry FROM %1 "
                       "WHERE PendingDelete = 0 ORDER BY DateVal, DayID")
            .arg(db::quoteIdentifier(table)),
        db::RecordsetKind::Snapshot);
    QStringList entries;
    // Declared outside the loop so that one window serves all rows and is unloaded once, also when
    // a read throws.
    ScratchBox scratch;
    for (; !rs->IsEOF(); rs->MoveNext()) {
        Composer compose(scratch.box());
        const db::Value rating = rs->Fields(QStringLiteral("RatingID"));
        compose.text(QStringLiteral("Date: ") + dateText(rs->Fields(QStringLiteral("DateVal"))) + kCrLf);
        // The label is written even without a rating or a loaded ratings list, so each entry keeps
        // the same lines.
        compose.text(QStringLiteral("Rating: ") +
                     (gRatings && !rating.isNull() ? gRatings->TranslateRatingID(static_cast<long>(rating.toLong()))
                                                   : QString()) +
                     kCrLf);
        compose.text(QStringLiteral("Date Created: ") + dateText(rs->Fields(QStringLiteral("DateCreated"))) + kCrLf);
        compose.text(QStringLiteral("Date Updated: ") + dateText(rs->Fields(QStringLiteral("DateUpdated"))) + kCrLf);
        compose.text(QStringLiteral("Keywords: ") + rs->Fields(QStringLiteral("Caption")).asText() + kCrLf);
        compose.text(QStringLiteral("Notes: ") + notesText(rs->Fields(QStringLiteral("Notes"))));
        compose.richText(rs->Fields(QStringLiteral("DiaryEntry")).asText());
        compose.text(kCrLf + kCrLf);
        entries << compose.take();
    }
    return entries;
}

QStringList clsDiaryMgr::FreeFormOutput(long diaryID, const QString& table) const
{
    // Rows of items no longer in the tree (deleted with a folder) stay in the
    // table; they are not the diary's content any more.
    const QSet<QString> inTree = treeKeys(
        database()
            .scalar(QStringLiteral("SELECT TreeData FROM DIARY_TREE_STRUCTURE WHERE DiaryID = ? ORDER BY rowid "
                                   "LIMIT 1"),
                    {static_cast<qint64>(diaryID)})
            .asText());
    // Entries come out in order of creation, with EntryID deciding ties, and not in the order of
    // the tree.
    auto rs = database().openRecordset(
        QStringLiteral("SELECT NodeKey, NodeText, DateCreated, DateUpdated, DiaryEntry FROM %1 "
                       "ORDER BY DateCreated, EntryID")
            .arg(db::quoteIdentifier(table)),
        db::RecordsetKind::Snapshot);
    QStringList entries;
    ScratchBox scratch;
    for (; !rs->IsEOF(); rs->MoveNext()) {
        // The match is exact, including case. An empty tree text yields no keys, so every row is
        // skipped and OutputDiary returns no value.
        if (!inTree.contains(rs->Fields(QStringLiteral("NodeKey")).asText())) continue;
        Composer compose(scratch.box());
        compose.text(QStringLiteral("Item: ") + rs->Fields(QStringLiteral("NodeText")).asText() + kCrLf);
        compose.text(QStringLiteral("Date Created: ") + dateText(rs->Fields(QStringLiteral("DateCreated"))) + kCrLf);
        compose.text(QStringLiteral("Date Updated: ") + dateText(rs->Fields(QStringLiteral("DateUpdated"))) + kCrLf);
        compose.text(QStringLiteral("DiaryEntry: "));
        compose.richText(rs->Fields(QStringLiteral("DiaryEntry")).asText());
        compose.text(kCrLf);
        entries << compose.take();
    }
    return entries;
}
