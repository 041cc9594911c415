#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <cstdint>
#include <variant>

namespace db {

// Text as it compares without regard to case: composed (NFC) and with every
// letter case-folded, so that "Åsa", "åsa" and an "A" followed by a combining
// ring all compare equal. `FindFirst` and the `FOLDED` collation of every
// connection compare this way.
QString foldCase(const QString& text);

// One field value as a recordset or a parameter holds it. Null is distinct
// from an empty text. The `to…` readers fail on Null (as reading Null into a
// typed variable does); `asText` is the forgiving "value and empty text" form.
class Value {
public:
    enum class Kind { Null, Boolean, Integer, Real, Text, Blob, DateTime };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool v) : data_(v) {}
    Value(int v) : data_(static_cast<qint64>(v)) {}
    Value(long v) : data_(static_cast<qint64>(v)) {}
    Value(long long v) : data_(static_cast<qint64>(v)) {}
    Value(unsigned v) : data_(static_cast<qint64>(v)) {}
    Value(double v) : data_(v) {}
    Value(const QString& v) : data_(v) {}
    Value(const char* v) : data_(QString::fromUtf8(v)) {}
    Value(const QByteArray& v) : data_(v) {}
    Value(const QDateTime& v);
    Value(const QDate& v);
    // The move is defined in Value.cpp: inlined where a value is built and
    // then stored, GCC 12 at -O2 reports the move of the text and bytes
    // alternatives the value does not hold as reads of uninitialised memory
    // (-Wmaybe-uninitialized); the variant never makes them.
    Value(Value&& other) noexcept;
    Value(const Value&) = default;
    Value& operator=(const Value&) = default;
    Value& operator=(Value&&) noexcept = default;
    ~Value() = default;

    Kind kind() const { return static_cast<Kind>(data_.index()); }
    bool isNull() const { return kind() == Kind::Null; }

    QString asText() const;          // Null gives ""; dates in the general date form
    QString toText() const;          // fails on Null
    qint64 toLong() const;           // whole number; fractions rounded
    double toDouble() const;
    bool toBool() const;
    QDateTime toDateTime() const;
    QByteArray toBytes() const;

    bool operator==(const Value& other) const { return data_ == other.data_; }

    // Compares as the database compares for a match: text without case
    // (`foldCase`), numbers by value, Null only with Null.
    bool matches(const Value& other) const;

private:
    std::variant<std::monostate, bool, qint64, double, QString, QByteArray, QDateTime> data_;
};

} // namespace db
