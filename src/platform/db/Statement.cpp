#include "platform/db/Statement.h"

#include "platform/db/Error.h"
#include "platform/os/DateText.h"

#include <sqlcipher/sqlite3.h>

namespace db {

namespace {

QString engineMessage(sqlite3* handle) { return QString::fromUtf8(sqlite3_errmsg(handle)); }

QString columnText(const char* text) { return text ? QString::fromUtf8(text) : QString(); }

} // namespace

ColumnType columnTypeFromDeclared(const QString& declared)
{
    const QString t = declared.toUpper();
    if (t == QLatin1String("DATETEXT")) return ColumnType::DateTime;
    if (t == QLatin1String("BOOLEAN")) return ColumnType::Boolean;
    if (t.contains(QLatin1String("INT"))) return ColumnType::Integer;
    if (t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("TEXT")) || t.contains(QLatin1String("CLOB")))
        return ColumnType::Text;
    if (t.contains(QLatin1String("BLOB"))) return ColumnType::Blob;
    if (t.contains(QLatin1String("REAL")) || t.contains(QLatin1String("FLOA")) || t.contains(QLatin1String("DOUB")))
        return ColumnType::Real;
    return ColumnType::Any;
}

Value storableValue(const Value& value, ColumnType type)
{
    if (value.isNull()) return value;
    const auto conversionError = [] {
        return Error(ConversionError, QStringLiteral("Data type conversion error."));
    };
    try {
        switch (type) {
        case ColumnType::Any:
        case ColumnType::Blob: return value;
        case ColumnType::Text: return Value(value.asText());
        case ColumnType::Boolean: return Value(value.toBool());
        case ColumnType::Integer:
            if (value.kind() == Value::Kind::Text && value.asText().trimmed().isEmpty()) return Value();
            return Value(value.toLong());
        case ColumnType::Real:
            if (value.kind() == Value::Kind::Text && value.asText().trimmed().isEmpty()) return Value();
            return Value(value.toDouble());
        case ColumnType::DateTime:
            if (value.kind() == Value::Kind::DateTime) return value;
            if (value.kind() == Value::Kind::Text) {
                if (value.asText().trimmed().isEmpty()) return Value();
                if (auto dt = os::parseDateText(value.asText())) return Value(*dt);
            }
            throw conversionError();
        }
    } catch (const Error& e) {
        if (e.number() == ConversionError) throw;
        throw conversionError();
    }
    return value;
}

Statement::Statement(sqlite3* handle, const QString& sql) : handle_(handle), sql_(sql)
{
    const QByteArray utf8 = sql.toUtf8();
    const int rc = sqlite3_prepare_v2(handle, utf8.constData(), utf8.size(), &stmt_, nullptr);
    if (rc != SQLITE_OK) {
        const QString message = engineMessage(handle);
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
        throw errorFromEngine(sqlite3_extended_errcode(handle), message);
    }
    if (!stmt_) throw Error(GenericFailure, QStringLiteral("The statement is empty."));
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

void Statement::bind(const Params& params)
{
    const int expected = sqlite3_bind_parameter_count(stmt_);
    if (expected != static_cast<int>(params.size()))
        throw Error(GenericFailure, QStringLiteral("The statement expects %1 parameters, %2 given.")
                                        .arg(expected)
                                        .arg(params.size()));
    for (int i = 0; i < expected; ++i) bindAt(i + 1, params[static_cast<size_t>(i)]);
}

QByteArray boundText(const Value& value)
{
    return (value.kind() == Value::Kind::DateTime ? os::isoText(value.toDateTime()) : value.asText()).toUtf8();
}

void Statement::bindAt(int position, const Value& v)
{
    int rc = SQLITE_OK;
    switch (v.kind()) {
    case Value::Kind::Null: rc = sqlite3_bind_null(stmt_, position); break;
    case Value::Kind::Boolean: rc = sqlite3_bind_int64(stmt_, position, v.toBool() ? 1 : 0); break;
    case Value::Kind::Integer: rc = sqlite3_bind_int64(stmt_, position, v.toLong()); break;
    case Value::Kind::Real: rc = sqlite3_bind_double(stmt_, position, v.toDouble()); break;
    case Value::Kind::Blob: {
        const QByteArray bytes = v.toBytes();
        rc = sqlite3_bind_blob(stmt_, position, bytes.constData(), bytes.size(), SQLITE_TRANSIENT);
        break;
    }
    case Value::Kind::DateTime:
    case Value::Kind::Text: bindText(position, boundText(v)); return;
    }
    if (rc != SQLITE_OK) throw errorFromEngine(rc, engineMessage(handle_));
}

void Statement::bindText(int position, const QByteArray& utf8)
{
    const int rc = sqlite3_bind_text(stmt_, position, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
    if (rc != SQLITE_OK) throw errorFromEngine(rc, engineMessage(handle_));
}

bool Statement::step()
{
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    throw errorFromEngine(sqlite3_extended_errcode(handle_), engineMessage(handle_));
}

int Statement::columnCount() const { return sqlite3_column_count(stmt_); }

QString Statement::columnName(int i) const { return columnText(sqlite3_column_name(stmt_, i)); }

QString Statement::columnTable(int i) const { return columnText(sqlite3_column_table_name(stmt_, i)); }

QString Statement::columnOrigin(int i) const { return columnText(sqlite3_column_origin_name(stmt_, i)); }

Value Statement::column(int i, ColumnType type) const
{
    switch (sqlite3_column_type(stmt_, i)) {
    case SQLITE_NULL: return Value();
    case SQLITE_INTEGER: {
        const qint64 n = sqlite3_column_int64(stmt_, i);
        if (type == ColumnType::Boolean) return Value(n != 0);
        return Value(static_cast<long long>(n));
    }
    case SQLITE_FLOAT: return Value(sqlite3_column_double(stmt_, i));
    case SQLITE_BLOB: {
        const auto* data = static_cast<const char*>(sqlite3_column_blob(stmt_, i));
        return Value(QByteArray(data, sqlite3_column_bytes(stmt_, i)));
    }
    default: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i));
        const QString s = QString::fromUtf8(text, sqlite3_column_bytes(stmt_, i));
        if (type == ColumnType::DateTime) {
            if (auto dt = os::parseDateText(s)) return Value(*dt);
        }
        return Value(s);
    }
    }
}

} // namespace db
