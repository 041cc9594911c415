/*
 * Merges an editor's changes into a row that another copy may have written meanwhile, by comparing
 * three versions: the one last read (read_), the editor's, and the one stored now. Open fills
 * read_, and Seen can replace single values in it before a save. Save loads the row again under
 * the write lock and decides group by group whose value stands, with Groups keeping dependent
 * fields together. If a choice is needed it leaves the transaction, asks, moves read_ up to the
 * version shown and starts over, so a write made during the question is noticed too.
 */
#include "core/StoredRow.h"

#include "core/ErrorInfo.h"
#include "core/SaveConflict.h"
#include "core/StoredVersion.h"
#include "platform/db/Database.h"
#include "platform/db/Identifier.h"
#include "platform/db/Recordset.h"
#include "platform/rtf/Reader.h"
#include "platform/rtf/Writer.h"
#include "platform/ui/Interaction.h"

#include <QStringList>
#include <QTextDocument>
#include <memory>

namespace {

// A table may lack these columns, so BinColumns looks them up before a statement names them.
const QString kInBin = QStringLiteral("PendingDelete");
const QString kBinDate = QStringLiteral("DateDelete");

// Follows the digest's rules: the number 5 equals the text "5", and Null equals only Null.
bool same(const db::Value& a, const db::Value& b) { return StoredVersion::Of({a}) == StoredVersion::Of({b}); }

// A rich text as the program writes it once read.
QByteArray written(const db::Value& value)
{
    QTextDocument document;
    // Reading into a document and writing it out again gives both sides of a comparison one common
    // spelling, so SameRichText can compare bytes.
    rtf::read(rtf::bytesOf(value.asText()), document);
    return rtf::Writer(document).write();
}

} // namespace

void StoredRow::TellTakenOutOfBin(const QString& what)
{
    if (SaveConflict::Unattended::Active()) return;
    ui::MsgBox(what + QStringLiteral(" was moved to the recycle bin by another copy of Quillory after you opened it "
                                     "here.\n\nYour changes are saved, and it is back out of the recycle bin."),
               ui::vbOKOnly | ui::vbInformation, QStringLiteral("Changed by another copy"));
}

bool StoredRow::SameRichText(const db::Value& a, const db::Value& b)
{
    // Equal stored values need no parsing, and two Nulls are settled here. The next test then
    // separates Null from a text, which the written form alone could not be relied on to do.
    if (same(a, b)) return true;
    if (a.isNull() || b.isNull()) return false;
    return written(a) == written(b);
}

bool StoredRow::Same(size_t field, const db::Value& a, const db::Value& b) const
{
    return table_.fields[field].rich ? SameRichText(a, b) : same(a, b);
}

QStringList StoredRow::BinColumns(db::Database& database) const
{
    QStringList found;
    const db::TableInfo& info = database.tableInfo(table_.table);
    // The date column counts only together with the flag column, so an empty list means there is
    // no bin to look at.
    if (!info.column(kInBin)) return found;
    found << kInBin;
    if (info.column(kBinDate)) found << kBinDate;
    return found;
}

QString StoredRow::Select(const Values& always, const QStringList& bin) const
{
    QStringList columns{db::quoteIdentifier(table_.keyColumn), db::quoteIdentifier(table_.ownerColumn)};
    for (const Field& field : table_.fields) columns << db::quoteIdentifier(field.column);
    for (const auto& [column, value] : always) columns << db::quoteIdentifier(column);
    for (const QString& column : bin) columns << db::quoteIdentifier(column);
    // A column in `always` may also be one of the fields; it is selected once.
    columns.removeDuplicates();
    // The placeholders are bound as key, then owner. Since both must match, a key that belongs to
    // another account reads as no row at all.
    return QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? AND %4 = ?")
        .arg(columns.join(QStringLiteral(", ")), db::quoteIdentifier(table_.table),
             db::quoteIdentifier(table_.keyColumn), db::quoteIdentifier(table_.ownerColumn));
}

