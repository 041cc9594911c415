#include "platform/db/Value.h"

#include "platform/db/Error.h"
#include "platform/os/DateText.h"

#include <cmath>

namespace db {

namespace {

[[noreturn]] void failNull() { throw Error(InvalidUseOfNull, QStringLiteral("Invalid use of Null")); }
[[noreturn]] void failType() { throw Error(TypeMismatch, QStringLiteral("Type mismatch")); }

std::optional<double> numberFromText(const QString& text)
{
    bool ok = false;
    const double d = text.trimmed().toDouble(&ok);
    if (ok) return d;
    return std::nullopt;
}

} // namespace

QString foldCase(const QString& text) { return text.normalized(QString::NormalizationForm_C).toCaseFolded(); }

Value::Value(Value&& other) noexcept = default;

Value::Value(const QDateTime& v)
{
    if (v.isValid()) data_ = v;
}

Value::Value(const QDate& v)
{
    if (v.isValid()) data_ = QDateTime(v, QTime(0, 0));
}

QString Value::asText() const
{
    switch (kind()) {
    case Kind::Null: return QString(QLatin1String(""));
    case Kind::Boolean: return std::get<bool>(data_) ? QStringLiteral("True") : QStringLiteral("False");
    case Kind::Integer: return QString::number(std::get<qint64>(data_));
    case Kind::Real: return QString::number(std::get<double>(data_), 'g', 15);
    case Kind::Text: return std::get<QString>(data_);
    case Kind::Blob: return QString::fromUtf8(std::get<QByteArray>(data_));
    case Kind::DateTime: return os::generalDate(std::get<QDateTime>(data_));
    }
    return QString();
}

QString Value::toText() const
{
    if (isNull()) failNull();
    return asText();
}

qint64 Value::toLong() const
{
    switch (kind()) {
    case Kind::Null: failNull();
    case Kind::Boolean: return std::get<bool>(data_) ? 1 : 0;
    case Kind::Integer: return std::get<qint64>(data_);
    case Kind::Real: return static_cast<qint64>(std::llround(std::get<double>(data_)));
    case Kind::Text:
        if (auto d = numberFromText(std::get<QString>(data_))) return static_cast<qint64>(std::llround(*d));
        failType();
    default: failType();
    }
}

double Value::toDouble() const
{
    switch (kind()) {
    case Kind::Null: failNull();
    case Kind::Boolean: return std::get<bool>(data_) ? 1.0 : 0.0;
    case Kind::Integer: return static_cast<double>(std::get<qint64>(data_));
    case Kind::Real: return std::get<double>(data_);
    case Kind::Text:
        if (auto d = numberFromText(std::get<QString>(data_))) return *d;
        failType();
    default: failType();
    }
}

bool Value::toBool() const
{
    switch (kind()) {
    case Kind::Null: failNull();
    case Kind::Boolean: return std::get<bool>(data_);
    case Kind::Integer: return std::get<qint64>(data_) != 0;
    case Kind::Real: return std::get<double>(data_) != 0.0;
    case Kind::Text: {
        const QString t = std::get<QString>(data_).trimmed();
        if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
            t.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0)
            return true;
        if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 ||
            t.compare(QLatin1String("no"), Qt::CaseInsensitive) == 0)
            return false;
        if (auto d = numberFromText(t)) return *d != 0.0;
        failType();
    }
    default: failType();
    }
}

QDateTime Value::toDateTime() const
{
    switch (kind()) {
    case Kind::Null: failNull();
    case Kind::DateTime: return std::get<QDateTime>(data_);
    case Kind::Text:
        if (auto dt = os::parseDateText(std::get<QString>(data_))) return *dt;
        failType();
    default: failType();
    }
}

QByteArray Value::toBytes() const
{
    switch (kind()) {
    case Kind::Null: failNull();
    case Kind::Blob: return std::get<QByteArray>(data_);
    default: return asText().toUtf8();
    }
}

bool Value::matches(const Value& other) const
{
    if (isNull() || other.isNull()) return isNull() && other.isNull();
    const auto numeric = [](Kind k) { return k == Kind::Boolean || k == Kind::Integer || k == Kind::Real; };
    if (numeric(kind()) && numeric(other.kind())) return toDouble() == other.toDouble();
    if (kind() == Kind::DateTime || other.kind() == Kind::DateTime) {
        const Value& date = kind() == Kind::DateTime ? *this : other;
        const Value& rest = kind() == Kind::DateTime ? other : *this;
        if (rest.kind() == Kind::DateTime || rest.kind() == Kind::Text) {
            const auto parsed = rest.kind() == Kind::Text ? os::parseDateText(rest.asText())
                                                          : std::optional<QDateTime>(rest.toDateTime());
            return parsed && *parsed == date.toDateTime();
        }
        return false;
    }
    if (numeric(kind()) || numeric(other.kind())) {
        const auto a = numberFromText(asText());
        const auto b = numberFromText(other.asText());
        return a && b && *a == *b;
    }
    return foldCase(asText()) == foldCase(other.asText());
}

} // namespace db
