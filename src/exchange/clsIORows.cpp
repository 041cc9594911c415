// The rows of an export, stepped one at a time.
#include "exchange/clsIORows.h"

#include "platform/db/Database.h"
#include "platform/db/Error.h"

#include <sqlcipher/sqlite3.h>

IORows::IORows(db::Database& database, const QString& sql, std::vector<TextKind> kinds, const db::Params& params)
    : database_(database), sql_(sql), params_(params), kinds_(std::move(kinds))
{
    // The query has to run first, because the field count comes from the prepared statement. Three
    // selected fields with two kinds throw here. The first row is already current before a reader
    // can be set, which works because Fields applies the reader at each read.
    start();
    if (kinds_.size() != static_cast<size_t>(FieldCount()))
        throw db::Error(db::ItemNotFound, QStringLiteral("Each exported field must be said to be rich or plain text."));
}

IORows::~IORows() = default;

void IORows::start()
{
    statement_.reset();
    statement_ = std::make_unique<db::Statement>(database_.handle(), sql_);
    statement_->bind(params_);
    // Each column reads as its table declares it (dates as dates).
    types_.assign(statement_->columnCount(), db::ColumnType::Any);
    for (int i = 0; i < statement_->columnCount(); ++i) {
        // A computed column has no source table and keeps the type Any.
        const QString table = statement_->columnTable(i);
        if (table.isEmpty()) continue;
        if (const db::ColumnInfo* column = database_.tableInfo(table).column(statement_->columnOrigin(i)))
            types_[i] = column->type;
    }
    ++runs_;
    // A query without rows is at its end at once.
    eof_ = !statement_->step();
}

void IORows::MoveNext()
{
    // Checked before stepping, because SQLite can start a finished statement over when it is
    // stepped again.
    if (eof_) throw db::Error(db::NoCurrentRecord, QStringLiteral("No current record."));
    eof_ = !statement_->step();
}

void IORows::Requery() { start(); }

int IORows::FieldCount() const { return statement_->columnCount(); }

TextKind IORows::Kind(int field) const
{
    // Needs no current row, unlike requireField: kinds belong to the query.
    if (field < 0 || field >= FieldCount())
        throw db::Error(db::ItemNotFound, QStringLiteral("Item not found in this collection."));
    return kinds_[static_cast<size_t>(field)];
}

QString IORows::FieldName(int field) const
{
    // A column's own name wins over an alias; a computed column has no origin and takes the
    // statement's name for it.
    const QString origin = statement_->columnOrigin(field);
    return origin.isEmpty() ? statement_->columnName(field) : origin;
}

void IORows::requireField(int field) const
{
    if (eof_) throw db::Error(db::NoCurrentRecord, QStringLiteral("No current record."));
    if (field < 0 || field >= FieldCount())
        throw db::Error(db::ItemNotFound, QStringLiteral("Item not found in this collection."));
}

db::Value IORows::Fields(int field) const
{
    requireField(field);
    const db::Value stored = statement_->column(field, types_[field]);
    // The reader gets the value already typed by its column's declaration.
    return reader_ ? reader_(field, stored) : stored;
}

QByteArrayView IORows::StoredText(int field) const
{
    requireField(field);
    // The engine's own text, as the statement reads it for a value.
    sqlite3_stmt* const raw = statement_->raw();
    // The type is tested first, since asking SQLite for the text of a number would convert it.
    if (reader_ || sqlite3_column_type(raw, field) != SQLITE_TEXT) return {};
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(raw, field));
    // The length is asked for after the text, so that it counts the bytes of that UTF-8 form.
    return QByteArrayView(text, sqlite3_column_bytes(raw, field));
}
