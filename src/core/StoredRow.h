#pragma once

#include "platform/db/Value.h"

#include <QString>
#include <QStringList>
#include <map>
#include <optional>
#include <vector>

namespace db {
class Database;
}

// One stored row of the account as an editor opened it (a note, a contact,
// an entry of the safe, a template, a goal), and the save of what the
// editor changed in it. Another running copy of the program may write the
// same row meanwhile: the save re-reads the row under the write lock and
// writes only the fields changed here, so that a field changed only in the
// other copy is kept. Where both copies changed the same field, the user
// chooses (outside the write) which to keep, and the version not kept goes
// to a recovery file that only the user may read. A row the other copy
// removed is added again with what the editor holds; a row it moved to the
// recycle bin comes back out with what was changed here, and the user is
// told.
class StoredRow {
public:
    // One field the editor shows and may change.
    struct Field {
        QString column;
        // How a recovery file names it ("Home Phone"); a field without a
        // label goes with the field it is made of (see `with`) and is
        // left out of recovery files.
        QString label;
        // The column of the field this one is made of (a note's caption is
        // made of its text): the two are kept or given up together. Empty
        // for a field of its own.
        QString with;
        // Rich text: two values that read as the same document are the
        // same, however their rich text is written.
        bool rich = false;
        // What the user must know of the field as a recovery file holds it
        // when it does not hold it as the editor shows it (sealed details),
        // said where the question names the file; empty for none.
        QString asideNote = {};
    };
    // What sets one table's editor apart from another's. The names are
    // plain identifiers of the program's own.
    struct Table {
        QString table;
        QString keyColumn;
        QString ownerColumn;
        std::vector<Field> fields;
        // Names the recovery files of this editor ("Sticky Notes").
        QString panel;
    };
    // The editor's fields by column; a field it does not give is unchanged.
    using Values = std::map<QString, db::Value>;

    // The row of `key` owned by `owner` as stored now; none when there is no
    // such row.
    static std::optional<StoredRow> Open(db::Database& database, const Table& table, qint64 key, qint64 owner);

    qint64 Key() const { return key_; }
    // Whether two rich texts read as the same document, however their rich
    // text is written (two Nulls are the same; Null and a text are not).
    static bool SameRichText(const db::Value& a, const db::Value& b);

    // A field as opened or last saved (Null when it is none of the table's).
    db::Value Stored(const QString& column) const;
    // The editor showed `value` for the field, read before the row was
    // opened (a list read earlier): the save takes it as what the editor
    // read, so that a change the other copy made since is not written over
    // unasked.
    void Seen(const QString& column, const db::Value& value);

    enum class Saved {
        Written,   // what was changed here is stored (the row was added again if it had gone,
                   // or taken out of the recycle bin if the other copy had put it there)
        Unchanged, // nothing was changed here, or only to what is stored: nothing written
        NotSaved   // a recovery file could not be written (the user was told): nothing written
    };
    // Saves the editor's fields. `what` names the row in the question
    // ("The note \"Milk\""). `always` are written with every write (the
    // time of the update). Throws, with nothing written, when the database
    // fails (db::Locked when another connection's write outlasted the
    // wait), when the row's key now holds another account's row, and when
    // nobody is there to answer a question (SaveConflict::kChangedElsewhere).
    // An editor runs it through SaveOutcome::Closes, which keeps the editor
    // open, and tells the user why, on anything but Written or Unchanged.
    Saved Save(db::Database& database, const Values& mine, const QString& what, const Values& always = {});

    // Tells the user that the row `what` names ("The list \"Shopping\""),
    // which another copy had moved to the recycle bin, is back out of it with
    // what was changed here; nobody is told while nobody is there to read it
    // (the idle lock's save). Every editor that takes a row out of the bin
    // on a save tells it so, once its write lock is given back.
    static void TellTakenOutOfBin(const QString& what);

private:
    StoredRow(const Table& table, qint64 key, qint64 owner) : table_(table), key_(key), owner_(owner) {}
    using Row = std::vector<db::Value>; // by field, in the table's order

    // The row's columns the save reads: the fields, `always`, and `bin`.
    QString Select(const Values& always, const QStringList& bin = {}) const;
    // The recycle bin's columns the table has (PendingDelete, DateDelete).
    QStringList BinColumns(db::Database& database) const;
    // The field indexes kept or given up together, one group per field
    // that is made of no other.
    std::vector<std::vector<size_t>> Groups() const;
    // Whether two values of the field are the same.
    bool Same(size_t field, const db::Value& a, const db::Value& b) const;

    Table table_;
    qint64 key_ = 0;
    qint64 owner_ = 0;
    Row read_;
};
