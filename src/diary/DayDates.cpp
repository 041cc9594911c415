/*
 * Converts day dates between stored values, the variants open days hold, and display text. Each
 * function deals with Null first, then real date types, and falls back to text last.
 */
#include "diary/DayDates.h"

#include "diary/clsDay.h"
#include "platform/os/DateText.h"

#include <QDateTime>

namespace DayDates {

QDate dateOf(const QVariant& value)
{
    if (!value.isValid() || value.isNull()) return {};
    if (value.metaType() == QMetaType::fromType<QDate>()) return value.toDate();
    if (value.metaType() == QMetaType::fromType<QDateTime>()) return value.toDateTime().date();
    // Reached for text; a time of day in it is dropped.
    if (const auto parsed = os::parseDateText(value.toString())) return parsed->date();
    return {};
}

QVariant recordDate(const db::Value& value)
{
    if (value.isNull()) return clsDay::Null();
    if (value.kind() == db::Value::Kind::DateTime) return value.toDateTime();
    if (const auto parsed = os::parseDateText(value.asText())) return *parsed;
    // Text that is no date is kept as it stands, so the record still shows what was stored.
    return value.asText();
}

QString generalText(const QVariant& value)
{
    if (!value.isValid() || value.isNull()) return {};
    if (value.metaType() == QMetaType::fromType<QDateTime>()) return os::generalDate(value.toDateTime());
    // A bare date is given midnight, because generalDate takes a date and time.
    if (value.metaType() == QMetaType::fromType<QDate>()) return os::generalDate(QDateTime(value.toDate(), QTime(0, 0)));
    return value.toString();
}

} // namespace DayDates
