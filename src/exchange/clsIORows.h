#pragma once

#include "core/TextKind.h"
#include "platform/db/Statement.h"

#include <QByteArrayView>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace db {
class Database;
}

// The rows of an export query, read one after the other as the statement
// steps, so that no more than one row is held at a time. Opening it reads
// the first row; every failure to read is thrown.
class IORows {
public:
    // Turns a field's stored value into the one exported (the safe's
    // details are opened this way); the field's position counts from 0.
    using Reader = std::function<db::Value(int field, const db::Value& stored)>;

    // `kinds` says of each selected field, in order, whether it is rich text
    // (its RTF) or plain; a field it does not name is refused.
    IORows(db::Database& database, const QString& sql, std::vector<TextKind> kinds, const db::Params& params = {});
    ~IORows();
    IORows(const IORows&) = delete;
    IORows& operator=(const IORows&) = delete;

    void SetReader(Reader reader) { reader_ = std::move(reader); }

    bool IsEOF() const { return eof_; }
    void MoveNext();
    // Runs the query again from its first row.
    void Requery();
    // How many times the query ran from its first row (1 after opening).
    int Runs() const { return runs_; }

    int FieldCount() const;
    // Whether the field holds rich or plain text, as the caller said.
    TextKind Kind(int field) const;
    // The field's name as the database reports it ("FullName" for a field
    // selected as "Contacts.FullName").
    QString FieldName(int field) const;
    // The field's value in the current row: dates as dates, Booleans as
    // Booleans, as their columns are declared.
    db::Value Fields(int field) const;
    // The field's text in the current row as stored (UTF-8), when it is
    // stored as text and read as it is (no reader); empty otherwise. Valid
    // until the next move.
    QByteArrayView StoredText(int field) const;

private:
    void start();
    // Throws when there is no current row or no such field.
    void requireField(int field) const;

    db::Database& database_;
    QString sql_;
    db::Params params_;
    std::unique_ptr<db::Statement> statement_;
    std::vector<db::ColumnType> types_;
    std::vector<TextKind> kinds_;
    Reader reader_;
    bool eof_ = true;
    int runs_ = 0;
};