// Two passes, so that a dependent field may stand before the field it is made of. With caption (0,
// made of text), text (1) and colour (2), the first pass gives {1}, {2} and the second makes them
// {1, 0}, {2}.
std::vector<std::vector<size_t>> StoredRow::Groups() const
{
    std::vector<std::vector<size_t>> groups;
    std::map<QString, size_t> groupOf;
    for (size_t i = 0; i < table_.fields.size(); ++i) {
        if (!table_.fields[i].with.isEmpty()) continue;
        groupOf[table_.fields[i].column] = groups.size();
        groups.push_back({i});
    }
    for (size_t i = 0; i < table_.fields.size(); ++i) {
        const QString& with = table_.fields[i].with;
        if (with.isEmpty()) continue;
        const auto it = groupOf.find(with);
        // The named field is not in the table, or is itself made of another. The field gets a
        // group of its own, so that Save still compares it.
        if (it == groupOf.end()) {
            groups.push_back({i});
            continue;
        }
        groups[it->second].push_back(i);
    }
    return groups;
}

std::optional<StoredRow> StoredRow::Open(db::Database& database, const Table& table, qint64 key, qint64 owner)
{
    StoredRow row(table, key, owner);
    auto rs = database.openRecordset(row.Select({}), db::RecordsetKind::Snapshot, {key, owner});
    if (rs->IsEOF()) return std::nullopt;
    // Filled in the table's order: read_[i] belongs to fields[i] everywhere below.
    for (const Field& field : table.fields) row.read_.push_back(rs->Fields(field.column));
    return row;
}

db::Value StoredRow::Stored(const QString& column) const
{
    for (size_t i = 0; i < table_.fields.size(); ++i)
        if (table_.fields[i].column == column) return read_[i];
    return db::Value();
}

// Changes only the base of the comparison, not the row. If the list showed "Milk" and the row
// already held "Eggs" when opened, Save now sees a change made elsewhere instead of none.
void StoredRow::Seen(const QString& column, const db::Value& value)
{
    for (size_t i = 0; i < table_.fields.size(); ++i)
        if (table_.fields[i].column == column) read_[i] = value;
}

