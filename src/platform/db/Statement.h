#pragma once

#include "platform/db/Value.h"

#include <QString>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace db {

using Params = std::vector<Value>;

// The declared type a column was created with, as far as values care.
enum class ColumnType { Any, Integer, Real, Text, Blob, Boolean, DateTime };

ColumnType columnTypeFromDeclared(const QString& declared);

// Converts a value to what a column of the given type stores; fails with a
// conversion error when the value cannot be stored there.
Value storableValue(const Value& value, ColumnType type);

// The UTF-8 bytes a text or date value is bound as (any thread may make
// them ahead of the binding).
QByteArray boundText(const Value& value);

// One prepared statement; finalised when it goes out of scope.
class Statement {
public:
    Statement(sqlite3* handle, const QString& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void bind(const Params& params);
    // Binds the parameter at `position` (from 1) as `bind` does; bindText
    // binds text as boundText made it.
    void bindAt(int position, const Value& value);
    void bindText(int position, const QByteArray& utf8);
    bool step();                        // true while a row is ready
    int columnCount() const;
    QString columnName(int i) const;
    QString columnTable(int i) const;   // the table a column comes from, empty for expressions
    QString columnOrigin(int i) const;  // the column's name in that table
    Value column(int i, ColumnType type = ColumnType::Any) const;
    sqlite3_stmt* raw() const { return stmt_; }

private:
    sqlite3* handle_;
    sqlite3_stmt* stmt_ = nullptr;
    QString sql_;
};

} // namespace db
