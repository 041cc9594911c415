#pragma once

#include <QString>

namespace db {
class Database;
}

// Each daily diary's table has beside it a table of what a search reads of
// each day: its plain text (packed), keywords, date, dates of creation and
// change and whether it is in the recycle bin, with no rich text between the
// rows. A scan of it decrypts only the text it matches, a third of its size.
// Triggers on the day table keep it in step in the same transaction,
// whatever code writes the days; read the text as UNPACK_TEXT(PackedText).
namespace DayTextTable {

// The side table of the day table `dayTable` ("DayText_" and its name; day
// tables are "dd…", so no day table is ever called so).
QString NameFor(const QString& dayTable);

// Gives `dayTable` its side table and triggers, filled from the days it
// holds, when it lacks them or any of them. Runs in one transaction (inside
// the caller's when there is one). True when it built anything.
bool Attach(db::Database& database, const QString& dayTable);

// For a writer of many new days in one transaction (an import): the new,
// empty day table `dayTable` gets its side table at once, and each day this
// connection inserts lands there packed as it is inserted; Finish() makes
// the triggers that keep it in step from then on. Without Finish (a
// failure) the caller's transaction is to be rolled back.
class Filling {
public:
    Filling(db::Database& database, const QString& dayTable);
    ~Filling();
    Filling(const Filling&) = delete;
    Filling& operator=(const Filling&) = delete;
    void Finish();

private:
    QString fillingTrigger() const;

    db::Database& database_;
    QString dayTable_;
    bool finished_ = false;
};

// This connection packs the text of the days written to `dayTable`'s side
// table from now on (the triggers in the file copy it as it is). Attach
// does it for the table it attaches; it lasts as long as the connection.
void PackOnWrite(db::Database& database, const QString& dayTable);

// True when `dayTable` has its side table and every trigger keeping it in step.
bool IsAttached(db::Database& database, const QString& dayTable);

// Attaches every daily diary's table that lacks its side table (files made
// before there were side tables, or tables made by other programs). A table
// that is missing or cannot take it is logged silently and skipped; its
// search reads the day table itself.
void AddMissing(db::Database& database);

} // namespace DayTextTable
