/*
 * Reads a query's whole result into memory, walks it with a cursor and writes changed rows back by
 * rowid. The constructor compiles the query to learn its columns and base tables; a dynaset also
 * gets hidden key columns for tables whose key was not selected. A change runs from AddNew or Edit
 * through field assignment, which fills a buffer, to Update. An insert, update or delete reaches
 * the kept rows only after the database has accepted it.
 */
#include "platform/db/Recordset.h"

#include "platform/db/Error.h"
#include "platform/db/Identifier.h"

#include <QRegularExpression>
#include <algorithm>

namespace db {

namespace {

const QString kKeyPrefix = QStringLiteral("__key_");

Error noCurrentRecord() { return Error(NoCurrentRecord, QStringLiteral("No current record.")); }
Error readOnly() { return Error(ReadOnlyRecordset, QStringLiteral("Cannot update. Database or object is read-only.")); }

} // namespace

FieldRef& FieldRef::operator=(const Value& value)
{
    // The value is read back from the buffer, so this reference shows what storableValue made of
    // it and not the value as given.
    owner_->assign(column_, value);
    Value::operator=(owner_->read(column_));
    return *this;
}

// Keeps a pointer to the database, which must outlive any edits made here. Parameters are bound
// only to the last statement, as the earlier ones are never stepped.
Recordset::Recordset(Database& database, const QString& sql, RecordsetKind kind, const Params& params)
    : database_(&database), kind_(kind)
{
    {
        Statement probe(database.handle(), sql);
        describe(probe);
    }
    QString text = sql;
    if (kind_ == RecordsetKind::Dynaset) {
        const QString keyed = withKeys(sql);
        if (keyed != sql) {
            // Compiling is the test: when the keyed text is refused, the plain one is used, and a
            // table without a selected key stays at keyColumn -1, which makes assign and onlyTable
            // refuse it.
            try {
                Statement check(database.handle(), keyed);
                text = keyed;
            } catch (const Error&) {
                // A table named by another name in the query: its rows can be
                // read but not written back.
            }
        }
    }
    Statement statement(database.handle(), text);
    // Added keys shift the query's own columns to the right, so the positions learned from the
    // probe no longer fit.
    if (text != sql) describe(statement);
    statement.bind(params);
    while (statement.step()) {
        Row row;
        row.reserve(columns_.size());
        for (size_t i = 0; i < columns_.size(); ++i) row.push_back(statement.column(static_cast<int>(i), columns_[i].type));
        rows_.push_back(std::move(row));
    }
}

Recordset::~Recordset() = default;

void Recordset::describe(Statement& statement)
{
    // Tables keep their places between the first look at a query and the
    // one that also reads the keys.
    columns_.clear();
    visible_.clear();
    for (BaseTable& t : tables_) t.keyColumn = -1;
    for (int i = 0; i < statement.columnCount(); ++i) {
        Column column;
        column.name = statement.columnName(i);
        column.origin = statement.columnOrigin(i);
        const QString table = statement.columnTable(i);
        // Hidden columns stay in columns_, so its indexes match the statement's, but not in
        // visible_, so callers neither count nor find them.
        if (column.name.startsWith(kKeyPrefix)) {
            column.hidden = true;
            column.table = column.name.mid(kKeyPrefix.size()).toInt();
            tables_[static_cast<size_t>(column.table)].keyColumn = i;
            column.type = ColumnType::Integer;
            columns_.push_back(column);
            continue;
        }
        if (!table.isEmpty()) {
            auto found = std::find_if(tables_.begin(), tables_.end(), [&](const BaseTable& t) {
                return t.name.compare(table, Qt::CaseInsensitive) == 0;
            });
            if (found == tables_.end()) {
                tables_.push_back(BaseTable{table, -1});
                found = tables_.end() - 1;
            }
            column.table = static_cast<int>(found - tables_.begin());
            const TableInfo& info = database_->tableInfo(table);
            if (const ColumnInfo* c = info.column(column.origin)) {
                column.type = c->type;
                // The integer primary key is the row's key itself.
                if (c->primaryKey && c->type == ColumnType::Integer && found->keyColumn < 0) found->keyColumn = i;
            }
        }
        visible_.push_back(static_cast<int>(columns_.size()));
        columns_.push_back(column);
    }
}

// With no key known for tables_[0], SELECT Name FROM Item becomes SELECT Item.rowid AS __key_0,
// Name FROM Item, the table name quoted. Text that does not start with SELECT, such as a WITH
// query, comes back unchanged.
QString Recordset::withKeys(const QString& sql) const
{
    static const QRegularExpression select(QStringLiteral("^\\s*SELECT\\s+(?!DISTINCT\\b)"),
                                           QRegularExpression::CaseInsensitiveOption);
    const auto m = select.match(sql);
    if (!m.hasMatch()) return sql;
    QString keys;
    for (size_t t = 0; t < tables_.size(); ++t) {
        if (tables_[t].keyColumn >= 0) continue;
        keys += QStringLiteral("%1.rowid AS %2, ").arg(quoteIdentifier(tables_[t].name), kKeyPrefix + QString::number(t));
    }
    if (keys.isEmpty()) return sql;
    return sql.left(m.capturedEnd()) + keys + sql.mid(m.capturedEnd());
}

void Recordset::requireOpen() const
{
    if (!open_) throw Error(GenericFailure, QStringLiteral("The recordset is closed."));
}

// An empty recordset is at both ends at once. Neither test looks at open_, so both are true after
// Close, which empties rows_.
bool Recordset::IsBOF() const { return rows_.empty() || position_ < 0; }

bool Recordset::IsEOF() const { return rows_.empty() || position_ >= static_cast<long>(rows_.size()); }

void Recordset::MoveFirst()
{
    requireOpen();
    if (rows_.empty()) throw noCurrentRecord();
    leaveEdit();
    position_ = 0;
    currentDeleted_ = false;
}

void Recordset::MoveLast()
{
    requireOpen();
    if (rows_.empty()) throw noCurrentRecord();
    leaveEdit();
    position_ = static_cast<long>(rows_.size()) - 1;
    currentDeleted_ = false;
}

void Recordset::MoveNext()
{
    requireOpen();
    if (IsEOF()) throw noCurrentRecord();
    leaveEdit();
    // Delete has erased the row under the cursor, so position_ already names its successor. With B
    // of A, B, C deleted at position 1, C now sits at 1, and a step would skip it.
    if (currentDeleted_)
        currentDeleted_ = false;
    else
        ++position_;
}

void Recordset::MovePrevious()
{
    requireOpen();
    if (IsBOF()) throw noCurrentRecord();
    leaveEdit();
    currentDeleted_ = false;
    // From past the end this lands on the last row; from the first row it gives -1, the state
    // IsBOF reports, without an error.
    --position_;
}

QString Recordset::FieldName(int index) const { return columns_[static_cast<size_t>(columnAt(index))].name; }

// Item.Code is tried first as table and column, by the column's own name or its name in the
// result; failing that, the whole text is compared with the result names. The first match wins,
// and -1 means none.
int Recordset::findColumn(const QString& name) const
{
    const int dot = name.indexOf(QLatin1Char('.'));
    if (dot > 0) {
        const QString table = name.left(dot);
        const QString field = name.mid(dot + 1);
        for (int i : visible_) {
            const Column& c = columns_[static_cast<size_t>(i)];
            if (c.table < 0 || tables_[static_cast<size_t>(c.table)].name.compare(table, Qt::CaseInsensitive) != 0)
                continue;
            if (c.origin.compare(field, Qt::CaseInsensitive) == 0 || c.name.compare(field, Qt::CaseInsensitive) == 0)
                return i;
        }
    }
    for (int i : visible_)
        if (columns_[static_cast<size_t>(i)].name.compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

int Recordset::columnOf(const QString& name) const
{
    requireOpen();
    const int i = findColumn(name);
    if (i < 0) throw Error(ItemNotFound, QStringLiteral("Item not found in this collection."));
    return i;
}

// Callers count visible columns only: with one added key in front, index 0 gives column 1 of
// columns_.
int Recordset::columnAt(int index) const
{
    requireOpen();
    if (index < 0 || index >= static_cast<int>(visible_.size()))
        throw Error(ItemNotFound, QStringLiteral("Item not found in this collection."));
    return visible_[static_cast<size_t>(index)];
}

void Recordset::requireCurrent() const
{
    requireOpen();
    if (currentDeleted_) throw Error(RecordDeleted, QStringLiteral("Record is deleted."));
    if (IsBOF() || IsEOF()) throw noCurrentRecord();
}

void Recordset::requireWritable() const
{
    requireOpen();
    if (kind_ == RecordsetKind::Snapshot) throw readOnly();
}

// During an edit the buffer answers and no current row is needed, so a record being added to an
// empty recordset can be read before Update.
Value Recordset::read(int column) const
{
    if (editMode_ != EditMode::None) return buffer_[static_cast<size_t>(column)];
    requireCurrent();
    return rows_[static_cast<size_t>(position_)][static_cast<size_t>(column)];
}

FieldRef Recordset::Fields(const QString& name)
{
    const int column = columnOf(name);
    return FieldRef(this, column, read(column));
}

Value Recordset::Fields(const QString& name) const { return read(columnOf(name)); }

FieldRef Recordset::Fields(int index)
{
    const int column = columnAt(index);
    return FieldRef(this, column, read(column));
}

Value Recordset::Fields(int index) const { return read(columnAt(index)); }

void Recordset::FindFirst(const QString& field, const Value& value)
{
    const int column = columnOf(field);
    FindFirst([&](const Recordset& rs) { return rs.read(column).matches(value); });
}

void Recordset::FindFirst(const std::function<bool(const Recordset&)>& test)
{
    requireOpen();
    // Must come before the scan: during an edit read answers from the buffer, and every row would
    // look the same to the test.
    leaveEdit();
    const long previous = position_;
    const bool previousDeleted = currentDeleted_;
    currentDeleted_ = false;
    for (position_ = 0; position_ < static_cast<long>(rows_.size()); ++position_) {
        if (test(*this)) {
            noMatch_ = false;
            return;
        }
    }
    position_ = previous;
    currentDeleted_ = previousDeleted;
    noMatch_ = true;
}

// Adding and deleting need a single base table whose key was read. A join is refused here but can
// still be edited, as Update writes each table by its own key.
int Recordset::onlyTable() const
{
    if (tables_.size() != 1 || tables_[0].keyColumn < 0) throw readOnly();
    return 0;
}

void Recordset::AddNew()
{
    requireWritable();
    onlyTable();
    buffer_.assign(columns_.size(), Value());
    dirty_.assign(columns_.size(), false);
    editMode_ = EditMode::Adding;
}

void Recordset::Edit()
{
    requireWritable();
    requireCurrent();
    buffer_ = rows_[static_cast<size_t>(position_)];
    dirty_.assign(columns_.size(), false);
    editMode_ = EditMode::Editing;
}

void Recordset::assign(int column, const Value& value)
{
    requireWritable();
    if (editMode_ == EditMode::None)
        throw Error(NoEditInProgress, QStringLiteral("Update or CancelUpdate without AddNew or Edit."));
    const Column& c = columns_[static_cast<size_t>(column)];
    // Refuses computed columns, which have no table, and tables without a known key. Update relies
    // on this and uses the key column of a changed table unchecked.
    if (c.table < 0 || tables_[static_cast<size_t>(c.table)].keyColumn < 0) throw readOnly();
    buffer_[static_cast<size_t>(column)] = storableValue(value, c.type);
    dirty_[static_cast<size_t>(column)] = true;
}

// Reads the stored row again by rowid, so defaults and the effects of triggers show up. Only the
// given table's columns are replaced; when the key finds nothing, the row is left as it was.
void Recordset::refreshRow(Row& row, int table, qint64 key)
{
    const QString& name = tables_[static_cast<size_t>(table)].name;
    Statement statement(database_->handle(), QStringLiteral("SELECT * FROM %1 WHERE rowid = ?").arg(quoteIdentifier(name)));
    statement.bind({Value(static_cast<long long>(key))});
    if (!statement.step()) return;
    for (size_t i = 0; i < columns_.size(); ++i) {
        const Column& c = columns_[i];
        if (c.table != table) continue;
        if (c.hidden) {
            row[i] = Value(static_cast<long long>(key));
            continue;
        }
        for (int s = 0; s < statement.columnCount(); ++s) {
            if (statement.columnName(s).compare(c.origin, Qt::CaseInsensitive) == 0) {
                row[i] = statement.column(s, c.type);
                break;
            }
        }
    }
}

// The edit ends only after the writing succeeded: an exception from the database leaves the buffer
// in place, so the caller can correct a value and call again, or cancel.
void Recordset::Update()
{
    requireWritable();
    if (editMode_ == EditMode::None)
        throw Error(NoEditInProgress, QStringLiteral("Update or CancelUpdate without AddNew or Edit."));

    if (editMode_ == EditMode::Adding) {
        const int table = onlyTable();
        QStringList names;
        QStringList marks;
        Params values;
        for (size_t i = 0; i < columns_.size(); ++i) {
            // Fields never assigned are left out of the statement, so the table's own defaults
            // apply to them.
            if (!dirty_[i]) continue;
            names << quoteIdentifier(columns_[i].origin);
            marks << QStringLiteral("?");
            values.push_back(buffer_[i]);
        }
        const QString target = quoteIdentifier(tables_[static_cast<size_t>(table)].name);
        // SQLite's INSERT takes no empty column list, so a record with nothing assigned needs a
        // form of its own.
        if (names.isEmpty())
            database_->execute(QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(target));
        else
            database_->execute(
                QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(target, names.join(QLatin1String(", ")), marks.join(QLatin1String(", "))),
                values);
        lastAddedKey_ = database_->lastInsertId();
        Row row(columns_.size());
        refreshRow(row, table, lastAddedKey_);
        const bool atEnd = position_ >= static_cast<long>(rows_.size());
        rows_.push_back(std::move(row));
        // Past the end stays past the end: with 3 rows and position 3, the append makes 4 rows and
        // the position becomes 4; left at 3, it would name the new row.
        if (atEnd) position_ = static_cast<long>(rows_.size());
        leaveEdit();
        return;
    }

    // The tables of a join are written together or not at all; the row
    // read back replaces the kept one only when everything is written.
    Row row = rows_[static_cast<size_t>(position_)];
    Transaction transaction(*database_);
    for (size_t t = 0; t < tables_.size(); ++t) {
        QStringList sets;
        Params values;
        for (size_t i = 0; i < columns_.size(); ++i) {
            if (!dirty_[i] || columns_[i].table != static_cast<int>(t)) continue;
            sets << QStringLiteral("%1 = ?").arg(quoteIdentifier(columns_[i].origin));
            values.push_back(buffer_[i]);
        }
        if (sets.isEmpty()) continue;
        const int keyColumn = tables_[t].keyColumn;
        const qint64 key = row[static_cast<size_t>(keyColumn)].toLong();
        // Last in the list, to match the final question mark: one changed column in the row with
        // key 7 binds the new value, then 7.
        values.push_back(Value(static_cast<long long>(key)));
        database_->execute(QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?")
                               .arg(quoteIdentifier(tables_[t].name), sets.join(QLatin1String(", "))),
                           values);
        refreshRow(row, static_cast<int>(t), key);
    }
    transaction.commit();
    rows_[static_cast<size_t>(position_)] = std::move(row);
    leaveEdit();
}

void Recordset::CancelUpdate()
{
    requireOpen();
    if (editMode_ == EditMode::None)
        throw Error(NoEditInProgress, QStringLiteral("Update or CancelUpdate without AddNew or Edit."));
    leaveEdit();
}

void Recordset::Delete()
{
    requireWritable();
    requireCurrent();
    const int table = onlyTable();
    const qint64 key = rows_[static_cast<size_t>(position_)][static_cast<size_t>(tables_[0].keyColumn)].toLong();
    // The database goes first: if it refuses, the row stays in rows_ and the cursor is unchanged.
    database_->execute(QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(quoteIdentifier(tables_[static_cast<size_t>(table)].name)),
                       {Value(static_cast<long long>(key))});
    rows_.erase(rows_.begin() + position_);
    // The position now names the next row or the end, so requireCurrent tests this mark first and
    // refuses access until a move or a successful find clears it.
    currentDeleted_ = true;
    leaveEdit();
}

// From here on requireOpen turns away moves, finds, field access and edits; the database
// connection itself is not touched.
void Recordset::Close()
{
    open_ = false;
    rows_.clear();
    leaveEdit();
}

} // namespace db
