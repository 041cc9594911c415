#pragma once

#include "platform/db/Database.h"
#include "platform/db/Value.h"

#include <QString>
#include <functional>
#include <vector>

namespace db {

class Recordset;

// A field of the current row: reads as its value; assigning to it changes
// the row being edited or added.
class FieldRef : public Value {
public:
    FieldRef& operator=(const Value& value);
    FieldRef& operator=(const FieldRef& other) { return *this = static_cast<const Value&>(other); }
    FieldRef(const FieldRef&) = default;

private:
    friend class Recordset;
    FieldRef(Recordset* owner, int column, const Value& value) : Value(value), owner_(owner), column_(column) {}
    Recordset* owner_;
    int column_;
};

// The rows of one query, read when it opens. A dynaset writes each change to
// its table at once, through the row's key; a snapshot refuses changes.
// Rows added through it are appended at its end.
class Recordset {
public:
    enum class EditMode { None, Editing, Adding };

    ~Recordset();
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    RecordsetKind kind() const { return kind_; }
    bool IsBOF() const;
    bool IsEOF() const;
    void MoveFirst();
    void MoveLast();
    void MoveNext();
    void MovePrevious();
    long RecordCount() const { return static_cast<long>(rows_.size()); }

    int FieldCount() const { return static_cast<int>(visible_.size()); }
    QString FieldName(int index) const;
    // Fields by name without regard to case; "TABLE.Field" picks a field of
    // one table of a join.
    FieldRef Fields(const QString& name);
    Value Fields(const QString& name) const;
    FieldRef Fields(int index);
    Value Fields(int index) const;
    bool HasField(const QString& name) const { return findColumn(name) >= 0; }

    // Searches from the first row; on a match that row becomes current, else
    // NoMatch() is true and the current row stays as it was.
    void FindFirst(const QString& field, const Value& value);
    void FindFirst(const std::function<bool(const Recordset&)>& test);
    bool NoMatch() const { return noMatch_; }

    void AddNew();
    void Edit();
    void Update();
    void CancelUpdate();
    void Delete();
    void Close();
    EditMode editMode() const { return editMode_; }
    // The key of the row the last AddNew … Update added.
    qint64 LastAddedKey() const { return lastAddedKey_; }

private:
    friend class Database;
    friend class FieldRef;

    struct Column {
        QString name;
        int table = -1;       // index into tables_, -1 for an expression
        QString origin;       // the column's name in its table
        ColumnType type = ColumnType::Any;
        bool hidden = false;  // a key read for writing back, not a field
    };
    struct BaseTable {
        QString name;
        int keyColumn = -1;  // the column holding the row's key, -1 when unknown
    };
    using Row = std::vector<Value>;

    Recordset(Database& database, const QString& sql, RecordsetKind kind, const Params& params);
    void describe(Statement& statement);
    QString withKeys(const QString& sql) const;
    int findColumn(const QString& name) const;
    int columnOf(const QString& name) const;  // fails with ItemNotFound
    int columnAt(int index) const;
    void requireOpen() const;
    void requireCurrent() const;
    void requireWritable() const;
    void leaveEdit() { editMode_ = EditMode::None; buffer_.clear(); dirty_.clear(); }
    void assign(int column, const Value& value);
    Value read(int column) const;
    void refreshRow(Row& row, int table, qint64 key);
    int onlyTable() const;

    Database* database_;
    RecordsetKind kind_;
    bool open_ = true;
    std::vector<Column> columns_;
    std::vector<int> visible_;
    std::vector<BaseTable> tables_;
    std::vector<Row> rows_;
    long position_ = 0;
    bool currentDeleted_ = false;
    bool noMatch_ = false;
    EditMode editMode_ = EditMode::None;
    Row buffer_;
    std::vector<bool> dirty_;
    qint64 lastAddedKey_ = 0;
};

} // namespace db
