#pragma once

#include "platform/db/Value.h"

#include <QDate>
#include <QString>
#include <QVariant>

// The dates of the daily diary's days as the open days hold them: a date,
// a date and time, Null, or (from older callers) a text.
namespace DayDates {

// The calendar day a value names; invalid when it names none.
QDate dateOf(const QVariant& value);
// A stored date as a day record keeps it; Null stays Null.
QVariant recordDate(const db::Value& value);
// A record's date in the locale's general form; "" for Null or Empty.
QString generalText(const QVariant& value);

} // namespace DayDates
