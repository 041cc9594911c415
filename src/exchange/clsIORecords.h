#pragma once

#include <QString>

class IORows;

// The record lines of an export, built from the current row.
namespace clsIORecords {

// A field's value as exported: its plain text, dates in the locale's
// general date; "NULL" for Null, an empty text or a rich text without text.
QString ValueText(const IORows& rows, int field);

// Each field's value between double quotes, its own quotes doubled, the
// fields joined by ",".
QString DelimitedLine(const IORows& rows);

// "<record>", each field as an element (named after the field for QLX, 12;
// "Field" and its position from 1 for XML, 11) on lines of its own, values
// escaped, then "</record>".
QString XmlRecord(long format, const IORows& rows);

} // namespace clsIORecords