StoredRow::Saved StoredRow::Save(db::Database& database, const Values& given, const QString& what,
                                 const Values& always)
{
    const auto& fields = table_.fields;
    const std::vector<std::vector<size_t>> groups = Groups();
    const QStringList bin = BinColumns(database);
    // The editor's fields, in the form the row stores them.
    Row mine = read_;
    // The given values are taken over in the first round only. Doing it again after a question
    // would undo the user's choice of the other version.
    bool normalised = false;
    for (;;) {
        // Declared outside the transaction's block because the question, asked after that block
        // has ended, needs both.
        std::vector<size_t> conflicts; // groups changed here and there, differently
        Row theirs;
        {
            // The row is read and written under the write lock: no other
            // copy's save falls between.
            db::Transaction transaction(database, db::Transaction::Lock::Immediate);
            auto rs = database.openRecordset(Select(always, bin), db::RecordsetKind::Dynaset, {key_, owner_});
            const bool gone = rs->IsEOF();
            if (!normalised) {
                if (gone)
                    rs->AddNew();
                else
                    rs->Edit();
                // The edit buffer serves as a converter: each value is assigned to its column and
                // read back, then the edit is cancelled. Without this, a value given in another
                // form than the stored one could pass for a change.
                for (size_t i = 0; i < fields.size(); ++i)
                    if (const auto it = given.find(fields[i].column); it != given.end())
                        mine[i] = (rs->Fields(fields[i].column) = it->second);
                rs->CancelUpdate();
                normalised = true;
            }
            // One changed field marks its whole group. Same decides, so rich text that was only
            // respelled is no change.
            const auto changedHere = [&](const std::vector<size_t>& group) {
                for (size_t i : group)
                    if (!Same(i, mine[i], read_[i])) return true;
                return false;
            };
            if (gone) {
                // The other copy removed the row: added again with what the
                // editor holds, unless it holds nothing of its own.
                bool any = false;
                for (const auto& group : groups) any = any || changedHere(group);
                if (!any) return Saved::Unchanged;
                // A row of another account is never written, nor its key taken.
                const QString taken = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?")
                                          .arg(db::quoteIdentifier(table_.table), db::quoteIdentifier(table_.keyColumn));
                // So far it is only known that no row has both this key and this owner; counting
                // by key alone shows whether another account holds it.
                if (database.scalar(taken, {key_}).toLong() > 0)
                    throw NumberedError(3021, QStringLiteral("The row is no longer this account's; nothing was written."));
                rs->AddNew();
                rs->Fields(table_.ownerColumn) = owner_;
                // A new row has nothing to keep, so all fields are written, not just the changed
                // ones.
                for (size_t i = 0; i < fields.size(); ++i) rs->Fields(fields[i].column) = mine[i];
                for (const auto& [column, value] : always) rs->Fields(column) = value;
                rs->Update();
                transaction.commit();
                // The key column was not set above, so the row may have a new key; callers must
                // use Key() afterwards instead of a key they kept.
                key_ = rs->LastAddedKey();
                read_ = mine;
                return Saved::Written;
            }
            theirs.reserve(fields.size());
            for (const Field& field : fields) theirs.push_back(rs->Fields(field.column));
            for (size_t g = 0; g < groups.size(); ++g) {
                const std::vector<size_t>& group = groups[g];
                // Say A was read. Here B and there A: B stays to be written. Here A and there B:
                // the whole group takes B. B on both sides: no conflict, as `differ` is false.
                // Here B and there C: the user is asked.
                bool there = false, differ = false;
                for (size_t i : group) {
                    there = there || !Same(i, theirs[i], read_[i]);
                    differ = differ || !Same(i, theirs[i], mine[i]);
                }
                const bool here = changedHere(group);
                if (there && !here)
                    for (size_t i : group) mine[i] = theirs[i];
                else if (there && here && differ)
                    conflicts.push_back(g);
            }
            if (conflicts.empty()) {
                // Measured against the stored row, not against read_, so values just taken over
                // from it, or changed alike in both copies, are not written again.
                std::vector<size_t> changed;
                for (size_t i = 0; i < fields.size(); ++i)
                    if (!Same(i, mine[i], theirs[i])) changed.push_back(i);
                // The other copy moved the row to the recycle bin: what was
                // changed here brings it back out.
                bool any = false;
                for (const auto& group : groups) any = any || changedHere(group);
                const bool outOfBin = any && !bin.isEmpty() && rs->Fields(kInBin).toBool();
                if (changed.empty() && !outOfBin) {
                    // Later saves measure from what the row holds now.
                    read_ = theirs;
                    return Saved::Unchanged;
                }
                rs->Edit();
                for (size_t i : changed) rs->Fields(fields[i].column) = mine[i];
                for (const auto& [column, value] : always) rs->Fields(column) = value;
                if (outOfBin) {
                    rs->Fields(kInBin) = false;
                    if (bin.contains(kBinDate)) rs->Fields(kBinDate) = db::Value();
                }
                rs->Update();
                // read_ takes the new values only after the commit; if the update or the commit
                // throws, the next save still compares with what was really read.
                transaction.commit();
                read_ = mine;
                // Told once the write lock is given back.
                if (outOfBin) TellTakenOutOfBin(what);
                return Saved::Written;
            }
            // Nothing is written; the other copy is not kept waiting while
            // the user chooses.
        }
        // Both lists are filled in step, so equal positions name the same field.
        std::vector<UnsavedText> mineTexts, theirsTexts;
        QStringList notes;
        for (size_t g : conflicts)
            for (size_t i : groups[g]) {
                if (fields[i].label.isEmpty()) continue;
                const UnsavedText::Kind kind = fields[i].rich ? UnsavedText::Kind::Rich : UnsavedText::Kind::Plain;
                mineTexts.push_back({table_.panel, fields[i].label, mine[i].asText(), kind});
                theirsTexts.push_back({table_.panel, fields[i].label, theirs[i].asText(), kind});
                if (!fields[i].asideNote.isEmpty()) notes << fields[i].asideNote;
            }
        // Suppose A was read, B is here and C there. Keeping B sets read_ to C, and the next round
        // writes B if the row still holds C, but asks again if it now holds D. Neither and
        // Unanswered leave before read_ moves, so a later save meets the same conflict.
        switch (SaveConflict::Resolve(what, std::move(mineTexts), std::move(theirsTexts), notes.join(QLatin1Char(' ')))) {
        case SaveConflict::Kept::Neither: return Saved::NotSaved;
        case SaveConflict::Kept::Unanswered:
            throw NumberedError(SaveConflict::kChangedElsewhere, SaveConflict::ChangedReason());
        case SaveConflict::Kept::Theirs:
            // Whole groups are replaced, so a caption never stays behind without the text it was
            // made from.
            for (size_t g : conflicts)
                for (size_t i : groups[g]) mine[i] = theirs[i];
            break;
        case SaveConflict::Kept::Mine: break;
        }
        // Written over the version the user saw, and over no later one.
        read_ = theirs;
    }
}
